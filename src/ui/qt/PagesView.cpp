#include "ui/qt/PagesView.h"

#include <algorithm>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStandardPaths>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include "platform/FileIO.h"
#include "services/Dialogs.h"
#include "services/ZavekLog.h"
#include "ui/presenters/CarrierCreate.h"
#include "ui/presenters/PresenterServices.h"
#include "ui/qt/QtText.h"
#include "ui/qt/RowsModel.h"

namespace zavek {
namespace {

QTreeView* PagesTree(QWidget* Parent, const char* Name, TRowsModel& Model) {
  auto* tree = new QTreeView(Parent);
  tree->setObjectName(Name);
  tree->setRootIsDecorated(false);
  tree->setUniformRowHeights(true);
  tree->setSelectionBehavior(QAbstractItemView::SelectRows);
  tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tree->setModel(&Model);
  return tree;
}

QPushButton* PagesButton(QWidget* Parent, const char* Name, const char* Text) {
  auto* b = new QPushButton(Qt8(Text), Parent);
  b->setObjectName(Name);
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
  FTree->setColumnHidden(TSessionsPagePresenter::scLine0, true);
  FTree->setColumnHidden(TSessionsPagePresenter::scLine1, true);
  FTree->setColumnHidden(TSessionsPagePresenter::scDate, true);
  auto* top = new QHBoxLayout;
  auto* stat = PagesButton(this, "butShowStat", "Статистика по сессии");
  connect(stat, &QPushButton::clicked, this, [this] {
    if (OnShowStatistics) OnShowStatistics();
  });
  top->addWidget(stat);
  auto* protocol = PagesButton(this, "butShowProtocol", "Протокол контроля");
  connect(protocol, &QPushButton::clicked, this, [this] {
    if (OnShowProtocol) OnShowProtocol();
  });
  top->addWidget(protocol);
  top->addSpacing(33);
  auto* add = PagesButton(this, "butAddSession", "Добавить сеанс");
  add->setToolTip(Qt8("Добавить в текущую папку Out ссии из другого каталога"));
  connect(add, &QPushButton::clicked, this, [this] { FPresenter.AddSession(); });
  top->addWidget(add);
  auto* scan = PagesButton(this, "butScanDir", "Перечитать сеансы");
  scan->setToolTip(Qt8("Перечитать текущую папку Out"));
  connect(scan, &QPushButton::clicked, this, [this] { FPresenter.Rescan(); });
  top->addWidget(scan);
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
  create->setVisible(Presenter.CheckBoxes());
  FCreateCarrier = create;
  // A tick, a refresh or rows read for a session may change the choice.
  connect(FModel.get(), &QAbstractItemModel::dataChanged, this, [this] { UpdateCreateCarrier(); });
  connect(FModel.get(), &QAbstractItemModel::modelReset, this, [this] { UpdateCreateCarrier(); });
  connect(FModel.get(), &QAbstractItemModel::rowsInserted, this, [this] { UpdateCreateCarrier(); });
  connect(FModel.get(), &QAbstractItemModel::rowsRemoved, this, [this] { UpdateCreateCarrier(); });
  UpdateCreateCarrier();
  top->addWidget(create);
  top->addStretch(1);
  auto* all = new QVBoxLayout(this);
  all->addLayout(top);
  all->addWidget(FTree, 1);
  connect(FTree->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& Current) { FPresenter.SetFocused(FModel->KeyOf(Current)); });
}

TSessionsPageView::~TSessionsPageView() = default;

void TSessionsPageView::UpdateCreateCarrier() { FCreateCarrier->setEnabled(FPresenter.HasChosenSessions()); }

TCarriersPageView::TCarriersPageView(TCarriersPagePresenter& Presenter, QWidget* Parent)
    : QWidget(Parent), FPresenter(Presenter), FModel(std::make_unique<TRowsModel>(Presenter)) {
  setObjectName("TabSheetStep6");
  FTree = PagesTree(this, "TLStep6", *FModel);
  FTree->header()->setStretchLastSection(true);
  auto* remove = PagesButton(this, "ButtonDelCarrier", "Удалить носитель");
  connect(remove, &QPushButton::clicked, this, [this] { FPresenter.Delete(Current()); });
  auto* move = PagesButton(this, "ButtonRemoveCarrier", "Переместить носитель");
  connect(move, &QPushButton::clicked, this, [this] { FPresenter.Move(Current()); });
  auto* top = new QHBoxLayout;
  top->addWidget(remove);
  top->addWidget(move);
  top->addStretch(1);
  auto* all = new QVBoxLayout(this);
  all->addLayout(top);
  all->addWidget(FTree, 1);
}

TCarriersPageView::~TCarriersPageView() = default;

int TCarriersPageView::Current() const {
  const QModelIndex i = FTree->currentIndex();
  return i.isValid() ? i.row() : (FPresenter.FlatCount() > 0 ? 0 : -1);
}

std::string TQtCarriersHost::OutCDFolder() { return ProgramFolder() + "_OutCD/"; }

bool TQtCarriersHost::FolderFilesAccessible(const std::string& Folder) { return CheckFolderFilesAccessible(Folder); }

bool TQtCarriersHost::MoveToTrash(const std::string& Folder) {
  // The home trash is made when the desktop never made it: without it Qt
  // looks for a trash at the top of the file system and may pick the
  // current folder.
  const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash";
  QDir().mkpath(trash + "/files");
  QDir().mkpath(trash + "/info");
  QFile folder(Qt8(Folder));
  if (!folder.moveToTrash()) return false;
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

}  // namespace zavek
