#pragma once
// The main window's frame without Qt: its caption, its four pages, the
// closing question and the work-mode command that opens "Выбор режима
// работы" and acts on its result.
//
//   TMainWindowPresenter frame(hooks);
//   frame.RunWorkModeCommand();      // the dialog, then load / edit / control
//   if (frame.CloseQuery(done)) SaveAppParam();
#include <array>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "vocabulary/RunVocabulary.h"

namespace zavek {

class ISettings;
class TAppParams;

// The window's stored values (section "TuwMainWindow4" of "zavek.ini").
namespace mainwindow_settings {
constexpr const char* kSection = "TuwMainWindow4";
// The recent CFGs and folders: entries joined with "?".
std::vector<std::string> SplitStoredList(const std::string& Value);
std::string JoinStoredList(const std::vector<std::string>& Items);
// The left tree's width on restore: half the panel without a stored one;
// never narrower than 200 and leaving the right tree 200.
int RestoredLeftTreeWidth(std::optional<int> Stored, int PanelWidth);
// A stored integer; a value that does not parse takes the default.
int StoredInt(ISettings& Settings, const char* Key, int Default);
// At start: a changed program version is logged and stored; the settings,
// operation modes and project files stay, and only stored values of the
// window that no longer parse are put back to their defaults. True when the
// version changed.
bool ApplyRunningVersion(ISettings& Settings, const std::string& Running);
}  // namespace mainwindow_settings

// The window's initialisation: the list of known sessions and the service
// files the application object found damaged.
namespace mainwindow_init {
constexpr const char* kSessionsFile = "SessionsDSInfo.xml";
// Reads the list of known sessions (the file at Path, named kSessionsFile).
// A list that does not read is deleted, logged and named in Damaged ("• "
// name, line end) as the application object names its own; a missing file
// is no fault. False when the list was damaged.
bool LoadSessionsList(const std::string& Path, const std::function<void(const std::string& Path)>& Load,
                      std::string& Damaged);

// The warning about the damaged service files, when there are any.
struct TDamagedNotice {
  std::string Text;
  std::string Heading;
  // The output folder is scanned again (the sessions list was damaged).
  bool RescanSessions = false;
  // The current session is cleared.
  bool NewSession = false;
};
std::optional<TDamagedNotice> DamagedFilesNotice(const std::string& Damaged);
}  // namespace mainwindow_init

namespace mainwindow_texts {
// The log line of a new session, with the available memory before and after
// (FormatByteSize).
constexpr const char* kSessionCleared =
    "Выполнена очистка текущего сеанса контроля. Размер доступной памяти до очистки: %s, после: %s.";
}  // namespace mainwindow_texts

struct TMessage;
class TFreeSpaceMonitor;
class TMDCollectCarrier;
class TMDProject;

// Carrier control, once the prepared carriers are read.
namespace mainwindow_carrier_control {
// The linking condition of the free-space guard with what linking every
// free file of the carriers would bring in (the session's factor, no
// ignoring). When the user gives it up ("Прервать") the project is reset
// and the carriers emptied, and the control does not start: false.
bool CheckSpace(TFreeSpaceMonitor& Monitor, TMDCollectCarrier& Carriers, TMDProject& Project);
}  // namespace mainwindow_carrier_control

// The first show of the window.
namespace mainwindow_show {
// Binds the statistics plug-in (Bind raises when it cannot serve). None when
// it is bound; else the text to show and log, "%s\r\n%s" of the parameters
// file's text MER_00018 and the failure: the program then ends.
std::optional<std::string> BindStatisticsPlugin(const std::function<void()>& Bind);
// The log line of a failure nothing else caught.
std::string UnhandledFailureText(const std::string& What);
}  // namespace mainwindow_show

// The messages other parts send the main window through the main queue: the
// archive manager's extraction start and end (0x401, 0x403) and the
// project's choice of another CFG after its CFG file was deleted (1035, with
// the word parameter 0: the work-mode command, 1: the CFG loaded again).
class TMainWindowMessages {
 public:
  // The archive manager's own kinds (TArchiveManager::kMsgExtractStart and
  // kMsgExtractEnd, which the window is handed as its notification queue).
  static constexpr int kExtractStart = 0x401;
  static constexpr int kExtractEnd = 0x403;
  static constexpr const char* kExtracting = "Распаковка архива...";

