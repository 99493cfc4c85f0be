#pragma once
// The text pop-up editor ("Редактор текста") of the designers. Texts of the
// metadata keep their line breaks as the escape backslash + "n"; the editor
// shows such a text one line per screen line, each line ending in the
// visible escape followed by a real line break. That group of four
// characters, backslash, "n", CR, LF, is a line-break unit, and the
// document treats it as one character: the caret never stands inside one,
// a deletion takes it whole, a selection covers it whole. The document is
// the editor: the window only shows its text and caret and hands it the
// user's keys and clicks.
//
//   TTextEditorPresenter editor(clipboard);
//   editor.Show("a\\nb", [&](const std::string& text) { rule.Text = text; });
//   editor.Document().Enter();
//   editor.Ok();                                     // the opener gets the text
#include <functional>
#include <string>
#include <string_view>

namespace zavek {

class IClipboard;

class TTextDocument {
 public:
  // The line-break unit, and the placeholder line breaks of pasted text
  // pass through on their way to units.
  static constexpr std::u16string_view kUnit = u"\\n\r\n";
  static constexpr std::u16string_view kPastePlaceholder = u"@^&$~#";

  // The escaped text (UTF-8): every escape and every line break (LF or
  // CR LF) becomes one unit.
  void Fill(std::string_view Escaped);
  // The text back in escaped form: each unit turns into the escape.
  std::string Confirmed() const;

  // The memo text (UTF-16, each unit four characters) and the selection:
  // from the anchor to the caret, empty when they meet.
  const std::u16string& Text() const { return FText; }
  int Caret() const { return FCaret; }
  int Anchor() const { return FAnchor; }
  bool HasSelection() const { return FCaret != FAnchor; }
  std::u16string SelectedText() const;

  // ---- What the user does
  // Typed characters replace the selection; an "n" typed after a backslash
  // completes a unit.
  void Type(std::u16string_view Chars);
  // Enter: a unit at the caret.
  void Enter();
  void Backspace();
  void Delete();
  void Left(bool Shift);
  void Right(bool Shift);
  void Up(bool Shift);
  void Down(bool Shift);
  void Home(bool Shift);
  void End(bool Shift);
  void SelectAll();
  // A click at a position: a caret inside a unit goes before it; with Shift
  // the selection grows to whole units.
  void Click(int Position, bool Shift);
  // The selection widened to whole units (Ctrl+C), and then removed
  // (Ctrl+X).
  std::u16string Copy();
  std::u16string Cut();
  // Inserts text already normalised for the document (NormalisePaste).
  void Paste(std::u16string_view Normalised);
  // The change before the last one comes back ("Отменить").
  void Undo();

  // Every unit, CR LF, lone CR and lone LF of a text from another program
  // becomes a unit (through the placeholder "@^&$~#").
  static std::u16string NormalisePaste(std::u16string_view Clipboard);
  // The start of the unit the character at Index belongs to, or -1.
  int UnitOfChar(int Index) const;

 private:
  // The start of the unit a position lies strictly inside, or -1.
  int UnitAround(int Position) const;
  void Widen();
  void ReplaceSelection(std::u16string_view With);
  void Erase(int From, int To);
  void MoveTo(int Position, bool Shift);
  int LineStart(int Position) const;
  // Where the caret may stand at the end of the line: before its escape.
  int LineCaretEnd(int Position) const;
  void Remember();

  std::u16string FText;
  int FCaret = 0;
  int FAnchor = 0;
  std::u16string FUndoText;
  int FUndoCaret = 0;
};

class TTextEditorPresenter {
 public:
  static constexpr const char* kCaption = "Редактор текста";
  static constexpr const char* kOkText = "OK";
  static constexpr const char* kCancelText = "Отмена";
  // The pop-up menu of the memo.
  static constexpr const char* kMenuUndo = "Отменить";
  static constexpr const char* kMenuCut = "Вырезать";
  static constexpr const char* kMenuCopy = "Копировать";
  static constexpr const char* kMenuPaste = "Вставить";
  static constexpr const char* kMenuDelete = "Удалить";
  static constexpr const char* kMenuSelectAll = "Выделить все";

  // What the opener does with a confirmed text.
  using TConfirm = std::function<void(const std::string& Text)>;

  explicit TTextEditorPresenter(IClipboard& Clipboard) : FClipboard(Clipboard) {}

  // Opens the editor on the escaped text for the opener, which the next
  // confirmation is told to.
  void Show(std::string_view Escaped, TConfirm Opener);
  TTextDocument& Document() { return FDocument; }
  bool IsOpen() const { return FOpen; }

  // "OK": the text is confirmed, the opener gets it, the editor closes.
  void Ok();
  // "Отмена": closes without confirming, also when the window then loses
  // activation.
  void Cancel();
  // The window lost activation (a click elsewhere): confirms as "OK" does,
  // unless "Отмена" was pressed.
  void Deactivated();

  // Ctrl+V: the clipboard's text normalised into units (and put back so,
  // the first time it is seen) and pasted; a clipboard that cannot be read
  // or written is passed over.
  void PasteFromClipboard();
  // Ctrl+C and Ctrl+X: the widened selection goes to the clipboard.
  void CopyToClipboard();
  void CutToClipboard();

  // The last confirmed text.
  const std::string& EditedText() const { return FEditedText; }

 private:
  IClipboard& FClipboard;
  TTextDocument FDocument;
  TConfirm FOpener;
  std::string FEditedText;
  std::u16string FClipBrd;
  bool FCancelButton = false;
  bool FOpen = false;
};

}  // namespace zavek
