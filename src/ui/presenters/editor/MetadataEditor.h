#pragma once
// The metadata editor ("Редактор метаданных"): an administrator builds a
// project from the empty metadata, a CFG or a saved project file, fills the
// general parameters, manages the loaded (ЗНД) and external (ВНД) data sets
// and the operations, checks the project, keeps it as a .prj file and
// exports the CFG that later control runs read.
//
// The presenter works on the application's current project. A reference
// copy taken at every load and save tells whether the project changed; the
// comparison runs only when the save question is due, never per action
// update. Every command that would drop the project (new, open, default
// metadata, closing) asks "Проект был изменён, сохранить?" first and goes on
// after "Да" only when that save wrote the file.
//
//   TMetadataEditorPresenter editor(project, ProgramPresenterServices(), hooks);
//   editor.Open();
//   editor.Execute(eaSaveProject);
//   if (editor.CloseQuery()) ...
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/presenters/editor/GeneralParams.h"
#include "ui/presenters/editor/NewFieldsName.h"
#include "ui/presenters/common/ViewRows.h"
#include "vocabulary/RunVocabulary.h"

namespace zavek {

class IDBTabPresenter;
class TLoadMetaDataPresenter;
class TMDCarrierSession;
class TMDDataSet;
class TMDDSLink;
class TMDObj;
class TMDProject;
class TSyPersistent;
struct TPresenterServices;

// The commands of the window (actions, buttons, menu entries).
enum TEditorAction : uint8_t {
  eaClearParams,
  eaDSAdd, eaDSLoad, eaDSSave, eaDSCopy, eaDSEdit, eaDSDel, eaDSAddVND,
  eaKOAdd, eaKOLoad, eaKOSave, eaKOCopy, eaKOEdit, eaKODel, eaKOAddZND,
  eaOpAdd, eaOpLoad, eaOpSave, eaOpCopy, eaOpEdit, eaOpDel, eaOpDisable, eaOpEnable,
  eaNewProject, eaOpen, eaDefaultMetadata, eaSaveProject, eaSaveProjectAs, eaExportCfg, eaCheckMetadata,
  eaExit,
  eaActionCount
};

struct TEditorActionInfo {
  TEditorAction Action;
  const char* Name;  // the action's own name
  const char* Caption;
  const char* Hint;
  const char* Shortcut;  // as QKeySequence reads it; empty: none
  int Tab;               // the ribbon tab that holds it; -1 none
};
const std::array<TEditorActionInfo, eaActionCount>& EditorActions();
const TEditorActionInfo& EditorAction(TEditorAction Action);

struct TEditorTab {
  const char* Name;
  const char* Caption;
};
// The five ribbon tabs; each selects the page of the same index.
const std::array<TEditorTab, 5>& EditorTabs();
// The quick-access bar and the application menu; eaActionCount separates
// groups.
const std::vector<TEditorAction>& EditorQuickAccess();
const std::vector<TEditorAction>& EditorApplicationMenu();
// The pop-up menu of a list page (eaActionCount: a separator); the list
// kind is that of TEditorObjectRows.
const std::vector<TEditorAction>& EditorListMenu(int ListKind);

// "yyyy_mm_dd__hh_mm_ss" of the local time.
std::string EditorTimeStamp(std::chrono::system_clock::time_point At);
// The local date as "dd_mm_yyyy" (the short date with "_" for ".").
std::string EditorDateStamp(std::chrono::system_clock::time_point At);
// The name with the extension (upper case, with its dot) appended unless the
// name's upper-cased extension is that one already.
std::string AddExtension(const std::string& FileName, const std::string& Extension);

// A list of the editor: the rows of model objects of one kind, refilled from
// the project and kept in step by the carrier session's observers.
class TEditorObjectRows final : public TFlatViewRows {
 public:
  enum TKind { rkDataSets, rkDataSetsKO, rkOperations, rkRequests };
  explicit TEditorObjectRows(TKind Kind) : FKind(Kind) {}

  void Refill(const std::vector<TMDObj*>& Objects);
  // Several lists at once: none tells its views it is new before all hold
  // their new objects, since a view that hears of one list asks the others
  // for their focused objects.
  static void RefillTogether(const std::vector<std::pair<TEditorObjectRows*, std::vector<TMDObj*>>>& Lists);
  TMDObj* ObjectAt(int Row) const;
  int RowOf(const TMDObj* Object) const;
  int FlatCount() const override { return static_cast<int>(FObjects.size()); }
  int ColumnCount() const override;
  TViewColumn Column(int Column) const override;
  std::string Text(TRowKey Row, int Column) const override;
  TCellCheck Check(TRowKey Row, int Column) const override;
  bool SetCheck(TRowKey Row, int Column, bool Checked) override;
  // The check box of an operation's row was changed by the user; false
  // puts it back.
  std::function<bool(TMDDSLink&, bool Checked)> OnCheck;
  void RowChanged(int Row);

