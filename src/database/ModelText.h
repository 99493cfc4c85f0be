#pragma once
// The few text routines the load model's readers and text builders share.
#include <string>
#include <string_view>
#include <vector>

namespace zavek {

// Without blanks and control characters at both ends.
std::string_view TrimView(std::string_view s);
inline std::string TrimCopy(std::string_view s) { return std::string(TrimView(s)); }
// Every occurrence of From replaced by To; with IgnoreCase, ASCII letters of
// From match either case. An empty From changes nothing.
std::string ReplaceAllOf(std::string_view Text, std::string_view From, std::string_view To, bool IgnoreCase = false);
// The words of the text, separated by one or more blanks.
std::vector<std::string_view> SpaceWords(std::string_view Text);
// The items joined by the separator.
std::string JoinTexts(const std::vector<std::string>& Items, std::string_view Separator);
// The text begins with the prefix, ASCII case ignored.
bool StartsWithText(std::string_view Text, std::string_view Prefix);

}  // namespace zavek
