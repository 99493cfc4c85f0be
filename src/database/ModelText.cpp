/*
 * Stateless text helpers that work on bytes and treat only ASCII specially, so UTF-8 text passes
 * through intact. The trimmed view and the split words point into the caller's text, which must
 * outlive them.
 */
#include "database/ModelText.h"

#include "platform/AsciiCase.h"

namespace zavek {

// The unsigned casts matter: where char is signed, UTF-8 bytes would compare below the blank and
// be cut off.
std::string_view TrimView(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

std::string ReplaceAllOf(std::string_view Text, std::string_view From, std::string_view To, bool IgnoreCase) {
  // An empty From would match everywhere without advancing i, and the loop would never end.
  if (From.empty()) return std::string(Text);
  std::string out;
  out.reserve(Text.size());
  size_t i = 0;
  while (i < Text.size()) {
    const std::string_view here = Text.substr(i, From.size());
    if (here.size() == From.size() && (IgnoreCase ? AsciiSameText(here, From) : here == From)) {
      // Replaced text is not scanned again, so To may contain From: "a" to "aa" turns "aba" into
      // "aabaa".
      out.append(To);
      i += From.size();
    } else {
      out += Text[i++];
    }
  }
  return out;
}

std::vector<std::string_view> SpaceWords(std::string_view Text) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < Text.size()) {
    while (i < Text.size() && Text[i] == ' ') ++i;
    const size_t start = i;
    while (i < Text.size() && Text[i] != ' ') ++i;
    if (i > start) words.push_back(Text.substr(start, i - start));
  }
  return words;
}

std::string JoinTexts(const std::vector<std::string>& Items, std::string_view Separator) {
  std::string out;
  for (size_t i = 0; i < Items.size(); ++i) {
    if (i) out.append(Separator);
    out += Items[i];
  }
  return out;
}

bool StartsWithText(std::string_view Text, std::string_view Prefix) {
  return Text.size() >= Prefix.size() && AsciiSameText(Text.substr(0, Prefix.size()), Prefix);
}

}  // namespace zavek
