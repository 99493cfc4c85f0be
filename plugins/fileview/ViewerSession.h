#pragma once
// The file viewer's behaviour without Qt: its pages, the code-page check of
// a page and the code-page switch, the search state with its history, the
// find-next and find-previous rules, the field-bound search, go to a line or
// a percentage, and the texts of the progress dialog. Questions and warnings
// go through IViewerDialogs; long work through IViewerWork, which the window
// runs on a worker with a progress dialog and the tests run at once.
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "TextDocument.h"
#include "ViewerRequest.h"

namespace zavek::lantern {

class IViewerDialogs {
 public:
  virtual ~IViewerDialogs() = default;
  // "Предупреждение": a title (may be empty) and a text.
  virtual void Warn(const TViewerWarning& Warning) = 0;
  // "Информация": a yes-or-no question.
  virtual bool Ask(const std::string& Question) = 0;
  // "Информация": a notice with an OK button.
  virtual void Notice(const std::string& Text) = 0;
  // The progress dialog's error and not-found boxes ("Viewer").
  virtual void ViewerError(const std::string& Text) = 0;
  virtual void ViewerWarning(const std::string& Text) = 0;
};

// Runs one long operation; Body gets the progress to report to, and its
// answer is what the operation found. Label: what the dialog says at the
// start ("Поиск \"%s\":", or empty for line counting); TargetLine: the line
// a count goes to, for the time estimate (0 none).
class IViewerWork {
 public:
  virtual ~IViewerWork() = default;
  virtual TFound Run(const std::string& Label, int64_t TargetLine,
                     const std::function<TFound(const TViewProgress&)>& Body) = 0;
};

// Runs the operation at once on the calling thread (tests, small files).
class TImmediateWork final : public IViewerWork {
 public:
  TFound Run(const std::string&, int64_t, const std::function<TFound(const TViewProgress&)>& Body) override {
    return Body(nullptr);
  }
};

struct TViewerPage {
  std::unique_ptr<TTextDocument> Doc;
  std::string Caption;  // the file name without folder
  TBom Bom = TBom::None;
  enumPageCode Decided = pcWIN1251;
  TFileFacts Facts;
  TFound Selection;
  bool WordWrap = true;
  bool NonPrinting = false;
  int FontSize = 10;
};

struct TViewerFindOptions {
  bool Words = false, Case = false, Back = false, Origin = false;
};

enum class TGotoMode { Percent, Line };

class TViewerSession {
 public:
  TViewerSession(IViewerDialogs& Dialogs, IViewerWork& Work);

  // ShowFiles: the request's files as pages, the expected code page. A page
  // whose file cannot be opened raises "Ошибка доступа к %s: %s".
  void Open(const TViewerRequest& Request, enumPageCode Forced);
  // "Открыть...": the chosen file alone, nothing expected of it any more.
  void OpenChosen(const std::string& File);

  int PageCount() const { return static_cast<int>(FPages.size()); }
  TViewerPage& Page(int Index) { return FPages.at(static_cast<size_t>(Index)); }
  int Active() const { return FActive; }
  TViewerPage* ActivePage() { return FPages.empty() ? nullptr : &FPages[static_cast<size_t>(FActive)]; }
  // The tabs are shown from two pages on.
  bool TabsShown() const { return FPages.size() > 1; }
  bool SearchPanelShown() const;

  // The page change: the code-page check (its warnings shown), the status.
  void ActivatePage(int Index);
  std::vector<std::string> StatusPanels() const;
  std::string Caption() const;
  // The code-page actions.
  void SwitchEncoding(TViewEncoding Encoding);

  // ---- Searching
  const std::string& FindText() const { return FFindText; }
  const std::string& FindField() const { return FFindField; }
  const std::deque<std::string>& History() const { return FHistory; }
  TViewerFindOptions& Options() { return FOptions; }
  // The first showing: the text the program asked for, found at once.
  void FirstShowing();
  // The find dialog confirmed with Text and the options it had.
  void DialogSearch(const std::string& Text, const TViewerFindOptions& Options);
  void FindNext();
  void FindPrevious();
  // The search box changed.
  void IncrementalSearch(const std::string& Text);
  bool BackSearch() const { return FBackSearch; }
  // The find dialog is wanted (find next with nothing to find).
  std::function<void()> OnFindDialog;

  // ---- Go to
  TGotoMode GotoMode() const { return FGotoMode; }
  int64_t GotoPosition() const { return FGotoPos; }
  // The go-to dialog confirmed: Text is the position typed (not a number:
  // nothing happens).
  void GoTo(TGotoMode Mode, const std::string& Text);
  // The line the active page shows first.
  int64_t TopLine() const { return FTopLine; }

 private:
  TFound Search(const std::string& Text, bool Backward, bool FromStart);
  void FindAgain(bool Previous);
  void FieldSearch(bool Backward);
  void Select(const TFound& Found);

  IViewerDialogs& FDialogs;
  IViewerWork& FWork;
  std::vector<TViewerPage> FPages;
  int FActive = 0;
  enumPageCode FForced = pcNONE;
  std::string FCfgName;
  std::vector<std::string> FStrings;

  std::string FFindText, FFindField;
  std::deque<std::string> FHistory;
  TViewerFindOptions FOptions;
  // The options of the last search the dialog ran (none before).
  TFindOptions FLastOptions;
  bool FBackSearch = false;
  bool FFindManual = true;
  TFieldSearch FFieldSearch;

  TGotoMode FGotoMode = TGotoMode::Percent;
  int64_t FGotoPos = 0;
  int64_t FTopLine = 0;
};

// The progress dialog's two labels.
struct TProgressTexts {
  std::string Search;
  std::string Percent;
  bool operator==(const TProgressTexts&) const = default;
};
// Searching (Row −1) or counting lines towards Target after Elapsed.
TProgressTexts ProgressTexts(int64_t Current, int64_t Maximum, int64_t Row, int64_t Target,
                             std::chrono::milliseconds Elapsed);
// The fade-in: the opacity after the next 100 ms step; a search under about
// half a second is never seen.
int NextProgressOpacity(int Opacity);

// Word wrap: how many characters of Text go on one screen row of Width, as
// measured by Advance. The row breaks after the last blank that fits, the
// blanks at the break hang past its end, and a word longer than the row
// breaks where the row ends; a row holds at least one character.
int WrapRowLength(std::u16string_view Text, int Width, const std::function<int(char16_t)>& Advance);

}  // namespace zavek::lantern
