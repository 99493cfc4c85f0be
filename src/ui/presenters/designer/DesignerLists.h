#pragma once
// The lists the data-set and operation designers share: the variables of a
// collection (by directory, by expression, by mask), its rules, constants
// and messages. Each list is a TDesignerList: the rows a view shows (an
// IViewRows bound one row to one model object), the collection it shows and
// a column map. A column map is a named table of the list's columns, each
// with the model property it shows and writes, its editor and its display
// rule; the functions below find a column by its property, never by its
// place, so designers with other columns (a code column more or less, other
// order, other titles) run the same functions over their own maps.
//
// Every command acts on the list it is given (the one that raised it):
//
//   TDesignerMessageCodes codes;                        // the code cells' items
//   TDesignerList lib(VarLibraryColumns(), &codes), expr(...), mask(...);
//   ShowInstanceVars(&instance.CollectVars(), lib, expr, mask);
//   AppendVar(expr, trByExpression);                    // "$VAR_001"
//   DeleteFocused(expr);                                // asks first
//
// Cells are read from the object when the view asks and written into it at
// once when the user confirms a cell, so the model always holds the edited
// state; OnEdit of the list hears every change the user made.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "project/VarList.h"
#include "ui/presenters/common/ViewRows.h"

namespace zavek {

class TMDCollectConsts;
class TMDCollectErrors;
class TMDCollectRules;
class TMDConst;
class TMDError;
class TMDRowCollection;
class TMDRule;

// The model property a column shows.
enum class TDesignerColumnId : uint8_t {
  // Variables.
  VarId, VarFieldDatCmp, VarFieldDatDate, VarSprav, VarFieldSprCmp, VarFieldSprDBeg, VarFieldSprDEnd,
  VarFieldSprVal, VarFlagSetValue, VarPravilo, VarCode,
  // Rules (the row's check box is the rule's activity).
  RuleId, RuleCode, RuleDescription, RulePravilo, RuleActionTrue, RuleActionFalse,
  // Constants.
  ConstNumber, ConstType, ConstValue, ConstId,
  // Messages.
  ErrNumber, ErrCode, ErrText, ErrHint, ErrCriticalESD, ErrCriticalEVI, ErrLogESD, ErrLogEVI, ErrCriticalEVI2,
  ErrCriticalESD2,
  // Analytic tables and their fields.
  TableId, TabFieldId, TabFieldCaption, TabFieldType, TabFieldExpression, TabFieldAggrExpression,
  // Indexes and their key expressions.
  IndexId, KeyNumber, KeyExpression, KeyRuleId,
  // A column that carries nothing.
  None,
};

// How a cell is edited.
enum class TDesignerCellEdit : uint8_t {
  ReadOnly,  // not edited
  Text,      // typed in place
  PopUp,     // read-only cell whose button opens the text (or date) editor
  DropDown,  // a fixed drop-down list of the column's items
  Check,     // a check box
  Value,     // a drop-down of value and caption (types, criticality, levels)
  Code,      // a message code typed as a number up to 99999; 0 or nothing is -1 ("Пусто")
};

struct TDesignerColumn {
  TDesignerColumn() = default;
  TDesignerColumn(TDesignerColumnId AId, std::string ATitle, TDesignerCellEdit AEdit, int AWidth,
                  bool AHidden = false, std::string ABand = {})
      : Id(AId), Title(std::move(ATitle)), Edit(AEdit), Width(AWidth), Hidden(AHidden), Band(std::move(ABand)) {}

  TDesignerColumnId Id = TDesignerColumnId::None;
  std::string Title;  // UTF-8
  TDesignerCellEdit Edit = TDesignerCellEdit::ReadOnly;
  int Width = 0;
  bool Hidden = false;  // kept in the map, not shown
  std::string Band;     // the caption over the column; empty: none
};

// The kind of rows a list holds; a variable list holds the variables of
// one kind of its collection.
enum class TDesignerListKind : uint8_t {
  VarLibrary, VarExpression, VarMask, Rules, Consts, Errors, Tables, TableFields, Indexes, KeyExpressions
};

struct TDesignerColumnMap {
  std::string Name;  // the list's name, for messages and tests
  TDesignerListKind Kind = TDesignerListKind::Rules;
  std::vector<TDesignerColumn> Columns;  // in the order they are shown

