/*
 * Quote-aware splitting of text and a number format that does not depend on the user's separators.
 */
#include "rules/PiCodeSupport.h"

namespace zavek::pi {

std::vector<std::string> SplitOutsideQuotes(std::string_view text, char sep) {
  std::vector<std::string> parts;
  if (text.empty()) return parts;
  bool quoted = false;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // A separator inside quotes stays in its part: a;"b;c"; gives a, "b;c" and an empty part.
    if (text[i] == '"') quoted = !quoted;
    if (text[i] == sep && !quoted) {
      parts.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  parts.emplace_back(text.substr(start));
  return parts;
}

const TFormatSettings& FixedNumberSettings() {
  // Built once, at the first call; settings not overwritten here keep the user's defaults.
  static const TFormatSettings settings = [] {
    TFormatSettings s = TFormatSettings::UserDefault();
    s.DecimalSeparator = '.';
    s.DateSeparator = '.';
    s.TimeSeparator = ':';
    return s;
  }();
  return settings;
}

}  // namespace zavek::pi
