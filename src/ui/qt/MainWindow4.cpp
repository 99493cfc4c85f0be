#include "ui/qt/MainWindow4.h"

#include <algorithm>
#include <chrono>
#include <utility>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTabWidget>
#include <QtGui/QScreen>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QSplitter>

#include "app/ApplicationInit.h"
#include "app/ExitCodes.h"
#include "app/FileViewer.h"
#include "app/MDAppProject.h"
#include "app/ProgramStartUp.h"
#include "integrity/AddFileToCarrier.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDOOperationModes.h"
#include "metadata/model/MDOSession.h"
#include "integrity/HashTool.h"
#include "integrity/WorkerThread.h"
#include "platform/FileIO.h"
#include "platform/FileOps.h"
#include "platform/Path.h"
#include "platform/ProgramLog.h"
#include "platform/ShellNotification.h"
#include "carriers/ArchExtrsManager.h"
#include "carriers/CarrierSession.h"
#include "carriers/MDCarrier.h"
#include "project/Project.h"
#include "services/AppINI.h"
#include "services/AppParams.h"
#include "services/Dialogs.h"
#include "services/FileRoutines.h"
#include "services/RunFolders.h"
#include "services/ProgramIdentity.h"
#include "services/SharedHelpers.h"
#include "platform/StrFormat.h"
#include "services/StatusedEvent.h"
#include "session/SessionSeams.h"
#include "platform/Exception.h"
#include "project/SessionMetadata.h"
#include "reports/FillStatisticsError.h"
#include "reports/OutInfoSessions.h"
#include "project/WorkAnimate.h"
#include "platform/MessageQueue.h"
#include "ui/presenters/mainwindow/LinkingDrop.h"
#include "ui/presenters/mainwindow/MainWindowLinking.h"
#include "ui/presenters/common/PresenterServices.h"
#include "ui/presenters/mainwindow/WorkMode.h"
#include "carrierlayout/CarrierAdd.h"
#include "ui/qt/AddFolderWindow.h"
#include "ui/qt/DiagnosticWindows.h"
#include "ui/qt/DialogHost.h"
#include "ui/qt/ErrorManagerWindow.h"
#include "ui/qt/MainWindowLinkingPage.h"
#include "ui/qt/LinkingCommandsMenu.h"
#include "ui/qt/MainWindowCommandsHost.h"
#include "ui/qt/MainWindowMenus.h"
#include "ui/qt/MainWindowSessionPages.h"
#include "ui/qt/RunControlPage.h"
#include "ui/qt/RunningInstance.h"
#include "ui/qt/MsgBoxWindow.h"
#include "ui/qt/QtText.h"
#include "ui/qt/WorkModeWindow.h"

namespace zavek {

namespace {
// The wait animation shows only over a main window the user sees, and not
// while the program runs embedded: its window is then another program's
// business.
bool MainWindowShown() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("uwMainWindow4") && w->isVisible())
      if (auto* main = dynamic_cast<TMainWindow4*>(w); main && !main->Params().Embedding) return true;
  return false;
}
}  // namespace

TMainWindow4::TMainWindow4(TMDApplicationInit& App, TMainWindowPresenter::THooks Hooks, QWidget* Parent)
    : TMainWindow4(&App, App.Run().Params(), App.Run().Folders(), std::move(Hooks), Parent) {}

TMainWindow4::TMainWindow4(TAppParams& Params, TRunFolders& Folders, TMainWindowPresenter::THooks Hooks,
                           QWidget* Parent)
    : TMainWindow4(nullptr, Params, Folders, std::move(Hooks), Parent) {}

TMainWindow4::TMainWindow4(TMDApplicationInit* App, TAppParams& Params, TRunFolders& Folders,
                           TMainWindowPresenter::THooks Hooks, QWidget* Parent)
    : QMainWindow(Parent), FApp(App), FParams(Params), FFolders(Folders) {
  setObjectName("uwMainWindow4");
  FShownProbeBefore = SetMainFormShownProbe(&MainWindowShown);
  if (!Hooks.ShowWorkModeDialog) Hooks = OwnHooks();
  if (!Hooks.StartCarrierControl) Hooks.StartCarrierControl = [this] { StartCarrierControl(); };
  FPresenter = std::make_unique<TMainWindowPresenter>(std::move(Hooks));
  setWindowTitle(Qt8(FPresenter->Caption()));
  setMinimumSize(TMainWindowPresenter::kMinWidth, TMainWindowPresenter::kMinHeight);
  resize(1200, 700);

  FCarrierSession = std::make_unique<TMDCarrierSession>();
  FAppBefore = SetProjectApplication(this);

  FPages = new QTabWidget(this);
  FPages->setObjectName("PageControl1");
  MakeLinkingPage();
  FAddFolder = std::make_unique<TAddFolderWindowInstall>(FParams, FApp);

  if (TMessageQueue* queue = MainThreadQueue()) FollowQueue(*queue);
  FPages->addTab(FLinking, Qt8(TMainWindowPresenter::kPages[0]));
  // The trees' context menus (their own file).
  InstallLinkingCommands(*this);
  // The control page with the run button (its own file).
  auto* control = new TControlPageWidget(*this, FPages);
  FPages->addTab(control, Qt8(TMainWindowPresenter::kPages[1]));
  if (!ContinueToControl) ContinueToControl = [control] { control->Refill(); };
  for (size_t i = 2; i < TMainWindowPresenter::kPages.size(); ++i)
    FPages->addTab(new QWidget(FPages), Qt8(TMainWindowPresenter::kPages[i]));
  setCentralWidget(FPages);
  // The other pages read the carriers too: a scan under way ends first.
  connect(FPages, &QTabWidget::currentChanged, this, [this](int Index) {
    WaitCarrierScan();
    // The control page shows the links as they are now.
    if (Index == 1)
      if (auto* control = dynamic_cast<TControlPageWidget*>(FPages->widget(1))) control->Refill();
    UpdateStepHints();
  });

  MakeStatusBar();
  FScanBefore = SetScanApplication(this);
  FollowApplicationProgress();
  StartFreeSpaceMonitor();
  BindModelEvents();
}

