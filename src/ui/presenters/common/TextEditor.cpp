#include "ui/presenters/common/TextEditor.h"

#include <algorithm>

#include "platform/Encoding.h"
#include "ui/presenters/common/PresenterServices.h"

namespace zavek {

namespace {

constexpr int kUnitLength = static_cast<int>(TTextDocument::kUnit.size());

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Every occurrence of one text replaced by another.
std::u16string ReplaceAll(std::u16string_view text, std::u16string_view from, std::u16string_view to) {
  std::u16string out;
  size_t at = 0;
  for (size_t hit; (hit = text.find(from, at)) != std::u16string_view::npos; at = hit + from.size()) {
    out.append(text.substr(at, hit - at));
    out.append(to);
  }
  out.append(text.substr(at));
  return out;
}

}  // namespace

// ---- TTextDocument

void TTextDocument::Fill(std::string_view Escaped) {
  const std::u16string in = Utf8ToUtf16(Escaped);
  FText.clear();
  // A line break of the input, CR LF or LF, and the escape are one unit
  // each; a CR before a LF belongs to its line break, not to the text.
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] == u'\\' && i + 1 < in.size() && in[i + 1] == u'n') {
      FText.append(kUnit);
      ++i;
    } else if (in[i] == u'\r' && i + 1 < in.size() && in[i + 1] == u'\n') {
      FText.append(kUnit);
      ++i;
    } else if (in[i] == u'\n') {
      FText.append(kUnit);
    } else {
      FText += in[i];
    }
  }
  FCaret = FAnchor = 0;
  FUndoText = FText;
  FUndoCaret = 0;
}

std::string TTextDocument::Confirmed() const { return Utf16ToUtf8(ReplaceAll(FText, u"\r\n", u"")); }

std::u16string TTextDocument::SelectedText() const {
  const int lo = std::min(FCaret, FAnchor), hi = std::max(FCaret, FAnchor);
  return FText.substr(lo, hi - lo);
}

int TTextDocument::UnitOfChar(int Index) const {
  if (Index < 0 || Index >= static_cast<int>(FText.size())) return -1;
  for (int start = Index; start > Index - kUnitLength && start >= 0; --start)
    if (std::u16string_view(FText).substr(start, kUnitLength) == kUnit) return start;
  return -1;
}

int TTextDocument::UnitAround(int Position) const {
  const int u = UnitOfChar(Position);
  return u >= 0 && u < Position ? u : -1;
}

void TTextDocument::Widen() {
  int lo = std::min(FCaret, FAnchor), hi = std::max(FCaret, FAnchor);
  if (const int u = UnitAround(lo); u >= 0) lo = u;
  if (const int u = UnitAround(hi); u >= 0) hi = u + kUnitLength;
  if (FCaret >= FAnchor) {
    FAnchor = lo;
    FCaret = hi;
  } else {
    FCaret = lo;
    FAnchor = hi;
  }
}

void TTextDocument::Remember() {
  FUndoText = FText;
  FUndoCaret = FCaret;
}

void TTextDocument::Erase(int From, int To) {
  Remember();
  FText.erase(From, To - From);
  FCaret = FAnchor = From;
}

void TTextDocument::ReplaceSelection(std::u16string_view With) {
  Widen();
  const int lo = std::min(FCaret, FAnchor), hi = std::max(FCaret, FAnchor);
  Remember();
  FText.replace(lo, hi - lo, With);
  FCaret = FAnchor = lo + static_cast<int>(With.size());
}

void TTextDocument::Type(std::u16string_view Chars) {
  if (Chars.empty()) return;
  ReplaceSelection(Chars);
  // A typed "n" after a backslash is the escape: the line break follows at
  // once and completes the unit.
  if (Chars.back() == u'n' && FCaret >= 2 && FText.compare(FCaret - 2, 2, u"\\n") == 0 &&
      FText.compare(FCaret, 2, u"\r\n") != 0) {
    FText.insert(FCaret, u"\r\n");
    FCaret = FAnchor = FCaret + 2;
  }
}

