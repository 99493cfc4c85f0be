#pragma once
// Small text routines the carrier classes share.
#include <string>
#include <string_view>

namespace zavek {

// Every occurrence of From replaced by To (case-sensitive); an empty From
// changes nothing.
std::string ReplaceAllText(std::string_view Text, std::string_view From, std::string_view To);
// The first occurrence of From replaced by To, Latin letters of From matched
// ignoring case when IgnoreCase.
std::string ReplaceFirstText(std::string_view Text, std::string_view From, std::string_view To, bool IgnoreCase);
// The path without its trailing delimiters (the root kept).
std::string WithoutTrailingDelimiter(std::string_view Path);
// The order of file names, the same on every system: Latin letters compared
// ignoring case first, then the bytes, so equal names alone compare equal.
int CompareFileNames(std::string_view a, std::string_view b);
// The text with &, <, >, " written as HTML entities.
std::string HtmlEscape(std::string_view Text);

}  // namespace zavek