void TMainWindow4::MakeLinkingPage() {
  TLinkingPage::THooks linking;
  linking.CheckFreeSpace = [this](const TSizesForCheck& Sizes, int64_t MaxArch) {
    if (!FFreeSpace) return true;
    FFreeSpace->SetMaxArchFileSize(MaxArch);
    // The factor of the session's kind.
    FFreeSpace->SetCondition(fscLinking, false, Sizes, 0.0);
    return FFreeSpace->GetConditionResult(fscLinking) != ccrFalse;
  };
  linking.Confirm = [](const std::string& Question) { return AskConfirmation(Question); };
  linking.ShowErrorInfo = [](const std::string& Heading, const std::string& Items) { ShowErrorInfo(Heading, Items); };
  linking.Log = [](const std::string& Line) { LogText(Line); };
  // An automation client reads that files are being linked.
  linking.LinkingStatus = [this](bool Linking) {
    if (FApp) FApp->SetStatus(Linking ? soLinkData : soUnknown);
  };
  linking.LinksChanged = [this] {
    UpdateStepHints();
    // A copy: a notifier may unregister itself.
    for (TDataLinkNotifier* n : std::vector<TDataLinkNotifier*>(FNotifyList)) n->SendEvent();
  };
  linking.Filled = [this] { UpdateStepHints(); };
  linking.WaitCarrierScan = [this] { WaitCarrierScan(); };
  linking.ShowFiles = [this](const std::vector<std::string>& Params, enumPageCode Page) {
    return ShowFilesInViewer(Params, Page, WindowHandleOf(this));
  };
  linking.ShowArchived = [this](const std::string& Name, const std::string& Archive, const std::string& Folder,
                                enumPageCode Page, const std::string& Extra1, const std::string& Extra2) {
    ShowArchivedFile(Name, Archive, Folder, Page, Extra1, Extra2, WindowHandleOf(this));
  };
  FLinking = new TLinkingPageWidget(std::move(linking), FPages);
  FLinking->DropFiles().OnDropFiles = [this](TDropFiles& Drop) { AddDroppedFiles(Drop.Files()); };
  FLinking->OnWorkMode = [this] { RunWorkModeCommand(); };
  FLinking->OnOpenDir = [this] { ChooseFolderCommand(); };
  FLinking->OnAutoLinked = [this] { UpdateStepHints(); };
  // The request's information opens as "Изменить" does, when it may.
  FLinking->OnRequestRow = [this] {
    if (UpdateCommandStates) UpdateCommandStates();
    if (QAction* edit = findChild<QAction*>(QStringLiteral("ActionRequestInfoEdit")); edit && edit->isEnabled())
      edit->trigger();
  };
  // The metadata editor's button, for those the work-mode dialog offers the
  // editors to.
  FLinking->AddCfgEditorButton(
      [this] {
        if (CfgEditorMode) CfgEditorMode();
      },
      [this] { return WorkModeEditorButtonVisible(bool(CfgEditorMode), FParams.AppMode(), RunningSessionType()); });
  FLinking->OnSave = [this] { SaveParameters(); };
  // "Продолжить" goes on to the control page, which the control run fills.
  FLinking->OnContinue = [this] {
    // The control page reads the carriers and links.
    WaitTreeFill();
    // The work ends after a run, never straight from the links.
    for (QAction* end : findChildren<QAction*>(QStringLiteral("ActWorkEnd"))) end->setVisible(false);
    mainwindow_project::PrepareControlPage(CurrentProject(), [](const std::string& Line) { LogText(Line); });
    if (ContinueToControl) ContinueToControl();
    FLinking->SourceTree()->clearSelection();
    FPages->setCurrentIndex(1);
  };
}

// The folders the pages show are watched, and the main queue's messages
// are this window's to handle.
void TMainWindow4::FollowQueue(TMessageQueue& Queue) {
  auto watch = [&Queue](const std::string& Folder) {
    auto w = std::make_unique<TShellNotification>(Queue);
    w->SetPath(Folder);
    return w;
  };
  FWatchOutCD = watch(ProgramFolder() + "_OutCD/");
  FWatchOut = watch(IncludeTrailingPathDelimiter(FFolders.Output()));
  FWatchProgram = watch(ProgramFolder());
  auto carriers = [this](TShellNotification&, const std::string&) {
    if (OnCarriersFolderChange) OnCarriersFolderChange();
  };
  FWatchOutCD->OnDirCreate = carriers;
  FWatchOutCD->OnFolderRemove = carriers;
  FWatchOutCD->OnFolderRename = [carriers](TShellNotification& w, const std::string& a, const std::string&) {
    carriers(w, a);
  };
  auto output = [this](TShellNotification&, const std::string&) {
    if (OnOutputFolderChange) OnOutputFolderChange();
  };
  FWatchOut->OnFolderRemove = output;
  FWatchOut->OnDirCreate = output;
  FWatchOut->OnFolderRename = [output](TShellNotification& w, const std::string& a, const std::string&) {
    output(w, a);
  };
  auto program = [this](TShellNotification&, const std::string& Path) {
    if (OnProgramFileChange) OnProgramFileChange(Path);
  };
  FWatchProgram->OnFileDelete = program;
  FWatchProgram->OnFileUpdate = program;
  SetFolderWatches(true);

  TMainWindowMessages::THooks messages;
  // An archive extraction shows the wait cursor with its animation, nested
  // in whatever bracket already shows one.
  messages.StartWaitAnimation = [this](const std::string& Caption) {
    if (!std::exchange(FExtractCursor, true)) QApplication::setOverrideCursor(Qt::WaitCursor);
    StartWait(Caption);
  };
  messages.StopWaitAnimation = [this] {
    StopWait();
    if (std::exchange(FExtractCursor, false)) QApplication::restoreOverrideCursor();
  };
  messages.CloseActiveModal = [this] {
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this) modal->close();
  };
  // After the closed modal's own loop has ended.
  messages.RunWorkModeCommand = [this] { QTimer::singleShot(0, this, [this] { RunWorkModeCommand(); }); };
  messages.ReloadCfg = [this] {
    WaitTreeFill();
    if (FPresenter->ReloadCfg()) RefreshTrees();
  };
  FMessages = std::make_unique<TMainWindowMessages>(std::move(messages));
  Queue.SetHandler([this](TMessage& Message) {
    try {
      FMessages->Handle(Message);
    } catch (const std::exception& e) {
      LogText(mainwindow_show::UnhandledFailureText(e.what()));
    }
  });
  FHandledQueue = &Queue;
}

