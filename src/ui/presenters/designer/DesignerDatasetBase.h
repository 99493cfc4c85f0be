#pragma once
// The loaded data-set designer without Qt: one loaded data set's general
// properties in a property grid (edited on the data set's description and
// copied into the data set) and its fields in a grid. Edits land in the data
// set at once; the working copy taken on opening puts everything back when
// the user cancels or answers "Нет" to "Сохранить изменения?".
//
//   TDesignerDatasetBasePresenter d(dataSet, metadata, true);
//   d.CommitProperty(2, "Платежи");          // the caption follows
//   if (auto r = d.PressSave()) return *r;   // 1: kept, 7: nothing to keep
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/presenters/designer/DataTypeFrame.h"
#include "ui/presenters/designer/DesignerDatasetBaseInstances.h"
#include "ui/presenters/designer/DesignerDatasetBaseTables.h"
#include "ui/presenters/designer/DesignerLists.h"
#include "ui/presenters/common/ViewRows.h"

namespace zavek {

class IKeyboardLayout;
class TMDCarrierSession;
class TMDDatasetBase;
class TMDField;
class TMDODataset;
class TMDOMetadata;

// How the edit of a property cell began.
enum class TPropertyEditStart : uint8_t { Click, Typed, F2, Delete };

// Writes the type the frame accepted into the field; true when the field's
// type, mask or dimension changed (an edit of the designer).
bool StoreAcceptedType(TDataTypeFrame& Frame, TMDField& Field);

// The general properties as a property grid: four group rows, each with its
// property rows (numbered 1 to 15 as the DATASET row of the CFG holds them).
class TDesignerPropertyRows final : public IViewRows {
 public:
  explicit TDesignerPropertyRows(TMDODataset*& Description) : FDescription(Description) {}

  int ColumnCount() const override { return 3; }
  TViewColumn Column(int Column) const override;
  int RowCount(TRowKey Parent) const override;
  TRowKey Row(TRowKey Parent, int Index) const override;
  TRowKey ParentOf(TRowKey Row) const override;
  int IndexOf(TRowKey Row) const override;
  std::string Text(TRowKey Row, int Column) const override;
  // Column 0 hints at the CFG section every property of the grid is
  // written to.
  std::string Hint(TRowKey Row, int Column) const override;
  bool Bold(TRowKey Row, int Column) const override;
  std::optional<TEditControlDescr> Editor(TRowKey Row, int Column) const override;
  // A value confirmed in the value column goes to the commit hook.
  bool SetText(TRowKey Row, int Column, const std::string& Text) override;
  std::function<void(int Property, const std::string& Text)> OnCommit;

  // The row of a property (1 to 15) and the property of a row (0: a group).
  static TRowKey PropertyRow(int Property);
  static int PropertyOf(TRowKey Row);
  // The caption of the row: the catalogue title without its number.
  static std::string Descr(int Property);
  // The value cell as the grid shows it (UTF-8; empty as one blank).
  std::string ValueText(int Property) const;
  void Refresh() const;

 private:
  TMDODataset*& FDescription;
};

// The fields of the data set, one row per field in data-set order, with the
// attributes of the field's CFG row in 18 columns under bands of their
// numbers there.
class TDesignerFieldRows final : public TFlatViewRows {
 public:
  // The columns a caller needs to find.
  enum TFieldColumn : uint8_t { fcolNumber, fcolId, fcolCaption, fcolType, fcolVariant, fcolRequired, fcolLegal,
                                fcolValNeizv, fcolValObSost, fcolInitValue, fcolValPusto, fcolMaskDopust, fcolNeDop,
                                fcolMaskIzvl, fcolIgnoreSet, fcolOracle, fcolMSSQL, fcolIgnoreInDS };
  explicit TDesignerFieldRows(TMDDatasetBase& DataSet) : FDataSet(DataSet) {}
  int FlatCount() const override;
  int ColumnCount() const override;
  TViewColumn Column(int Column) const override;
  std::vector<TViewBand> Bands() const override;
  std::string Text(TRowKey Row, int Column) const override;
  TCellCheck Check(TRowKey Row, int Column) const override;
  std::optional<TEditControlDescr> Editor(TRowKey Row, int Column) const override;
  // "Обязательность поля" and the ignore flag are ticked or cleared on the
  // field's attributes.
  bool SetCheck(TRowKey Row, int Column, bool Checked) override;
  // A confirmed cell: the identifier (the model may make it unique), the
  // caption, the variant, a list (one value per line; empty: none) or a
  // value of the attributes.
  bool SetText(TRowKey Row, int Column, const std::string& Text) override;
  void Refresh() const;