void TTextDocument::Enter() { ReplaceSelection(kUnit); }

void TTextDocument::Backspace() {
  if (HasSelection()) {
    Widen();
    Erase(std::min(FCaret, FAnchor), std::max(FCaret, FAnchor));
    return;
  }
  if (FCaret == 0) return;
  if (const int u = UnitOfChar(FCaret - 1); u >= 0) {
    Erase(u, u + kUnitLength);
    return;
  }
  const int from = FCaret >= 2 && IsLowSurrogate(FText[FCaret - 1]) && IsHighSurrogate(FText[FCaret - 2])
                       ? FCaret - 2
                       : FCaret - 1;
  Erase(from, FCaret);
}

void TTextDocument::Delete() {
  if (HasSelection()) {
    Widen();
    Erase(std::min(FCaret, FAnchor), std::max(FCaret, FAnchor));
    return;
  }
  if (FCaret >= static_cast<int>(FText.size())) return;
  if (const int u = UnitOfChar(FCaret); u >= 0) {
    Erase(u, u + kUnitLength);
    return;
  }
  const int to = FCaret + 1 < static_cast<int>(FText.size()) && IsHighSurrogate(FText[FCaret]) &&
                         IsLowSurrogate(FText[FCaret + 1])
                     ? FCaret + 2
                     : FCaret + 1;
  Erase(FCaret, to);
}

void TTextDocument::MoveTo(int Position, bool Shift) {
  FCaret = std::clamp(Position, 0, static_cast<int>(FText.size()));
  if (Shift)
    Widen();
  else
    FAnchor = FCaret;
}

void TTextDocument::Left(bool Shift) {
  if (!Shift && HasSelection()) {
    FCaret = FAnchor = std::min(FCaret, FAnchor);
    return;
  }
  if (FCaret == 0) return MoveTo(0, Shift);
  int to = FCaret - 1;
  if (const int u = UnitOfChar(FCaret - 1); u >= 0)
    to = u;
  else if (to > 0 && IsLowSurrogate(FText[to]) && IsHighSurrogate(FText[to - 1]))
    --to;
  MoveTo(to, Shift);
}

void TTextDocument::Right(bool Shift) {
  if (!Shift && HasSelection()) {
    FCaret = FAnchor = std::max(FCaret, FAnchor);
    return;
  }
  const int size = static_cast<int>(FText.size());
  if (FCaret >= size) return MoveTo(size, Shift);
  int to = FCaret + 1;
  if (const int u = UnitOfChar(FCaret); u >= 0)
    to = u + kUnitLength;
  else if (to < size && IsLowSurrogate(FText[to]) && IsHighSurrogate(FText[to - 1]))
    ++to;
  MoveTo(to, Shift);
}

int TTextDocument::LineStart(int Position) const {
  while (Position > 0 && FText[Position - 1] != u'\n') --Position;
  return Position;
}

int TTextDocument::LineCaretEnd(int Position) const {
  const int size = static_cast<int>(FText.size());
  int end = Position;
  while (end < size && FText[end] != u'\n') ++end;
  if (end < size && end > 0 && FText[end - 1] == u'\r') --end;
  // The line's escape belongs to its unit: the caret stays before it.
  if (const int u = UnitOfChar(end); u >= 0 && end < size) return u;
  return end;
}

void TTextDocument::Up(bool Shift) {
  const int start = LineStart(FCaret);
  if (start == 0) return MoveTo(0, Shift);
  const int column = FCaret - start;
  const int above = LineStart(start - 1);
  MoveTo(std::min(above + column, LineCaretEnd(above)), Shift);
}