void TMainWindow4::MakeStatusBar() {
  for (size_t i = 0; i < FStatus.size(); ++i) {
    FStatus[i] = new QLabel(this);
    FStatus[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    statusBar()->addWidget(FStatus[i], i == 1 ? 1 : 0);
  }
  // Panels 3 and 4 hold a picture each.
  FStatus[2]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  for (size_t i = 3; i < FStatus.size(); ++i) FStatus[i]->setFixedWidth(26);

  // The progress of long work on the first page, in the status bar.
  FProgressCaption = new QLabel(this);
  FProgressCaption->setObjectName("ProgLabel");
  FProgress = new QProgressBar(this);
  FProgress->setObjectName("ProgressBarGlobal");
  FProgress->setMaximumWidth(300);
  FCancel = new QLabel(Qt8("ESC - прервать      "), this);
  FCancel->setObjectName("LabelCancel");
  statusBar()->addPermanentWidget(FProgressCaption);
  statusBar()->addPermanentWidget(FProgress);
  statusBar()->addPermanentWidget(FCancel);
  for (QWidget* w : {static_cast<QWidget*>(FProgressCaption), static_cast<QWidget*>(FProgress),
                     static_cast<QWidget*>(FCancel)})
    w->hide();
}

void TMainWindow4::FollowApplicationProgress() {
  // The application object's long work shows in the same place.
  if (TMDApplicationInit* app = FApp) {
    app->OnBeginProgress = [this](int32_t Max, const std::string& Caption) { BeginProgress(Max, Caption, nullptr); };
    app->OnIncProgress = [this](int32_t Value) { IncProgress(Value); };
    app->OnSetCaptionProgress = [this](const std::string& Caption, int32_t Max) {
      SetProgressCaption(Caption);
      if (Max > 0) FProgress->setMaximum(Max);
    };
    app->OnEndProgress = [this] { EndProgress(); };
    // The application's update brackets show the wait cursor, nested ones
    // keeping it until the outermost ends; an end without its begin leaves
    // the cursor of whoever set it.
    app->OnBeginUpdate = [this](TMDApplicationInit&) {
      ++FUpdateCursors;
      QApplication::setOverrideCursor(Qt::WaitCursor);
    };
    app->OnEndUpdate = [this](TMDApplicationInit&) {
      if (FUpdateCursors == 0) return;
      --FUpdateCursors;
      QApplication::restoreOverrideCursor();
    };
  }

}

void TMainWindow4::StartFreeSpaceMonitor() {
  try {
    TPresenterServices& services = ProgramPresenterServices();
    TFreeSpaceMonitor::THooks free;
    free.Probe = services.System;
    free.Folder = ProgramFolder();
    free.SessionType = [this] { return FApp ? FApp->SessionType() : stLvlKO; };
    free.ShowPanel = [this](const std::string& Text) { FStatus[2]->setText(Qt8(Text)); };
    free.ControlStage = [this] {
      const TMDOSessionParams* sp = RunningSessionParams();
      return sp ? sp->ModeControlCurrent : mcNONE;
    };
    free.PauseControl = [this](bool Pause) {
      if (TMDOSessionParams* sp = RunningSessionParams()) sp->SetPaused(Pause);
    };
    free.StopControl = [this] {
      if (TMDOSessionParams* sp = RunningSessionParams()) sp->BreakSession();
    };
    free.AbortExtraction = [] { GetArchExtrsManager().Abort(); };
    free.TerminateWork = [this] {
      // Every window closes, the progress window of a running control
      // included, and every event loop ends: the nested loop of a modal
      // window as well as the program's own.
      FClosingForced = true;
      FExitCode = ecNoFreeSpace;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible()) w->close();
      close();
      QCoreApplication::exit(ecNoFreeSpace);
    };
    FFreeSpace = std::make_unique<TFreeSpaceMonitor>(std::move(free));
    if (services.Scheduler) FFreeSpace->Start(*services.Scheduler);
  } catch (const std::exception&) {
    // A host without the program's services (a test) has no guard.
  }
}

TMDOSessionParams* TMainWindow4::RunningSessionParams() {
  TMDProject* project = CurrentProject();
  TMDOMetadata* md = project ? project->MDTambrix().Metadata() : nullptr;
  return md ? &md->SessionParams() : nullptr;
}

TMainWindow4::~TMainWindow4() {
  // The scan's end handler is the window's.
  WaitCarrierScan();
  // The project and the carriers outlive the window.
  if (TMDApplicationInit* app = FApp) {
    app->ClearEvents();
    // The update events are the window's: they go with it.
    app->OnBeginUpdate = nullptr;
    app->OnEndUpdate = nullptr;
  }
  for (; FUpdateCursors > 0; --FUpdateCursors) QApplication::restoreOverrideCursor();
  if (std::exchange(FExtractCursor, false)) QApplication::restoreOverrideCursor();
  FCarrierSession->CollectCarrier().OnAddCarrier = nullptr;
  FCarrierSession->CollectCarrier().OnDeleteCarrier = nullptr;
  if (FHandledQueue && MainThreadQueue() == FHandledQueue) FHandledQueue->SetHandler(nullptr);
  // The trees show the carriers: they go first, and their page changes on
  // the way out are nobody's to follow.
  FPages->disconnect(this);
  UpdateCommandStates = nullptr;
  PageSteps = nullptr;
  delete FPages;
  FPages = nullptr;
  FLinking = nullptr;
  FAddFolder.reset();
  FWatchOutCD.reset();
  FWatchOut.reset();
  FWatchProgram.reset();
  SetMainFormShownProbe(FShownProbeBefore);
  if (ProjectApplication() == this) SetProjectApplication(FAppBefore);
  if (ScanApplication() == this) SetScanApplication(FScanBefore);
  if (FApp) {
    FApp->OnBeginProgress = nullptr;
    FApp->OnIncProgress = nullptr;
    FApp->OnSetCaptionProgress = nullptr;
    FApp->OnEndProgress = nullptr;
  }
}

void TMainWindow4::SetPage(int Index, QWidget* Page) {
  if (!FPages || !Page || Index < 1 || Index >= FPages->count()) return;
  QWidget* before = FPages->widget(Index);
  const QString title = FPages->tabText(Index);
  FPages->removeTab(Index);
  FPages->insertTab(Index, Page, title);
  delete before;
}