  // The place of the column showing the property; -1: the list has none.
  int Find(TDesignerColumnId Id) const;
  bool Has(TDesignerColumnId Id) const { return Find(Id) >= 0; }
};

// The loaded designer's maps. The variable lists of its index page have no
// code column (WithCode false); its analytic-tables page shows the codes
// without editing them (CodeEditable false).
TDesignerColumnMap VarLibraryColumns(bool WithCode = true, bool CodeEditable = true);
TDesignerColumnMap VarExpressionColumns(bool CodeEditable = true);
TDesignerColumnMap VarMaskColumns(bool WithCode = true, bool CodeEditable = true);
TDesignerColumnMap RuleColumns(bool CodeEditable = true);
TDesignerColumnMap ConstColumns();
TDesignerColumnMap ErrorColumns();
// The lists of tables and of indexes: their identifiers under "Список".
TDesignerColumnMap TableListColumns();
TDesignerColumnMap TableFieldColumns();
TDesignerColumnMap IndexListColumns();
TDesignerColumnMap KeyExpressionColumns();

// The message list behind every code cell: "-1" = "Пусто" first, then one
// entry per message, "<code> - <text>".
class TDesignerMessageCodes {
 public:
  void Rebuild(const TMDCollectErrors* Errors);
  // The texts a code drop-down offers, in order.
  std::vector<std::string> Texts() const;
  // The text of the code; "Пусто" for a code no message has.
  std::string CodeText(int32_t Code) const;

 private:
  std::vector<std::pair<int32_t, std::string>> FEntries{{-1, "Пусто"}};
};

// The message code of a code cell: "-1", "Пусто" and an empty cell give -1;
// "10001 - text" the number before the first "-"; a number as it stands;
// anything that is no number 0.
int CodeFromComboText(const std::string& Text);

// One list of a designer: the rows of one collection, as its column map
// shows them.
class TDesignerList final : public TFlatViewRows {
 public:
  // Codes: the message list of the code cells; nullptr: codes show as
  // numbers ("-1" as "Пусто").
  explicit TDesignerList(TDesignerColumnMap Map, const TDesignerMessageCodes* Codes = nullptr);

  const TDesignerColumnMap& Map() const { return FMap; }
  TDesignerListKind Kind() const { return FMap.Kind; }
  // The collection shown; nullptr before the first show.
  TMDRowCollection* Collection() const { return FCollection; }
  // Shows the collection's items of the list's kind, in collection order;
  // nullptr empties the list. The focus goes to no row; a sorted list
  // keeps its sort.
  void Show(TMDRowCollection* Collection);
  // The object of a row (0-based), nullptr outside the list.
  TMDObj* Object(int Row) const;
  int RowOf(const TMDObj* Obj) const;
  template <class T>
  T* ObjectAs(int Row) const {
    return dynamic_cast<T*>(Object(Row));
  }

  // The row the view has focused; -1 none. The column of the open editor
  // after an append (-1 none), for the view to start editing.
  int Focused() const { return FFocused; }
  void SetFocused(int Row) { FFocused = Row >= 0 && Row < FlatCount() ? Row : -1; }
  int EditColumn() const { return FEditColumn; }
  void SetEditColumn(int Column) { FEditColumn = Column; }

  // Rows written or added by the functions below.
  void Append(TMDObj& Obj);
  void RemoveRow(int Row);
  void MoveRow(int From, int To);
  void RefreshRow(int Row) const;
  void RefreshAll() const;

