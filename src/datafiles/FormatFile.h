#pragma once
// The format of a data file as its name's extension tells it, and the date
// and time formats that files of each format use.
#include <cstdint>
#include <span>
#include <string_view>

namespace zavek {

enum enumFormatFile : uint8_t { ffTXT, ffDBF, ffXML, ffNONE, ffUNKNOWN };

struct TenumFormatFileInfo {
  enumFormatFile Kind;
  const char* Code;  // the extension with its dot; empty for ffNONE, ffUNKNOWN
  const char* Note;
};

struct TDTFormatByFormatFileKOInfo {
  enumFormatFile FormatFile;
  const char* DateFormat;
  const char* TimeFormat;
  const char* DtTmFormat;
};

// One row per value, in the order of the enumeration.
std::span<const TenumFormatFileInfo> enumFormatFileInfos();
std::span<const TDTFormatByFormatFileKOInfo> DTFormatByFormatFileKOInfos();

const TenumFormatFileInfo& FormatFileInfo(enumFormatFile kind);
const TDTFormatByFormatFileKOInfo& DTFormatByFormatFile(enumFormatFile kind);

// The format of an extension given with its dot, ignoring letter case: empty
// gives ffNONE, ".TXT" and ".CSV" ffTXT, ".DBF" ffDBF, ".XML" ffXML, anything
// else ffUNKNOWN.
enumFormatFile StringToEnumFormatFile(std::string_view Ext);

// The extension of a file name with its dot ("" when the name has none): the
// text from the last '.' that follows the last folder delimiter ('/', '\\'
// or ':').
std::string_view FileNameExtension(std::string_view name);

}  // namespace zavek