TMDProject* TMainWindow4::CurrentProject() {
  if (!FApp) return nullptr;
  try {
    auto* project = dynamic_cast<TMDAppProject*>(FApp->GetCurrProject());
    return project ? &project->Project() : nullptr;
  } catch (const std::exception&) {
    return nullptr;
  }
}

TMessageQueue* TMainWindow4::RunMainQueue() const { return FApp ? FApp->Run().Services().MainQueue : nullptr; }

std::optional<enumSessionType> TMainWindow4::RunningSessionType() const {
  if (FApp) return FApp->SessionType();
  return std::nullopt;
}

TMDCarrierSession* TMainWindow4::CarrierSession() { return FApp ? &FApp->CarrierSession() : FCarrierSession.get(); }

bool TMainWindow4::CarrierSessionHasFiles() { return CarrierSession()->IsFileExists(); }

void TMainWindow4::NewSession(TNewSessionMode Mode) {
  WaitTreeFill();
  const uint64_t before = GetAvailPhysMemory();
  mainwindow_project::ClearSession(Mode == spClearAll ? &CarrierSession()->CollectCarrier() : nullptr,
                                   FApp, [](const std::string& Line) { LogText(Line); });
  // The caption is the program's own again, and the pre-run dialog's preset
  // follows the emptied project.
  ForgetCurrentCfg();
  ApplyDatePrefixMode(*this);
  if (Mode == spClearAll) {
    // The next run makes a session folder of its own, and nothing unpacked
    // for the session before stays behind.
    FFolders.ClearSession();
    const std::string temp = FFolders.Temp();
    std::string error;
    if (DirectoryExists(temp) && ShellDeleteFolder(temp) && !MakeFolders(temp, error)) LogText(error);
  }
  if (auto* control = FPages ? dynamic_cast<TControlPageWidget*>(FPages->widget(1)) : nullptr) control->Refill();
  RefreshTrees();
  LogText(StrFormat(mainwindow_texts::kSessionCleared, FormatByteSize(static_cast<int64_t>(before)).c_str(),
                    FormatByteSize(static_cast<int64_t>(GetAvailPhysMemory())).c_str()));
}

namespace {
// The recent lists, the newest first: ten folders, five CFGs.
constexpr size_t kRecentFolders = 10;
constexpr size_t kRecentCfgs = 5;
void RememberRecent(std::vector<std::string>& List, const std::string& Item, size_t Keep = kRecentFolders) {
  if (Item.empty()) return;
  std::erase(List, Item);
  List.insert(List.begin(), Item);
  if (List.size() > Keep) List.resize(Keep);
}

constexpr const char* kSourceColumnKeys[] = {"Header3s1", "Header3s2", "Header3s3", "Header3s4", "Header4s4"};
constexpr const char* kControlColumnKeys[] = {"Header41", "Header42", "Header43"};
}  // namespace

void TMainWindow4::RememberFolder(const std::string& Folder) {
  RememberRecent(FLastOpenDir, Folder);
  // Kept at once: a program that ends without its close still offers it.
  if (FStateStore) {
    FStateStore->Write(mainwindow_settings::kSection, "LastOpenDir", mainwindow_settings::JoinStoredList(FLastOpenDir));
    FStateStore->Flush();
  }
}

void TMainWindow4::RestoreState(ISettings& Settings) {
  using namespace mainwindow_settings;
  FStateStore = &Settings;
  QTreeView* left = FLinking->SourceTree();
  for (int c = 0; c < 5; ++c) {
    // No stored width (or none that can be shown) keeps the designed one.
    const int width = StoredInt(Settings, kSourceColumnKeys[c], 0);
    if (width > 0) left->header()->resizeSection(c, width);
  }
  // The control page's columns.
  if (auto* control = findChild<QTreeView*>(QStringLiteral("TLStep4")))
    for (int c = 0; c < 3; ++c)
      if (const int width = StoredInt(Settings, kControlColumnKeys[c], 0); width > 0)
        control->header()->resizeSection(c, width);
  // The window's place; one that does not fit on a screen at all is left to
  // the window manager.
  const int x = StoredInt(Settings, "Left", 0), y = StoredInt(Settings, "Top", 0);
  const int w = StoredInt(Settings, "Width", 0), h = StoredInt(Settings, "Height", 0);
  if (w >= minimumWidth() && h >= minimumHeight()) {
    resize(w, h);
    if (QGuiApplication::screenAt(QPoint(x + w / 2, y + h / 2))) move(x, y);
  }
  // The left tree's share of the first page, applied once the page has its
  // width.
  if (const int tree = StoredInt(Settings, "TLStep3Source.Width", 0), panel = StoredInt(Settings, "Panel1.Width", 0);
      tree > 0 && panel > 0)
    FLeftTreeShare = static_cast<double>(tree) / panel;
  // A window stored minimised opens normal.
  if (StoredInt(Settings, "WinState", 0) == 2) setWindowState(windowState() | Qt::WindowMaximized);
  FLastCfgLoad = SplitStoredList(Settings.Read(kSection, "LastCFGLoad").value_or(""));
  if (FLastCfgLoad.size() > kRecentCfgs) FLastCfgLoad.resize(kRecentCfgs);
  FLastOpenDir.clear();
  for (const std::string& folder : SplitStoredList(Settings.Read(kSection, "LastOpenDir").value_or("")))
    if (DirectoryExists(folder)) FLastOpenDir.push_back(folder);
}

