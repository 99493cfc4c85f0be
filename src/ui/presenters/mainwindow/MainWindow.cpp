/*
 * Holds the main window's decisions: captions, the work-mode loop, extraction messages, stored
 * settings, damaged service files, closing and the project's step state. The presenter classes
 * reach the window through hooks and test each one before calling it, so an unset hook means that
 * step is left out. The free functions work on the objects and callbacks passed in and mostly hand
 * back a value or text for the caller to act on. Extraction messages feed a counter, and
 * FollowExtractions brings the wait animation into line with it.
 */
#include "ui/presenters/mainwindow/MainWindow.h"

#include <algorithm>
#include <charconv>

#include "app/AppProject.h"
#include "app/ApplicationInit.h"
#include "archive/ArchiveManager.h"
#include "carriers/MDCarrier.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "metadata/model/MDOOperationModes.h"
#include "platform/MessageQueue.h"
#include "platform/ProgramLog.h"
#include "project/Project.h"
#include "platform/StrFormat.h"
#include "services/AppINI.h"
#include "services/AppParams.h"
#include "services/FileRoutines.h"
#include "services/Dialogs.h"
#include "ui/presenters/common/FreeSpace.h"
#include "ui/presenters/mainwindow/MainWindowLinking.h"
#include "ui/presenters/common/PresenterServices.h"
#include "ui/presenters/mainwindow/WorkMode.h"

