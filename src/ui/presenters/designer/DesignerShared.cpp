/*
 * Works on designer input: expressions are split into distinct words, typed or pasted text is
 * narrowed to identifier characters, and the keyboard layout is switched around identifier
 * columns. The text filter runs the key filter on one character at a time, and the row form of the
 * layout switch only picks the flag for the flag form. The saved language id belongs to the
 * caller, and zero in it means that nothing is saved.
 */
#include "ui/presenters/designer/DesignerShared.h"

#include <algorithm>

#include "platform/AsciiCase.h"
#include "platform/Cp1251.h"
#include "ui/presenters/common/PresenterServices.h"

namespace zavek {

namespace {

bool IsExpressionWordSeparator(char c) { return c == ' ' || c == '*' || c == '+' || c == '-' || c == '/'; }

std::string ExpressionWordTrimmed(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

}  // namespace

std::vector<std::string> GetAllField(const std::string& Expression) {
  std::vector<std::string> words;
  std::string piece;
  auto flush = [&] {
    const std::string word = ExpressionWordTrimmed(piece);
    piece.clear();
    // Since a blank is itself a separator, "A * B+A" yields empty pieces, dropped here, and a
    // second A, which the search rejects: the result is A, B.
    if (!word.empty() && std::find(words.begin(), words.end(), word) == words.end()) words.push_back(word);
  };
  for (char c : Expression) {
    if (IsExpressionWordSeparator(c))
      flush();
    else
      piece += c;
  }
  // The last piece has no separator after it, so it needs its own flush.
  flush();
  return words;
}

std::optional<std::string> FilterIdentifierKey(const std::string& Typed, bool AtStart) {
  char32_t cp = 0;
  // The decoded length must equal the whole input, so two characters at once are refused.
  if (Typed.empty() || DecodeUtf8(Typed.data(), Typed.size(), cp) != Typed.size()) return std::nullopt;
  const int byte = UnicodeToCp1251(cp);
  if (byte < 0 || byte >= 0xC0) return std::nullopt;
  const char c = static_cast<char>(byte);
  if (AtStart && AsciiIsDigit(c)) return std::nullopt;
  // The byte is below 0xC0, so it is the same character in UTF-8 only when
  // it is ASCII; other bytes (punctuation of windows-1251) go back as typed.
  if (byte < 0x80) return std::string(1, AsciiUpper(c));
  return Typed;
}

std::string FilterIdentifierText(const std::string& Text) {
  std::string out;
  for (size_t at = 0; at < Text.size();) {
    char32_t cp = 0;
    // At least one byte is consumed even when decoding reports zero, otherwise the loop would
    // never end.
    const size_t n = std::max<size_t>(DecodeUtf8(Text.data() + at, Text.size() - at, cp), 1);
    // The start test looks at the output, not the input, so leading digits keep being dropped:
    // "12a3" becomes "A3".
    if (const std::optional<std::string> c = FilterIdentifierKey(Text.substr(at, n), out.empty())) out += *c;
    at += n;
  }
  return out;
}

void ChangeLanguage(bool On, uint32_t& Saved, IKeyboardLayout& Keyboard, uint32_t CurrentLanguage) {
  if (On) {
    // A repeated entry must not overwrite the saved id, as by then the current layout may already
    // be the English one set below.
    if (Saved == 0) Saved = CurrentLanguage;
    Keyboard.Activate("00000409");
    return;
  }
  if (Saved == kLangEnglish) Keyboard.Activate("00000409");
  if (Saved == kLangRussian) Keyboard.Activate("00000419");
  Saved = 0;
}

void ChangeLanguage(bool LoadedDesigner, const TStateDesignInfo* Row, int Column, uint32_t& Saved,
                    IKeyboardLayout& Keyboard, uint32_t CurrentLanguage) {
  if (!Row) return;
  const int identifierColumn = LoadedDesigner ? Row->Index : Row->DisplayIndex;
  ChangeLanguage(Column == identifierColumn, Saved, Keyboard, CurrentLanguage);
}

}  // namespace zavek
