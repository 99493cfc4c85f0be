#pragma once
// The scanner over a template's text (windows-1251 bytes). Positions count
// from 1; 0 stands before the first character. The parser reads with
// NextChar, so the position is always that of the last character read;
// ReadWord leaves it one past the delimiter that ended the word, which the
// parser steps back onto where the delimiter must count as read.
#include <cstdint>
#include <string>

namespace zavek {

// Where the template editor shows the text; the parser selects the line of
// a faulty construct in it.
class ITemplateMemo {
 public:
  virtual ~ITemplateMemo() = default;
  // Selects the line that holds the 1-based position.
  virtual void SelectLineAt(int64_t Position) = 0;
};

class TMDText {
 public:
  TMDText() = default;
  explicit TMDText(std::string Text) { SetText(std::move(Text)); }

  const std::string& Text() const { return fText; }
  void SetText(std::string Text);
  int64_t Length() const { return fLength; }
  ITemplateMemo* MemoTxt() const { return fMemo; }
  void SetMemoTxt(ITemplateMemo* Memo) { fMemo = Memo; }
  int64_t IndexCurrChar() const { return fIndexCurrChar; }
  void SetIndexCurrChar(int64_t Index) { fIndexCurrChar = Index; }

  // Advances by one and answers the character there, or '\0' beyond the end.
  char NextChar();
  // The character at the position ('\0' outside the text).
  char CurrChar() const;
  // A character follows the position.
  bool IsHasNext() const { return fIndexCurrChar + 1 <= fLength; }
  // From the current character on: skips "$", blanks and CRs while the word
  // is empty, then collects up to the next "$", blank or CR. The position
  // becomes one past that delimiter (Length + 2 when the text ends first).
  // Tabs and LFs are word characters.
  std::string ReadWord();
  // The text around the position, for messages.
  std::string GetPositionText() const;
  // A CR LF pair at position + Offset counts as read.
  void SkipEnter(int64_t Offset);
  // From the current character on, passes blanks, CRs and LFs while another
  // character follows; answers the character reached.
  char SkipSpace();
  // From the "*" after "${" to the closing "*}", then one character more (or
  // one CR LF pair).
  void SkipComment();
  // Selects the current line in the memo, when one is attached.
  void SelCurrText() const;
  // "\r\n", 100 characters from 200 before the position, "\r\n ! ERROR ! \r\n",
  // 200 characters from the position (both clipped to the text).
  std::string ErrorInfo() const;

 private:
  char At(int64_t Index) const { return Index >= 1 && Index <= fLength ? fText[static_cast<size_t>(Index - 1)] : '\0'; }

  std::string fText;
  int64_t fLength = 0;
  ITemplateMemo* fMemo = nullptr;
  int64_t fIndexCurrChar = 0;
};

}  // namespace zavek
