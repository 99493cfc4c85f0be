#include "ui/qt/MainWindowSessionPages.h"

#include <atomic>
#include <exception>
#include <thread>
#include <utility>
#include <vector>

#include <QtGui/QAction>
#include <QtGui/QCursor>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTabWidget>

#include "app/FileViewer.h"
#include "carriers/CarrierSession.h"
#include "platform/AsciiCase.h"
#include "logging/Logger2.h"
#include "project/WorkAnimate.h"
#include "platform/DialogPresenter.h"
#include "platform/FileIO.h"
#include "platform/FileSystem.h"
#include "platform/MessageQueue.h"
#include "platform/ProgramLog.h"
#include "platform/Path.h"
#include "project/Project.h"
#include "metadata/model/MDOSession.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "ui/qt/RunControlPage.h"
#include "project/SessionMetadata.h"
#include "reports/FillStatisticsError.h"
#include "reports/OutInfoSessions.h"
#include "services/AppParams.h"
#include "services/Dialogs.h"
#include "services/FileRoutines.h"
#include "services/RunFolders.h"
#include "ui/presenters/integrity/CarrierCreate.h"
#include "ui/presenters/integrity/CarrierHashCommand.h"
#include "ui/presenters/common/PresenterServices.h"
#include "ui/qt/CarrierCreateWindow.h"
#include "ui/qt/DialogHost.h"
#include "ui/qt/InputHashWindow.h"
#include "ui/qt/MainWindow4.h"
#include "ui/qt/MainWindowLinkingPage.h"
#include "ui/qt/PagesView.h"
#include "ui/qt/QtText.h"

