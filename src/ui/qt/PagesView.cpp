/*
 * Builds two pages, sessions and carriers, each a row of buttons over a tree fed by its presenter
 * through a TRowsModel, and gives the carriers presenter its access to folders, trash and dialogs.
 * Commands that stand both on a button and in the tree's menu share one QAction, so UpdateCommands
 * enables the action and both follow. Each page remembers the last Updating flag it was told and
 * uses it again when the current row changes or the model resets. Work outside a page leaves
 * through std::function callbacks, which may be empty and are tested before the call.
 */
#include "ui/qt/PagesView.h"

#include <algorithm>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStandardPaths>
#include <QtGui/QAction>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include "platform/FileIO.h"
#include "platform/Path.h"
#include "services/Dialogs.h"
#include "services/RunFolders.h"
#include "services/ZavekLog.h"
#include "ui/presenters/integrity/CarrierCreate.h"
#include "ui/presenters/common/PresenterServices.h"
#include "ui/qt/QtText.h"
#include "ui/qt/RowsModel.h"

namespace zavek {
namespace {

// The model is set here, before the caller touches columns or the selection model, as neither is
// there to use without it. The tree does not own the model, which stays with the page.
QTreeView* PagesTree(QWidget* Parent, const char* Name, TRowsModel& Model) {
  auto* tree = new QTreeView(Parent);
  tree->setObjectName(Name);
  tree->setRootIsDecorated(false);
  // Qt measures one row and uses its height for all, so rows of differing heights would be laid
  // out wrongly.
  tree->setUniformRowHeights(true);
  tree->setSelectionBehavior(QAbstractItemView::SelectRows);
  tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tree->setModel(&Model);
  return tree;
}

QPushButton* PagesButton(QWidget* Parent, const char* Name, const char* Text) {
  auto* b = new QPushButton(Qt8(Text), Parent);
  b->setObjectName(Name);
  // The minimum is 149 pixels, but a longer caption keeps its full width: a size hint of 120 gives
  // 149, one of 180 gives 180.
  b->setMinimumWidth(std::max(149, b->sizeHint().width()));
  return b;
}

}  // namespace

TSessionsPageView::TSessionsPageView(TSessionsPagePresenter& Presenter, QWidget* Parent)
    : QWidget(Parent), FPresenter(Presenter), FModel(std::make_unique<TRowsModel>(Presenter)) {
  setObjectName("TabSheetStep5");
  FTree = PagesTree(this, "TLStep5", *FModel);
  FTree->setRootIsDecorated(true);
  // The main column holds the tree lines, the buttons and the boxes.
  FTree->setTreePosition(TSessionsPagePresenter::scContent);
  // Hidden columns stay in the model, so column numbers do not shift.
  FTree->setColumnHidden(TSessionsPagePresenter::scLine0, true);
  FTree->setColumnHidden(TSessionsPagePresenter::scLine1, true);
  FTree->setColumnHidden(TSessionsPagePresenter::scDate, true);
  // Each command is one action: the button above and the tree's menu show it.
  auto command = [this](const char* Name, const char* Text, std::function<void()> TSessionsPageView::*Handler) {
    auto* a = new QAction(Qt8(Text), this);
    a->setObjectName(Name);
    // Handler is a pointer to the member, not a copy of the function, so the callback is looked up
    // at each trigger. The owner can therefore set or replace it after the constructor has run.
    connect(a, &QAction::triggered, this, [this, Handler] {
      if (this->*Handler) (this->*Handler)();
    });
    return a;
  };
  FStatistics = command("ActionStatHistory", "Статистика по сессии", &TSessionsPageView::OnShowStatistics);
  FProtocol = command("ActionStep5ShowProtocol", "Протокол контроля", &TSessionsPageView::OnShowProtocol);
  FInventory = command("ActionStep5ShowInventory", "Опись", &TSessionsPageView::OnShowInventory);
  FDelete = command("ActionStep5DeleteSession", "Удалить", &TSessionsPageView::OnDeleteSession);
  auto* top = new QHBoxLayout;
  auto* stat = PagesButton(this, "butShowStat", "Статистика по сессии");
  // The click goes through the action, and trigger() does nothing while the action is disabled.
  connect(stat, &QPushButton::clicked, FStatistics, &QAction::trigger);
  // The button copies the action's state on every change. The button and the action both start
  // enabled, and this link is made before UpdateCommands(false) at the end, so they agree from the
  // start.
  connect(FStatistics, &QAction::changed, stat, [stat, a = FStatistics] { stat->setEnabled(a->isEnabled()); });
  top->addWidget(stat);
  auto* protocol = PagesButton(this, "butShowProtocol", "Протокол контроля");
  connect(protocol, &QPushButton::clicked, FProtocol, &QAction::trigger);
  connect(FProtocol, &QAction::changed, protocol, [protocol, a = FProtocol] { protocol->setEnabled(a->isEnabled()); });
  top->addWidget(protocol);
  top->addSpacing(33);
  auto* add = PagesButton(this, "butAddSession", "Добавить сеанс");
  add->setToolTip(Qt8("Добавить в текущую папку Out ссии из другого каталога"));
  connect(add, &QPushButton::clicked, this, [this] { FPresenter.AddSession(); });
  top->addWidget(add);
  FAdd = add;
  auto* scan = PagesButton(this, "butScanDir", "Перечитать сеансы");
  scan->setToolTip(Qt8("Перечитать текущую папку Out"));
  connect(scan, &QPushButton::clicked, this, [this] { FPresenter.Rescan(); });
  top->addWidget(scan);
  FScan = scan;
  top->addSpacing(33);
  // The ticked sessions go onto carriers of the size chosen in the menu.
  auto* create = PagesButton(this, "ButtonCrasherRun", "Создать носитель");
  auto* sizes = new QMenu(create);
  sizes->setObjectName("PopupMenuCarrierSize");
  for (const TCarrierMediaItem& m : kCarrierMedia)
    sizes->addAction(Qt8(m.Caption), this, [this, type = int(m.MediaType)] {
      if (OnCreateCarrier) OnCreateCarrier(type);
    });
  create->setMenu(sizes);
  // Asked once, here: a later change of the presenter's answer does not show or hide the button.
  create->setVisible(Presenter.CheckBoxes());
  FCreateCarrier = create;
  // A tick, a refresh or rows read for a session may change the choice.
  connect(FModel.get(), &QAbstractItemModel::dataChanged, this, [this] { UpdateCreateCarrier(); });
  connect(FModel.get(), &QAbstractItemModel::modelReset, this, [this] { UpdateCreateCarrier(); });
  connect(FModel.get(), &QAbstractItemModel::rowsInserted, this, [this] { UpdateCreateCarrier(); });
  connect(FModel.get(), &QAbstractItemModel::rowsRemoved, this, [this] { UpdateCreateCarrier(); });
  // Needs FCreateCarrier, set just above, and gives the button its first state before any model
  // signal arrives.
  UpdateCreateCarrier();
  top->addWidget(create);
  top->addStretch(1);
  auto* all = new QVBoxLayout(this);
  all->addLayout(top);
  all->addWidget(FTree, 1);
  // The selection model belongs to the model set in PagesTree. Setting another model on the tree
  // would replace it and lose this connection.
  connect(FTree->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& Current) {
    // The focus goes first: UpdateCommands asks the presenter about the session without naming a
    // row.
    FPresenter.SetFocused(FModel->KeyOf(Current));
    UpdateCommands(FUpdating);
  });
  // A reset clears the current row without currentRowChanged, so the commands have to be checked
  // here as well.
  connect(FModel.get(), &QAbstractItemModel::modelReset, this, [this] { UpdateCommands(FUpdating); });
  FMenu = new QMenu(this);
  FMenu->setObjectName("PopupMenuTLStep5");
  // Opens every level below the current row, while the next command closes just the row itself.
  // Both act on the current row, which the menu handler below has set.
  FMenu->addAction(Qt8("Развернуть"), this, [this] { FTree->expandRecursively(FTree->currentIndex()); });
  FMenu->addAction(Qt8("Свернуть"), this, [this] { FTree->collapse(FTree->currentIndex()); });
  FMenu->addSeparator();
  FMenu->addActions({FStatistics, FProtocol, FInventory, FDelete});
  FTree->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FTree, &QWidget::customContextMenuRequested, this, [this](const QPoint& At) {
    // A right click focuses its row; the menu key takes the focused one.
    QModelIndex row = FTree->indexAt(At);
    // This also fires currentRowChanged when the row differs, so the presenter already has the new
    // focus when the menu's commands are checked.
    if (row.isValid()) FTree->setCurrentIndex(row);
    else row = FTree->currentIndex();
    // With no row at all, or a row that is not a session's, no menu opens.
    if (!row.isValid() || !FPresenter.IsSessionRow(FModel->KeyOf(row))) return;
    // The menu's commands read the session's output info: it is loaded now.
    if (FModel->canFetchMore(row)) FModel->fetchMore(row);
    // Checked again after the fetch, since the loaded rows may change what is allowed while the
    // focused row stays the same.
    UpdateCommands(FUpdating);
    const QRect cell = FTree->visualRect(row);
    // The menu opens at the pointer when it is over a row, otherwise at the middle of the focused
    // row's cell.
    FMenu->popup(FTree->viewport()->mapToGlobal(FTree->indexAt(At).isValid() ? At : cell.center()));
  });
  // Comes last because it uses all four actions and the FAdd and FScan buttons.
  UpdateCommands(false);
}

