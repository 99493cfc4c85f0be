/*
 * Draws the hash-calculation presenter as a dialog with a tree, its commands, two progress bars
 * and the start, export and close buttons. Clicks and short cuts call the presenter, which reports
 * back through OnStateChanged; FollowState then reads the captions, enabled states and bars
 * afresh. Both reject and closeEvent ask the presenter whether the window may close.
 * ShowInputHashWindow ties it together: it prepares the presenter, runs the window as a dialog and
 * turns the outcome into mrOk or mrCancel.
 */
#include "ui/qt/InputHashWindow.h"

#include <functional>

#include <QtGui/QAction>
#include <QtGui/QCloseEvent>
#include <QtGui/QKeySequence>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include "platform/DialogPresenter.h"
#include "platform/ProgramLog.h"
#include "ui/qt/CellDelegate.h"
#include "ui/qt/DialogHost.h"
#include "ui/qt/FormPlacementFilter.h"
#include "ui/qt/HeaderView.h"
#include "ui/qt/LayoutBuilder.h"
#include "ui/qt/QtText.h"
#include "ui/qt/RowsModel.h"

namespace zavek {

using P = TInputHashPresenter;

TInputHashWindow::TInputHashWindow(TInputHashPresenter& Presenter, QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      FPresenter(Presenter),
      FModel(std::make_unique<TRowsModel>(Presenter)) {
  setObjectName("wInputHash");
  setWindowTitle(Qt8(P::kCaption));
  setMinimumSize(640, 500);
  resize(826, 623);

  BuildTree();

  FStart = new QPushButton(Qt8(P::kStartText), this);
  FStart->setObjectName("ButtonStartHASHCalc");
  connect(FStart, &QPushButton::clicked, this, [this] { FPresenter.PressStart(); });
  FExport = new QPushButton(Qt8("Экспорт"), this);
  FExport->setObjectName("ButtonExport");
  FExportMenu = new QMenu(FExport);
  FExportMenu->addAction(Qt8("в буфер обмена"), this, [this] { FPresenter.ExportClipboard(); });
  FExportMenu->addAction(Qt8("в файл TXT"), this, [this] { FPresenter.ExportTxt(); });
  // Asked once, so the menu keeps or lacks this item for the window's whole life.
  if (Presenter.InventoryOffered())
    FExportMenu->addAction(Qt8("в файл описи"), this, [this] { FPresenter.ExportToShablon(); });
  FExportMenu->addAction(Qt8("в файл EXCEL"), this, [this] { FPresenter.ExportExcel(); });
  FExport->setMenu(FExportMenu);
  FProgress = new QProgressBar(this);
  FProgress->setObjectName("ProgressBar");
  FProgress->setTextVisible(false);
  FClose = new QPushButton(Qt8("Закрыть"), this);
  FClose->setObjectName("bCancel");
  // This goes to the override below, so the button closes nothing while the presenter forbids it.
  connect(FClose, &QPushButton::clicked, this, &QDialog::reject);

  auto* status = new QStatusBar(this);
  status->setObjectName("stBar");
  status->setSizeGripEnabled(false);
  FArchiveBar = new QProgressBar(status);
  FArchiveBar->setObjectName("PB");
  FArchiveBar->setTextVisible(false);
  FArchiveBar->setMaximumWidth(200);
  status->addWidget(FArchiveBar);

  for (QPushButton* b : {FStart, FExport, FClose}) {
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    b->setMinimumWidth(140);
  }
  using namespace layout;
  Column{
      Grow{FTree, 1},
      Row{FStart, FExport, Grow{FProgress, 3}, Stretch{1}, FClose},
      status,
      Margins{QMargins(4, 4, 4, 0)},
  }.AttachTo(this);

  // The window opens where the user left it; the first time, over its
  // owner.
  InstallFormPlacement(*this, "TfmInputHash", Presenter.Services().UserSettings);
  // Set only now, because FollowState touches the tree, the buttons and both bars, which must all
  // exist.
  FPresenter.OnStateChanged = [this] { FollowState(); };
  FTree->expandAll();
  // The callback tells of later changes only; the first state has to be fetched by hand.
  FollowState();
}

// The list with its commands, which answer their short cuts in the tree
// and show in its pop-up menu.
void TInputHashWindow::BuildTree() {
  FTree = new QTreeView(this);
  FTree->setObjectName("VirtualStringTree1");
  FTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FTree->setSelectionBehavior(QAbstractItemView::SelectRows);
  FTree->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::AnyKeyPressed);
  FTree->setUniformRowHeights(true);
  auto* header = new THeaderView(FTree);
  FTree->setHeader(header);
  FTree->setModel(FModel.get());
  FTree->setItemDelegate(new TCellDelegate(FTree));
  header->setStretchLastSection(true);
  // Sections can be sized only once the model has given the header its columns, hence after
  // setModel.
  for (int c = 0; c < P::icColumnCount; ++c) {
    header->resizeSection(c, FPresenter.Column(c).Width);
    FTree->setColumnHidden(c, !FPresenter.ColumnVisible(c));
  }
  if (!FPresenter.ColumnVisible(P::icConfirm)) {
    // Without the stated values the computed one takes the room.
    header->resizeSection(P::icName, 285);
    header->resizeSection(P::icHashCalc, 420);
  }
  FTree->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FTree, &QWidget::customContextMenuRequested, this, &TInputHashWindow::ShowPopup);
  auto* copy = new QAction(Qt8("Копировать"), FTree);
  copy->setShortcut(QKeySequence::Copy);
  // The keys work only while the tree itself has the focus, so in an open cell editor Ctrl+C stays
  // the editor's own.
  copy->setShortcutContext(Qt::WidgetShortcut);
  connect(copy, &QAction::triggered, this, &TInputHashWindow::CopySelection);
  FTree->addAction(copy);
  auto command = [this](const char* Name, const char* Text, QKeySequence Keys, std::function<void()> Run) {
    auto* a = new QAction(Qt8(Text), FTree);
    a->setObjectName(Name);
    a->setShortcut(Keys);
    a->setShortcutContext(Qt::WidgetShortcut);
    connect(a, &QAction::triggered, this, std::move(Run));
    FTree->addAction(a);
    return a;
  };
  FClearList = command("ActionClearList", "Очистить список", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete),
                       [this] { FPresenter.ClearList(); });
  // While enabled, this takes Ctrl+A from the tree's own select-all.
  FConfirmAll = command("ActionConfirmAll", "Установить все соответствия", QKeySequence(Qt::CTRL | Qt::Key_A),
                        [this] { FPresenter.ConfirmAll(); });
  // Decided once for the window's life. Where the command is not offered, Ctrl+A falls back to
  // selecting all rows.
  FConfirmAll->setEnabled(FPresenter.ConfirmAllOffered());
  FConfirmAll->setVisible(FPresenter.ConfirmAllOffered());
  FExpand = command("ActionExpand", "Развернуть", QKeySequence(Qt::CTRL | Qt::Key_1), [this] { FTree->expandAll(); });
  FCollapse =
      command("ActionCollapse", "Свернуть", QKeySequence(Qt::CTRL | Qt::Key_2), [this] { FTree->collapseAll(); });
}

