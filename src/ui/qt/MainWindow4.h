#pragma once
// The program's main window over its frame presenter: the four pages (the
// linking page with its two trees), the status bar of five panels, and the
// work-mode command that opens "Выбор режима работы" when the window first
// shows.
//
// Object names: "uwMainWindow4" with "PageControl1", the linking page
// "TabSheetStep3" with its trees "TLStep3Source" and "TLStep3Main", the
// status panels "StatusPanel0" … "StatusPanel4".
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QtWidgets/QMainWindow>

#include "integrity/ScanSeams.h"
#include "project/ProjectApplication.h"
#include "services/StatusedEvent.h"
#include "ui/presenters/common/FreeSpace.h"
#include "ui/presenters/mainwindow/WorkMode.h"
#include "ui/presenters/mainwindow/MainWindow.h"

class QLabel;
class QProgressBar;
class QTabWidget;

namespace zavek {

class ISettings;
class TAppParams;
class TMDApplicationInit;
class TRunFolders;
class TShellNotification;
class TLinkingPageWidget;
class TMDApplicationInit;
class TMDCarrierSession;
class TMDOSessionParams;
class TMessageQueue;

// The window is the program's project application while it lives: the
// current project is the application object's, the carrier session the
// window's own.
// It shows the progress of the folder scans in its status bar: "ESC -
// прервать" and the Escape key stop the scan that may be stopped.
class TMainWindow4 final : public QMainWindow, public IProjectApplication, public IScanApplication {
 public:
  // The window of App's run: its parameters and its folders; its project
  // and carriers are App's, and its sessions run in App's run. App must
  // outlive the window. Without hooks the window's own: the dialog, the
  // current project's loader, the CFG editor and the message configurator.
  explicit TMainWindow4(TMDApplicationInit& App, TMainWindowPresenter::THooks Hooks = {}, QWidget* Parent = nullptr);
  // A window without an application object (a test's): no project, carriers
  // of its own, no session to run; the run's parameters and folders, which
  // must outlive the window.
  TMainWindow4(TAppParams& Params, TRunFolders& Folders, TMainWindowPresenter::THooks Hooks = {},
               QWidget* Parent = nullptr);
  ~TMainWindow4() override;

  TMainWindowPresenter& Presenter() { return *FPresenter; }
  // The run's parameters, for the window's parts and its dialogs.
  TAppParams& Params() const { return FParams; }
  // The application object whose project and carriers the window shows and
  // whose run its sessions use; none in a window without one.
  TMDApplicationInit* Application() const { return FApp; }
  // The run's folders: the output folder the pages show, the service folder
  // and the session folder of the run.
  TRunFolders& Folders() const { return FFolders; }
  // The queue of the main thread of the window's run (where its sessions
  // hand what must run there); none in a window without an application
  // object.
  TMessageQueue* RunMainQueue() const;
  // The work-mode command; the caption follows the loaded CFG.
  int RunWorkModeCommand();
  // Whether the work-mode command opens once the window has first shown.
  void SetWorkModeAtFirstShow(bool Open) { FWorkModeAtShow = Open; }
  // The CFG the parameters file named ("-3462LOAD", "-4927LOAD"): loaded
  // through the window's CFG load once the window has first shown, in place
  // of the work-mode dialog.
  void SetCfgAtFirstShow(std::string Path) { FCfgAtShow = std::move(Path); }
  // Whether the first show binds the statistics plug-in; when that fails the
  // failure is shown and the window closes with ExitCode() not 0.
  void SetBindStatisticsAtFirstShow(bool Bind) { FBindStatistics = Bind; }
  int ExitCode() const { return FExitCode; }
  // The messages of the main queue for this window (extraction start and
  // end, the choice of another CFG); none without a main queue.
  TMainWindowMessages* Messages() const { return FMessages.get(); }
  QLabel* StatusPanel(int Index) const { return FStatus[static_cast<size_t>(Index)]; }
  // Panel 3: the picture of a connected database, or of none.
  void ShowDatabaseState(bool Connected);
  // The free-space guard; none without the program's services.
  // The free-space guard: work that writes on the program's disk asks it
  // first (Allows) and work that runs on its own registers its stop
  // (StopOnShortage); nullptr in a host without the program's services.
  TFreeSpaceMonitor* FreeSpace() const { return FFreeSpace.get(); }
  TLinkingPageWidget* LinkingPage() const { return FLinking; }
  // Puts a page made elsewhere (the sessions and carriers pages) on tab
  // Index 1 … 3 in place of what stood there; the window owns it.
  void SetPage(int Index, QWidget* Page);
  QTabWidget* Pages() const { return FPages; }
  // Told, in registration order, after every change of the links on the
  // first page (an automation client's file lists follow them).
  void RegisterNotifier(TDataLinkNotifier* Notifier);
  void UnregisterNotifier(TDataLinkNotifier* Notifier);

