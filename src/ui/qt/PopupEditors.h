#pragma once
// The text and date pop-up editors: small windows without a title bar that
// open at a point the caller gives (as a rule just below the cell being
// edited), each made once on first use and shared by every caller. The text
// editor's memo only shows the document of TTextEditorPresenter: every key,
// paste and click goes to the document, which keeps the line-break units
// whole. A confirmation ("OK", or a click elsewhere unless "Отмена" was
// pressed) calls the opener with the value.
//
// Object names: "TextEditor" with "Memo1", "StatusBar1", "cxOk", "cxCancel";
// "DateEditor" with "MonthCalendar1", "StatusBar1", "cxOk", "cxCancel".
#include <memory>
#include <string>

#include <QtCore/QPoint>
#include <QtWidgets/QWidget>

#include "ui/presenters/common/DateEditor.h"
#include "ui/presenters/common/TextEditor.h"

class QCalendarWidget;
class QLabel;
class QPlainTextEdit;

namespace zavek {

class TTextEditorWindow final : public QWidget {
 public:
  TTextEditorWindow(std::unique_ptr<TTextEditorPresenter> Presenter, QWidget* Owner);
  ~TTextEditorWindow() override;

  TTextEditorPresenter& Presenter() { return *FPresenter; }
  QPlainTextEdit* Memo() const { return FMemo; }
  // Shows the window with its top-left corner at the screen point.
  void Open(QPoint At);
  // The memo shows the document's text and selection.
  void Render();

  // Memo positions and document positions: a unit's CR LF is one line
  // break in the memo.
  int ViewPosition(int DocumentPosition) const;
  int DocumentPosition(int ViewPosition) const;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void changeEvent(QEvent* Event) override;

 private:
  bool HandleKey(QKeyEvent& Key);
  void TakeSelectionFromMemo();
  void ShowMenu(QPoint At);
  void Confirm();
  void CancelEdit();

  std::unique_ptr<TTextEditorPresenter> FPresenter;
  QPlainTextEdit* FMemo = nullptr;
  QLabel* FStatus = nullptr;
  std::u16string FShown;
  bool FRendering = false;
};

class TDateEditorWindow final : public QWidget {
 public:
  TDateEditorWindow(std::unique_ptr<TDateEditorPresenter> Presenter, QWidget* Owner);
  ~TDateEditorWindow() override;

  TDateEditorPresenter& Presenter() { return *FPresenter; }
  QCalendarWidget* Calendar() const { return FCalendar; }
  void Open(QPoint At);

 protected:
  void changeEvent(QEvent* Event) override;

 private:
  void ShowDate();
  std::unique_ptr<TDateEditorPresenter> FPresenter;
  QCalendarWidget* FCalendar = nullptr;
  QLabel* FStatus = nullptr;
};

// Opens the shared text editor (made on first use, owned by that first
// owner) at the point on the escaped text; the opener gets the confirmed
// text.
void ShowTextEditor(QPoint At, const std::string& Text, QWidget* Owner, TTextEditorPresenter::TConfirm Opener);
// The last confirmed text; empty while the shared editor does not exist.
std::string GetTextEditorText();
void ShowDateEditor(QPoint At, const std::string& DateText, QWidget* Owner, TDateEditorPresenter::TConfirm Opener);
std::string GetDateEditorText();
// The shared editors, or nullptr (tests, the gallery).
TTextEditorWindow* SharedTextEditor();
TDateEditorWindow* SharedDateEditor();

}  // namespace zavek