  struct THooks {
    std::function<void(const std::string& Caption)> StartWaitAnimation;
    std::function<void()> StopWaitAnimation;
    // Closes the active modal window unless it is the main window.
    std::function<void()> CloseActiveModal;
    std::function<void()> RunWorkModeCommand;
    std::function<void()> ReloadCfg;
  };

  explicit TMainWindowMessages(THooks Hooks) : FHooks(std::move(Hooks)) {}
  // Acts on a message of the window's kinds; false for any other kind. On
  // the queue's own thread only.
  bool Handle(const TMessage& Message);

 private:
  // The animation follows the extractions under way: it starts with the
  // first and stops when the last has ended, so one extracting thread's end
  // does not stop it under another's work. Starting and stopping serve the
  // queue themselves (the animation winds down on it): a message that comes
  // meanwhile only counts, and the outer handler follows it afterwards, so
  // the animation is never started or stopped inside itself.
  void FollowExtractions();

  THooks FHooks;
  int FExtracting = 0;
  bool FShown = false;
  bool FStopWanted = false;
  bool FFollowing = false;
};

// What a closing window keeps for the next start.
namespace mainwindow_close {
constexpr const char* kSavingParameters = "Идёт сохранение параметров программы...";

struct TCloseState {
  bool Confirmed = false;       // the user said yes (not a forced close)
  bool Automation = false;      // an automation client drives the program
  bool AutoFile = false;        // started with "-AUTOFILE"
  bool WorkAsKO = false;        // the work mode is apmZAVEKKO
  bool CarrierControl = false;  // the session controls prepared carriers
};
// Only the user's own session is kept: a confirmed close in the ПЛ work mode
// that is not a carrier control, neither automated nor "-AUTOFILE".
bool KeepsParameters(const TCloseState& State);
// The state of a closing window from the run's parameters.
TCloseState CloseStateOf(const TAppParams& Params, bool Confirmed, bool CarrierControl);

// A close the user asks for: an automation client owns the program's end,
// and the work-mode loop holds the run parameters in an update until it is
// done. Refused under automation, the client learns that the user wanted
// to close.
struct TUserClose {
  bool Allowed = true;
  bool TellClient = false;
};
TUserClose UserClose(const TAppParams& Params);

struct THooks {
  std::function<void(const std::string& Caption)> StartWait;  // cursor and animation
  std::function<void()> StopWait;
  std::function<void()> StopFreeSpaceMonitor;
  std::function<void()> StoreActivePage;
  std::function<void()> SortCarrierFiles;
  std::function<void()> SetProgramClosing;
  std::function<void()> SaveAppParam;
  std::function<void(const std::string& Message)> ShowError;
};
// The work of a closing window that keeps its parameters, in order. A save
// that fails is told with its message; the window closes all the same.
void KeepParameters(const THooks& Hooks);
}  // namespace mainwindow_close

// What the caption says the loaded project is.
enum TMainWindowMode { mwmStandard, mwmUser, mwmCarrier };

class TMDApplicationInit;

// What the window records in the current project and decides from it.
// Running: the kind of session the application object runs, none without
// one (a program without it counts as the organisations' session).
namespace mainwindow_project {
using TLog = std::function<void(const std::string& Line)>;
// A new session starts from nothing: with Carriers they are all deleted, the
// last first; the application's project is cleaned (a failure is logged)
// and the times of the next upload take the default date again.
void ClearSession(TMDCollectCarrier* Carriers, TMDApplicationInit* App, const TLog& Log);
// On to the control page: a project with its metadata marks the archives
// named as a data file beside them, which the page shows (one without is
// prepared by the run, which asks its own questions). A failure is logged.
void PrepareControlPage(TMDProject* Project, const TLog& Log);
// The files of a folder of the user's own choice (Result mrOk): the project
// starts from a folder, and the folder is the one to remember.
std::optional<std::string> FolderChosen(TMDProject& Project, int Result);
// A loaded CFG of a request is a configuration of the user's: the project
// starts from a folder.
void CfgLoaded(TMDProject* Project, bool FromRequest);
// Prepared carriers chosen for control (Result mrOk): the project's session
// is the kind the application runs.
void CarriersChosen(TMDProject& Project, int Result, std::optional<enumSessionType> Running);
// The page the window opens on: the organisations' files resume on the page
// they were left on; other kinds of session start from the first (0).
int StartPage(TMDProject* Project, std::optional<enumSessionType> Running);
// "Управление сформированными носителями": carriers are made of the
// organisations' files only, never of a carrier under control.
bool CarriersPageShown(TMDProject* Project, std::optional<enumSessionType> Running);
// The path the caption names: the carrier under control, else the CFG the
// session was started with, else Cfg.
std::string CaptionPath(TMDProject* Project, const std::string& Cfg);
// "Завершить работу" ends the work only after a control run.
bool WorkEnds(TMDProject* Project);
// The caption of a project restored at the start names its CFG as a load
// does, the carrier's mode for a carrier under control; none without a CFG.
std::optional<TMainWindowMode> RestoredCaptionMode(TMDProject* Project);
}  // namespace mainwindow_project

class TMainWindowPresenter {
 public:
  static constexpr const char* kCaption = "Кальвента (ЗаВеК)";
  static constexpr int kMinWidth = 1024;
  static constexpr int kMinHeight = 550;
  static constexpr std::array<const char*, 4> kPages = {
      "Связь наборов и файлов данных", "Контроль данных", "Просмотр сеансов контроля",
      "Управление сформированными носителями"};

