#pragma once
// The main window's commands as the user meets them, without Qt: where each
// stands in the menus and on the tool bar (caption, hint, icon, order,
// separators), when it is enabled and visible in the window's current state,
// the inventory of electronic documents, and the CFG drop-down of the debug
// start.
//
//   const TMainWindowState state = ...;          // read from the window
//   for (const TMainWindowAction& a : MainWindowActions())
//     Apply(a.Name, ActionStateOf(a.Id, state));
#include <optional>
#include <string>
#include <vector>

#include "metadata/model/MDOSession.h"
#include "services/AppParams.h"

namespace zavek {

class TMDSessionInfo;

enum TMainWindowActionId {
  mwaWorkMode,
  mwaReloadCfg,
  mwaCompareCfg,
  mwaViewCfgTree,
  mwaClearSession,
  mwaWorkEnd,
  mwaAutoLink,
  mwaCheckAccess,
  mwaStopHash,
  mwaRequestAdd,
  mwaRequestEdit,
  mwaRequestDelete,
  mwaRequestDuplicate,
  mwaInventory,
  mwaSettings,
  mwaVisualStyle,
  mwaNext5,
  mwaCreateCarrier,
};

// The window's state the rules read.
struct TMainWindowState {
  bool Updating = false;    // the run parameters are in an update
  bool Hashing = false;     // a hash calculation of the first page runs
  bool HashManager = false; // its manager still exists (it can be stopped)
  bool Automation = false;  // started as an automation server
  bool DatabaseConnected = false;  // the run parameters say the database is connected
  TAppMode Mode = apmZAVEKKO;
  enumStartMode StartMode = smNone;
  bool HasMetadata = false;      // the project has loaded metadata
  bool CarriersHaveFiles = false;
  bool HasCarriers = false;
  bool RightTreeHasRows = false;  // the first page's right tree
  // The focused row of the right tree: a request data set's reference, and
  // whether it stands on the top level and belongs to the loaded CFG.
  bool FocusOnRequest = false;
  bool FocusOnTopRequest = false;
  bool ControlTreeEmpty = true;  // the control page's tree
  bool RunDone = false;          // a control run has been made
  bool AllHashed = false;        // every linked file has its hash
  bool SessionsConsistent = true;
  int ActivePage = 0;
  bool AttributeCatalogue = false;
  // The tree the user works in: the left one (free files) or another.
  bool ActiveTreeIsLeft = false;
  bool UnlinkedFiles = false;
  bool LinkedFiles = false;
  // The session type is the credit organisations' (stLvlKO), and some
  // session is ticked on the sessions page.
  bool SessionTypeKO = true;
  bool SessionsChosen = false;
  bool ProjectEmpty = true;         // no file linked to a data set
  bool CarriersTreeEmpty = true;    // the carriers page's tree
  bool SessionsTreeEmpty = true;    // the sessions page's tree
  bool WorkEndEnabled = false;      // "Завершить работу" as its rule says
};

struct TActionState {
  bool Enabled = true;
  bool Visible = true;
  bool operator==(const TActionState&) const = default;
};

// The rule of one action in a state.
TActionState ActionStateOf(TMainWindowActionId Id, const TMainWindowState& State);

// The buttons of the first page: which the user may press in a state.
// "ОТВЯЗАТЬ" needs selected links besides.
struct TLinkingButtonStates {
  bool WorkMode = true;   // "Выбор режима работы"
  bool OpenDir = true;    // "Выбор расположения файлов для контроля"
  bool AutoLink = true;   // "Автоматическая установка связей"
  bool Continue = true;   // "Продолжить"
  bool Unlink = true;     // "ОТВЯЗАТЬ"
  // The trees' commands that pick or drop free files ("Исключить",
  // "Исключить каталог", "Выбрать все файлы", "Снять выделение").
  bool FreeFileCommands = true;
  bool operator==(const TLinkingButtonStates&) const = default;
};
TLinkingButtonStates LinkingButtonStatesOf(const TMainWindowState& State);

// Whether a press on the tab of a page may enter it, which is also whether
// the tab looks enabled: nothing while the run parameters are in an update,
// the control page only with files linked, the carriers page only with a
// carrier in its tree.
bool PageTabEnabled(int Page, const TMainWindowState& State);

// What panels 0 and 1 of the status bar say on the pages after the first,
// and which button takes the focus ("" none). The page's button captions
// are given: they are the words the user looks for.
struct TPageSteps {
  std::string Panel0;
  std::string Panel1;
  std::string FocusButton;
};
struct TPageStepCaptions {
  std::string Hash = "Рассчитать хэш-функцию";
  std::string Run = "Логический контроль. Сформировать протокол контроля";
  std::string Continue = "Продолжить";
  std::string WorkEnd = "Завершить работу";
  std::string CreateCarrier = "Создать носитель";
};
TPageSteps PageStepHints(int Page, const TMainWindowState& State, const TPageStepCaptions& Captions = {});

struct TMainWindowAction {
  TMainWindowActionId Id;
  const char* Name;     // the action's object name
  const char* Caption;
  const char* Hint;     // "" for none
  const char* Icon;     // a freedesktop icon name, "" for none
};

// Every command of the window, in the order of its menus. "Продолжить" is the
// first page's button of the same name, "Остановить расчёт" stops the hash
// calculation of the first page, "Создать носитель" drops the media sizes
// down.
const std::vector<TMainWindowAction>& MainWindowActions();
const TMainWindowAction& MainWindowAction(TMainWindowActionId Id);

// One menu of the menu bar: its caption and its actions in order, a
// separator where the entry is none.
struct TMainWindowMenu {
  const char* Caption;
  std::vector<std::optional<TMainWindowActionId>> Entries;
};
const std::vector<TMainWindowMenu>& MainWindowMenus();
// The tool bar, a separator where the entry is none.
const std::vector<std::optional<TMainWindowActionId>>& MainWindowToolBar();

// The hint of "Настройки": the session's organisation texts, one line for
// each that is not empty, separated by "\r\n"; "" when all are empty.
std::string SettingsHint(const TMDSessionInfo& Info);

// ---- The CFG drop-down of the debug start.
// The "*.cfg" files below the metadata folder as a two-level menu: the first
// folder under it ("Иное" for the files directly in it), then the rest of
// the path; groups and entries sorted, each group once.
struct TCfgMenuGroup {
  std::string Caption;
  struct TEntry {
    std::string Caption;
    std::string Path;
  };
  std::vector<TEntry> Entries;
};
std::vector<TCfgMenuGroup> CfgMenuGroups(const std::string& MetadataFolder, const std::vector<std::string>& Files);
// The "Latest opens" entries: "&" + position (from 1) + blank + path.
std::vector<std::string> LatestOpensCaptions(const std::vector<std::string>& Recent);

// ---- "Сформировать опись для передачи информации"
class IInventoryHost {
 public:
  virtual ~IInventoryHost() = default;
  // The program folders "Out" and "Temp" can be written.
  virtual bool ProgramDirsWritable() = 0;
  // The output folder with its trailing delimiter, and the name of now
  // ("yyyy.mm.dd hh.nn.ss.zzz").
  virtual std::string OutputFolder() = 0;
  virtual std::string NowFolderName() = 0;
  virtual bool CreateFolder(const std::string& Folder) = 0;
  virtual void LockCfg() = 0;
  virtual void UnlockCfg() = 0;
  virtual void StartWait(const std::string& Caption) = 0;
  virtual void StopWait() = 0;
  // "ReestrQuery.xml", "Project.xml" (without disabled links) and the
  // inventory itself into the folder.
  virtual void SaveRequestList(const std::string& Folder) = 0;
  virtual void SaveProjectCfg(const std::string& Path) = 0;
  virtual void SaveInventory(const std::string& Path) = 0;
  virtual void Log(const std::string& Text) = 0;
  virtual bool Confirm(const std::string& Text) = 0;
  virtual void OpenDocument(const std::string& Path) = 0;
};

// The inventory in a folder of its own under the output folder; the path of
// "attachED.html", none when the program folders cannot be written. A
// failure raises after the lock and the wait have ended.
std::optional<std::string> CreateInventory(IInventoryHost& Host);

}  // namespace zavek
