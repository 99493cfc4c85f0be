/*
 * Runs two frameless pop-ups, one for text and one for a date, each a view over a presenter that
 * holds the value being edited. Showing an editor hands the value and the confirm callback to the
 * presenter first, then opens the window, which draws itself from the presenter. In the text
 * editor, handled keys, menu commands and cursor moves change the presenter's document, and the
 * memo is then redrawn from it; in the date editor the calendar's selection goes straight to the
 * presenter. Ending an edit only hides the window, so the next caller finds it ready.
 */
#include "ui/qt/PopupEditors.h"

#include <chrono>
#include <ctime>

#include <QtCore/QPointer>
#include <QtGui/QKeyEvent>
#include <QtGui/QTextBlock>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include "platform/Calendar.h"
#include "ui/presenters/common/PresenterServices.h"
#include "ui/qt/MenuBuilder.h"
#include "ui/qt/QtText.h"

namespace zavek {

namespace {

// The pop-ups have no title bar; a thin border of their own.
constexpr Qt::WindowFlags kPopupFlags = Qt::Window | Qt::FramelessWindowHint;

// A QPointer turns null when its window is destroyed, for instance together with the owner it was
// made for. The next call that shows the editor then builds a new one instead of using a dangling
// pointer.
QPointer<TTextEditorWindow> gTextEditor;
QPointer<TDateEditorWindow> gDateEditor;

// The memo's text: a unit's CR LF is one line break, and a lone CR (which a
// line break never holds) is shown as a sign of its own.
QString ViewText(const std::u16string& Document) {
  QString view;
  view.reserve(static_cast<qsizetype>(Document.size()));
  for (size_t i = 0; i < Document.size(); ++i) {
    const char16_t c = Document[i];
    // Only the CR of a CR LF is dropped; a CR at the very end counts as a lone one. For a, CR, LF,
    // b, CR the memo gets a, LF, b, U+240D: four characters for five. ViewPosition and
    // DocumentPosition count by this same rule, so the three must change together.
    if (c == u'\r' && i + 1 < Document.size() && Document[i + 1] == u'\n') continue;
    view += c == u'\r' ? QChar(0x240D) : c == u'\n' ? QChar(QChar::LineFeed) : QChar(c);
  }
  return view;
}

enum TMemoCommand { mcUndo = 1, mcCut, mcCopy, mcPaste, mcDelete, mcSelectAll };

QPushButton* Button(const char* Name, const char* Text, QWidget* Parent) {
  auto* b = new QPushButton(Qt8(Text), Parent);
  b->setObjectName(Name);
  return b;
}

// The frame, the client widget and the button row every pop-up has.
QVBoxLayout* PopupFrame(QWidget* Window, QWidget* Client, QLabel** Status, QPushButton** Ok, QPushButton** Cancel) {
  auto* frame = new QFrame(Window);
  frame->setFrameStyle(QFrame::Box | QFrame::Plain);
  frame->setLineWidth(1);
  auto* inner = new QVBoxLayout(frame);
  inner->setContentsMargins(4, 4, 4, 2);
  // Adding the client to this layout moves it from the window into the frame. The stretch of 1
  // gives it the spare height, while the button row keeps its own.
  inner->addWidget(Client, 1);
  auto* bottom = new QHBoxLayout;
  *Status = new QLabel(frame);
  (*Status)->setObjectName("StatusBar1");
  (*Status)->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  bottom->addWidget(*Status, 1);
  *Ok = Button("cxOk", "OK", frame);
  *Cancel = Button("cxCancel", "Отмена", frame);
  bottom->addWidget(*Ok);
  bottom->addWidget(*Cancel);
  inner->addLayout(bottom);
  auto* outer = new QVBoxLayout(Window);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(frame);
  return inner;
}

}  // namespace

// ---- TTextEditorWindow

TTextEditorWindow::TTextEditorWindow(std::unique_ptr<TTextEditorPresenter> Presenter, QWidget* Owner)
    : QWidget(Owner, kPopupFlags), FPresenter(std::move(Presenter)) {
  setObjectName("TextEditor");
  setWindowTitle(Qt8(TTextEditorPresenter::kCaption));
  setMinimumSize(100, 100);
  resize(460, 260);

  FMemo = new QPlainTextEdit(this);
  FMemo->setObjectName("Memo1");
  FMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  // The memo's standard menu would edit the memo's text directly, past the document, so the
  // request is turned into a signal and ShowMenu answers it.
  FMemo->setContextMenuPolicy(Qt::CustomContextMenu);
  FMemo->installEventFilter(this);
  FMemo->viewport()->installEventFilter(this);
  connect(FMemo, &QPlainTextEdit::customContextMenuRequested, this, [this](QPoint at) { ShowMenu(at); });
  // Render moves the cursor too and so raises this signal itself; without the flag it would call
  // TakeSelectionFromMemo, which calls Render again.
  connect(FMemo, &QPlainTextEdit::cursorPositionChanged, this, [this] {
    if (!FRendering) TakeSelectionFromMemo();
  });
  QPushButton *ok, *cancel;
  PopupFrame(this, FMemo, &FStatus, &ok, &cancel);
  ok->setDefault(false);
  connect(ok, &QPushButton::clicked, this, [this] { Confirm(); });
  connect(cancel, &QPushButton::clicked, this, [this] { CancelEdit(); });
}

TTextEditorWindow::~TTextEditorWindow() = default;

// Counts the memo characters before the document position, skipping each CR that an LF follows. In
// a, CR, LF, b the positions 0, 1, 2, 3, 4 give 0, 1, 1, 2, 3: the place between CR and LF falls
// on the end of the line. A position past the end gives the length of the memo's text.
int TTextEditorWindow::ViewPosition(int DocumentPosition) const {
  const std::u16string& t = FPresenter->Document().Text();
  int view = 0;
  for (int i = 0; i < DocumentPosition && i < static_cast<int>(t.size()); ++i)
    if (!(t[i] == u'\r' && i + 1 < static_cast<int>(t.size()) && t[i + 1] == u'\n')) ++view;
  return view;
}

// The inverse walk: it stops right after the counted character that reaches the view position, so
// it never lands between a CR and its LF. In a, CR, LF, b view position 1 gives 1, before the CR,
// and 2 gives 3, after the LF. A position past the end gives the document's size.
int TTextEditorWindow::DocumentPosition(int ViewPosition) const {
  const std::u16string& t = FPresenter->Document().Text();
  int view = 0, i = 0;
  for (; i < static_cast<int>(t.size()) && view < ViewPosition; ++i)
    if (!(t[i] == u'\r' && i + 1 < static_cast<int>(t.size()) && t[i + 1] == u'\n')) ++view;
  return i;
}

void TTextEditorWindow::Render() {
  FRendering = true;
  const TTextDocument& doc = FPresenter->Document();
  // setPlainText resets the cursor and the scroll position, so it runs only when the text differs
  // from what was last shown; a mere caret move leaves the memo's text alone.
  if (doc.Text() != FShown) {
    FShown = doc.Text();
    const int scroll = FMemo->verticalScrollBar()->value();
    FMemo->setPlainText(ViewText(FShown));
    FMemo->verticalScrollBar()->setValue(scroll);
  }
  QTextCursor cursor = FMemo->textCursor();
  // The anchor is set first and the caret is then moved with KeepAnchor, which rebuilds the
  // selection with its direction. In the other order the two ends would be swapped.
  cursor.setPosition(ViewPosition(doc.Anchor()));
  cursor.setPosition(ViewPosition(doc.Caret()), QTextCursor::KeepAnchor);
  FMemo->setTextCursor(cursor);
  FMemo->ensureCursorVisible();
  const QTextCursor c = FMemo->textCursor();
  FStatus->setText(QString("Стр. %1, поз. %2").arg(c.blockNumber() + 1).arg(c.positionInBlock() + 1));
  FRendering = false;
}

void TTextEditorWindow::TakeSelectionFromMemo() {
  const QTextCursor c = FMemo->textCursor();
  TTextDocument& doc = FPresenter->Document();
  // The anchor goes first, then the caret if it differs, so a selection dragged backwards stays
  // backwards in the document. The closing Render shows the positions the document actually holds.
  doc.Click(DocumentPosition(c.anchor()), false);
  if (c.position() != c.anchor()) doc.Click(DocumentPosition(c.position()), true);
  Render();
}

void TTextEditorWindow::Open(QPoint At) {
  FShown.clear();
  move(At);
  show();
  raise();
  // The window must become active here, since changeEvent takes a later loss of activation as the
  // end of the edit.
  activateWindow();
  FMemo->setFocus();
  Render();
}

// Returns true when the key was dealt with and must not reach the memo; false lets the memo
// process it as usual.
bool TTextEditorWindow::HandleKey(QKeyEvent& Key) {
  TTextDocument& doc = FPresenter->Document();
  const bool shift = Key.modifiers() & Qt::ShiftModifier;
  if (Key.modifiers() & Qt::ControlModifier) {
    switch (Key.key()) {
      case Qt::Key_V: FPresenter->PasteFromClipboard(); return true;
      case Qt::Key_C:
      case Qt::Key_Insert: FPresenter->CopyToClipboard(); return true;
      case Qt::Key_X: FPresenter->CutToClipboard(); return true;
      case Qt::Key_A: doc.SelectAll(); return true;
      case Qt::Key_Z: doc.Undo(); return true;
      default: return false;
    }
  }
  switch (Key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: doc.Enter(); return true;
    case Qt::Key_Backspace: doc.Backspace(); return true;
    case Qt::Key_Delete: doc.Delete(); return true;
    case Qt::Key_Left: doc.Left(shift); return true;
    case Qt::Key_Right: doc.Right(shift); return true;
    case Qt::Key_Up: doc.Up(shift); return true;
    case Qt::Key_Down: doc.Down(shift); return true;
    case Qt::Key_Home: doc.Home(shift); return true;
    case Qt::Key_End: doc.End(shift); return true;
    case Qt::Key_Escape: CancelEdit(); return true;
    default: break;
  }
  const QString text = Key.text();
  if (text.isEmpty()) return false;
  // One control character rejects the whole key text; a tab is the exception and is typed into the
  // document.
  for (QChar c : text)
    if (c.unicode() < 0x20 && c != '\t') return false;
  doc.Type(text.toStdU16String());
  return true;
}

bool TTextEditorWindow::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == FMemo && Event->type() == QEvent::KeyPress) {
    if (!HandleKey(*static_cast<QKeyEvent*>(Event))) return false;
    // Escape has already hidden the window inside HandleKey, and then there is nothing to redraw.
    if (isVisible()) Render();
    return true;
  }
  return QWidget::eventFilter(Watched, Event);
}