  static int ColumnOf(TFieldColumn Kind);
  // The cell opens the pop-up text editor (its button).
  static bool IsPopUpColumn(int Column);
  // The value the pop-up editor starts with: a list one value per line.
  // Field: the field's place in the data set.
  std::string Value(int Field, int Column) const;

  // A header click sorts the rows by the column, a second click on it
  // turns the order. Only the rows are sorted: the fields keep their
  // places (the "№" column shows them), so no field moves while the rows
  // are sorted. Rows the column finds equal keep the data set's order.
  bool HeaderClick(int Column);
  bool Sorted() const { return FSortColumn >= 0; }
  int SortColumn() const { return FSortColumn; }
  bool SortDescending() const { return FSortDescending; }
  // The field a row shows (its place in the data set); -1 for none.
  int FieldAt(int RowIndex) const;
  // Below 0 when the first field goes first, by the column as the sort
  // compares it ("№" never finds two fields equal).
  int CompareFields(int FieldA, int FieldB, int Column) const;

  std::function<void()> OnEdit;
  std::function<std::optional<std::string>(TRowKey Row, int Column, const std::string& Current)> OnPopUp;

 private:
  void SortRows() const;
  TMDDatasetBase& FDataSet;
  int FSortColumn = -1;
  bool FSortDescending = false;
  // Row to field while sorted; remade on every refresh.
  mutable std::vector<int> FOrder;
};

class TDesignerDatasetBasePresenter {
 public:
  // Opens the designer on the data set. Its description is taken from the
  // metadata (the one the set points at when the metadata owns it, else the
  // one of the set's name) or added there; an unnamed set gets the defaults
  // of a new description and the name "NEW". The working copy is taken here.
  TDesignerDatasetBasePresenter(TMDDatasetBase& DataSet, TMDOMetadata& Metadata, bool ShowTabs,
                                IKeyboardLayout* Keyboard = nullptr);
  ~TDesignerDatasetBasePresenter();
  TDesignerDatasetBasePresenter(const TDesignerDatasetBasePresenter&) = delete;
  TDesignerDatasetBasePresenter& operator=(const TDesignerDatasetBasePresenter&) = delete;

  // "Загружаемый набор данных", or "Загружаемый набор данных: <Name>".
  std::string Caption() const;
  bool ShowTabs() const { return FShowTabs; }
  TMDDatasetBase& DataSet() const { return FDataSet; }
  TMDODataset& Description() const { return *FDescription; }
  // The number of edits made since opening (page fills are none).
  int Edits() const { return FEdits; }

  // ---- Properties
  TDesignerPropertyRows& Properties() { return FPropertyRows; }
  // The text an editor of the property starts with, or none when the key is
  // swallowed: on the identifier row while the Russian layout is active, or a
  // character the identifier refuses (a Cyrillic letter, a leading digit).
  std::optional<std::string> BeginPropertyEdit(int Property, TPropertyEditStart How, const std::string& Typed = {},
                                               uint32_t KeyboardLanguage = 1033) const;
  // A typed character inside the identifier editor (UTF-8); none: refused.
  static std::optional<std::string> FilterIdentifierTyped(const std::string& Typed, bool AllSelected);
  // Stores a committed value (UTF-8) into the description; a list text that
  // matches no entry changes nothing. Row 2 refreshes the caption.
  void CommitProperty(int Property, const std::string& Text);
  // The property grid's focus moved to a row: the English layout on the
  // identifier row, the saved one back elsewhere.
  void PropertyFocused(int Property, uint32_t CurrentLanguage = 1033);
  // The language of the layout that types now, as the keyboard hook tells
  // it; English where nothing can tell.
  uint32_t KeyboardLanguage() const;

  // ---- Fields
  TDesignerFieldRows& Fields() { return FFieldRows; }
  // A new field at the end, named uniquely from "FIELD_001".
  TMDField& AddField();
  // Asks once for the fields of the selected grid rows; true when they went.
  bool DeleteFields(std::vector<int> Positions);
  // Never while the grid's rows are sorted.
  bool CanMoveField(int Position, int Delta) const;
  // Moves the field one place up (-1) or down (+1); "№" cells are not
  // renumbered by a move, as they show positions anyway.
  bool MoveField(int Position, int Delta);
  // A dragged field dropped on another goes before it.
  bool DropField(int Position, int Target);
  // The field's position after sorting the grid by "№" (positions compare
  // strictly, ties by the row's place).
  static int CompareFieldRows(int NumberA, int PlaceA, int NumberB, int PlaceB);