void TMainWindow4::SaveState(ISettings& Settings) const {
  using namespace mainwindow_settings;
  const QTreeView* left = FLinking->SourceTree();
  for (int c = 0; c < 5; ++c) Settings.Write(kSection, kSourceColumnKeys[c], std::to_string(left->header()->sectionSize(c)));
  if (auto* control = findChild<QTreeView*>(QStringLiteral("TLStep4")))
    for (int c = 0; c < 3; ++c)
      Settings.Write(kSection, kControlColumnKeys[c], std::to_string(control->header()->sectionSize(c)));
  const QRect place = normalGeometry().isValid() ? normalGeometry() : geometry();
  Settings.Write(kSection, "Left", std::to_string(place.x()));
  Settings.Write(kSection, "Top", std::to_string(place.y()));
  Settings.Write(kSection, "Width", std::to_string(place.width()));
  Settings.Write(kSection, "Height", std::to_string(place.height()));
  if (auto* splitter = FLinking->findChild<QSplitter*>(QStringLiteral("Splitter1"))) {
    Settings.Write(kSection, "TLStep3Source.Width", std::to_string(left->width()));
    Settings.Write(kSection, "Panel1.Width", std::to_string(splitter->width()));
  }
  const int state = isMaximized() ? 2 : (isMinimized() ? 1 : 0);
  Settings.Write(kSection, "WinState", std::to_string(state));
  Settings.Write(kSection, "LastCFGLoad", JoinStoredList(RecentCfgs ? RecentCfgs() : FLastCfgLoad));
  Settings.Write(kSection, "LastOpenDir", JoinStoredList(FLastOpenDir));
  Settings.Flush();
}

void TMainWindow4::BeginUpdate() {
  RunOnMainThread([this] {
    if (FApp) FApp->BeginUpdate();
  });
}

void TMainWindow4::EndUpdate() {
  RunOnMainThread([this] {
    if (FApp) FApp->EndUpdate();
  });
}

void TMainWindow4::BeginProgress(int32_t Max, const std::string& Caption, TWorkerThread* Stopper) {
  RunOnMainThread([&] {
    FStopper = Stopper;
    FProgressCaption->setText(Qt8(Caption));
    FProgressCaption->setVisible(!Caption.empty());
    FProgress->setRange(0, std::max(Max, 0));
    FProgress->setValue(0);
    FProgress->show();
    // Only work that can be stopped offers to stop it.
    FCancel->setVisible(Stopper != nullptr);
  });
}

void TMainWindow4::SetProgressCaption(const std::string& Caption) {
  RunOnMainThread([&] {
    FProgressCaption->setText(Qt8(Caption));
    FProgressCaption->setVisible(!Caption.empty());
  });
}

void TMainWindow4::IncProgress(int32_t Value) {
  RunOnMainThread([&] { FProgress->setValue(std::min(FProgress->maximum(), FProgress->value() + (Value > 0 ? Value : 1))); });
}

void TMainWindow4::EndProgress() {
  RunOnMainThread([&] {
    FStopper = nullptr;
    FProgress->setValue(FProgress->maximum());
    for (QWidget* w : {static_cast<QWidget*>(FProgressCaption), static_cast<QWidget*>(FProgress),
                       static_cast<QWidget*>(FCancel)})
      w->hide();
  });
}

void TMainWindow4::ResetScrollBars() {}

void TMainWindow4::keyPressEvent(QKeyEvent* Event) {
  if (Event->key() == Qt::Key_Escape && FStopper) {
    // The long work stops, and with it an archive member it is unpacking.
    FStopper->Terminate();
    GetArchExtrsManager().Abort();
    return;
  }
  QMainWindow::keyPressEvent(Event);
}

void TMainWindow4::SetFolderWatches(bool On) {
  for (TShellNotification* w : {FWatchOutCD.get(), FWatchOut.get(), FWatchProgram.get()})
    if (w) w->SetActive(On);
}

bool TMainWindow4::FolderWatchesOn() const { return FWatchProgram && FWatchProgram->Active(); }

void TMainWindow4::Init() {
  TMDApplicationInit* app = FApp;
  std::string damaged = app ? app->FilesErrorLoad() : std::string();
  mainwindow_init::LoadSessionsList(
      ProgramFolder() + mainwindow_init::kSessionsFile,
      [](const std::string& Path) {
        TFLCollectOutSessionDSInfo sessions;
        const std::string error = sessions.Load(Path);
        if (!error.empty()) throw Exception(error);
      },
      damaged);
  if (const std::optional<mainwindow_init::TDamagedNotice> notice = mainwindow_init::DamagedFilesNotice(damaged)) {
    ShowWarning(notice->Text, tbOk, notice->Heading);
    if (app) app->SetFilesErrorLoad("");
    if (notice->NewSession) NewSession(spClearAll);
  }
  // The organisations' files resume on the page they were left on; the
  // other kinds of session start from the first.
  const int page = mainwindow_project::StartPage(CurrentProject(), RunningSessionType());
  if (FPages && page > 0 && page < FPages->count() && FPages->isTabVisible(page)) FPages->setCurrentIndex(page);
}

void TMainWindow4::RefreshTrees() {
  FModelChanged = false;
  if (!FLinking) return;
  FLinking->Show(&CarrierSession()->CollectCarrier(), CurrentProject());
  UpdateStepHints();
}

void TMainWindow4::ClearTrees() {
  if (!FLinking) return;
  FLinking->Page().FinishFill();
  FLinking->Page().Source().Clear();
  FLinking->Page().Main().Clear();
}

void TMainWindow4::BindModelEvents() {
  if (TMDProject* project = CurrentProject()) {
    project->OnLoadCFGFile = [this](TMDProject&) { FollowModelLater(); };
    project->OnBuildTambrix = [this](TMDProject&) { FollowModelLater(); };
  }
  TMDCollectCarrier& carriers = CarrierSession()->CollectCarrier();
  carriers.OnAddCarrier = [this](TMDCarrier&) { FollowModelLater(); };
  carriers.OnDeleteCarrier = [this](TMDCarrier&) {
    // Raised on the GUI thread before the carrier goes, and the rows name
    // it: both trees are emptied at once (as a rebuild begins) and filled
    // again once the change is done.
    ClearTrees();
    FollowModelLater();
  };
}

void TMainWindow4::FollowModelLater() {
  // Raised in the middle of the change, on whatever thread made it: the
  // trees are rebuilt from the GUI thread once it is done.
  if (FModelChanged.exchange(true)) return;
  QMetaObject::invokeMethod(this, [this] { FollowModelNow(); }, Qt::QueuedConnection);
}

void TMainWindow4::FollowModelNow() {
  if (!FModelChanged) return;
  // A modal window, an update or a scan means a command is still changing
  // the model (a scan's thread writes the carriers): asked again shortly.
  const QWidget* modal = QApplication::activeModalWidget();
  if ((modal && modal != this) || UpdateNestingCount() > 0 || FScanning) {
    QTimer::singleShot(100, this, [this] { FollowModelNow(); });
    return;
  }
  RefreshTrees();
}

