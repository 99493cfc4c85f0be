#pragma once
// The page "Работа с БД" of the metadata editor over its presenter: the
// settings file name, the connection and bulk-load fields, one tab per
// table page with the table's commands and script ("Таблица") and the link
// tree ("Операции"), and the ribbon's three actions.
//
// Object names follow the presenter's controls: "DBTabSheet", "FileName",
// "DBServerType", "CheckingNum", "KORegNum", "UserName", "Password",
// "DataBase", "Server", "MaxErrors", "RowsPerBatch", "KeepNulls", "TabLock",
// "DateFormat", "TimeFormat", "DateTimeFormat", "PageTables", "TableId",
// "TableName", "TableBadFieldsLen", "RadioGroup1" (with "RadioRecreate" and
// "RadioAppend"), "DropIfEmpty",
// "BeforeCommand", "CreateSQL", "AfterCommand", "cxTreeList1",
// "BeforeAppendData", "AfterAppendData", the actions "ActionCreateSQL",
// "ActionSaveSQL", "ActionDeleteSQL".
#include <memory>

#include <QtWidgets/QWidget>

#include "vocabulary/RunVocabulary.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;
class QTabBar;
class QTabWidget;
class QTreeView;

namespace zavek {

class TDataTypeFrameWidget;
class TDBTabPresenter;
class TRowsModel;

class TDBTabWidget final : public QWidget {
 public:
  // Level: the session level the type pop-up edits for.
  TDBTabWidget(TDBTabPresenter& Presenter, enumSessionType Level, QWidget* Parent = nullptr);
  ~TDBTabWidget() override;

  QAction* CreateAction() const { return FCreate; }
  QAction* SaveAction() const { return FSave; }
  QAction* DeleteAction() const { return FDelete; }
  // The type pop-up of the link tree; shown while a type is edited.
  TDataTypeFrameWidget* TypeFrame() const { return FTypeFrame; }
  // Opens the type pop-up on a shown row of the link tree; false where the
  // type cannot be edited (the table is not recreated).
  bool OpenTypeFrame(int Row);
  // The presenter's values into the controls, and back.
  void ShowValues();
  void ReadValues();

 private:
  // The parts of the sheet: its SQL commands, the settings panel, and the
  // two pages of a table.
  void MakeActions();
  QGroupBox* BuildSettingsPanel();
  QWidget* BuildTablePage(QTabWidget* Pages);
  QWidget* BuildOperationsPage(QTabWidget* Pages);
  void SelectTablePage(int Page);
  void UpdateActions();

  TDBTabPresenter& FPresenter;
  std::unique_ptr<TRowsModel> FLinks;
  QAction *FCreate = nullptr, *FSave = nullptr, *FDelete = nullptr;
  QLineEdit *FFileName = nullptr, *FCheckingNum = nullptr, *FKORegNum = nullptr, *FUserName = nullptr,
            *FPassword = nullptr, *FDataBase = nullptr, *FServer = nullptr, *FDateFormat = nullptr,
            *FTimeFormat = nullptr, *FDateTimeFormat = nullptr, *FTableId = nullptr, *FTableName = nullptr;
  QComboBox* FServerType = nullptr;
  QSpinBox *FMaxErrors = nullptr, *FRowsPerBatch = nullptr, *FBadLen = nullptr;
  QCheckBox *FKeepNulls = nullptr, *FTabLock = nullptr, *FDropIfEmpty = nullptr;
  QRadioButton *FRecreate = nullptr, *FAppend = nullptr;
  QPlainTextEdit *FBefore = nullptr, *FCreateSQL = nullptr, *FAfter = nullptr, *FBeforeAppend = nullptr,
                 *FAfterAppend = nullptr;
  QTabBar* FPageTables = nullptr;
  QWidget* FTablePanel = nullptr;
  QTreeView* FTree = nullptr;
  TDataTypeFrameWidget* FTypeFrame = nullptr;
  enumSessionType FLevel;
  bool FFilling = false;
};

}  // namespace zavek
