/*
 * Compares code page bytes with UTF-8 codes by decoding the code one character at a time and
 * folding both sides alike.
 */
#include "project/base/EnumText.h"

#include "platform/Cp1251.h"
#include "platform/Cp1251Case.h"

namespace zavek {

// The casts matter: where char is signed, a Cyrillic byte would be negative and be cut like a
// blank.
std::string_view TrimControl(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.remove_suffix(1);
  return text;
}

unsigned char FoldByte(unsigned char b, TCaseFold fold) {
  switch (fold) {
    case TCaseFold::Exact:
      return b;
    case TCaseFold::Latin:
      return b >= 'a' && b <= 'z' ? static_cast<unsigned char>(b - 32) : b;
    case TCaseFold::Locale:
      return Cp1251Upper(b);
  }
  return b;
}

bool EqualsCode(std::string_view cp1251Text, std::string_view utf8Code, TCaseFold fold) {
  size_t at = 0;
  for (unsigned char b : cp1251Text) {
    if (at >= utf8Code.size()) return false;
    char32_t cp;
    at += DecodeUtf8(utf8Code.data() + at, utf8Code.size() - at, cp);
    const int codeByte = UnicodeToCp1251(cp);
    // A code character outside windows-1251 can equal no byte of the text.
    if (codeByte < 0) return false;
    if (FoldByte(b, fold) != FoldByte(static_cast<unsigned char>(codeByte), fold)) return false;
  }
  // Refuses a text that is only the beginning of the code, such as "AB" against "ABC".
  return at == utf8Code.size();
}

std::string LowerCaseUtf8(std::string_view utf8) {
  std::string text = Utf8ToCp1251(utf8);
  for (char& c : text) c = static_cast<char>(Cp1251Lower(static_cast<unsigned char>(c)));
  return Cp1251ToUtf8(text);
}

}  // namespace zavek