void TMainWindow4::ShowProjectCaption() {
  TMDProject* project = CurrentProject();
  if (const std::optional<TMainWindowMode> mode = mainwindow_project::RestoredCaptionMode(project))
    ShowCaption(*mode, project->MetadataFileName());
}

void TMainWindow4::ShowCaption(TMainWindowMode Mode, const std::string& Cfg) {
  // The program's title by work mode, then the carrier under control or
  // the CFG the project was loaded from, with its whole path.
  FPresenter->SetCaptionToProject(GetProgramTitle(3), Mode, mainwindow_project::CaptionPath(CurrentProject(), Cfg));
  setWindowTitle(Qt8(FPresenter->Caption()));
}

void TMainWindow4::ForgetCurrentCfg() {
  FPresenter->ForgetLoadedCfg();
  FLoadedCfgFile.clear();
  setWindowTitle(Qt8(FPresenter->Caption()));
}

void TMainWindow4::ShowDatabaseState(bool Connected) {
  if (FDatabaseShown == static_cast<int>(Connected)) return;
  FDatabaseShown = Connected;
  QLabel* panel = FStatus[3];
  const QStyle::StandardPixmap picture = Connected ? QStyle::SP_DriveNetIcon : QStyle::SP_DialogCancelButton;
  panel->setPixmap(style()->standardIcon(picture, nullptr, panel).pixmap(16, 16));
  panel->setProperty("databaseConnected", Connected);
}

void TMainWindow4::UpdateStepHints() {
  if (!FLinking || !FPages) return;
  if (UpdateCommandStates) UpdateCommandStates();
  const int current = FPages->currentIndex();
  std::string focus;
  if (current <= 0) {
    TLinkingPage& page = FLinking->Page();
    TMDProject* project = CurrentProject();
    const bool carrierControl = project && project->MasterStep().IsWorkWithCarrier();
    const TLinkingSteps steps = LinkingStepHints(page.Main().RowCount(kRootRow) > 0,
                                                 page.Source().RowCount(kRootRow) > 0, page.LinkedFileCount() > 0,
                                                 carrierControl);
    FStatus[0]->setText(Qt8(steps.Panel0));
    FStatus[1]->setText(Qt8(steps.Panel1));
    focus = steps.FocusButton;
  } else if (PageSteps) {
    focus = PageSteps(current);
  } else {
    FStatus[0]->clear();
    FStatus[1]->clear();
  }
  // The next step's button takes the focus, so Enter goes on with the work.
  if (focus.empty() || !isVisible()) return;
  if (auto* button = findChild<QWidget*>(QString::fromLatin1(focus.c_str()));
      button && button->isVisible() && button->isEnabled())
    button->setFocus(Qt::OtherFocusReason);
}

void TMainWindow4::WaitTreeFill() {
  if (FLinking)
    FLinking->Page().FinishFill();
  else
    WaitCarrierScan();
}

void TMainWindow4::WaitCarrierScan() {
  if (!FScanning) return;
  TMessageQueue* queue = MainThreadQueue();
  // Without the main queue the scan's end runs on its own thread; a stopped
  // queue runs nothing more.
  if (!queue || !queue->IsOwnerThread() || !queue->ProcessUntil([this] { return !FScanning; })) FScanning = false;
}

bool TMainWindow4::OpenFolder(const std::string& Folder) {
  if (!DirectoryExists(Folder)) return false;
  WaitTreeFill();
  TAddFileToCarrier scan;
  scan.SetContainingFolder(IncludeTrailingPathDelimiter(Folder));
  scan.SetCollectCarriers(&CarrierSession()->CollectCarrier());
  scan.SetIncludeArchContent(true);
  scan.Execute();
  RememberFolder(Folder);
  RefreshTrees();
  return true;
}

int TMainWindow4::ChooseFolderCommand() {
  TMDProject* project = CurrentProject();
  if (!project) return mrCancel;
  // The chosen folder is written to the operation modes: a locked file is
  // waited for with the user, and giving up changes nothing.
  if (!WaitFileAccessible(ProgramFolder() + "OperationModes.xml")) return mrCancel;
  TMDApplicationInit* app = FApp;
  const int32_t before = app ? app->Status() : soUnknown;
  if (app) app->SetStatus(soSelectFolder);
  // The scan adds to the carriers the fill threads read.
  WaitTreeFill();
  const int result = AddFilesFromFolder(FParams, *project, CarrierSession()->CollectCarrier(),
                                        [this, project](TWorkerThread& Scan) {
    FScanning = false;
    if (Scan.Terminated())
      LogText(StrFormat("Выбор каталога \"%s\" с файлами для контроля отменен пользователем.",
                        project->OperationModes().CurrentPathDSKO().c_str()));
    CarrierSession()->CollectCarrier().ExecCheckFilesExists();
    RefreshTrees();
  }, {[](const std::string& Caption) { StartWait(Caption); }, [] { StopWait(); }},
     [this](bool Busy) { Busy ? FParams.BeginUpdate() : FParams.EndUpdate(); });
  // The end comes through the main queue, never before this returns.
  if (result == mrOk && MainThreadQueue()) FScanning = true;
  if (app) app->SetStatus(result == mrOk ? soUnknown : before);
  if (const std::optional<std::string> folder = mainwindow_project::FolderChosen(*project, result))
    RememberFolder(*folder);
  UpdateStepHints();
  return result;
}

bool TMainWindow4::StartCarrierControl() {
  TMDProject* project = CurrentProject();
  if (!project) return false;
  WaitTreeFill();
  TMDCollectCarrier& carriers = CarrierSession()->CollectCarrier();
  if (FFreeSpace && !mainwindow_carrier_control::CheckSpace(*FFreeSpace, carriers, *project)) {
    RefreshTrees();
    return false;
  }
  // A control of carriers made by the program: its sessions count, no new
  // carrier is made from it.
  if (FPages->count() > 3) {
    FPages->setTabVisible(2, true);
    FPages->setTabVisible(3, false);
  }
  LogCarrierLinks(*project, [](const std::string& Line) { LogText(Line); });
  RefreshTrees();
  return true;
}

