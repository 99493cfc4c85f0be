/*
 * Walks the template's bytes with one 1-based position that the reading methods share and move. A
 * read outside the text gives '\0' instead of failing, so the position may run past the end. The
 * excerpts for messages are cut around that same position.
 */
#include "reports/TemplateText.h"

#include <algorithm>

namespace zavek {

namespace {

bool IsWordDelimiter(char c) { return c == '$' || c == ' ' || c == '\r'; }

// Up to Count characters of the text from the 1-based Start, clipped.
std::string Excerpt(const std::string& text, int64_t Start, int64_t Count) {
  // The two ends are clipped, not the count: Start -49 with Count 100 gives characters 1 to 50.
  const int64_t length = static_cast<int64_t>(text.size());
  int64_t from = std::max<int64_t>(Start, 1);
  int64_t to = std::min<int64_t>(Start + Count - 1, length);
  if (from > to) return {};
  return text.substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from + 1));
}

}  // namespace

void TMDText::SetText(std::string Text) {
  fText = std::move(Text);
  fLength = static_cast<int64_t>(fText.size());
}

char TMDText::NextChar() {
  ++fIndexCurrChar;
  return At(fIndexCurrChar);
}

char TMDText::CurrChar() const { return At(fIndexCurrChar); }

std::string TMDText::ReadWord() {
  std::string word;
  int64_t i = std::max<int64_t>(fIndexCurrChar, 1);
  while (i <= fLength && IsWordDelimiter(At(i))) ++i;
  const int64_t start = i;
  while (i <= fLength && !IsWordDelimiter(At(i))) ++i;
  // A position may already lie past the end, as Length + 2 does after the last word. The clamp
  // keeps the offset at Length or less, since assign throws on a larger one.
  word.assign(fText, static_cast<size_t>(std::min(start, fLength + 1) - 1), static_cast<size_t>(i - start));
  fIndexCurrChar = i <= fLength ? i + 1 : fLength + 2;
  return word;
}

std::string TMDText::GetPositionText() const { return Excerpt(fText, fIndexCurrChar - 50, 100); }

void TMDText::SkipEnter(int64_t Offset) {
  const int64_t q = fIndexCurrChar + Offset;
  // The position lands on the LF, so the following NextChar gives the first character of the new
  // line.
  if (q < fLength && At(q) == '\r' && At(q + 1) == '\n') fIndexCurrChar = q + 1;
}

// The last character is not passed even if it is a blank.
char TMDText::SkipSpace() {
  while (IsHasNext()) {
    const char c = CurrChar();
    if (c != ' ' && c != '\r' && c != '\n') break;
    ++fIndexCurrChar;
  }
  return CurrChar();
}

void TMDText::SkipComment() {
  while (fIndexCurrChar <= fLength && !(At(fIndexCurrChar) == '}' && At(fIndexCurrChar - 1) == '*')) ++fIndexCurrChar;
  ++fIndexCurrChar;
  SkipEnter(0);
}

void TMDText::SelCurrText() const {
  if (fMemo) fMemo->SelectLineAt(fIndexCurrChar);
}

std::string TMDText::ErrorInfo() const {
  return "\r\n" + Excerpt(fText, fIndexCurrChar - 200, 100) + "\r\n ! ERROR ! \r\n" + Excerpt(fText, fIndexCurrChar, 200);
}

}  // namespace zavek
