/*
 * Binds the five designer lists of an operation's constants, variables and rules to one owner. The
 * constructor creates the lists with their column maps and hooks their edit and sort callbacks to
 * this object; Show then points them at an operation's collections and Clear detaches them.
 * Adding, deleting and confirmed editor texts go through the focused row of a list. All lists
 * share one set of message codes.
 */
#include "ui/presenters/operation/OperationTabs.h"

#include <algorithm>

#include "project/ConstList.h"
#include "project/DSLink.h"
#include "project/RuleList.h"
#include "project/VarList.h"

namespace zavek {
namespace {

using enum TDesignerColumnId;
using TabEdit = TDesignerCellEdit;

// Reduces a difference or a compare result to -1, 0 or 1, as string compare promises just the
// sign; Compare can then negate it for a descending order.
int OperationTabSign(int Value) { return (Value > 0) - (Value < 0); }

}  // namespace

// Starts from the shared constants map and changes nothing but its name, so a change to the shared
// columns shows up here too.
TDesignerColumnMap OperationConstColumns() {
  TDesignerColumnMap m = ConstColumns();
  m.Name = "OperationConsts";
  return m;
}

TDesignerColumnMap OperationVarExpressionColumns() {
  TDesignerColumnMap m = VarExpressionColumns(false);
  m.Name = "OperationVarExpression";
  return m;
}

TDesignerColumnMap OperationVarMaskColumns() {
  TDesignerColumnMap m = VarMaskColumns(true, false);
  m.Name = "OperationVarMask";
  return m;
}

TDesignerColumnMap OperationVarLibraryColumns() {
  // The identifier band carries a trailing blank in this designer; the data
  // set's fields are typed through the text editor, not chosen.
  const char* const id = "Идентификатор ";
  const char* const data = "Идентификаторы параметров набора данных";
  const char* const sprav = "Идентификаторы параметров справочника";
  const char* const period = "Для определения актуальности значения";
  return {"OperationVarLibrary", TDesignerListKind::VarLibrary,
          {{VarId, "Переменной", TabEdit::PopUp, 110, false, id},
           {VarSprav, "Справочника", TabEdit::DropDown, 90, false, id},
           {VarCode, "Код сообщения", TabEdit::ReadOnly, 110, false, id},
           {VarFlagSetValue, "Параметр с составным значением", TabEdit::Check, 110, false, data},
           {VarFieldDatCmp, "Для поиска значения", TabEdit::PopUp, 120, false, data},
           {VarFieldDatDate, period, TabEdit::PopUp, 150, false, data},
           {VarFieldSprCmp, "Для поиска значения", TabEdit::DropDown, 120, false, sprav},
           {VarFieldSprDBeg, "с", TabEdit::ReadOnly, 60, true, period},
           {VarFieldSprDEnd, "по (включительно)", TabEdit::ReadOnly, 60, true, period},
           {VarFieldSprVal, "Для получения значения переменной", TabEdit::DropDown, 150, false, sprav}}};
}

TDesignerColumnMap OperationRuleColumns() {
  TDesignerColumnMap m = RuleColumns(false);
  m.Name = "OperationRules";
  return m;
}

TOperationTabs::TOperationTabs() {
  // No message list: every code shows "Пусто".
  FCodes.Rebuild(nullptr);
  // Each list goes to the slot of its enum value, since List() indexes the array by that value
  // without a check. A new TTabList value needs a list here and a larger kTabListCount, or List()
  // would reach an empty or absent slot.
  FLists[static_cast<size_t>(TTabList::tlConsts)] = std::make_unique<TDesignerList>(OperationConstColumns(), &FCodes);
  FLists[static_cast<size_t>(TTabList::tlVarExpression)] =
      std::make_unique<TDesignerList>(OperationVarExpressionColumns(), &FCodes);
  FLists[static_cast<size_t>(TTabList::tlVarMask)] = std::make_unique<TDesignerList>(OperationVarMaskColumns(), &FCodes);
  FLists[static_cast<size_t>(TTabList::tlVarLibrary)] =
      std::make_unique<TDesignerList>(OperationVarLibraryColumns(), &FCodes);
  FLists[static_cast<size_t>(TTabList::tlRules)] = std::make_unique<TDesignerList>(OperationRuleColumns(), &FCodes);
  // An operation's rules keep their order here: the list starts no drag.
  FLists[static_cast<size_t>(TTabList::tlRules)]->RowDrags = false;
  FLists[static_cast<size_t>(TTabList::tlRules)]->MarksSyntaxErrors = true;
  for (auto& l : FLists)
    l->OnEdit = [this] {
      // OnEdit is read when an edit happens, not when the hook is set, so the owner may assign it
      // after construction or leave it empty.
      if (OnEdit) OnEdit();
    };
  // A header click sorts every tab by its shown texts; the dictionary list
  // finds all rows equal, so its rows keep their order.
  for (int i = 0; i < kTabListCount; ++i) {
    const auto which = static_cast<TTabList>(i);
    // The list passes the position of a shown column, which ShownEntry turns into the column's id
    // for Compare. The callback captures this, one reason why the class must not be copied.
    FLists[static_cast<size_t>(i)]->SetCompare([this, which](int RowA, int RowB, int Column, bool Descending) {
      return Compare(which, RowA, RowB, List(which).ShownEntry(Column).Id, Descending);
    });
  }
}

void TOperationTabs::Show(TMDDSLink& Op) {
  // One collection of variables feeds three lists, so these are passed together.
  ShowInstanceVars(&Op.CollectVars(), List(TTabList::tlVarLibrary), List(TTabList::tlVarExpression),
                   List(TTabList::tlVarMask));
  ShowInstanceConsts(&Op.CollectConsts(), List(TTabList::tlConsts));
  ShowInstanceRules(&Op.CollectRules(), List(TTabList::tlRules));
}

void TOperationTabs::Clear() {
  for (auto& l : FLists) l->Show(nullptr);
}

int TOperationTabs::Add(TTabList Which) {
  AppendItem(List(Which));
  return List(Which).Focused();
}

// DeleteFocused works on the focus, so the row is focused first. A row without an object is
// refused before that, and the focus stays where it was.
bool TOperationTabs::Delete(TTabList Which, int Row) {
  TDesignerList& l = List(Which);
  if (!l.Object(Row)) return false;
  l.SetFocused(Row);
  return DeleteFocused(l);
}

// Columns left out here refuse the editor's text. The same column can differ by list:
// VarFieldDatCmp is taken for masks and the dictionary but not for expressions.
bool TOperationTabs::TakesEditorText(TTabList Which, TDesignerColumnId Column) {
  switch (Which) {
    case TTabList::tlConsts: return Column == ConstId || Column == ConstValue;
    case TTabList::tlRules: return Column == RuleId || Column == RuleDescription || Column == RulePravilo;
    case TTabList::tlVarExpression: return Column == VarId || Column == VarPravilo;
    case TTabList::tlVarMask: return Column == VarId || Column == VarFieldDatCmp || Column == VarPravilo;
    case TTabList::tlVarLibrary: return Column == VarFieldDatCmp || Column == VarFieldDatDate || Column == VarId;
  }
  return false;
}

bool TOperationTabs::TextEditorConfirmed(TTabList Active, bool Editing, TDesignerColumnId Column,
                                         const std::string& Text) {
  // A confirmation that comes after the cell edit ended is dropped.
  if (!Editing) return false;
  TDesignerList& l = List(Active);
  // The focused row may have lost its object, so it is checked along with the column before
  // anything is written.
  if (!l.Object(l.Focused()) || !TakesEditorText(Active, Column)) return false;
  l.SetCell(l.Focused(), Column, Text);
  return true;
}

int TOperationTabs::Compare(TTabList Which, int RowA, int RowB, TDesignerColumnId Column, bool Descending) const {
  const TDesignerList& l = List(Which);
  int c = 0;
  // Texts compare character by character, not as numbers: "10" comes before "9". A column that is
  // not shown counts as a tie.
  if (Which != TTabList::tlVarLibrary && l.ShownColumn(Column) >= 0)
    c = OperationTabSign(l.CellText(RowA, Column).compare(l.CellText(RowB, Column)));
  // Descending turns round the texts alone. Rows 2 and 5 with equal texts give -1 in both
  // directions, so equal rows don't swap places when the direction changes.
  if (c != 0) return Descending ? -c : c;
  return OperationTabSign(RowA - RowB);
}

}  // namespace zavek
