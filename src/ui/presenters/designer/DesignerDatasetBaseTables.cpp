/*
 * Drives two master-detail pages, one over a data set's analytic tables and one over its indexes.
 * Each has a main list whose focused object fills the detail lists and a two-row identifier and
 * caption grid. Focus loads all details at once, and a null object empties them. Edits in any list
 * or in the grid reach the owner through one callback, and an edit of the main list also re-checks
 * which object is focused. A rename in the grid refreshes the object's row in the main list.
 */
#include "ui/presenters/designer/DesignerDatasetBaseTables.h"

#include "project/DataSet.h"
#include "project/IndexList.h"
#include "project/TableList.h"

namespace zavek {

// ---- Identifier and caption rows

TViewColumn TDesignerNameRows::Column(int Column) const {
  return Column == 0 ? TViewColumn{"Свойство", caLeft, 260} : TViewColumn{"Значение", caLeft, 300};
}

std::string TDesignerNameRows::Text(TRowKey Row, int Column) const {
  const int row = IndexOfKey(Row);
  // The captions of the rows show even with no object; only the value column needs one.
  if (Column == 0) return row == 0 ? FIdCaption : FNameCaption;
  if (!FObj) return {};
  return row == 0 ? FObj->MDName() : FObj->MDCaption();
}

std::optional<TEditControlDescr> TDesignerNameRows::Editor(TRowKey Row, int Column) const {
  if (Column != 1 || !FObj) return std::nullopt;
  TEditControlDescr d;
  d.Text = Text(Row, 1);
  if (FPopUp) {
    d.Kind = TEditControlDescr::ecButtonedEdit;
    d.RightButtonVisible = true;
    if (OnPopUp) {
      // A copy of the callback and the current text go into the handler, so it does not refer to
      // this object; a cancelled pop-up gives the current text back.
      auto popUp = OnPopUp;
      const int row = IndexOfKey(Row);
      const std::string current = d.Text;
      d.OnRightButton = [popUp, row, current](const TEditControlDescr::TCellRect&) {
        return popUp(row, current).value_or(current);
      };
    }
  }
  return d;
}

bool TDesignerNameRows::SetText(TRowKey Row, int Column, const std::string& Text) {
  return Column == 1 && Commit(IndexOfKey(Row), Text);
}

// Compares bytes with fixed ASCII ranges, so the locale plays no part and Cyrillic letters in
// UTF-8 fail. "A1" and "_x" pass; "A" is too short, "1A" starts with a digit and "IDX-1" stops at
// the hyphen.
bool IndexIdentifierAccepts(const std::string& Text) {
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  // The editor's expression asks for two characters at least.
  if (Text.size() < 2 || !letter(Text[0])) return false;
  for (size_t i = 1; i < Text.size(); ++i)
    if (!letter(Text[i]) && !digit(Text[i])) return false;
  return true;
}

// The identifier must not be empty and, if FIdentifierOnly is set, must pass the check above; the
// caption may be anything, empty included. Text equal to the stored one is accepted without
// calling OnEdit, so confirming an unchanged cell does not count as an edit.
bool TDesignerNameRows::Commit(int Row, const std::string& Text) {
  if (!FObj || Row < 0 || Row > 1) return false;
  if (Row == 0) {
    if (Text.empty() || (FIdentifierOnly && !IndexIdentifierAccepts(Text))) return false;
    if (Text == FObj->MDName()) return true;
    FObj->SetMDName(Text);
    if (OnEdit) OnEdit();
    if (OnRenamed) OnRenamed(*FObj);
  } else {
    if (Text == FObj->MDCaption()) return true;
    FObj->SetMDCaption(Text);
    if (OnEdit) OnEdit();
  }
  // Row keys start at 1, so row 0 is key 1; only the value column is announced.
  NotifyChanged(static_cast<TRowKey>(Row) + 1, 1, 1);
  return true;
}

void TDesignerNameRows::Show(TMDObj* Obj) {
  NotifyBeginReset();
  FObj = Obj;
  NotifyEndReset();
}

// ---- Tables

TDesignerTablesPage::TDesignerTablesPage(TMDDatasetBase& DataSet, std::function<void()> OnEdit)
    : FDataSet(DataSet),
      FOnEdit(std::move(OnEdit)),
      FTables(TableListColumns()),
      FFields(TableFieldColumns()),
      FConsts(ConstColumns()),
      FVarLibrary(VarLibraryColumns(true, false)),
      FVarExpression(VarExpressionColumns(false)),
      FVarMask(VarMaskColumns(true, false)),
      FRules(RuleColumns(false)) {
  // An edit of the main list can add or remove tables and so move its focus; the details must then
  // follow.
  FTables.OnEdit = [this] {
    Edited();
    FollowListFocus();
  };
  for (TDesignerList* l : {&FFields, &FConsts, &FVarLibrary, &FVarExpression, &FVarMask, &FRules})
    l->OnEdit = [this] { Edited(); };
  FParams.OnEdit = [this] { Edited(); };
  FParams.OnRenamed = [this](TMDObj& Table) { FTables.RefreshRow(FTables.RowOf(&Table)); };
}

void TDesignerTablesPage::FollowListFocus() {
  auto* table = FTables.ObjectAs<TMDItemTable>(FTables.Focused());
  // The comparison keeps an edit that leaves the same table focused from reloading all the detail
  // lists.
  if (table != FFocused) Focus(table);
}

void TDesignerTablesPage::Fill() {
  ShowTables(&FDataSet.CollectTables(), FTables);
  Focus(FTables.ObjectAs<TMDItemTable>(0));
}

void TDesignerTablesPage::Focus(TMDItemTable* Table) {
  FFocused = Table;
  // A table without a row in the list, null included, leaves the list's focused row alone.
  if (const int row = FTables.RowOf(Table); row >= 0) FTables.SetFocused(row);
  std::vector<std::string> fields;
  for (int i = 0; i < FDataSet.CountField(); ++i) fields.push_back(FDataSet.GetField(i)->MDName());
  // The field names are set before the variables are shown, because the library variables' list
  // takes them for its search column.
  FVarLibrary.DataSetFields = fields;
  ShowInstanceVars(Table ? &Table->CollectVars() : nullptr, FVarLibrary, FVarExpression, FVarMask);
  ShowInstanceRules(Table ? &Table->CollectRules() : nullptr, FRules);
  ShowInstanceConsts(Table ? &Table->CollectConst() : nullptr, FConsts);
  ShowTablesFields(Table ? &Table->CollectTablesFields() : nullptr, FFields);
  FParams.Show(Table);
}

void TDesignerTablesPage::Detach() {
  // The details are emptied while the table list still stands, then the list itself lets go of its
  // collection.
  Focus(nullptr);
  FTables.Show(nullptr);
}

// ---- Indexes

TDesignerIndexesPage::TDesignerIndexesPage(TMDDatasetBase& DataSet, std::function<void()> OnEdit)
    : TDesignerIndexesPage(DataSet, DataSet.CollectIndexes(), std::move(OnEdit), TDesignerIndexPageMaps{}) {}

// Each column map is moved out of Maps separately, so NewIndexName and PopUpParams are still
// intact when they are read. The identifier row here accepts only index identifiers, unlike the
// one on the tables page.
TDesignerIndexesPage::TDesignerIndexesPage(TMDDataSet& DataSet, TMDCollectIndexes& Indexes,
                                           std::function<void()> OnEdit, TDesignerIndexPageMaps Maps)
    : FDataSet(DataSet),
      FCollection(Indexes),
      FOnEdit(std::move(OnEdit)),
      FIndexes(std::move(Maps.Indexes)),
      FKeys(std::move(Maps.KeyExpressions)),
      FConsts(std::move(Maps.Consts)),
      FVarLibrary(std::move(Maps.VarLibrary)),
      FVarExpression(std::move(Maps.VarExpression)),
      FVarMask(std::move(Maps.VarMask)),
      FRules(std::move(Maps.Rules)),
      FParams("Идентификатор индекса", "Описание индекса", true, Maps.PopUpParams) {
  FIndexes.NewName = Maps.NewIndexName;
  FIndexes.OnEdit = [this] {
    Edited();
    FollowListFocus();
  };
  for (TDesignerList* l : {&FKeys, &FConsts, &FVarLibrary, &FVarExpression, &FVarMask, &FRules})
    l->OnEdit = [this] { Edited(); };
  FParams.OnEdit = [this] { Edited(); };
  FParams.OnRenamed = [this](TMDObj& Index) { FIndexes.RefreshRow(FIndexes.RowOf(&Index)); };
}

// Also called by Focus; call it alone when the fields change but the focused index does not.
void TDesignerIndexesPage::RefreshFields() {
  std::vector<std::string> fields;
  for (int i = 0; i < FDataSet.CountField(); ++i) fields.push_back(FDataSet.GetField(i)->MDName());
  FVarLibrary.DataSetFields = std::move(fields);
}

std::vector<TDesignerList*> TDesignerIndexesPage::Lists() {
  return {&FIndexes, &FKeys, &FConsts, &FVarLibrary, &FVarExpression, &FVarMask, &FRules};
}

void TDesignerIndexesPage::SetReadOnly(bool ReadOnly) {
  // Covers the lists only; the identifier and caption grid has no such flag. ReadOnly reads the
  // state back from the index list, which holds for all seven as long as they are switched
  // together here.
  for (TDesignerList* l : Lists()) l->ReadOnly = ReadOnly;
}

void TDesignerIndexesPage::FollowListFocus() {
  auto* index = FIndexes.ObjectAs<TMDItemIndex>(FIndexes.Focused());
  if (index != FFocused) Focus(index);
}

void TDesignerIndexesPage::Fill() {
  ShowIndexes(&FCollection, FIndexes);
  Focus(FIndexes.ObjectAs<TMDItemIndex>(0));
}

void TDesignerIndexesPage::Focus(TMDItemIndex* Index) {
  FFocused = Index;
  if (const int row = FIndexes.RowOf(Index); row >= 0) FIndexes.SetFocused(row);
  // Comes before the variables are shown, so that the search column offers the current field
  // names.
  RefreshFields();
  ShowInstanceVars(Index ? &Index->CollectVars() : nullptr, FVarLibrary, FVarExpression, FVarMask);
  ShowInstanceRules(Index ? &Index->CollectRules() : nullptr, FRules);
  ShowInstanceConsts(Index ? &Index->CollectConsts() : nullptr, FConsts);
  ShowIndexKeyExpression(Index ? &Index->CollectKeyExpressions() : nullptr, FKeys);
  FParams.Show(Index);
}

// Leaves FFocused null, so SubPagesVisible turns false; Fill can load the collection again.
void TDesignerIndexesPage::Detach() {
  Focus(nullptr);
  FIndexes.Show(nullptr);
}

}  // namespace zavek
