/*
 * Shows a folder tree with either a list of the carriers found in the chosen folder or a checkbox
 * for archive contents. A choice in the tree and a call of ChooseFolder both hand the path to the
 * presenter, which decides whether the add button is enabled; in carrier mode they also start a
 * timer that refills the list. The folder model reads the disk in the background, so the chosen
 * path is shown again as directories arrive. TAddFolderWindowInstall registers both modes as the
 * program's window callbacks while it lives.
 */
#include "ui/qt/AddFolderWindow.h"

#include <QtCore/QSignalBlocker>
#include <QtCore/QTimer>
#include <QtGui/QFileSystemModel>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeView>

#include <algorithm>
#include <cstdlib>

#include "app/ApplicationInit.h"
#include "platform/DialogPresenter.h"
#include "platform/FileIO.h"
#include "platform/Path.h"
#include "services/AppParams.h"
#include "services/ZavekLog.h"
#include "ui/presenters/common/PresenterServices.h"
#include "ui/qt/DialogHost.h"
#include "ui/qt/FormPlacementFilter.h"
#include "ui/qt/QtText.h"

namespace zavek {

namespace {
// Beside the window's place, as the program's other window settings.
constexpr const char* kTreeWidthSection = "Software\\ZAVEK\\TuwAddFile";
constexpr const char* kTreeWidthKey = "Panel1Width";
}  // namespace

TAddFolderWindow::TAddFolderWindow(TAddFolderPresenter& Presenter, QWidget* Parent)
    : QDialog(Parent), FPresenter(Presenter) {
  setObjectName("uwAddFile");
  setWindowTitle(Qt8(FPresenter.Caption()));
  setMinimumSize(600, 350);

  FFolders = new QFileSystemModel(this);
  FFolders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  FFolders->setReadOnly(true);
  FFolders->setRootPath("/");

  auto* splitter = FSplitter = new QSplitter(Qt::Horizontal, this);
  splitter->setObjectName("Splitter1");
  FTree = new QTreeView(splitter);
  FTree->setObjectName("ShellTreeViewSelectDir");
  FTree->setModel(FFolders);
  FTree->setHeaderHidden(true);
  for (int c = 1; c < FFolders->columnCount(); ++c) FTree->hideColumn(c);
  FTree->setEditTriggers(QAbstractItemView::NoEditTriggers);  // no renaming
  FPages = new QTabWidget(splitter);
  FPages->setObjectName("PageControl1");
  FList = new QListWidget(FPages);
  FList->setObjectName("ListBoxCarrierList");
  FList->setSelectionMode(QAbstractItemView::SingleSelection);
  FPages->addTab(FList, Qt8(TAddFolderPresenter::kCarrierPage));

  FIncludeArch = new QCheckBox(Qt8(TAddFolderPresenter::kIncludeArch), this);
  FIncludeArch->setObjectName("CheckBoxIncludeArchContents");
  FAdd = new QPushButton(Qt8("Добавить"), this);
  FAdd->setObjectName("ButtonAdd");
  FAdd->setDefault(true);
  auto* cancel = new QPushButton(Qt8("Отмена"), this);
  cancel->setObjectName("ButtonCancel");

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(FIncludeArch);
  bottom->addStretch();
  bottom->addWidget(FAdd);
  bottom->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(splitter, 1);
  layout->addLayout(bottom);

  if (FPresenter.ShowsArchiveChoice()) {
    // A folder of files: the tree alone fills the window.
    FPages->hide();
    FIncludeArch->setChecked(FPresenter.IncludeArchContents);
    resize(600, 450);
  } else {
    FIncludeArch->hide();
    splitter->setSizes({400, 891});
    if (ISettings* settings = ProgramPresenterServices().UserSettings)
      if (const std::optional<std::string> kept = settings->Read(kTreeWidthSection, kTreeWidthKey)) {
        // Text that is not a number gives 0, which the range check drops along with widths such as
        // 9000; the 400 set above then stands. An accepted width waits for showEvent, when the
        // splitter has its real size.
        const int stored = std::atoi(kept->c_str());
        if (stored >= 50 && stored <= 4000) FKeptTreeWidth = stored;
      }
    resize(1291, 500);
  }

  // The window opens where the user left it.
  InstallFormPlacement(*this, "TuwAddFile");

  // Each new choice restarts the countdown, so walking through the tree with the arrow keys fills
  // the list once: changes at 0, 200 and 400 ms lead to one fill at 900 ms.
  FFillTimer = new QTimer(this);
  FFillTimer->setSingleShot(true);
  FFillTimer->setInterval(500);
  connect(FFillTimer, &QTimer::timeout, this, [this] { FillCarrierList(); });
  // Must follow setModel, which gives the tree a new selection model; a connection to the earlier
  // one would miss the changes.
  connect(FTree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& Current) {
    FPresenter.SetPath(Std8(FFolders->filePath(Current)));
    if (FPresenter.Mode() == smCarriers) FFillTimer->start();
    FollowPresenter();
  });
  connect(FIncludeArch, &QCheckBox::toggled, this, [this](bool On) { FPresenter.IncludeArchContents = On; });
  connect(FAdd, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // The folders are read in the background: the chosen one is shown once
  // its parents have been read.
  connect(FFolders, &QFileSystemModel::directoryLoaded, this, [this](const QString&) { ShowChosen(); });
  // Comes after the timer is created, because ChooseFolder may start it.
  if (!FPresenter.Path().empty()) ChooseFolder(FPresenter.Path());
  FollowPresenter();
}

// Keeps the tree's width however the dialog was closed, by adding or by cancelling.
void TAddFolderWindow::hideEvent(QHideEvent* Event) {
  QDialog::hideEvent(Event);
  // isHidden rather than a visibility test: the pages are already invisible along with the window
  // here, but only an explicit hide() makes isHidden true. With the tree alone there is no split
  // to keep.
  if (FPages->isHidden()) return;
  if (ISettings* settings = ProgramPresenterServices().UserSettings) {
    try {
      // A tree collapsed to 0 is written as 0, which the constructor's lower bound of 50 ignores
      // at the next opening.
      settings->Write(kTreeWidthSection, kTreeWidthKey, std::to_string(FSplitter->sizes().value(0)));
      settings->Flush();
    } catch (const std::exception& e) {
      // The window closes all the same; the reason stays in the log.
      LogMsg(e.what(), true);
    }
  }
}

void TAddFolderWindow::ChooseFolder(const std::string& Folder) {
  // Trailing delimiters are cut, but one character is left so that a bare root survives: with "/"
  // as the delimiter, "/data/in//" becomes "/data/in" and "/" stays "/".
  std::string path = Folder;
  while (path.size() > 1 && path.back() == PathDelim) path.pop_back();
  // The presenter keeps the folder even before the file system model has
  // read it.
  FPresenter.SetPath(path);
  ShowChosen();
  // ShowChosen moves the tree with signals blocked, so the currentChanged handler does not run and
  // its remaining steps are repeated here.
  if (FPresenter.Mode() == smCarriers) FFillTimer->start();
  FollowPresenter();
}

// Brings the tree to the presenter's path. It may be called at any time and as often as needed:
// while the model has no index for the path it does nothing, and a later directoryLoaded tries
// again.
void TAddFolderWindow::ShowChosen() {
  const QModelIndex index = FFolders->index(Qt8(FPresenter.Path()));
  if (!index.isValid()) return;
  if (FTree->currentIndex() != index) {
    // Without the blocker this move would count as a user's choice: the path would be set again
    // and the fill timer restarted.
    const QSignalBlocker quiet(FTree->selectionModel());
    FTree->setCurrentIndex(index);
  }
  FTree->expand(index);
  // Done even when the current index is unchanged, since folders read in the meantime can push the
  // row out of view.
  FTree->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void TAddFolderWindow::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // The kept width once the window has its size: the list takes the rest.
  if (FKeptTreeWidth > 0) {
    const QList<int> sizes = FSplitter->sizes();
    // With 1270 in total and a kept width of 300 the list gets 970; with 350 in total it would get
    // 50, so the minimum of 100 applies.
    const int total = sizes.value(0) + sizes.value(1);
    FSplitter->setSizes({FKeptTreeWidth, std::max(100, total - FKeptTreeWidth)});
    // Used once: a later show must not undo a width the user has dragged since.
    FKeptTreeWidth = 0;
  }
  ShowChosen();
}

// setRootPath returns the folder's index, which becomes the top of the tree, so folders above it
// are no longer displayed. The presenter's path is unchanged.
void TAddFolderWindow::SetTreeRoot(const std::string& Folder) {
  FTree->setRootIndex(FFolders->setRootPath(Qt8(Folder)));
  ShowChosen();
}

bool TAddFolderWindow::ShowsChosenFolder() const {
  const QModelIndex index = FFolders->index(Qt8(FPresenter.Path()));
  return index.isValid() && FTree->currentIndex() == index;
}

// Refills the list at once. The timer is stopped first so that a direct call is not followed by a
// second, pending fill. Rows are added in the order of the presenter's items, which ChosenCarriers
// relies on to match them by index.
void TAddFolderWindow::FillCarrierList() {
  FFillTimer->stop();
  FPresenter.FillCarriers();
  FList->clear();
  for (const std::string& item : FPresenter.Carriers().Items) FList->addItem(Qt8(item));
  if (FList->count() > 0) FList->setCurrentRow(0);
  FollowPresenter();
}

void TAddFolderWindow::FollowPresenter() { FAdd->setEnabled(FPresenter.AddEnabled()); }

// The add button is connected to QDialog::accept, which is virtual, so its click ends up here;
// when the presenter refuses, the dialog simply stays open.
void TAddFolderWindow::accept() {
  if (FPresenter.CanCloseWithOk()) QDialog::accept();
}

std::vector<std::string> TAddFolderWindow::ChosenCarriers() const {
  const std::vector<std::string>& items = FPresenter.Carriers().Items;
  // A list of one counts as chosen as it stands.
  if (items.size() == 1) return items;
  std::vector<std::string> chosen;
  // Row n stands for item n. Single selection yields at most one entry, and with no row selected
  // the result is empty.
  for (int row = 0; row < FList->count(); ++row)
    if (FList->item(row)->isSelected() && row < static_cast<int>(items.size())) chosen.push_back(items[static_cast<size_t>(row)]);
  return chosen;
}

// Params is captured by reference and App as a pointer, so both must outlive the installed
// callbacks. The callbacks replaced here are kept for the destructor.
TAddFolderWindowInstall::TAddFolderWindowInstall(const TAppParams& Params, const TMDApplicationInit* App) {
  FBefore = SetAddFileWindow([&Params, App](std::string& Folder, bool& IncludeArchContents) {
    // Folder is the starting path on the way in and is overwritten only on OK; after a cancel the
    // caller's values are untouched. Without an App the session type falls back to stLvlKO.
    TAddFolderPresenter presenter({smFiles, App ? App->SessionType() : stLvlKO, Params.AppMode(),
                                   ProgramFolder(), Folder});
    TAddFolderWindow window(presenter, TDialogHost::Owner());
    const bool ok = TDialogHost::Run(window) == QDialog::Accepted;
    if (ok) {
      Folder = presenter.Path();
      IncludeArchContents = presenter.IncludeArchContents;
    }
    return ok ? static_cast<int>(mrOk) : static_cast<int>(mrCancel);
  });
  FCarriersBefore = SetAddCarrierWindow([&Params, App](std::string& Folder, std::vector<std::string>& Carriers) {
    TAddFolderPresenter presenter({smCarriers, App ? App->SessionType() : stLvlKO, Params.AppMode(),
                                   ProgramFolder(), Folder});
    // Declared after the presenter it works on, so it is destroyed first. The chosen carriers are
    // read while it still exists, because the selection lives in its list.
    TAddFolderWindow window(presenter, TDialogHost::Owner());
    if (TDialogHost::Run(window) != QDialog::Accepted) return static_cast<int>(mrCancel);
    Folder = presenter.Path();
    Carriers = window.ChosenCarriers();
    return static_cast<int>(mrOk);
  });
}

// Puts back what was registered before, so nested installs have to be destroyed in the reverse
// order of their creation.
TAddFolderWindowInstall::~TAddFolderWindowInstall() {
  SetAddCarrierWindow(std::move(FCarriersBefore));
  SetAddFileWindow(std::move(FBefore));
}

}  // namespace zavek