  // The stored values of the window (section "TuwMainWindow4"): the left
  // tree's column widths, the window state and the recent CFGs and folders.
  // A value that does not parse keeps its default; a recent folder that is
  // gone is left out.
  // The store given is kept: a remembered folder is written to it at once.
  void RestoreState(ISettings& Settings);
  void SaveState(ISettings& Settings) const;
  const std::vector<std::string>& LastCfgLoad() const { return FLastCfgLoad; }
  const std::vector<std::string>& LastOpenDir() const { return FLastOpenDir; }

  // The start after the application object's own: the list of known
  // sessions is read, and damaged service files are told (the session is
  // cleared when one of them held it).
  void Init();
  // The linking page from the current project and carriers; the status
  // texts after it.
  void RefreshTrees();
  // Both trees of the linking page emptied at once, before the project's
  // objects they show go (a rebuild follows with RefreshTrees).
  void ClearTrees();
  // The title names the current project's CFG, as after a load from the
  // window (the carriers' control keeps its own mode).
  void ShowProjectCaption();
  // The open-folder command on a folder: its files (and the members of its
  // archives) become a carrier. False when the folder does not exist.
  bool OpenFolder(const std::string& Folder);
  // "Выбор расположения файлов для контроля": the add-folder window, then
  // the scan of the chosen folder on its own thread; the trees follow when
  // it ends. The modal result.
  int ChooseFolderCommand();
  // Carrier control once its prepared carriers are read: the free-space
  // check of linking their files (a shortage given up empties the session),
  // then the sessions page shown, the carriers page hidden and the trees
  // filled, each link read with the carriers logged. False after a
  // shortage.
  bool StartCarrierControl();
  // The automatic linking of every free file. The number linked.
  int LinksAuto();
  // "Завершить работу": the work is done, so the command is the user's
  // answer; the window closes without the closing question and keeps the
  // session as a confirmed close does.
  void CloseWorkDone();
  // The first page's "Save": the application object's parameters (the
  // project and the carriers, as a confirmed close keeps them) and the
  // parameters file. A failure is shown with its message.
  void SaveParameters();
  // Files and folders as the file manager drops them on the left tree.
  int AddDroppedFiles(const std::vector<std::string>& Paths);
  void UpdateStepHints();
  // Waits until the trees' fill threads are done and their rows shown:
  // whatever changes the carriers or the project waits first. An open-folder
  // scan under way is waited for before (WaitCarrierScan).
  void WaitTreeFill();
  // Serves the main queue until the open-folder scan under way has ended:
  // the scan writes the carriers (and reads the project) on its own thread,
  // and its end comes through the queue.
  void WaitCarrierScan();
  bool CarrierScanUnderWay() const { return FScanning; }
  // The three folder watches: the output carriers' "_OutCD", the output
  // folder and the program folder. A control run switches them off while it
  // writes there itself. Their events arrive on the main thread and go to
  // the pages that show those folders.
  void SetFolderWatches(bool On);
  bool FolderWatchesOn() const;
  std::function<void()> OnCarriersFolderChange;
  std::function<void()> OnOutputFolderChange;
  std::function<void(const std::string& RelativePath)> OnProgramFileChange;

  // The commands' enabling (the buttons, the tabs) brought up to date; set
  // by the menus, which read the window's state.
  std::function<void()> UpdateCommandStates;
  // The status bar's guidance on a page after the first: sets panels 0 and
  // 1 and names the button of the next step ("" none). Set by the menus.
  std::function<std::string(int Page)> PageSteps;

  // "Продолжить" of the linking page: the control run's preparation of the
  // control page (installed by the control-run window); the window then
  // shows that page.
  std::function<void()> ContinueToControl;

  // The CFG load of the window's commands (the trial load, the question
  // about files loaded before, the session's record of the CFG); installed
  // with them. None: the work-mode dialog loads the CFG into the project
  // only.
  std::function<bool(const std::string& Path)> LoadCfgCommand;
  // The recent CFGs of those commands, newest first, which the window
  // stores; none: its own list of the work-mode dialog's CFGs.
  std::function<std::vector<std::string>()> RecentCfgs;

  // The metadata editor's mode of work-mode choice 4 and of the first page's
  // editor button (installed with the window's CFG commands); none: choice 4
  // only opens the dialog again and the button stays hidden.
  std::function<void()> CfgEditorMode;
  // The window follows the model: a CFG loaded or built into the current
  // project and a carrier added to or deleted from the session rebuild the
  // first page's trees (once the change is done, on the GUI thread). Bound
  // at creation; the application object's ClearEvents takes them off.
  void BindModelEvents();
  // The CFG the window named is forgotten: the caption without it, nothing
  // for "Перечитать" to read again.
  void ForgetCurrentCfg();

  // The kind of session the application object runs; none without one.
  std::optional<enumSessionType> RunningSessionType() const;

  // ---- IProjectApplication
  TMDProject* CurrentProject() override;
  bool CarrierSessionHasFiles() override;
  void NewSession(TNewSessionMode Mode) override;
  void SetLoadedCfgFileName(const std::string& FileName) override { FLoadedCfgFile = FileName; }
  // The application object's carriers when there is one (automation adds
  // files there too), else the window's own.
  TMDCarrierSession* CarrierSession() override;