// The presenter outlives the window and must not call back into it.
TInputHashWindow::~TInputHashWindow() { FPresenter.OnStateChanged = nullptr; }

// Safe to repeat at any time, as it sets everything from the presenter and changes nothing there.
void TInputHashWindow::FollowState() {
  const bool running = FPresenter.Running();
  FStart->setText(Qt8(FPresenter.StartCaption()));
  FStart->setVisible(FPresenter.StartVisible() || running);
  FExport->setEnabled(FPresenter.ExportEnabled());
  FClose->setEnabled(FPresenter.CloseEnabled());
  FProgress->setVisible(running);
  // The run counts up to the manager's total; before it tells one the bar
  // waits.
  const TInputHashPresenter::TBar& run = FPresenter.RunBar();
  // A Maximum of 0 gives the range 0 to 0, which Qt shows as a busy bar. With a Maximum of 40,
  // position 10 fills a quarter.
  FProgress->setRange(0, run.Maximum);
  FProgress->setValue(run.Position);
  const TInputHashPresenter::TBar& bar = FPresenter.ArchiveBar();
  FArchiveBar->setVisible(bar.Visible);
  FArchiveBar->setRange(0, bar.Maximum);
  FArchiveBar->setValue(bar.Position);
  // The header paints its check boxes from the model's state, so it is redrawn together with the
  // rest.
  FTree->header()->viewport()->update();
}