namespace zavek {

// ---- TQtSessionsHost -------------------------------------------------------------

TQtSessionsHost::TQtSessionsHost(TMainWindow4& Window, TPresenterServices& Services, TAppParams& Params,
                                 std::string ServiceFile)
    : FWindow(Window), FServices(Services), FParams(Params), FServiceFile(std::move(ServiceFile)) {}

std::string TQtSessionsHost::ServiceFile() {
  return FServiceFile.empty() ? ProgramFolder() + "SessionsDSInfo.xml" : FServiceFile;
}

std::string TQtSessionsHost::OutputFolder() { return IncludeTrailingPathDelimiter(FWindow.Folders().Output()); }

void TQtSessionsHost::SetWatches(bool On) { FWindow.SetFolderWatches(On); }

namespace {
// A run over the session folders goes on a thread of its own while the GUI
// thread keeps serving its events (and the run's questions, which the
// program's dialogs bring over to it); called elsewhere, it runs in place.
// A failure of the run passes on to the caller, on the GUI thread.
void SessionFoldersOffTheGuiThread(const std::function<void()>& Run) {
  TMessageQueue* main = MainThreadQueue();
  if (!main || !main->IsOwnerThread()) return Run();
  std::atomic<bool> done{false};
  std::exception_ptr failure;
  std::thread worker([&] {
    try {
      Run();
    } catch (...) {
      failure = std::current_exception();
    }
    done = true;
    main->Wake();
  });
  main->ProcessUntil([&] { return done.load(); });
  worker.join();
  if (failure) std::rethrow_exception(failure);
}

// A rescan or an adding runs inside the application's update bracket, so
// that the window's commands wait for it, and under the hour-glass.
// Adding an output folder of another place ("Out") is an update of the
// application as well.
template <class TRun>
int SessionFoldersRunOffTheGuiThread(TAppParams& Params, TMainWindow4* Application, TRun& Run) {
  struct TBracket {
    TAppParams& P;
    TMainWindow4* App;
    TBracket(TAppParams& Params, TMainWindow4* Application) : P(Params), App(Application) {
      P.BeginUpdate();
      if (App) App->BeginUpdate();
      QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~TBracket() {
      QApplication::restoreOverrideCursor();
      if (App) App->EndUpdate();
      try {
        P.EndUpdate();
      } catch (const std::exception& e) {
        LogText(e.what());
      }
    }
  } bracket(Params, Application);
  int result = -1;
  SessionFoldersOffTheGuiThread([&] { result = Run.Run(); });
  return result;
}
}  // namespace

void TQtSessionsHost::OffTheGuiThread(const std::function<void()>& Work) { SessionFoldersOffTheGuiThread(Work); }

int TQtSessionsHost::ScanOutputFolder(std::unique_ptr<TFLCollectOutSessionDSInfo>& Saved) {
  // One run at a time: the page's buttons stay live while it goes.
  if (FRunning) return -1;
  FRunning = true;
  TCollectOutInfo collect;
  TReadOutDirSelf scan(collect, *this, ServiceFile());
  scan.ShowMessageError = true;
  const int result = SessionFoldersRunOffTheGuiThread(FParams, nullptr, scan);
  Saved = scan.TakeSavedSessions();
  FRunning = false;
  return result;
}

bool TQtSessionsHost::FolderFilesAccessible(const std::string& Folder) { return CheckFolderFilesAccessible(Folder); }

std::optional<std::string> TQtSessionsHost::ChooseSessionFolder() {
  if (!FServices.Files) return std::nullopt;
  return FServices.Files->ChooseFolder("Выбор каталога сеанса контроля", OutputFolder());
}

int TQtSessionsHost::AddSessionFolder(const std::string& Folder) {
  if (FRunning) return -1;
  FRunning = true;
  TCollectOutInfo collect;
  TAddToOutDir add(collect, *this, ServiceFile());
  add.FileName = Folder;
  const int result = SessionFoldersRunOffTheGuiThread(
      FParams, AsciiSameText(ExtractFileName(ExcludeTrailingPathDelimiter(Folder)), "Out") ? &FWindow : nullptr, add);
  FRunning = false;
  return result;
}

bool TQtSessionsHost::OutputFolderWritable() { return CheckProgramDirsWritable({"Out"}); }

bool TQtSessionsHost::OpenDocument(const std::string& Path) {
  return FServices.Desktop && FServices.Desktop->OpenFolder(Path);
}

std::string TQtSessionsHost::OperationsDescr(TFLOutInfo& Info, const std::string& Folder) {
  TMDProject* project = FWindow.CurrentProject();
  return project ? project->GetOutInfoOperationsDescr(Info, Folder) : std::string();
}

void TQtSessionsHost::LockControlFile() {
  if (TMDProject* project = FWindow.CurrentProject()) project->LockControlFile();
}

void TQtSessionsHost::UnLockControlFile() {
  if (TMDProject* project = FWindow.CurrentProject()) project->UnLockControlFile();
}

namespace {

// The two questions about the session folders met: a warning under the
// given title with buttons of their own and "Запомнить выбор", which opens
// unticked; ticked, it turns the caller's Remember over. The answer is the
// value of the button pressed, faClosed without one.
int AskAboutSessionFolder(const std::string& Title, const std::string& Text,
                          std::vector<std::pair<TTaskCustomButton, int>> Buttons, bool& Remember) {
  TTaskMessage msg;
  msg.Text = Text;
  msg.Title = Title;
  msg.Kind = tmkWarning;
  msg.Buttons = 0;
  for (const auto& b : Buttons) msg.CustomButtons.push_back(b.first);
  msg.VerificationText = "Запомнить выбор";
  bool ticked = false;
  msg.VerificationTicked = &ticked;
  const int answer = Dialogs().ShowTaskMessage(msg);
  if (ticked) Remember = !Remember;
  for (const auto& b : Buttons)
    if (b.first.Result == answer) return b.second;
  return faClosed;
}

}  // namespace

int TQtSessionsHost::AskSkipOrCancel(const std::string& Title, const std::string& Text, bool& Remember) {
  return AskAboutSessionFolder(Title, Text, {{{"Пропустить", mrIgnore, true}, faSkip}, {{"Отмена", mrCancel, false}, faCancel}},
                               Remember);
}

int TQtSessionsHost::AskYesNoCancel(const std::string& Title, const std::string& Text, bool& Remember) {
  return AskAboutSessionFolder(
      Title, Text,
      {{{"Да", mrYes, true}, faYes}, {{"Нет", mrNo, false}, faNo}, {{"Отмена", mrCancel, false}, faCancel}}, Remember);
}

void TQtSessionsHost::BeginProgress(int32_t Count, const std::string& Text) { FWindow.BeginProgress(Count, Text, nullptr); }
void TQtSessionsHost::IncProgress() { FWindow.IncProgress(0); }
void TQtSessionsHost::EndProgress() { FWindow.EndProgress(); }
TMessageQueue* TQtSessionsHost::MainQueue() { return FWindow.RunMainQueue(); }

// ---- TMainWindowSessionPages ------------------------------------------------------

TMainWindowSessionPages::TMainWindowSessionPages(TMainWindow4& Window, TPresenterServices& Services,
                                                 std::string ServiceFile)
    : QObject(&Window), FWindow(Window), FServices(Services) {
  TAppParams& params = Window.Params();
  FSessionsHost = std::make_unique<TQtSessionsHost>(Window, Services, params, std::move(ServiceFile));
  FCarriersHost = std::make_unique<TQtCarriersHost>(
      Services, Window.Folders(), [this] { return FSessionsHost->ServiceFile(); },
      [&Window] { Window.NewSession(spClearAll); }, FSessionsHost.get());
  FSessions = std::make_unique<TSessionsPagePresenter>(*FSessionsHost, params.AppMode() == apmZAVEKKO);
  FCarriers = std::make_unique<TCarriersPagePresenter>(*FCarriersHost);
  FSessionsView = new TSessionsPageView(*FSessions);
  FCarriersView = new TCarriersPageView(*FCarriers);
  FSessionsView->OnShowProtocol = [this] { ShowProtocol(); };
  FSessionsView->OnShowStatistics = [this] { ShowStatistics(); };
  FSessionsView->OnShowInventory = [this] { ShowInventory(); };
  FSessionsView->OnDeleteSession = [this] { DeleteSession(); };
  FSessionsView->OnCreateCarrier = [this](int MediaType) { CreateCarrier(MediaType); };
  // "Очистить все" took the sessions as well; an empty carriers list hands
  // over to the first page.
  FCarriersView->OnCleared = [this] { FSessions->Refresh(); };
  FCarriersView->OnEmpty = [&Window] {
    if (Window.Pages() && Window.Pages()->currentIndex() == 3) Window.Pages()->setCurrentIndex(0);
  };
  Window.SetPage(2, FSessionsView);
  Window.SetPage(3, FCarriersView);
  // The watches tell the pages what changed on disk.
  Window.OnOutputFolderChange = [this] { FSessions->Refresh(); };
  Window.OnCarriersFolderChange = [this] { FCarriers->Refresh(); };
  auto* hash = new QAction(Qt8("Рассчитать хэш-функцию"), &Window);
  hash->setObjectName("actCalcHash");
  hash->setToolTip(Qt8("Рассчитать значение хэш-функции для загруженных файлов"));
  connect(hash, &QAction::triggered, this, [this] { CalculateHash(); });
  Window.addAction(hash);
  if (TLinkingPageWidget* linking = Window.LinkingPage()) linking->AddHashCommand(hash);
  ShowHashList = [this](TInputHash& List) { return ShowInputHashWindow(List, HashListOptions(), true, 0); };
  ShowCarrierCreate = [&Window](ICarrierLayoutHost& Host, const std::function<void(TCarrierCreateRun&)>& SetUp) {
    return ShowCarrierCreateWindow(Host, Window.Folders().Temp(), SetUp);
  };
  // The viewer opens over the window.
  ShowProtocols = [&Window](const std::vector<std::string>& Protocols) {
    return ShowFilesInViewer(Protocols, pcUNKNOWN, WindowHandleOf(&Window));
  };
  ShowStatInfo = [&Window](const std::string& StatInfo) {
    TFillStatisticsError stat(Window.RunMainQueue());
    stat.ShowTreeStatistic(StatInfo, Window.Params().AppMode());
  };
  // The control page's buttons over the current session.
  if (auto* control = ControlPageOf(Window)) {
    control->OnCalcHash = [this] { CalculateHash(); };
    control->OnViewProtocol = [this] { ShowCurrentProtocol(); };
    control->OnViewStatistic = [this] { ShowCurrentStatistics(); };
  }
  FSessions->Refresh();
  FCarriers->Refresh();
}

bool TMainWindowSessionPages::ShowCurrentProtocol() {
  TMDProject* project = FWindow.CurrentProject();
  const TMDOMetadata* metadata = project ? project->MDTambrix().Metadata() : nullptr;
  if (!metadata || !ShowProtocols) return false;
  const TMDOSessionParams& params = metadata->SessionParams();
  if (params.ProtocolNameDM.empty() || !IsExistingFile(params.ProtocolNameDM)) return false;
  return ShowProtocols(ProtocolViewerFiles(params.ProtocolNameDM, params.ProtocolNameDMApp));
}

bool TMainWindowSessionPages::ShowCurrentStatistics() {
  if (!ShowStatInfo) return false;
  const TRunFolders& folders = FWindow.Folders();
  ShowStatInfo(IncludeTrailingPathDelimiter(folders.Output()) + folders.Session() + "StatInfo.xml");
  FWindow.raise();
  return true;
}

TMainWindowSessionPages::~TMainWindowSessionPages() {
  // The window's watches outlive nothing of ours.
  FWindow.OnOutputFolderChange = nullptr;
  FWindow.OnCarriersFolderChange = nullptr;
}

namespace {
// The focused row when it is a session row: the commands of a session stand
// on its own row only.
TRowKey FocusedSessionRow(const TSessionsPagePresenter& Sessions) {
  const TRowKey row = Sessions.Focused();
  return Sessions.IsSessionRow(row) && Sessions.IndexOf(row) < Sessions.SessionCount() ? row : kRootRow;
}
}  // namespace

bool TMainWindowSessionPages::ShowProtocol() {
  const TRowKey row = FocusedSessionRow(*FSessions);
  if (row == kRootRow) return false;
  return FSessions->ShowProtocol(row, ShowProtocols);
}

bool TMainWindowSessionPages::ShowInventory() {
  const TRowKey row = FocusedSessionRow(*FSessions);
  return row != kRootRow && FSessions->ShowInventory(row);
}

void TMainWindowSessionPages::DeleteSession() {
  const TRowKey row = FocusedSessionRow(*FSessions);
  if (row != kRootRow) FSessions->DeleteSession(row);
}

bool TMainWindowSessionPages::ShowStatistics() {
  const TRowKey row = FocusedSessionRow(*FSessions);
  if (row == kRootRow || !ShowStatInfo) return false;
  const std::string file = FSessions->Session(row).FullFolderPath() + "StatInfo.xml";
  if (!IsExistingFile(file)) return false;
  ShowStatInfo(file);
  return true;
}

int TMainWindowSessionPages::CalculateHash() {
  TMDCarrierSession* session = FWindow.CarrierSession();
  if (!session) return 0;
  TProjectHashCounter counter(FWindow.CurrentProject());
  TCarrierHashRun run;
  run.Project = &counter;
  run.TempFolder = FWindow.Folders().Temp();
  // A project that works on carriers checks them against their inventory;
  // the stated values are shown there and outside the credit
  // organisations' session type.
  ShowCarrierHashesFor(run, FWindow.CurrentProject(), FWindow.RunningSessionType());
  // A member is unpacked only when the disk holds it.
  run.RoomFor = UnpackRoomCheck(FWindow.FreeSpace(), FServices.System);
  run.Running = [this](TInputHash* List) {
    FRunningHash = List;
    FHashStop = {};
    if (TFreeSpaceMonitor* monitor = FWindow.FreeSpace(); monitor && List)
      FHashStop = monitor->StopOnShortage([List] { List->AbortOperation(); });
  };
  // The protocol tells when the values were computed.
  run.MarkCalcTime = SessionLoggerCalcTimes(GlobalLogger2());
  const int tasks = CalculateCarrierHashes(FWindow.Params(), session->CollectCarrier(), run, ShowHashList);
  counter.Settle();
  FWindow.RefreshTrees();
  return tasks;
}

TInputHashPresenter::TOptions TMainWindowSessionPages::HashListOptions() {
  TInputHashPresenter::TOptions options;
  options.ConfirmAllOffered = TInputHashPresenter::ConfirmAllOfferedIn(FWindow.RunningSessionType());
  options.StartWait = [](const std::string& Caption) { StartWait(Caption); };
  options.StopWait = [] { StopWait(); };
  TMDProject* project = FWindow.CurrentProject();
  if (!project) return options;
  // "в файл описи": the project's electronic inventory written to the file.
  options.SaveInventory = [this, project](const std::string& File) {
    try {
      if (!FLayoutHost) FLayoutHost = std::make_unique<TProgramCarrierLayoutHost>(FWindow.Folders().Temp());
      TMDReport* maker = FLayoutHost->ReportMakerED();
      if (!maker) return false;
      project->SaveManualDocTo(File, *maker);
      return true;
    } catch (const std::exception& e) {
      ShowError(e.what());
      return false;
    }
  };
  return options;
}

bool TMainWindowSessionPages::StopHash() {
  if (!FRunningHash || !FRunningHash->Manager()) return false;
  FRunningHash->AbortOperation();
  FWindow.UpdateStepHints();
  return true;
}

int TMainWindowSessionPages::CreateCarrier(int MediaType) {
  // Carriers are made only in the credit organisations' workplace, where
  // sessions can be ticked for them, and only of ticked sessions.
  if (!FSessions->HasChosenSessions() || !ShowCarrierCreate) return 0;
  if (!CheckProgramDirsWritable({"_OutCD", "Temp"})) return 0;
  if (!FLayoutHost) FLayoutHost = std::make_unique<TProgramCarrierLayoutHost>(FWindow.Folders().Temp(), FWindow.FreeSpace());
  const std::vector<TChosenSession> sessions = FSessions->ChosenSessions();
  const int result = ShowCarrierCreate(*FLayoutHost, [&](TCarrierCreateRun& Run) {
    Run.MediaType = MediaType;
    Run.Sessions = sessions;
  });
  if (result == 1) FWindow.Pages()->setCurrentIndex(3);
  // The run notes name conflicts in the session records: they are kept.
  try {
    FSessions->SaveSessionList();
  } catch (const std::exception& e) {
    ShowError(e.what());
  }
  FSessions->Refresh();
  FCarriers->Refresh();
  return result;
}

TMainWindowSessionPages* InstallSessionPages(TMainWindow4& Window) {
  try {
    return new TMainWindowSessionPages(Window, ProgramPresenterServices());
  } catch (const std::exception& e) {
    // Without the program's services (a bare test window) the pages stay
    // empty.
    LogText(e.what());
    return nullptr;
  }
}

}  // namespace zavek