  // ---- Control instances, with their constants, variables, rules and
  // messages.
  TDesignerInstancesPage& InstancesPage() { return FInstances; }
  // ---- Analytic tables and indexes.
  TDesignerTablesPage& TablesPage() { return FTables; }
  TDesignerIndexesPage& IndexesPage() { return FIndexes; }
  // The properties page was left: the instances page shows the identifier
  // and name just given there.
  void PropertiesLeft();

  // ---- Pop-up cell editing. The pages are numbered as the window shows
  // them: 0 properties, 1 fields, 2 instances, 3 tables, 4 indexes.
  void SetCurrentPage(int Page);
  int CurrentPage() const { return FCurrentPage; }
  // Where a pop-up editor was opened. Its confirmation writes into that
  // cell only while the page is still current, the row still holds the
  // same object and no other pop-up edit began or the edit ended.
  struct TPopUpEdit {
    int Page = -1;
    IViewRows* Rows = nullptr;
    TRowKey Row = kRootRow;
    int Column = -1;
    const void* Object = nullptr;
    uint32_t Serial = 0;
  };
  TPopUpEdit BeginPopUp(IViewRows& Rows, TRowKey Row, int Column);
  // Writes the confirmed text through the rows' own cell setter; false
  // when the confirmation came too late or for another cell.
  bool ConfirmPopUp(const TPopUpEdit& Edit, const std::string& Text);
  void EndPopUp() { ++FPopUpSerial; }
  // The type frame of the field grid's type cell.
  TDataTypeFrame& TypeFrame() { return FTypeFrame; }
  // Opens the frame on the field of the grid row; after an accepted frame
  // its type is stored and counts as an edit.
  void BeginTypeEdit(int Row, enumSessionType Level);
  bool EndTypeEdit();

  // ---- The Tab key: from a property row to the next one, after the last
  // to "Сохранить", then "Отмена", then the first property row again.
  enum TTabStop : uint8_t { tsGrid, tsSave, tsCancel };
  struct TTabPosition {
    TTabStop Stop = tsGrid;
    int Property = 0;  // on the grid: the property focused (0: none)
    bool operator==(const TTabPosition&) const = default;
  };
  static TTabPosition NextTab(TTabPosition From);
  // The property rows in the order the grid shows them.
  static std::vector<int> PropertyOrder();

  // ---- Closing. Each gives the window's result, or none while it stays.
  // The property row the last failed check selected (1 or 2; 0 none).
  int FocusedProperty() const { return FFocusedProperty; }
  // "Сохранить": the identifier and name are checked, then the window closes.
  std::optional<int> PressSave();
  // "Отмена": every change is dropped.
  std::optional<int> PressCancel();
  // The close box.
  std::optional<int> PressClose();
  // After a kept edit the carrier session's data-set views follow: the set
  // is edited when the designer showed its tabs, added otherwise.
  void NotifySaved(TMDCarrierSession* Session);
  // Whether identifier and name are given; tells the user which is missing.
  bool CheckDatasetParams();

  // Properties between description and data set, as the designer copies them.
  static void CopyToMD(const TMDODataset& Description, TMDDatasetBase& DataSet);
  static void CopyToMDO(TMDODataset& Description, TMDDatasetBase& DataSet);

 private:
  std::optional<int> CloseWith(int Result);
  void Restore();
  void Edited() { ++FEdits; }

  TMDDatasetBase& FDataSet;
  TMDODataset* FDescription = nullptr;
  bool FShowTabs;
  IKeyboardLayout* FKeyboard;
  uint32_t FSavedLanguage = 0;
  std::unique_ptr<TMDDatasetBase> FSnapshot;
  std::unique_ptr<TMDODataset> FSnapshotDescription;
  // Per field of the copy, the description row it pointed at when the
  // designer opened: its place in the list, kNoRow for none, kRowById for a
  // pointer to no row of the list (found again by identifier). The copy
  // itself keeps no such pointers.
  static constexpr int kNoRow = -1;
  static constexpr int kRowById = -2;
  std::vector<int> FSnapshotRows;
  int FEdits = 0;
  int FFocusedProperty = 0;
  TDesignerPropertyRows FPropertyRows{FDescription};
  TDesignerFieldRows FFieldRows{FDataSet};
  TDesignerInstancesPage FInstances{FDataSet, [this] { Edited(); }};
  TDesignerTablesPage FTables{FDataSet, [this] { Edited(); }};
  TDesignerIndexesPage FIndexes{FDataSet, [this] { Edited(); }};
  int FCurrentPage = 0;
  uint32_t FPopUpSerial = 0;
  TDataTypeFrame FTypeFrame;
  int FTypeField = -1;
};


}  // namespace zavek