// ActivationChange arrives on gaining activation as well as on losing it, hence the
// isActiveWindow() test, and a hidden window is left alone. The presenter decides whether the edit
// is over: the window hides only once IsOpen() is false.
void TTextEditorWindow::changeEvent(QEvent* Event) {
  QWidget::changeEvent(Event);
  // A click elsewhere confirms, unless "Отмена" was pressed.
  if (Event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow()) {
    FPresenter->Deactivated();
    if (!FPresenter->IsOpen()) hide();
  }
}

void TTextEditorWindow::ShowMenu(QPoint At) {
  TMenuItemDescr root;
  const std::pair<const char*, int> kItems[] = {
      {TTextEditorPresenter::kMenuUndo, mcUndo},       {TTextEditorPresenter::kMenuCut, mcCut},
      {TTextEditorPresenter::kMenuCopy, mcCopy},       {TTextEditorPresenter::kMenuPaste, mcPaste},
      {TTextEditorPresenter::kMenuDelete, mcDelete},   {TTextEditorPresenter::kMenuSelectAll, mcSelectAll}};
  for (const auto& [caption, command] : kItems) {
    TMenuItemDescr item;
    item.Caption = caption;
    item.Command = command;
    root.Items.push_back(item);
  }
  // The menu lives on the stack: exec() returns only after it has closed, so the handler's use of
  // this window stays within its lifetime.
  QMenu menu(this);
  BuildMenu(menu, root, [this](const TMenuItemDescr& item) {
    TTextDocument& doc = FPresenter->Document();
    switch (item.Command) {
      case mcUndo: doc.Undo(); break;
      case mcCut: FPresenter->CutToClipboard(); break;
      case mcCopy: FPresenter->CopyToClipboard(); break;
      case mcPaste: FPresenter->PasteFromClipboard(); break;
      case mcDelete: doc.Delete(); break;
      case mcSelectAll: doc.SelectAll(); break;
    }
    // The commands change the document behind the memo's back, so the memo has to be redrawn after
    // them.
    Render();
  });
  menu.exec(FMemo->mapToGlobal(At));
}

