#pragma once
// The metadata editor's database tab ("Работа с БД"): the load settings of
// a project (a TMetaDBInfo) with its connection and bulk-load values, and one
// table page per non-virtual loaded data set with the table's commands, its
// CREATE TABLE script and the links of the set's fields to the columns.
//
// A page belongs to a data set by its identifier, and so do the table and
// the load operation it edits (TableByDSId, OperationByDSId): after a data
// set is removed every other page still edits its own set's links, and the
// removed set's table and operation go with it.
//
// The password typed on the tab is used for the connection and never
// written into the settings file (a file that held one keeps it).
//
//   TDBTabPresenter tab(project);
//   tab.SetFileName("load");  tab.CreateSQL();   // "load.XML", one table per set
//   tab.SelectPage(1);  tab.SetLinkColumn(0, "NAME2");  // the script follows
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/presenters/designer/DataTypeFrame.h"
#include "ui/presenters/editor/EditorSeams.h"
#include "ui/presenters/common/ViewRows.h"

namespace zavek {

class TMDBFieldLink;
class TMDBOperation;
class TMDBTable;
class TMDDatasetBase;
class TMetaDBInfo;

// The connection and bulk-load fields of the tab.
struct TDBTabSettings {
  std::string DBServerType;
  std::string CheckingNum, KORegNum;
  std::string UserName, Password, DataBase, Server;
  int MaxErrors = 0;
  int RowsPerBatch = 0;
  bool KeepNulls = false;
  bool TabLock = false;
  std::string DateFormat, TimeFormat, DateTimeFormat;
};

// The controls of the shown table page.
struct TDBTableControls {
  std::string TableId, TableName;
  int TableBadFieldsLen = 0;
  bool Recreate = true;  // "Пересоздавать таблицу (recreate)"
  bool DropIfEmpty = false;
  std::string BeforeCommand, CreateSQL, AfterCommand, BeforeAppendData, AfterAppendData;
};

// One row of the link tree.
struct TDBLinkRow {
  std::string Field;   // "Поля"
  std::string Column;  // "Столбцы"
  bool Warning = false;  // "Предупреждения": field and column differ
  bool Mandatory = false;  // "Обязательность предоставления"
  std::string TypeText;  // "Тип/Размерность"
};

class TDBTabPresenter;

// The link tree of the shown page: "Поля", "Столбцы" (typed in place),
// "Предупреждения" (the arrow picture when field and column differ),
// "Обязательность предоставления" (a box), "Тип/Размерность".
class TDBLinkViewRows final : public TFlatViewRows {
 public:
  static constexpr int kColumnField = 0, kColumnColumn = 1, kColumnWarning = 2, kColumnMandatory = 3,
                       kColumnType = 4;
  explicit TDBLinkViewRows(TDBTabPresenter& Tab) : FTab(Tab) {}
  int ColumnCount() const override { return 5; }
  TViewColumn Column(int Column) const override;
  std::vector<TViewBand> Bands() const override { return {{"Связи", 0, 4}}; }
  int FlatCount() const override;
  std::string Text(TRowKey Row, int Column) const override;
  TCellCheck Check(TRowKey Row, int Column) const override;
  int IconId(TRowKey Row, int Column) const override;
  std::optional<TEditControlDescr> Editor(TRowKey Row, int Column) const override;
  bool SetCheck(TRowKey Row, int Column, bool Checked) override;
  bool SetText(TRowKey Row, int Column, const std::string& Text) override;
  void Refilled() const {
    NotifyBeginReset();
    FOrder.clear();  // another page's links: their own order
    NotifyEndReset();
  }
  // The texts changed, the rows and their order did not.
  void Redrawn() const {
    NotifyBeginReset();
    NotifyEndReset();
  }
  // A header click: "Поля" and "Столбцы" by their texts, "Предупреждения" by
  // whether field and column differ; other columns do not sort.
  bool Sort(int Column, bool Ascending);
  // The link a row shows.
  int LinkOf(TRowKey Row) const;

 private:
  TDBTabPresenter& FTab;
  mutable std::vector<int> FOrder;  // empty: the links' own order
};

class TDBTabPresenter final : public IDBTabPresenter {
 public:
  static constexpr const char* kServerTypes[] = {"MSSQL"};

  explicit TDBTabPresenter(TMDProject& Project);
  ~TDBTabPresenter() override;

