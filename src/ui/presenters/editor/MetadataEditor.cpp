/*
 * Runs the metadata editor's window without drawing it: commands enter through Execute, change the
 * project, and the four row lists and the general page are then filled from it again. The rows
 * hold plain pointers to the project's objects, so whatever deletes or replaces objects has to
 * refill the lists. Page edits reach the project through SaveGeneralParams, and TakeReference
 * keeps the serialised project that AskSave later compares with. Opening, saving and exporting all
 * end by taking a new reference, and the database tab's settings travel beside the project or CFG
 * file.
 */
#include "ui/presenters/editor/MetadataEditor.h"

#include <algorithm>
#include <ctime>

#include "metadata/cfg/MetadataTAMBRIX.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDODatasetFields.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDOOperations.h"
#include "Common/Sy/SyBinarySerializer.h"
#include "app/ApplicationInit.h"
#include "platform/AsciiCase.h"
#include "platform/Cp1251.h"
#include "platform/DialogPresenter.h"
#include "platform/FileIO.h"
#include "platform/Path.h"
#include "platform/PrivateFolder.h"
#include "platform/StrFormat.h"
#include "project/DSLink.h"
#include "project/DataSet.h"
#include "project/DataSetKO.h"
#include "project/DataSetList.h"
#include "project/Project.h"
#include "project/RuleList.h"
#include "project/SessionMetadata.h"
#include "project/TableList.h"
#include "project/VarList.h"
#include "services/AppParams.h"
#include "services/Dialogs.h"
#include "services/FileRoutines.h"
#include "services/SharedHelpers.h"
#include "services/ZavekLog.h"
#include "ui/presenters/editor/DBTab.h"
#include "ui/presenters/designer/DesignerShared.h"
#include "ui/presenters/editor/EditorSeams.h"
#include "ui/presenters/editor/LoadMetaData.h"
#include "ui/presenters/common/PresenterServices.h"
#include "vocabulary/Exceptions.h"

