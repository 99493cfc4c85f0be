/*
 * Lists the files a control run will read and starts that run from the main window. Refill turns
 * the current project's links into rows for the presenter, which the tree shows through FModel.
 * RunLogicControlFromWindow builds a host from the window's callbacks, runs the control on the
 * calling thread and then refills the page. While the page lives, its hooks stand in the session
 * services; one of them may call from a reader thread back to the main thread, so the run must
 * have that thread's queue served while it waits. The destructor puts the earlier hooks back.
 */
#include "ui/qt/RunControlPage.h"

#include <utility>

#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include "app/ApplicationInit.h"
#include "app/ProgramStartUp.h"
#include "carriers/CarrierSession.h"
#include "carriers/MDFile.h"
#include "carriers/MasterFileLink.h"
#include "logging/Logger2.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/DialogPresenter.h"
#include "platform/FileIO.h"
#include "platform/MessageQueue.h"
#include "project/DSLink.h"
#include "project/DataSet.h"
#include "project/DatasetURL.h"
#include "project/MasterStepStatus.h"
#include "project/Project.h"
#include "project/WorkAnimate.h"
#include "services/AppParams.h"
#include "services/FileRoutines.h"
#include "session/SessionSeams.h"
#include "ui/presenters/run/ControlParamsModel.h"
#include "ui/presenters/run/OutDirectModel.h"
#include "ui/presenters/run/RuleActivityModel.h"
#include "ui/qt/ControlParamsWindow.h"
#include "ui/qt/DialogHost.h"
#include "ui/qt/LinkingCommandsMenu.h"
#include "ui/qt/MainWindow4.h"
#include "ui/qt/OutDirectWindow.h"
#include "ui/qt/QtText.h"
#include "ui/qt/ResultDialogs.h"
#include "ui/qt/RowsModel.h"
#include "ui/qt/RuleActivityWindow.h"