void TSessionsPageView::UpdateCommands(bool Updating) {
  // Kept for the calls that come from row changes and resets. Clicking another row during an
  // update passes true again, so adding and rescanning stay disabled until the owner says false.
  FUpdating = Updating;
  FStatistics->setEnabled(FPresenter.CanShowStatistics(Updating));
  const bool open = FPresenter.CanOpenSession(Updating);
  FProtocol->setEnabled(open);
  FInventory->setEnabled(open);
  FDelete->setEnabled(open);
  FAdd->setEnabled(!Updating);
  FScan->setEnabled(!Updating);
}

// Here and for the carriers page the destructor sits in this file, where TRowsModel is a whole
// type for unique_ptr to delete.
TSessionsPageView::~TSessionsPageView() = default;

void TSessionsPageView::UpdateCreateCarrier() { FCreateCarrier->setEnabled(FPresenter.HasChosenSessions()); }

TCarriersPageView::TCarriersPageView(TCarriersPagePresenter& Presenter, QWidget* Parent)
    : QWidget(Parent), FPresenter(Presenter), FModel(std::make_unique<TRowsModel>(Presenter)) {
  setObjectName("TabSheetStep6");
  FTree = PagesTree(this, "TLStep6", *FModel);
  FTree->header()->setStretchLastSection(true);
  FDelete = new QAction(Qt8("Удалить носитель"), this);
  FDelete->setObjectName("ActionStep6DelCarrier");
  // Current() is read when the command runs, not when it is connected, so it gives the row of that
  // moment.
  connect(FDelete, &QAction::triggered, this, [this] { FPresenter.Delete(Current()); });
  FMove = new QAction(Qt8("Переместить носитель"), this);
  FMove->setObjectName("ActionStep6RemoveCarrier");
  connect(FMove, &QAction::triggered, this, [this] { FPresenter.Move(Current()); });
  auto* remove = PagesButton(this, "ButtonDelCarrier", "Удалить носитель");
  connect(remove, &QPushButton::clicked, FDelete, &QAction::trigger);
  connect(FDelete, &QAction::changed, remove, [remove, a = FDelete] { remove->setEnabled(a->isEnabled()); });
  auto* move = PagesButton(this, "ButtonRemoveCarrier", "Переместить носитель");
  connect(move, &QPushButton::clicked, FMove, &QAction::trigger);
  connect(FMove, &QAction::changed, move, [move, a = FMove] { move->setEnabled(a->isEnabled()); });
  FClear = PagesButton(this, "ButtonStep6FullClear", "Очистить все");
  connect(FClear, &QPushButton::clicked, this, [this] {
    // OnCleared runs only when ClearAll returns true; otherwise the owner hears nothing.
    if (FPresenter.ClearAll() && OnCleared) OnCleared();
  });
  auto* top = new QHBoxLayout;
  top->addWidget(remove);
  top->addWidget(move);
  top->addStretch(1);
  top->addWidget(FClear);
  auto* all = new QVBoxLayout(this);
  all->addLayout(top);
  all->addWidget(FTree, 1);
  FMenu = new QMenu(this);
  FMenu->setObjectName("PopupMenuTLStep6");
  FMenu->addActions({FDelete, FMove});
  FTree->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FTree, &QWidget::customContextMenuRequested, this, [this](const QPoint& At) {
    QModelIndex row = FTree->indexAt(At);
    // A click on empty space keeps the current row, and the menu then opens over that row.
    if (row.isValid()) FTree->setCurrentIndex(row);
    else row = FTree->currentIndex();
    if (!row.isValid()) return;
    UpdateCommands(FUpdating);
    FMenu->popup(FTree->viewport()->mapToGlobal(FTree->indexAt(At).isValid() ? At : FTree->visualRect(row).center()));
  });
  connect(FTree->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this] { UpdateCommands(FUpdating); });
  // A list left empty while the page is shown hands over to the first page.
  connect(FModel.get(), &QAbstractItemModel::modelReset, this, [this] {
    UpdateCommands(FUpdating);
    // The isVisible test keeps a reset of a page that is not on screen from switching pages. The
    // commands are updated first, so they are right before control passes to the owner.
    if (FPresenter.FlatCount() == 0 && isVisible() && OnEmpty) OnEmpty();
  });
  UpdateCommands(false);
}