 private:
  TKind FKind;
  std::vector<TMDObj*> FObjects;
};

// The arrow shown for an operation's kind.
std::string LinkArrow(const TMDDSLink& Link);

// What the editor shows in windows of its own; the window program fills
// them, tests script them.
struct TMetadataEditorHooks {
  std::function<bool(TNewFieldsNamePresenter&)> ShowNewFieldsName;
  // The long message box (its caption).
  std::function<void(const std::string& Text, const std::string& Caption)> ShowMsgBox;
  std::function<void(TLoadMetaDataPresenter&)> ShowLoadError;
};

class TMetadataEditorPresenter {
 public:
  static constexpr const char* kCaption = "Редактор метаданных";
  static constexpr const char* kNewProjectTitle = "Новый проект файла метаданных";
  static constexpr const char* kDefaultTitle = "Метаданные по умолчанию";
  static constexpr const char* kCloseText = "Закрыть";
  static constexpr const char* kSaveQuestion = "Проект был изменён, сохранить?";
  static constexpr const char* kCheckCaption = "Ошибка проверки текущих метаданных";

  // Project: the application's current one, edited in place. Carriers: the
  // carrier session whose list observers the window's lists register with
  // (none: the lists are refilled directly). DBTab: the database tab (none:
  // a tab without settings).
  TMetadataEditorPresenter(TMDProject& Project, TPresenterServices& Services, TMetadataEditorHooks Hooks,
                           TMDCarrierSession* Carriers = nullptr, IDBTabPresenter* DBTab = nullptr,
                           enumSessionType SessionLevel = stLvlOLM);
  ~TMetadataEditorPresenter();
  TMetadataEditorPresenter(const TMetadataEditorPresenter&) = delete;
  TMetadataEditorPresenter& operator=(const TMetadataEditorPresenter&) = delete;

  // The window is shown: the project is shown and the reference copy taken.
  void Open();

  // ---- Window
  const std::string& Caption() const { return FCaption; }
  const std::string& ProjectTitle() const { return FProjectTitle; }
  enumSessionType SessionLevel() const { return FSessionLevel; }
  const std::string& SaveAsPath() const { return FSaveAs; }
  int ActivePage() const { return FActivePage; }
  // The tab changes only when the start date is acceptable.
  bool SelectPage(int Page);
  TMDProject& Project() { return FProject; }

  // ---- Lists and their focused rows (-1 none)
  TEditorObjectRows& ListDS() { return FListDS; }
  TEditorObjectRows& ListDSKO() { return FListDSKO; }
  TEditorObjectRows& ListLink() { return FListLink; }
  void SetFocused(TEditorObjectRows::TKind Kind, int Row);
  // The rows of the loaded data-set list that the operation of that row
  // refers to, in its order.
  std::vector<int> LoadedRowsOfOperation(int Row) const;
  int Focused(TEditorObjectRows::TKind Kind) const;

  // ---- General parameters
  TGeneralParams& Page() { return FPage; }
  bool CheckStartDateValue(bool Activate);
  // The control of the general page that a refused check wants the input
  // focus in ("DefSessionName", "KOName", …); empty: none. Taken once.
  std::string TakeFocusControl() { return std::exchange(FFocusControl, {}); }
  // "Проверка ошибок в метаданных"; true when no error was found.
  bool CheckMetadata();
  // The project as a temporary CFG, read and checked; the unlinked data
  // sets added. True when nothing was found.
  bool CheckCurrentMetadata();
  std::string GetUnlinkedDatasetsText(bool Show);
  void SetEmptyErrorCode();
  void SetDirectionToAllDataSets();
  // A key typed into "Рег. № КО" or "Порядковый № филиала"; false drops it.
  bool DigitKey(char Key, const std::string& FieldText);

  // ---- Commands
  bool Enabled(TEditorAction Action) const;
  // Runs the command when it is enabled; false when it did not complete.
  bool Execute(TEditorAction Action);
  // The window is asked to close (also "Выход" and "Закрыть"): true closes.
  bool CloseQuery();
  // Double clicks on rows.
  void EditOperationByDoubleClick();

