#pragma once
// What the file viewer is asked to show, and how it tells the user about a
// file's code page: the "KEY" 0x1D "value" entries, the code pages of the
// contract with their status texts, the byte-order check and its warnings,
// the status bar's texts and the escapes of a typed search text.
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace zavek::lantern {

// The code pages of the contract, as the program passes them.
enum enumPageCode : int32_t { pcWIN1251, pcDOS866, pcUTF16LE, pcUTF16BE, pcUTF8, pcNONE, pcUNKNOWN };

struct TenumPageCodeInfo {
  enumPageCode Kind;
  const char* Code;
  const char* Value;  // the status bar's name
  const char* Note;   // the menu's name
};
const TenumPageCodeInfo& PageCodeInfo(enumPageCode Kind);

struct TViewerRequest {
  std::vector<std::string> Files;
  std::string CfgName;
  std::vector<std::string> Strings;
  std::string FindText;
  std::string FindField;
};

// Each entry's key is exactly the text before its first 0x1D; an entry
// without 0x1D is a file name. Unknown keys are ignored.
TViewerRequest ParseViewerEntries(const std::vector<std::string>& Entries);

enum class TBom { None, Utf8, Utf16LE, Utf16BE };
TBom DetectBom(std::string_view FirstBytes);
size_t BomSize(TBom Bom);

// The page code a file is shown in: its byte-order mark's, else the
// expected one, else windows-1251.
enumPageCode DecidePageCode(TBom Bom, enumPageCode Forced);

struct TViewerWarning {
  std::string Title;
  std::string Text;
  bool operator==(const TViewerWarning&) const = default;
};
// The warnings of opening a page: the mark against the expected code page,
// then the UTF-8 notice.
std::vector<TViewerWarning> CodePageWarnings(const std::string& File, TBom Bom, enumPageCode Decided,
                                             enumPageCode Forced, const std::vector<std::string>& Strings,
                                             const std::string& CfgName);
// The notice of switching a page to UTF-8 by hand.
TViewerWarning Utf8SwitchWarning();

// "%d ГБ", "%d МБ", "%d КБ" or "%d байт".
std::string FileSizeText(int64_t Size);
// dd.mm.yyyy hh:mm:ss in local time.
std::string FileTimeText(std::time_t Time);

struct TFileFacts {
  bool Read = false;  // size and time could be read
  int64_t Size = 0;
  std::time_t Modified = 0;
};
// The status bar's panels for a page; empty when nothing is expected of the
// file (pcUNKNOWN) or there is no file.
std::vector<std::string> StatusPanels(bool HasFile, const TFileFacts& Facts, enumPageCode Decided,
                                      enumPageCode Forced);

// A typed search text with its escapes: "\n" line feed, "\r" carriage
// return, "\t" tab, "\\" a backslash, "\0" a zero byte.
std::string DecodeSearchEscapes(std::string_view Text);

}  // namespace zavek::lantern
