/*
 * Builds the rows of the field-link tree from an operation's links and changes those links.
 * FieldLinkRows gathers links that share a loaded field into groups one level deep, fills the
 * cells and can write the displayed order back to the operation. AutoLinkFields works on the
 * operation directly, so rows made earlier do not show its links.
 */
#include "ui/presenters/operation/OperationFieldLinks.h"

#include "project/DSLink.h"
#include "project/DataSetKO.h"
#include "project/Project.h"

namespace zavek {
namespace {

// Two links with an empty left side are not the same, so each of them becomes a group of its own.
bool SameLeftField(const TMDFieldLink& A, const TMDFieldLink& B) {
  return !A.LeftSide().Empty() && A.LeftSide().DatasetID == B.LeftSide().DatasetID &&
         A.LeftSide().FieldID == B.LeftSide().FieldID;
}

void FillFieldLinkRow(const TMDDSLink& Op, TFieldLinkRow& Row) {
  const TMDFieldLink& L = *Row.Link;
  Row.Status = L.GetStatusLink();
  if (const TMDField* F = L.LeftSide().Field()) {
    Row.LeftName = F->MDName();
    Row.LeftCaption = F->MDCaption();
    Row.LeftNumber = L.LeftSide().FieldIndex() + 1;
  }
  if (const TMDField* F = L.RightSide().Field()) {
    // The index name goes before the field name only when the operation has index links and this
    // link names an index, as in "IDX -> CODE".
    const bool ByIndex = Op.CollectIndexLinks().Count() > 0 && !L.DatasetKOIndexId.empty();
    Row.RightName = ByIndex ? L.DatasetKOIndexId + " -> " + F->MDName() : F->MDName();
    Row.RightCaption = F->MDCaption();
    Row.RightNumber = L.RightSide().FieldIndex() + 1;
    if (const auto* KO = dynamic_cast<const TMDDataSetKO*>(L.RightSide().Dataset())) Row.DataSetCaption = KO->MDCaption();
  }
  if (L.HasRule()) Row.RuleName = L.Rule().MDName();
}

}  // namespace

// Links with left fields F1, F2, F1 give the rows F1, F1, F2 with Parents -1, 0, -1. The rows hold
// plain pointers to the operation's links and must not be used after those links are deleted.
std::vector<TFieldLinkRow> FieldLinkRows(TMDDSLink& Op, bool SaveOrder) {
  // Groups first: each link under the first earlier top-level link of the
  // same loaded field.
  std::vector<TMDFieldLink*> Tops;
  // Runs parallel to Tops: Children[g] belongs to Tops[g], so both grow together.
  std::vector<std::vector<TMDFieldLink*>> Children;
  for (int i = 0; i < Op.CountFieldLink(); ++i) {
    TMDFieldLink* L = Op.GetFieldLink(i);
    if (!L) continue;
    size_t g = 0;
    while (g < Tops.size() && !SameLeftField(*Tops[g], *L)) ++g;
    if (g < Tops.size()) {
      Children[g].push_back(L);
    } else {
      Tops.push_back(L);
      Children.emplace_back();
    }
  }
  std::vector<TFieldLinkRow> Rows;
  for (size_t g = 0; g < Tops.size(); ++g) {
    // The group's own place, taken before it is added, is what its children store as Parent.
    const int Parent = static_cast<int>(Rows.size());
    const auto Add = [&Rows](TMDFieldLink* L, int P) {
      TFieldLinkRow Row;
      Row.Link = L;
      Row.Parent = P;
      Rows.push_back(std::move(Row));
    };
    Add(Tops[g], -1);
    for (TMDFieldLink* C : Children[g]) Add(C, Parent);
  }
  for (size_t i = 0; i < Rows.size(); ++i) {
    Rows[i].Number = std::to_string(i + 1);
    FillFieldLinkRow(Op, Rows[i]);
  }
  // Working from the last row up leaves the places already settled alone, and ItemIndex is read
  // anew each time because earlier moves shift the links.
  if (SaveOrder)
    for (int i = static_cast<int>(Rows.size()) - 1; i >= 0; --i)
      if (const int At = Rows[static_cast<size_t>(i)].Link->ItemIndex(); At != i) Op.Move(At, i);
  return Rows;
}

// Uses the first loaded set that belongs to the operation and all its external sets. Without
// either, nothing changes.
void AutoLinkFields(TMDProject& Project, TMDDSLink& Op) {
  TMDDatasetBase* Loaded = nullptr;
  for (int i = 0; i < Project.ListDS().Count() && !Loaded; ++i)
    if (TMDDatasetBase* DS = Project.ListDS().GetDataset(i); DS && Op.FindDS(DS->Id(), kTypeDatasetBase)) Loaded = DS;
  std::vector<TMDDataSetKO*> Externals;
  for (int i = 0; i < Project.ListDSKO().Count(); ++i)
    if (TMDDataSetKO* KO = Project.ListDSKO().GetItemDSKO(i); KO && Op.FindDS(KO->Id(), kTypeDataSetKO))
      Externals.push_back(KO);
  if (!Loaded || Externals.empty()) return;
  for (int f = 0; f < Loaded->CountField(); ++f) {
    TMDField* Field = Loaded->GetField(f);
    if (!Field) continue;
    // One loaded field can be linked once per external set; in each set the first field with an
    // equal name is taken.
    for (TMDDataSetKO* KO : Externals) {
      TMDField* Match = nullptr;
      for (int k = 0; k < KO->CountField() && !Match; ++k)
        if (TMDField* x = KO->GetField(k); x && x->MDName() == Field->MDName()) Match = x;
      if (!Match) continue;
      // A new link is added only when FindFirstEmptyFieldLink finds none for the field. The loaded
      // field goes first, then its match.
      if (!Op.FindFirstEmptyFieldLink(*Field)) Op.AddFieldLink()->AddField(*Field);
      if (!Op.FindFirstEmptyFieldLink(*Match)) Op.AddFieldLink()->AddField(*Match);
    }
  }
}

void ClearAllFieldLinks(TMDDSLink& Op) { Op.CleanAllFieldLink(); }

void DeleteFieldLink(TMDFieldLink& Link) {
  // The link is cleaned while it still exists; callers should not use the reference afterwards.
  Link.Clean();
  Link.DeleteSelf();
}

}  // namespace zavek
