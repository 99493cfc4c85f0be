#include "vocabulary/EnumText.h"

#include "platform/AsciiCase.h"
#include "platform/Cp1251.h"
#include "platform/Cp1251Case.h"

namespace zavek {
namespace {

// A windows-1251 byte upper-cased by the rules of `fold`.
unsigned char Folded(unsigned char b, TCaseFold fold) {
  switch (fold) {
    case TCaseFold::Exact:
      return b;
    case TCaseFold::Latin:
      return AsciiUpper(b);
    case TCaseFold::Locale:
      return Cp1251Upper(b);
  }
  return b;
}

}  // namespace

std::string_view TrimControl(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.remove_suffix(1);
  return text;
}

bool EqualsCode(std::string_view cp1251Text, std::string_view utf8Code, TCaseFold fold) {
  size_t at = 0;
  for (unsigned char b : cp1251Text) {
    if (at >= utf8Code.size()) return false;
    char32_t cp;
    at += DecodeUtf8(utf8Code.data() + at, utf8Code.size() - at, cp);
    const int codeByte = UnicodeToCp1251(cp);
    if (codeByte < 0) return false;
    if (Folded(b, fold) != Folded(static_cast<unsigned char>(codeByte), fold)) return false;
  }
  return at == utf8Code.size();
}

std::string LowerCaseUtf8(std::string_view utf8) {
  std::string text = Utf8ToCp1251(utf8);
  for (char& c : text) c = static_cast<char>(Cp1251Lower(static_cast<unsigned char>(c)));
  return Cp1251ToUtf8(text);
}

}  // namespace zavek
