/*
 * Joins the Qt widgets of the CFG tree editor to TCfgTreePresenter, which holds the data and
 * decides what each command does. A user action goes down through Run, ClickNode or ChooseMenu,
 * and FollowPresenter then copies the caption, errors and comment back into the widgets.
 * TRowsModel stands between tree and presenter: its KeyOf turns a Qt index into the row key the
 * presenter takes. FSettingComment marks the window's own writes to the comment pane, so that they
 * do not return as edits. The two entry points at the end run the same window, modally over an
 * owner or as the program's window.
 */
#include "ui/qt/CfgTreeWindow.h"

#include <QtCore/QEventLoop>
#include <QtCore/QPointer>
#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeView>

#include "app/ApplicationInit.h"
#include "app/ExitCodes.h"
#include "platform/DialogPresenter.h"
#include "platform/FileIO.h"
#include "services/AppParams.h"
#include "services/FileRoutines.h"
#include "services/ZavekLog.h"
#include "ui/presenters/common/PresenterServices.h"
#include "ui/qt/CellDelegate.h"
#include "ui/qt/DiagnosticWindows.h"
#include "ui/qt/MenuBuilder.h"
#include "ui/qt/QtLook.h"
#include "ui/qt/LayoutBuilder.h"
#include "ui/qt/QtText.h"
#include "ui/qt/RequestSink.h"
#include "ui/qt/RowsModel.h"