void TTextDocument::Down(bool Shift) {
  const int start = LineStart(FCaret);
  const int size = static_cast<int>(FText.size());
  int next = start;
  while (next < size && FText[next] != u'\n') ++next;
  if (next >= size) return MoveTo(LineCaretEnd(start), Shift);
  ++next;
  MoveTo(std::min(next + (FCaret - start), LineCaretEnd(next)), Shift);
}

void TTextDocument::Home(bool Shift) { MoveTo(LineStart(FCaret), Shift); }

void TTextDocument::End(bool Shift) { MoveTo(LineCaretEnd(FCaret), Shift); }

void TTextDocument::SelectAll() {
  FAnchor = 0;
  FCaret = static_cast<int>(FText.size());
}

void TTextDocument::Click(int Position, bool Shift) {
  Position = std::clamp(Position, 0, static_cast<int>(FText.size()));
  if (Shift) {
    FCaret = Position;
    Widen();
    return;
  }
  if (const int u = UnitAround(Position); u >= 0) Position = u;
  FCaret = FAnchor = Position;
}

std::u16string TTextDocument::Copy() {
  Widen();
  return SelectedText();
}

std::u16string TTextDocument::Cut() {
  Widen();
  std::u16string cut = SelectedText();
  if (!cut.empty()) Erase(std::min(FCaret, FAnchor), std::max(FCaret, FAnchor));
  return cut;
}

void TTextDocument::Paste(std::u16string_view Normalised) {
  // A caret inside a unit pastes after it.
  if (!HasSelection())
    if (const int u = UnitAround(FCaret); u >= 0) FCaret = FAnchor = u + kUnitLength;
  ReplaceSelection(Normalised);
}

void TTextDocument::Undo() {
  std::swap(FText, FUndoText);
  std::swap(FCaret, FUndoCaret);
  FCaret = std::clamp(FCaret, 0, static_cast<int>(FText.size()));
  FAnchor = FCaret;
}

std::u16string TTextDocument::NormalisePaste(std::u16string_view Clipboard) {
  std::u16string s = ReplaceAll(Clipboard, kUnit, kPastePlaceholder);
  s = ReplaceAll(s, u"\r\n", kPastePlaceholder);
  s = ReplaceAll(s, u"\r", kPastePlaceholder);
  s = ReplaceAll(s, u"\n", kPastePlaceholder);
  return ReplaceAll(s, kPastePlaceholder, kUnit);
}

// ---- TTextEditorPresenter

void TTextEditorPresenter::Show(std::string_view Escaped, TConfirm Opener) {
  FCancelButton = false;
  FOpener = std::move(Opener);
  FEditedText = std::string(Escaped);
  FDocument.Fill(Escaped);
  FOpen = true;
}

void TTextEditorPresenter::Ok() {
  if (!FOpen) return;
  FOpen = false;
  FEditedText = FDocument.Confirmed();
  if (FOpener) FOpener(FEditedText);
}

void TTextEditorPresenter::Cancel() {
  FCancelButton = true;
  FOpen = false;
}

void TTextEditorPresenter::Deactivated() {
  if (FOpen && !FCancelButton) Ok();
}

void TTextEditorPresenter::PasteFromClipboard() {
  const std::optional<std::string> text = FClipboard.Text();
  if (!text) return;
  std::u16string clip = Utf8ToUtf16(*text);
  if (clip != FClipBrd) {
    clip = TTextDocument::NormalisePaste(clip);
    FClipBrd = clip;
    FClipboard.SetText(Utf16ToUtf8(clip));
  }
  FDocument.Paste(clip);
}

void TTextEditorPresenter::CopyToClipboard() {
  const std::u16string selected = FDocument.Copy();
  if (!selected.empty()) FClipboard.SetText(Utf16ToUtf8(selected));
}

void TTextEditorPresenter::CutToClipboard() {
  const std::u16string cut = FDocument.Cut();
  if (!cut.empty()) FClipboard.SetText(Utf16ToUtf8(cut));
}

}  // namespace zavek