  // A list of a picker: no cell takes a text or a check.
  bool ReadOnly = false;
  // A rule list's rows are reordered by dragging them; the operation
  // designer's rule list starts no drag.
  bool RowDrags = true;
  // A rule with a syntax error is drawn in the error style with its error as
  // the hint; only the lists that check their rules' syntax as they are
  // typed (the instances page, the operation designer) show it.
  bool MarksSyntaxErrors = false;
  // The name a new item of the list asks for; empty: the kind's own ("NEW"
  // for an index). The collection makes it unique.
  std::string NewName;

  // The items of a drop-down column (directories, fields, rule targets,
  // codes are filled by the list itself; these fill the data-set fields).
  std::vector<std::string> DataSetFields;
  // Rule targets: "", "STOP" and the identifiers of this list's rules.
  std::vector<std::string> RuleTargets() const;
  // The directory fields a drop-down of the directory column offers on the
  // row: those of the row's directory (OnClick), else all eight names.
  std::vector<std::string> DirectoryFields(int Row, bool OnClick) const;

  // ---- Display sorting. A header click sorts the shown rows by the list's
  // comparator; a second click on the same column sorts them descending,
  // a click on another column ascending again. Only the rows are sorted,
  // never the collection, so every routine by row works on the rows as
  // shown; rows the comparator finds equal keep their order. While sorted
  // the rows cannot be moved (a move by place would not be the collection's
  // move), a new Show sorts the new rows by the same column, and an added
  // row goes last, where the user sees its editor open.
  //
  // The comparator gets two rows as they stand before the sort, the shown
  // column and the direction: below 0 when RowA goes first.
  using TRowCompare = std::function<int(int RowA, int RowB, int Column, bool Descending)>;
  // None (the default): the list does not sort.
  void SetCompare(TRowCompare Compare) { FCompare = std::move(Compare); }
  bool Sortable() const { return static_cast<bool>(FCompare); }
  // False when the list does not sort or the column is not shown.
  bool HeaderClick(int Column);
  bool Sorted() const { return FSortColumn >= 0; }
  // -1 while not sorted.
  int SortColumn() const { return FSortColumn; }
  bool SortDescending() const { return FSortDescending; }

  // Hears every change of the model made through the list.
  std::function<void()> OnEdit;
  // Opens the pop-up editor of a PopUp cell with the property's text and
  // gives the confirmed text (none: cancelled); unset: the cell's button
  // does nothing. The confirmed text is written as a typed one would be.
  std::function<std::optional<std::string>(int Row, TDesignerColumnId Id, const std::string& Current)> OnPopUp;

  // ---- IViewRows
  int FlatCount() const override { return static_cast<int>(FItems.size()); }
  int ColumnCount() const override { return static_cast<int>(FShown.size()); }
  TViewColumn Column(int Column) const override;
  std::vector<TViewBand> Bands() const override;
  std::string Text(TRowKey Row, int Column) const override;
  TCellCheck Check(TRowKey Row, int Column) const override;
  // A rule with a syntax error is drawn in the error style.
  std::optional<TRgb> Foreground(TRowKey Row, int Column) const override;
  std::optional<TRgb> Background(TRowKey Row, int Column) const override;
  bool Bold(TRowKey Row, int Column) const override;
  std::optional<TEditControlDescr> Editor(TRowKey Row, int Column) const override;
  bool SetCheck(TRowKey Row, int Column, bool Checked) override;
  bool SetText(TRowKey Row, int Column, const std::string& Text) override;

  // The shown column of the property; -1 none (hidden or not in the map).
  int ShownColumn(TDesignerColumnId Id) const;
  // The column entry of a shown column.
  const TDesignerColumn& ShownEntry(int Column) const { return FMap.Columns[FShown[Column]]; }
  // Cell text by property (the view's text of the column); empty without it.
  std::string CellText(int Row, TDesignerColumnId Id) const;
  // Writes a cell by property as the user would; false: refused or no such
  // column.
  bool SetCell(int Row, TDesignerColumnId Id, const std::string& Text);
  // The syntax-error hint of a rule row; empty when the rule has none.
  std::string Hint(int Row) const;

 private:
  bool Holds(const TMDObj& Obj) const;
  void SortRows();
  void Edited() const {
    if (OnEdit) OnEdit();
  }