namespace zavek {

namespace {

// The action belongs to Owner, which deletes it. Hint and ShortCut are tested by their first
// character, so they must point to a string; an empty one means that there is none.
QAction* CfgTreeAction(QWidget* Owner, const TCfgTreePresenter::TAction& A) {
  auto* action = new QAction(Qt8(A.Caption), Owner);
  if (*A.Hint) {
    action->setToolTip(Qt8(A.Hint));
    action->setStatusTip(Qt8(A.Hint));
  }
  if (*A.ShortCut) action->setShortcut(QKeySequence(QString::fromLatin1(A.ShortCut)));
  return action;
}

// Files and form settings are the program's own. RestoreEmptyTemplate is filled in only on request
// and otherwise stays as TCfgTreeServices makes it.
TCfgTreeServices ProgramCfgTreeServices(bool WithTemplate) {
  TCfgTreeServices s;
  TPresenterServices& program = ProgramPresenterServices();
  s.Files = program.Files;
  s.FormSettings = program.FormSettings;
  // The dialog reports "nothing chosen" as an empty name; the service reports it as no value.
  s.SelectDBSettingsFile = []() -> std::optional<std::string> {
    std::string file = SelectDBSettingsFile();
    if (file.empty()) return std::nullopt;
    return file;
  };
  if (WithTemplate)
    s.RestoreEmptyTemplate = [] {
      TMDApplicationInit::RestoreFileFromResource("EMPTY", "", true);
      return ProgramFolder() + "Metadata/EMPTY";
    };
  return s;
}

}  // namespace

// The presenter comes first, since the model keeps to its rows, and the tree comes after the
// model. Placement follows once both splitters exist, and the first FollowPresenter comes last
// because it touches the caption, both panes and the tree.
TCfgTreeWindow::TCfgTreeWindow(TAppParams& Params, TCfgTreeServices Services, bool CfgEditOnly, QWidget* Parent)
    : QMainWindow(Parent), FPresenter(std::make_unique<TCfgTreePresenter>(Params, std::move(Services))) {
  setObjectName("FormCfgTree");
  setMinimumSize(150, 230);
  FModel = std::make_unique<TRowsModel>(*FPresenter);

  BuildTree();

  FComment = new QPlainTextEdit;
  FComment->setObjectName("Memo2");
  // Typed text goes to the presenter at each change. Text set by the window itself is skipped
  // through FSettingComment.
  connect(FComment, &QPlainTextEdit::textChanged, this, [this] {
    if (!FSettingComment) FPresenter->SetCommentText(Std8(FComment->toPlainText()));
  });
  FErrors = new QPlainTextEdit;
  FErrors->setObjectName("Memo1");
  FErrors->setReadOnly(true);
  FErrors->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  FInner = layout::Splitter("Splitter2", Qt::Vertical, {FTree, FComment});
  FOuter = layout::Splitter("Splitter1", Qt::Horizontal, {FInner, FErrors});
  // Index 1 is the error pane. It has to be able to shrink to nothing for the case that the
  // presenter gives it a width of 0.
  FOuter->setCollapsible(1, true);
  setCentralWidget(FOuter);
  // QMainWindow makes its status bar at the first call; the actions' status tips show there.
  statusBar();

  MakeCommands(CfgEditOnly);

  const TCfgTreePresenter::TPlacement p = FPresenter->LoadPlacement();
  resize(p.Width, p.Height);
  // A negative coordinate leaves the position to the window system.
  if (p.Left >= 0 && p.Top >= 0) move(p.Left, p.Top);
  // When the window grows or shrinks, the tree takes the difference and the comment keeps its
  // height.
  FInner->setStretchFactor(0, 1);
  FInner->setStretchFactor(1, 0);
  // The comment gets what the tree leaves, but at least 60: height 600 with a tree of 400 gives
  // 80, while a tree of 500 would give -20 and so gets 60.
  FInner->setSizes({p.TreeHeight, std::max(60, p.Height - p.TreeHeight - 120)});
  // The stored style applies only where the editor is the whole program; an
  // unknown name changes nothing.
  if (CfgEditOnly && !p.StyleName.empty()) ApplyVisualStyle(p.StyleName);
  // Register and the event filter below are both undone in the destructor; a new registration here
  // needs its counterpart there.
  TRequestSink::Register(this, FPresenter.get());
  // The cell editors come and go with each edit, so the filter sits on the application and
  // eventFilter picks out the tree's own. It is installed after BuildTree because it uses FTree.
  qApp->installEventFilter(this);
  FollowPresenter();
}

void TCfgTreeWindow::BuildTree() {
  FTree = new QTreeView;
  FTree->setObjectName("VS1");
  FTree->setModel(FModel.get());
  FTree->setItemDelegate(new TCellDelegate(FTree));
  // Qt measures one row and takes its height for all, so no row may be made taller than the
  // others.
  FTree->setUniformRowHeights(true);
  FTree->setSelectionBehavior(QAbstractItemView::SelectRows);
  FTree->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked |
                         QAbstractItemView::EditKeyPressed);
  FTree->setContextMenuPolicy(Qt::CustomContextMenu);
  FTree->header()->setSectionsMovable(true);
  // The header has sections only once the model is set, so the widths come after setModel.
  for (int c = 0; c < FPresenter->ColumnCount(); ++c) FTree->header()->resizeSection(c, FPresenter->Column(c).Width);
  FTree->header()->setSectionResizeMode(2, QHeaderView::Fixed);
  connect(FTree, &QTreeView::customContextMenuRequested, this, &TCfgTreeWindow::ShowNodeMenu);
  connect(FTree, &QTreeView::clicked, this, &TCfgTreeWindow::Clicked);
  connect(FTree, &QTreeView::pressed, this, &TCfgTreeWindow::Clicked);
  // Opening or closing a branch changes which names are visible, and with them the width column 0
  // needs.
  auto fit = [this] { FitFirstColumn(); };
  connect(FTree, &QTreeView::expanded, this, fit);
  connect(FTree, &QTreeView::collapsed, this, fit);
}

