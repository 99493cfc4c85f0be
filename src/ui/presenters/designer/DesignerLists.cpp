/*
 * Feeds the metadata designers' grids: it defines the column sets, turns the objects of a metadata
 * collection into rows, and writes edited cells back into those objects. A TDesignerList keeps
 * pointers to the collection's items that fit its kind, so several lists can show parts of one
 * collection. Reads go from a grid column through the shown-column table to CellText; writes go
 * through SetText or SetCheck, and mostly on to SetCell, which reports an edit only when a value
 * really changed. The free functions below pair each row operation with the matching collection
 * operation, because Append, RemoveRow and MoveRow of the list touch the rows alone. A list must
 * therefore be filled by Show before items are appended, moved or deleted.
 */
#include "ui/presenters/designer/DesignerLists.h"

#include <algorithm>
#include <charconv>
#include <numeric>

#include "platform/DialogPresenter.h"
#include "platform/Exception.h"
#include "project/ConstList.h"
#include "project/IndexList.h"
#include "project/MessageList.h"
#include "project/RuleList.h"
#include "project/TableList.h"
#include "rules/SpravInfo.h"
#include "ui/presenters/designer/DesignerShared.h"
#include "ui/presenters/editor/EditorStyles.h"

namespace zavek {
namespace {

using enum TDesignerColumnId;
using ListEdit = TDesignerCellEdit;

// Thrown when a function is handed a list of a kind it does not serve.
constexpr const char* kListNoTreeList = "Нет информации о доступном TreeList";
// Stands for code -1 in both directions: it is shown in cells and drop-downs, and
// CodeFromComboText compares typed text with it. Display and parsing must keep sharing this one
// text.
constexpr const char* kListEmptyCode = "Пусто";

// The protocol levels a message offers (value, text).
constexpr TImageComboItem kListLogLevelItems[] = {
    {0, "обоснования принятого решения", -1},
    {1, "уточнения описаний (настройки метаданных), управляющих преобразованием", -1},
};

// The fixed choices of a Value column. The empty span for other columns matters to ListValueOf,
// which then accepts a whole number without checking it against a list.
std::span<const TImageComboItem> ListValueItems(TDesignerColumnId Id) {
  switch (Id) {
    case ConstType:
    case TabFieldType: return ConstantTypeItems();
    case ErrCriticalESD:
    case ErrCriticalEVI:
    case ErrCriticalESD2:
    case ErrCriticalEVI2: return RuleCriticalityItems();
    case ErrLogESD:
    case ErrLogEVI: return kListLogLevelItems;
    default: return {};
  }
}

// The value of a picked item: its caption, or the value as a number; none
// for a text that is neither.
std::optional<int> ListValueOf(TDesignerColumnId Id, const std::string& Text) {
  // Captions are tried first, then the text as a number. For ErrLogESD the caption of the second
  // item and the text "1" both give 1, while "7" parses but has no item and gives none.
  for (const TImageComboItem& item : ListValueItems(Id))
    if (Text == item.Description) return item.Value;
  int value = 0;
  const auto [end, ec] = std::from_chars(Text.data(), Text.data() + Text.size(), value);
  // The whole text has to be consumed: "12a", an empty text and a number too large for int are
  // refused instead of being cut to a usable prefix.
  if (ec != std::errc() || end != Text.data() + Text.size()) return std::nullopt;
  if (!ListValueItems(Id).empty() && !FindImageComboItem(ListValueItems(Id), value)) return std::nullopt;
  return value;
}

// A stored value that has no item is shown as its number, so unexpected data stays visible in the
// cell instead of turning blank.
std::string ListValueText(TDesignerColumnId Id, int Value) {
  if (const TImageComboItem* item = FindImageComboItem(ListValueItems(Id), Value)) return item->Description;
  return std::to_string(Value);
}

// The bound is tested before the table is indexed; a value above vsUNKNOWN gives an empty text.
std::string ListSpravCode(enumVarSprav Kind) {
  return Kind <= vsUNKNOWN ? std::string(EnumVarSpravInfos[Kind].Code) : std::string();
}

// The identifier a name cell gives the object: the model's rule for a new
// or a renamed object; an empty text keeps the old one.
// A name another item of the collection has is made unique: rules, targets
// and variables are found by name.
// An identifier keeps to the rule of typed identifiers whichever way its
// text came: a pasted or pop-up text loses what typing could not enter.
bool ListRename(TMDObj& Obj, const std::string& Text) {
  // The text is filtered before it is compared, so a text that differs from the present name only
  // by characters the filter removes is not an edit.
  const std::string name = FilterIdentifierText(Text);
  if (name.empty() || name == Obj.MDName()) return false;
  const TMDObj* owner = Obj.ParMDObj();
  // The stored name may differ from the typed one when the owner makes it unique. An object
  // without an owner has no siblings to ask about and takes the filtered name as it is.
  Obj.SetMDName(owner ? owner->GetUniqMDName(Obj.Id(), name) : name);
  return true;
}

// Answers whether the field changed, which SetCell passes on as its edit flag. Writing the same
// text back is therefore no edit.
bool ListSetString(std::string& Field, const std::string& Text) {
  if (Field == Text) return false;
  Field = Text;
  return true;
}

// Answers whether the text was understood, not whether the value changed, unlike ListSetString.
// Callers remember the old value and compare it themselves. On false the field is left untouched.
template <class E>
bool ListSetValue(E& Field, TDesignerColumnId Id, const std::string& Text) {
  const std::optional<int> v = ListValueOf(Id, Text);
  if (!v) return false;
  Field = static_cast<E>(*v);
  return true;
}

std::string ListConfirmDeleteText(const std::string& Name) {
  return "Вы уверены, что хотите удалить \"" + Name + "\"?";
}

// Key expressions are numbered from 1 in the order of their collection,
// which the list keeps.
void ListRenumberKeys(const TDesignerList& List) {
  // Does nothing for other kinds, so the shared delete and move functions can call it without
  // asking what list they have.
  if (List.Kind() != TDesignerListKind::KeyExpressions || !List.Collection()) return;
  int n = 0;
  // The numbers follow the collection, not the rows, so the collection has to be in its final
  // order before this runs. After the second of four expressions is deleted, the remaining three
  // get 1, 2, 3.
  for (int i = 0; i < List.Collection()->Count(); ++i)
    if (auto* k = dynamic_cast<TMDItemKeyExpressions*>(List.Collection()->Items(i))) k->SerialNumber = ++n;
  // One insertion or move can shift many numbers, so the whole list is redrawn and not a single
  // row.
  List.RefreshAll();
}

// The code a code cell typed as a number takes: "Пусто", "-1", nothing and
// 0 give -1; "10001 - text" and a number up to 99999 themselves; anything
// else none (the old code stays).
std::optional<int32_t> ListTypedCode(const std::string& Text) {
  // The combo parser does the splitting and trimming; this function adds the range and separates a
  // real zero from its "not a number" answer, which is 0 as well.
  const int code = CodeFromComboText(Text);
  if (code == 0) {
    // CodeFromComboText answers 0 for a text that is no number, too.
    const std::string_view digits = std::string_view(Text).substr(0, Text.find('-'));
    // Only zeros and blanks with at least one zero count as a typed 0. "0" and "0 - text" reach
    // the -1 below; "abc" fails the first test, and a text of blanks alone fails the second, so
    // both give none.
    if (digits.find_first_not_of("0 ") != std::string_view::npos || digits.find('0') == std::string_view::npos)
      return std::nullopt;
    return -1;
  }
  // "-5" arrives here as -5, because a leading minus is not taken for the separator, and is
  // refused; so is "100000".
  if (code < -1 || code > 99999) return std::nullopt;
  return code;
}

// Called first in the functions that need a particular kind, so a wrong list raises the exception
// before any row or object is changed.
void ListRequire(const TDesignerList& List, TDesignerListKind Kind) {
  if (List.Kind() != Kind) throw Exception(kListNoTreeList);
}

}  // namespace

// ---- Column maps

int TDesignerColumnMap::Find(TDesignerColumnId Id) const {
  // The result is a position in the map, hidden columns included. It is not a grid column;
  // ShownColumn gives that one.
  for (size_t i = 0; i < Columns.size(); ++i)
    if (Columns[i].Id == Id) return static_cast<int>(i);
  return -1;
}

// The two period columns are hidden and read-only: SetCell fills those fields itself when a
// directory is written. Columns that share a band text have to stay neighbours, since Bands joins
// only adjacent ones.
TDesignerColumnMap VarLibraryColumns(bool WithCode, bool CodeEditable) {
  const char* const data = "Идентификаторы параметров набора данных";
  const char* const sprav = "Идентификаторы параметров справочника";
  TDesignerColumnMap m{"VarLibrary", TDesignerListKind::VarLibrary,
                       {{VarId, "Переменной", ListEdit::PopUp, 110, false, "Идентификатор"},
                        {VarSprav, "Справочника", ListEdit::DropDown, 90, false, "Идентификатор"},
                        {VarFieldDatCmp, "Для поиска значения", ListEdit::DropDown, 120, false, data},
                        {VarFieldDatDate, "Для определения актуальности значения", ListEdit::PopUp, 150, false, data},
                        {VarFlagSetValue, "Параметр с составным значением", ListEdit::Check, 110, false, data},
                        {VarFieldSprCmp, "Для поиска значения", ListEdit::DropDown, 120, false, sprav},
                        {VarFieldSprVal, "Для получения значения переменной", ListEdit::DropDown, 150, false, sprav},
                        {VarFieldSprDBeg, "с", ListEdit::ReadOnly, 60, true, "Для определения актуальности значения"},
                        {VarFieldSprDEnd, "по (включительно)", ListEdit::ReadOnly, 60, true,
                         "Для определения актуальности значения"}}};
  // Position 2 puts the code right after the variable and its directory, which carry the same band
  // text. The three then form one band; placed further right, the code would get a second band
  // with the same title.
  if (WithCode)
    m.Columns.insert(m.Columns.begin() + 2, {VarCode, "Код сообщения",
                                             CodeEditable ? ListEdit::DropDown : ListEdit::ReadOnly, 150, false,
                                             "Идентификатор"});
  return m;
}

// With CodeEditable off the code column is still shown, but Editor offers nothing for it and
// SetText refuses it.
TDesignerColumnMap VarExpressionColumns(bool CodeEditable) {
  return {"VarExpression", TDesignerListKind::VarExpression,
          {{VarId, "Идентификатор", ListEdit::PopUp, 120},
           {VarPravilo, "Вычисляемое выражение", ListEdit::PopUp, 320},
           {VarCode, "Код сообщения", CodeEditable ? ListEdit::DropDown : ListEdit::ReadOnly, 160}}};
}

// The data set field is typed through the pop-up here, whereas the directory variables pick it
// from a drop-down of DataSetFields.
TDesignerColumnMap VarMaskColumns(bool WithCode, bool CodeEditable) {
  TDesignerColumnMap m{"VarMask", TDesignerListKind::VarMask,
                       {{VarId, "Идентификатор", ListEdit::PopUp, 120},
                        {VarFieldDatCmp, "Идентификатор поля набора данных", ListEdit::PopUp, 180},
                        {VarPravilo, "Маска выделения значения", ListEdit::PopUp, 200}}};
  if (WithCode)
    m.Columns.push_back({VarCode, "Код сообщения", CodeEditable ? ListEdit::DropDown : ListEdit::ReadOnly, 160});
  return m;
}

// The identifier cell does double duty: besides its text it carries the check box of the rule's
// activity, which Check and SetCheck handle by the column id and not by the edit kind.
TDesignerColumnMap RuleColumns(bool CodeEditable) {
  return {"Rules", TDesignerListKind::Rules,
          {{RuleId, "Идентификатор", ListEdit::PopUp, 105},
           {RuleDescription, "Описание правила", ListEdit::PopUp, 150},
           {RulePravilo, "Вычисляемое выражение", ListEdit::PopUp, 160},
           {RuleCode, "Код сообщения", CodeEditable ? ListEdit::DropDown : ListEdit::ReadOnly, 130},
           {RuleActionTrue, "Признак для результата «истина»", ListEdit::DropDown, 95},
           {RuleActionFalse, "Признак для результата «ложь»", ListEdit::DropDown, 95}}};
}

TDesignerColumnMap ConstColumns() {
  return {"Consts", TDesignerListKind::Consts,
          {{ConstId, "Идентификатор", ListEdit::PopUp, 140},
           {ConstType, "Тип", ListEdit::Value, 150},
           {ConstValue, "Значение", ListEdit::PopUp, 240},
           {ConstNumber, "№", ListEdit::ReadOnly, 40, true}}};
}

// The band of a single space is deliberate in effect: Bands skips an empty text but keeps a blank
// one. With the number column hidden, shown columns 0 to 2 stand under a blank band, 3 to 5 under
// the first titled band and 6 to 8 under the second.
TDesignerColumnMap ErrorColumns() {
  const char* const evi = "Применительно к ЭВИ";
  const char* const esd = "Применительно к ЭСД";
  return {"Errors", TDesignerListKind::Errors,
          {{ErrNumber, "№", ListEdit::ReadOnly, 40, true},
           {ErrCode, "Код сообщения", ListEdit::PopUp, 100, false, " "},
           {ErrText, "Сообщение", ListEdit::PopUp, 240, false, " "},
           {ErrHint, "Рекомендации по исправлению", ListEdit::PopUp, 200, false, " "},
           {ErrLogEVI, "Детализация протокола", ListEdit::Value, 150, false, evi},
           {ErrCriticalEVI, "Предопределенная критичность сообщения", ListEdit::Value, 180, false, evi},
           {ErrCriticalEVI2, "Измененная критичность сообщения", ListEdit::Value, 180, false, evi},
           {ErrLogESD, "Детализация протокола", ListEdit::Value, 150, false, esd},
           {ErrCriticalESD, "Предопределенная критичность сообщения", ListEdit::Value, 180, false, esd},
           {ErrCriticalESD2, "Измененная критичность сообщения ", ListEdit::Value, 180, false, esd}}};
}

TDesignerColumnMap TableListColumns() {
  return {"Tables", TDesignerListKind::Tables, {{TableId, "Список", ListEdit::ReadOnly, 180}}};
}

TDesignerColumnMap TableFieldColumns() {
  return {"TableFields", TDesignerListKind::TableFields,
          {{TabFieldId, "Идентификатор", ListEdit::PopUp, 100},
           {TabFieldCaption, "Наименование", ListEdit::PopUp, 140},
           {TabFieldType, "Тип", ListEdit::Value, 150},
           {TabFieldExpression, "Выражение получения значения поля", ListEdit::PopUp, 170},
           {TabFieldAggrExpression, "Выражение расчета групповой операции", ListEdit::PopUp, 180}}};
}

TDesignerColumnMap IndexListColumns() {
  return {"Indexes", TDesignerListKind::Indexes, {{IndexId, "Список", ListEdit::ReadOnly, 180}}};
}

// The number is read-only because ListRenumberKeys assigns it. The expression is edited directly
// in the cell, while the other free texts of these maps go through the pop-up.
TDesignerColumnMap KeyExpressionColumns() {
  return {"KeyExpressions", TDesignerListKind::KeyExpressions,
          {{KeyNumber, "Идентификатор", ListEdit::ReadOnly, 90},
           {KeyExpression, "Ключевое выражение", ListEdit::Text, 300},
           {KeyRuleId, "Идентификатор правила", ListEdit::DropDown, 160}}};
}

// ---- Message codes

void TDesignerMessageCodes::Rebuild(const TMDCollectErrors* Errors) {
  // The entry for -1 is always first, and it is the only one when there is no message collection.
  // The texts are copies, so Rebuild has to run again after messages are added, removed or
  // changed.
  FEntries.assign(1, {-1, kListEmptyCode});
  if (!Errors) return;
  for (int i = 0; i < Errors->Count(); ++i)
    if (const TMDError* e = Errors->GetError(i))
      FEntries.emplace_back(e->CodeError, std::to_string(e->CodeError) + " - " + e->Description);
}

std::vector<std::string> TDesignerMessageCodes::Texts() const {
  std::vector<std::string> texts;
  for (const auto& e : FEntries) texts.push_back(e.second);
  return texts;
}

// A code with no entry reads as "Пусто" although the object still holds its number; the first
// entry wins when two messages share a code.
std::string TDesignerMessageCodes::CodeText(int32_t Code) const {
  for (const auto& e : FEntries)
    if (e.first == Code) return e.second;
  return kListEmptyCode;
}

int CodeFromComboText(const std::string& Text) {
  // Nothing chosen, "-1" and "Пусто" are one state, code -1. It is settled here because the texts
  // other than "-1" would fail the number parsing below and give 0.
  if (Text.empty() || Text == "-1" || Text == kListEmptyCode) return -1;
  std::string_view part = Text;
  // A dash at the very start is a minus sign and stays with the number; a later one ends it.
  // "10001 - text" is cut to "10001 ", trimmed and read as 10001.
  if (const size_t dash = part.find('-'); dash != std::string_view::npos && dash > 0) part = part.substr(0, dash);
  while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
  while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
  int value = 0;
  const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
  // 0 is the answer for a text that is no number as well as for a typed 0. A caller that must tell
  // them apart looks at the text again, as ListTypedCode does.
  if (ec != std::errc() || end != part.data() + part.size()) return 0;
  return value;
}

// ---- The list

TDesignerList::TDesignerList(TDesignerColumnMap Map, const TDesignerMessageCodes* Codes)
    : FMap(std::move(Map)), FCodes(Codes) {
  // FShown translates a grid column into a position in the map. Grid calls count shown columns
  // only, while Find and the ids work on the full map, so a hidden field can still be read by its
  // id.
  for (size_t i = 0; i < FMap.Columns.size(); ++i)
    if (!FMap.Columns[i].Hidden) FShown.push_back(static_cast<int>(i));
}

bool TDesignerList::Holds(const TMDObj& Obj) const {
  switch (FMap.Kind) {
    case TDesignerListKind::VarLibrary:
    case TDesignerListKind::VarExpression:
    case TDesignerListKind::VarMask: {
      // Three lists share one variable collection and divide it by variable type. A variable of
      // any further type fits none of them and gets no row.
      const auto* v = dynamic_cast<const TMDVar*>(&Obj);
      if (!v) return false;
      const enumTypeVar want = FMap.Kind == TDesignerListKind::VarLibrary      ? trByLibrary
                               : FMap.Kind == TDesignerListKind::VarExpression ? trByExpression
                                                                               : trByMask;
      return v->VarType() == want;
    }
    case TDesignerListKind::Rules: return dynamic_cast<const TMDRule*>(&Obj) != nullptr;
    case TDesignerListKind::Consts: return dynamic_cast<const TMDConst*>(&Obj) != nullptr;
    case TDesignerListKind::Errors: return dynamic_cast<const TMDError*>(&Obj) != nullptr;
    case TDesignerListKind::Tables: return dynamic_cast<const TMDItemTable*>(&Obj) != nullptr;
    case TDesignerListKind::TableFields: return dynamic_cast<const TMDItemTablesFields*>(&Obj) != nullptr;
    case TDesignerListKind::Indexes: return dynamic_cast<const TMDItemIndex*>(&Obj) != nullptr;
    case TDesignerListKind::KeyExpressions: return dynamic_cast<const TMDItemKeyExpressions*>(&Obj) != nullptr;
  }
  return false;
}

// Replaces the rows and forgets the focus and the edited column, since both are positions in the
// old rows. A null collection leaves an empty list. The rows point at the collection's own items,
// so Show has to run again when the collection is replaced or changed by other means.
void TDesignerList::Show(TMDRowCollection* Collection) {
  NotifyBeginReset();
  FCollection = Collection;
  FItems.clear();
  FFocused = -1;
  FEditColumn = -1;
  if (Collection)
    for (int i = 0; i < Collection->Count(); ++i)
      if (TMDObj* o = Collection->Items(i); o && Holds(*o)) FItems.push_back(o);
  // A sort column chosen earlier survives the change of collection, so the new rows are put in
  // that order before the views read them.
  SortRows();
  NotifyEndReset();
}

// Sorting works only where a comparison has been supplied. The first click on a column sorts
// ascending, the second descending, the third ascending again; a click on another column starts
// ascending.
bool TDesignerList::HeaderClick(int Column) {
  if (!FCompare || Column < 0 || Column >= ColumnCount()) return false;
  FSortDescending = FSortColumn == Column && !FSortDescending;
  FSortColumn = Column;
  // The object is remembered before the rows move. With no focus it is null, which no row holds,
  // so RowOf gives -1 and the list stays without focus.
  TMDObj* focused = Object(FFocused);
  NotifyBeginReset();
  SortRows();
  // The focus stays on the object, wherever its row went.
  FFocused = RowOf(focused);
  NotifyEndReset();
  return true;
}

void TDesignerList::SortRows() {
  if (!FCompare || FSortColumn < 0 || FSortColumn >= ColumnCount()) return;
  // FCompare takes row numbers, not objects, and they refer to the present FItems. So a list of
  // numbers is sorted and FItems stays untouched until the order is known; sorting FItems directly
  // would change what the numbers mean halfway.
  std::vector<int> order(FItems.size());
  std::iota(order.begin(), order.end(), 0);
  // The comparison receives the direction and has to apply it itself. Rows it calls equal keep
  // their previous order.
  std::stable_sort(order.begin(), order.end(),
                   [this](int A, int B) { return FCompare(A, B, FSortColumn, FSortDescending) < 0; });
  std::vector<TMDObj*> sorted;
  sorted.reserve(FItems.size());
  for (int row : order) sorted.push_back(FItems[static_cast<size_t>(row)]);
  FItems = std::move(sorted);
}

// Any row number may be passed, -1 included; callers rely on null for "no such row" instead of
// checking the range themselves.
TMDObj* TDesignerList::Object(int Row) const {
  return Row >= 0 && Row < FlatCount() ? FItems[static_cast<size_t>(Row)] : nullptr;
}

int TDesignerList::RowOf(const TMDObj* Obj) const {
  const auto it = std::find(FItems.begin(), FItems.end(), Obj);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

// Adds a row only: the object must already be in the collection. The row goes to the bottom even
// when the list is sorted, and Holds is not asked, so the caller must give the object the type
// this list shows.
void TDesignerList::Append(TMDObj& Obj) {
  const int row = FlatCount();
  NotifyBeginInsert(kRootRow, row, 1);
  FItems.push_back(&Obj);
  NotifyEndInsert();
}

// Takes the row away without deleting the object or removing it from the collection; the filter of
// ShowInstanceErrors depends on that.
void TDesignerList::RemoveRow(int Row) {
  if (!Object(Row)) return;
  NotifyBeginRemove(kRootRow, Row, 1);
  FItems.erase(FItems.begin() + Row);
  NotifyEndRemove();
  // A focus past the end moves to the new last row, or to -1 when the list became empty. A focus
  // on a removed middle row keeps its number and so lands on the following object.
  if (FFocused >= FlatCount()) FFocused = FlatCount() - 1;
}

// Both rows must exist, as nothing is checked here. To is the place after the row was taken out:
// moving row 0 to 2 in A B C D gives B C A D. Focus and collection are left to the caller.
void TDesignerList::MoveRow(int From, int To) {
  NotifyBeginReset();
  TMDObj* o = FItems[static_cast<size_t>(From)];
  FItems.erase(FItems.begin() + From);
  FItems.insert(FItems.begin() + To, o);
  NotifyEndReset();
}

void TDesignerList::RefreshRow(int Row) const {
  // The view addresses rows by key, which is the row number plus one.
  if (Object(Row) && ColumnCount() > 0) NotifyChanged(Row + 1, 0, ColumnCount() - 1);
}

void TDesignerList::RefreshAll() const {
  NotifyBeginReset();
  NotifyEndReset();
}

// Gives -1 for a hidden column as well as for one the map lacks.
int TDesignerList::ShownColumn(TDesignerColumnId Id) const {
  for (size_t i = 0; i < FShown.size(); ++i)
    if (FMap.Columns[static_cast<size_t>(FShown[i])].Id == Id) return static_cast<int>(i);
  return -1;
}

TViewColumn TDesignerList::Column(int Column) const {
  const TDesignerColumn& c = ShownEntry(Column);
  return {c.Title, c.Id == ErrCode || c.Id == ConstNumber || c.Id == ErrNumber ? caRight : caLeft, c.Width};
}

// Joins neighbouring shown columns with one band text. The directory variables without a code
// column give bands over columns 0 to 1, 2 to 4 and 5 to 6; their hidden period columns do not
// count.
std::vector<TViewBand> TDesignerList::Bands() const {
  std::vector<TViewBand> bands;
  for (int i = 0; i < ColumnCount(); ++i) {
    const std::string& band = ShownEntry(i).Band;
    if (band.empty()) continue;
    if (!bands.empty() && bands.back().Title == band && bands.back().LastColumn == i - 1)
      bands.back().LastColumn = i;
    else
      bands.push_back({band, i, i});
  }
  return bands;
}

// The empty target and "STOP" come before the names of the rules in this list, in row order. The
// names are read anew on each call, so a renamed rule is offered under its new name.
std::vector<std::string> TDesignerList::RuleTargets() const {
  std::vector<std::string> targets{"", "STOP"};
  for (TMDObj* o : FItems)
    if (dynamic_cast<TMDRule*>(o)) targets.push_back(o->MDName());
  return targets;
}

// With OnClick only the fields of the directory chosen in that row are given, and none when the
// row holds no variable. Otherwise the row is ignored and the fields of both directories follow
// one another.
std::vector<std::string> TDesignerList::DirectoryFields(int Row, bool OnClick) const {
  std::vector<std::string> names;
  if (OnClick) {
    if (const auto* v = ObjectAs<TMDVar>(Row)) EnumVarSpravFieldNames(v->IdSprav, names);
    return names;
  }
  for (enumVarSprav k : {vsGLMX, vsF202R}) {
    std::vector<std::string> part;
    EnumVarSpravFieldNames(k, part);
    names.insert(names.end(), part.begin(), part.end());
  }
  return names;
}

// The one place where a field becomes text; Text, Check and Editor all start from it. An id that
// does not belong to the row's type of object gives an empty text.
std::string TDesignerList::CellText(int Row, TDesignerColumnId Id) const {
  const TMDObj* o = Object(Row);
  if (!o) return {};
  // A code typed as a number shows 0, which it never stores, as "Пусто" too.
  const auto code = [&](int32_t c) {
    const int at = FMap.Find(Id);
    if (c == 0 && at >= 0 && FMap.Columns[static_cast<size_t>(at)].Edit == ListEdit::Code) c = -1;
    // Without a code table the plain number is shown, and only -1 reads "Пусто".
    return FCodes ? FCodes->CodeText(c) : c == -1 ? std::string(kListEmptyCode) : std::to_string(c);
  };
  if (const auto* v = dynamic_cast<const TMDVar*>(o)) {
    switch (Id) {
      case VarId: return v->MDName();
      case VarFieldDatCmp: return v->IdFieldDatCmp;
      case VarFieldDatDate: return v->IdFieldDatDate;
      case VarSprav: return ListSpravCode(v->IdSprav);
      case VarFieldSprCmp: return v->IdFieldSprCmp;
      case VarFieldSprDBeg: return v->IdFieldSprDBeg();
      case VarFieldSprDEnd: return v->IdFieldSprDEnd();
      case VarFieldSprVal: return v->IdFieldSprVal;
      // "1" and "0" are the private form of a check cell: Check compares with "1" and SetCheck
      // writes the same two texts through SetCell.
      case VarFlagSetValue: return v->FlagSetValue ? "1" : "0";
      case VarPravilo: return v->Pravilo;
      case VarCode: return code(v->CodeError);
      default: return {};
    }
  }
  if (const auto* r = dynamic_cast<const TMDRule*>(o)) {
    switch (Id) {
      case RuleId: return r->MDName();
      case RuleCode: return code(r->CodeError);
      case RuleDescription: return r->Description;
      case RulePravilo: return r->Pravilo;
      case RuleActionTrue: return r->ActionTrue;
      case RuleActionFalse: return r->ActionFalse;
      default: return {};
    }
  }
  if (const auto* c = dynamic_cast<const TMDConst*>(o)) {
    switch (Id) {
      // This is the place in the collection, so it does not depend on the order of the rows.
      case ConstNumber: return std::to_string(c->ItemIndex());
      case ConstType: return ListValueText(Id, c->TypeConst);
      case ConstValue: return c->Value;
      case ConstId: return c->MDName();
      default: return {};
    }
  }
  if (const auto* f = dynamic_cast<const TMDItemTablesFields*>(o)) {
    switch (Id) {
      case TabFieldId: return f->MDName();
      case TabFieldCaption: return f->MDCaption();
      case TabFieldType: return ListValueText(Id, f->TypeField);
      case TabFieldExpression: return f->Expression;
      case TabFieldAggrExpression: return f->AggrExpression;
      default: return {};
    }
  }
  if (const auto* k = dynamic_cast<const TMDItemKeyExpressions*>(o)) {
    switch (Id) {
      case KeyNumber: return std::to_string(k->SerialNumber);
      case KeyExpression: return k->Expression;
      case KeyRuleId: return k->RuleID;
      default: return {};
    }
  }
  if (Id == TableId || Id == IndexId) return o->MDName();
  if (const auto* e = dynamic_cast<const TMDError*>(o)) {
    switch (Id) {
      // Here the number is the row's own position, so it changes when messages are sorted or
      // filtered.
      case ErrNumber: return std::to_string(Row + 1);
      case ErrCode: return std::to_string(e->CodeError);
      case ErrText: return e->Description;
      case ErrHint: return e->HintCorrection;
      case ErrCriticalESD: return ListValueText(Id, e->CriticalErrorESD);
      case ErrCriticalEVI: return ListValueText(Id, e->CriticalErrorEVI);
      case ErrCriticalESD2: return ListValueText(Id, e->CriticalErrorESD2);
      case ErrCriticalEVI2: return ListValueText(Id, e->CriticalErrorEVI2);
      case ErrLogESD: return ListValueText(Id, e->LevelLogESD);
      case ErrLogEVI: return ListValueText(Id, e->LevelLogEVI);
      default: return {};
    }
  }
  return {};
}

std::string TDesignerList::Text(TRowKey Row, int Column) const {
  const TDesignerColumn& c = ShownEntry(Column);
  // A check cell shows only its box; without this the "1" or "0" behind it would appear as text.
  if (c.Edit == ListEdit::Check) return {};
  return CellText(IndexOfKey(Row), c.Id);
}

TCellCheck TDesignerList::Check(TRowKey Row, int Column) const {
  const TDesignerColumn& c = ShownEntry(Column);
  const TMDObj* o = Object(IndexOfKey(Row));
  if (!o) return ccNone;
  if (c.Edit == ListEdit::Check) return CellText(IndexOfKey(Row), c.Id) == "1" ? ccChecked : ccUnchecked;
  // A rule's row carries its activity in the box of its identifier.
  if (c.Id == RuleId)
    if (const auto* r = dynamic_cast<const TMDRule*>(o)) return r->IsActive() ? ccChecked : ccUnchecked;
  return ccNone;
}

std::optional<TRgb> TDesignerList::Foreground(TRowKey Row, int) const {
  // Foreground, Background, Bold and Hint share this condition, so a faulty rule is coloured and
  // explained together. Lists that hold no rules, and lists with MarksSyntaxErrors off, get no
  // marking.
  if (const auto* r = ObjectAs<TMDRule>(IndexOfKey(Row)); MarksSyntaxErrors && r && r->IsExistSyntaxError())
    return CellStyle(csErrorNode).TextColor;
  return std::nullopt;
}

std::optional<TRgb> TDesignerList::Background(TRowKey Row, int) const {
  if (const auto* r = ObjectAs<TMDRule>(IndexOfKey(Row)); MarksSyntaxErrors && r && r->IsExistSyntaxError())
    return CellStyle(csErrorNode).Background;
  return std::nullopt;
}

bool TDesignerList::Bold(TRowKey Row, int) const {
  const auto* r = ObjectAs<TMDRule>(IndexOfKey(Row));
  return MarksSyntaxErrors && r && r->IsExistSyntaxError() && CellStyle(csErrorNode).Bold;
}

// Takes a row number, not the row key that the view methods around it receive.
std::string TDesignerList::Hint(int Row) const {
  if (const auto* r = ObjectAs<TMDRule>(Row); MarksSyntaxErrors && r && r->IsExistSyntaxError())
    return r->StatisticContolExpression.ErrMsg;
  return {};
}

// Describes the editor of a cell, or none when the cell cannot be edited. The editor starts with
// the cell's shown text, so SetCell must be able to read back whatever CellText produces for an
// editable column.
std::optional<TEditControlDescr> TDesignerList::Editor(TRowKey Row, int Column) const {
  const TDesignerColumn& c = ShownEntry(Column);
  const int row = IndexOfKey(Row);
  if (!Object(row) || ReadOnly) return std::nullopt;
  TEditControlDescr d;
  d.Text = CellText(row, c.Id);
  // Offers a closed list of texts. A current text that is not among them leaves ItemIndex at its
  // default, for example a target rule that has since been renamed; the stored value changes only
  // if the user picks something.
  const auto list = [&](const std::vector<std::string>& texts) {
    d.Kind = TEditControlDescr::ecComboBox;
    d.DropDownList = true;
    for (size_t i = 0; i < texts.size(); ++i) {
      d.Items.push_back({texts[i], static_cast<int64_t>(i)});
      if (texts[i] == d.Text) d.ItemIndex = static_cast<int32_t>(i);
    }
  };
  switch (c.Edit) {
    case ListEdit::ReadOnly:
    case ListEdit::Check: return std::nullopt;
    case ListEdit::Text: d.Kind = TEditControlDescr::ecEdit; return d;
    case ListEdit::Code:
      // The number itself is spun; "Пусто" starts at 0, which stores -1 again.
      d.Kind = TEditControlDescr::ecSpinEdit;
      if (d.Text == kListEmptyCode || !ListTypedCode(d.Text)) d.Text = "0";
      d.MinValue = 0;
      d.MaxValue = 99999;
      return d;
    case ListEdit::PopUp: {
      d.Kind = TEditControlDescr::ecButtonedEdit;
      d.RightButtonVisible = true;
      // Without a handler the button is still shown but does nothing of its own.
      if (OnPopUp) {
        auto popUp = OnPopUp;
        const TDesignerColumnId id = c.Id;
        const std::string current = d.Text;
        // The handler captures copies, so it does not lean on locals that are gone when the button
        // is pressed. A pop-up that returns nothing hands back the text the cell had when the
        // editor was described.
        d.OnRightButton = [popUp, row, id, current](const TEditControlDescr::TCellRect&) {
          return popUp(row, id, current).value_or(current);
        };
      }
      return d;
    }
    case ListEdit::Value: {
      // A stored value without an item is shown as a number and is not recognised here, so the
      // editor opens with -1 instead of a listed value.
      const std::optional<int> v = ListValueOf(c.Id, d.Text);
      return ImageComboEditor(ListValueItems(c.Id), v.value_or(-1));
    }
    case ListEdit::DropDown:
      switch (c.Id) {
        case VarSprav: list({ListSpravCode(vsGLMX), ListSpravCode(vsF202R)}); break;
        case VarFieldSprCmp:
        // Only fields of the directory already chosen in the row are offered, so the directory has
        // to be picked first.
        case VarFieldSprVal: list(DirectoryFields(row, true)); break;
        case VarFieldDatCmp: list(DataSetFields); break;
        case VarCode:
        case RuleCode: list(FCodes ? FCodes->Texts() : std::vector<std::string>{kListEmptyCode}); break;
        case RuleActionTrue:
        case RuleActionFalse: list(RuleTargets()); break;
        // The rules come from the index that owns these key expressions, not from this list's own
        // rows.
        case KeyRuleId: list(KeyExpressionRules(*this)); break;
        default: return std::nullopt;
      }
      return d;
  }
  return std::nullopt;
}

// True means the click was accepted, also when the box already had that state. Only a real change
// of a rule's activity counts as an edit and redraws the row.
bool TDesignerList::SetCheck(TRowKey Row, int Column, bool Checked) {
  if (ReadOnly) return false;
  const TDesignerColumn& c = ShownEntry(Column);
  const int row = IndexOfKey(Row);
  if (c.Edit == ListEdit::Check) return SetCell(row, c.Id, Checked ? "1" : "0");
  auto* r = ObjectAs<TMDRule>(row);
  if (c.Id != RuleId || !r) return false;
  if (r->IsActive() != Checked) {
    r->SetIsActive(Checked);
    Edited();
    RefreshRow(row);
  }
  return true;
}

bool TDesignerList::SetText(TRowKey Row, int Column, const std::string& Text) {
  const TDesignerColumn& c = ShownEntry(Column);
  // SetCell does not look at these two edit kinds, so typed text is stopped here. Check cells are
  // written through SetCheck.
  if (c.Edit == ListEdit::ReadOnly || c.Edit == ListEdit::Check) return false;
  return SetCell(IndexOfKey(Row), c.Id, Text);
}

// Writes one field of the row's object by column id, whether the column is shown or hidden. False
// means the text or the column was refused and the old value stays; true means accepted, even when
// nothing changed. A column's ReadOnly edit kind is not checked here, only the ReadOnly state of
// the list.
bool TDesignerList::SetCell(int Row, TDesignerColumnId Id, const std::string& Text) {
  TMDObj* o = Object(Row);
  if (!o || !FMap.Has(Id) || ReadOnly) return false;
  // A code typed as a number: nothing and 0 are "Пусто", a text that is no
  // code keeps the old one; a drop-down's text gives its number.
  const bool typedCode = FMap.Columns[static_cast<size_t>(FMap.Find(Id))].Edit == ListEdit::Code;
  const auto codeOf = [&]() -> std::optional<int32_t> {
    if (typedCode) return ListTypedCode(Text);
    return CodeFromComboText(Text);
  };
  bool changed = false;
  bool known = true;
  if (auto* v = dynamic_cast<TMDVar*>(o)) {
    switch (Id) {
      case VarId: changed = ListRename(*v, Text); break;
      case VarFieldDatCmp: changed = ListSetString(v->IdFieldDatCmp, Text); break;
      case VarFieldDatDate: changed = ListSetString(v->IdFieldDatDate, Text); break;
      case VarSprav: {
        // Another directory empties the fields chosen from the old one; its
        // period fields follow the directory.
        const enumVarSprav k = EnumVarSpravByName(Text);
        // Picking the directory the variable already has keeps the chosen fields.
        if (k != v->IdSprav) {
          v->IdSprav = k;
          v->IdFieldSprCmp.clear();
          v->IdFieldSprVal.clear();
          changed = true;
        }
        if (k == vsGLMX || k == vsF202R) {
          std::vector<std::string> names;
          // The last two of the four names are the start and the end of the period; a directory
          // that answers another number of names leaves the period fields alone.
          EnumVarSpravFieldNames(k, names);
          // Stored always: the getters answer the directory's own names
          // for a period never stored, which the CFG would not hold.
          if (names.size() == 4) {
            v->SetIdFieldSprDBeg(names[2]);
            v->SetIdFieldSprDEnd(names[3]);
          }
        }
        break;
      }
      case VarFieldSprCmp: changed = ListSetString(v->IdFieldSprCmp, Text); break;
      case VarFieldSprVal: changed = ListSetString(v->IdFieldSprVal, Text); break;
      case VarFlagSetValue: {
        const bool on = Text == "1";
        // The comparison has to come before the assignment, otherwise no change would ever be
        // seen. The same order is kept for the codes and the caption below.
        changed = v->FlagSetValue != on;
        v->FlagSetValue = on;
        break;
      }
      case VarPravilo: changed = ListSetString(v->Pravilo, Text); break;
      case VarCode: {
        const std::optional<int32_t> code = codeOf();
        // Leaves before anything is written, so a refused code keeps the old number and causes no
        // edit.
        if (!code) return false;
        changed = v->CodeError != *code;
        v->CodeError = *code;
        break;
      }
      default: known = false;
    }
    // A row of an expression or a mask variable written back drops a
    // directory it may carry from an older project, for the same reason.
    if (known && (v->VarType() == trByExpression || v->VarType() == trByMask) && v->IdSprav != vsNONE) {
      v->IdSprav = vsNONE;
      changed = true;
    }
  } else if (auto* r = dynamic_cast<TMDRule*>(o)) {
    switch (Id) {
      case RuleId: changed = ListRename(*r, Text); break;
      case RuleCode: {
        const std::optional<int32_t> code = codeOf();
        if (!code) return false;
        changed = r->CodeError != *code;
        r->CodeError = *code;
        break;
      }
      case RuleDescription: changed = ListSetString(r->Description, Text); break;
      case RulePravilo: changed = ListSetString(r->Pravilo, Text); break;
      case RuleActionTrue: changed = ListSetString(r->ActionTrue, Text); break;
      case RuleActionFalse: changed = ListSetString(r->ActionFalse, Text); break;
      default: known = false;
    }
  } else if (auto* c = dynamic_cast<TMDConst*>(o)) {
    switch (Id) {
      case ConstType: {
        const enumTypeConst old = c->TypeConst;
        // An unknown text clears known, which turns into false at the end; changed is worked out
        // separately because ListSetValue does not report it.
        known = ListSetValue(c->TypeConst, Id, Text);
        changed = old != c->TypeConst;
        break;
      }
      case ConstValue: changed = ListSetString(c->Value, Text); break;
      case ConstId: changed = ListRename(*c, Text); break;
      default: known = false;
    }
  } else if (auto* e = dynamic_cast<TMDError*>(o)) {
    // Takes the field as auto& so that one body serves message fields of different types, and sets
    // both flags of the enclosing method.
    const auto value = [&](auto& field) {
      const auto old = field;
      known = ListSetValue(field, Id, Text);
      changed = old != field;
    };
    switch (Id) {
      // This column holds the message's own code, so the text must be a bare whole number: "10001"
      // is taken, while "10001 - text" and "Пусто" are refused, unlike in the columns that refer
      // to a code.
      case ErrCode: {
        int32_t code = 0;
        const auto [end, ec] = std::from_chars(Text.data(), Text.data() + Text.size(), code);
        // A text that is no number keeps the old code.
        if (ec != std::errc() || end != Text.data() + Text.size()) {
          known = false;
          break;
        }
        changed = e->CodeError != code;
        e->CodeError = code;
        break;
      }
      case ErrText: changed = ListSetString(e->Description, Text); break;
      case ErrHint: changed = ListSetString(e->HintCorrection, Text); break;
      case ErrCriticalESD: value(e->CriticalErrorESD); break;
      case ErrCriticalEVI: value(e->CriticalErrorEVI); break;
      case ErrCriticalESD2: value(e->CriticalErrorESD2); break;
      case ErrCriticalEVI2: value(e->CriticalErrorEVI2); break;
      case ErrLogESD: value(e->LevelLogESD); break;
      case ErrLogEVI: value(e->LevelLogEVI); break;
      default: known = false;
    }
  } else if (auto* f = dynamic_cast<TMDItemTablesFields*>(o)) {
    switch (Id) {
      case TabFieldId: changed = ListRename(*f, Text); break;
      case TabFieldCaption:
        changed = f->MDCaption() != Text;
        f->SetMDCaption(Text);
        break;
      case TabFieldType: {
        const enumTypeField old = f->TypeField;
        known = ListSetValue(f->TypeField, Id, Text);
        changed = old != f->TypeField;
        break;
      }
      case TabFieldExpression: changed = ListSetString(f->Expression, Text); break;
      case TabFieldAggrExpression: changed = ListSetString(f->AggrExpression, Text); break;
      default: known = false;
    }
  } else if (auto* k = dynamic_cast<TMDItemKeyExpressions*>(o)) {
    switch (Id) {
      case KeyExpression: changed = ListSetString(k->Expression, Text); break;
      case KeyRuleId: changed = ListSetString(k->RuleID, Text); break;
      default: known = false;
    }
  } else {
    known = false;
  }
  // Refused input ends here, before the edit is reported; only an accepted and different value
  // reaches Edited and the redraw.
  if (!known) return false;
  if (changed) {
    Edited();
    RefreshRow(Row);
  }
  return true;
}

// ---- The functions over lists

void ShowInstanceVars(TMDCollectVars* Vars, TDesignerList& Library, TDesignerList& Expression, TDesignerList& Mask) {
  // All three lists are checked before the first is filled, so a mistaken argument leaves the
  // three as they were.
  ListRequire(Library, TDesignerListKind::VarLibrary);
  ListRequire(Expression, TDesignerListKind::VarExpression);
  ListRequire(Mask, TDesignerListKind::VarMask);
  Library.Show(Vars);
  Expression.Show(Vars);
  Mask.Show(Vars);
  if (!Vars) return;
  // A header variable fits none of the three lists and would otherwise be missing without notice.
  // The exception comes after the lists were filled, so they already show the other variables.
  for (int i = 0; i < Vars->Count(); ++i)
    if (const TMDVar* v = Vars->GetItemVar(i); v && v->VarType() == trByHeader)
      throw Exception("Неизвестный тип Var");
}

TMDVar& AppendVar(TDesignerList& List) {
  enumTypeVar kind = trByLibrary;
  switch (List.Kind()) {
    case TDesignerListKind::VarLibrary: kind = trByLibrary; break;
    case TDesignerListKind::VarExpression: kind = trByExpression; break;
    case TDesignerListKind::VarMask: kind = trByMask; break;
    default: throw Exception(kListNoTreeList);
  }
  // A list that was never given a collection fails here too: the cast of a null pointer gives
  // null, and the exception is raised before anything is created.
  auto* vars = dynamic_cast<TMDCollectVars*>(List.Collection());
  if (!vars) throw Exception("Нет информации о выбранном объекте CollectVars");
  TMDVar* v = vars->AddNewVar("$VAR_001");
  v->CodeError = -1;
  // The type must match the list's kind: Append would show the row regardless, but the next Show
  // would leave out a variable of another type.
  v->SetVarType(kind);
  // Only a directory variable looks a value up; an expression or a mask
  // variable that named a directory would send the run looking for a
  // directory field it never names.
  if (kind != trByLibrary) v->IdSprav = vsNONE;
  List.Append(*v);
  // The new row is focused and its identifier column marked for editing before OnEdit is called,
  // so a handler already finds the list in its final state. The other append functions keep this
  // order.
  List.SetFocused(List.FlatCount() - 1);
  List.SetEditColumn(List.ShownColumn(TDesignerColumnId::VarId));
  if (List.OnEdit) List.OnEdit();
  return *v;
}

void ShowInstanceRules(TMDCollectRules* Rules, TDesignerList& List) {
  ListRequire(List, TDesignerListKind::Rules);
  List.Show(Rules);
  // Each row was appended focused, so the last one stays so.
  List.SetFocused(List.FlatCount() - 1);
}

TMDRule& AppendRule(TDesignerList& List) {
  ListRequire(List, TDesignerListKind::Rules);
  auto* rules = dynamic_cast<TMDCollectRules*>(List.Collection());
  if (!rules) throw Exception("Нет информации о выбранном объекте CollectRules");
  TMDRule* r = rules->AddNewRule("RL_001");
  // A new rule refers to no message and starts inactive; the box in its identifier cell switches
  // it on.
  r->CodeError = -1;
  r->SetIsActive(false);
  List.Append(*r);
  List.SetFocused(List.FlatCount() - 1);
  List.SetEditColumn(List.ShownColumn(TDesignerColumnId::RuleId));
  if (List.OnEdit) List.OnEdit();
  return *r;
}

void ShowInstanceConsts(TMDCollectConsts* Consts, TDesignerList& List) {
  ListRequire(List, TDesignerListKind::Consts);
  List.Show(Consts);
}

TMDConst& AppendConst(TDesignerList& List) {
  ListRequire(List, TDesignerListKind::Consts);
  auto* consts = dynamic_cast<TMDCollectConsts*>(List.Collection());
  if (!consts) throw Exception("Нет информации о выбранном объекте CollectConsts");
  TMDConst* c = consts->AddNewConst("$CNST_001");
  c->TypeConst = tcDATE;
  c->Value.clear();
  List.Append(*c);
  List.SetFocused(List.FlatCount() - 1);
  // No column is marked for editing, unlike for variables and rules: the new constant is only
  // focused.
  List.SetEditColumn(-1);
  if (List.OnEdit) List.OnEdit();
  return *c;
}

void ShowInstanceErrors(TMDCollectErrors* Errors, TDesignerList& List, const std::vector<std::string>& FilterFields) {
  ListRequire(List, TDesignerListKind::Errors);
  List.Show(Errors);
  // An empty filter means no filtering, so the full list stays.
  if (!Errors || FilterFields.empty()) return;
  // Drop the rows no ticked field is connected to, from the end.
  for (int row = List.FlatCount() - 1; row >= 0; --row) {
    const auto* e = List.ObjectAs<TMDError>(row);
    // One ticked field connected to the message is enough to keep its row.
    const bool pass = std::any_of(FilterFields.begin(), FilterFields.end(),
                                  [&](const std::string& f) { return e->ListConnectField.count(f) > 0; });
    if (!pass) List.RemoveRow(row);
  }
  List.SetFocused(-1);
}

TMDError& AppendError(TDesignerList& List) {
  ListRequire(List, TDesignerListKind::Errors);
  auto* errors = dynamic_cast<TMDCollectErrors*>(List.Collection());
  if (!errors) throw Exception("Нет информации о выбранном объекте CollectErrors");
  TMDError* e = errors->AddNewErrorIncreaseCode(10001);
  List.Append(*e);
  List.SetFocused(List.FlatCount() - 1);
  List.SetEditColumn(List.ShownColumn(TDesignerColumnId::ErrCode));
  if (List.OnEdit) List.OnEdit();
  return *e;
}

void ShowTablesFields(TMDRowCollection* Fields, TDesignerList& List) {
  ListRequire(List, TDesignerListKind::TableFields);
  List.Show(Fields);
}

TMDObj& AppendTablesField(TDesignerList& List) {
  ListRequire(List, TDesignerListKind::TableFields);
  auto* fields = dynamic_cast<TMDCollectTablesFields*>(List.Collection());
  if (!fields) throw Exception("Нет информации о выбранном объекте CollectTablesFields");
  TMDItemTablesFields* f = fields->AddItemTablesFields();
  // The item is created first and named second, because the search for a free name takes the
  // item's own id.
  f->SetMDName(fields->GetUniqMDName(f->Id(), "FIELD_001"));
  f->TypeField = tfDATE;
  f->AggrKind = akNONE;
  List.Append(*f);
  List.SetFocused(List.FlatCount() - 1);
  List.SetEditColumn(List.ShownColumn(TDesignerColumnId::TabFieldId));
  if (List.OnEdit) List.OnEdit();
  return *f;
}

void ShowTables(TMDRowCollection* Tables, TDesignerList& List) {
  ListRequire(List, TDesignerListKind::Tables);
  List.Show(Tables);
  // The first table gets the focus so that dependent lists have something to show. When there are
  // no tables, Object still answers null for row 0.
  List.SetFocused(0);
}

TMDObj& AppendTable(TDesignerList& List) {
  ListRequire(List, TDesignerListKind::Tables);
  auto* tables = dynamic_cast<TMDCollectTables*>(List.Collection());
  if (!tables) throw Exception("Нет информации о выбранном объекте CollectTables");
  TMDItemTable* t = tables->AddTable("TAB_001");
  List.Append(*t);
  List.SetFocused(List.FlatCount() - 1);
  List.SetEditColumn(-1);
  if (List.OnEdit) List.OnEdit();
  return *t;
}

void ShowIndexes(TMDRowCollection* Indexes, TDesignerList& List) {
  ListRequire(List, TDesignerListKind::Indexes);
  List.Show(Indexes);
  List.SetFocused(0);
}

TMDObj& AppendIndex(TDesignerList& List) {
  ListRequire(List, TDesignerListKind::Indexes);
  auto* indexes = dynamic_cast<TMDCollectIndexes*>(List.Collection());
  if (!indexes) throw Exception("Нет информации о выбранном объекте CollectIndexes");
  // An empty NewName leaves the name to AddItemIndex. Otherwise a free name is derived from it
  // before the item exists, which is why no id is passed.
  TMDItemIndex* i = indexes->AddItemIndex(List.NewName.empty() ? std::string()
                                                                : indexes->GetUniqMDName("", List.NewName));
  List.Append(*i);
  List.SetFocused(List.FlatCount() - 1);
  List.SetEditColumn(-1);
  if (List.OnEdit) List.OnEdit();
  return *i;
}

void ShowIndexKeyExpression(TMDRowCollection* Keys, TDesignerList& List) {
  ListRequire(List, TDesignerListKind::KeyExpressions);
  List.Show(Keys);
}

TMDObj& AppendIndexKeyExpression(TDesignerList& List) {
  ListRequire(List, TDesignerListKind::KeyExpressions);
  auto* keys = dynamic_cast<TMDCollectIndexKeyExpressions*>(List.Collection());
  if (!keys) throw Exception("Нет информации о выбранном объекте CollectKeyExpressions");
  // Read before Append, since the old focus decides where the new expression goes.
  const int before = List.Focused();
  TMDItemKeyExpressions* k = keys->AddKeyExpression();
  k->RuleID.clear();
  // A provisional number for the last place; ListRenumberKeys below sets the final ones.
  k->SerialNumber = keys->Count();
  List.Append(*k);
  int row = List.FlatCount() - 1;
  // With three rows and the focus on row 1, the new expression is added as row 3, then moved to
  // row 1 and numbered 2, and the former rows 1 and 2 become 3 and 4. With no focus it stays last.
  if (before >= 0 && before < row) {
    // Before the focused row, in the list and in the collection alike, so
    // that rows and key expressions keep standing in one order.
    keys->Move(k->ItemIndex(), List.Object(before)->ItemIndex());
    List.MoveRow(row, before);
    row = before;
  }
  ListRenumberKeys(List);
  List.SetFocused(row);
  List.SetEditColumn(List.ShownColumn(TDesignerColumnId::KeyExpression));
  if (List.OnEdit) List.OnEdit();
  return *k;
}

std::vector<std::string> KeyExpressionRules(const TDesignerList& List) {
  std::vector<std::string> rules;
  // The owning index is found through the collection's parent. With no collection, or one owned by
  // something else, there are no rules to offer.
  const TMDItemIndex* index = List.Collection() ? dynamic_cast<const TMDItemIndex*>(List.Collection()->ParMDObj())
                                                : nullptr;
  if (!index) return rules;
  for (int i = 0; i < index->CollectRules().Count(); ++i)
    if (const TMDRule* r = index->CollectRules().GetRule(i)) rules.push_back(r->MDName());
  return rules;
}

TMDObj& AppendItem(TDesignerList& List) {
  switch (List.Kind()) {
    case TDesignerListKind::Tables: return AppendTable(List);
    case TDesignerListKind::TableFields: return AppendTablesField(List);
    case TDesignerListKind::Indexes: return AppendIndex(List);
    case TDesignerListKind::KeyExpressions: return AppendIndexKeyExpression(List);
    case TDesignerListKind::Rules: return AppendRule(List);
    case TDesignerListKind::Consts: return AppendConst(List);
    case TDesignerListKind::Errors: return AppendError(List);
    // The kinds not named above are the three variable lists, which AppendVar tells apart itself.
    default: return AppendVar(List);
  }
}

// Asks, then removes the focused item from the list and from its collection. False covers no
// focus, a read-only list and any answer but Yes; nothing has changed in those cases.
bool DeleteFocused(TDesignerList& List) {
  const int row = List.Focused();
  TMDObj* o = List.Object(row);
  if (!o || List.ReadOnly) return false;
  // The question is built while the object still exists. Key expressions are named by their row
  // number from 1, other items by their identifier.
  const std::string question =
      List.Kind() == TDesignerListKind::KeyExpressions
          ? "Вы уверены, что хотите удалить запись под номером\"" + std::to_string(row + 1) + "\"?"
          : ListConfirmDeleteText(o->MDName());
  if (ShowTaskMessage({}, question, tmkConfirmation, tbYes | tbNo) != mrYes) return false;
  // The row goes before the object, so views notified of the removal never meet a row whose object
  // is already gone. Renumbering follows the deletion, otherwise the removed expression would
  // still be counted.
  List.RemoveRow(row);
  o->DeleteSelf();
  ListRenumberKeys(List);
  if (List.OnEdit) List.OnEdit();
  return true;
}

bool CanMoveRow(const TDesignerList& List, int From, int To) {
  // A sorted list refuses moves: its rows no longer stand in collection order, so a place among
  // the rows says nothing about a place in the collection.
  return From != To && List.Object(From) && List.Object(To) && List.Collection() && !List.ReadOnly && !List.Sorted();
}

// Turns "before row Target" into a place counted after the dragged row was taken out. From 4 to 1
// gives 1; from 1 to 4 gives 3, because the target itself slides up by one. Dropping on the next
// row gives From again, which MoveRow refuses as no move.
int DropPlace(int From, int Target) { return Target < From ? Target : Target - 1; }

bool DropRow(TDesignerList& List, int From, int Target) {
  // A row dropped on itself stays where it is (the place rule alone would
  // move it up by one).
  if (Target == From || !List.Object(Target)) return false;
  return MoveRow(List, From, DropPlace(From, Target));
}

// Moves the object in the collection and in the rows, then renumbers, focuses the new place and
// reports the edit. To is the final row, as in the list's own MoveRow.
bool MoveRow(TDesignerList& List, int From, int To) {
  if (!CanMoveRow(List, From, To)) return false;
  // The object takes the collection place of the row it moves onto, so the
  // list and the collection keep one order even when the collection holds
  // items of other lists between them.
  TMDObj* moved = List.Object(From);
  // Read before anything moves, since the move shifts indexes. If a list's three rows stand at
  // collection places 0, 2 and 3, moving row 0 to row 2 asks the collection for 0 to 3, not 0 to
  // 2.
  const int target = List.Object(To)->ItemIndex();
  List.Collection()->Move(moved->ItemIndex(), target);
  List.MoveRow(From, To);
  ListRenumberKeys(List);
  List.SetFocused(To);
  if (List.OnEdit) List.OnEdit();
  return true;
}

}  // namespace zavek