int TMainWindow4::LinksAuto() {
  if (!FLinking) return 0;
  const int linked = FLinking->LinkAll();
  UpdateStepHints();
  return linked;
}

void TMainWindow4::SaveParameters() {
  // A scan or a fill may be reading or writing the carriers.
  WaitTreeFill();
  WaitCarrierScan();
  if (FApp) {
    try {
      FApp->SaveAppParam();
    } catch (const std::exception& e) {
      ShowError(e.what());
    }
  }
  // Its own failures are told by the file's writer.
  AppINIRoot().Save();
}

int TMainWindow4::AddDroppedFiles(const std::vector<std::string>& Paths) {
  // The drop shows its progress and "ESC - прервать"; Escape takes back every
  // file of the drop. The window keeps painting and answering between the
  // files.
  struct TDropStop final : TWorkerThread {
    void Execute() override {}
  } stop;
  bool shown = false;
  std::chrono::steady_clock::time_point served;
  TLinkingDropAdder::THooks hooks;
  hooks.Log = [](const std::string& Line) { LogText(Line); };
  hooks.BeginProgress = [this, &stop, &shown](int Max, const std::string& Caption) {
    if (!shown) {
      BeginProgress(Max, Caption, &stop);
      shown = true;
      return;
    }
    SetProgressCaption(Caption);
    FProgress->setMaximum(std::max(Max, 0));
  };
  hooks.StepProgress = [this, &served] {
    IncProgress(0);
    const auto now = std::chrono::steady_clock::now();
    if (now - served < std::chrono::milliseconds(50)) return;
    served = now;
    QCoreApplication::processEvents();
  };
  hooks.Stopped = [&stop] { return stop.Terminated(); };
  WaitTreeFill();
  TLinkingDropAdder adder(CarrierSession()->CollectCarrier(), std::move(hooks));
  // Further drops wait until this one is in.
  FLinking->DropFiles().SetActive(false);
  BeginUpdate();
  const int added = adder.Add(Paths);
  EndUpdate();
  if (shown) EndProgress();
  FLinking->DropFiles().SetActive(true);
  for (const std::string& missing : adder.Missing()) LogText("Файл не найден: " + missing);
  RefreshTrees();
  return added;
}

TMainWindowPresenter::THooks TMainWindow4::OwnHooks() {
  TMainWindowPresenter::THooks h;
  h.ShowWorkModeDialog = [this](std::string& Chosen) {
    return ShowWorkModeDialog(this, FParams, RunningSessionType(), Chosen, &FWorkModeMemory);
  };
  h.LoadCfg = [this](const std::string& Cfg, bool FromRequest) {
    if (LoadCfgCommand) {
      if (!LoadCfgCommand(Cfg)) return false;
      mainwindow_project::CfgLoaded(CurrentProject(), FromRequest);
      return true;
    }
    if (!FApp) return false;
    try {
      IAppProject* project = FApp->GetCurrProject();
      if (!project->LoadMetadataTambrix(Cfg)) return false;
      project->BuildMDTambrix();
      return true;
    } catch (const std::exception& e) {
      // The loader's own message; the user chooses again.
      ShowError(e.what());
      return false;
    }
  };
  h.RunCfgEditorMode = [this] {
    if (CfgEditorMode) CfgEditorMode();
  };
  // Before the main window shows its data the configurator stands alone and
  // may be minimised.
  h.ShowMessageConfigurator = [this](const std::string&) { ShowErrorManager(this, !FShown); };
  h.AddCarriersFromFolder = [this] {
    TMDProject* project = CurrentProject();
    if (!project) return static_cast<int>(mrCancel);
    WaitTreeFill();
    TToolFileHashTool hashTool(FFolders.Temp());
    const int result = AddCarriersFromFolder(
        FParams, *project, CarrierSession()->CollectCarrier(), [this] { NewSession(spClearAll); },
        [project](const std::string& MDXmlFile) {
          // The carrier's own project replaces the current one.
          const std::string error = LoadObjectFromXml(MDXmlFile, *project, true);
          if (!error.empty()) throw Exception(error);
          project->LoadMetadataByCarrier(false);
        },
        hashTool, FFolders.Temp(), {[](const std::string& Caption) { StartWait(Caption); }, [] { StopWait(); }});
    mainwindow_project::CarriersChosen(*project, result, RunningSessionType());
    if (result == mrOk) RefreshTrees();
    return result;
  };
  return h;
}

int TMainWindow4::RunWorkModeCommand() {
  // A new CFG replaces the project the fill threads read.
  WaitTreeFill();
  const TWorkModeLoopGuard loop(*this);  // update, watches off till the end (MainWindowMenus)
  const int code = FPresenter->RunWorkModeCommand();
  ApplyWorkModeChoice(*this, code);  // the date prefix of the chosen work (MainWindowMenus)
  RefreshTrees();
  if (code == wmrCarrierControl) {
    if (TMDProject* project = CurrentProject(); project && !project->MetadataFileName().empty()) {
      ShowCaption(mwmCarrier, project->MetadataFileName());
    }
  } else if (!FPresenter->LoadedCfg().empty()) {
    // Carriers are made of the organisations' files only, never of a
    // carrier under control.
    if (FPages->count() > 3)
      FPages->setTabVisible(3, mainwindow_project::CarriersPageShown(CurrentProject(), RunningSessionType()));
    ShowCaption(code == wmrRequestCfg ? mwmUser : mwmStandard, FPresenter->LoadedCfg());
    RememberRecent(FLastCfgLoad, FPresenter->LoadedCfg(), kRecentCfgs);
  }
  return code;
}