namespace zavek {

namespace {

// Copies what the page needs out of the file object, so a row holds plain values. Tag is the
// caller's number for the file.
TControlPageFile ControlPageFileOf(TMDFile& File, int Tag) {
  TControlPageFile f;
  f.Name = File.Name();
  f.PathWithArch = File.PathWithArch();
  f.SortPath = File.PathWithArchForSort();
  f.ArchFileName = File.ArchFileName();
  // For a file inside an archive the archive itself is looked for on disk, since the member has no
  // path of its own there.
  f.Exists = FileExists(f.ArchFileName.empty() ? File.FullName() : f.ArchFileName);
  f.Hash = File.HashCalc();
  f.Comment = File.GetCommentText();
  // One of these states is enough to mark the row as faulty. The name clash is also kept apart in
  // ArchiveNameClash, so it can be told from the rest.
  f.Faulty = File.Corrupted() || File.ArchIsNoValid() || File.IsFileNotFound() || File.ArchiveNameMatchesDirName() ||
             File.IsNoAcessFile() || File.IsErrorCalcHash() || File.IsNoNameFromArch();
  f.ArchiveNameClash = File.ArchiveNameMatchesDirName();
  f.Tag = Tag;
  return f;
}

// Adds at most one data set to Out. A link without a file link adds none, while a link whose
// references yield no files still adds a row with an empty file list.
void ControlPageAddLink(TMDDSLink& Link, std::vector<TControlPageDataSet>& Out) {
  if (!Link.IsExistFileLink()) return;
  TControlPageDataSet ds;
  // The base data set names the row and the root one stands in when there is no base. With
  // neither, the caption stays empty.
  if (TMDDatasetBase* base = Link.GetDSBase())
    ds.Caption = base->MDCaption();
  else if (TMDDatasetURL* root = Link.GetRootDSBase())
    ds.Caption = root->MDCaption();
  for (int i = 0; i < Link.ListDatasetURL().Count(); ++i) {
    TMDDatasetURL* ref = Link.ListDatasetURL().GetItem(i);
    // The base gives the row its caption but its own files are not listed here.
    if (!ref || ref->IsDatasetBase()) continue;
    TMDCollectMasterFiles& files = ref->CollectFilesMaster();
    for (int j = 0; j < files.Count(); ++j) {
      TMDMasterFileLink* fileLink = files.GetItemFile(j);
      // The tag is the position within this reference's collection and starts again with the next
      // one: two references of two files each give 0, 1, 0, 1. An entry without a file is skipped
      // but keeps its number, so tags may have gaps.
      if (TMDFile* file = fileLink ? fileLink->SourceObjFile() : nullptr)
        ds.Files.push_back(ControlPageFileOf(*file, j));
    }
  }
  Out.push_back(std::move(ds));
}

}  // namespace

std::vector<TControlPageDataSet> ControlPageDataSets(TMDProject& Project) {
  std::vector<TControlPageDataSet> out;
  for (int i = 0; i < Project.Links().Count(); ++i)
    if (TMDDSLink* link = Project.Links().GetItemLink(i)) ControlPageAddLink(*link, out);
  ControlPageAddLink(Project.DefaultLink(), out);
  return out;
}

// Each exchange puts a new callback in place and returns the old one, which is kept for the
// destructor. Calling this twice on one page would overwrite the kept callbacks with the page's
// own.
void TControlPageWidget::InstallSessionHooks(TSessionServices& Services) {
  // With this local reference the callbacks capture the window and not the page's this pointer.
  TMainWindow4& Window = FWindow;
  // A session of this window reads the header data behind the data when
  // the current project's "Параметры контроля" (or its CFG) ask for it.
  FReadHeaderEndBefore = std::exchange(Services.ReadHeaderEnd, [&Window] {
    TMDProject* project = Window.CurrentProject();
    return project && project->OperationModes().FlagReadHeaderEnd;
  });
  // The sessions of this window show their long steps in the window's wait
  // animation.
  FWaitAnimationBefore = std::exchange(Services.WaitAnimation, [](const std::string& Caption) {
    if (Caption.empty())
      StopWait();
    else
      StartWait(Caption);
  });
  // Unpacking an archive member asks the window's free-space monitor, on
  // the window's thread, whatever thread the session reads on.
  FSpaceToExtractBefore =
      std::exchange(Services.SpaceToExtract, [&Window](int64_t FileSize, int64_t ArchiveSize) {
        // The answer stays true when the window has no monitor, and only ccrFalse turns it into a
        // refusal. A member of 300 bytes in an archive of 100 is asked about as {300, 100, 400}.
        bool room = true;
        auto ask = [&] {
          TFreeSpaceMonitor* monitor = Window.FreeSpace();
          if (!monitor) return;
          monitor->SetCondition(fscUnpack, false, {FileSize, ArchiveSize, FileSize + ArchiveSize}, 1.0);
          room = monitor->GetConditionResult(fscUnpack) != ccrFalse;
        };
        // A program that is stopping unpacks nothing more.
        TMessageQueue* main = MainThreadQueue();
        // On a foreign thread the question goes through the main queue. It writes to room on this
        // stack frame, so Synchronize must not return true before ask has finished. Without a
        // queue, or on its own thread, ask runs directly.
        if (main && !main->IsOwnerThread()) {
          if (!main->Synchronize(ask)) return false;
        } else {
          ask();
        }
        return room;
      });
}

// FModel is built over FPresenter, so the presenter has to stay declared before it in the class.
// The report application gets a callback and not a project, so it asks for the current one each
// time. Without an application object FServices stays null, and no hooks are installed or
// restored.
TControlPageWidget::TControlPageWidget(TMainWindow4& Window, QWidget* Parent)
    : QWidget(Parent),
      FWindow(Window),
      FReportApplication([&Window] { return Window.CurrentProject(); }),
      FModel(std::make_unique<TRowsModel>(FPresenter)) {
  setObjectName("TabSheetStep4");
  if (TMDApplicationInit* app = Window.Application()) {
    FServices = &app->Run().Services();
    InstallSessionHooks(*FServices);
  }
  auto* layout = new QVBoxLayout(this);
  FTree = new QTreeView(this);
  FTree->setObjectName("TLStep4");
  FTree->setModel(FModel.get());
  FTree->header()->setSectionsClickable(true);
  FTree->header()->setSortIndicatorShown(true);
  // The presenter decides which column is sorted and in which direction; the indicator is set from
  // its answer afterwards, and the tree is opened again.
  connect(FTree->header(), &QHeaderView::sectionClicked, this, [this](int Column) {
    FPresenter.HeaderClick(Column);
    FTree->header()->setSortIndicator(FPresenter.SortColumn(),
                                      FPresenter.Descending() ? Qt::DescendingOrder : Qt::AscendingOrder);
    FTree->expandAll();
  });
  layout->addWidget(FTree, 1);
  auto* buttons = new QHBoxLayout;
  // Handler points to one of the page's std::function members and is read at the click, not here.
  // The owner may therefore assign OnCalcHash and the others after construction, and an unset one
  // makes the click do nothing.
  auto button = [this, buttons](const char* Name, const char* Text, std::function<void()> TControlPageWidget::*Handler) {
    auto* b = new QPushButton(Qt8(Text), this);
    b->setObjectName(Name);
    connect(b, &QPushButton::clicked, this, [this, Handler] {
      if (this->*Handler) (this->*Handler)();
    });
    buttons->addWidget(b);
    return b;
  };
  FHash = button("ButtonRunHASHKO", "Контроль. Рассчитать значение хэш-функции", &TControlPageWidget::OnCalcHash);
  FProtocol = button("ButtonViewLogs", "Протокол контроля", &TControlPageWidget::OnViewProtocol);
  FStatistic = button("BitBtn1", "Статистика", &TControlPageWidget::OnViewStatistic);
  buttons->addStretch(1);
  FRun = new QPushButton(Qt8("Логический контроль. Сформировать протокол контроля"), this);
  FRun->setObjectName("ButtonFullRunKO");
  connect(FRun, &QPushButton::clicked, this, [this] { RunLogicControlFromWindow(FWindow); });
  buttons->addWidget(FRun);
  // The way on to the sessions page and the work's end are the window's
  // commands: the buttons run them and follow their rules.
  auto command = [this, buttons](const char* Name, const char* Text, const char* Action) {
    auto* b = new QPushButton(Qt8(Text), this);
    b->setObjectName(Name);
    connect(b, &QPushButton::clicked, this, [this, Action] {
      if (QAction* a = WindowAction(Action); a && a->isEnabled()) a->trigger();
    });
    buttons->addWidget(b);
    return b;
  };
  FNext = command("ButtonNext4", "Продолжить", "ActionNext5");
  FEndWork = command("ButtonEndWork4", "Завершить работу", "ActWorkEnd");
  layout->addLayout(buttons);
  InstallTreeMenu();
}

// Finds only actions whose direct parent is the window and returns null for an unknown name, which
// callers must check.
QAction* TControlPageWidget::WindowAction(const char* Name) const {
  return FWindow.findChild<QAction*>(QString::fromLatin1(Name), Qt::FindDirectChildrenOnly);
}

void TControlPageWidget::InstallTreeMenu() {
  FMenu = new QMenu(this);
  FMenu->setObjectName("PopupMenuTLStep4");
  FMenu->addAction(Qt8("Развернуть"), this, [this] { FTree->expandAll(); });
  FMenu->addAction(Qt8("Свернуть"), this, [this] { FTree->collapseAll(); });
  FMenu->addSeparator();
  FCopySelect = FMenu->addAction(Qt8("Копировать ячейку"), this,
                                 [this] { QGuiApplication::clipboard()->setText(SelectedRowsText(*FTree)); });
  FCopySelect->setObjectName("ActionCopySelect");
  QAction* all = FMenu->addAction(Qt8("Копировать весь набор"), this,
                                  [this] { QGuiApplication::clipboard()->setText(AllRowsText(*FTree)); });
  all->setObjectName("ActionCopyAllTree");
  FTree->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FTree, &QWidget::customContextMenuRequested, this, [this](const QPoint& At) {
    // A right click selects its row; the menu key takes the focused one.
    QModelIndex row = FTree->indexAt(At);
    if (row.isValid())
      FTree->setCurrentIndex(row);
    else
      row = FTree->currentIndex();
    // A file's row alone is a cell worth copying, never while the program
    // is updating.
    const QModelIndexList selected = FTree->selectionModel()->selectedRows();
    // Data set rows have no parent, so the cell copy is off for them. The state is worked out anew
    // each time the menu opens, from the selection just made.
    FCopySelect->setEnabled(!FUpdating && !selected.isEmpty() && selected.first().parent().isValid());
    // A click on a row opens the menu at the pointer. If no row lies there but one is current, the
    // menu opens at that row's centre; with neither, the given point is used.
    const QPoint place = FTree->indexAt(At).isValid() || !row.isValid() ? At : FTree->visualRect(row).center();
    FMenu->popup(FTree->viewport()->mapToGlobal(place));
  });
}