// Hands over the selected rows as well as the current cell and leaves it to the presenter what to
// copy. Without a current cell the column is given as 0.
void TInputHashWindow::CopySelection() {
  std::vector<TRowKey> selected;
  for (const QModelIndex& i : FTree->selectionModel()->selectedRows()) selected.push_back(FModel->KeyOf(i));
  const QModelIndex current = FTree->currentIndex();
  FPresenter.Copy(selected, FModel->KeyOf(current), current.isValid() ? current.column() : 0);
}

void TInputHashWindow::ShowPopup(const QPoint& At) {
  QMenu menu(this);
  if (FTree->currentIndex().isValid()) menu.addAction(Qt8("Копировать"), this, &TInputHashWindow::CopySelection);
  menu.addAction(Qt8("Копировать всё"), this, [this] { FPresenter.ExportClipboard(); });
  // The tree's own actions are shown, with their short cuts and enabled state. The menu does not
  // own them, so they outlast it.
  menu.addAction(FClearList);
  if (FPresenter.ConfirmAllOffered()) menu.addAction(FConfirmAll);
  menu.addAction(FExpand);
  menu.addAction(FCollapse);
  // A scroll area reports the position in its viewport's coordinates; mapping it through the tree
  // would put the menu too high by the header's height.
  menu.exec(FTree->viewport()->mapToGlobal(At));
}

void TInputHashWindow::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // A show event comes again after each hiding, or when a minimised window is restored; only the
  // first may activate the presenter.
  if (FActivated) return;
  FActivated = true;
  FPresenter.Activate();
}

void TInputHashWindow::closeEvent(QCloseEvent* Event) {
  // A run cannot be left behind: the window closes once it has ended.
  if (!FPresenter.CanClose()) {
    // An event left accepted would let Qt hide the window in the middle of a run.
    Event->ignore();
    return;
  }
  QDialog::closeEvent(Event);
}

// Escape and the close button arrive here, and QDialog's own closeEvent calls it too. During a run
// the call does nothing.
void TInputHashWindow::reject() {
  if (FPresenter.CanClose()) QDialog::reject();
}

int ShowInputHashWindow(TInputHash& List, TInputHashPresenter::TOptions Options, bool SelectOnly, int IndexPage) {
  TInputHashPresenter presenter(List, ProgramPresenterServices(), std::move(Options));
  // Must come before the window is made, whose constructor reads the column visibility and the
  // offered commands from the presenter.
  presenter.UpdateView(SelectOnly, IndexPage);
  LogText("Сеанс расчета хэш-сумм. СТАРТ", true);
  // The finish is logged however the window ends, once it has gone.
  struct TFinish {
    ~TFinish() { LogText("Сеанс расчета хэш-сумм. ФИНИШ", true); }
  } finish;
  // Locals go in reverse order: first the window, whose destructor still needs the presenter, then
  // the finish entry, and the presenter last.
  TInputHashWindow window(presenter, TDialogHost::Owner());
  // Any result but Accepted, closing by the title bar included, counts as mrCancel.
  return TDialogHost::Run(window) == QDialog::Accepted ? mrOk : mrCancel;
}

}  // namespace zavek
