/*
 * Provides replacing, path, ordering and HTML routines that work on bytes and change only Latin
 * letter case.
 */
#include "carriers/CarrierText.h"

#include "platform/AsciiCase.h"
#include "platform/Path.h"

namespace zavek {

std::string ReplaceAllText(std::string_view Text, std::string_view From, std::string_view To) {
  if (From.empty()) return std::string(Text);
  std::string out;
  size_t at = 0;
  // The search goes on behind the replaced part, and inserted text is not searched again: "aaa"
  // with "aa" replaced by "b" gives "ba".
  for (size_t hit; (hit = Text.find(From, at)) != std::string_view::npos; at = hit + From.size()) {
    out.append(Text.substr(at, hit - at));
    out.append(To);
  }
  out.append(Text.substr(at));
  return out;
}

std::string ReplaceFirstText(std::string_view Text, std::string_view From, std::string_view To, bool IgnoreCase) {
  if (From.empty() || From.size() > Text.size()) return std::string(Text);
  for (size_t i = 0; i + From.size() <= Text.size(); ++i) {
    const std::string_view part = Text.substr(i, From.size());
    if (IgnoreCase ? AsciiSameText(part, From) : part == From)
      return std::string(Text.substr(0, i)) + std::string(To) + std::string(Text.substr(i + From.size()));
  }
  return std::string(Text);
}

std::string WithoutTrailingDelimiter(std::string_view Path) {
  if (Path.empty()) return {};
  return ExcludeTrailingPathDelimiter(Path);
}

int CompareFileNames(std::string_view a, std::string_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    // Unsigned values put bytes above 127 after the Latin letters, whatever the sign of char.
    const unsigned char x = AsciiUpper(static_cast<unsigned char>(a[i]));
    const unsigned char y = AsciiUpper(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  // Reached only by names equal apart from case: "a.txt" against "A.TXT" gives 1, because 'a' is
  // the greater byte. Sorted lists rely on 0 meaning identical.
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::string HtmlEscape(std::string_view Text) {
  std::string out;
  out.reserve(Text.size());
  for (char c : Text) {
    // Each character is handled once, so the "&" of an entity just written is not escaped again.
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace zavek
