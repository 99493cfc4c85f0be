/*
 * Turns an operation's links into key-field marks and keeps the two data-set lists as one flat
 * vector of rows, where a set's row is followed directly by the rows of its fields. Fill has to
 * come first: it stores the project and the marks that every later expansion reads. Expand,
 * Collapse and ApplySort find a set's fields by walking on from its row until the next row whose
 * Field is -1, so nothing may be put between them. Rows refer to the model by position, and the
 * lists own neither the project nor the operation.
 */
#include "ui/presenters/operation/OperationDataSetLists.h"

#include "platform/LocaleCompare.h"

#include <algorithm>

#include "project/DSLink.h"
#include "project/DataSetKO.h"
#include "project/FieldLink.h"
#include "project/IndexList.h"
#include "project/Project.h"

namespace zavek {
namespace {

// Only the Latin letters A to Z are folded, byte by byte; names that differ in the case of other
// letters, Cyrillic ones included, stay different.
std::string DataSetListFold(const std::string& Text) {
  std::string s = Text;
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The order of a set's key-field list: letter case ignored, then exact, so
// two names that differ only in case keep one order.
bool DataSetListKeyLess(const std::string& A, const std::string& B) {
  // "ID" and "id" fold to the same text, so the exact comparison decides and puts "ID" first.
  const std::string a = DataSetListFold(A), b = DataSetListFold(B);
  return a != b ? a < b : A < B;
}

}  // namespace

TKeyFieldMarks KeyFieldMarksOf(const TMDDSLink& Op);

// ---- Key-field marks

void TKeyFieldMarks::Add(const std::string& DataSet, const std::string& Field) {
  std::vector<std::string>& l = FSets[DataSet];
  // The duplicate test is exact while the order ignores case, so "Id" and "ID" can both stand in
  // one list. The insertion relies on the list being sorted already, which Replace keeps true as
  // well.
  if (std::find(l.begin(), l.end(), Field) != l.end()) return;
  l.insert(std::upper_bound(l.begin(), l.end(), Field, DataSetListKeyLess), Field);
}

void TKeyFieldMarks::Replace(const std::string& DataSet, std::vector<std::string> Fields) {
  // Sorting brings equal names together, which std::unique needs to drop the repeats.
  std::sort(Fields.begin(), Fields.end(), DataSetListKeyLess);
  Fields.erase(std::unique(Fields.begin(), Fields.end()), Fields.end());
  FSets[DataSet] = std::move(Fields);
}

// The set's name has to match exactly, the field's only up to Latin case: with the list {"Code",
// "ID"}, the field "id" gives 2. An unknown set gives 0, like a field that is no key.
int TKeyFieldMarks::Position(const std::string& DataSet, const std::string& Field) const {
  const auto it = FSets.find(DataSet);
  if (it == FSets.end()) return 0;
  const std::string want = DataSetListFold(Field);
  for (size_t i = 0; i < it->second.size(); ++i)
    if (DataSetListFold(it->second[i]) == want) return static_cast<int>(i) + 1;
  return 0;
}

TKeyFieldMarks KeyFieldMarks(const TMDDSLink& Op) {
  // The marks only decorate the lists: a link that cannot be read leaves
  // them empty rather than the designer closed.
  try {
    return KeyFieldMarksOf(Op);
  } catch (const std::exception&) {
    return {};
  }
}

// The three passes depend on their order. Key-field links fill the lists, an index then replaces
// the list of its set, and the loaded fields come last because they are tested against the
// finished marks of the external sets.
TKeyFieldMarks KeyFieldMarksOf(const TMDDSLink& Op) {
  TKeyFieldMarks m;
  const TMDCollectFieldKeyLinks& keys = Op.CollectFieldLinks();
  for (int i = 0; i < keys.Count(); ++i)
    if (const TMDItemFieldKeyLinks* l = keys.GetItemIndexLinks(i)) {
      m.Add(l->DatasetKO1Id, l->DatasetKO1FieldId);
      m.Add(l->DatasetKO2Id, l->DatasetKO2FieldId);
    }
  const TMDCollectIndexLinks& links = Op.CollectIndexLinks();
  for (int i = 0; i < links.Count(); ++i) {
    const TMDItemIndexLinks* l = links.GetItemIndexLinks(i);
    if (!l) continue;
    for (const auto& [set, index] : {std::pair{&l->DatasetKO1Id, &l->DatasetKO1IndexId},
                                     std::pair{&l->DatasetKO2Id, &l->DatasetKO2IndexId}}) {
      // A name that finds no set, or one of another kind, gives null from the cast and that side
      // is skipped; the other side is still handled.
      const auto* ds = dynamic_cast<const TMDDataSetKO*>(Op.FindDSByName(*set, kTypeDataSetKO));
      if (!ds || index->empty()) continue;
      const TMDItemIndex* found = nullptr;
      for (int k = 0; k < ds->CollectIndexes().Count() && !found; ++k)
        if (const TMDItemIndex* x = ds->CollectIndexes().GetItemIndex(k);
            x && DataSetListFold(x->MDName()) == DataSetListFold(*index))
          found = x;
      if (!found) continue;
      std::vector<std::string> fields;
      found->GetKeyExpressionsFields(fields);
      // An index whose expressions use no fields leaves the marks of the first pass in place.
      if (!fields.empty()) m.Replace(*set, std::move(fields));
    }
  }
  // A loaded field joined to a key field is a key of its own set too.
  for (int i = 0; i < Op.CountFieldLink(); ++i) {
    const TMDFieldLink* fl = Op.GetFieldLink(i);
    const TMDField* left = fl ? fl->LeftSide().Field() : nullptr;
    const TMDField* right = fl ? fl->RightSide().Field() : nullptr;
    if (!left || !right || !left->ParentDataset() || !right->ParentDataset()) continue;
    // With "ID" marked in the external set and a link DOC_ID = ID, DOC_ID becomes a key of the
    // loaded set.
    if (m.Has(right->ParentDataset()->MDName(), right->MDName())) m.Add(left->ParentDataset()->MDName(), left->MDName());
  }
  return m;
}

// Sets are paired by position, so both projects must hold them in the same order, as they do right
// after Assign. Where one list is shorter, the sets beyond its end are left alone.
void CarryDataSetOwners(TMDProject& From, TMDProject& To) {
  for (int i = 0; i < From.ListDS().Count() && i < To.ListDS().Count(); ++i)
    if (const TMDDataSet* f = From.ListDS().GetDataset(i))
      if (TMDDataSet* t = To.ListDS().GetDataset(i)) t->SetIdMasterDSLink(f->IdMasterDSLink());
  for (int i = 0; i < From.ListDSKO().Count() && i < To.ListDSKO().Count(); ++i)
    if (const TMDDataSet* f = From.ListDSKO().GetItemDSKO(i))
      if (TMDDataSet* t = To.ListDSKO().GetItemDSKO(i)) t->SetIdMasterDSLink(f->IdMasterDSLink());
}

// ---- The lists

TMDDataSet* TOperationDataSetList::DataSetAt(int Position) const {
  // Before the first Fill there is no project, so every position gives null and no field rows are
  // made.
  if (!FProject || Position < 0) return nullptr;
  if (FExternal) return FProject->ListDSKO().GetItemDSKO(Position);
  return Position < FProject->ListDS().Count() ? FProject->ListDS().GetDataset(Position) : nullptr;
}

void TOperationDataSetList::Fill(TMDProject& Project, TMDDSLink& Op, const TKeyFieldMarks& Marks) {
  FProject = &Project;
  FOp = &Op;
  FMarks = Marks;
  FRows.clear();
  const int count = FExternal ? Project.ListDSKO().Count() : Project.ListDS().Count();
  // The loaded list has one used set, the operation's base; for the external list this stays null
  // and the loop over the operation's references decides instead.
  const TMDDatasetBase* loaded = FExternal ? nullptr : Op.GetDSBase();
  for (int i = 0; i < count; ++i) {
    TMDDataSet* ds = DataSetAt(i);
    if (!ds) continue;
    bool used = ds == loaded;
    for (int r = 0; FExternal && r < Op.CountDS() && !used; ++r) used = Op.GetDS(r) == ds;
    // A set another operation has taken is not offered here; one this
    // operation reads always is, whoever took it last.
    if (!used && !ds->IdMasterDSLink().empty() && ds->IdMasterDSLink() != Op.Id()) continue;
    // The mark is written into the model, where CanDropOnChart reads it later. Sets skipped above
    // keep the mark they had.
    ds->SetEnabledAccessibilityByOperation(!used);
    TDataSetListRow row;
    // This is the place in the project, not the row number: if the second of three sets is
    // skipped, the rows hold 0 and 2.
    row.DataSet = i;
    row.Free = !used;
    row.Action = used ? "⊘" : FExternal ? "←" : "→";
    row.Name = ds->MDName();
    row.Caption = ds->MDCaption();
    FRows.push_back(row);
    // The row must already be in FRows, since Expand works on it there. The inserted field rows
    // don't disturb the loop, which counts project positions.
    if (used) Expand(static_cast<int>(FRows.size()) - 1);
  }
}

void TOperationDataSetList::Sort(TFieldSortColumn Column, bool Descending) {
  FSortColumn = Column;
  FDescending = Descending;
  // Field order first, so that ties fall back to it.
  for (size_t i = 0; i < FRows.size(); ++i)
    if (FRows[i].Field < 0 && FRows[i].Expanded) Expand(static_cast<int>(i));
}

// Each set's fields are sorted within their own run, from the row after the set up to the next
// set, so no field leaves its set.
void TOperationDataSetList::ApplySort() {
  const TLocaleCollator texts;
  for (size_t set = 0; set < FRows.size(); ++set) {
    if (FRows[set].Field >= 0) continue;
    size_t end = set + 1;
    while (end < FRows.size() && FRows[end].Field >= 0) ++end;
    if (FSortColumn != TFieldSortColumn::fsNone) {
      std::vector<TFieldSortRow> keys;
      for (size_t i = set + 1; i < end; ++i)
        keys.push_back({FRows[i].Name, FRows[i].FieldNumber, FRows[i].Caption, FRows[i].Key,
                        static_cast<int>(i - set - 1)});
      std::vector<size_t> order(keys.size());
      for (size_t i = 0; i < order.size(); ++i) order[i] = i;
      // Positions are sorted rather than rows, because the comparison reads the separate keys; the
      // rows are then copied out in that order and put back over the run.
      std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return CompareFieldRows(keys[a], keys[b], FSortColumn, FDescending, texts) < 0;
      });
      std::vector<TDataSetListRow> sorted;
      for (size_t k : order) sorted.push_back(FRows[set + 1 + k]);
      std::copy(sorted.begin(), sorted.end(), FRows.begin() + static_cast<std::ptrdiff_t>(set) + 1);
    }
    // Number is the place on screen and starts at 1 under each set, while FieldNumber keeps the
    // place in the data set. Fields B, A sorted by name show A with Number 1 and FieldNumber 2.
    for (size_t i = set + 1; i < end; ++i) FRows[i].Number = std::to_string(i - set);
  }
}

