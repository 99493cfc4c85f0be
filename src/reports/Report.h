#pragma once
// The control protocol builder: at the end of a control session one TReport
// per detail level turns the session's findings into the main protocol file
// ("ProtocolDM.txt", "ProtocolSP.txt", "ProtocolDV.txt") and its appendix
// files, rendered from the templates of the forms folder.
//
// This unit also holds the services the logger-file readers call while the
// appendices render (ValidateFixedMessage, ExpandPartMarker) and the loading
// of template files shared with the start-up check of the forms folder.
#include <cstdint>
#include <string>
#include <string_view>

#include "project/base/RunVocabulary.h"

namespace zavek {

class TMDReport;

// The file name of a protocol or appendix of a level; "@" stands for the
// appendix number ("ProtocolSPP@.txt").
std::string_view ReportFileNamePattern(enumLogLevel Level, enumReportPartKinds Kind);
// The template of an appendix kind ("logtempl.dat", "logtemplp1.dat" ...).
std::string_view ReportTemplateName(enumReportPartKinds Kind);

// The pattern with every "@" replaced by the number.
std::string ExpandPartMarker(std::string_view Pattern, int64_t Number);

// Replaces the first line, among the first LineLimit lines, that contains
// Marker by NewText (windows-1251), padded with blanks to the old line's
// length. A text that fits is written in place and the rest of the file
// stays where it is; a longer one rewrites the file through a temporary
// sibling so that the following lines stay whole. No such line: nothing
// changes. Answers whether a line was replaced.
bool PatchLine(const std::string& FileName, std::string_view Marker, std::string_view NewText, int LineLimit = 50);

// Loads a template file into the report: its lines (CR, LF or CR LF) joined
// by CR LF and parsed. A missing file loads as an empty template. Faulty
// macros are logged and dropped by the parse; only a failure the parse lets
// through reaches the caller. Answers True.
bool LoadProtocolTemplate(TMDReport& Report, const std::string& FileName);
// The same into a report of its own, for the start-up check of the forms.
bool CheckProtocolTemplateFile(const std::string& FileName);

// The protocol switches of a session: which kinds of messages go into the
// protocols.
struct TProtocolSwitches {
  bool NesootvOn = true;
  bool WarnOn = true;
  bool InformOn = false;
};

// Whether a message of the prefix counts as shown in a protocol: every
// prefix but a conclusion or a message without prefix always does; those two
// only while at least one switch is on.
bool ValidateFixedMessage(enumErrorMsgPrefix Prefix, const TProtocolSwitches& Switches);

}  // namespace zavek