// The editor's commands in its menus and on its tool bar.
void TCfgTreeWindow::MakeCommands(bool CfgEditOnly) {
  QAction* newFile = CfgTreeAction(this, TCfgTreePresenter::kNewFile);
  QAction* load = CfgTreeAction(this, TCfgTreePresenter::kLoad);
  QAction* save = CfgTreeAction(this, TCfgTreePresenter::kSave);
  QAction* saveAs = CfgTreeAction(this, TCfgTreePresenter::kSaveAs);
  QAction* exit = CfgTreeAction(this, TCfgTreePresenter::kExit);
  QAction* check = CfgTreeAction(this, TCfgTreePresenter::kCheck);
  QAction* addDB = CfgTreeAction(this, TCfgTreePresenter::kAddDB);
  QAction* addInfo = CfgTreeAction(this, TCfgTreePresenter::kAddUserInfo);
  addInfo->setEnabled(false);  // nothing to add yet
  // Menu and tool bar share each QAction, so hiding or disabling it here works in both places.
  newFile->setVisible(!CfgEditOnly && FPresenter->NewFileVisible());
  connect(newFile, &QAction::triggered, this, [this] { Run(&TCfgTreePresenter::NewFile); });
  connect(load, &QAction::triggered, this, [this] { Run(&TCfgTreePresenter::Load); });
  connect(save, &QAction::triggered, this, [this] { Run(&TCfgTreePresenter::Save); });
  connect(saveAs, &QAction::triggered, this, [this] { Run(&TCfgTreePresenter::SaveAs); });
  connect(check, &QAction::triggered, this, [this] { Run(&TCfgTreePresenter::CheckCommand); });
  connect(addDB, &QAction::triggered, this, [this] { Run(&TCfgTreePresenter::AddDB); });
  // Leaving through close() passes closeEvent, which stores the placement.
  connect(exit, &QAction::triggered, this, &QWidget::close);

  QMenu* file = menuBar()->addMenu(Qt8("Файл"));
  file->addActions({newFile, load});
  file->addSeparator();
  file->addActions({save, saveAs});
  file->addSeparator();
  file->addAction(exit);
  FWorkMenu = menuBar()->addMenu(Qt8("Работа"));
  connect(FWorkMenu, &QMenu::aboutToShow, this, &TCfgTreeWindow::FillWorkMenu);
  QMenu* more = menuBar()->addMenu(Qt8("Дополнительно"));
  more->addAction(check);
  more->addSeparator();
  more->addActions({addDB, addInfo});

  QToolBar* bar = addToolBar(QString());
  bar->setObjectName("ToolBar1");
  bar->setMovable(false);
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  bar->addActions({newFile, load});
  bar->addSeparator();
  bar->addActions({save, saveAs});
  bar->addSeparator();
  bar->addActions({addDB, addInfo});
  bar->addSeparator();
  bar->addAction(check);
}

// The members go before the child widgets do, so the tree would outlive its model: it is detached
// first. The filter and the sink are withdrawn while the presenter still exists.
TCfgTreeWindow::~TCfgTreeWindow() {
  qApp->removeEventFilter(this);
  TRequestSink::Unregister(this);
  FTree->setModel(nullptr);
}

// A failed load is shown and the window still follows the presenter, whatever state the load left
// it in.
void TCfgTreeWindow::Open(const std::string& FileName) {
  try {
    FPresenter->Show(FileName);
  } catch (const std::exception& e) {
    ShowError(e.what(), false);
  }
  FollowPresenter();
}

// The commands share this one catch, because an exception must not travel out of a Qt slot.
void TCfgTreeWindow::Run(void (TCfgTreePresenter::*Command)()) {
  try {
    (FPresenter.get()->*Command)();
  } catch (const std::exception& e) {
    ShowError(e.what(), false);
  }
  FollowPresenter();
}

// expandAll does not signal each branch it opens, so the column is fitted here, once.
void TCfgTreeWindow::ExpandAll() {
  FTree->expandAll();
  FitFirstColumn();
}

void TCfgTreeWindow::FitFirstColumn() {
  // The names fit, but never push the values out of sight: long catalogue
  // names are cut at about half the tree's width (the tooltip shows them).
  FTree->resizeColumnToContents(0);
  // A viewport of 1000 allows 550; one of 300 would allow 165, and a preset width of 200 then
  // wins. Multiplying before dividing matters, as 11 / 20 alone is 0 in integers.
  const int cap = std::max(FPresenter->Column(0).Width, FTree->viewport()->width() * 11 / 20);
  if (FTree->columnWidth(0) > cap) FTree->setColumnWidth(0, cap);
}

