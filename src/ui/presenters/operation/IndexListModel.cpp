/*
 * Builds a flat list of rows from an operation's data sets and their indexes, and turns edits made
 * on a row number into changes of the project. ShowList is the centre: it walks the project's data
 * sets, keeps those the operation refers to, writes a group of rows for each and sorts them if a
 * column was chosen. Rows hold plain pointers into the project, so the commands that add, delete
 * or move something finish by rebuilding the list, and row numbers taken before that may no longer
 * fit. Index links refer to data sets and indexes by name, so deleting, renaming and reordering
 * also update the operation's links.
 */
#include "ui/presenters/operation/IndexListModel.h"

#include <algorithm>

#include "Common/Sy/SyException.h"
#include "project/ConstList.h"
#include "project/DSLink.h"
#include "project/DataSetKO.h"
#include "project/Project.h"
#include "project/RuleList.h"
#include "project/VarList.h"
#include "ui/presenters/designer/DesignerShared.h"

namespace zavek {
namespace {

constexpr const char* kIndexListKOClass = "TMDDataSetKO";

// The getter is passed as a member pointer, so one loop serves constants, variables and rules. The
// separator depends on the text gathered so far and not on i, so a null entry leaves no blank
// line.
template <class C, class G>
std::string IndexListNames(const C& Collection, G Get) {
  std::string Text;
  for (int i = 0; i < Collection.Count(); ++i)
    if (const auto* x = (Collection.*Get)(i)) Text += (Text.empty() ? "" : "\n") + x->MDName();
  return Text;
}

// Reduces a difference to -1, 0 or 1: for 7 it gives 1 - 0 = 1, for -7 it gives 0 - 1 = -1.
// string::compare promises only the sign of its result, so it is folded before being multiplied by
// the direction.
int IndexListSign(int Value) { return (Value > 0) - (Value < 0); }

// Side 1 or 2 of the link names this data set's index.
bool LinkSideNames(const std::string& DataSet, const std::string& Index, const std::string& LinkDataSet,
                   const std::string& LinkIndex) {
  return LinkDataSet == DataSet && LinkIndex == Index;
}

}  // namespace

// Collects the names found in the key expressions that are also fields of the data set. Each is
// kept once, in order of first appearance, so expressions yielding A, B and then B, C give A, B, C
// on separate lines.
std::string IndexFieldsText(const TMDDataSetKO& DataSet, const TMDItemIndex& Index) {
  std::vector<std::string> Kept;
  const TMDCollectIndexKeyExpressions& Keys = Index.CollectKeyExpressions();
  for (int i = 0; i < Keys.Count(); ++i)
    if (const TMDItemKeyExpressions* K = Keys.GetItemKeyExpressions(i))
      for (const std::string& w : GetAllField(K->Expression))
        if (DataSet.FindField(w) && std::find(Kept.begin(), Kept.end(), w) == Kept.end()) Kept.push_back(w);
  std::string Text;
  for (const std::string& w : Kept) Text += (Text.empty() ? "" : "\n") + w;
  return Text;
}

std::string TIndexListRow::Text(TIndexListColumn Column) const {
  // A data-set row shows its caption in the name column and leaves the others empty. This test
  // comes first because such a row has no index to read.
  if (Kind == TIndexRowKind::irDataSet) return Column == TIndexListColumn::icName ? DataSet->MDCaption() : "";
  if (Kind == TIndexRowKind::irPlaceholder || !Index) return {};
  switch (Column) {
    case TIndexListColumn::icNumber: return std::to_string(Number);
    case TIndexListColumn::icName: return Index->MDName();
    case TIndexListColumn::icDescription: return Index->MDCaption();
    case TIndexListColumn::icExpressions: {
      std::string Text;
      const TMDCollectIndexKeyExpressions& Keys = Index->CollectKeyExpressions();
      for (int i = 0; i < Keys.Count(); ++i)
        if (const TMDItemKeyExpressions* K = Keys.GetItemKeyExpressions(i))
          Text += (i ? "\n" : "") + K->Expression;
      return Text;
    }
    case TIndexListColumn::icFields: return IndexFieldsText(*DataSet, *Index);
    case TIndexListColumn::icConsts: return IndexListNames(Index->CollectConsts(), &TMDCollectConsts::GetConst);
    case TIndexListColumn::icVars: return IndexListNames(Index->CollectVars(), &TMDCollectVars::GetItemVar);
    case TIndexListColumn::icRules: return IndexListNames(Index->CollectRules(), &TMDCollectRules::GetRule);
  }
  return {};
}

// Orders two rows, negative meaning A comes first. Groups stay together because the data set is
// compared before anything inside it, and the final comparison by position leaves no two different
// rows equal, which gives std::sort the strict order it requires.
int CompareIndexListRows(const TIndexListRow& A, const TIndexListRow& B, TIndexListColumn Column, bool Descending) {
  const int Direction = Descending ? -1 : 1;
  // Groups first: by the data set's caption, then its place.
  if (A.DataSet != B.DataSet) {
    // Sorting by number has no meaning between groups, so they then follow their listing order.
    // Equal captions fall back to that order too, which keeps two data sets with the same caption
    // from mixing their rows.
    int c = Column == TIndexListColumn::icNumber ? 0 : A.DataSet->MDCaption().compare(B.DataSet->MDCaption());
    if (c == 0) c = A.DataSetPosition - B.DataSetPosition;
    return Direction * IndexListSign(c);
  }
  // Inside a group the data-set row leads whatever the direction.
  const auto Rank = [](const TIndexListRow& r) { return r.Kind == TIndexRowKind::irDataSet ? 0 : 1; };
  if (Rank(A) != Rank(B)) return Rank(A) < Rank(B) ? -1 : 1;
  int c = 0;
  if (A.Kind == TIndexRowKind::irIndex && B.Kind == TIndexRowKind::irIndex)
    c = Column == TIndexListColumn::icNumber ? A.Number - B.Number : A.Text(Column).compare(B.Text(Column));
  if (c != 0) return Direction * IndexListSign(c);
  // Ties keep their listing order even in a descending sort, as Direction is not applied here.
  return IndexListSign(A.Position - B.Position);
}

TIndexListModel::TIndexListModel(TMDProject& Project, int LinkIndex) : FProject(Project), FLinkIndex(LinkIndex) {
  ShowList();
}

// Looks the link up by its index on every call, so no pointer to it is kept between commands.
TMDDSLink& TIndexListModel::Operation() const {
  TMDDSLink* Op = FProject.Links().GetItemLink(FLinkIndex);
  if (!Op) RaiseListIndexError(FLinkIndex);
  return *Op;
}

// Rebuilds every row from the project. A data set with two indexes gives positions 0, 1, 2 with
// numbers 0, 1, 2; a following one without indexes gives positions 3 and 4, the second being a
// placeholder.
void TIndexListModel::ShowList() {
  FRows.clear();
  const TMDDSLink& Op = Operation();
  int Listed = 0;
  for (int i = 0; i < FProject.ListDSKO().Count(); ++i) {
    TMDDataSetKO* DS = FProject.ListDSKO().GetItemDSKO(i);
    if (!DS || !Op.FindDS(DS->Id(), kIndexListKOClass)) continue;
    const auto Add = [&](TIndexRowKind Kind, TMDItemIndex* Index, int Number) {
      // The row's position is the size of the list before it is added, and Listed counts only the
      // data sets that were accepted.
      FRows.push_back({Kind, DS, Index, static_cast<int>(FRows.size()), Listed, Number});
    };
    Add(TIndexRowKind::irDataSet, nullptr, 0);
    const TMDCollectIndexes& Indexes = DS->CollectIndexes();
    for (int p = 0; p < Indexes.Count(); ++p)
      if (TMDItemIndex* Index = Indexes.GetItemIndex(p)) Add(TIndexRowKind::irIndex, Index, p + 1);
    if (Indexes.Count() == 0) Add(TIndexRowKind::irPlaceholder, nullptr, 0);
    ++Listed;
  }
  SortRows();
}

void TIndexListModel::SortRows() {
  if (!FSortColumn) return;
  // The comparison reads Position as the listing order, so positions must not be renumbered until
  // the sort is over. Afterwards they are set to the actual row numbers, which RowOf returns.
  std::sort(FRows.begin(), FRows.end(), [this](const TIndexListRow& A, const TIndexListRow& B) {
    return CompareIndexListRows(A, B, *FSortColumn, FSortDescending) < 0;
  });
  for (size_t i = 0; i < FRows.size(); ++i) FRows[i].Position = static_cast<int>(i);
}

void TIndexListModel::HeaderClick(TIndexListColumn Column) {
  // The first click on a column sorts ascending, the next on the same column descending, then
  // ascending again. The direction has to be worked out before FSortColumn is overwritten.
  FSortDescending = FSortColumn == Column && !FSortDescending;
  FSortColumn = Column;
  ShowList();
}

// The first row found is the data set's own row, as it leads its group in every sort order.
int TIndexListModel::RowOf(const TMDDataSetKO& DataSet) const {
  for (const TIndexListRow& r : FRows)
    if (r.DataSet == &DataSet) return r.Position;
  return -1;
}

int TIndexListModel::RowOf(const TMDItemIndex& Index) const {
  for (const TIndexListRow& r : FRows)
    if (r.Index == &Index) return r.Position;
  return -1;
}

TMDDataSetKO* TIndexListModel::DataSetOfRow(int Row) const {
  if (Row < 0 || Row >= static_cast<int>(FRows.size())) return nullptr;
  return FRows[static_cast<size_t>(Row)].DataSet;
}

// Any row of a group will do, the placeholder included, since each row carries its data set. The
// new index starts with one key expression.
TMDItemIndex* TIndexListModel::AddIndex(int Row) {
  TMDDataSetKO* DS = DataSetOfRow(Row);
  if (!DS) return nullptr;
  TMDItemIndex* Index = DS->CollectIndexes().AddItemIndex("INDEX_001");
  Index->CollectKeyExpressions().AddKeyExpression();
  // The key list keeps the name only: a pointer would outlive a deleted index.
  DS->CollectIndexes().ListKeyIndex.Add(Index->MDName());
  ShowList();
  return Index;
}

TMDItemIndex* TIndexListModel::AddIndexNear(int Row, bool Below) {
  if (Row < 0 || Row >= static_cast<int>(FRows.size())) return nullptr;
  // Taken before AddIndex, which rebuilds the rows and may leave another index at this row number.
  // On a data-set or placeholder row it is null, and the new index stays where it was added.
  TMDItemIndex* Focused = FRows[static_cast<size_t>(Row)].Index;
  TMDItemIndex* Index = AddIndex(Row);
  if (!Index || !Focused) return Index;
  TMDCollectIndexes& Indexes = FRows[static_cast<size_t>(RowOf(*Index))].DataSet->CollectIndexes();
  // With A, B, C and the new N at the end, B focused (place 1): below gives target 2 and A, B, N,
  // C; above gives target 1 and A, N, B, C.
  const int Target = std::clamp(Focused->ItemIndex() + (Below ? 1 : 0), 0, Indexes.Count() - 1);
  Indexes.Move(Index->ItemIndex(), Target);
  ShowList();
  return Index;
}

void TIndexListModel::DeleteRelationIndex(const TMDDataSetKO& DataSet, const TMDItemIndex& Index) {
  TMDCollectIndexLinks& Links = Operation().CollectIndexLinks();
  const std::string DS = DataSet.MDName(), Name = Index.MDName();
  // Runs from the end so that a deletion does not shift the links still to be visited.
  for (int i = Links.Count() - 1; i >= 0; --i)
    if (const TMDItemIndexLinks* L = Links.GetItemIndexLinks(i))
      if (LinkSideNames(DS, Name, L->DatasetKO1Id, L->DatasetKO1IndexId) ||
          LinkSideNames(DS, Name, L->DatasetKO2Id, L->DatasetKO2IndexId))
        Links.Items(i)->DeleteSelf();
}

void TIndexListModel::DeleteIndex(int Row) {
  if (Row < 0 || Row >= static_cast<int>(FRows.size())) return;
  const TIndexListRow r = FRows[static_cast<size_t>(Row)];
  if (r.Kind != TIndexRowKind::irIndex) return;
  // Rebuilt whatever happens: the rows must not keep a freed index.
  try {
    // The links go first, because they are found by the index's name, which must be read while the
    // index still exists.
    DeleteRelationIndex(*r.DataSet, *r.Index);
    r.Index->DeleteSelf();
  } catch (...) {
    ShowList();
    throw;
  }
  ShowList();
}

void TIndexListModel::DeleteAllIndexes(int Row) {
  TMDDataSetKO* DS = DataSetOfRow(Row);
  if (!DS) return;
  try {
    // Takes the first index again each time, so the loop relies on DeleteSelf removing it from the
    // collection.
    while (TMDItemIndex* Index = DS->CollectIndexes().GetItemIndex(0)) {
      DeleteRelationIndex(*DS, *Index);
      Index->DeleteSelf();
    }
  } catch (...) {
    ShowList();
    throw;
  }
  ShowList();
}

std::string TIndexListModel::DeleteQuestion(int Row) const {
  // Unlike the commands, this throws std::out_of_range for a row outside the list. A row without
  // an index gives empty quotes.
  const TMDItemIndex* Index = FRows.at(static_cast<size_t>(Row)).Index;
  return "Вы уверены, что хотите удалить \"" + (Index ? Index->MDName() : std::string()) + "\"?";
}

bool TIndexListModel::CanMoveIndex(int Row, int Delta) const {
  if (Sorted()) return false;
  const int Other = Row + Delta;
  if (Row < 0 || Other < 0 || Row >= static_cast<int>(FRows.size()) || Other >= static_cast<int>(FRows.size()))
    return false;
  // Both rows must be index rows. Groups are separated by a data-set row, so a step of one cannot
  // carry an index into another data set.
  return FRows[static_cast<size_t>(Row)].Kind == TIndexRowKind::irIndex &&
         FRows[static_cast<size_t>(Other)].Kind == TIndexRowKind::irIndex;
}

void TIndexListModel::MoveIndex(int Row, int Delta) {
  if (!CanMoveIndex(Row, Delta)) return;
  TMDItemIndex* Index = FRows[static_cast<size_t>(Row)].Index;
  FRows[static_cast<size_t>(Row)].DataSet->CollectIndexes().Move(Index->ItemIndex(), Index->ItemIndex() + Delta);
  ShowList();
}

bool TIndexListModel::CanMoveDataSet(int Row, int Delta) const {
  if (Sorted()) return false;
  if (Row < 0 || Row >= static_cast<int>(FRows.size())) return false;
  if (Delta < 0) return Row > 0;
  const TIndexListRow& r = FRows[static_cast<size_t>(Row)];
  if (r.Kind != TIndexRowKind::irDataSet) return false;
  // Moving down needs a row of another data set further on, so the last group is refused.
  for (size_t i = static_cast<size_t>(Row) + 1; i < FRows.size(); ++i)
    if (FRows[i].DataSet != r.DataSet) return true;
  return false;
}

// Two orders are changed: the operation's references and the project's data sets, from which
// ShowList takes the order of the groups.
void TIndexListModel::MoveDataSet(int Row, int Delta) {
  if (Sorted()) return;
  TMDDataSetKO* DS = DataSetOfRow(Row);
  if (!DS) return;
  TMDDSLink& Op = Operation();
  int Ref = -1;
  for (int i = 0; i < Op.CountDS() && Ref < 0; ++i)
    if (Op.GetDS(i) == DS) Ref = i;
  TMDCollectDSKO& List = FProject.ListDSKO();
  const int Q = List.GetIndexDSKOByName(DS->MDName());
  if (Delta > 0) {
    if (Ref < 0 || Ref >= Op.CountDS() - 1) return;
    Op.ListDatasetURL().Move(Ref, Ref + 1);
    if (Q >= 0 && Q < List.Count() - 1) {
      List.Move(Q, Q + 1);
      // After the move, place Q holds the neighbour that went up and Q + 1 the moved data set, so
      // the neighbour is passed as the new first side.
      ChangeIndexLinks(List.Items(Q)->MDName(), List.Items(Q + 1)->MDName());
    }
  } else {
    // The first two references keep their places.
    if (Ref >= 2) Op.ListDatasetURL().Move(Ref, Ref - 1);
    if (Q > 0) {
      List.Move(Q, Q - 1);
      ChangeIndexLinks(List.Items(Q - 1)->MDName(), List.Items(Q)->MDName());
    }
  }
  ShowList();
}

// Turns round the links whose sides run from OldName to NewName, indexes included: with B now
// ahead of A, a link A.I1 to B.I2 becomes B.I2 to A.I1. Links already starting at NewName are left
// alone.
void TIndexListModel::ChangeIndexLinks(const std::string& NewName, const std::string& OldName) {
  TMDCollectIndexLinks& Links = Operation().CollectIndexLinks();
  for (int i = 0; i < Links.Count(); ++i)
    if (TMDItemIndexLinks* L = Links.GetItemIndexLinks(i); L && L->DatasetKO1Id == OldName && L->DatasetKO2Id == NewName) {
      L->DatasetKO1Id = NewName;
      L->DatasetKO2Id = OldName;
      std::swap(L->DatasetKO1IndexId, L->DatasetKO2IndexId);
    }
}

void TIndexListModel::RenameIndex(int Row, const std::string& Name) {
  if (Row < 0 || Row >= static_cast<int>(FRows.size())) return;
  const TIndexListRow& r = FRows[static_cast<size_t>(Row)];
  if (r.Kind != TIndexRowKind::irIndex) return;
  // The old name is saved first, since the links still carry it after the index is renamed. The
  // rows are not rebuilt, so a sorted list keeps its order until the next ShowList.
  const std::string DS = r.DataSet->MDName(), Old = r.Index->MDName();
  r.Index->SetMDName(Name);
  TMDCollectIndexLinks& Links = Operation().CollectIndexLinks();
  for (int i = 0; i < Links.Count(); ++i)
    if (TMDItemIndexLinks* L = Links.GetItemIndexLinks(i)) {
      if (LinkSideNames(DS, Old, L->DatasetKO1Id, L->DatasetKO1IndexId)) L->DatasetKO1IndexId = r.Index->MDName();
      if (LinkSideNames(DS, Old, L->DatasetKO2Id, L->DatasetKO2IndexId)) L->DatasetKO2IndexId = r.Index->MDName();
    }
}

void TIndexListModel::SetIndexCaption(int Row, const std::string& Caption) {
  if (Row < 0 || Row >= static_cast<int>(FRows.size())) return;
  if (TMDItemIndex* Index = FRows[static_cast<size_t>(Row)].Index) Index->SetMDCaption(Caption);
}

}  // namespace zavek
