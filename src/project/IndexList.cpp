#include "project/IndexList.h"

#include <algorithm>

#include "Common/Sy/SyTreeNode.h"
#include "metadata/model/MDOIndexLinks.h"
#include "metadata/model/MDOIndexes.h"
#include "platform/AsciiCase.h"
#include "platform/Cp1251.h"
#include "platform/Exception.h"
#include "project/DataSet.h"

namespace zavek {

// ---- Key expressions ------------------------------------------------------------

void TMDItemKeyExpressions::InitRecord(const TMDOIndexKeyExpression& KeyExpr) {
  MDCommentInfo = const_cast<TMDOIndexKeyExpression*>(&KeyExpr);
  SerialNumber = KeyExpr.NPP;
  Expression = Cp1251ToUtf8(KeyExpr.Expression);
  RuleID = Cp1251ToUtf8(KeyExpr.RuleID);
}

std::string TMDItemKeyExpressions::GetResultMDInfo(int Npp) const {
  return std::to_string(Npp) + ';' + StdCell(Expression) + ';' + StdCell(RuleID);
}

TMDItemKeyExpressions* TMDCollectIndexKeyExpressions::GetItemKeyExpressions(int Index) const {
  return ItemAs<TMDItemKeyExpressions>(Index);
}

TMDItemKeyExpressions* TMDCollectIndexKeyExpressions::AddKeyExpression(const std::string& NewName) {
  return AddNamedItem<TMDItemKeyExpressions>(NewName);
}

void TMDCollectIndexKeyExpressions::InitRecord(const TMDOIndexKeyExpressions& RecKeys) {
  Clear();
  MDCommentInfo = const_cast<TMDOIndexKeyExpressions*>(&RecKeys);
  for (int i = 0; i < RecKeys.GetCount(); ++i) AddKeyExpression()->InitRecord(*RecKeys.Items(i));
}

void TMDCollectIndexKeyExpressions::GetResultMetadataInfo(TCfgRows& List) const {
  WriteSection(List, [](const TMDObj& Item, int Npp) {
    return static_cast<const TMDItemKeyExpressions&>(Item).GetResultMDInfo(Npp);
  });
}

// ---- Indexes ------------------------------------------------------------------------

TMDItemIndex::TMDItemIndex()
    : fCollectVars(std::make_unique<TMDCollectVars>()),
      fCollectRules(std::make_unique<TMDCollectRules>()),
      fCollectConsts(std::make_unique<TMDCollectConsts>()),
      fCollectKeyExpressions(std::make_unique<TMDCollectIndexKeyExpressions>()) {
  SetMDCaption("Описание индекса");
  TMDRowCollection::SetOwners(
      this, {fCollectVars.get(), fCollectRules.get(), fCollectConsts.get(), fCollectKeyExpressions.get()});
}

void TMDItemIndex::InitRecord(const TMDOIndex& Index) {
  MDCommentInfo = const_cast<TMDOIndex*>(&Index);
  SetMDName(Cp1251ToUtf8(Index.Id));
  SetMDCaption(Cp1251ToUtf8(Index.Name));
  fCollectVars->InitRecord(Index.Vars());
  fCollectRules->InitRecord(Index.Rules());
  fCollectConsts->InitRecord(Index.Consts());
  fCollectKeyExpressions->InitRecord(Index.KeyExpressions());
}

void TMDItemIndex::GetResultMetadataInfo(TCfgRows& List) {
  const TMDObj* owner = ParMDObj();
  const std::string p = owner ? owner->MDCaption() : std::string();
  AddObjComments(List, *this, ecdSect);
  List.push_back(Utf8ToCp1251(p + "\\INDEX"));
  AddObjComments(List, *this, ecdAttr);
  // Escaped like every other name: a ";" in a name typed in the designer
  // shifted the caption into a column of its own.
  List.push_back(StdCell(MDName()) + ';' + StdCell(MDCaption()));
  fCollectKeyExpressions->SetMDCaption(p + "\\INDEX\\KEYEXPRESSIONS");
  fCollectVars->SetMDCaption(p + "\\INDEX\\VARS");
  fCollectConsts->SetMDCaption(p + "\\INDEX\\CONSTS");
  fCollectRules->SetMDCaption(p + "\\INDEX\\RULES");
  fCollectKeyExpressions->GetResultMetadataInfo(List);
  fCollectVars->GetResultMetadataInfo(List);
  fCollectConsts->GetResultMetadataInfo(List);
  fCollectRules->GetResultMetadataInfo(List);
}

void TMDItemIndex::GetKeyExpressionsFields(std::vector<std::string>& List) const {
  List.clear();
  const TMDObj* indexes = ParMDObj();
  const auto* ds = indexes ? dynamic_cast<const TMDDataSet*>(indexes->ParMDObj()) : nullptr;
  // Without the data set nothing can name one of its fields.
  if (!ds) return;
  static constexpr std::string_view kDelims = " *+-/";
  for (int i = 0; i < fCollectKeyExpressions->Count(); ++i) {
    const TMDItemKeyExpressions* k = fCollectKeyExpressions->GetItemKeyExpressions(i);
    if (!k) continue;
    const std::string text = Utf8ToCp1251(k->Expression);
    size_t pos = 0;
    while (pos < text.size()) {
      const size_t end = std::min(text.find_first_of(kDelims, pos), text.size());
      std::string_view word = std::string_view(text).substr(pos, end - pos);
      while (!word.empty() && static_cast<unsigned char>(word.front()) <= ' ') word.remove_prefix(1);
      while (!word.empty() && static_cast<unsigned char>(word.back()) <= ' ') word.remove_suffix(1);
      if (!word.empty()) {
        const std::string name = Cp1251ToUtf8(word);
        if (ds->FindField(name)) List.push_back(name);
      }
      pos = end + 1;
    }
  }
}

// ---- Key index list -------------------------------------------------------------------

namespace {
int CompareKeyNames(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const auto ca = static_cast<unsigned char>(AsciiUpper(a[i]));
    const auto cb = static_cast<unsigned char>(AsciiUpper(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}
}  // namespace

bool TKeyIndexList::Find(const std::string& Name, size_t& At) const {
  const auto it = std::lower_bound(FItems.begin(), FItems.end(), Name, [](const TEntry& e, const std::string& n) {
    return CompareKeyNames(e.Name, n) < 0;
  });
  At = static_cast<size_t>(it - FItems.begin());
  return it != FItems.end() && CompareKeyNames(it->Name, Name) == 0;
}

int TKeyIndexList::Add(const std::string& Name, int32_t Obligat, TMDItemIndex* Index) {
  size_t at = 0;
  if (!Find(Name, at)) FItems.insert(FItems.begin() + static_cast<std::ptrdiff_t>(at), TEntry{Name, Obligat, Index});
  return static_cast<int>(at);
}

int TKeyIndexList::IndexOf(const std::string& Name) const {
  size_t at = 0;
  return Find(Name, at) ? static_cast<int>(at) : -1;
}

// ---- Index collection ---------------------------------------------------------------

TMDItemIndex* TMDCollectIndexes::GetItemIndex(int Index) const { return ItemAs<TMDItemIndex>(Index); }

TMDItemIndex* TMDCollectIndexes::AddItemIndex(const std::string& NewName) {
  return AddNamedItem<TMDItemIndex>(NewName);
}

TMDItemIndex* TMDCollectIndexes::FindItemIndex(const std::string& Name) const {
  for (int i = 0; i < Count(); ++i)
    if (TMDItemIndex* x = GetItemIndex(i); x && x->MDName() == Name) return x;
  return nullptr;
}

int TMDCollectIndexes::AddKeyIndex(TMDItemIndex& Index) { return ListKeyIndex.Add(Index.MDName(), 0, &Index); }

void TMDCollectIndexes::InitRecord(const TMDOIndexes& RecIndexes) {
  Clear();
  MDCommentInfo = const_cast<TMDOIndexes*>(&RecIndexes);
  for (int i = 0; i < RecIndexes.GetCount(); ++i) AddItemIndex()->InitRecord(*RecIndexes.Items(i));
}

void TMDCollectIndexes::GetResultMetadataInfo(TCfgRows& List) const {
  if (Count() == 0) return;
  List.emplace_back();
  WriteBlockHeader(List);
  for (int i = 0; i < Count(); ++i) {
    if (TMDItemIndex* x = GetItemIndex(i)) x->GetResultMetadataInfo(List);
    List.emplace_back();
  }
}

void TMDCollectIndexes::SaveItemsToTree(ISyTreeNode& Node) {
  TMDObj::SaveItemsToTree(Node);
  for (int i = 0; i < ListKeyIndex.Count(); ++i)
    Node.AddParam("ItemListKeyIndex", TSyValue::FromText(ListKeyIndex.Strings(i)));
}

void TMDCollectIndexes::LoadItemsFromTree(ISyTreeNode& Node) {
  TMDObj::LoadItemsFromTree(Node);
  ListKeyIndex.Clear();
  for (int i = 0; i < Node.GetParamsCount(); ++i)
    if (Node.GetParamName(i) == "ItemListKeyIndex") ListKeyIndex.Add(Node.GetParamValue(i).AsText());
}

// ---- Index links ----------------------------------------------------------------------

void TMDItemIndexLinks::InitRecord(const TMDOIndexLink& Link) {
  MDCommentInfo = const_cast<TMDOIndexLink*>(&Link);
  NPP = Link.NPP;
  DatasetKO1Id = Cp1251ToUtf8(Link.DatasetKO1Id);
  DatasetKO1IndexId = Cp1251ToUtf8(Link.DatasetKO1IndexId);
  DatasetKO2Id = Cp1251ToUtf8(Link.DatasetKO2Id);
  DatasetKO2IndexId = Cp1251ToUtf8(Link.DatasetKO2IndexId);
  Obligatory = Link.Obligatory;
}

std::string TMDItemIndexLinks::GetResultMDInfo(int Npp) const {
  // The names are escaped as in every other row; written raw, a ";" in one
  // moved the obligatory flag out of its column.
  return std::to_string(Npp) + ';' + StdCell(DatasetKO1Id) + ';' + StdCell(DatasetKO1IndexId) + ';' +
         StdCell(DatasetKO2Id) + ';' + StdCell(DatasetKO2IndexId) + ';' +
         std::to_string(static_cast<int>(Obligatory));
}

TMDItemIndexLinks* TMDCollectIndexLinks::GetItemIndexLinks(int Index) const {
  return ItemAs<TMDItemIndexLinks>(Index);
}

TMDItemIndexLinks* TMDCollectIndexLinks::AddItemIndexLinks() { return &AddNew<TMDItemIndexLinks>(); }

TMDItemIndexLinks* TMDCollectIndexLinks::GetItemIndexLinkById(const std::string& IndexName) const {
  for (int i = 0; i < Count(); ++i)
    if (TMDItemIndexLinks* l = GetItemIndexLinks(i);
        l && (l->DatasetKO1IndexId == IndexName || l->DatasetKO2IndexId == IndexName))
      return l;
  return nullptr;
}

void TMDCollectIndexLinks::InitRecord(const TMDOIndexLinks& RecLinks) {
  Clear();
  MDCommentInfo = const_cast<TMDOIndexLinks*>(&RecLinks);
  for (int i = 0; i < RecLinks.GetCount(); ++i) AddItemIndexLinks()->InitRecord(*RecLinks.Items(i));
}

void TMDCollectIndexLinks::GetResultMetadataInfo(TCfgRows& List) const {
  WriteItemRows(List, [](const TMDObj& Item, int Npp) {
    return static_cast<const TMDItemIndexLinks&>(Item).GetResultMDInfo(Npp);
  });
}

void TMDCollectIndexLinks::PrepareToImport(const IIndexLinkOperation* DSLink) {
  if (!DSLink) throw Exception("Error! TMDDSLink = nil  (TMDCollectIndexLinks.PrepareToImport(DSLink: TMDDSLink))");
  const auto sets = DSLink->ExternalDataSets();
  const auto addKey = [&sets](const std::string& DataSet, const std::string& Index, enumIndexLinkObligat Obligat) {
    for (const auto& s : sets)
      if (s.Indexes && s.Name == DataSet) {
        s.Indexes->ListKeyIndex.Add(Index, Obligat);
        return;
      }
  };
  for (int i = 0; i < Count(); ++i) {
    const TMDItemIndexLinks* l = GetItemIndexLinks(i);
    if (!l) continue;
    addKey(l->DatasetKO2Id, l->DatasetKO2IndexId, l->Obligatory);
    addKey(l->DatasetKO1Id, l->DatasetKO1IndexId, l->Obligatory);
  }
}

void TMDCollectIndexLinks::PrepareToExport(const IIndexLinkOperation* DSLink) {
  if (!DSLink || Count() > 0) return;
  auto sets = DSLink->ExternalDataSets();
  std::erase_if(sets, [](const IIndexLinkOperation::TDataSetIndexes& s) { return !s.Indexes; });
  if (sets.empty()) return;
  const auto link = [this](const std::string& Ds1, const std::string& Ix1, const std::string& Ds2,
                           const std::string& Ix2) {
    TMDItemIndexLinks* l = AddItemIndexLinks();
    l->DatasetKO1Id = Ds1;
    l->DatasetKO1IndexId = Ix1;
    l->DatasetKO2Id = Ds2;
    l->DatasetKO2IndexId = Ix2;
    return l;
  };
  const bool allIndexed =
      std::all_of(sets.begin(), sets.end(), [](const auto& s) { return s.Indexes->Count() > 0; });
  if (DSLink->IsJoin() && allIndexed) {
    // Every data set joins the first one, the first included, key by key.
    const auto& f = sets.front();
    const TKeyIndexList& fKeys = f.Indexes->ListKeyIndex;
    for (const auto& d : sets) {
      const TKeyIndexList& dKeys = d.Indexes->ListKeyIndex;
      for (int c = 0; c < std::min(fKeys.Count(), dKeys.Count()); ++c)
        if (f.Indexes->FindItemIndex(fKeys.Strings(c)) && d.Indexes->FindItemIndex(dKeys.Strings(c)))
          link(f.Name, fKeys.Strings(c), d.Name, dKeys.Strings(c));
    }
    return;
  }
  // Each data set pairs with the one before it; one search start serves the
  // whole walk.
  int s = 0;
  for (size_t k = 1; k < sets.size(); ++k) {
    const auto& a = sets[k - 1];
    const auto& b = sets[k];
    const TKeyIndexList& aKeys = a.Indexes->ListKeyIndex;
    const TKeyIndexList& bKeys = b.Indexes->ListKeyIndex;
    for (int i = 0; i < aKeys.Count(); ++i) {
      if (s >= bKeys.Count()) s = 0;
      for (int j = s; j < bKeys.Count(); ++j) {
        if (!b.Indexes->FindItemIndex(bKeys.Strings(j)) || !a.Indexes->FindItemIndex(aKeys.Strings(i))) continue;
        TMDItemIndexLinks* l = link(a.Name, aKeys.Strings(i), b.Name, bKeys.Strings(j));
        if (aKeys[i].Obligat != 0) l->Obligatory = static_cast<enumIndexLinkObligat>(aKeys[i].Obligat);
        ++s;
        break;
      }
    }
  }
}

// ---- Persistence ------------------------------------------------------------------

namespace {
constexpr const char* kIndexLinkObligatNames[] = {"iloObligatOff", "iloObligatOn", "iloNONE", "iloUNKNOWN"};
}  // namespace

struct TMDItemKeyExpressionsAccess {
  using A = TMDItemKeyExpressions;
  static constexpr TSyPropInfo kProps[] = {
      SyProp<&A::SerialNumber>("SerialNumber"),
      SyProp<&A::Expression>("Expression"),
      SyProp<&A::RuleID>("RuleID"),
  };
};

struct TMDItemIndexAccess {
  using A = TMDItemIndex;
  static constexpr TSyPropInfo kProps[] = {
      SyProp<&TMDObj::GetMDCaption, &TMDObj::SetMDCaption>("MDCaption"),
      SyProp<&A::fCollectVars>("CollectVars"),
      SyProp<&A::fCollectRules>("CollectRules"),
      SyProp<&A::fCollectConsts>("CollectConsts"),
      SyProp<&A::fCollectKeyExpressions>("CollectKeyExpressions"),
  };
};

struct TMDItemIndexLinksAccess {
  using A = TMDItemIndexLinks;
  static constexpr TSyPropInfo kProps[] = {
      SyProp<&A::NPP>("NPP"),
      SyProp<&A::DatasetKO1Id>("DatasetKO1Id"),
      SyProp<&A::DatasetKO1IndexId>("DatasetKO1IndexId"),
      SyProp<&A::DatasetKO2Id>("DatasetKO2Id"),
      SyProp<&A::DatasetKO2IndexId>("DatasetKO2IndexId"),
      SyEnumProp<&A::Obligatory>("Obligatory", kIndexLinkObligatNames, "enumIndexLinkObligat"),
  };
};

constinit const TSyClassInfo TMDItemKeyExpressions::ClassInfo =
    SyClassInfo<TMDItemKeyExpressions, TMDObj>("TMDItemKeyExpressions", TMDItemKeyExpressionsAccess::kProps);
constinit const TSyClassInfo TMDCollectIndexKeyExpressions::ClassInfo =
    SyClassInfo<TMDCollectIndexKeyExpressions, TMDRowCollection>("TMDCollectIndexKeyExpressions");
constinit const TSyClassInfo TMDItemIndex::ClassInfo =
    SyClassInfo<TMDItemIndex, TMDObj>("TMDItemIndex", TMDItemIndexAccess::kProps);
constinit const TSyClassInfo TMDCollectIndexes::ClassInfo =
    SyClassInfo<TMDCollectIndexes, TMDRowCollection>("TMDCollectIndexes");
constinit const TSyClassInfo TMDItemIndexLinks::ClassInfo =
    SyClassInfo<TMDItemIndexLinks, TMDObj>("TMDItemIndexLinks", TMDItemIndexLinksAccess::kProps);
constinit const TSyClassInfo TMDCollectIndexLinks::ClassInfo =
    SyClassInfo<TMDCollectIndexLinks, TMDRowCollection>("TMDCollectIndexLinks");

}  // namespace zavek
