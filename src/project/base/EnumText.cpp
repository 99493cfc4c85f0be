#include "project/base/EnumText.h"

#include "platform/Cp1251.h"

namespace zavek {

std::string_view TrimControl(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.remove_suffix(1);
  return text;
}

char32_t FoldChar(char32_t cp, TCaseFold fold) {
  if (fold == TCaseFold::Exact) return cp;
  if (cp >= U'a' && cp <= U'z') return cp - 32;
  if (fold == TCaseFold::Latin) return cp;
  // The lower-case letters that windows-1251 holds.
  if (cp >= 0x0430 && cp <= 0x044F) return cp - 0x20;  // а-я
  if (cp >= 0x0450 && cp <= 0x045F) return cp - 0x50;  // ѐ-џ, ё included
  if (cp == 0x0491) return 0x0490;                     // ґ
  return cp;
}

bool EqualsCode(std::string_view cp1251Text, std::string_view utf8Code, TCaseFold fold) {
  size_t at = 0;
  for (unsigned char b : cp1251Text) {
    if (at >= utf8Code.size()) return false;
    char32_t code;
    at += DecodeUtf8(utf8Code.data() + at, utf8Code.size() - at, code);
    if (FoldChar(Cp1251ToUnicode(b), fold) != FoldChar(code, fold)) return false;
  }
  return at == utf8Code.size();
}

namespace {

char32_t LowerChar(char32_t cp) {
  if (cp >= U'A' && cp <= U'Z') return cp + 32;
  if (cp >= 0x0410 && cp <= 0x042F) return cp + 0x20;
  if (cp >= 0x0400 && cp <= 0x040F) return cp + 0x50;
  if (cp == 0x0490) return 0x0491;
  return cp;
}

}  // namespace

std::string LowerCaseUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t at = 0;
  while (at < utf8.size()) {
    char32_t cp;
    at += DecodeUtf8(utf8.data() + at, utf8.size() - at, cp);
    AppendUtf8(out, LowerChar(cp));
  }
  return out;
}

}  // namespace zavek