  // ---- The editor's side
  std::string FileName() const override { return FFileName; }
  void SetFileName(const std::string& Name) override { FFileName = Name; }
  bool HasSettings() const override { return FMetaDBInfo != nullptr; }
  void FreeSettings() override;
  void ClearSettings() override;
  std::string Server() const override { return FSettings.Server; }
  std::string DataBase() const override { return FSettings.DataBase; }
  std::string UserName() const override { return FSettings.UserName; }
  std::vector<TLabelledText> LabelledTexts() const override;
  void CheckDBFieldLinks(TMDProject& Project) override;
  void LoadMetaDBInfo(const std::string& Path) override;
  void FillDBDefault(TMDProject& Project) override;
  void DateToXML() override;
  void SaveDBParamToFile(const std::string& Path) override;
  void SaveDBParamCopy(const std::string& Path) override;
  void UpdateDBInfo() override;
  void ClearControls() override;
  void DataSetRemoved(const std::string& DatasetId) override;
  void SetProjectTitle(const std::string& Title) override { FProjectTitle = Title; }

  // ---- The tab's own actions
  // "Создать SQL запрос": new settings with the defaults; false, after
  // "Укажите корректное имя файла!", for a name that is no file name.
  bool CreateSQL();
  // "Удалить SQL запрос".
  void DeleteSQL();
  // Saves with the overwrite question for an existing file; false when the
  // user said "Нет" or the file could not be replaced.
  bool SaveDBParamToFileDialog(const std::string& Path) override;

  TDBTabSettings& Settings() { return FSettings; }
  TMetaDBInfo* MetaDBInfo() const { return FMetaDBInfo.get(); }
  bool ControlsEnabled() const { return FEnabled; }

  // ---- Table pages, one per non-virtual loaded data set in project order
  int PageCount() const { return static_cast<int>(FPages.size()); }
  const std::string& PageDatasetId(int Page) const { return FPages[static_cast<size_t>(Page)].DatasetId; }
  const std::string& PageCaption(int Page) const { return FPages[static_cast<size_t>(Page)].Caption; }
  int ActivePage() const { return FActivePage; }
  // Stores the shown page into its table, then shows the chosen one.
  void SelectPage(int Page);
  TDBTableControls& Table() { return FTable; }
  // The shown table controls into the shown page's table.
  void UpdateTable();
  const std::vector<TDBLinkRow>& Links() const { return FRows; }
  TDBLinkViewRows& LinkRows() { return FLinkRows; }
  // Editing a row: the link changes and the script is built again.
  void SetLinkColumn(int Row, const std::string& Column);
  void SetLinkMandatory(int Row, bool Mandatory);
  // The type column is edited only while the table is recreated.
  bool TypeEditable() const { return FTable.Recreate; }
  // The type pop-up of a link: the frame loaded with the link's type and
  // the widths of the data set's field at the link's place as its minimum;
  // false, and the frame untouched, where the type cannot be edited.
  bool BeginTypeEdit(int Link, enumSessionType Level);
  // The pop-up closed: an accepted type goes into the link, its row text and
  // the script. False when it was not accepted.
  bool EndTypeEdit();
  TDataTypeFrame& TypeFrame() { return FTypeFrame; }

  // The text of the type column for a link, by its own type.
  static std::string LinkTypeText(const TMDBFieldLink& Link);

 private:
  struct TPage {
    std::string DatasetId;
    std::string Caption;
  };
  TMDDatasetBase* PageDataSet() const;
  TMDBTable* PageTable() const;
  TMDBOperation* PageOperation() const;
  void AddTableForDataset(TMDDatasetBase& DataSet);
  void FillTree();
  void FillTreeWarned();
  void FillTable();
  void RebuildScript();
  void ShowSettings();

  TMDProject& FProject;
  std::string FFileName;
  std::string FProjectTitle;
  std::unique_ptr<TMetaDBInfo> FMetaDBInfo;
  TDBTabSettings FSettings;
  bool FEnabled = false;
  std::vector<TPage> FPages;
  int FActivePage = -1;
  TDBTableControls FTable;
  std::vector<TDBLinkRow> FRows;
  TDBLinkViewRows FLinkRows{*this};
  // A password typed since the last save, for the credentials file.
  std::optional<std::string> FPendingPassword;
  TDataTypeFrame FTypeFrame;
  TDataTypeLink FTypeLink;
  TDataTypeLimits FTypeLimits;
  int FTypeRow = -1;  // the link in the pop-up; -1: none
};

}  // namespace zavek