  // The seams the window program fills: the dialog (its result code and the
  // chosen file), the loader of a CFG (false when it failed: the previous
  // project stays and the dialog opens again), the metadata editor's mode,
  // the message configurator and carrier control.
  struct THooks {
    std::function<int(std::string& Chosen)> ShowWorkModeDialog;
    std::function<bool(const std::string& Cfg, bool FromRequest)> LoadCfg;
    // "Редактор метаданных" on an emptied project; the dialog opens again
    // after it (the chosen CFG is not the editor's: it starts from nothing).
    std::function<void()> RunCfgEditorMode;
    std::function<void(const std::string& Cfg)> ShowMessageConfigurator;
    // Carrier control: the prepared carriers chosen (1: a folder chosen and
    // a new session started with its carriers; else the dialog opens again),
    // then the control set up on them.
    std::function<int()> AddCarriersFromFolder;
    std::function<void()> StartCarrierControl;
  };

  explicit TMainWindowPresenter(THooks Hooks) : FHooks(std::move(Hooks)) {}

  static const char* GetModeCaption(TMainWindowMode Mode);
  const std::string& Caption() const { return FCaption; }
  // "<title> (<mode caption> <path>)", the title alone without a path; the
  // path is the carrier's when one is controlled, else the CFG's.
  void SetCaptionToProject(const std::string& Title, TMainWindowMode Mode, const std::string& Path);

  // The work-mode command: the dialog until a choice is done or given up.
  // The result code of the last dialog.
  int RunWorkModeCommand();
  const std::string& LoadedCfg() const { return FLoadedCfg; }
  // No CFG loaded any more (the metadata editor emptied the project, a new
  // session began): the caption is the program's title again.
  void ForgetLoadedCfg() {
    FLoadedCfg.clear();
    FCaption = FSaveCaption;
  }
  // The loaded CFG read again (the project asked for it); false when there
  // is none or it failed to load.
  bool ReloadCfg();

  // The closing question; true when the program may close.
  bool CloseQuery(bool ControlDone) const;

 private:
  THooks FHooks;
  std::string FCaption = kCaption;
  // The title of the last caption with a project.
  std::string FSaveCaption = kCaption;
  std::string FLoadedCfg;
};

}  // namespace zavek