void TTextEditorWindow::Confirm() {
  FPresenter->Ok();
  hide();
}

void TTextEditorWindow::CancelEdit() {
  FPresenter->Cancel();
  hide();
}

// ---- TDateEditorWindow

TDateEditorWindow::TDateEditorWindow(std::unique_ptr<TDateEditorPresenter> Presenter, QWidget* Owner)
    : QWidget(Owner, kPopupFlags), FPresenter(std::move(Presenter)) {
  setObjectName("DateEditor");
  FCalendar = new QCalendarWidget(this);
  FCalendar->setObjectName("MonthCalendar1");
  FCalendar->setGridVisible(true);
  FCalendar->setFirstDayOfWeek(Qt::Monday);
  FCalendar->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
  FCalendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  // FStatus is null until PopupFrame fills it below, so nothing may change the calendar's
  // selection between this connection and that call. The label is written from the presenter's
  // date, not from the calendar's.
  connect(FCalendar, &QCalendarWidget::selectionChanged, this, [this] {
    const QDate d = FCalendar->selectedDate();
    FPresenter->SetDate(d.year(), d.month(), d.day());
    FStatus->setText(Qt8(TDateEditorPresenter::DateText(FPresenter->Date())));
  });
  QPushButton *ok, *cancel;
  PopupFrame(this, FCalendar, &FStatus, &ok, &cancel);
  connect(ok, &QPushButton::clicked, this, [this] {
    FPresenter->Ok();
    hide();
  });
  connect(cancel, &QPushButton::clicked, this, [this] {
    FPresenter->Cancel();
    hide();
  });
  setMinimumSize(100, 100);
}