  TDesignerColumnMap FMap;
  std::vector<int> FShown;  // map places of the shown columns
  const TDesignerMessageCodes* FCodes;
  TMDRowCollection* FCollection = nullptr;
  std::vector<TMDObj*> FItems;
  int FFocused = -1;
  int FEditColumn = -1;
  TRowCompare FCompare;
  int FSortColumn = -1;
  bool FSortDescending = false;
};

// ---- The functions every designer runs over its lists. Each raises
// Exception with the text the user sees when the list cannot do it.

// Shows the variables of the collection, each in the list of its kind;
// a variable of another kind stops with "Неизвестный тип Var".
void ShowInstanceVars(TMDCollectVars* Vars, TDesignerList& Library, TDesignerList& Expression, TDesignerList& Mask);
// A new variable of the list's kind in the list's collection, named
// "$VAR_001" or the next free number, code -1, appended and focused with
// the editor of its identifier open. "Нет информации о выбранном объекте
// CollectVars" before a collection was shown.
TMDVar& AppendVar(TDesignerList& List);

void ShowInstanceRules(TMDCollectRules* Rules, TDesignerList& List);
// "RL_001" or the next free, code -1, inactive; focused with the
// identifier's editor open.
TMDRule& AppendRule(TDesignerList& List);

void ShowInstanceConsts(TMDCollectConsts* Consts, TDesignerList& List);
// "$CNST_001" or the next free, type 0, empty value; focused, no editor.
TMDConst& AppendConst(TDesignerList& List);

// The messages that pass the filter: none ticked passes all, else those
// connected to one of the ticked field identifiers.
void ShowInstanceErrors(TMDCollectErrors* Errors, TDesignerList& List,
                        const std::vector<std::string>& FilterFields = {});
// The first free code from 10001 up; focused with the code's editor open.
TMDError& AppendError(TDesignerList& List);

// The fields of a table; a new one "FIELD_001" or the next free, of type 0
// ("Дата") and without group operation, focused with its identifier's
// editor open.
void ShowTablesFields(TMDRowCollection* Fields, TDesignerList& List);
TMDObj& AppendTablesField(TDesignerList& List);
// Tables ("TAB_001" or the next free) and indexes ("NEW", or the list's
// NewName, or a unique variant) of a data set.
void ShowTables(TMDRowCollection* Tables, TDesignerList& List);
TMDObj& AppendTable(TDesignerList& List);
void ShowIndexes(TMDRowCollection* Indexes, TDesignerList& List);
TMDObj& AppendIndex(TDesignerList& List);
// The key expressions of an index, numbered from 1 in list order. A new one
// goes after the focused row (at the end without one), in the list and in
// the collection alike, and every number follows its place; "Нет
// информации о выбранном объекте CollectKeyExpressions" before a show.
void ShowIndexKeyExpression(TMDRowCollection* Keys, TDesignerList& List);
TMDObj& AppendIndexKeyExpression(TDesignerList& List);
// The rules a key expression may name: the identifiers of its index's rules.
std::vector<std::string> KeyExpressionRules(const TDesignerList& List);

// "Добавить" on any list: the append of the list's kind.
TMDObj& AppendItem(TDesignerList& List);

// The focused row's object after "Вы уверены, что хотите удалить "<name>"?"
// (a key expression: "...удалить запись под номером"<n>"?"); true when it
// went. Nothing, and no question, without a focused row or in a read-only
// list.
bool DeleteFocused(TDesignerList& List);
// Moves a row of the list and its object in the collection; the row stays
// focused. False when either place is outside the list, or the list is
// read-only or sorted.
bool MoveRow(TDesignerList& List, int From, int To);
bool CanMoveRow(const TDesignerList& List, int From, int To);
// A dragged row dropped on a target row goes before it: the place it takes
// is the target's when it comes from below, the one before it otherwise.
int DropPlace(int From, int Target);
bool DropRow(TDesignerList& List, int From, int Target);

}  // namespace zavek