void TCfgTreeWindow::FollowPresenter() {
  setWindowTitle(Qt8(FPresenter->Caption()));
  // Written only when different, since setPlainText resets the cursor and the scroll position.
  if (FErrors->toPlainText() != Qt8(FPresenter->ErrorPaneText())) FErrors->setPlainText(Qt8(FPresenter->ErrorPaneText()));
  const int pane = FPresenter->ErrorPaneWidth();
  // Before the first layout the splitter does not have its final width, so the window's width
  // stands in when larger.
  const int total = std::max(FOuter->width(), width());
  // With 1000 in total and a pane of 250 the left side gets 750. A very wide pane still leaves it
  // a share of 100, and QSplitter fits the sizes to the real width.
  FOuter->setSizes({std::max(100, total - pane), pane});
  if (FComment->toPlainText() != Qt8(FPresenter->CommentText())) {
    FSettingComment = true;
    FComment->setPlainText(Qt8(FPresenter->CommentText()));
    FSettingComment = false;
  }
  FTree->viewport()->update();
}

void TCfgTreeWindow::Clicked(const QModelIndex& Index) {
  if (!Index.isValid()) return;
  FPresenter->ClickNode(FModel->KeyOf(Index));
  FSettingComment = true;
  FComment->setPlainText(Qt8(FPresenter->CommentText()));
  FSettingComment = false;
}

// At is in the viewport's coordinates. The node under the mouse becomes current first, so that the
// menu and the highlighted row agree.
void TCfgTreeWindow::ShowNodeMenu(const QPoint& At) {
  const QModelIndex index = FTree->indexAt(At);
  if (!index.isValid()) return;
  FTree->setCurrentIndex(index);
  const TRowKey row = FModel->KeyOf(index);
  const TMenuItemDescr items = FPresenter->PopupMenu(row);
  if (items.Items.empty()) return;
  QMenu menu(this);
  // The handler keeps the row key by value and not the index, which need not survive a change of
  // the tree.
  BuildMenu(menu, items, [this, row](const TMenuItemDescr& Item) {
    try {
      FPresenter->ChooseMenu(row, Item);
    } catch (const std::exception& e) {
      ShowError(e.what(), false);
    }
    FollowPresenter();
  });
  menu.exec(FTree->viewport()->mapToGlobal(At));
}

void TCfgTreeWindow::FillWorkMenu() {
  const QModelIndex index = FTree->currentIndex();
  if (!index.isValid()) return;
  const TRowKey row = FModel->KeyOf(index);
  const TMenuItemDescr items = FPresenter->PopupMenu(row);
  if (items.Items.empty()) return;
  // The actions of the last opening hold that opening's row key, so they go before the current
  // node's are added.
  FWorkMenu->clear();
  BuildMenu(*FWorkMenu, items, [this, row](const TMenuItemDescr& Item) {
    try {
      FPresenter->ChooseMenu(row, Item);
    } catch (const std::exception& e) {
      ShowError(e.what(), false);
    }
    FollowPresenter();
  });
}