TDateEditorWindow::~TDateEditorWindow() = default;

void TDateEditorWindow::ShowDate() {
  int y, m, d;
  DecodeDate(FPresenter->Date(), y, m, d);
  // Blocks selectionChanged while the presenter's own date is put into the calendar, otherwise it
  // would come back through SetDate. The handler that writes the status is silenced as well, so
  // the label is set by hand below.
  const QSignalBlocker quiet(FCalendar);
  FCalendar->setSelectedDate(QDate(y, m, d));
  FStatus->setText(Qt8(TDateEditorPresenter::DateText(FPresenter->Date())));
}

void TDateEditorWindow::Open(QPoint At) {
  // Comes before show(), so the calendar never appears with the date of the previous edit.
  ShowDate();
  adjustSize();
  move(At);
  show();
  raise();
  activateWindow();
  FCalendar->setFocus();
}

void TDateEditorWindow::changeEvent(QEvent* Event) {
  QWidget::changeEvent(Event);
  if (Event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow()) {
    FPresenter->Deactivated();
    if (!FPresenter->IsOpen()) hide();
  }
}

// ---- The shared editors

void ShowTextEditor(QPoint At, const std::string& Text, QWidget* Owner, TTextEditorPresenter::TConfirm Opener) {
  // Owner matters only when the window is made; later calls reuse the window under its first
  // owner. The clipboard service must exist by then, because it is dereferenced here.
  if (!gTextEditor)
    gTextEditor = new TTextEditorWindow(
        std::make_unique<TTextEditorPresenter>(*ProgramPresenterServices().Clipboard), Owner);
  // Show must precede Open, because Open draws whatever document the presenter holds at that
  // moment.
  gTextEditor->Presenter().Show(Text, std::move(Opener));
  gTextEditor->Open(At);
}

std::string GetTextEditorText() { return gTextEditor ? gTextEditor->Presenter().EditedText() : std::string(); }

void ShowDateEditor(QPoint At, const std::string& DateText, QWidget* Owner, TDateEditorPresenter::TConfirm Opener) {
  if (!gDateEditor) {
    const auto now = std::chrono::system_clock::to_time_t(ProgramPresenterServices().Clock->Now());
    const std::tm* tm = std::localtime(&now);
    TDateTime today = 0;
    // tm counts years from 1900 and months from 0: 125, 2 and 7 mean 7 March 2025. If localtime
    // fails, today stays 0.
    if (tm) TryEncodeDate(tm->tm_year + 1900, tm->tm_mon + 1, tm->tm_mday, today);
    gDateEditor = new TDateEditorWindow(std::make_unique<TDateEditorPresenter>(today), Owner);
  }
  gDateEditor->Presenter().Show(DateText, std::move(Opener));
  gDateEditor->Open(At);
}

// Reads the presenter, not the calendar, so it also answers while the window is hidden.
std::string GetDateEditorText() { return gDateEditor ? gDateEditor->Presenter().EditedText() : std::string(); }

TTextEditorWindow* SharedTextEditor() { return gTextEditor; }
TDateEditorWindow* SharedDateEditor() { return gDateEditor; }

}  // namespace zavek