// FModel is a member and dies before the base class deletes the child tree, so the tree is
// detached first. The services must still exist here. Pages that share them have to go in reverse
// order of creation, as each puts back the callbacks it found.
TControlPageWidget::~TControlPageWidget() {
  // The view lets go of the model before the model goes.
  FTree->setModel(nullptr);
  if (FServices) {
    FServices->ReadHeaderEnd = std::move(FReadHeaderEndBefore);
    FServices->WaitAnimation = std::move(FWaitAnimationBefore);
    FServices->SpaceToExtract = std::move(FSpaceToExtractBefore);
  }
}

TControlPageWidget* ControlPageOf(QWidget& Window) {
  // The page declares no meta-object of its own: it is found by its name.
  return dynamic_cast<TControlPageWidget*>(Window.findChild<QWidget*>(QStringLiteral("TabSheetStep4")));
}

// The two buttons on the way on mirror their window actions, and a missing action hides its
// button. The run button is not touched here; Refill sets it.
void TControlPageWidget::UpdateCommands(bool Updating) {
  FUpdating = Updating;
  for (auto [button, name] : {std::pair{FNext, "ActionNext5"}, std::pair{FEndWork, "ActWorkEnd"}}) {
    QAction* a = WindowAction(name);
    button->setVisible(a && a->isVisible());
    button->setEnabled(a && a->isEnabled());
  }
  const TControlPageCommands commands = ControlPageCommandsOf(FWindow.CurrentProject(), Updating);
  FHash->setEnabled(commands.Hash);
  FProtocol->setEnabled(commands.Protocol);
  FStatistic->setEnabled(commands.Statistic);
}