  // ---- The modified check
  bool IsEqualsProject();
  // How often the comparison ran (the per-action update never runs it).
  int EqualsRuns() const { return FEqualsRuns; }

  // The database tab the editor works with.
  IDBTabPresenter& DBTab() const { return *FDBTab; }

 private:
  enum TSaveAnswer { saContinue, saAbandon };
  TSaveAnswer AskSave(bool WriteGeneral);
  void ShowProject();
  void TakeReference();
  void SetProjectName(const std::string& Text);
  void SetTitle(const std::string& Title);
  void RefillList(TEditorObjectRows& Rows);
  // Each list's focused row kept within its rows.
  void ClampFocus();
  // Every list emptied and no row focused: the view asks for the lists'
  // rows and the focused objects while any one list is reset, so that a
  // list must never hold an object the project is about to free.
  void ForgetRows();
  // The project emptied, its lists first.
  void ClearProject();
  void RefillAfterOperationDesigner();
  void RegisterLists();
  void UnregisterLists();
  void RefreshListLinkAll();

  bool NewProject(bool Ask, bool LoadEmpty);
  void LoadEmptyMetadata();
  void PrepareMetadataFromFile(const std::string& File, bool Clear);
  bool OpenCommand();
  bool OpenFile(const std::string& Path);
  bool DefaultMetadata();
  bool SaveProject();
  // The database settings into the folder of Target under the tab's file
  // name, with the overwrite question when AskOverwrite.
  void SaveSettingsBeside(const std::string& Target, bool AskOverwrite);
  bool SaveProjectAs();
  bool ExportCfg();
  // The chosen file, after the overwrite question; none when the user
  // declined or the file cannot be replaced (said).
  std::optional<std::string> ConfirmTarget(const std::string& Path);
  // 1 an XML file read into the target, 2 a CFG read into Into, -1 cancelled.
  int DialogOpenObjTo(TSyPersistent& Target, const std::string& Title, TMDProject& Into);
  bool DialogSaveObjTo(TSyPersistent& Target, const std::string& Title, const std::string& Prefix);

  // Data sets.
  TMDDataSet* FocusedDataSet(TEditorObjectRows::TKind Kind) const;
  std::vector<TDataSetNames> NamesOf(TEditorObjectRows::TKind Kind) const;
  void CreateDataSet();
  void CreateDataSetKO();
  void EditDataSet(TEditorObjectRows::TKind Kind);
  void ExportDataSet(TEditorObjectRows::TKind Kind);
  void ImportDataSets(TEditorObjectRows::TKind Kind);
  void DeleteDataSet(TEditorObjectRows::TKind Kind);
  void DuplicateDataSet(TEditorObjectRows::TKind Kind);
  void CopyToOtherKind(TEditorObjectRows::TKind From);
  void ShowTaskDialog(const std::string& Text);

  // Operations.
  TMDDSLink* FocusedLink() const;
  void CreateOperation();
  void DuplicateOperation();
  void EditOperation(const std::string& Caption);
  void DeleteOperation();
  void ExportOperation();
  void ImportOperations();
  bool LinkChecked(TMDDSLink& Link, bool Checked);
  bool RunDesigner(const std::function<bool()>& Call);

  TMDProject& FProject;
  TPresenterServices& FServices;
  TMetadataEditorHooks FHooks;
  TMDCarrierSession* FCarriers;
  std::unique_ptr<IDBTabPresenter> FOwnDBTab;
  IDBTabPresenter* FDBTab;
  enumSessionType FSessionLevel;
  // The project as last loaded or saved, serialised: it counts as unchanged
  // while it serialises to these bytes.
  std::string FOldBytes;
  // The form the modified check takes, its room kept for the next check.
  std::string FCheckBytes;
  std::string FCaption = kCaption, FProjectName, FProjectTitle, FSaveAs, FLastOpenedFile;
  int FActivePage = 0;
  std::string FFocusControl;
  bool FSaveWrote = false;
  uint32_t FSaveKeyboard = 0;
  int FEqualsRuns = 0;
  TGeneralParams FPage;
  TEditorObjectRows FListDS{TEditorObjectRows::rkDataSets}, FListDSKO{TEditorObjectRows::rkDataSetsKO},
      FListLink{TEditorObjectRows::rkOperations}, FListRequests{TEditorObjectRows::rkRequests};
  std::array<int, 4> FFocused{-1, -1, -1, -1};
};

}  // namespace zavek