void TCarriersPageView::UpdateCommands(bool Updating) {
  FUpdating = Updating;
  // An update turns off all three commands; without one, a missing current row turns off only
  // deleting and moving.
  const bool row = !Updating && FTree->currentIndex().isValid() && FPresenter.FlatCount() > 0;
  FDelete->setEnabled(row);
  FMove->setEnabled(row);
  FClear->setEnabled(!Updating);
}

TCarriersPageView::~TCarriersPageView() = default;

// Falls back to the first row when none is current, and to -1 for an empty list: with three
// carriers and no current row the result is 0.
int TCarriersPageView::Current() const {
  const QModelIndex i = FTree->currentIndex();
  return i.isValid() ? i.row() : (FPresenter.FlatCount() > 0 ? 0 : -1);
}

// The name is joined without a separator, so ProgramFolder() has to end with one; ServiceFile's
// default path relies on the same.
std::string TQtCarriersHost::OutCDFolder() { return ProgramFolder() + "_OutCD/"; }

bool TQtCarriersHost::FolderFilesAccessible(const std::string& Folder) { return CheckFolderFilesAccessible(Folder); }

bool TQtCarriersHost::MoveToTrash(const std::string& Folder) {
  // The home trash is made when the desktop never made it: without it Qt
  // looks for a trash at the top of the file system and may pick the
  // current folder.
  const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash";
  // mkpath also makes missing parents and succeeds when the folder is already there, so repeating
  // it on each call does no harm.
  QDir().mkpath(trash + "/files");
  QDir().mkpath(trash + "/info");
  QFile folder(Qt8(Folder));
  if (!folder.moveToTrash()) return false;
  // After a successful move QFile holds the new path, so this is where the folder landed. A path
  // like /home/u/.local/share/Trash/files/Out passes both tests below; a relative one does not.
  const QString landed = folder.fileName();
  if (QDir::isAbsolutePath(landed) && landed.contains("Trash")) return true;
  // Anywhere but a trash it goes back where it was.
  QDir().rename(landed, Qt8(Folder));
  return false;
}

std::optional<std::string> TQtCarriersHost::ChooseTarget(const std::string& Start) {
  return FServices.Files->ChooseFolder("Выбор каталога для перемещения носителя", Start);
}

std::string TQtCarriersHost::ResourcesText() { return GetSystemResourcesText(false); }

// The delimiter is added only when missing, so a file name can be joined straight on.
std::string TQtCarriersHost::OutputFolder() { return IncludeTrailingPathDelimiter(FFolders.Output()); }

std::string TQtCarriersHost::ServiceFile() {
  // An empty function means the default list beside the program.
  return FServiceFile ? FServiceFile() : ProgramFolder() + "SessionsDSInfo.xml";
}

void TQtCarriersHost::NewSession() {
  // Calling an empty std::function would throw, hence the test.
  if (FNewSession) FNewSession();
}

}  // namespace zavek