std::vector<TDataSetListRow> TOperationDataSetList::FieldRows(const TDataSetListRow& Set) const {
  std::vector<TDataSetListRow> rows;
  const TMDDataSet* ds = DataSetAt(Set.DataSet);
  if (!ds) return rows;
  for (int f = 0; f < ds->CountField(); ++f) {
    const TMDField* field = ds->GetField(f);
    if (!field) continue;
    TDataSetListRow row;
    row.DataSet = Set.DataSet;
    // The position in the data set, counting null fields too, so that GetField finds the same
    // field again from the row; Number below counts only the rows made.
    row.Field = f;
    row.Free = Set.Free;
    row.Action = FExternal ? "←" : "→";
    row.Number = std::to_string(rows.size() + 1);
    row.FieldNumber = std::to_string(ds->FindIndex(field->MDName()) + 1);
    row.Name = field->MDName();
    row.Caption = field->MDCaption();
    row.KeyPosition = FMarks.Position(ds->MDName(), field->MDName());
    row.Key = row.KeyPosition > 0;
    try {
      row.Hint = field->TypeInfo();
    } catch (const std::exception&) {
      // a field without its type shows no hint; the row stays
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

void TOperationDataSetList::Expand(int Row) {
  if (Row < 0 || Row >= static_cast<int>(FRows.size()) || FRows[static_cast<size_t>(Row)].Field >= 0) return;
  // Dropping the old field rows first keeps a second expansion from showing them twice. Only rows
  // after this one go, so Row still points at the set.
  Collapse(Row);
  TDataSetListRow& set = FRows[static_cast<size_t>(Row)];
  set.Expanded = true;
  // Read from the model each time: a field added elsewhere shows up.
  std::vector<TDataSetListRow> fields = FieldRows(set);
  // The fields are collected before this insertion because it can reallocate FRows and leave the
  // reference to the set's row dangling.
  FRows.insert(FRows.begin() + Row + 1, fields.begin(), fields.end());
  ApplySort();
}

void TOperationDataSetList::Collapse(int Row) {
  if (Row < 0 || Row >= static_cast<int>(FRows.size()) || FRows[static_cast<size_t>(Row)].Field >= 0) return;
  FRows[static_cast<size_t>(Row)].Expanded = false;
  // For a set that is already collapsed the range is empty and nothing is erased.
  auto end = FRows.begin() + Row + 1;
  while (end != FRows.end() && end->Field >= 0) ++end;
  FRows.erase(FRows.begin() + Row + 1, end);
}

void TOperationDataSetList::DoubleClick(int Row) {
  if (Row < 0 || Row >= static_cast<int>(FRows.size())) return;
  const TDataSetListRow& r = FRows[static_cast<size_t>(Row)];
  if (r.Field >= 0 || r.Free) return;
  if (r.Expanded) Collapse(Row);
  else Expand(Row);
}

}  // namespace zavek