namespace zavek {

// The message numbers are declared in both classes; if they drifted apart the build stops here,
// instead of Handle silently missing the extractions.
static_assert(TMainWindowMessages::kExtractStart == TArchiveManager::kMsgExtractStart &&
              TMainWindowMessages::kExtractEnd == TArchiveManager::kMsgExtractEnd);

namespace mainwindow_carrier_control {

// Sums the carrier files that are not linked and notes the largest archive before asking the
// monitor. Only ccrFalse counts as too little space, any other result passes. On failure both the
// project and the carriers are emptied, so the caller must not keep pointers to a carrier or its
// files.
bool CheckSpace(TFreeSpaceMonitor& Monitor, TMDCollectCarrier& Carriers, TMDProject& Project) {
  int64_t maxArch = 0;
  TSizesForCheck sizes;
  sizes.TotalFilesSize = SumUnlinkedCarrierFiles(Carriers, Project, maxArch);
  Monitor.SetMaxArchFileSize(maxArch);
  Monitor.SetCondition(fscLinking, false, sizes, 0.0);
  if (Monitor.GetConditionResult(fscLinking) != ccrFalse) return true;
  // The links name the carriers' files: they go first.
  Project.Clean();
  while (Carriers.Count() > 0) Carriers.Delete(Carriers.Count() - 1);
  return false;
}

}  // namespace mainwindow_carrier_control

namespace mainwindow_init {

namespace {
constexpr const char* kDamagedSessions =
    "Служебный файл %s поврежден.\r\nФайл удалён.\r\nСписок сеансов контроля перечитан.";
constexpr const char* kDamagedOne = "Служебный файл %s поврежден.\r\nВыполнена очистка текущего сеанса.";
constexpr const char* kDamagedSeveral = "Служебные файлы:\r\n%s повреждены.\r\nВыполнена очистка текущего сеанса.";

// Strips the line end from a single damaged entry so that it can stand inside a sentence; text of
// nothing but spaces and line ends becomes empty.
std::string TrimmedLines(const std::string& Text) {
  const size_t b = Text.find_first_not_of(" \r\n");
  if (b == std::string::npos) return {};
  return Text.substr(b, Text.find_last_not_of(" \r\n") - b + 1);
}
}  // namespace

// A file that does not exist is a success and Load is not called. When Load throws, the file is
// deleted, so the next start does not stumble over it again.
bool LoadSessionsList(const std::string& Path, const std::function<void(const std::string& Path)>& Load,
                      std::string& Damaged) {
  if (!FileExists(Path)) return true;
  try {
    Load(Path);
    return true;
  } catch (const std::exception& e) {
    LogText(e.what());
  }
  DeleteFileOrLog(Path);
  LogText(StrFormat(kDamagedSessions, kSessionsFile));
  // DamagedFilesNotice splits at CR LF and compares the entry with this exact bullet and name;
  // both places have to change together.
  Damaged += std::string("• ") + kSessionsFile + "\r\n";
  return false;
}

// Blank lines are not counted: "• a\r\n\r\n• b" gives two names, and a last line without CR LF
// still counts. Nothing damaged gives no notice.
std::optional<TDamagedNotice> DamagedFilesNotice(const std::string& Damaged) {
  std::vector<std::string> names;
  size_t at = 0;
  while (at < Damaged.size()) {
    size_t end = Damaged.find("\r\n", at);
    if (end == std::string::npos) end = Damaged.size();
    if (end > at) names.push_back(Damaged.substr(at, end - at));
    at = end + 2;
  }
  if (names.empty()) return std::nullopt;
  const std::string sessionsItem = std::string("• ") + kSessionsFile;
  TDamagedNotice notice;
  notice.RescanSessions = std::find(names.begin(), names.end(), sessionsItem) != names.end();
  // The sessions list alone needs only a rescan and leaves the current session as it is. Any other
  // file, alone or beside it, sets NewSession, and RescanSessions stays set if the list was among
  // them.
  if (names.size() == 1 && notice.RescanSessions) {
    notice.Text = StrFormat(kDamagedSessions, kSessionsFile);
    notice.Heading = "Ошибка чтения служебного файла.";
    return notice;
  }
  notice.NewSession = true;
  if (names.size() == 1) {
    notice.Text = StrFormat(kDamagedOne, TrimmedLines(Damaged).c_str());
    notice.Heading = "Ошибка чтения служебного файла.";
  } else {
    notice.Text = StrFormat(kDamagedSeveral, Damaged.c_str());
    notice.Heading = "Ошибка чтения служебных файлов.";
  }
  return notice;
}

}  // namespace mainwindow_init

namespace mainwindow_settings {

namespace {
constexpr int kMinTreeWidth = 200;
struct TStoredIntKey {
  const char* Key;
  int Default;
};
constexpr TStoredIntKey kStoredIntKeys[] = {{"Header3s1", 0},   {"Header3s2", 200}, {"Header3s3", 200},
                                            {"Header3s4", 200}, {"Header4s4", 200}, {"WinState", 0}};

// The whole text must be a decimal int: "-5" is taken, while "", " 7", "12px" and a number too
// large for int give nothing.
std::optional<int> ParseStoredInt(const std::string& Text) {
  int value = 0;
  const char* end = Text.data() + Text.size();
  const auto [at, ec] = std::from_chars(Text.data(), end, value);
  if (ec != std::errc() || at != end || Text.empty()) return std::nullopt;
  return value;
}
}  // namespace

std::vector<std::string> SplitStoredList(const std::string& Value) {
  std::vector<std::string> items;
  if (Value.empty()) return items;
  size_t from = 0;
  for (;;) {
    const size_t at = Value.find('?', from);
    items.push_back(Value.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) break;
    from = at + 1;
  }
  return items;
}

// SplitStoredList reverses this as long as no item contains "?"; a list of one empty item is
// stored as "" and reads back as no items.
std::string JoinStoredList(const std::vector<std::string>& Items) {
  std::string joined;
  for (size_t i = 0; i < Items.size(); ++i) joined += (i ? "?" : "") + Items[i];
  return joined;
}

// With a panel of 1000, nothing stored gives 500, a stored 900 or 1200 gives 800, and 50 gives
// 200. The left minimum is applied last and wins in a narrow panel: at 300 the tree gets 200 and
// only 100 remains for the right side.
int RestoredLeftTreeWidth(std::optional<int> Stored, int PanelWidth) {
  int width = Stored.value_or(PanelWidth / 2);
  if (width >= PanelWidth) width = PanelWidth - kMinTreeWidth;
  if (PanelWidth - width < kMinTreeWidth) width = PanelWidth - kMinTreeWidth;
  if (width < kMinTreeWidth) width = kMinTreeWidth;
  return width;
}

int StoredInt(ISettings& Settings, const char* Key, int Default) {
  const std::optional<std::string> text = Settings.Read(kSection, Key);
  if (!text) return Default;
  return ParseStoredInt(*text).value_or(Default);
}

// False when the stored version already equals the running one, and then nothing is written; a
// missing version reads as "".
bool ApplyRunningVersion(ISettings& Settings, const std::string& Running) {
  const std::string stored = Settings.Read(kSection, "Version").value_or("");
  if (stored == Running) return false;
  LogText("Версия программы изменилась: \"" + stored + "\" -> \"" + Running +
          "\". Настройки, режимы операций и проект сохранены.");
  // Only values that are present but unreadable are replaced: "abc" under Header3s2 becomes "200",
  // a readable 350 stays, and an absent key stays absent because StoredInt supplies the default.
  for (const TStoredIntKey& k : kStoredIntKeys)
    if (const std::optional<std::string> text = Settings.Read(kSection, k.Key); text && !ParseStoredInt(*text))
      Settings.Write(kSection, k.Key, std::to_string(k.Default));
  // Written after the repairs, so if one of them throws, the old version is still stored and the
  // next start repeats them.
  Settings.Write(kSection, "Version", Running);
  Settings.Flush();
  return true;
}

}  // namespace mainwindow_settings

const char* TMainWindowPresenter::GetModeCaption(TMainWindowMode Mode) {
  switch (Mode) {
    case mwmStandard:
      return "Штатная конфигурация";
    case mwmUser:
      return "Пользовательская конфигурация";
    case mwmCarrier:
      return "Контроль носителя";
  }
  return "";
}

void TMainWindowPresenter::SetCaptionToProject(const std::string& Title, TMainWindowMode Mode,
                                               const std::string& Path) {
  // The bare title is kept apart from the caption, which may gain the mode and path in brackets.
  FSaveCaption = Title;
  FCaption = Path.empty() ? Title : Title + " (" + GetModeCaption(Mode) + " " + Path + ")";
}

// Shows the choice again until a mode has really started or the dialog returns a code not handled
// here, such as a cancel. Without a dialog hook the code is wmrNone, which leaves through the
// default branch.
int TMainWindowPresenter::RunWorkModeCommand() {
  for (;;) {
    std::string chosen;
    const int code = FHooks.ShowWorkModeDialog ? FHooks.ShowWorkModeDialog(chosen) : wmrNone;
    switch (code) {
      case wmrChapterCfg:
      case wmrRequestCfg:
        if (FHooks.LoadCfg && FHooks.LoadCfg(chosen, code == wmrRequestCfg)) {
          // Remembered only after a successful load, so ReloadCfg never returns to a CFG that
          // failed here.
          FLoadedCfg = chosen;
          return code;
        }
        continue;  // a CFG that failed to load: choose again
      case wmrCarrierControl:
        // Anything but mrOk from the folder choice leads back to the mode dialog, before carrier
        // control has started.
        if (FHooks.AddCarriersFromFolder && FHooks.AddCarriersFromFolder() != mrOk) continue;
        if (FHooks.StartCarrierControl) FHooks.StartCarrierControl();
        return code;
      // The editor and the message configurator are side trips: when they end, the mode is asked
      // for again.
      case wmrCfgEditor:
        if (FHooks.RunCfgEditorMode) FHooks.RunCfgEditorMode();
        continue;
      case wmrMessageConfig:
        if (FHooks.ShowMessageConfigurator) FHooks.ShowMessageConfigurator(chosen);
        continue;
      default:
        return code;
    }
  }
}

bool TMainWindowPresenter::ReloadCfg() {
  return !FLoadedCfg.empty() && FHooks.LoadCfg && FHooks.LoadCfg(FLoadedCfg, false);
}

bool TMainWindowPresenter::CloseQuery(bool ControlDone) const {
  // The state of the work is what the person reads; the question stands above it.
  const std::string text = ControlDone ? "Контроль данных и подготовка наборов завершены."
                                       : "Контроль данных и подготовка наборов не завершены.";
  const std::string title = ControlDone ? "Завершить работу программы?" : "Закрыть приложение?";
  // Only an explicit Yes closes; any other way out of the message keeps the program open.
  return ShowTaskMessage({}, text, tmkConfirmation, tbYes | tbNo, title) == mrYes;
}

// A hook may let further messages in and so reach Handle again. The nested call returns at once,
// and the loop of the outer call picks up the changed counter after the hook.
void TMainWindowMessages::FollowExtractions() {
  if (FFollowing) return;
  FFollowing = true;
  // The destructor lowers the flag even if a hook throws; left raised, it would block every later
  // call.
  struct TDone {
    bool& Flag;
    ~TDone() { Flag = false; }
  } done{FFollowing};
  for (;;) {
    if (FExtracting > 0 && !FShown) {
      // Both flags are set before the hook runs. If the extraction ends inside StartWaitAnimation,
      // the nested Handle sets FStopWanted, and the next turn of the loop stops the animation;
      // clearing the flag afterwards would lose that stop.
      FShown = true;
      FStopWanted = false;
      if (FHooks.StartWaitAnimation) FHooks.StartWaitAnimation(kExtracting);
    } else if (FExtracting == 0 && FStopWanted) {
      FShown = false;
      FStopWanted = false;
      if (FHooks.StopWaitAnimation) FHooks.StopWaitAnimation();
    } else {
      return;
    }
  }
}

bool TMainWindowMessages::Handle(const TMessage& Message) {
  switch (Message.Kind) {
    case kExtractStart:
      ++FExtracting;
      FollowExtractions();
      return true;
    case kExtractEnd:
      // Extractions may overlap: two starts and one end leave 1, and the animation stays until the
      // second end. An end without a start cannot push the counter below zero.
      if (FExtracting > 0) --FExtracting;
      if (FExtracting == 0) FStopWanted = true;
      FollowExtractions();
      return true;
    case kMsgChooseOtherCfg: {
      // 0 also stands for data that is not a pair of ints, so such a message opens the work-mode
      // choice. 1 reloads the last CFG; any other value only closes the modal window.
      int word = 0;
      if (const auto* params = std::any_cast<std::pair<int, int>>(&Message.Data)) word = params->first;
      if (FHooks.CloseActiveModal) FHooks.CloseActiveModal();
      if (word == 1) {
        if (FHooks.ReloadCfg) FHooks.ReloadCfg();
      } else if (word == 0 && FHooks.RunWorkModeCommand) {
        FHooks.RunWorkModeCommand();
      }
      return true;
    }
    default:
      return false;
  }
}

namespace mainwindow_close {

bool KeepsParameters(const TCloseState& State) {
  return State.Confirmed && !State.Automation && !State.AutoFile && State.WorkAsKO && !State.CarrierControl;
}

TCloseState CloseStateOf(const TAppParams& Params, bool Confirmed, bool CarrierControl) {
  TCloseState state;
  state.Confirmed = Confirmed;
  state.Automation = Params.Embedding;
  state.AutoFile = Params.AutoFile;
  state.WorkAsKO = Params.AppMode() == apmZAVEKKO;
  state.CarrierControl = CarrierControl;
  return state;
}

TUserClose UserClose(const TAppParams& Params) {
  TUserClose close;
  close.Allowed = !Params.Embedding && Params.IsZerro();
  // Embedding by itself already rules out Allowed, so the client is told for every close the user
  // tries in that mode.
  close.TellClient = !close.Allowed && Params.Embedding;
  return close;
}

void KeepParameters(const THooks& Hooks) {
  auto call = [](const std::function<void()>& Hook) {
    if (Hook) Hook();
  };
  if (Hooks.StartWait) Hooks.StartWait(kSavingParameters);
  std::string failure;
  // The first hook that throws skips those after it, so parameters are not saved after a failed
  // earlier step; the failure is held back until the wait has ended.
  try {
    call(Hooks.StopFreeSpaceMonitor);
    call(Hooks.StoreActivePage);
    call(Hooks.SortCarrierFiles);
    call(Hooks.SetProgramClosing);
    call(Hooks.SaveAppParam);
  } catch (const std::exception& e) {
    failure = e.what();
  }
  // The wait ends before the message, which would otherwise sit under it.
  call(Hooks.StopWait);
  if (!failure.empty() && Hooks.ShowError) Hooks.ShowError(failure);
}

}  // namespace mainwindow_close

namespace mainwindow_project {

namespace {
// No running session counts as the organisation's own.
bool OrganisationsSession(std::optional<enumSessionType> Running) { return !Running || *Running == stLvlKO; }
}  // namespace

void ClearSession(TMDCollectCarrier* Carriers, TMDApplicationInit* App, const TLog& Log) {
  if (Carriers)
    while (Carriers->Count() > 0) Carriers->Delete(Carriers->Count() - 1);
  // No CFG, no links, no start mode.
  if (App) {
    // A failing Clean is logged and not passed on, so the date prefixes below are reset in any
    // case.
    try {
      if (IAppProject* project = App->GetCurrProject()) project->Clean();
    } catch (const std::exception& e) {
      if (Log) Log(e.what());
    }
  }
  GlobalDateOraclePrefix() = "01.01.1900";
  GlobalDateMSSQLPrefix() = "01.01.1900";
}

void PrepareControlPage(TMDProject* Project, const TLog& Log) {
  if (!Project || !Project->MDTambrix().Metadata()) return;
  try {
    Project->PrepareArchiveNameMatchesDirName();
  } catch (const std::exception& e) {
    if (Log) Log(e.what());
  }
}

// Leaves the start mode untouched unless the dialog ended with mrOk; otherwise returns the folder
// to go on with.
std::optional<std::string> FolderChosen(TMDProject& Project, int Result) {
  if (Result != mrOk) return std::nullopt;
  Project.MasterStep().StartMode = smAddFolder;
  return Project.OperationModes().CurrentPathDSKO();
}

void CfgLoaded(TMDProject* Project, bool FromRequest) {
  if (FromRequest && Project) Project->MasterStep().StartMode = smAddFolder;
}

void CarriersChosen(TMDProject& Project, int Result, std::optional<enumSessionType> Running) {
  if (Result == mrOk && Running) Project.MasterStep().SessionType = *Running;
}

int StartPage(TMDProject* Project, std::optional<enumSessionType> Running) {
  return Project && OrganisationsSession(Running) ? Project->MasterStep().PageIndex : 0;
}

// A null Project does not hide the page; only a session of another type or work already begun with
// a carrier does.
bool CarriersPageShown(TMDProject* Project, std::optional<enumSessionType> Running) {
  return OrganisationsSession(Running) && !(Project && Project->MasterStep().IsWorkWithCarrier());
}

// The carrier's path comes before the stored CFG path, and Cfg serves when both are empty or there
// is no project.
std::string CaptionPath(TMDProject* Project, const std::string& Cfg) {
  if (!Project) return Cfg;
  const TMDMasterStepStatus& status = Project->MasterStep();
  if (!status.PathCarrier().empty()) return status.PathCarrier();
  if (!status.PathCfg().empty()) return status.PathCfg();
  return Cfg;
}

bool WorkEnds(TMDProject* Project) { return Project && Project->MasterStep().IsRunControl; }

// Without a metadata file name there is no mode to restore. The result is never mwmUser.
std::optional<TMainWindowMode> RestoredCaptionMode(TMDProject* Project) {
  if (!Project || Project->MetadataFileName().empty()) return std::nullopt;
  return Project->MasterStep().IsWorkWithCarrier() ? mwmCarrier : mwmStandard;
}

}  // namespace mainwindow_project

namespace mainwindow_show {

// A plugin that fails to bind does not stop the program: the exception becomes a text for the
// caller, and no value means success.
std::optional<std::string> BindStatisticsPlugin(const std::function<void()>& Bind) {
  try {
    Bind();
    return std::nullopt;
  } catch (const std::exception& e) {
    return StrFormat("%s\r\n%s", AppErrorText(MER_00018).c_str(), e.what());
  }
}

std::string UnhandledFailureText(const std::string& What) {
  return StrFormat("В ходе работы программы возникло необработанное исключение: %s.", What.c_str());
}

}  // namespace mainwindow_show

}  // namespace zavek