  // ---- IScanApplication (called from the scan's thread)
  void BeginUpdate() override;
  void EndUpdate() override;
  void BeginProgress(int32_t Max, const std::string& Caption, TWorkerThread* Stopper) override;
  void SetProgressCaption(const std::string& Caption) override;
  void IncProgress(int32_t Value) override;
  void EndProgress() override;
  void ResetScrollBars() override;
  QProgressBar* ProgressBar() const { return FProgress; }
  QLabel* CancelLabel() const { return FCancel; }

 protected:
  void showEvent(QShowEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;

 private:
  TMainWindow4(TMDApplicationInit* App, TAppParams& Params, TRunFolders& Folders, TMainWindowPresenter::THooks Hooks,
               QWidget* Parent);
  // The steps of the window's making: the first page with its hooks, the
  // folder watches and queue, the status bar, the progress of the
  // application object and the free-space guard.
  void MakeLinkingPage();
  void FollowQueue(TMessageQueue& Queue);
  void MakeStatusBar();
  void FollowApplicationProgress();
  void StartFreeSpaceMonitor();
  // The caption for the mode with the carrier or the CFG of the project.
  void ShowCaption(TMainWindowMode Mode, const std::string& Cfg);
  // The session parameters of the current project's metadata, which a
  // control run uses; nullptr without metadata.
  TMDOSessionParams* RunningSessionParams();
  TMainWindowPresenter::THooks OwnHooks();
  void RememberFolder(const std::string& Folder);
  // A model event's rebuild, once no command is under way (no modal window,
  // update or scan: a command that changed the model rebuilds the trees
  // itself at its end, which makes this one void).
  void FollowModelLater();
  void FollowModelNow();
  // A confirmed close of the user's own session keeps it for the next start
  // (the application object's SaveAppParam), when the run parameters allow.
  void KeepParametersOnClose(bool Confirmed);

  TMDApplicationInit* const FApp;
  TAppParams& FParams;
  TRunFolders& FFolders;
  std::unique_ptr<TMainWindowPresenter> FPresenter;
  QTabWidget* FPages = nullptr;
  std::array<QLabel*, 5> FStatus{};
  std::unique_ptr<TFreeSpaceMonitor> FFreeSpace;
  std::unique_ptr<TMDCarrierSession> FCarrierSession;
  std::unique_ptr<class TAddFolderWindowInstall> FAddFolder;
  TLinkingPageWidget* FLinking = nullptr;
  std::vector<TDataLinkNotifier*> FNotifyList;
  IProjectApplication* FAppBefore = nullptr;
  IScanApplication* FScanBefore = nullptr;
  bool (*FShownProbeBefore)() = nullptr;
  QProgressBar* FProgress = nullptr;
  QLabel* FProgressCaption = nullptr;
  QLabel* FCancel = nullptr;
  TWorkerThread* FStopper = nullptr;
  std::string FLoadedCfgFile;
  std::vector<std::string> FLastCfgLoad;
  std::vector<std::string> FLastOpenDir;
  ISettings* FStateStore = nullptr;  // the store of RestoreState
  double FLeftTreeShare = 0;         // the stored left tree's share, 0 none
  std::unique_ptr<TShellNotification> FWatchOutCD;
  std::unique_ptr<TShellNotification> FWatchOut;
  std::unique_ptr<TShellNotification> FWatchProgram;
  std::unique_ptr<TMainWindowMessages> FMessages;
  class TMessageQueue* FHandledQueue = nullptr;
  bool FWorkModeAtShow = true;
  // The wait cursors the application's update brackets have set.
  int FUpdateCursors = 0;
  // The wait cursor the shown extraction animation holds.
  bool FExtractCursor = false;
  // What panel 3 shows: -1 nothing yet, 0 no database, 1 a connected one.
  int FDatabaseShown = -1;
  // The work-mode dialog's tab and lines from one opening to the next.
  TWorkModeMemory FWorkModeMemory;
  std::string FCfgAtShow;
  bool FBindStatistics = false;
  int FExitCode = 0;
  bool FClosingForced = false;
  bool FWorkDone = false;  // the close needs no question
  bool FShown = false;
  bool FScanning = false;  // GUI thread only
  std::atomic<bool> FModelChanged{false};  // a model event's rebuild is due
};

// "-DEBUG -SM": the memory window beside the main window, one at most; none
// without those switches.
QWidget* ShowStartDebugWindows(const TAppParams& Params);

// The interactive start: the main window over App, the application object
// the start-up made with its service files (none: one of its own, in the
// program's run, whose parameters Params are), until it closes; the exit
// status. whileShown: runs once the window is shown, over the application
// object the window shows (the automation service of "-AUTOMATION"); what it
// returns lives until the loop has ended.
int RunMainWindow(TAppParams& Params, TMDApplicationInit* App,
                  const std::function<std::shared_ptr<void>(TMDApplicationInit&, TMainWindow4&)>& whileShown = {},
                  const std::function<void()>& startUpDone = {});

}  // namespace zavek
