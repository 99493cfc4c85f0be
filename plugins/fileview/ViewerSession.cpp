/*
 * Keeps the viewer's pages and search state and turns the window's commands into changes of them.
 * Open just builds the pages; ActivatePage must follow, since it picks the encoding that decoding
 * and searching depend on, and FirstShowing comes last to run the requested search. Matches end up
 * in Select, which stores them as byte offsets in the page and moves FTopLine, counted from 0, to
 * their line. FLastOptions and FBackSearch carry the direction from one search to the next. The
 * free functions at the end hold no state.
 */
#include "ViewerSession.h"

#include <algorithm>
#include <charconv>

#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/StrFormat.h"

namespace zavek::lantern {

namespace {

// A code page without a case of its own, pcWIN1251 included, is read as Ansi. Koi8 is never the
// answer here.
TViewEncoding EncodingOfPage(enumPageCode P) {
  switch (P) {
    case pcDOS866:
      return TViewEncoding::Oem;
    case pcUTF16LE:
      return TViewEncoding::Utf16LE;
    case pcUTF16BE:
      return TViewEncoding::Utf16BE;
    case pcUTF8:
      return TViewEncoding::Utf8;
    default:
      return TViewEncoding::Ansi;
  }
}

// Strips spaces and nothing else, so a tab counts as text; a string of spaces comes back empty.
std::string TrimmedBlanks(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

}  // namespace

TViewerSession::TViewerSession(IViewerDialogs& Dialogs, IViewerWork& Work) : FDialogs(Dialogs), FWork(Work) {}

void TViewerSession::Open(const TViewerRequest& Request, enumPageCode Forced) {
  FPages.clear();
  FFindField.clear();
  FForced = Forced;
  FCfgName = Request.CfgName;
  FStrings = Request.Strings;
  // An empty request text keeps the text of the previous search, whereas the field is replaced
  // either way.
  if (!Request.FindText.empty()) FFindText = Request.FindText;
  FFindField = Request.FindField;
  for (const std::string& file : Request.Files) {
    TViewerPage page;
    page.Doc = std::make_unique<TTextDocument>(file);
    page.Caption = ExtractFileName(file);
    FPages.push_back(std::move(page));
  }
  FActive = 0;
  // Arms FirstShowing for one automatic search.
  FFindManual = false;
}

// Unlike Open, this drops the old search text too and activates the page itself.
void TViewerSession::OpenChosen(const std::string& File) {
  FPages.clear();
  FCfgName.clear();
  FStrings.clear();
  FFindText.clear();
  FFindField.clear();
  TViewerPage page;
  page.Doc = std::make_unique<TTextDocument>(File);
  page.Caption = ExtractFileName(File);
  FPages.push_back(std::move(page));
  ActivatePage(0);
}

bool TViewerSession::SearchPanelShown() const { return !TrimmedBlanks(FFindText).empty(); }

void TViewerSession::ActivatePage(int Index) {
  // Without pages the upper bound would be -1, and std::clamp requires it not to lie below the
  // lower one.
  FActive = std::clamp(Index, 0, std::max(0, PageCount() - 1));
  TViewerPage* page = ActivePage();
  if (!page) return;
  page->Bom = DetectBom(page->Doc->Bytes().substr(0, 4));
  page->Decided = DecidePageCode(page->Bom, FForced);
  // This runs on each activation, so an encoding chosen through SwitchEncoding lasts until the
  // page is activated again.
  page->Doc->SetEncoding(EncodingOfPage(page->Decided));
  TFileStatus status;
  // Cleared first, so a failed status read leaves no facts from an earlier activation.
  page->Facts = {};
  if (ReadFileStatus(page->Doc->Path(), status))
    page->Facts = {true, status.Size, static_cast<std::time_t>(status.Modified.tv_sec)};
  FTopLine = 0;
  for (const TViewerWarning& w :
       CodePageWarnings(page->Doc->Path(), page->Bom, page->Decided, FForced, FStrings, FCfgName))
    FDialogs.Warn(w);
}

std::vector<std::string> TViewerSession::StatusPanels() const {
  if (FPages.empty()) return {};
  const TViewerPage& page = FPages[static_cast<size_t>(FActive)];
  return lantern::StatusPanels(true, page.Facts, page.Decided, FForced);
}

std::string TViewerSession::Caption() const {
  return FPages.empty() ? std::string("Просмотр файлов") : FPages[static_cast<size_t>(FActive)].Caption;
}

void TViewerSession::SwitchEncoding(TViewEncoding Encoding) {
  TViewerPage* page = ActivePage();
  if (!page) return;
  if (Encoding == TViewEncoding::Utf8 && page->Doc->Encoding() != TViewEncoding::Utf8)
    FDialogs.Warn(Utf8SwitchWarning());
  page->Doc->SetEncoding(Encoding);
  // The match was found under the old encoding, and its bytes may show as other text now.
  page->Selection = {};
}

void TViewerSession::Select(const TFound& Found) {
  TViewerPage* page = ActivePage();
  if (!page) return;
  page->Selection = Found.Kind == TFound::Found ? Found : TFound{};
  if (Found.Kind == TFound::Found) FTopLine = page->Doc->LineOf(Found.Offset);
}

// Leaves Backward in FLastOptions; a caller that needs the earlier direction has to put it back,
// as FindAgain does.
TFound TViewerSession::Search(const std::string& Text, bool Backward, bool FromStart) {
  TViewerPage* page = ActivePage();
  if (!page || Text.empty()) return {};
  FLastOptions.Backward = Backward;
  TTextDocument& doc = *page->Doc;
  int64_t from = Backward ? doc.Size() : 0;
  // With a match at byte 100, forward goes on from 101, past the start of that match, and backward
  // from 100.
  if (!FromStart && page->Selection.Kind == TFound::Found)
    from = Backward ? page->Selection.Offset : page->Selection.Offset + 1;
  const TFindOptions options = FLastOptions;
  return FWork.Run(StrFormat("Поиск \"%s\":", Text.c_str()), 0,
                   [&](const TViewProgress& progress) { return doc.Find(Text, from, options, progress); });
}

void TViewerSession::FirstShowing() {
  if (FFindManual) return;
  if (!FFindText.empty()) FindNext();
  FFindManual = true;
}

// Text is searched for as typed, without DecodeSearchEscapes. Clearing FFindField ends a
// field-bound search, because FindAgain looks at that field first.
void TViewerSession::IncrementalSearch(const std::string& Text) {
  FBackSearch = false;
  FFindField.clear();
  FFindText = Text;
  FLastOptions = {};
  Select(Search(Text, false, true));
}

void TViewerSession::DialogSearch(const std::string& Text, const TViewerFindOptions& Options) {
  if (Text.empty()) return;
  // Sets FFindText and resets the field and FBackSearch for the search below. Its own match stays
  // selected if that search is cancelled.
  IncrementalSearch(Text);
  FOptions = Options;
  const std::string searched = DecodeSearchEscapes(FFindText);
  // A repeated text moves to the front instead of appearing twice: with a, b in the history,
  // searching for b gives b, a.
  FHistory.erase(std::remove(FHistory.begin(), FHistory.end(), FFindText), FHistory.end());
  FHistory.push_front(FFindText);
  // Filled by position in the order of TFindOptions; TViewerFindOptions starts with Words instead.
  FLastOptions = {Options.Case, Options.Words, Options.Back};
  TViewerPage* page = ActivePage();
  if (!page) return;
  TTextDocument& doc = *page->Doc;
  int64_t from = Options.Back ? doc.Size() : 0;
  if (Options.Origin) {
    const int64_t top = doc.LineStart(FTopLine);
    if (top >= 0) from = top;
  }
  const TFindOptions options = FLastOptions;
  TFound found;
  try {
    found = FWork.Run(StrFormat("Поиск \"%s\":", FFindText.c_str()), 0,
                      [&](const TViewProgress& progress) { return doc.Find(searched, from, options, progress); });
  } catch (const std::exception& e) {
    FDialogs.ViewerError(*e.what() ? e.what() : "Ошибка при поиске");
    return;
  }
  if (found.Kind == TFound::Found) {
    Select(found);
  } else if (found.Kind == TFound::NotFound) {
    page->Selection = {};
    FDialogs.ViewerWarning(StrFormat("Строка не найдена: \"%s\"", FFindText.c_str()));
  }
}

void TViewerSession::FindNext() { FindAgain(false); }

void TViewerSession::FindPrevious() { FindAgain(true); }

// F3 and Ctrl+F3: after a search the direction of the last search, turned
// round for the other key, and turned round again when the last search went
// backwards of its own options.
void TViewerSession::FindAgain(bool Previous) {
  if (!FFindField.empty()) return FieldSearch(Previous);
  TViewerPage* page = ActivePage();
  if (!page) return;
  if (page->Selection.Kind == TFound::Found) {
    // After a backward dialog search Backward is true and FBackSearch false: F3 gives true !=
    // false, so backward, and Ctrl+F3 gives true != true, so forward.
    const bool back = FLastOptions.Backward != (FBackSearch != Previous);
    const bool own = FLastOptions.Backward;
    const TFound next = Search(DecodeSearchEscapes(FFindText), back, false);
    FLastOptions.Backward = own;  // a continued search keeps the search's own direction
    if (next.Kind == TFound::Found) return Select(next);
    // The selection stays, so the next key press continues from the same match.
    if (next.Kind == TFound::Cancelled) return;
    page->Selection = {};
    if (!FDialogs.Ask(back ? "Поиск завершен. Продолжить с конца файла?" : "Поиск завершен. Продолжить с начала файла?"))
      return;
    Select(Search(DecodeSearchEscapes(FFindText), back, true));
    FBackSearch = back;
    return;
  }
  if (!FFindText.empty()) {
    const TFound found = Search(DecodeSearchEscapes(FFindText), Previous, true);
    if (found.Kind == TFound::Found) {
      // Search has just set FLastOptions.Backward to Previous as well. With both equal, the rule
      // above reduces to the key pressed: F3 forward, Ctrl+F3 backward.
      FBackSearch = Previous;
      return Select(found);
    }
    page->Selection = {};
    if (found.Kind == TFound::NotFound) FDialogs.Notice("Строка: \"" + FFindText + "\" не найдена!");
    return;
  }
  if (FFindManual) {
    FBackSearch = Previous;
    if (OnFindDialog) OnFindDialog();
  }
}

// FFieldSearch keeps its own position, so neither the selection nor FLastOptions decides where
// this goes on. It runs on the calling thread, without FWork.
void TViewerSession::FieldSearch(bool Backward) {
  TViewerPage* page = ActivePage();
  if (!page) return;
  TTextDocument& doc = *page->Doc;
  for (;;) {
    const TFound found =
        Backward ? FFieldSearch.Backward(doc, FFindText, FFindField) : FFieldSearch.Forward(doc, FFindText, FFindField);
    if (found.Kind == TFound::Found) return Select(found);
    if (FDialogs.Ask(Backward ? "Поиск завершен. Продолжить с конца файла?"
                              : "Поиск завершен. Продолжить с начала файла?")) {
      FFieldSearch.Restart(doc, Backward);
      // Round once: a file without the message in the field's block ends.
      const TFound again = Backward ? FFieldSearch.Backward(doc, FFindText, FFindField)
                                    : FFieldSearch.Forward(doc, FFindText, FFindField);
      if (again.Kind == TFound::Found) return Select(again);
      page->Selection = {};
      return;
    }
    if (!Backward) FFieldSearch.StopForward();
    return;
  }
}

// The whole text must be a number: "12a", "-5", an empty text or a value too large for int64_t
// change nothing.
void TViewerSession::GoTo(TGotoMode Mode, const std::string& Text) {
  int64_t pos = -1;
  const auto [end, ec] = std::from_chars(Text.data(), Text.data() + Text.size(), pos);
  if (ec != std::errc() || end != Text.data() + Text.size()) pos = -1;
  if (pos < 0) return;
  FGotoMode = Mode;
  FGotoPos = pos;
  TViewerPage* page = ActivePage();
  if (!page) return;
  TTextDocument& doc = *page->Doc;
  if (Mode == TGotoMode::Percent) {
    // Multiplying first keeps the remainder: 50 percent of 1001 bytes is 500. Values above 100
    // count as 100.
    FTopLine = doc.LineOf(doc.Size() * std::min<int64_t>(pos, 100) / 100);
    return;
  }
  const int64_t line = std::max<int64_t>(0, pos - 1);
  const TFound at = FWork.Run({}, line + 1, [&](const TViewProgress& progress) -> TFound {
    const int64_t start = doc.LineStart(line, progress);
    if (start == -2) return {TFound::Cancelled};
    if (start < 0) return {};
    return {TFound::Found, start, 0};
  });
  if (at.Kind == TFound::Found)
    FTopLine = line;
  else if (at.Kind == TFound::NotFound)
    FDialogs.ViewerWarning("Строка не найдена: \"\"");
}

TProgressTexts ProgressTexts(int64_t Current, int64_t Maximum, int64_t Row, int64_t Target,
                             std::chrono::milliseconds Elapsed) {
  const long long percent = Maximum > 0 ? Current * 100 / Maximum : 0;
  const long long cur = Current, max = Maximum, row = Row;
  if (Row < 0) return {StrFormat("(%lld/%lld)", cur, max), StrFormat("Поиск %lld%%", percent)};
  TProgressTexts t;
  if (Row > 10000 && Target > 0) {
    // The time left assumes a steady pace: 4000 ms for 20000 of 50000 lines leaves 4000 * (2.5 -
    // 1) = 6000 ms, shown as "-0:0:6". Past the target the value is negative and becomes 0.
    const double left = static_cast<double>(Elapsed.count()) * (static_cast<double>(Target) / Row - 1.0);
    const long long ms = left > 0 ? static_cast<long long>(left) : 0;
    t.Search = StrFormat("Строка: %lld Время: -%lld:%lld:%lld", row, ms / 3600000, ms / 60000 % 60, ms / 1000 % 60);
  } else {
    t.Search = StrFormat("Строка: %lld (%lld/%lld) ", row, cur, max);
  }
  t.Percent = StrFormat("Индексация файла %lld%%", percent);
  return t;
}

// From 0 the steps are 1, 2, 3, 4, 5, 55, 105, 155, 205, 255, so the first five are next to
// invisible.
int NextProgressOpacity(int Opacity) {
  const int next = Opacity + (Opacity <= 4 ? 1 : 50);
  return next >= 250 ? 255 : next;
}

// With a Width of 4 and an advance of 1, "ab cde" gives 3, "abcd  ef" gives 6 and "abcdefgh" gives
// 4. An empty Text gives 0.
int WrapRowLength(std::u16string_view Text, int Width, const std::function<int(char16_t)>& Advance) {
  const auto n = static_cast<int>(Text.size());
  auto blank = [&](int i) { return Text[static_cast<size_t>(i)] == u' ' || Text[static_cast<size_t>(i)] == u'\t'; };
  int fit = 0;
  for (int w = 0; fit < n;) {
    const int a = Advance(Text[static_cast<size_t>(fit)]);
    if (w + a > Width) break;
    w += a;
    ++fit;
  }
  if (fit >= n) return n;
  // At least one character must be taken, or a caller stepping by the result would never move on.
  if (fit == 0) return 1;
  if (blank(fit)) {
    while (fit < n && blank(fit)) ++fit;
    return fit;
  }
  int word = fit;
  while (word > 0 && !blank(word - 1)) --word;
  return word > 0 ? word : fit;
}

}  // namespace zavek::lantern