// Takes over a key only if it is Up or Down, comes from a widget inside the tree's viewport, and
// EditKey answers with a move. All else goes on unchanged, including keys sent to the tree itself.
bool TCfgTreeWindow::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() != QEvent::KeyPress) return QMainWindow::eventFilter(Watched, Event);
  auto* editor = qobject_cast<QWidget*>(Watched);
  if (!editor || editor == FTree || !FTree->viewport()->isAncestorOf(editor))
    return QMainWindow::eventFilter(Watched, Event);
  auto* key = static_cast<QKeyEvent*>(Event);
  TCfgTreePresenter::TEditKey k = TCfgTreePresenter::ekOther;
  if (key->key() == Qt::Key_Up) k = TCfgTreePresenter::ekUp;
  if (key->key() == Qt::Key_Down) k = TCfgTreePresenter::ekDown;
  if (k == TCfgTreePresenter::ekOther) return QMainWindow::eventFilter(Watched, Event);
  bool listOpen = false;
  // The key may arrive at an inner part of an editor, such as a combo box's line edit, so the
  // parents are searched up to the viewport for an open list or calendar.
  for (QWidget* w = editor; w && w != FTree->viewport(); w = w->parentWidget()) {
    if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->view()->isVisible()) listOpen = true;
    if (auto* date = qobject_cast<QDateEdit*>(w); date && date->calendarWidget() && date->calendarWidget()->isVisible())
      listOpen = true;
  }
  const bool modifier = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  const TCfgTreePresenter::TEditKeyAction a = TCfgTreePresenter::EditKey(k, modifier, false, listOpen);
  if (a != TCfgTreePresenter::eaMoveUp && a != TCfgTreePresenter::eaMoveDown)
    return QMainWindow::eventFilter(Watched, Event);
  // The edit ends with its text stored, then the tree moves on.
  const QModelIndex at = FTree->currentIndex();
  FTree->setFocus();
  // On the first or last row there is no neighbour: the edit still ends, the current cell stays,
  // and the key counts as used.
  const QModelIndex next = a == TCfgTreePresenter::eaMoveUp ? FTree->indexAbove(at) : FTree->indexBelow(at);
  if (next.isValid()) FTree->setCurrentIndex(next.siblingAtColumn(at.column()));
  return true;
}

void TCfgTreeWindow::closeEvent(QCloseEvent* Event) {
  TCfgTreePresenter::TPlacement p;
  // x and y include the frame, as move expects, while width and height leave it out, as resize
  // expects, so the values can be handed straight back at the next start.
  p.Left = x();
  p.Top = y();
  p.Width = width();
  p.Height = height();
  p.TreeHeight = FTree->height();
  p.StyleName = ActiveVisualStyle();
  // A placement that cannot be stored is only logged; it must not keep the window from closing.
  try {
    FPresenter->SavePlacement(p);
  } catch (const std::exception& e) {
    LogMsg(e.what());
  }
  QMainWindow::closeEvent(Event);
}

// Returns only when the window is no longer visible. The window lives on this stack, so Qt must
// not delete it on close, and the loop below handles events meanwhile.
void ShowCfgTree(TAppParams& Params, const std::string& FileName, QWidget* Owner) {
  TCfgTreeWindow window(Params, ProgramCfgTreeServices(true), false, Owner);
  // Modality takes effect when a window is shown, so it is set before show().
  window.setWindowModality(Qt::ApplicationModal);
  window.setAttribute(Qt::WA_DeleteOnClose, false);
  window.show();
  window.Open(FileName);
  QEventLoop loop;
  QObject::connect(qApp, &QApplication::lastWindowClosed, &loop, &QEventLoop::quit);
  QPointer<TCfgTreeWindow> alive(&window);
  while (alive && window.isVisible()) loop.processEvents(QEventLoop::WaitForMoreEvents);
}

// The window is shown before the load, so a failure message appears over a visible editor. This
// start gets no template restorer.
TCfgEditorStart::TCfgEditorStart(TAppParams& Params) : FMode(Params) {
  FWindow = std::make_unique<TCfgTreeWindow>(Params, ProgramCfgTreeServices(false), true);
  FWindow->show();
  FWindow->Open(Params.CfgNameToEdit);
}

TCfgEditorStart::~TCfgEditorStart() = default;

// start must live until exec returns, since it owns the window. The loop's own exit code is not
// passed on.
int RunCfgEditorMode(TAppParams& Params) {
  TCfgEditorStart start(Params);
  QApplication::exec();
  return ecSuccess;
}

}  // namespace zavek