// Without a project the presenter gets an empty list, which clears the page. Call this after the
// project or its links change, as the rows are copies and do not follow them. The last call also
// sets FUpdating to false.
void TControlPageWidget::Refill() {
  TMDProject* project = FWindow.CurrentProject();
  FPresenter.Fill(project ? ControlPageDataSets(*project) : std::vector<TControlPageDataSet>{},
                  ControlPageColoursFaults(FWindow.RunningSessionType()));
  FTree->expandAll();
  FRun->setEnabled(ControlPageCommandsOf(project, false).Run);
  UpdateCommands(false);
}

// Returns 1 when the dialog ends with mrOk and 0 otherwise; in the silent case the presenter
// supplies the result.
int ShowControlParamsDialog(TMDApplicationInit& App, TMDProject& Project, const TAppParams& Params, QWidget* Owner) {
  // The CFG stays as it is while the dialog is open.
  Project.LockControlFile();
  // The guard is declared before the models and the window, so it is destroyed after them, and the
  // file is unlocked on every way out, exceptions included.
  struct TUnlock {
    TMDProject& P;
    ~TUnlock() { P.UnLockControlFile(); }
  } unlock{Project};
  ApplyClientProtocolModes(Project.OperationModes(), Params);
  // Worked out once, before a dialog can change anything, and copied into both rule hooks so that
  // they compare with the same reference.
  const std::string referenceCfg = RulesReferenceCfg(Project);
  TProjectControlParamsModel::THooks hooks;
  // The hooks refer to App and Project and are owned by the model below, so they do not outlive
  // this call. Each asks for the metadata anew and does nothing without it; here that means false,
  // as no start was requested.
  hooks.ShowOutDirect = [&App, &Project, Owner] {
    TMDOMetadata* md = Project.MDTambrix().Metadata();
    if (!md) return false;
    TMetadataOutDirectModel model(*md, &Project, Project.MetadataFileName(), App.Run().DBConnection());
    TOutDirectPresenter presenter(model);
    presenter.Open();
    TOutDirectWindow window(presenter, Owner);
    TDialogHost::Run(window);
    return presenter.StartRequested();
  };
  hooks.ShowRules = [&Project, Owner, referenceCfg] {
    TMDOMetadata* md = Project.MDTambrix().Metadata();
    if (!md) return;
    TMetadataRuleActivityModel model(*md, &Project, referenceCfg);
    TRuleActivityPresenter presenter(model);
    presenter.Open();
    TRuleActivityWindow window(presenter, Owner);
    TDialogHost::Run(window);
  };
  // Builds the rule model without a window, just to store the list of changed rules in the
  // project's operation modes.
  hooks.FillListRuleChanged = [&Project, referenceCfg] {
    TMDOMetadata* md = Project.MDTambrix().Metadata();
    if (!md) return;
    TMetadataRuleActivityModel model(*md, &Project, referenceCfg);
    StoreListRuleChanged(model, Project.OperationModes());
  };
  TProjectControlParamsModel model(App, Project, std::move(hooks));
  TControlParamsPresenter presenter(model);
  presenter.Open();
  // Silent is asked only after Open. When it is true no window is created.
  if (model.Silent()) return presenter.StartSilently();
  TControlParamsWindow window(presenter, Owner);
  window.ShowControls();
  return TDialogHost::Run(window) == mrOk ? 1 : 0;
}

