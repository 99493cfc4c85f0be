/*
 * Converts an operation's joins between key-field links and index links, and rebuilds the
 * key-field lists of its external data sets. Both conversions edit the operation in place without
 * rollback, so an exception leaves behind the work done so far. Each builds the new form first and
 * deletes the old one last, because the old records are still read for names and row numbers. A
 * row number ties a join to the field link at that position, counted from 1.
 */
#include "ui/presenters/operation/KeyFieldLinkConversion.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

#include "Common/Sy/SyException.h"
#include "metadata/model/MDOIndexLinks.h"
#include "platform/Exception.h"
#include "project/DSLink.h"
#include "project/DataSetKO.h"
#include "project/Project.h"
#include "ui/presenters/designer/DesignerShared.h"

namespace zavek {
namespace {

constexpr const char* kConversionKOClass = "TMDDataSetKO";

// The failure being handled, with the step's own line after it.
[[noreturn]] void RaiseConversionStep(const char* Line) {
  // Works only inside a catch handler, since the bare throw passes a critical exception on
  // unchanged. Others become an Exception whose text grows outward, innermost message first.
  auto [inner, critical] = detail::CurrentExceptionText();
  if (critical) throw;
  throw Exception(inner + "\r\n" + Line);
}

TMDDataSetKO* FirstExternalNamed(const TMDDSLink& Op, const std::string& Name) {
  for (int i = 0; i < Op.CountDS(); ++i)
    if (auto* KO = dynamic_cast<TMDDataSetKO*>(Op.GetDS(i)); KO && KO->MDName() == Name) return KO;
  return nullptr;
}

TMDDataSetKO* ExternalByName(const TMDDSLink& Op, const std::string& Name) {
  return dynamic_cast<TMDDataSetKO*>(Op.FindDSByName(Name, kConversionKOClass));
}

// A number of 0 or less is passed on as no link record at all; a positive one travels in a record
// with only the row number filled in. A null set is skipped, so callers can pass a failed lookup
// straight in.
void AppendNumberedKeyField(TMDDataSetKO* DS, const std::string& Name, int Number) {
  if (!DS) return;
  if (Number <= 0) {
    DS->AppendKeyField(Name, nullptr);
    return;
  }
  TMDOFieldKeyLink Rec(nullptr);
  Rec.DatasetKO1FieldNum = Number;
  DS->AppendKeyField(Name, &Rec);
}

void ClearExternalKeyFields(const TMDDSLink& Op) {
  for (int i = 0; i < Op.CountDS(); ++i)
    if (auto* KO = dynamic_cast<TMDDataSetKO*>(Op.GetDS(i))) KO->ClearKeyFields();
}

TMDDSLink& ConversionOperationAt(const TMDProject& Project, int LinkIndex) {
  TMDDSLink* Op = Project.Links().GetItemLink(LinkIndex);
  if (!Op) RaiseListIndexError(LinkIndex);
  return *Op;
}

// The data set behind the right side of a field link, when its field is there.
TMDDataSet* RightSideDataSet(const TMDFieldLink& Link) {
  return Link.RightSide().Field() ? Link.RightSide().Dataset() : nullptr;
}

std::string SecondReferenceId(const TMDDSLink& Op) {
  const TMDDataSet* DS = Op.CountDS() > 1 ? Op.GetDS(1) : nullptr;
  return DS ? DS->Id() : std::string();
}

TMDItemIndex* AddJoinIndex(TMDDataSetKO& DS, const std::string& Expression) {
  TMDItemIndex* Index = DS.CollectIndexes().AddItemIndex(DS.MDName() + "_INDEX_001");
  TMDItemKeyExpressions* Key = Index->CollectKeyExpressions().AddKeyExpression("EXPR_001");
  Key->RuleID.clear();
  Key->Expression = Expression;
  return Index;
}

TMDItemIndex* IndexNamed(TMDDataSetKO* DS, const std::string& Name) {
  return DS ? dynamic_cast<TMDItemIndex*>(DS->CollectIndexes().GetItemByName(Name)) : nullptr;
}

}  // namespace

void ApplyKeyFields(TMDDSLink& Op) {
  ClearExternalKeyFields(Op);
  const TMDCollectFieldKeyLinks& Links = Op.CollectFieldLinks();
  for (int i = 0; i < Links.Count(); ++i) {
    const TMDItemFieldKeyLinks* L = Links.GetItemIndexLinks(i);
    if (!L) continue;
    TMDDataSetKO* Main = FirstExternalNamed(Op, L->DatasetKO1Id);
    TMDDataSetKO* Aux = ExternalByName(Op, L->DatasetKO2Id);
    const int Number = std::max(L->DatasetKO1FieldNum, 0);
    AppendNumberedKeyField(Aux, L->DatasetKO2FieldId, Number);
    AppendNumberedKeyField(Main, L->DatasetKO1FieldId, Number);
  }
}

void ConvertKeyFieldsToIndexes(TMDProject& Project, int LinkIndex) {
  TMDDSLink& Op = ConversionOperationAt(Project, LinkIndex);
  // The auxiliary index of each group with the row number it serves.
  std::vector<std::pair<std::string, std::string>> Numbers;
  const TMDCollectFieldKeyLinks& Links = Op.CollectFieldLinks();
  const auto NumberText = [](const TMDItemFieldKeyLinks& L) {
    return L.DatasetKO1FieldNum < 0 ? std::string() : std::to_string(L.DatasetKO1FieldNum);
  };
  for (int i = 0; i < Links.Count();) {
    const TMDItemFieldKeyLinks* First = Links.GetItemIndexLinks(i);
    if (!First || First->DatasetKO1Id.empty() || First->DatasetKO2Id.empty()) {
      ++i;
      continue;
    }
    std::string MainExpr, AuxExpr;
    int End = i;
    for (; End < Links.Count(); ++End) {
      const TMDItemFieldKeyLinks* L = Links.GetItemIndexLinks(End);
      // Only neighbouring links with the same pair of sets and the same row number form one key;
      // an equal link after a different one starts a new group. Links M.A = X.K1 and M.B = X.K2,
      // both in row 2, give "A+B" for M and "K1+K2" for X. The first link equals itself, so End
      // passes i and the outer loop moves on.
      if (!L || L->DatasetKO1Id != First->DatasetKO1Id || L->DatasetKO2Id != First->DatasetKO2Id ||
          NumberText(*L) != NumberText(*First))
        break;
      if (!L->DatasetKO1FieldId.empty()) MainExpr += (MainExpr.empty() ? "" : "+") + L->DatasetKO1FieldId;
      if (!L->DatasetKO2FieldId.empty()) AuxExpr += (AuxExpr.empty() ? "" : "+") + L->DatasetKO2FieldId;
    }
    i = End;
    TMDDataSetKO* DS1 = ExternalByName(Op, First->DatasetKO1Id);
    TMDDataSetKO* DS2 = ExternalByName(Op, First->DatasetKO2Id);
    const std::string Number = NumberText(*First).empty() ? "-1" : NumberText(*First);
    // A group naming a set the operation does not read gives no index on
    // that side rather than a write through nothing.
    TMDItemIndex* Index1 = DS1 && !MainExpr.empty() ? AddJoinIndex(*DS1, MainExpr) : nullptr;
    TMDItemIndex* Index2 = DS2 && !AuxExpr.empty() ? AddJoinIndex(*DS2, AuxExpr) : nullptr;
    // The field links below look for their row among the auxiliary indexes only. A group numbered
    // -1 or 0 matches none of them, as rows count from 1.
    if (Index2) Numbers.emplace_back(Index2->Id(), Number);
    if (Index1 && Index2) {
      TMDItemIndexLinks* Link = Op.CollectIndexLinks().AddItemIndexLinks();
      Link->DatasetKO1Id = DS1->MDName();
      Link->DatasetKO1IndexId = Index1->MDName();
      Link->DatasetKO2Id = DS2->MDName();
      Link->DatasetKO2IndexId = Index2->MDName();
      Link->Obligatory = iloObligatOn;
    }
  }
  const std::string SecondId = SecondReferenceId(Op);
  for (int k = 0; k < Op.CountFieldLink(); ++k) {
    TMDFieldLink* FL = Op.GetFieldLink(k);
    auto* D = FL ? dynamic_cast<TMDDataSetKO*>(RightSideDataSet(*FL)) : nullptr;
    if (!D || D->Id() == SecondId) continue;
    const TMDCollectIndexes& Indexes = D->CollectIndexes();
    // A set with a single index is bound to it whatever the row number. With several, the field
    // link at k = 2 looks for a group of row "3" whose index belongs to this set, and the first
    // one found wins; without a match the link keeps its old binding.
    if (Indexes.Count() == 1) {
      FL->DatasetKOIndexId = Indexes.GetItemIndex(0)->MDName();
      continue;
    }
    const std::string Row = std::to_string(k + 1);
    for (const auto& [Id, Value] : Numbers)
      if (Value == Row)
        if (const TMDObj* Index = Indexes.GetItemById(Id)) {
          FL->DatasetKOIndexId = Index->MDName();
          break;
        }
  }
  // This comes last because the groups above were read from these links. The loop ends only
  // because DeleteSelf shrinks the collection.
  ClearExternalKeyFields(Op);
  while (Op.CollectFieldLinks().Count() > 0) Op.CollectFieldLinks().Items(0)->DeleteSelf();
}

std::string IndexKeyExpressionText(const TMDItemIndex& Index) {
  const TMDCollectIndexKeyExpressions& Keys = Index.CollectKeyExpressions();
  if (Keys.Count() == 0) RaiseListIndexError(0);
  for (int i = 0; i < Keys.Count(); ++i)
    if (const TMDItemKeyExpressions* K = Keys.GetItemKeyExpressions(i); K && K->RuleID.empty()) return K->Expression;
  const TMDItemKeyExpressions* First = Keys.GetItemKeyExpressions(0);
  return First ? First->Expression : std::string();
}

void ConvertIndexesToKeyFields(TMDProject& Project, int LinkIndex,
                               const std::function<void(const std::string& Text)>& OnDeleteError) {
  TMDDSLink& Op = ConversionOperationAt(Project, LinkIndex);
  const TMDCollectIndexLinks& IndexLinks = Op.CollectIndexLinks();
  struct TResolved {
    TMDDataSetKO *DS1 = nullptr, *DS2 = nullptr;
    TMDItemIndex *Index1 = nullptr, *Index2 = nullptr;
    bool Complete() const { return DS1 && DS2 && Index1 && Index2; }
  };
  // The passes that build the lists and the links both resolve a row here and skip it unless both
  // sets and both indexes are found, so they work on the same rows.
  const auto Resolve = [&](int Row) {
    TResolved R;
    const TMDItemIndexLinks* L = IndexLinks.GetItemIndexLinks(Row);
    if (!L) return R;
    R.DS1 = ExternalByName(Op, L->DatasetKO1Id);
    R.DS2 = ExternalByName(Op, L->DatasetKO2Id);
    R.Index1 = IndexNamed(R.DS1, L->DatasetKO1IndexId);
    R.Index2 = IndexNamed(R.DS2, L->DatasetKO2IndexId);
    return R;
  };
  try {
    // Nested handlers each add a line. A failure while finding row numbers collects three: its
    // own, the one for creating links and kConvertFailedText. A failure while clearing index
    // references collects two. Critical exceptions pass through unchanged.
    try {
    // The row numbers of the field links that read through an index.
    std::map<std::string, int> Numbers;
    try {
      for (int k = 0; k < Op.CountFieldLink(); ++k) {
        const TMDFieldLink* FL = Op.GetFieldLink(k);
        if (!FL || FL->DatasetKOIndexId.empty()) continue;
        TMDDataSetKO* DS = Project.GetItemDSKOByID(FL->RightSide().DatasetID);
        // If several field links read through one index, emplace keeps the first, so the index
        // gets the lowest row number. This step must run before the index references are cleared
        // below.
        if (const TMDItemIndex* Index = IndexNamed(DS, FL->DatasetKOIndexId)) Numbers.emplace(Index->Id(), k + 1);
      }
    } catch (...) {
      RaiseConversionStep("Ошибка вычисление номера поля.");
    }
    try {
      for (int Row = 0; Row < IndexLinks.Count(); ++Row) {
        const TResolved R = Resolve(Row);
        if (!R.Complete()) continue;
        struct TWord {
          std::string Name;
          bool Foreign;
        };
        std::vector<TWord> Main, Aux;
        for (const std::string& w : GetAllField(IndexKeyExpressionText(*R.Index1)))
          Main.push_back({w, R.DS1->FindField(w) == nullptr});
        for (const std::string& w : GetAllField(IndexKeyExpressionText(*R.Index2)))
          Aux.push_back({w, R.DS2->FindField(w) == nullptr});
        int Number = -1;
        // With fewer than two numbered indexes the number stays -1 and the entries carry no row
        // number. From two on the auxiliary index decides, and one that no field link reads also
        // stays at -1.
        if (Numbers.size() >= 2)
          if (auto it = Numbers.find(R.Index2->Id()); it != Numbers.end()) Number = it->second;
        // A word that is no field of its set (a function, a constant) takes
        // its partner on the other side out of the key-field lists too.
        for (size_t i = Main.size(); i-- > 0;)
          if (Main[i].Foreign) {
            // Going from the end keeps the positions still to be visited in place. Main A, F, B
            // against Aux X, Y, Z, with F foreign, becomes A, B against X, Z, so the remaining
            // words still pair by position.
            Main.erase(Main.begin() + static_cast<std::ptrdiff_t>(i));
            if (i < Aux.size()) Aux.erase(Aux.begin() + static_cast<std::ptrdiff_t>(i));
          }
        for (size_t i = Aux.size(); i-- > 0;)
          if (Aux[i].Foreign) {
            Aux.erase(Aux.begin() + static_cast<std::ptrdiff_t>(i));
            if (i < Main.size()) Main.erase(Main.begin() + static_cast<std::ptrdiff_t>(i));
          }
        for (size_t i = 0; i < Main.size(); ++i) {
          AppendNumberedKeyField(R.DS1, Main[i].Name, Number);
          if (i < Aux.size()) AppendNumberedKeyField(R.DS2, Aux[i].Name, Number);
        }
      }
    } catch (...) {
      RaiseConversionStep("Ошибка определения полей индексов.");
    }
      for (int Row = 0; Row < IndexLinks.Count(); ++Row) {
        const TResolved R = Resolve(Row);
        if (!R.Complete()) continue;
        const std::vector<std::string> Main = GetAllField(IndexKeyExpressionText(*R.Index1));
        const std::vector<std::string> Aux = GetAllField(IndexKeyExpressionText(*R.Index2));
        // Links are made for each word of the main expression, including words the key-field lists
        // left out. "A+B" against "X" gives A = X and then B with no auxiliary field set.
        for (size_t j = 0; j < Main.size(); ++j) {
          TMDItemFieldKeyLinks* L = Op.CollectFieldLinks().AddItemIndexLinks();
          L->DatasetKO1Id = R.DS1->MDName();
          L->DatasetKO1FieldId = Main[j];
          L->DatasetKO2Id = R.DS2->MDName();
          if (j < Aux.size()) L->DatasetKO2FieldId = Aux[j];
        }
      }
    } catch (...) {
      RaiseConversionStep("Ошибка создания связей для линков.");
    }
    try {
      const std::string SecondId = SecondReferenceId(Op);
      for (int k = 0; k < Op.CountFieldLink(); ++k)
        if (TMDFieldLink* FL = Op.GetFieldLink(k))
          if (const TMDDataSet* D = RightSideDataSet(*FL); D && D->Id() != SecondId) FL->DatasetKOIndexId.clear();
    } catch (...) {
      RaiseConversionStep("Ошибка удаления ссылки на индекс.");
    }
    // Rows go from last to first so that a deletion does not shift the rows still to come.
    for (int Row = IndexLinks.Count() - 1; Row >= 0; --Row) {
      try {
        const TMDItemIndexLinks* L = IndexLinks.GetItemIndexLinks(Row);
        if (!L) continue;
        TMDDataSetKO* DS1 = ExternalByName(Op, L->DatasetKO1Id);
        TMDDataSetKO* DS2 = ExternalByName(Op, L->DatasetKO2Id);
        if (!DS1 || !DS2) continue;
        // The second index is looked up after the first is deleted, so a link naming the same
        // index twice deletes it once. An index already removed with another row is simply not
        // found, and the link itself still goes.
        if (TMDItemIndex* I1 = IndexNamed(DS1, L->DatasetKO1IndexId)) I1->DeleteSelf();
        if (TMDItemIndex* I2 = IndexNamed(DS2, L->DatasetKO2IndexId)) I2->DeleteSelf();
        IndexLinks.Items(Row)->DeleteSelf();
      } catch (...) {
        auto [inner, critical] = detail::CurrentExceptionText();
        if (critical) throw;
        // Without a callback the failure is dropped and the next row is tried.
        if (OnDeleteError) OnDeleteError(inner + "\r\nОшибка удаления связей.");
      }
    }
  } catch (...) {
    RaiseConversionStep(kConvertFailedText);
  }
}

}  // namespace zavek
