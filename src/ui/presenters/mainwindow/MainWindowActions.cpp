/*
 * Turns a snapshot of the window's state into what the window offers: which actions, buttons and
 * page tabs are enabled, and which step the user should take next. The state functions read only
 * their arguments, so they can be called again after any change. ActionStateOf holds the rule for
 * each action, and the linking page's buttons borrow two of its answers. The action, menu and tool
 * bar tables are tied together by action id, while small helpers build the texts of hints and file
 * menus. CreateInventory does real work, through the host it is given, under a lock and a wait
 * indication.
 */
#include "ui/presenters/mainwindow/MainWindowActions.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "platform/Exception.h"
#include "platform/StrFormat.h"
#include "project/SessionInfo.h"

namespace zavek {

namespace {
bool ActionsOfficeMode(TAppMode Mode) { return Mode == apmZAVEKOLM || Mode == apmZAVEKTORV; }
}  // namespace

// Work mode and automatic linking are asked of ActionStateOf, so a button and its menu command
// cannot disagree. The other flags are worked out here from the same conditions.
TLinkingButtonStates LinkingButtonStatesOf(const TMainWindowState& S) {
  const bool carrierControl = S.StartMode == smAddCarrierByZAVEK;
  // A running update or hash calculation blocks the commands that would change links under it.
  const bool free = !S.Updating && !S.Hashing;
  TLinkingButtonStates r;
  r.WorkMode = ActionStateOf(mwaWorkMode, S).Enabled;
  r.OpenDir = free && !carrierControl;
  r.AutoLink = ActionStateOf(mwaAutoLink, S).Enabled;
  // A carrier under control is taken as it is: going on is always possible.
  r.Continue = carrierControl || (free && !S.ProjectEmpty);
  r.Unlink = free && !carrierControl;
  r.FreeFileCommands = free && !carrierControl && S.HasCarriers;
  return r;
}

// Pages count from 0. Pages 0 and 2 depend on nothing but the update, which closes every tab while
// it lasts; pages 1 and 3 also need something to show.
bool PageTabEnabled(int Page, const TMainWindowState& S) {
  if (S.Updating) return false;
  if (Page == 1) return !S.ProjectEmpty;
  if (Page == 3) return !S.CarriersTreeEmpty;
  return true;
}

// Fields that a page does not set stay at their defaults, so a page without a hint returns an
// untouched result. On page 1 that is also the answer under automation, where no user is there to
// be guided.
TPageSteps PageStepHints(int Page, const TMainWindowState& S, const TPageStepCaptions& C) {
  static const char* const kPress = "Нажмите кнопку \"%s\"; ";
  TPageSteps r;
  switch (Page) {
    case 1: {
      if (S.Automation) break;
      const bool carrierControl = S.StartMode == smAddCarrierByZAVEK;
      const bool workAsKO = S.Mode == apmZAVEKKO;
      std::string text;
      // Counts the open steps out of two, hashing and the control run. With neither done the panel
      // reads "Шагов осталось 2 из 2" and the text names both buttons, hashing first.
      int missing = 0;
      if (!S.AllHashed) {
        text += StrFormat(kPress, C.Hash.c_str());
        ++missing;
        if (workAsKO) r.FocusButton = "ButtonRunHASHKO";
      }
      if (!S.RunDone) {
        text += StrFormat(kPress, C.Run.c_str());
        ++missing;
        // The focus belongs to the first open step. In apmZAVEKKO mode with hashes missing, the
        // hash button chosen above must stay, so the run button takes the focus only once hashing
        // is done or in another mode.
        if (S.AllHashed || !workAsKO) r.FocusButton = "ButtonFullRunKO";
      }
      // The work ends on this page in carrier control and in the offices'
      // modes; otherwise it goes on to the sessions.
      const bool endsHere = carrierControl || ActionsOfficeMode(S.Mode);
      const std::string& target = endsHere ? C.WorkEnd : C.Continue;
      // An empty text means both steps are done: the hint then names the button that leads on, and
      // the count shows 0 of 2.
      if (text.empty()) {
        text = StrFormat(kPress, target.c_str());
        r.FocusButton = endsHere ? "ButtonEndWork4" : "ButtonNext4";
      } else {
        text = "Для продолжения: " + text;
      }
      r.Panel1 = text;
      r.Panel0 = StrFormat("Шагов осталось %d из %d", missing, 2);
      break;
    }
    case 2:
      r.Panel1 = StrFormat("Из состава сессий сеансов контроля выберите наборы данных и нажмите кнопку \"%s\"; ",
                           C.CreateCarrier.c_str());
      break;
    case 3:
      // The flag comes ready in the state and is not computed here; while it is false, page 3
      // gives neither hint nor focus.
      if (S.WorkEndEnabled) {
        r.Panel1 = StrFormat("Нажмите \"%s\"; ", C.WorkEnd.c_str());
        r.FocusButton = "ButtonEndWork6";
      }
      break;
    default:
      break;
  }
  return r;
}

// Each case sets only what depends on the state; a flag it leaves alone keeps the default of
// TActionState. An action whose visibility is not mentioned is therefore governed by that default.
TActionState ActionStateOf(TMainWindowActionId Id, const TMainWindowState& S) {
  const bool idle = !S.Updating;
  const bool carrierControl = S.StartMode == smAddCarrierByZAVEK;
  const bool free = idle && !S.Hashing;
  // Needed by both the clearing and the settings cases, so it is worked out before the switch.
  // There must be something to clear: a started session or carriers.
  const bool clearEnabled = !S.Automation && free && (S.StartMode != smNone || S.HasCarriers);
  TActionState r;
  switch (Id) {
    case mwaWorkMode:
      r.Enabled = free && !S.Automation && !carrierControl;
      break;
    case mwaReloadCfg:
    case mwaVisualStyle:
      break;
    case mwaCompareCfg:
      r.Visible = !S.Automation && S.Mode != apmZAVEKKO;
      r.Enabled = free && S.RightTreeHasRows;
      break;
    case mwaRequestAdd:
      r.Enabled = S.RightTreeHasRows;
      break;
    case mwaRequestEdit:
    case mwaRequestDelete:
      r.Enabled = S.FocusOnTopRequest;
      break;
    case mwaRequestDuplicate:
      r.Enabled = S.FocusOnRequest;
      break;
    case mwaInventory:
      r.Visible = S.Mode == apmZAVEKKO;
      r.Enabled = idle && !S.ControlTreeEmpty && !carrierControl;
      break;
    case mwaSettings:
      // clearEnabled already includes the first two conditions. What it adds is that settings need
      // a started session or carriers, and carrier control closes them even then.
      r.Enabled = free && !S.Automation && clearEnabled && !carrierControl;
      break;
    case mwaAutoLink:
      r.Enabled = free && S.HasMetadata && S.CarriersHaveFiles && !carrierControl;
      break;
    case mwaClearSession:
      r.Enabled = clearEnabled;
      break;
    case mwaWorkEnd:
      r.Visible = ActionsOfficeMode(S.Mode) || (S.Mode == apmZAVEKKO && carrierControl) || !S.SessionsConsistent ||
                  S.ActivePage == 2 || S.ActivePage == 3;
      // A finished run is required in every mode. With all hashes present that is enough, even
      // during an update; with hashes missing, only the office modes may end the work, and only
      // when idle. For example, apmZAVEKOLM with a run done, hashes missing and an update under
      // way gives false.
      r.Enabled = S.RunDone && (S.AllHashed || (idle && ActionsOfficeMode(S.Mode)));
      break;
    case mwaNext5:
      // On to the sessions page once the run is made, every linked file has
      // its hash and the page lists a session.
      r.Visible = S.Mode == apmZAVEKKO && !carrierControl;
      r.Enabled = idle && S.Mode == apmZAVEKKO && !S.SessionsTreeEmpty && S.RunDone && S.AllHashed;
      break;
    case mwaStopHash:
      r.Visible = S.Hashing;
      r.Enabled = S.HashManager;
      break;
    case mwaCreateCarrier:
      r.Enabled = idle && !carrierControl && S.SessionTypeKO && S.SessionsChosen;
      break;
    case mwaViewCfgTree:
      r.Enabled = idle && ActionsOfficeMode(S.Mode) && S.AttributeCatalogue;
      break;
    case mwaCheckAccess:
      // The active tree decides which files count: unlinked ones for the left tree, linked ones
      // otherwise.
      r.Enabled = free && (S.ActiveTreeIsLeft ? S.UnlinkedFiles : S.LinkedFiles) && !carrierControl;
      break;
  }
  return r;
}

// Built on the first call and kept for the program's life, so references to its rows stay valid.
// Every id used in the menus or the tool bar needs a row here, or looking it up with
// MainWindowAction throws.
const std::vector<TMainWindowAction>& MainWindowActions() {
  static const std::vector<TMainWindowAction> actions = {
      {mwaWorkMode, "ActionWorkMode", "Выбор режима работы", "", "document-open"},
      {mwaReloadCfg, "ActionReloadCFG", "Перечитать", "Перечитать открытый CFG файл", "view-refresh"},
      {mwaCompareCfg, "ActionCompareCFG", "Сверка метаданныx с эталонными", "", ""},
      {mwaViewCfgTree, "ActionViewCfgTree", "Edit Cfg", "", ""},
      {mwaClearSession, "ActClearCurrProject", "Очистить текущий сеанс", "", "edit-clear"},
      {mwaWorkEnd, "ActWorkEnd", "Завершить работу", "", "application-exit"},
      {mwaAutoLink, "ActionAuto", "Автоматическая установка связей", "", "insert-link"},
      {mwaCheckAccess, "ActionCheckAcess", "Проверить комментарии", "", ""},
      {mwaStopHash, "ActionStopHASHCalculate", "Остановить расчёт", "", "process-stop"},
      {mwaRequestAdd, "ActionRequestInfoAdd", "Добавить", "", "list-add"},
      {mwaRequestEdit, "ActionRequestInfoEdit", "Изменить", "", ""},
      {mwaRequestDelete, "ActionRequestInfoDelete", "Удалить", "", "list-remove"},
      {mwaRequestDuplicate, "ActionRequestInfoDuplicate", "Сделать копию", "", "edit-copy"},
      {mwaInventory, "ActionCreateDocumentKO", "Сформировать опись для передачи информации", "", ""},
      {mwaSettings, "ActSettings", "Настройки", "", "preferences-system"},
      {mwaVisualStyle, "ActionVisualSelect", "Выюор визуального стиля", "", ""},
      {mwaNext5, "ActionNext5", "Продолжить", "", "go-next"},
      {mwaCreateCarrier, "ActionCreateCarrier", "Создать носитель", "", "media-optical"},
  };
  return actions;
}

const TMainWindowAction& MainWindowAction(TMainWindowActionId Id) {
  for (const TMainWindowAction& a : MainWindowActions())
    if (a.Id == Id) return a;
  throw std::out_of_range("main window action");
}

// An entry of std::nullopt stands between groups of commands and carries no action, so code that
// walks the items must test each before using it. The tool bar list follows the same form.
const std::vector<TMainWindowMenu>& MainWindowMenus() {
  static const std::vector<TMainWindowMenu> menus = {
      {"Работа",
       {mwaWorkMode, mwaReloadCfg, mwaCompareCfg, mwaViewCfgTree, std::nullopt, mwaNext5, mwaStopHash, std::nullopt,
        mwaClearSession, std::nullopt, mwaWorkEnd}},
      {"Связи", {mwaAutoLink, mwaCheckAccess}},
      {"Носители", {mwaCreateCarrier}},
      {"Заявки", {mwaRequestAdd, mwaRequestEdit, mwaRequestDelete, std::nullopt, mwaRequestDuplicate}},
      {"Сервис", {mwaInventory, std::nullopt, mwaSettings, mwaVisualStyle}},
  };
  return menus;
}

const std::vector<std::optional<TMainWindowActionId>>& MainWindowToolBar() {
  static const std::vector<std::optional<TMainWindowActionId>> bar = {
      mwaWorkMode, mwaReloadCfg, std::nullopt, mwaAutoLink, std::nullopt,
      mwaSettings, std::nullopt, mwaWorkEnd};
  return bar;
}

// The table holds pointers into Info, which is enough because they are used only within this call.
// Empty values are skipped, and the line break goes before each line but the first: with only
// KOName "A" and FilNumb "2" set, the hint has two lines and no trailing break.
std::string SettingsHint(const TMDSessionInfo& Info) {
  const std::pair<const char*, const std::string*> lines[] = {
      {"Наименование ПО: ", &Info.KOName},
      {"Регистрационный номер ПО: ", &Info.KORegN},
      {"Наименование филиала ПО: ", &Info.FilName},
      {"Порядковый номер филиала ПО: ", &Info.FilNumb},
      {"Наименование/номер внутреннего структурного подразделения ПО:", &Info.PodrName},
      {"Дата начала проверки: ", &Info.CheckStartDate},
      {"ИД ИВС ТОРВ: ", &Info.IdIvsTorv},
      {"Номера/идентификаторы отчуждаемых носителей, участвующих в текущей сессии: ", &Info.CarriersNums},
  };
  std::string hint;
  for (const auto& [label, value] : lines) {
    if (value->empty()) continue;
    if (!hint.empty()) hint += "\r\n";
    hint += label + *value;
  }
  return hint;
}

// Groups files by their first folder below the root. With the root "/m", "/m/a.cfg" goes to "Иное"
// as "a.cfg", and "/m/x/y/b.cfg" goes to "x" as "y/b.cfg". The map returns the groups ordered by
// caption.
std::vector<TCfgMenuGroup> CfgMenuGroups(const std::string& MetadataFolder, const std::vector<std::string>& Files) {
  std::string root = MetadataFolder;
  // The closing slash keeps a sibling with the same beginning out: "/m" must not match
  // "/mold/a.cfg".
  if (!root.empty() && root.back() != '/') root += '/';
  std::map<std::string, std::vector<TCfgMenuGroup::TEntry>> groups;
  for (const std::string& file : Files) {
    // Only files below the folder; anything else has no place in the menu.
    if (file.size() <= root.size() || file.compare(0, root.size(), root) != 0) continue;
    const std::string rest = file.substr(root.size());
    const size_t slash = rest.find('/');
    if (slash == std::string::npos)
      groups["Иное"].push_back({rest, file});
    else
      groups[rest.substr(0, slash)].push_back({rest.substr(slash + 1), file});
  }
  std::vector<TCfgMenuGroup> result;
  for (auto& [caption, entries] : groups) {
    std::sort(entries.begin(), entries.end(),
              [](const TCfgMenuGroup::TEntry& a, const TCfgMenuGroup::TEntry& b) { return a.Caption < b.Caption; });
    result.push_back({caption, std::move(entries)});
  }
  return result;
}

// Numbers start from 1, and "&" marks the digit after it as the menu's access key: the first entry
// "/m/a.cfg" becomes "&1 /m/a.cfg".
std::vector<std::string> LatestOpensCaptions(const std::vector<std::string>& Recent) {
  std::vector<std::string> captions;
  for (size_t i = 0; i < Recent.size(); ++i) captions.push_back(StrFormat("&%zu %s", i + 1, Recent[i].c_str()));
  return captions;
}

// Returns the path of the inventory, or none when the program's folders are not writable; that
// test comes before the lock, so nothing has to be released. Later failures reach the caller as
// exceptions, after the wait and the lock are undone.
std::optional<std::string> CreateInventory(IInventoryHost& Host) {
  if (!Host.ProgramDirsWritable()) return std::nullopt;
  Host.LockCfg();
  bool waiting = false;
  try {
    const std::string folder = Host.OutputFolder() + Host.NowFolderName() + "/";
    Host.StartWait("Формировние описи документов...");
    // Set only once the wait has begun, and cleared before it is stopped, so the handler below
    // never stops a wait that did not start or stops it twice.
    waiting = true;
    if (!Host.CreateFolder(folder)) throw Exception(StrFormat("Не удалось создать каталог \"%s\"", folder.c_str()));
    Host.SaveRequestList(folder);
    Host.SaveProjectCfg(folder + "Project.xml");
    const std::string inventory = folder + "attachED.html";
    Host.SaveInventory(inventory);
    waiting = false;
    Host.StopWait();
    Host.Log(StrFormat("Сформирована опись электронных документов: \"%s\".", inventory.c_str()));
    // Asked after the wait has ended and the files are written. The answer decides only whether
    // the document opens; the path is returned either way.
    if (Host.Confirm(StrFormat("Файл успешно сформирован в каталоге \"%s\".\r\nОткрыть опись?", folder.c_str())))
      Host.OpenDocument(inventory);
    Host.UnlockCfg();
    return inventory;
  } catch (...) {
    if (waiting) Host.StopWait();
    Host.UnlockCfg();
    throw;
  }
}

}  // namespace zavek