void TMainWindow4::showEvent(QShowEvent* Event) {
  QMainWindow::showEvent(Event);
  if (FShown) return;
  FShown = true;
  if (FLeftTreeShare > 0)
    QTimer::singleShot(0, this, [this] {
      auto* splitter = FLinking ? FLinking->findChild<QSplitter*>(QStringLiteral("Splitter1")) : nullptr;
      if (!splitter || splitter->count() != 3) return;
      QList<int> sizes = splitter->sizes();
      const int trees = sizes[0] + sizes[2];
      const int left = mainwindow_settings::RestoredLeftTreeWidth(static_cast<int>(trees * FLeftTreeShare + 0.5), trees);
      sizes[0] = left;
      sizes[2] = trees - left;
      splitter->setSizes(sizes);
    });
  if (FBindStatistics) {
    const std::optional<std::string> failure = mainwindow_show::BindStatisticsPlugin([this] {
      TFillStatisticsError statistics(RunMainQueue());
      statistics.PathToFile = IncludeTrailingPathDelimiter(FFolders.Output());
      statistics.Operations();
    });
    if (failure) {
      ShowError(*failure);
      FExitCode = ecStartFailed;
      FClosingForced = true;
      QTimer::singleShot(0, this, [this] { close(); });
      return;
    }
  }
  if (!FCfgAtShow.empty() && LoadCfgCommand) {
    QTimer::singleShot(0, this, [this] {
      WaitTreeFill();
      if (LoadCfgCommand(FCfgAtShow)) {
        ShowCaption(mwmStandard, FCfgAtShow);
      }
      RefreshTrees();
    });
    return;
  }
  // A project restored at the start names its CFG in the caption, as a
  // load does.
  ShowProjectCaption();
  if (FWorkModeAtShow) QTimer::singleShot(0, this, [this] { RunWorkModeCommand(); });
}

void TMainWindow4::closeEvent(QCloseEvent* Event) {
  // A forced close (no room left on the disk, a library that failed) asks
  // nothing and keeps nothing.
  const bool forced = FClosingForced;
  if (!forced) {
    const mainwindow_close::TUserClose asked = mainwindow_close::UserClose(FParams);
    // From the sessions page on, the user has gone past the control.
    if (!asked.Allowed) {
      // The client learns that the user wanted to close (CloseReqFlag).
      if (asked.TellClient)
        if (FApp) FApp->SetCloseRequest(true);
      FWorkDone = false;
      Event->ignore();
      return;
    }
    if (!FWorkDone && !FPresenter->CloseQuery(FPages && FPages->currentIndex() >= 2)) {
      FWorkDone = false;
      Event->ignore();
      return;
    }
  }
  Event->accept();
  KeepParametersOnClose(!forced);
}

void TMainWindow4::CloseWorkDone() {
  FWorkDone = true;
  close();
}

void TMainWindow4::KeepParametersOnClose(bool Confirmed) {
  TMDApplicationInit* app = FApp;
  if (!app) return;
  TMDProject* project = CurrentProject();
  const bool carrierControl = project && project->MasterStep().IsWorkWithCarrier();
  if (!mainwindow_close::KeepsParameters(mainwindow_close::CloseStateOf(FParams, Confirmed, carrierControl))) return;
  // The fill threads and a scan read the carriers that are sorted and saved.
  WaitTreeFill();
  WaitCarrierScan();
  mainwindow_close::THooks hooks;
  hooks.StartWait = [](const std::string& Caption) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    StartWait(Caption);
  };
  hooks.StopWait = [] {
    StopWait();
    QApplication::restoreOverrideCursor();
  };
  hooks.StopFreeSpaceMonitor = [this] {
    if (FFreeSpace) FFreeSpace->Stop();
  };
  hooks.StoreActivePage = [this, project] {
    if (project) project->MasterStep().PageIndex = FPages->currentIndex();
  };
  hooks.SortCarrierFiles = [this] {
    TMDCollectCarrier& carriers = CarrierSession()->CollectCarrier();
    for (int i = 0; i < carriers.Count(); ++i) carriers.GetItemCarrier(i).SortFiles();
  };
  hooks.SetProgramClosing = [] { ProgramClosing() = true; };
  hooks.SaveAppParam = [app] { app->SaveAppParam(); };
  hooks.ShowError = [](const std::string& Message) { ShowError(Message); };
  mainwindow_close::KeepParameters(hooks);
}

void TMainWindow4::RegisterNotifier(TDataLinkNotifier* Notifier) {
  if (std::find(FNotifyList.begin(), FNotifyList.end(), Notifier) == FNotifyList.end()) FNotifyList.push_back(Notifier);
}

void TMainWindow4::UnregisterNotifier(TDataLinkNotifier* Notifier) { std::erase(FNotifyList, Notifier); }

QWidget* ShowStartDebugWindows(const TAppParams& Params) {
  if (!Params.Debug || Params.DebugShowMemoryCount <= 0) return nullptr;
  return ShowMemoryAvailable();
}

int RunMainWindow(TAppParams& Params, TMDApplicationInit* App,
                  const std::function<std::shared_ptr<void>(TMDApplicationInit&, TMainWindow4&)>& whileShown,
                  const std::function<void()>& startUpDone) {
  // The start-up has made the application object; a host without one gets
  // its own here.
  std::unique_ptr<TMDApplicationInit> own;
  TMDApplicationInit* app = App;
  if (!app) {
    own = std::make_unique<TMDApplicationInit>();
    own->Init(true);
    app = own.get();
  }
  // A new program version keeps the user's settings, operation modes and
  // project; it is logged and stored.
  try {
    if (ISettings* form = ProgramPresenterServices().FormSettings)
      mainwindow_settings::ApplyRunningVersion(*form, VersionToString(ProgramVersion()));
  } catch (const std::exception& e) {
    LogText(e.what());
  }
  TMainWindow4 window(*app);
  ISettings* form = nullptr;
  try {
    form = ProgramPresenterServices().FormSettings;
  } catch (const std::exception& e) {
    LogText(e.what());
  }
  // The commands start from the stored recent CFGs.
  if (form) window.RestoreState(*form);
  InstallSessionPages(window);
  InstallMainWindowMenus(window, InstallMainWindowCommands(window));  // menus, tool bar (MainWindowMenus)
  window.SetBindStatisticsAtFirstShow(true);
  window.SetCfgAtFirstShow(Params.ConfigFileToLoad);
  // The work-mode choice opens by itself only when the start asks for it.
  window.SetWorkModeAtFirstShow(Params.choose_window_open && !Params.Embedding);
  window.Init();
  window.show();
  ShowStartDebugWindows(Params);
  // A second start from this folder brings this window forward.
  TRunningInstanceBeacon beacon(window, ProgramFolder());
  std::shared_ptr<void> serving = whileShown ? whileShown(*app, window) : nullptr;
  if (startUpDone) startUpDone();
  QApplication::exec();
  serving.reset();
  if (form) window.SaveState(*form);
  return window.ExitCode();
}

}  // namespace zavek