namespace zavek {

namespace {

using TKind = TEditorObjectRows::TKind;

// EditorAction uses the enumerator as the index, so each row must stand at its enumerator's
// position.
constexpr std::array<TEditorActionInfo, eaActionCount> kEditorActions{{
    {eaClearParams, "ActionClearParams", "Очистить", "Очистить все поля формы", "", 0},
    {eaDSAdd, "ActPage1Add", "Создать новый НД", "Создать новый набор загружаемых данных", "", 1},
    {eaDSLoad, "ActPage1Load", "Загрузить НД…", "Добавить описания наборов данных в текущий набор из файла", "", 1},
    {eaDSSave, "ActPage1Save", "Выгрузить НД...", "Выгрузить описания набора данных в файл", "", 1},
    {eaDSCopy, "ActPage1Copy", "Дублировать НД", "Продублировать описания набора данных", "", 1},
    {eaDSEdit, "ActPage1Edit", "Редактировать НД", "Изменить описания набора данных", "", 1},
    {eaDSDel, "ActPage1Del", "Удалить НД", "Удалить набор данных", "", 1},
    {eaDSAddVND, "ActPage1AddVND", "Скопировать в ВНД", "Скопировать выбранный НД в раздел ВНД", "", 1},
    {eaKOAdd, "ActPage2Add", "Создать новый НД", "Создать новый внешний набор данных", "", 2},
    {eaKOLoad, "ActPage2Load", "Загрузить НД…", "Добавить описания наборов данных в текущий набор из файла", "", 2},
    {eaKOSave, "ActPage2Save", "Выгрузить НД...", "Выгрузить описания набора данных в файл", "", 2},
    {eaKOCopy, "ActPage2Copy", "Дублировать НД", "Продублировать описания набора данных", "", 2},
    {eaKOEdit, "ActPage2Edit", "Редактировать НД", "Изменить описания набора данных", "", 2},
    {eaKODel, "ActPage2Del", "Удалить НД", "Удалить набор данных", "", 2},
    {eaKOAddZND, "ActPage2AddZND", "Скопировать в ЗНД", "Скопировать выбранный НД в раздел ЗНД", "", 2},
    {eaOpAdd, "ActPage3Add", "Создать новую операцию", "Создать новую операцию", "", 3},
    {eaOpLoad, "ActPage3Load", "Загрузить операции…", "Загрузить описания операций из файла", "", 3},
    {eaOpSave, "ActPage3Save", "Выгрузить операцию...", "Выгрузить описания операции в файл", "", 3},
    {eaOpCopy, "ActPage3Copy", "Дублировать операцию", "Дублировать операцию", "", 3},
    {eaOpEdit, "ActPage3Edit", "Редактировать операцию", "Редактировать операцию", "", 3},
    {eaOpDel, "ActPage3Del", "Удалить операцию", "Удалить операцию", "", 3},
    {eaOpDisable, "ActPage3DisabledOperation", "Исключить из рассмотрения описание операции",
     "Исключить из рассмотрения описание операции", "", -1},
    {eaOpEnable, "ActPage3EnabledOperation", "Возобновить рассмотрение описания операции",
     "Возобновить рассмотрение описания операции", "", -1},
    {eaNewProject, "dxBarButton8", "Создать проект метаданных", "Создать новый проект метаданных", "", -1},
    {eaOpen, "dxBarButton3", "Загрузить…", "Загрузить конфигурационный файл или проект", "Ctrl+O", -1},
    {eaDefaultMetadata, "dxBarButton6", "Загрузить метаданные по умолчанию",
     "Загрузить конфигурационный файл по умолчанию (Default.cfg)", "", -1},
    {eaSaveProject, "ActionSaveProject", "Сохранить проект", "Сохранить изменения в текущем проекте", "Ctrl+S", -1},
    {eaSaveProjectAs, "dxBarButton1", "Сохранить проект как...", "Сохранить как новый проект метаданых", "", -1},
    {eaExportCfg, "ActionSaveMetadata", "Экспортировать в CFG...", "Сформировать готовый файл метаданных",
     "Ctrl+Shift+S", -1},
    {eaCheckMetadata, "ActionCheckMetadata", "Проверка ошибок в метаданных",
     "Выполнить проверку (проекта) метаданных на ошибки", "Ctrl+Q", -1},
    {eaExit, "ActionExit", "Выход", "Завершить работу с программой", "", -1},
}};

constexpr std::array<TEditorTab, 5> kEditorTabs{{
    {"dxMainData", "Общие параметры"},
    {"dxRibbon1Tab1", "Загружаемые наборы данных"},
    {"dxRibbon1Tab2", "Внешние наборы данных"},
    {"dxRibbon1Tab3", "Операции контроля (преобразования)"},
    {"dxRibbon1Tab4", "Работа с БД"},
}};

// Runs at compile time: a row that is missing or out of place stops the build instead of giving a
// command the caption of another.
constexpr bool EditorActionTableInOrder() {
  for (size_t i = 0; i < kEditorActions.size(); ++i)
    if (kEditorActions[i].Action != static_cast<TEditorAction>(i)) return false;
  return true;
}
static_assert(EditorActionTableInOrder(), "the action table follows the enumeration");

constexpr const char* kLoadedSection = "OLMDATASETMETADATA\\DATASET";
constexpr const char* kExternalSection = "OLMDATASETKOMETADATA\\DATASETKO";
constexpr const char* kOverwriteQuestion = "Указанное имя файла уже используется.\r\n%s\r\nПерезаписать ?";
constexpr const char* kCannotReplace = "Не удалось перезаписать файл, возможно он занят другим приложением.\r\n%s";
constexpr const char* kDamagedLog = "Обнаружено повреждение загружаемых метаданных: %s\r\n";
constexpr const char* kLoadFailedFromFile = "Сбой загрузки метаданных из файла..";
constexpr const char* kProjectFilter = "Данные (*.cfg *.prj)";

// Breaks the moment down in the local time zone, so the stamps in proposed file names follow the
// user's clock.
std::tm EditorLocalTime(std::chrono::system_clock::time_point At) {
  const std::time_t t = std::chrono::system_clock::to_time_t(At);
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

// The result keeps the dot and is in capitals, which is why callers compare it with ".PRJ" or
// ".CFG".
std::string EditorUpperExt(const std::string& Path) { return AsciiUpperCopy(ExtractFileExt(Path)); }

// Characters up to the space, tabs and line ends among them, count as blank, and so does an empty
// text. The unsigned cast matters for Cyrillic text, whose bytes could be negative as plain char
// and would then pass for blanks.
bool EditorIsBlank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

// The wrapped message of a failure, as every chain of the program reads.
std::string EditorWrappedText(const std::string& Outer, const std::string& Inner) { return Outer + "\r\n" + Inner; }

// The page of "Работа с БД" among the ribbon's tabs.
constexpr int kDBPage = 4;

int EditorAsk(const std::string& Caption, const std::string& Text, int Kind, unsigned Buttons,
            const std::string& Title = {}) {
  return ShowTaskMessage(Caption, Text, Kind, Buttons, Title);
}

void EditorError(const std::string& Text, const std::string& Title = {}) {
  EditorAsk(TaskMessageCaption(tmkError), Text, tmkError, tbOk, Title);
}

// Collects the project's own pointers in list order and takes no ownership; they hold only as long
// as the objects stay in the project.
std::vector<TMDObj*> EditorDataSetsOf(TMDProject& Project) {
  std::vector<TMDObj*> v;
  for (int i = 0; i < Project.CountDataSet(); ++i) v.push_back(Project.GetDataset(i));
  return v;
}

std::vector<TMDObj*> EditorDataSetsKOOf(TMDProject& Project) {
  std::vector<TMDObj*> v;
  for (int i = 0; i < Project.ListDSKO().Count(); ++i) v.push_back(Project.ListDSKO().GetItemDSKO(i));
  return v;
}

std::vector<TMDObj*> EditorLinksOf(TMDProject& Project) {
  std::vector<TMDObj*> v;
  for (int i = 0; i < Project.CountListLink(); ++i) v.push_back(Project.Links().GetItemLink(i));
  return v;
}

// One line a data set, as the operations list shows its output sets.
std::string EditorCellLines(std::string s) {
  // The search goes on one character later because the replacement is a single "\n".
  for (size_t at = s.find("\r\n"); at != std::string::npos; at = s.find("\r\n", at + 1)) s.replace(at, 2, "\n");
  return s;
}

std::string EditorJoinedLines(std::string s) {
  // The replacement is as long as the line end, two characters, so the search goes on behind it:
  // two names on two lines become "A, B".
  for (size_t at = s.find("\r\n"); at != std::string::npos; at = s.find("\r\n", at + 2)) s.replace(at, 2, ", ");
  return s;
}

}  // namespace

const std::array<TEditorActionInfo, eaActionCount>& EditorActions() { return kEditorActions; }
// Must not be called with eaActionCount, which the menu lists use as a separator.
const TEditorActionInfo& EditorAction(TEditorAction Action) { return kEditorActions[Action]; }
const std::array<TEditorTab, 5>& EditorTabs() { return kEditorTabs; }

// eaActionCount is no command; in this list and the menus it marks a separator.
const std::vector<TEditorAction>& EditorQuickAccess() {
  static const std::vector<TEditorAction> items{eaNewProject,  eaActionCount, eaDefaultMetadata, eaOpen,
                                                eaActionCount, eaSaveProject, eaActionCount,     eaCheckMetadata};
  return items;
}

const std::vector<TEditorAction>& EditorListMenu(int ListKind) {
  constexpr TEditorAction sep = eaActionCount;
  static const std::vector<TEditorAction> dataSets{eaDSAdd, eaDSLoad, sep, eaDSCopy, sep, eaDSSave, eaDSEdit, sep, eaDSDel};
  static const std::vector<TEditorAction> external{eaKOAdd, eaKOSave, sep, eaKOCopy, eaKOEdit, sep, eaKODel};
  // The enable and disable commands stay off the menu: the check box of the
  // row does that.
  static const std::vector<TEditorAction> operations{eaOpAdd, eaOpLoad, eaOpSave, eaOpCopy, eaOpEdit, eaOpDel};
  // Any kind other than the two data set kinds gets the operations menu.
  switch (ListKind) {
    case TEditorObjectRows::rkDataSets: return dataSets;
    case TEditorObjectRows::rkDataSetsKO: return external;
    default: return operations;
  }
}

const std::vector<TEditorAction>& EditorApplicationMenu() {
  static const std::vector<TEditorAction> items{
      eaNewProject, eaDefaultMetadata, eaActionCount, eaOpen,          eaActionCount,
      eaCheckMetadata, eaExportCfg,    eaActionCount, eaSaveProject,   eaSaveProjectAs};
  return items;
}

// The year comes first and the parts have fixed widths, so names sort by time: 5 March 2024,
// 07:08:09 gives "2024_03_05__07_08_09". The structure counts years from 1900 and months from 0,
// hence the two additions.
std::string EditorTimeStamp(std::chrono::system_clock::time_point At) {
  const std::tm tm = EditorLocalTime(At);
  return StrFormat("%04d_%02d_%02d__%02d_%02d_%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                   tm.tm_min, tm.tm_sec);
}

// Day first here: 5 March 2024 gives "05_03_2024".
std::string EditorDateStamp(std::chrono::system_clock::time_point At) {
  const std::tm tm = EditorLocalTime(At);
  return StrFormat("%02d_%02d_%04d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900);
}

// Compares without regard to case and appends, never replaces: with ".PRJ", "a.prj" stays as it is
// and "a.txt" becomes "a.txt.PRJ".
std::string AddExtension(const std::string& FileName, const std::string& Extension) {
  return EditorUpperExt(FileName) == AsciiUpperCopy(Extension) ? FileName : FileName + Extension;
}

std::string LinkArrow(const TMDDSLink& Link) {
  switch (Link.TypeLink()) {
    case tlSplit: return "⇉";
    case tlJoin: return "⇇";
    case tlConv: return "→";
    default: return "—";
  }
}

// ---- TEditorObjectRows

void TEditorObjectRows::Refill(const std::vector<TMDObj*>& Objects) {
  // The swap happens between the two notices, so a view knows that its old rows are void before
  // the pointers change.
  NotifyBeginReset();
  FObjects = Objects;
  NotifyEndReset();
}

void TEditorObjectRows::RefillTogether(const std::vector<std::pair<TEditorObjectRows*, std::vector<TMDObj*>>>& Lists) {
  // Three separate passes, because a view may read several lists at once. No list announces its
  // new rows until every list has let go of its old pointers; with one Refill after another, the
  // first end notice could make a view read a list that still points to replaced objects.
  for (const auto& [rows, objects] : Lists) rows->NotifyBeginReset();
  for (const auto& [rows, objects] : Lists) rows->FObjects = objects;
  for (const auto& [rows, objects] : Lists) rows->NotifyEndReset();
}

// Gives nullptr for a row outside the list, so a focus of -1 can be passed in without a test.
TMDObj* TEditorObjectRows::ObjectAt(int Row) const {
  return Row >= 0 && Row < FlatCount() ? FObjects[static_cast<size_t>(Row)] : nullptr;
}

// Compares addresses, not names: a copy with the same name is not found and gives -1.
int TEditorObjectRows::RowOf(const TMDObj* Object) const {
  const auto it = std::find(FObjects.begin(), FObjects.end(), Object);
  return it == FObjects.end() ? -1 : static_cast<int>(it - FObjects.begin());
}

int TEditorObjectRows::ColumnCount() const { return FKind == rkOperations ? 4 : 2; }

TViewColumn TEditorObjectRows::Column(int Column) const {
  if (FKind == rkOperations) {
    static const TViewColumn columns[] = {{"№", caCenter, 48},
                                          {"Выходные наборы данных", caRight, 0},
                                          {"Соответствие", caCenter, 110},
                                          {"Наборы данных КО", caLeft, 0}};
    return columns[Column];
  }
  return Column == 0 ? TViewColumn{"Наименование"} : TViewColumn{"Идентификатор"};
}

// A row that has no object gives an empty text. The number in the first column of an operation is
// its position in the list plus one, so it changes when an operation above is deleted.
std::string TEditorObjectRows::Text(TRowKey Row, int Column) const {
  const TMDObj* object = ObjectAt(IndexOfKey(Row));
  if (!object) return {};
  if (FKind == rkOperations) {
    const auto* link = dynamic_cast<const TMDDSLink*>(object);
    if (!link) return {};
    switch (Column) {
      case 0: return std::to_string(IndexOfKey(Row) + 1);
      case 1: return EditorCellLines(link->GetStrListDS(false));
      case 2: return LinkArrow(*link);
      default: return EditorJoinedLines(link->GetStrListDSKO(false));
    }
  }
  return Column == 0 ? object->MDCaption() : object->MDName();
}

// Only the first column of the operations list has a check box; it shows whether the operation is
// enabled.
TCellCheck TEditorObjectRows::Check(TRowKey Row, int Column) const {
  if (FKind != rkOperations || Column != 0) return ccNone;
  const auto* link = dynamic_cast<const TMDDSLink*>(ObjectAt(IndexOfKey(Row)));
  return link ? (link->EnabledLink ? ccChecked : ccUnchecked) : ccNone;
}

bool TEditorObjectRows::SetCheck(TRowKey Row, int Column, bool Checked) {
  auto* link = dynamic_cast<TMDDSLink*>(ObjectAt(IndexOfKey(Row)));
  if (FKind != rkOperations || Column != 0 || !link) return false;
  // With a handler set, the handler decides and changes the flag itself. Without one the flag is
  // set here, and the comma expression then yields true.
  const bool accepted = OnCheck ? OnCheck(*link, Checked) : (link->EnabledLink = Checked, true);
  // Sent after a refusal too, so that a view which already flipped its box draws the real state
  // again.
  NotifyChanged(Row, 0, 0);
  return accepted;
}

// Row keys start at 1, so row 0 is announced as key 1. A row outside the list is ignored, which
// lets callers pass a focus of -1.
void TEditorObjectRows::RowChanged(int Row) {
  if (Row >= 0 && Row < FlatCount()) NotifyChanged(Row + 1, 0, ColumnCount() - 1);
}

// ---- The window

TMetadataEditorPresenter::TMetadataEditorPresenter(TMDProject& Project, TPresenterServices& Services,
                                                   TMetadataEditorHooks Hooks, TMDCarrierSession* Carriers,
                                                   IDBTabPresenter* DBTab, enumSessionType SessionLevel)
    : FProject(Project),
      FServices(Services),
      FHooks(std::move(Hooks)),
      FCarriers(Carriers),
      FOwnDBTab(DBTab ? nullptr : std::make_unique<TDBTabPresenter>(Project)),
      FDBTab(DBTab ? DBTab : FOwnDBTab.get()),
      FSessionLevel(SessionLevel) {
  // SetCheck on the operations list comes through here, so LinkChecked can ask the user before an
  // operation is disabled.
  FListLink.OnCheck = [this](TMDDSLink& link, bool checked) { return LinkChecked(link, checked); };
  // The settings service is optional; without it no last file is remembered between runs.
  if (FServices.FormSettings)
    FLastOpenedFile = FServices.FormSettings->Read("TuwProjectManager", "LastOpenedFile").value_or("");
  RegisterLists();
  SetTitle(kNewProjectTitle);
  // The window starts with the structure of the empty metadata, already under the title of a new
  // project. Open later shows the project and takes the first reference.
  LoadEmptyMetadata();
  FDBTab->ClearControls();
}

TMetadataEditorPresenter::~TMetadataEditorPresenter() {
  // Goes first because the registered callbacks hold this object and its lists; a notice after
  // that would reach destroyed rows.
  UnregisterLists();
  if (FServices.FormSettings && !FLastOpenedFile.empty()) {
    FServices.FormSettings->Write("TuwProjectManager", "LastOpenedFile", FLastOpenedFile);
    // An exception that left the destructor would end the program, so a failed flush is only
    // logged.
    try {
      FServices.FormSettings->Flush();
    } catch (const std::exception& e) {
      LogMsg(e.what(), true);
    }
  }
}

void TMetadataEditorPresenter::RegisterLists() {
  // Without a carrier session nobody announces changes; ShowProject then refills the lists
  // directly.
  if (!FCarriers) return;
  struct TListRegistration {
    TControlView& View;
    TEditorObjectRows& Rows;
  };
  const TListRegistration lists[] = {{FCarriers->ControlQuery(), FListRequests},
                                     {FCarriers->ControlProject(), FListLink},
                                     {FCarriers->ControlListDS(), FListDS},
                                     {FCarriers->ControlListDSKO(), FListDSKO}};
  for (const TListRegistration& l : lists) {
    // The address of the list is both what the callbacks capture and the key under which
    // UnregisterLists removes the entry. Both callbacks read the whole list again, whatever object
    // the notice is about.
    TEditorObjectRows* rows = &l.Rows;
    l.View.AppendControlItem(
        rows, [this, rows](TMDObj*, TActUpdate) { RefillList(*rows); },
        [this, rows](TMDObj*, bool, bool) { RefillList(*rows); }, nullptr);
  }
}

// Must name the same pairs of control and list as RegisterLists; a list added there needs its
// removal here.
void TMetadataEditorPresenter::UnregisterLists() {
  if (!FCarriers) return;
  FCarriers->ControlQuery().DelControlItem(&FListRequests);
  FCarriers->ControlProject().DelControlItem(&FListLink);
  FCarriers->ControlListDS().DelControlItem(&FListDS);
  FCarriers->ControlListDSKO().DelControlItem(&FListDSKO);
}

// Picks the source by the list's address and reads it anew from the project. This is the step to
// call after one kind of object was added or deleted.
void TMetadataEditorPresenter::RefillList(TEditorObjectRows& Rows) {
  if (&Rows == &FListDS) FListDS.Refill(EditorDataSetsOf(FProject));
  if (&Rows == &FListDSKO) FListDSKO.Refill(EditorDataSetsKOOf(FProject));
  if (&Rows == &FListLink) FListLink.Refill(EditorLinksOf(FProject));
  // The loaded data sets of this program carry no request information.
  if (&Rows == &FListRequests) FListRequests.Refill({});
  // A shorter list may have left the focus behind its last row.
  ClampFocus();
}

void TMetadataEditorPresenter::ClampFocus() {
  for (int k = 0; k < 4; ++k) {
    // FFocused is indexed by the kind, so the order of this array has to match the values of
    // TKind.
    const TEditorObjectRows* rows[] = {&FListDS, &FListDSKO, &FListLink, &FListRequests};
    // A focus of 4 in a list that now has 3 rows moves to row 2; an empty list gives 0 - 1 = -1,
    // which means no focus.
    if (FFocused[static_cast<size_t>(k)] >= rows[k]->FlatCount()) FFocused[static_cast<size_t>(k)] = rows[k]->FlatCount() - 1;
  }
}

// Empties the lists without touching the project. It runs before the project's objects are
// destroyed, so that no view can reach them through a row.
void TMetadataEditorPresenter::ForgetRows() {
  for (TEditorObjectRows* rows : {&FListLink, &FListDS, &FListDSKO, &FListRequests})
    if (rows->FlatCount() > 0) rows->Refill({});
  FFocused.fill(-1);
}

void TMetadataEditorPresenter::ClearProject() {
  // The order matters: after FullClear the pointers in the rows would lead to destroyed objects.
  ForgetRows();
  FProject.FullClear();
}

void TMetadataEditorPresenter::ShowProject() {
  try {
    // The carriers' refresh reaches the lists through the callbacks of RegisterLists; without
    // carriers the same refill is done here by hand.
    if (FCarriers) {
      FCarriers->ControlProject().Refresh(&FProject, nullptr);
      FCarriers->ControlListDS().Refresh(&FProject, nullptr);
      FCarriers->ControlListDSKO().Refresh(&FProject, nullptr);
      FCarriers->ControlQuery().Refresh(&FProject, nullptr);
    } else {
      for (TEditorObjectRows* rows : {&FListLink, &FListDS, &FListDSKO, &FListRequests}) RefillList(*rows);
    }
    // Replaces the whole page with the project's values, so edits that should last have to be in
    // the project by then.
    FPage = ShowGeneralParams(FProject);
    // Focuses the first loaded data set only when none is focused, so a refresh keeps the user's
    // row.
    if (FListDS.FlatCount() > 0 && Focused(TKind::rkDataSets) < 0) SetFocused(TKind::rkDataSets, 0);
  } catch (const std::exception& e) {
    // A failure here is logged and not passed on, so callers go on after it.
    LogMsg(StrFormat("Ошибка к подготовке загрузки файла метаданных: %s\r\n", e.what()));
  }
}

// The rows of the operations show the names of their data sets, so they are drawn again after a
// data set was edited.
void TMetadataEditorPresenter::RefreshListLinkAll() {
  for (int i = 0; i < FListLink.FlatCount(); ++i) FListLink.RowChanged(i);
}

void TMetadataEditorPresenter::Open() {
  FDBTab->ClearControls();
  FActivePage = 0;
  ShowProject();
  // Comes after ShowProject because the reference includes the page as it is shown.
  TakeReference();
}

void TMetadataEditorPresenter::TakeReference() {
  // The question writes the page into the project before it compares, and
  // the page has its own form of a few values (an unknown database kind is
  // none there): the page as shown goes into the project first, as every
  // save and export would do, so that an untouched page counts as no
  // change. The reference is the project's serialised form (what Equals
  // compares); a copy of the project would serialise the same, so none is
  // made.
  SaveGeneralParams(FPage, FProject);
  TSyBinarySerializer::ObjectBytes(FProject, FOldBytes);
}

// Changes only the name in the caption. The export commands use this for a while and then put the
// old name back, whereas SetTitle changes the project's title as well.
void TMetadataEditorPresenter::SetProjectName(const std::string& Text) {
  if (Text == FProjectName) return;
  FProjectName = Text;
  FCaption = StrFormat("%s: %s", kCaption, Text.c_str());
}

// Keeps three places in step: the title used in messages, the database tab's copy and the window
// caption.
void TMetadataEditorPresenter::SetTitle(const std::string& Title) {
  FProjectTitle = Title;
  FDBTab->SetProjectTitle(Title);
  SetProjectName(Title);
}

bool TMetadataEditorPresenter::SelectPage(int Page) {
  if (Page < 0 || Page >= static_cast<int>(kEditorTabs.size())) return false;
  // A start date that is not valid keeps the user from changing the page; if its format is wrong,
  // the general page and the date field become active.
  if (!CheckStartDateValue(true)) return false;
  FActivePage = Page;
  // The external list starts at its first row each time its page is opened.
  if (Page == 2 && FListDSKO.FlatCount() > 0) SetFocused(TKind::rkDataSetsKO, 0);
  // The database tab reads its information when its page is shown.
  if (Page == 4) FDBTab->UpdateDBInfo();
  return true;
}

void TMetadataEditorPresenter::SetFocused(TKind Kind, int Row) { FFocused[static_cast<size_t>(Kind)] = Row; }
// Finds the loaded data sets an operation uses by address. Sets the list does not hold, external
// ones for example, are left out, and a row without an operation gives an empty result.
std::vector<int> TMetadataEditorPresenter::LoadedRowsOfOperation(int Row) const {
  std::vector<int> rows;
  const auto* link = dynamic_cast<const TMDDSLink*>(FListLink.ObjectAt(Row));
  if (!link) return rows;
  for (int i = 0; i < link->CountDS(); ++i)
    if (const int at = FListDS.RowOf(link->GetDS(i)); at >= 0) rows.push_back(at);
  return rows;
}

int TMetadataEditorPresenter::Focused(TKind Kind) const { return FFocused[static_cast<size_t>(Kind)]; }

// ---- The modified check and the save question

bool TMetadataEditorPresenter::IsEqualsProject() {
  ++FEqualsRuns;
  // Serialises the project in the same way as TakeReference and compares the bytes, so anything
  // the serialiser writes counts as a change.
  TSyBinarySerializer::ObjectBytes(FProject, FCheckBytes);
  return FCheckBytes == FOldBytes;
}

TMetadataEditorPresenter::TSaveAnswer TMetadataEditorPresenter::AskSave(bool WriteGeneral) {
  // Edits on the page exist only there until now; without this step they would not count as
  // changes.
  if (WriteGeneral) SaveGeneralParams(FPage, FProject);
  if (IsEqualsProject()) return saContinue;
  switch (EditorAsk(TaskMessageCaption(tmkConfirmation), kSaveQuestion, tmkConfirmation, tbYes | tbNo | tbCancel)) {
    // A save that failed or was cancelled counts as abandon, so the caller does not go on to throw
    // away the unsaved work.
    case mrYes: return SaveProject() ? saContinue : saAbandon;
    // "Нет" lets the caller go on and the changes are dropped.
    case mrNo: return saContinue;
    default: return saAbandon;
  }
}

bool TMetadataEditorPresenter::CloseQuery() { return AskSave(true) == saContinue; }

// ---- General parameters and the checks

bool TMetadataEditorPresenter::CheckStartDateValue(bool Activate) {
  const std::optional<std::string> error = StartDateError(FPage.CheckStartDate);
  if (!error) return true;
  // Only a format error moves the user to the field; a date that is too early gives the message
  // alone. The comparison is by the error's text, so both sides must use the constant.
  if (Activate && *error == kStartDateFormatError) {
    FActivePage = 0;
    FFocusControl = "CheckStartDate";
  }
  EditorError(*error);
  return false;
}

// Shows the reason when a paste is refused; other refused keys stay silent because they carry no
// error text.
bool TMetadataEditorPresenter::DigitKey(char Key, const std::string& FieldText) {
  const TDigitKeyResult r = FilterDigitKey(Key, FieldText, FServices.Clipboard);
  if (!r.Error.empty()) EditorError(r.Error);
  return r.Passes;
}

bool TMetadataEditorPresenter::CheckMetadata() {
  FFocusControl.clear();
  // The later steps check the project, not the page, so the page's values go in first.
  SaveGeneralParams(FPage, FProject);
  // The checks run in a fixed order and stop at the first failure, so the user sees one message at
  // a time. FFocusControl names the field to go to.
  if (FProject.SessionInfo().DefSessionName.empty()) {
    FActivePage = 0;
    FFocusControl = "DefSessionName";
    EditorError("Не заполнено обязательное поле: \"Наименование сеанса контроля\"");
    return false;
  }
  // The connection fields are required only when the database tab has both a file name and
  // settings; a project without a database passes.
  if (!EditorIsBlank(FDBTab->FileName()) && FDBTab->HasSettings()) {
    std::vector<std::string> empty;
    if (FDBTab->Server().empty()) empty.push_back("\"Адрес сервера\"");
    if (FDBTab->DataBase().empty()) empty.push_back("\"База данных\"");
    if (FDBTab->UserName().empty()) empty.push_back("\"Имя пользователя\"");
    if (!empty.empty()) {
      // Joins the missing fields into one message: two of them read as "A и B" after the plural
      // opening, a single one follows the singular.
      std::string list = empty[0];
      for (size_t i = 1; i < empty.size(); ++i) list += " и " + empty[i];
      EditorError((empty.size() == 1 ? "Не заполнено поле: " : "Не заполнены поля: ") + list + ".");
      return false;
    }
  }
  // Here the date check shows its message without moving the focus.
  if (!CheckStartDateValue(false)) return false;
  // The labelled edits in the window's order; the labels come from the
  // page's table.
  const std::pair<const char*, const std::string*> edits[] = {
      {"DefSessionName", &FPage.DefSessionName}, {"KOName", &FPage.KOName},   {"KORegN", &FPage.KORegN},
      {"FilName", &FPage.FilName},               {"FilNumb", &FPage.FilNumb}, {"PodrName", &FPage.PodrName},
      {"IdIvsTorv", &FPage.IdIvsTorv}};
  for (const auto& [control, text] : edits) {
    if (text->find(';') == std::string::npos) continue;
    // The control's own name stands in if the caption table has no row for it.
    const char* label = control;
    for (const TGeneralParamLabel& l : GeneralParamLabels())
      if (std::string(l.Name) == control) label = l.Caption;
    FActivePage = 0;
    FFocusControl = control;
    EditorError(StrFormat("В значении поля \"%s\" присутствует разделитель \";\"", label));
    return false;
  }
  // The database tab's values become parts of ";"-separated connection and
  // macro texts, where a ";" would split one value into two.
  for (const IDBTabPresenter::TLabelledText& f : FDBTab->LabelledTexts()) {
    if (f.Text.find(';') == std::string::npos) continue;
    FActivePage = kDBPage;
    FFocusControl = f.Control;
    EditorError(StrFormat("В значении поля \"%s\" присутствует разделитель \";\"", f.Caption));
    return false;
  }
  try {
    FDBTab->CheckDBFieldLinks(FProject);
  } catch (const std::exception& e) {
    // The user is told which file has problems, while the detail goes to the log.
    EditorAsk(TaskMessageCaption(tmkWarning),
            StrFormat("Файл настроек подключения к БД \"%s\", указанный в конфигурационном файле \"%s\" имеет "
                      "проблемы.\r\nПодробности в %s.",
                      FDBTab->FileName().c_str(), FProjectTitle.c_str(), "zavek.log"),
            tmkWarning, tbOk);
    LogMsg(StrFormat("Проблема при контроле файла настроек подключения к БД: %s", e.what()));
    return false;
  }
  // The full check writes and reads files, so it comes after the field checks. It shows its
  // findings itself; only success is announced here.
  if (!CheckCurrentMetadata()) return false;
  EditorAsk("Результаты контроля", "Ошибок не выявлено.", tmkInformation, tbOk);
  return true;
}

bool TMetadataEditorPresenter::CheckCurrentMetadata() {
  std::string collected;
  {
    // The temporary CFG and settings go to a folder of the user's own that
    // goes with everything in it on every path; the copied settings are
    // saved by the database tab, which never writes a password.
    TPrivateTempFolder folder("zavek_check_");
    const std::string cfg = folder.Path() + NewUniqueID() + ".cfg";
    // All that follows works on a copy, so the temporary file name and settings name never get
    // into the edited project.
    TMDProject copy(FProject.RunParams());
    copy.LockControlFile();
    copy.SetMetadataFileName(cfg);
    copy.Assign(&FProject);
    if (!EditorIsBlank(FDBTab->FileName()) && FDBTab->HasSettings()) {
      FDBTab->DateToXML();
      const std::string xml = ChangeFileExt(ExtractFileName(FDBTab->FileName()), ".XML");
      // A trial: a password just typed is not the user's to keep yet.
      FDBTab->SaveDBParamCopy(folder.Path() + xml);
      // A bare file name is enough because the settings were saved into the same folder as the
      // CFG.
      copy.DBWriteInfo().MetaDB_XML = Utf8ToCp1251(xml);
    } else {
      // Cleared so that the trial CFG does not name settings that were not written beside it.
      copy.DBWriteInfo().MetaDB_XML.clear();
    }
    copy.SaveAsCFG(cfg, false);
    copy.UnLockControlFile();
    // The file is read first on its own: a project whose CFG does not read
    // back is a fault of the editor's writing, shown in its own window. It
    // is read and checked for the run parameters of the edited metadata.
    TAppParams& params = FProject.RunParams();
    // Both ways to fail, a false result and an exception, end up as one text, and an empty text
    // means that the file was read.
    std::string loadError;
    try {
      TExecAutoScope quiet(params);
      TMetadataTAMBRIX loader(params);
      if (!loader.LoadMetadataForDesigned(cfg, true, false, true)) loadError = "Структура файла метаданных не распознана.";
    } catch (const std::exception& e) {
      loadError = e.what();
    }
    if (!loadError.empty()) {
      // Reports the load failure and stops: a file that could not be read is not checked any
      // further. The result is false even if no hook is set to show the window.
      TLoadMetaDataPresenter window(loadError, ExtractFilePath(cfg));
      if (FHooks.ShowLoadError) FHooks.ShowLoadError(window);
      return false;
    }
    TMetadataTAMBRIX checker(params);
    // Errors are collected only when the check itself fails.
    if (!checker.CheckMetadata(cfg, false, true, false)) collected = checker.CheckStringError();
  }
  // Asked not to show its text, because it is joined with the checker's errors into a single
  // window below.
  const std::string unlinked = GetUnlinkedDatasetsText(false);
  const std::string text = collected.empty() ? unlinked : collected + "\r\n" + unlinked;
  // Success means neither errors in the file nor data sets without an operation.
  if (text.empty()) return true;
  if (FHooks.ShowMsgBox) FHooks.ShowMsgBox(text, kCheckCaption);
  return false;
}

// Starts with the names of all data sets and strikes out each one an operation uses; what is left
// is unlinked. With Show the text also opens in a window, otherwise it is only returned.
std::string TMetadataEditorPresenter::GetUnlinkedDatasetsText(bool Show) {
  // The project's own data sets are named here, not the metadata's
  // descriptions: a copy or an unsaved external data set has none that
  // says its name yet.
  std::vector<std::string> loaded, external;
  for (int i = 0; i < FProject.CountDataSet(); ++i) loaded.push_back(FProject.GetDataset(i)->MDName());
  for (int i = 0; i < FProject.ListDSKO().Count(); ++i) external.push_back(FProject.ListDSKO().GetItemDSKO(i)->MDName());
  // Sorted, so the messages come in the order of the names and not in that of the project.
  std::sort(loaded.begin(), loaded.end());
  std::sort(external.begin(), external.end());
  // Takes out one entry per use. If two loaded sets are both called "A" and an operation uses one
  // of them once, the other is still reported.
  auto removeOne = [](std::vector<std::string>& list, const std::string& name) {
    if (auto it = std::find(list.begin(), list.end(), name); it != list.end()) list.erase(it);
  };
  for (int l = 0; l < FProject.CountListLink(); ++l) {
    const TMDDSLink* link = FProject.Links().GetItemLink(l);
    if (!link) continue;
    for (int d = 0; d < link->CountDS(); ++d) {
      const TMDDataSet* ds = link->GetDS(d);
      if (!ds) continue;
      // An operation keeps both kinds in one list, so the type of the object decides which names
      // to strike from.
      removeOne(dynamic_cast<const TMDDataSetKO*>(ds) ? external : loaded, ds->MDName());
    }
  }
  std::string text;
  for (const std::string& name : loaded)
    if (!name.empty())
      text += StrFormat("Раздел %s. Набор ЗНД \"%s\" не связан с ВНД в операции.", kLoadedSection, name.c_str()) + "\r\n";
  for (const std::string& name : external)
    if (!name.empty())
      text += StrFormat("Раздел %s. Набор ВНД \"%s\" не связан с ЗНД в операции.", kExternalSection, name.c_str()) +
              "\r\n";
  if (Show && !text.empty() && FHooks.ShowMsgBox) FHooks.ShowMsgBox(text, kCheckCaption);
  return text;
}

// Resets the error code of every rule and variable in the tables of the loaded data sets to -1.
// OpenFile does this after reading a project file.
void TMetadataEditorPresenter::SetEmptyErrorCode() {
  for (int i = 0; i < FProject.CountDataSet(); ++i) {
    const TMDCollectTables& tables = FProject.GetDataset(i)->CollectTables();
    for (int t = 0; t < tables.Count(); ++t) {
      const auto* table = dynamic_cast<const TMDItemTable*>(tables.Items(t));
      if (!table) continue;
      for (int r = 0; r < table->CollectRules().Count(); ++r)
        if (auto* rule = dynamic_cast<TMDRule*>(table->CollectRules().Items(r))) rule->CodeError = -1;
      for (int v = 0; v < table->CollectVars().Count(); ++v)
        if (auto* var = dynamic_cast<TMDVar*>(table->CollectVars().Items(v))) var->CodeError = -1;
    }
  }
}

void TMetadataEditorPresenter::SetDirectionToAllDataSets() {
  // Changes the edited project itself, not a copy. ExportCfg calls it only when database settings
  // go along with the CFG.
  for (int i = 0; i < FProject.CountDataSet(); ++i) FProject.GetDataset(i)->OutDirect = odrDB;
}

// ---- Commands

TMDDataSet* TMetadataEditorPresenter::FocusedDataSet(TKind Kind) const {
  // Any kind but rkDataSets looks in the external list. Without a focused row the result is
  // nullptr, which Enabled and the commands rely on.
  const TEditorObjectRows& rows = Kind == TKind::rkDataSets ? FListDS : FListDSKO;
  return dynamic_cast<TMDDataSet*>(rows.ObjectAt(Focused(Kind)));
}

TMDDSLink* TMetadataEditorPresenter::FocusedLink() const {
  return dynamic_cast<TMDDSLink*>(FListLink.ObjectAt(Focused(TKind::rkOperations)));
}

bool TMetadataEditorPresenter::Enabled(TEditorAction Action) const {
  // A session of this level may not add, load, save, copy or delete loaded data sets, but it may
  // still edit one or copy it to the external sets.
  const bool notKO = FSessionLevel != stLvlKO;
  const TMDDataSet* ds = FocusedDataSet(TKind::rkDataSets);
  const TMDDataSet* ko = FocusedDataSet(TKind::rkDataSetsKO);
  const TMDDSLink* link = FocusedLink();
  switch (Action) {
    case eaDSAdd:
    case eaDSLoad: return notKO;
    case eaDSSave:
    case eaDSCopy:
    case eaDSDel: return notKO && ds;
    case eaDSEdit: return ds != nullptr;
    // A set without fields cannot be copied to the other kind, as its fields are the main thing
    // carried over.
    case eaDSAddVND: return ds && ds->CountField() > 0;
    case eaKOSave:
    case eaKOCopy:
    case eaKOEdit:
    case eaKODel: return ko != nullptr;
    case eaKOAddZND: return ko && ko->CountField() > 0;
    case eaOpSave:
    case eaOpCopy:
    case eaOpEdit:
    case eaOpDel: return link != nullptr;
    case eaOpDisable: return link && link->EnabledLink;
    case eaOpEnable: return link && !link->EnabledLink;
    default: return true;
  }
}

bool TMetadataEditorPresenter::Execute(TEditorAction Action) {
  // Tested again here, so a command that comes by shortcut or from a stale menu does nothing when
  // its conditions are not met.
  if (!Enabled(Action)) return false;
  switch (Action) {
    case eaClearParams:
      if (EditorAsk(TaskMessageCaption(tmkConfirmation), "Очистить форму?", tmkConfirmation, tbYes | tbNo) != mrYes)
        return false;
      FPage = ClearedGeneralParams(FPage);
      return true;
    // The commands on data sets and operations give true once they have run, even if the user
    // cancelled inside them; the project file commands return their own result.
    case eaDSAdd: CreateDataSet(); return true;
    case eaKOAdd: CreateDataSetKO(); return true;
    case eaDSEdit: EditDataSet(TKind::rkDataSets); return true;
    case eaKOEdit: EditDataSet(TKind::rkDataSetsKO); return true;
    case eaDSSave: ExportDataSet(TKind::rkDataSets); return true;
    case eaKOSave: ExportDataSet(TKind::rkDataSetsKO); return true;
    case eaDSLoad: ImportDataSets(TKind::rkDataSets); return true;
    case eaKOLoad: ImportDataSets(TKind::rkDataSetsKO); return true;
    case eaDSDel: DeleteDataSet(TKind::rkDataSets); return true;
    case eaKODel: DeleteDataSet(TKind::rkDataSetsKO); return true;
    case eaDSCopy: DuplicateDataSet(TKind::rkDataSets); return true;
    case eaKOCopy: DuplicateDataSet(TKind::rkDataSetsKO); return true;
    case eaDSAddVND: CopyToOtherKind(TKind::rkDataSets); return true;
    case eaKOAddZND: CopyToOtherKind(TKind::rkDataSetsKO); return true;
    case eaOpAdd: CreateOperation(); return true;
    case eaOpCopy: DuplicateOperation(); return true;
    case eaOpEdit: EditOperation("Проектировщик операций контроля (преобразования)"); return true;
    case eaOpDel: DeleteOperation(); return true;
    case eaOpSave: ExportOperation(); return true;
    case eaOpLoad: ImportOperations(); return true;
    case eaOpDisable:
    case eaOpEnable:
      // Enabled has made sure that an operation is focused. The flag is set directly, without the
      // question LinkChecked asks for the check box.
      FocusedLink()->EnabledLink = Action == eaOpEnable;
      FListLink.RowChanged(Focused(TKind::rkOperations));
      return true;
    case eaNewProject: return NewProject(true, true);
    case eaOpen: return OpenCommand();
    case eaDefaultMetadata: return DefaultMetadata();
    case eaSaveProject: return SaveProject();
    case eaSaveProjectAs: return SaveProjectAs();
    case eaExportCfg: return ExportCfg();
    case eaCheckMetadata: return CheckMetadata();
    // Only settles the question of unsaved changes; true tells the caller that the window may
    // close.
    case eaExit: return CloseQuery();
    default: return false;
  }
}

// ---- Project files

bool TMetadataEditorPresenter::NewProject(bool Ask, bool LoadEmpty) {
  // Callers that have already asked, or that replace a failed load, pass false for Ask.
  if (Ask && AskSave(true) == saAbandon) return false;
  try {
    // Without a remembered file the next save asks for a name.
    FSaveAs.clear();
    SetTitle(kNewProjectTitle);
    ClearProject();
    FDBTab->FreeSettings();
    // OpenFile leaves this out because the chosen file brings its own contents.
    if (LoadEmpty) LoadEmptyMetadata();
    ShowProject();
    // Taken after ShowProject, so the fresh project counts as unchanged.
    TakeReference();
    FDBTab->ClearControls();
    FDBTab->SetFileName("");
  } catch (const std::exception& e) {
    // A failure while the new project is set up is logged, and the method still gives true.
    LogMsg(StrFormat(kDamagedLog, e.what()));
  }
  return true;
}

void TMetadataEditorPresenter::LoadEmptyMetadata() {
  if (!ApplicationInitInstance()) return;
  const std::string file = ProgramFolder() + "Metadata/EMPTY";
  // Deletes the unpacked file on every way out, an exception included. It refers to the name
  // declared just above, which lives longer than the guard.
  struct TRemoveEmpty {
    const std::string& File;
    ~TRemoveEmpty() { DeleteFileOrLog(File); }
  } remove{file};
  try {
    // The resource has to be unpacked before the next step can read it from the program's Metadata
    // folder.
    TMDApplicationInit::RestoreFileFromResource("EMPTY", "", true);
    PrepareMetadataFromFile(file, true);
  } catch (const std::exception& e) {
    LogMsg(StrFormat(kDamagedLog, e.what()));
  }
}

namespace {

// Empties the descriptions and the remembered file names, but not the project's own data sets;
// ClearProject does that. Without a metadata object only the file names are reset.
void EditorEmptyMetadataStructure(TMDProject& Project) {
  if (TMDOMetadata* md = Project.MDTambrix().Metadata()) {
    md->DatasetsKO().Clear();
    md->Datasets().Clear();
    md->FileSettings().Clear();
    md->Operations().Clear();
  }
  Project.MasterStep().SetPathCfg("");
  Project.MDTambrix().SetFileNameLoaded("");
}

}  // namespace

void TMetadataEditorPresenter::PrepareMetadataFromFile(const std::string& File, bool Clear) {
  if (Clear) {
    ForgetRows();
    EditorEmptyMetadataStructure(FProject);
  }
  {
    // The file is first tried on a project of its own. If it does not load, the method ends before
    // the edited project reads anything from it.
    TMDProject probe(FProject.RunParams());
    probe.LockControlFile();
    bool loads = false;
    {
      // The scope covers the trial load alone and ends before the control file is unlocked.
      TExecAutoScope quiet(probe.RunParams());
      loads = probe.LoadMetadataTambrix(File, true, false);
    }
    probe.UnLockControlFile();
    if (!loads) return;
  }
  if (!FProject.LoadMetadataTambrix(File, false, false)) return;
  FProject.BuildMDTambrix();
  FProject.MasterStep().StartMode = smDefault3462;
  FProject.SessionInfo().DefSessionName.clear();
  // The contents just loaded are taken out again, first the project's objects and then the
  // descriptions and file names, so no data set or operation of the file remains.
  ClearProject();
  EditorEmptyMetadataStructure(FProject);
}

// Gives the path back when it may be written and nothing when the user declines or the file is
// held by another program. A file that does not exist yet needs no question.
std::optional<std::string> TMetadataEditorPresenter::ConfirmTarget(const std::string& Path) {
  if (!FileExists(Path)) return Path;
  if (EditorAsk(TaskMessageCaption(tmkConfirmation), StrFormat(kOverwriteQuestion, Path.c_str()), tmkConfirmation,
              tbYes | tbNo) != mrYes)
    return std::nullopt;
  // The old file stays until the new one has replaced it in one rename; a
  // file that cannot be replaced is said so before anything is written.
  if (!IsFileWritable(Path)) {
    EditorError(StrFormat(kCannotReplace, Path.c_str()));
    return std::nullopt;
  }
  return Path;
}

// Writes the settings into the folder of the target under the tab's own name: for "/m/a.prj" and
// the name "db" that is "/m/db.XML".
void TMetadataEditorPresenter::SaveSettingsBeside(const std::string& Target, bool AskOverwrite) {
  // Without a name there is no settings file: never a hidden ".XML".
  if (!FDBTab->HasSettings() || EditorIsBlank(FDBTab->FileName())) return;
  // Brings the settings up to date with the tab's controls; without it the file would miss what
  // was just typed.
  FDBTab->DateToXML();
  // After a file dialog an existing file is replaced only when the user
  // says so; "Нет" keeps it, and the project or CFG is written all the same.
  const std::string path = ExtractFilePath(Target) + AddExtension(FDBTab->FileName(), ".XML");
  if (AskOverwrite)
    FDBTab->SaveDBParamToFileDialog(path);
  else
    FDBTab->SaveDBParamToFile(path);
}

bool TMetadataEditorPresenter::SaveProject() {
  // Turns true only after the files are written, so a cancelled or failed save leaves it false.
  FSaveWrote = false;
  std::string target;
  // Only a project file is written again without asking. After a CFG was opened or exported the
  // name ends in ".cfg", so the save asks for a project file and does not put project XML over the
  // CFG.
  const bool hasProjectFile = !FSaveAs.empty() && EditorUpperExt(FSaveAs) == ".PRJ";
  if (!hasProjectFile) {
    const std::optional<std::string> chosen =
        FServices.Files->SaveFile("Сохранить проект", "ResultZaVeK_" + EditorTimeStamp(FServices.Clock->Now()) + ".prj",
                                  "Метаданные ЗаВеК (*.prj)");
    if (!chosen) return false;
    // The extension is added before the question, so the question is about the file that will
    // really be written.
    const std::optional<std::string> path = ConfirmTarget(AddExtension(*chosen, ".PRJ"));
    if (!path) return false;
    // Title and path change only after both the file dialog and the overwrite question were
    // accepted.
    SetTitle(" проект " + *chosen);
    SaveGeneralParams(FPage, FProject);
    FSaveAs = *path;
    target = FSaveAs;
  } else {
    SaveGeneralParams(FPage, FProject);
    // The file is written where it was opened or saved, its name as it
    // stands: on a file system that tells case, "a.prj" and "a.PRJ" are two
    // files.
    target = FSaveAs;
  }
  if (!EditorIsBlank(FDBTab->FileName()))
    FProject.DBWriteInfo().MetaDB_XML = Utf8ToCp1251(AddExtension(FDBTab->FileName(), ".XML"));
  try {
    // The settings go first, then the project. If either fails no new reference is taken, so the
    // project still counts as changed. A file chosen in the dialog just now also gets the
    // overwrite question for its settings.
    SaveSettingsBeside(target, !hasProjectFile);
    SaveObjectToXml(target, FProject);
  } catch (const std::exception& e) {
    EditorError(e.what());
    return false;
  }
  TakeReference();
  FSaveWrote = true;
  return true;
}

// Always asks for a file, even if the project has one, and from then on SaveProject writes to the
// new file.
bool TMetadataEditorPresenter::SaveProjectAs() {
  const std::optional<std::string> chosen = FServices.Files->SaveFile(
      "Сохранить проект", "Prj_" + EditorTimeStamp(FServices.Clock->Now()) + ".PRJ", "Метаданные ЗаВеК (*.PRJ)");
  if (!chosen) return false;
  const std::optional<std::string> path = ConfirmTarget(AddExtension(*chosen, ".PRJ"));
  if (!path) return false;
  SetTitle(" проект " + *chosen);
  SaveGeneralParams(FPage, FProject);
  FSaveAs = *path;
  try {
    if (FDBTab->HasSettings() && !EditorIsBlank(FDBTab->FileName()))
      FProject.DBWriteInfo().MetaDB_XML = Utf8ToCp1251(AddExtension(FDBTab->FileName(), ".XML"));
    // The folder may be new, so settings that already lie there are replaced only after a
    // question.
    SaveSettingsBeside(FSaveAs, true);
    SaveObjectToXml(FSaveAs, FProject);
  } catch (const std::exception& e) {
    EditorError(e.what());
    return false;
  }
  TakeReference();
  return true;
}

bool TMetadataEditorPresenter::ExportCfg() {
  // The checks and the CFG are made from the project, so the page's values are stored first.
  SaveGeneralParams(FPage, FProject);
  try {
    FDBTab->CheckDBFieldLinks(FProject);
  } catch (const std::exception& e) {
    // Settings that do not fit do not forbid the export: the detail is logged and the user
    // decides.
    LogMsg(StrFormat("Проблема при контроле файла настроек подключения к БД: %s", e.what()));
    if (EditorAsk(TaskMessageCaption(tmkWarning), "Продолжить сохранение конфигурационного файла?", tmkWarning,
                tbYes | tbNo, "XML-файл настроек подключения к БД, указанный в конфигурационном файле, не прошел контроль.") !=
        mrYes)
      return false;
  }
  // The check shows its findings in its own window first; the question follows only if it failed,
  // and anything but "Да" ends the export.
  if (!CheckCurrentMetadata() &&
      EditorAsk(TaskMessageCaption(tmkWarning), "Продолжить сохранение конфигурационного файла?", tmkWarning, tbYes | tbNo,
              "Конфигурационный файл не прошел синтаксический контроль.") != mrYes)
    return false;
  const std::optional<std::string> chosen =
      FServices.Files->SaveFile("Сохранить конфигурационный файл",
                                "ResultMetadata_" + EditorTimeStamp(FServices.Clock->Now()), "Метаданные ЗаВеК (*.cfg)");
  if (!chosen) return false;
  const std::string named = EditorUpperExt(*chosen) == ".CFG" ? *chosen : *chosen + ".cfg";
  const std::optional<std::string> path = ConfirmTarget(named);
  if (!path) return false;
  // Set one by one instead of through SetTitle: the window caption follows below, only after the
  // file was written.
  FProjectTitle = *path;
  FDBTab->SetProjectTitle(*path);
  // The remembered file is now a CFG, so the next SaveProject asks for a project file.
  FSaveAs = *path;
  try {
    if (!EditorIsBlank(FDBTab->FileName()) && FDBTab->HasSettings()) {
      FProject.DBWriteInfo().MetaDB_XML = Utf8ToCp1251(AddExtension(FDBTab->FileName(), ".XML"));
      SaveSettingsBeside(*path, true);
      // Follows the settings and precedes the CFG, so the direction is already set when the data
      // sets are written.
      SetDirectionToAllDataSets();
    }
    // A disabled operation stays in the project and is left out of the CFG.
    bool anyDisabled = false;
    for (int i = 0; i < FProject.CountListLink(); ++i)
      if (const TMDDSLink* link = FProject.Links().GetItemLink(i); link && !link->EnabledLink) anyDisabled = true;
    FProject.ForEditor = true;
    FProject.SaveAsCFG(*path, anyDisabled);
  } catch (const std::exception& e) {
    EditorError(e.what());
    return false;
  }
  // After an export the project counts as unchanged, and closing does not ask to save it.
  TakeReference();
  SetProjectName(FProjectTitle);
  return true;
}

bool TMetadataEditorPresenter::OpenCommand() {
  // A new turn starts only when the user declines to rebuild broken settings; every other way out
  // returns.
  for (;;) {
    if (AskSave(true) == saAbandon) return false;
    // The program's Metadata folder is proposed only while no file has been remembered.
    const std::optional<std::string> chosen = FServices.Files->OpenFile(
        "Открыть файл", FLastOpenedFile.empty() ? ProgramFolder() + "Metadata/" : std::string(), kProjectFilter);
    if (!chosen) return false;
    // The settings file named by the CFG could not be read, or it does not
    // fit the CFG: offer to build new settings from the CFG.
    std::string reason, failure;
    try {
      // The special failures have handlers of their own before the general one, as the first
      // handler that fits is taken.
      return OpenFile(*chosen);
    } catch (const EXMLLoadException& e) {
      reason = "Файл поврежден или недоступен.";
      failure = e.what();
    } catch (const ELogicalConsistencyException& e) {
      reason = "Структура полей файла настроек не соответствует структуре конфигурационного файла.";
      failure = e.what();
    } catch (const EScriptCheckException& e) {
      EditorAsk(TaskMessageCaption(tmkWarning),
              StrFormat("Файл настроек подключения к БД \"%s\", указанный в конфигурационном файле \"%s\" загружен, но "
                        "имеет проблемы.\r\nФайл содержит скрипты SQL с неверными выражениями.",
                        FDBTab->FileName().c_str(), FProjectTitle.c_str()),
              tmkWarning, tbOk);
      LogMsg(StrFormat("Предупреждение при загрузке метаданных: %s", e.what()));
      // The settings are loaded here and only their scripts have faults, so the file stays open
      // after the warning and counts as opened.
      FDBTab->UpdateDBInfo();
      ShowProject();
      FLastOpenedFile = *chosen;
      return true;
    } catch (const std::exception& e) {
      if (FHooks.ShowMsgBox) FHooks.ShowMsgBox(e.what(), kCheckCaption);
      LogMsg(StrFormat(kDamagedLog, e.what()));
      // Any other failure may have left the project half filled, so it is replaced by an empty
      // one, without a question about saving.
      NewProject(false, true);
      return false;
    }
    const int answer = EditorAsk(
        TaskMessageCaption(tmkError),
        StrFormat("Файл настроек подключения к БД \"%s\", указанный в конфигурационном файле \"%s\" загрузить не "
                  "удалось.\r\n%s Сгенерировать исправленный XML файл на основе CFG средствами редактора?",
                  FDBTab->FileName().c_str(), FProjectTitle.c_str(), reason.c_str()),
        tmkError, tbYes | tbNo);
    LogMsg(StrFormat("Ошибка загрузки Файла метаданных xml: %s", failure.c_str()));
    FLastOpenedFile = *chosen;
    if (answer == mrYes) {
      // New settings can be built only under a usable file name; without one the project opens as
      // it is.
      if (!EditorIsBlank(FDBTab->FileName()) && IsValidFileName(FDBTab->FileName())) {
        try {
          FDBTab->FillDBDefault(FProject);
        } catch (const std::exception& e) {
          // A failed rebuild is reported, but the project read from the file stays open.
          EditorError(e.what());
        }
      }
      ShowProject();
      return true;
    }
    NewProject(false, true);
    // NewProject has already taken its reference, and this line could make the project differ from
    // it. The reference is therefore taken again, and the next turn goes to the file dialog
    // without a save question.
    FProject.DBWriteInfo().MetaDB_XML.clear();
    TakeReference();
  }
}

bool TMetadataEditorPresenter::OpenFile(const std::string& Path) {
  // Starts from an empty project without asking: the question belongs to the caller, which has to
  // settle unsaved changes first.
  NewProject(false, false);
  FSaveAs.clear();
  ClearProject();
  FProject.DBWriteInfo().MetaDB_XML.clear();
  // A project file without settings keeps none of the file opened before:
  // they would be checked against it and saved with it.
  FDBTab->SetFileName("");
  FDBTab->ClearSettings();
  // Any extension but ".PRJ", in either case, is read as a CFG.
  if (EditorUpperExt(Path) != ".PRJ") {
    // Title and path are set before the load, so the messages about a failure can name the file.
    SetTitle(Path);
    FSaveAs = Path;
    if (!FProject.LoadMetadataTambrix(Path, false, false))
      throw TErrorLoadCFGException(StrFormat(
          "Произошел сбой загрузки файла метаданных\r\n%s.\r\nПодробная информация размещена в zavek.log.",
          FSaveAs.c_str()));
    FProject.BuildMDTambrix();
    FPage = ShowGeneralParams(FProject);
    FDBTab->FreeSettings();
    const std::string xml = Cp1251ToUtf8(FProject.DBWriteInfo().MetaDB_XML);
    if (!EditorIsBlank(xml)) {
      // Set before the file is looked for: if it is missing, OpenCommand still has its name for
      // the message and for building new settings.
      FDBTab->SetFileName(ExtractFileName(xml));
      // Only the file name is taken from the CFG; the settings are looked for beside the CFG, so
      // both files can be moved together.
      const std::string full = ExtractFilePath(Path) + ExtractFileName(xml);
      if (!FileExistsAndWritable(full))
        throw EXMLLoadException(StrFormat("Файл \"%s\", содержащий настройки подключения к БД, отсутствует или "
                                          "недоступен, требуется вручную заполнить данные на вкладке \"Работа с БД\"",
                                          ExtractFileName(xml).c_str()));
      FDBTab->LoadMetaDBInfo(full);
    }
  } else {
    const std::string error = LoadObjectFromXml(Path, FProject, true);
    // The loader reports failure as text; as an exception it reaches the general handler of
    // OpenCommand, which starts an empty project.
    if (!error.empty()) throw Exception(error);
    SetTitle(" проект " + Path);
    FSaveAs = Path;
    SetEmptyErrorCode();
    const std::string xml = Cp1251ToUtf8(FProject.DBWriteInfo().MetaDB_XML);
    if (!EditorIsBlank(xml)) {
      FDBTab->FreeSettings();
      FDBTab->SetFileName(xml);
      FDBTab->LoadMetaDBInfo(ExtractFilePath(Path) + ChangeFileExt(xml, ".XML"));
    } else {
      FDBTab->SetFileName("");
      FDBTab->ClearControls();
    }
  }
  // Settings that do not fit the project are the user's to hear of (the
  // open command asks what to do); the reference copy is taken either way.
  try {
    FDBTab->CheckDBFieldLinks(FProject);
  } catch (const std::exception& e) {
    LogMsg(StrFormat("Проблема при контроле файла настроек подключения к БД: %s", e.what()));
    // The project itself was read, so it is shown and made the reference before the failure goes
    // on to the open command.
    ShowProject();
    TakeReference();
    throw;
  }
  ShowProject();
  TakeReference();
  FDBTab->UpdateDBInfo();
  // Reached only when everything fitted; for broken settings OpenCommand remembers the file
  // itself.
  FLastOpenedFile = Path;
  return true;
}

bool TMetadataEditorPresenter::DefaultMetadata() {
  if (AskSave(true) == saAbandon) return false;
  // Done before the default file is looked for, so if it is missing the user is left with an empty
  // project.
  NewProject(false, true);
  const std::string folder = ProgramFolder() + "Metadata/KO/";
  const std::string file = folder + "Default.cfg";
  try {
    if (!FileExists(file)) throw Exception(StrFormat("Не найден файл с метаданными по умолчанию \"%s\".", file.c_str()));
    // This name is a CFG, so SaveProject asks for a project file and leaves the default file
    // alone.
    FSaveAs = file;
    SetTitle(kDefaultTitle);
    ClearProject();
    FDBTab->FreeSettings();
    if (FProject.LoadMetadataTambrix(file, false, false)) FProject.BuildMDTambrix();
    ShowProject();
    TakeReference();
    FDBTab->ClearControls();
  } catch (const std::exception& e) {
    // The user gets one general message for every cause; the exact one is in the log.
    EditorAsk(TaskMessageCaption(tmkError),
            StrFormat("Файл метаданных %s в папке %s отсутствует или занят. Необходимо выполнить восстановление "
                      "метаданных или освободить файл.",
                      "Default.cfg", folder.c_str()),
            tmkError, tbOk, "Невозможно загрузить метаданные по умолчанию.");
    LogMsg(e.what(), true);
    return false;
  }
  return true;
}

// Gives -1 when the user cancelled, 1 when an XML file was read into Target, and 2 when a CFG was
// read into the project Into. A failure is thrown, so callers know from the number where to look
// for the objects.
int TMetadataEditorPresenter::DialogOpenObjTo(TSyPersistent& Target, const std::string& Title, TMDProject& Into) {
  const std::optional<std::string> chosen =
      FServices.Files->OpenFile(Title, {}, "XML документ (*.xml);;CFG документ (*.cfg)");
  if (!chosen) return -1;
  try {
    // The chooser gives the file alone: its extension says which type was
    // picked.
    if (EditorUpperExt(*chosen) == ".CFG") {
      if (!Into.LoadMetadataTambrix(*chosen, false, false))
        throw Exception(StrFormat("Файл \"%s\" не является файлом метаданных.", chosen->c_str()));
      return 2;
    }
    const std::string error = LoadObjectFromXml(*chosen, Target, true);
    if (!error.empty()) throw Exception(error);
    return 1;
  } catch (const std::exception& e) {
    // Puts a general line before the cause, so the message shows both.
    throw Exception(EditorWrappedText(kLoadFailedFromFile, e.what()));
  }
}

bool TMetadataEditorPresenter::DialogSaveObjTo(TSyPersistent& Target, const std::string& Title,
                                               const std::string& Prefix) {
  const std::string date = EditorDateStamp(FServices.Clock->Now());
  // Without a prefix the class name opens the proposed name; with "DS_" on 5 March 2024 it is
  // "DS_05_03_2024".
  const std::string proposed = (Prefix.empty() ? std::string(Target.ClassType()->Name) : Prefix) + date;
  const std::optional<std::string> chosen = FServices.Files->SaveFile(Title, proposed, "XML файл (*.xml)");
  if (!chosen) return false;
  const std::string named = ExtractFileExt(*chosen).empty() ? *chosen + ".xml" : *chosen;
  // The file always ends in ".xml": "a" becomes "a.xml", and "a.txt" is written as "a.xml" too.
  const std::optional<std::string> path = ConfirmTarget(ChangeFileExt(named, ".xml"));
  if (!path) return false;
  // Changes the window caption to the exported file, which is why the export commands remember the
  // name and put it back.
  SetProjectName(" проект " + named);
  SaveObjectToXml(*path, Target);
  return true;
}

// ---- Data sets

std::vector<TDataSetNames> TMetadataEditorPresenter::NamesOf(TKind Kind) const {
  std::vector<TDataSetNames> names;
  const TEditorObjectRows& rows = Kind == TKind::rkDataSets ? FListDS : FListDSKO;
  for (int i = 0; i < rows.FlatCount(); ++i)
    if (const TMDObj* o = rows.ObjectAt(i)) names.push_back({o->MDName(), o->MDCaption()});
  return names;
}

void TMetadataEditorPresenter::ShowTaskDialog(const std::string& Text) {
  EditorAsk("Информация", Text, tmkInformation, tbOk, "Информация");
}

// Turns a designer that is not available into a message and false, so callers undo their work as
// after a cancel. Other exceptions pass through.
bool TMetadataEditorPresenter::RunDesigner(const std::function<bool()>& Call) {
  try {
    return Call();
  } catch (const ENotBuiltDesigner& e) {
    EditorError(e.what());
    return false;
  }
}

void TMetadataEditorPresenter::CreateDataSet() {
  // The set and its description are added before the designer opens, as the designer works on the
  // real object; if it is not accepted, both are taken out again.
  TMDDatasetBase& ds = FProject.AddNewDatasetBase();
  TMDOMetadata* md = FProject.MDTambrix().Metadata();
  TMDODataset* desc = md ? md->Datasets().Add() : nullptr;
  ds.MDCommentInfo = desc;
  const bool ok = RunDesigner([&] { return DatasetBaseDesigner().ExecuteDesignerDatasetBase(ds, true) == mrOk; });
  if (ok) {
    RefillList(FListDS);
    RefreshListLinkAll();
    return;
  }
  // A description exists only together with the metadata object, so testing the one covers both.
  // It goes before the data set that points to it.
  if (desc) md->Datasets().Del(md->Datasets().DSIndexOf(desc));
  ds.DeleteSelf();
  // Reads the list again at once, so that no row keeps the deleted set.
  RefillList(FListDS);
}

void TMetadataEditorPresenter::CreateDataSetKO() {
  // The designer adds the external set itself, so there is nothing to take back here when it is
  // cancelled.
  if (RunDesigner([&] { return DatasetKODesigner().CreateNewDatasetKO(FProject) == mrOk; })) RefillList(FListDSKO);
}

void TMetadataEditorPresenter::EditDataSet(TKind Kind) {
  TMDDataSet* ds = FocusedDataSet(Kind);
  if (!ds) return;
  bool ok = false;
  // The type of the object picks the designer, not the list it was focused in.
  if (auto* base = dynamic_cast<TMDDatasetBase*>(ds))
    ok = RunDesigner([&] { return DatasetBaseDesigner().ExecuteDesignerDatasetBase(*base, true) == mrOk; });
  else if (auto* ko = dynamic_cast<TMDDataSetKO*>(ds))
    ok = RunDesigner([&] { return DatasetKODesigner().EditDatasetKO(*ko, true) == mrOk; });
  // An external list is read again even after a cancel, a loaded one only after the edit was
  // accepted.
  if (ok || Kind == TKind::rkDataSetsKO) {
    RefillList(Kind == TKind::rkDataSets ? FListDS : FListDSKO);
    RefreshListLinkAll();
  }
}

void TMetadataEditorPresenter::ExportDataSet(TKind Kind) {
  TMDDataSet* ds = FocusedDataSet(Kind);
  if (!ds) return;
  const std::string remembered = FProjectName;
  // The set is written inside a collection of its kind, which is the form ImportDataSets reads
  // back.
  std::unique_ptr<TMDObj> collection;
  if (Kind == TKind::rkDataSets)
    collection = std::make_unique<TMDCollectDS>();
  else
    collection = std::make_unique<TMDCollectDSKO>();
  // The collection takes ownership of what it holds, so it gets a clone and the original stays
  // with the project.
  std::unique_ptr<TSyPersistent> clone = ds->Clone();
  collection->Add(std::move(clone));
  SetProjectName(FProjectTitle);
  try {
    DialogSaveObjTo(*collection, "Выгрузить набор данных в файл", Kind == TKind::rkDataSets ? "DS_" : "DSKO_");
  } catch (...) {
    // The caption must return to the old name on this path as well, before the exception goes on.
    SetProjectName(remembered);
    throw;
  }
  SetProjectName(remembered);
}

void TMetadataEditorPresenter::ImportDataSets(TKind Kind) {
  // A CFG is read into a project of its own, so that the descriptions the
  // current project's data sets point to stay where they are; the sets
  // taken over get descriptions of their own.
  std::unique_ptr<TMDObj> collection;
  if (Kind == TKind::rkDataSets)
    collection = std::make_unique<TMDCollectDS>();
  else
    collection = std::make_unique<TMDCollectDSKO>();
  TMDProject source(FProject.RunParams());
  int result = -1;
  try {
    result = DialogOpenObjTo(*collection, "Загрузить набор данных из файла", source);
  } catch (const std::exception& e) {
    EditorError(e.what());
  }
  // Holds borrowed pointers into the collection or the source project; both live until the end of
  // the method.
  std::vector<TMDObj*> taken;
  if (result == 2) {
    // The CFG is only parsed so far; its data sets are taken from the project after this step.
    source.BuildMDTambrix();
    if (Kind == TKind::rkDataSets)
      for (int i = 0; i < source.CountDataSet(); ++i) taken.push_back(source.GetDataset(i));
    else
      for (int i = 0; i < source.ListDSKO().Count(); ++i) taken.push_back(source.ListDSKO().GetItemDSKO(i));
  } else if (result == 1) {
    for (int i = 0; i < collection->Count(); ++i) taken.push_back(collection->Items(i));
  }
  int added = 0;
  TMDOMetadata* md = FProject.MDTambrix().Metadata();
  for (TMDObj* item : taken) {
    // Objects of another type in the file are passed over and not counted.
    if (Kind == TKind::rkDataSets && dynamic_cast<TMDDatasetBase*>(item)) {
      TMDDatasetBase& ds = FProject.AddNewDatasetBase();
      ds.Assign(item);
      // The assignment may have brought over the description of the source, which disappears with
      // the source project, so the pointer is cleared before a new description is attached.
      ds.MDCommentInfo = nullptr;
      if (md) {
        TMDODataset* desc = md->Datasets().Add();
        // The descriptions hold their texts in code page 1251, the project's objects in UTF-8.
        desc->Id = Utf8ToCp1251(ds.MDName());
        desc->Name = Utf8ToCp1251(ds.MDCaption());
        ds.MDCommentInfo = desc;
      }
      ++added;
    } else if (Kind == TKind::rkDataSetsKO && dynamic_cast<TMDDataSetKO*>(item)) {
      TMDDataSetKO& ko = FProject.AddNewDatasetKO();
      ko.Assign(item);
      ko.MDCommentInfo = nullptr;
      ko.CommentCfg = nullptr;
      if (md) {
        TMDODatasetKO* desc = md->DatasetsKO().Add();
        desc->Id = Utf8ToCp1251(ko.MDName());
        desc->Name = Utf8ToCp1251(ko.MDCaption());
        ko.MDCommentInfo = desc;
        // The description reads its owner rows from the new set.
        desc->OwnerMD = ko.OwnerView();
      }
      ++added;
    }
  }
  // Tells a file without fitting sets from a cancelled dialog, which gives -1 and no message here.
  if (result == 1 && added == 0) EditorError("В файле нет описаний наборов данных этого вида.");
  ShowProject();
}

void TMetadataEditorPresenter::DeleteDataSet(TKind Kind) {
  TMDDataSet* ds = FocusedDataSet(Kind);
  if (!ds) return;
  if (EditorAsk(TaskMessageCaption(tmkWarning), "Удалить описание " + ds->MDCaption() + "?", tmkWarning, tbYes | tbNo) !=
      mrYes)
    return;
  // The request list hears of the deletion while the object still exists.
  if (FCarriers) FCarriers->ControlQuery().Update(ds, &FListRequests, auDel);
  if (TMDOMetadata* md = FProject.MDTambrix().Metadata()) {
    if (auto* desc = dynamic_cast<TMDODataset*>(ds->MDCommentInfo); desc && Kind == TKind::rkDataSets) {
      // The description is found by its own address and removed first; once the set is gone, its
      // link to the description is lost.
      const int at = md->Datasets().DSIndexOf(desc);
      if (at >= 0) md->Datasets().Del(at);
    }
    if (auto* desc = dynamic_cast<TMDODatasetKO*>(ds->MDCommentInfo); desc && Kind == TKind::rkDataSetsKO) {
      for (int i = 0; i < md->DatasetsKO().GetCount(); ++i)
        if (md->DatasetsKO().Items(i) == desc) {
          md->DatasetsKO().Del(i);
          break;
        }
    }
  }
  // Needs the name, so it comes before the set deletes itself.
  if (Kind == TKind::rkDataSets) FDBTab->DataSetRemoved(ds->MDName());
  ds->DeleteSelf();
  // The rows still hold the deleted pointer until this refill.
  RefillList(Kind == TKind::rkDataSets ? FListDS : FListDSKO);
}

void TMetadataEditorPresenter::DuplicateDataSet(TKind Kind) {
  TMDDataSet* source = FocusedDataSet(Kind);
  if (!source) return;
  TNewFieldsNamePresenter dialog(FHooks.ShowNewFieldsName);
  dialog.SetCaption(TNewFieldsNamePresenter::kDuplicateHeading);
  // Runs on every way out, also when the dialog is cancelled or something throws; without a
  // keyboard service it does nothing.
  struct TRestoreLayout {
    uint32_t& Saved;
    IKeyboardLayout* Keyboard;
    ~TRestoreLayout() {
      if (Keyboard) ChangeLanguage(false, Saved, *Keyboard);
    }
  } restore{FSaveKeyboard, FServices.Keyboard};
  FSaveKeyboard = kLangEnglish;
  // The dialog gets the names already in use in the same list; a cancel leaves the project
  // untouched.
  if (!dialog.MainChangeName(source->MDName(), source->MDCaption(), NamesOf(Kind))) return;
  // Made first and announced after: the message tells of a copy that exists.
  TMDOMetadata* md = FProject.MDTambrix().Metadata();
  TMDDataSet* copy = nullptr;
  if (Kind == TKind::rkDataSets) {
    TMDDatasetBase& ds = FProject.AddNewDatasetBase();
    ds.Assign(source);
    copy = &ds;
    // After the assignment the copy may point to the description of the original; it must not
    // share it, since deleting one set also deletes its description.
    ds.MDCommentInfo = nullptr;
    if (md) {
      TMDODataset* desc = md->Datasets().Add();
      desc->Id = Utf8ToCp1251(dialog.FieldIdent());
      desc->Name = Utf8ToCp1251(dialog.FieldName());
      ds.MDCommentInfo = desc;
    }
  } else {
    TMDDataSetKO& ko = FProject.AddNewDatasetKO();
    ko.Assign(source);
    copy = &ko;
    ko.MDCommentInfo = nullptr;
    ko.CommentCfg = nullptr;
    if (md) {
      TMDODatasetKO* desc = md->DatasetsKO().Add();
      desc->Id = Utf8ToCp1251(dialog.FieldIdent());
      desc->Name = Utf8ToCp1251(dialog.FieldName());
      ko.MDCommentInfo = desc;
      // The description reads its owner rows from the new set.
      desc->OwnerMD = ko.OwnerView();
    }
  }
  // Name and caption are set after the assignment, which would otherwise overwrite them with those
  // of the original. The new id keeps the two sets apart.
  copy->SetMDCaption(dialog.FieldName());
  copy->SetMDName(dialog.FieldIdent());
  copy->SetId(NewUniqueID());
  RefillList(Kind == TKind::rkDataSets ? FListDS : FListDSKO);
  ShowTaskDialog(StrFormat("Выбранный НД успешно скопирован.\r\n\r\nИдентификатор и имя нового НД:\r\n Идентификатор: "
                           "%s\r\n Имя: %s",
                           dialog.FieldIdent().c_str(), dialog.FieldName().c_str()));
}
namespace {

// A copy into the other kind of data set takes each field's name, type,
// widths, dimension and caption; the rest belongs to the kind.
template <class TSource, class TTarget>
void CopyFieldsOfTheOtherKind(const TSource& Source, TTarget& Target) {
  // Both kinds offer the same field calls, so one template serves both directions. The target
  // makes and owns each new field, and whatever is not copied keeps the value it was made with.
  for (int i = 0; i < Source.CountField(); ++i) {
    const TMDField* f = Source.GetField(i);
    TMDField* nf = Target.AddField();
    nf->SetMDName(f->MDName());
    nf->TypeField = f->TypeField;
    nf->WidthRecM = f->WidthRecM;
    nf->WidthRecN = f->WidthRecN;
    nf->Dimension = f->Dimension;
    nf->SetMDCaption(f->MDCaption());
  }
}

}  // namespace


// Copies a loaded set into the external sets or the other way round; the source stays. The two
// branches differ because the formats lie in the set itself on one side and in its file settings
// on the other.
void TMetadataEditorPresenter::CopyToOtherKind(TKind From) {
  TMDDataSet* source = FocusedDataSet(From);
  if (!source) return;
  const bool intoExternal = From == TKind::rkDataSets;
  TNewFieldsNamePresenter dialog(FHooks.ShowNewFieldsName);
  dialog.SetCaption(intoExternal ? TNewFieldsNamePresenter::kCopyToVNDHeading
                                 : TNewFieldsNamePresenter::kCopyToZNDHeading);
  struct TRestoreLayout {
    uint32_t& Saved;
    IKeyboardLayout* Keyboard;
    ~TRestoreLayout() {
      if (Keyboard) ChangeLanguage(false, Saved, *Keyboard);
    }
  } restore{FSaveKeyboard, FServices.Keyboard};
  FSaveKeyboard = kLangEnglish;
  dialog.InitParams(0, intoExternal ? 2 : 1, source->MDName(), source->MDCaption());
  // The names to compare with are those of the target's kind, since the copy will stand in that
  // list.
  if (!dialog.RunCopy(NamesOf(intoExternal ? TKind::rkDataSetsKO : TKind::rkDataSets))) return;
  const std::string ident = dialog.FieldIdent(), name = dialog.FieldName();
  TMDOMetadata* md = FProject.MDTambrix().Metadata();
  if (intoExternal) {
    const auto* base = dynamic_cast<const TMDDatasetBase*>(source);
    TMDDataSetKO& ko = FProject.AddNewDatasetKO();
    ko.SetMDName(ident);
    ko.SetMDCaption(name);
    if (md) {
      TMDODatasetKO* desc = md->DatasetsKO().Add();
      desc->Id = Utf8ToCp1251(ident);
      desc->Name = Utf8ToCp1251(name);
      ko.MDCommentInfo = desc;
      // The description reads its owner rows from the new set.
      desc->OwnerMD = ko.OwnerView();
    }
    TMDFileSetting& fs = ko.FileSetting();
    if (base) {
      // An external set keeps lists of formats, so each single format becomes a list of one.
      fs.fTimeFormat = {base->TimeFormat};
      fs.fDateTimeFormat = {base->DateTimeFormat};
      fs.fDateFormat = {base->DateFormat};
      fs.fDelimRecords = base->DelimRecords;
      fs.fDelimFields = base->DelimFields;
      fs.fDecimalSep = base->DecimalSep;
    }
    CopyFieldsOfTheOtherKind(*source, ko);
    RefillList(FListDSKO);
  } else {
    const auto* ko = dynamic_cast<const TMDDataSetKO*>(source);
    TMDDatasetBase& ds = FProject.AddNewDatasetBase();
    ds.SetMDName(ident);
    ds.SetMDCaption(name);
    TMDODataset* desc = md ? md->Datasets().Add() : nullptr;
    if (desc) {
      desc->Id = "NEW";
      ds.MDCommentInfo = desc;
    }
    if (ko) {
      const TMDFileSetting& fs = ko->FileSetting();
      // The way back takes the first format of each list; an empty list leaves the new set's
      // default.
      if (!fs.fTimeFormat.empty()) ds.TimeFormat = fs.fTimeFormat.front();
      if (!fs.fDateTimeFormat.empty()) ds.DateTimeFormat = fs.fDateTimeFormat.front();
      if (!fs.fDateFormat.empty()) ds.DateFormat = fs.fDateFormat.front();
      ds.DelimRecords = fs.fDelimRecords;
      ds.DelimFields = fs.fDelimFields;
      ds.DecimalSep = fs.fDecimalSep;
    }
    CopyFieldsOfTheOtherKind(*source, ds);
    // The fields were copied just before, so each gets its description in the same order. The
    // texts change to code page 1251 here as well.
    if (desc)
      for (int i = 0; i < ds.CountField(); ++i) {
        const TMDField* f = ds.GetField(i);
        TMDODatasetField* fd = desc->Fields().Add();
        fd->Name = Utf8ToCp1251(f->MDCaption());
        fd->Id = Utf8ToCp1251(f->MDName());
        fd->TypeField = f->TypeField;
        fd->WidthRec = {f->WidthRecM, f->WidthRecN};
        fd->Dimension = f->Dimension;
        fd->Maska = Utf8ToCp1251(f->Maska);
      }
    RefillList(FListDS);
  }
  ShowTaskDialog(StrFormat("Выбранный НД успешно скопирован в %s.\r\n\r\nИдентификатор и имя нового НД:\r\n "
                           "Идентификатор: %s\r\n Имя: %s",
                           intoExternal ? "ВНД" : "ЗНД", ident.c_str(), name.c_str()));
}

// ---- Operations

// The operation designer writes its working copy back over the whole
// project: every data set, external data set and operation the lists held
// may be a new object, so all of them are taken again.
void TMetadataEditorPresenter::RefillAfterOperationDesigner() {
  // Together: the lists still held the objects the designer replaced.
  TEditorObjectRows::RefillTogether({{&FListLink, EditorLinksOf(FProject)},
                                     {&FListDS, EditorDataSetsOf(FProject)},
                                     {&FListDSKO, EditorDataSetsKOOf(FProject)}});
  // The designer may have removed objects, so the focused rows are brought back into range.
  ClampFocus();
}

void TMetadataEditorPresenter::CreateOperation() {
  TMDDSLink& link = FProject.Links().AddNew<TMDDSLink>();
  // The position is kept, not the reference: the designer may replace every object of the project,
  // and the reference would then lead nowhere.
  const int position = link.ItemIndex();
  if (RunDesigner([&] { return OperationDesigner().ShowOperationDesigner(FProject, position, "NEW"); })) {
    RefillAfterOperationDesigner();
    return;
  }
  // Found again by its position and tested, because after a cancel the new operation may be
  // another object or gone.
  if (TMDDSLink* made = FProject.GetDSLink(position)) made->DeleteSelf();
  RefillAfterOperationDesigner();
}

void TMetadataEditorPresenter::DuplicateOperation() {
  TMDDSLink* source = FocusedLink();
  if (!source) return;
  TMDDSLink& copy = FProject.Links().AddNew<TMDDSLink>();
  copy.Assign(source);
  // The assignment copies caption and id, so both are changed afterwards: "A" becomes "(Копия) A",
  // and the new id keeps the copy distinct from its source.
  copy.SetMDCaption("(Копия) " + copy.GetMDCaption());
  copy.SetId(NewUniqueID());
  RefillList(FListLink);
}

void TMetadataEditorPresenter::EditOperation(const std::string& Caption) {
  TMDDSLink* link = FocusedLink();
  if (!link) return;
  const int position = link->ItemIndex();
  // After a cancel the lists keep their objects; only an accepted edit calls for taking all three
  // again.
  if (RunDesigner([&] { return OperationDesigner().ShowOperationDesigner(FProject, position, Caption); }))
    RefillAfterOperationDesigner();
}

void TMetadataEditorPresenter::EditOperationByDoubleClick() {
  TMDDSLink* link = FocusedLink();
  if (!link) return;
  // The index starts at 0 and the list shows numbers from 1, so index 2 reads as "№3".
  EditOperation(StrFormat("Проектировщик операций контроля: №%d, %s - %s", link->ItemIndex() + 1,
                          EditorJoinedLines(link->GetStrListDS(false)).c_str(),
                          EditorJoinedLines(link->GetStrListDSKO(true)).c_str()));
}

void TMetadataEditorPresenter::DeleteOperation() {
  TMDDSLink* link = FocusedLink();
  if (!link) return;
  if (EditorAsk(TaskMessageCaption(tmkWarning), "Удалить описание " + link->GetMDCaption() + "?", tmkWarning,
              tbYes | tbNo) != mrYes)
    return;
  // The pointer is void after this call, and the refill that follows takes it out of the rows.
  link->DeleteSelf();
  RefillList(FListLink);
}

void TMetadataEditorPresenter::ExportOperation() {
  TMDDSLink* link = FocusedLink();
  if (!link) return;
  TMDCollectLinks collection;
  // A clone goes into the collection, so the project's operation is not owned twice. The rest
  // follows ExportDataSet: the caption changes for the dialog and is put back on both paths.
  collection.Add(link->Clone());
  const std::string remembered = FProjectName;
  SetProjectName(FProjectTitle);
  try {
    DialogSaveObjTo(collection, "Выгрузить описания операции в файл", "Links_");
  } catch (...) {
    SetProjectName(remembered);
    throw;
  }
  SetProjectName(remembered);
}

void TMetadataEditorPresenter::ImportOperations() {
  TMDCollectLinks collection;
  // A CFG is read into this separate project, so the edited one takes over only its operations.
  TMDProject source(FProject.RunParams());
  int result = -1;
  try {
    result = DialogOpenObjTo(collection, "Загрузить описания операций из файла", source);
  } catch (const std::exception& e) {
    EditorError(e.what());
  }
  if (result == 1) {
    int added = 0;
    for (int i = 0; i < collection.Count(); ++i)
      if (TMDDSLink* link = collection.GetItemLink(i)) {
        // Cloned because the collection and everything in it are destroyed at the end of the
        // method.
        FProject.Links().Add(link->Clone());
        ++added;
      }
    // Said only for an XML file; a cancelled dialog adds nothing and stays silent.
    if (added == 0) EditorError("В файле нет описаний операций.");
  } else if (result == 2) {
    source.BuildMDTambrix();
    for (int i = 0; i < source.CountListLink(); ++i)
      if (TMDDSLink* link = source.Links().GetItemLink(i)) FProject.Links().Add(link->Clone());
  }
  ShowProject();
}

// Decides for the check box of an operation: enabling needs no question, disabling has to be
// confirmed. After a refusal the flag is unchanged, and SetCheck has the row drawn again so the
// box returns to its old state.
bool TMetadataEditorPresenter::LinkChecked(TMDDSLink& Link, bool Checked) {
  if (!Checked &&
      EditorAsk(TaskMessageCaption(tmkConfirmation),
              "При отключении операции она будет удалена из сеансовой модели метаданных перед сохранением. Также "
              "будут утрачены комментарии у всех секций и их атрибутов. Продолжить?",
              tmkConfirmation, tbOk | tbCancel) != mrOk)
    return false;
  Link.EnabledLink = Checked;
  return true;
}

}  // namespace zavek