// The callbacks keep a reference to the window, which must outlive the host that holds them.
TMainWindowRunHost::TWindowSide MainWindowRunSide(TMainWindow4& Window) {
  TMainWindowRunHost::TWindowSide side;
  side.SetWatches = [&Window](bool On) { Window.SetFolderWatches(On); };
  side.FreeSpaceForControl = [&Window](const TControlRunSizes& Sizes) {
    TFreeSpaceMonitor* monitor = Window.FreeSpace();
    // A missing monitor does not stop the run, and neither does a result other than ccrFalse. The
    // largest archive size is set before the condition is asked.
    if (!monitor) return true;
    monitor->SetMaxArchFileSize(Sizes.MaxArchFileSize);
    monitor->SetCondition(fscLogicalControl, false, Sizes.Sizes, 0.0);
    return monitor->GetConditionResult(fscLogicalControl) != ccrFalse;
  };
  side.ShowControlPage = [&Window] {
    // The search is by type as well as by name: the rules dialog has a "PageControl1" too, but
    // that one is a QTabBar and is not matched. Tab 1 is the control page.
    if (auto* pages = Window.findChild<QTabWidget*>("PageControl1")) pages->setCurrentIndex(1);
    if (auto* page = dynamic_cast<TControlPageWidget*>(Window.findChild<QWidget*>("TabSheetStep4"))) page->Refill();
  };
  side.ControlParams = [&Window]() -> int {
    TMDApplicationInit* app = Window.Application();
    TMDProject* project = Window.CurrentProject();
    // 0 is also the result of a dialog that was not confirmed, so a missing project reads as no
    // start.
    if (!app || !project) return 0;
    return ShowControlParamsDialog(*app, *project, Window.Params(), &Window);
  };
  side.ShowUploadResult = [&Window] { ShowUploadResult(&Window, GlobalLogger2()); };
  side.WorkEnd = [&Window] { Window.CloseWorkDone(); };
  return side;
}

bool RunLogicControlFromWindow(TMainWindow4& Window) {
  TMDApplicationInit* app = Window.Application();
  TMDProject* project = Window.CurrentProject();
  if (!app || !project) return false;
  TMainWindowRunHost host(*app, *project, Window.Params(), MainWindowRunSide(Window));
  {
    // The run holds this thread until it ends: what its reader threads ask
    // of this thread (the free-space check before an archive member is
    // unpacked, their dialogs) is served by the session while it waits, or
    // both would wait for each other for ever.
    TMessageQueue* main = MainThreadQueue();
    // Before takes the queue that is set at this moment, ahead of the assignment below. The
    // destructor puts it back when the block ends, even if the run throws, so the refresh after
    // the block works with the earlier queue.
    struct TServedQueue {
      TSessionServices& Services;
      TMessageQueue* Before = Services.MainQueue;
      ~TServedQueue() { Services.MainQueue = Before; }
    } served{app->Run().Services()};
    // Only the thread that owns the queue can serve it, so a call from another thread leaves the
    // services as they are.
    if (main && main->IsOwnerThread()) served.Services.MainQueue = main;
    RunLogicControl(host);
  }
  // The run has added its session: the sessions page shows it at once, not
  // only after a rescan.
  if (Window.OnOutputFolderChange) Window.OnOutputFolderChange();
  // The window may have no control page, in which case only the sessions page and the step hints
  // are refreshed.
  if (auto* page = dynamic_cast<TControlPageWidget*>(Window.findChild<QWidget*>("TabSheetStep4"))) page->Refill();
  Window.UpdateStepHints();
  return host.RunSucceeded();
}

}  // namespace zavek
