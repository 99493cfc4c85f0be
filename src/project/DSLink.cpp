/*
 * Ties requested (base) data sets to KO data sets for one operation: the sets that take part,
 * their paired fields, keys and indexes, and the files that feed them. The order of the references
 * in FListDatasetURL decides the kind of operation, so the code that adds references keeps the
 * single set of a one-to-many link at place 0. InitRecord builds a link from metadata, ReplaceIds
 * swaps metadata names for project identifiers, and GetResultMetadataInfo writes the CFG rows.
 * Project texts are UTF-8 while metadata records and rows are 8-bit, so comparisons between them
 * need a conversion.
 */
#include "project/DSLink.h"

#include <map>
#include <set>

#include "Common/Sy/SyRegistry.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDOFieldLinks.h"
#include "metadata/model/MDOIndexLinks.h"
#include "metadata/model/MDOOperations.h"
#include "platform/Cp1251.h"
#include "platform/Exception.h"
#include "project/DataSetKO.h"
#include "project/ProjectRoot.h"
#include "carriers/MasterFileLink.h"
#include "runtime/MDEDataSetKO.h"
#include "runtime/MDEOperation.h"
#include "services/Dialogs.h"

namespace zavek {

namespace {

constexpr const char* kSectOperation = "OPERATIONSMETADATA\\OPERATIONSONDATASET";
constexpr const char* kSectDatasetInfo = "OPERATIONSMETADATA\\OPERATIONSONDATASET\\DATASETINFO";

std::string ReplaceLineBreaks(std::string Text) {
  // The search restarts from the beginning after a replacement and still ends, because the
  // inserted ", " holds no line break. "A\r\nB" becomes "A, B".
  for (size_t p; (p = Text.find("\r\n")) != std::string::npos;) Text.replace(p, 2, ", ");
  return Text;
}

std::string Quoted(const std::string& Text) { return "\"" + Text + "\""; }

[[noreturn]] void RaiseFieldNotFound(const std::string& Name) {
  throw Exception("Объект TMDField не найден с ID " + Name);
}

// Appends a key entry and gives the field of that name its key number.
void AppendKey(TMDDataSetKO& DS, const std::string& Name, const TMDOFieldKeyLink& Rec) {
  // The entry keeps the address of Rec, and KeyFieldRows and NumberOtherKeyFields read through it
  // later, so the metadata must outlive the key list. The entry goes in first because its position
  // is the number the field receives; a field entered twice ends up with the later number.
  const int Pos = DS.AppendKeyField(Name, &Rec);
  TMDField* f = DS.FindField(Name);
  if (!f) RaiseFieldNotFound(Name);
  f->KeyValue = Pos;
}

}  // namespace

// ---- Rules of an operation -------------------------------------------------------

void TMDCollectOperRules::GetResultMetadataInfo(TCfgRows& AList) const {
  // The rows come from the rules held by the operation's field links, not from items of this
  // collection, so without a link there is nothing to write.
  if (!fLink) return;
  std::set<std::string> Taken;
  TCfgRows Rows;
  int n = 0;
  for (int i = 0; i < fLink->CountFieldLink(); ++i) {
    const TMDFieldLink* fl = fLink->GetFieldLink(i);
    // Several field links can carry the same rule, but it gets one row: insert fails for a name
    // already seen. Links with rules R1, R1 and R2 give a count of 2 and rows numbered 1 and 2.
    if (!fl || !fl->HasRule() || !Taken.insert(fl->Rule().MDName()).second) continue;
    AddObjComments(Rows, fl->Rule(), ecdAttr);
    Rows.push_back(fl->Rule().GetResultMDInfo(++n));
  }
  // The rows are gathered apart because the section header stands before them and needs their
  // count. With no rules, the blank line and the header are left out as well.
  if (n == 0) return;
  AList.emplace_back();
  AddObjComments(AList, *this, ecdSect);
  AList.push_back(Utf8ToCp1251(MDCaption()) + ';' + std::to_string(n));
  AList.insert(AList.end(), Rows.begin(), Rows.end());
}

// ---- Operation link ----------------------------------------------------------------

TMDDSLink::TMDDSLink()
    : FListDatasetURL(std::make_unique<TMDCollectDatasetURL>()),
      fCollectVars(std::make_unique<TMDCollectVars>()),
      fCollectConsts(std::make_unique<TMDCollectConsts>()),
      fCollectIndexLinks(std::make_unique<TMDCollectIndexLinks>()),
      fCollectFieldLinks(std::make_unique<TMDCollectFieldKeyLinks>()),
      fCollectRules(std::make_unique<TMDCollectOperRules>(this)) {
  for (TMDObj* Part : {static_cast<TMDObj*>(FListDatasetURL.get()), static_cast<TMDObj*>(fCollectVars.get()),
                       static_cast<TMDObj*>(fCollectConsts.get()), static_cast<TMDObj*>(fCollectIndexLinks.get()),
                       static_cast<TMDObj*>(fCollectFieldLinks.get()), static_cast<TMDObj*>(fCollectRules.get())})
    AttachPart(*Part, *this);
  fCollectVars->SetMDCaption("OPERATIONSMETADATA\\OPERATIONSONDATASET\\VARS");
  fCollectConsts->SetMDCaption("OPERATIONSMETADATA\\OPERATIONSONDATASET\\CONSTS");
  fCollectIndexLinks->SetMDCaption("OPERATIONSMETADATA\\OPERATIONSONDATASET\\DATASETKOLINKBYINDEX");
  // The rules collection prints its caption as the section header, so this text is part of the CFG
  // output and not just a label.
  fCollectRules->SetMDCaption("OPERATIONSMETADATA\\OPERATIONSONDATASET\\RULES");
}

TMDDSLink::~TMDDSLink() = default;

// Derives the kind from the number and order of the references. Two make a conversion; three or
// more make a split when a KO set leads and a join otherwise, so [K1, B1, B2] is a split and [B1,
// K1, K2] a join. Fewer than two give tlNone.
enumTypeLink TMDDSLink::TypeLink() const {
  const int n = CountDS();
  if (n == 2) return tlConv;
  if (n < 3) return tlNone;
  return GetDSURL(0)->DatasetType == kTypeDataSetKO ? tlSplit : tlJoin;
}

// Differs from TypeLink in one case: three or more references led by a KO set count as a
// conversion here, not as a split.
enumTypeLink TMDDSLink::GetType() const {
  const int n = CountDS();
  if (n == 2) return tlConv;
  if (n < 3) return tlNone;
  return GetDSURL(0)->DatasetType == kTypeDataSetKO ? tlConv : tlJoin;
}

IMDProjectRoot* TMDDSLink::ParentProject() const { return ParentProjectOf(*this); }

// Base sets count too: a file on any reference makes the link non-empty, while IsExistFileLink
// looks only at references that are not base.
bool TMDDSLink::IsEmpty() const {
  for (int i = 0; i < CountDS(); ++i)
    if (GetDSURL(i)->ExistFileToOperate()) return false;
  return true;
}

std::string TMDDSLink::GetMDCaption() const {
  const char* Kind = "-";
  switch (TypeLink()) {
    case tlSplit: Kind = "Разделение"; break;
    case tlJoin: Kind = "Объединение"; break;
    case tlConv: Kind = "Конвертация"; break;
    case tlNone: break;
  }
  // The lists put one data set on a line, so their breaks become commas to keep the caption on one
  // line. A join of B with K1 and K2 reads "Объединение [B] и [K1, K2]".
  return std::string(Kind) + " [" + ReplaceLineBreaks(GetStrListDS(false)) + "] и [" +
         ReplaceLineBreaks(GetStrListDSKO(false)) + "]";
}

namespace {
// A requested data set's line with its type code, any other quoted.
std::string PrefixedLine(const TMDDataSet* DS, const std::string& Caption) {
  // Casting a null pointer gives null, so a reference that resolves to no data set takes the plain
  // quoted form too.
  if (const auto* Base = dynamic_cast<const TMDDatasetBase*>(DS))
    return std::string(enumTypeDatasetInfos[Base->ItemInstance().TypeDataset].Code) + " " + Quoted(Caption);
  return Quoted(Caption);
}
}  // namespace

std::string TMDDSLink::GetStrListDS(bool AddPrefix) const {
  if (CountDS() == 0) return {};
  const TMDDatasetURL* First = GetDSURL(0);
  // When place 0 is not a base set it holds the single KO side, and the base sets follow from
  // place 1. The separator goes before every line except the first, hence i > 1.
  if (!First->IsDatasetBase()) {
    std::string Text;
    for (int i = 1; i < CountDS(); ++i) {
      const TMDDatasetURL* Ref = GetDSURL(i);
      Text += (i > 1 ? "\r\n" : "") + (AddPrefix ? PrefixedLine(Ref->GetDataset(), Ref->Caption()) : Ref->Caption());
    }
    return Text;
  }
  const TMDDataSet* DS = AddPrefix ? First->GetDataset() : nullptr;
  return DS ? PrefixedLine(DS, First->Caption()) : First->Caption();
}

std::string TMDDSLink::GetStrListDSKO(bool AddPrefix) const {
  if (CountDS() == 0) return {};
  // A leading KO set is the single side and is quoted whatever AddPrefix says; otherwise the KO
  // sets follow from place 1.
  if (GetDSURL(0)->DatasetType == kTypeDataSetKO) return Quoted(GetDSURL(0)->Caption());
  std::string Text;
  for (int i = 1; i < CountDS(); ++i) {
    const TMDDatasetURL* Ref = GetDSURL(i);
    Text += (i > 1 ? "\r\n" : "") + (AddPrefix ? PrefixedLine(Ref->GetDataset(), Ref->Caption()) : Ref->Caption());
  }
  return Text;
}

std::string TMDDSLink::OperationCodeText() const {
  // Index links decide before the references are counted: two references alone give the CONV code,
  // but with an index link the code is JOIN.
  if (fCollectIndexLinks->Count() > 0) return std::string(enumTypeOperationInfos[toJOIN].Code);
  switch (TypeLink()) {
    case tlSplit: return std::string(enumTypeOperationInfos[toSPLIT].Code);
    case tlJoin: return std::string(enumTypeOperationInfos[toJOIN].Code);
    case tlConv: return std::string(enumTypeOperationInfos[toCONV].Code);
    case tlNone: break;
  }
  return {};
}

std::string TMDDSLink::GetViewInfoIndexLink(const TMDDatasetURL* ParentDSURL) const {
  std::string Text;
  if (fCollectIndexLinks->Count() > 0) {
    // Stays null for a null, base or unresolved reference; the loop below then lists all index
    // links instead of those that concern one set.
    const auto* KO = ParentDSURL ? dynamic_cast<const TMDDataSetKO*>(ParentDSURL->GetDataset()) : nullptr;
    const bool AllIndexed = IsAllDatasetHaveIndex();
    const bool Qualified = TypeLink() == tlJoin && AllIndexed;
    const auto Pair = [Qualified](const std::string& Ds1, const std::string& Ix1, const std::string& Ds2,
                                  const std::string& Ix2) {
      // In the qualified form the pair names its sets, as in K1.IX1=K2.IX2; the short form is
      // IX1=IX2.
      return Qualified ? Ds1 + "." + Ix1 + "=" + Ds2 + "." + Ix2 : Ix1 + "=" + Ix2;
    };
    for (int i = 0; i < fCollectIndexLinks->Count(); ++i) {
      const TMDItemIndexLinks* l = fCollectIndexLinks->GetItemIndexLinks(i);
      if (!l) continue;
      std::string Piece;
      if (KO && !AllIndexed) {
        // The set asked about comes first, whichever side of the link names it: for K2, a link of
        // K1's IX1 to K2's IX2 reads IX2=IX1. A link that names neither side leaves Piece empty.
        if (l->DatasetKO1Id == KO->MDName())
          Piece = Pair(l->DatasetKO1Id, l->DatasetKO1IndexId, l->DatasetKO2Id, l->DatasetKO2IndexId);
        else if (l->DatasetKO2Id == KO->MDName())
          Piece = Pair(l->DatasetKO2Id, l->DatasetKO2IndexId, l->DatasetKO1Id, l->DatasetKO1IndexId);
      } else {
        Piece = Pair(l->DatasetKO1Id, l->DatasetKO1IndexId, l->DatasetKO2Id, l->DatasetKO2IndexId);
      }
      // Links that do not concern the reference add no separator either.
      if (!Piece.empty()) Text += (Text.empty() ? "" : ", ") + Piece;
    }
  }
  // With no index link to show, the text falls back to the names of the reference's own indexes. A
  // null, base or unresolved reference gives an empty text.
  if (!Text.empty()) return Text;
  for (int i = 0; i < CountDS(); ++i) {
    const TMDDatasetURL* Ref = GetDSURL(i);
    if (Ref != ParentDSURL || Ref->IsDatasetBase()) continue;
    if (const auto* KO = dynamic_cast<const TMDDataSetKO*>(Ref->GetDataset()))
      for (int j = 0; j < KO->CollectIndexes().Count(); ++j)
        if (const TMDObj* ix = KO->CollectIndexes().Items(j)) Text += (Text.empty() ? "" : ", ") + ix->MDName();
    break;
  }
  return Text;
}

// The entries point into the index collections of the data sets themselves, so the result may be
// used only while those sets live. References that do not resolve to a KO set are left out.
std::vector<IIndexLinkOperation::TDataSetIndexes> TMDDSLink::ExternalDataSets() const {
  std::vector<TDataSetIndexes> Sets;
  for (int i = 0; i < CountDS(); ++i) {
    if (GetDSURL(i)->IsDatasetBase()) continue;
    if (auto* KO = dynamic_cast<TMDDataSetKO*>(GetDS(i))) Sets.push_back({KO->MDName(), &KO->CollectIndexes()});
  }
  return Sets;
}

// ---- Data sets -----------------------------------------------------------------------

void TMDDSLink::InitDatasetForRandomDocuments() {
  FListDatasetURL->Clear();
  FListDatasetURL->Add(std::make_unique<TMDDatasetBaseURLFake>());
}

int TMDDSLink::AddDS(TMDDataSet& NewDS) {
  auto Ref = std::make_unique<TMDDatasetURL>();
  Ref->InitDataset(NewDS);
  // Claims the set for this operation: it is marked as not accessible and names this link as its
  // master. FreeDataSet undoes both settings, so the two places must change together.
  NewDS.SetEnabledAccessibilityByOperation(false);
  NewDS.SetIdMasterDSLink(Id());
  return FListDatasetURL->Add(std::move(Ref));
}

void TMDDSLink::FreeDataSet(TMDDataSet& DS) {
  DS.SetEnabledAccessibilityByOperation(true);
  DS.SetIdMasterDSLink("");
}

int TMDDSLink::PutDSFirst(TMDDataSet& NewDS, bool ReplaceFirst) {
  if (CountDS() == 0) return -1;
  // The old set goes before the new one is added. If both are the same object, DeleteDS releases
  // it and AddDS claims it again; in the other order it would end up released while still listed.
  if (ReplaceFirst) DeleteDS(0);
  const int Pos = AddDS(NewDS);
  FListDatasetURL->Move(Pos, 0);
  return Pos;
}

// Chooses the place of a new set. A KO set, or any set in an empty link, is appended. A base set
// goes to the front when the leading reference is not base, and otherwise replaces the leading
// base set, after a question if ShowQuestion is set. -1 means the user declined and nothing was
// changed.
int TMDDSLink::AppentDS(TMDDataSet& NewDS, bool ShowQuestion) {
  if (CountDS() == 0 || !dynamic_cast<TMDDatasetBase*>(&NewDS)) return AddDS(NewDS);
  if (!GetDSURL(0)->IsDatasetBase()) return PutDSFirst(NewDS, false);
  TMDDataSet* Present = GetDS(0);
  if (ShowQuestion) {
    const std::string Text = "Заменить набор данных: \r\n   " + GetDSURL(0)->Caption() + " \r\n на: \r\n   " +
                             NewDS.MDCaption() + "?";
    if (!AskConfirmation(Text)) return -1;
  }
  if (Present) FreeDataSet(*Present);
  return PutDSFirst(NewDS, true);
}

void TMDDSLink::DeleteDS(int IndexDS) {
  TMDDatasetURL* Ref = GetDSURL(IndexDS);
  TMDDataSet* DS = Ref ? Ref->GetDataset() : nullptr;
  // An index out of range and a reference that resolves to no data set both end here, with the
  // list and the field links unchanged.
  if (!DS) return;
  const bool External = dynamic_cast<TMDDataSetKO*>(DS) != nullptr;
  // Field links name a set by its identifier, so that is needed to find the sides to empty. KO
  // sets stand on the right side of a field link, base sets on the left.
  const std::string DSId = DS->Id();
  // Counting down keeps the remaining indexes right even if checking a link should take it out of
  // the list.
  for (int i = CountFieldLink() - 1; i >= 0; --i) {
    TMDFieldLink* fl = GetFieldLink(i);
    if (!fl) continue;
    TMDFieldURL& Side = External ? fl->RightSide() : fl->LeftSide();
    if (Side.DatasetID == DSId) Side.Clean();
    fl->CheckValid(true);
  }
  FreeDataSet(*DS);
  FListDatasetURL->Delete(IndexDS);
}

void TMDDSLink::DeleteDSbyPointer(TMDObj* ADS) {
  auto* DS = dynamic_cast<TMDDataSet*>(ADS);
  if (!DS) return;
  for (int i = 0; i < CountDS(); ++i) {
    const TMDDatasetURL* Ref = GetDSURL(i);
    if (Ref->DatasetType == DS->ClassName() && Ref->DatasetID == DS->Id()) {
      // DeleteDS returns before its own release when the reference does not resolve, so the set is
      // released here first. On the usual path the release runs twice with the same values.
      FreeDataSet(*DS);
      DeleteDS(i);
      return;
    }
  }
}

// Moves a reference within the list; an index out of range changes nothing. A move to or from
// place 0 can change the answer of TypeLink.
void TMDDSLink::ReplaceDS(int CurrIndexDS, int NewIndexDS) {
  const int n = CountDS();
  if (CurrIndexDS >= 0 && CurrIndexDS < n && NewIndexDS >= 0 && NewIndexDS < n)
    FListDatasetURL->Move(CurrIndexDS, NewIndexDS);
}

bool TMDDSLink::CheckTypeDS(int IndexDS, const TMDDataSet& NewDS) const {
  const TMDDataSet* DS = GetDS(IndexDS);
  // Each class answers the address of its own static ClassInfo, so this asks for the very same
  // class; a derived one does not match.
  return DS && DS->ClassType() == NewDS.ClassType();
}

// True releases the sets in the way of FreeDataSet, false claims them in the way of AddDS; the
// references stay listed in both cases.
void TMDDSLink::SetDSEnabled(bool AValue) {
  for (int i = 0; i < CountDS(); ++i)
    if (TMDDataSet* DS = GetDS(i)) {
      DS->SetEnabledAccessibilityByOperation(AValue);
      DS->SetIdMasterDSLink(AValue ? std::string() : Id());
    }
}

void TMDDSLink::FullClear() {
  Clear();
  FListDatasetURL->Clear();
}

// Null outside the list, so callers may ask for place 0 of an empty link. Loops bounded by
// CountDS() use the result unchecked and rely on the list holding no null item.
TMDDatasetURL* TMDDSLink::GetDSURL(int Index) const {
  return Index >= 0 && Index < CountDS() ? FListDatasetURL->GetItem(Index) : nullptr;
}

TMDDataSet* TMDDSLink::GetDS(int Index) const {
  const TMDDatasetURL* Ref = GetDSURL(Index);
  return Ref ? Ref->GetDataset() : nullptr;
}

// An empty ValueIdDS asks for the first base reference at any place, whereas GetRootDSBase accepts
// place 0 only. For the split [K1, B1, B2] this gives B1 and GetRootDSBase gives null.
TMDDatasetURL* TMDDSLink::GetDSBaseURL(const std::string& ValueIdDS) const {
  for (int i = 0; i < CountDS(); ++i)
    if (TMDDatasetURL* Ref = GetDSURL(i); Ref->IsDatasetBase() && (ValueIdDS.empty() || Ref->DatasetID == ValueIdDS))
      return Ref;
  return nullptr;
}

TMDDatasetURL* TMDDSLink::GetDSKOURL(const std::string& ValueIdDS) const {
  for (int i = 0; i < CountDS(); ++i)
    if (TMDDatasetURL* Ref = GetDSURL(i); Ref->DatasetType == kTypeDataSetKO && Ref->DatasetID == ValueIdDS)
      return Ref;
  return nullptr;
}

TMDDatasetBase* TMDDSLink::GetDSBase() const {
  const TMDDatasetURL* Ref = GetDSBaseURL("");
  return Ref ? dynamic_cast<TMDDatasetBase*>(Ref->GetDataset()) : nullptr;
}

TMDDatasetURL* TMDDSLink::GetRootDSBase() const {
  TMDDatasetURL* Ref = GetDSURL(0);
  return Ref && Ref->IsDatasetBase() ? Ref : nullptr;
}

// Compares what the reference itself stores, so it works before the data set can be resolved.
// FindDSByName and GetDSURLbyName need the data set object.
bool TMDDSLink::FindDS(const std::string& ADatasetID, const std::string& TypeDS) const {
  for (int i = 0; i < CountDS(); ++i)
    if (const TMDDatasetURL* Ref = GetDSURL(i); Ref->DatasetID == ADatasetID && Ref->DatasetType == TypeDS)
      return true;
  return false;
}

TMDDataSet* TMDDSLink::FindDSByName(const std::string& DatasetName, const std::string& TypeDataset) const {
  for (int i = 0; i < CountDS(); ++i)
    if (TMDDataSet* DS = GetDS(i); DS && DS->MDName() == DatasetName && DS->ClassName() == TypeDataset) return DS;
  return nullptr;
}

TMDDatasetURL* TMDDSLink::GetDSURLbyName(const std::string& MDName, const std::string& TypeDS) const {
  for (int i = 0; i < CountDS(); ++i) {
    TMDDatasetURL* Ref = GetDSURL(i);
    if (Ref->DatasetType != TypeDS) continue;
    if (const TMDDataSet* DS = Ref->GetDataset(); DS && DS->MDName() == MDName) return Ref;
  }
  return nullptr;
}

bool TMDDSLink::IsAllDatasetHaveIndex() const {
  for (int i = 0; i < CountDS(); ++i) {
    if (GetDSURL(i)->IsDatasetBase()) continue;
    if (const auto* KO = dynamic_cast<const TMDDataSetKO*>(GetDS(i)); KO && KO->KeyFieldCount() > 0) return true;
  }
  return false;
}

// Only a join can answer true. Place 0 is its base set, so the comparison starts at place 1, and
// -1 means no KO set has been met yet. Key counts 2, 2 and 3 give false; references that do not
// resolve are skipped.
bool TMDDSLink::IsCountKeyValueEqual() const {
  if (TypeLink() != tlJoin) return false;
  int Keys = -1;
  for (int i = 1; i < CountDS(); ++i) {
    const auto* KO = dynamic_cast<const TMDDataSetKO*>(GetDS(i));
    if (!KO) continue;
    if (Keys == -1)
      Keys = KO->KeyFieldCount();
    else if (KO->KeyFieldCount() != Keys)
      return false;
  }
  return true;
}

bool TMDDSLink::IsExistFileLink() const {
  for (int i = 0; i < CountDS(); ++i)
    if (const TMDDatasetURL* Ref = GetDSURL(i); !Ref->IsDatasetBase() && Ref->ExistFileToOperate()) return true;
  return false;
}

// ---- Field links -------------------------------------------------------------------

TMDFieldLink* TMDDSLink::AddFieldLink() {
  auto Owned = std::make_unique<TMDFieldLink>();
  TMDFieldLink* Link = Owned.get();
  Add(std::move(Owned));
  // The handler runs when the link is already in the list but before the caller has filled it, so
  // during InitRecord it sees an empty link.
  if (OnAddFieldLink) OnAddFieldLink(*this, *Link);
  return Link;
}

// More than a search: the field is put into the first link whose side is free, the right side for
// a field of a KO set and the left side for others. Null means no link had room and the field was
// not placed.
TMDFieldLink* TMDDSLink::FindFirstEmptyFieldLink(TMDField& AField) {
  const bool External = dynamic_cast<TMDDataSetKO*>(AField.ParentDataset()) != nullptr;
  for (int i = 0; i < CountFieldLink(); ++i) {
    TMDFieldLink* fl = GetFieldLink(i);
    if (fl && (External ? fl->RightSide() : fl->LeftSide()).Empty()) {
      fl->AddField(AField);
      return fl;
    }
  }
  return nullptr;
}

namespace {
bool SideNames(const TMDFieldURL& Side, const TMDField& Field) {
  // Two data sets can have fields of the same name, so the set's identifier must match too. A
  // field without a parent set matches nothing.
  const TMDDataSet* DS = Field.ParentDataset();
  return DS && Side.FieldID == Field.MDName() && Side.DatasetID == DS->Id();
}
}  // namespace

bool TMDDSLink::FindFieldDS(const TMDField& AValue) const {
  for (int i = 0; i < CountFieldLink(); ++i)
    if (const TMDFieldLink* fl = GetFieldLink(i); fl && SideNames(fl->LeftSide(), AValue)) return true;
  return false;
}

bool TMDDSLink::FindFieldDSKO(const TMDField& AValue) const {
  for (int i = 0; i < CountFieldLink(); ++i)
    if (const TMDFieldLink* fl = GetFieldLink(i); fl && SideNames(fl->RightSide(), AValue)) return true;
  return false;
}

void TMDDSLink::CleanAllFieldLink() {
  // The links are cleaned while they still exist; Clear then removes them from the list.
  for (int i = 0; i < CountFieldLink(); ++i)
    if (TMDFieldLink* fl = GetFieldLink(i)) fl->Clean();
  Clear();
}

// ---- Files ---------------------------------------------------------------------------

void TMDDSLink::ClearFileLink() {
  for (int i = 0; i < CountDS(); ++i) GetDSURL(i)->CollectFilesMaster().Clear();
}

void TMDDSLink::ClearLinks() {
  for (int i = 0; i < CountDS(); ++i) GetDSURL(i)->CollectFilesMaster().ClearLinks();
}

bool TMDDSLink::ReplaceIdForFileLink(const std::string& OldId, const std::string& NewId) {
  for (int i = 0; i < CountDS(); ++i) {
    const TMDCollectMasterFiles& Files = GetDSURL(i)->CollectFilesMaster();
    for (int j = 0; j < Files.Count(); ++j) {
      TMDMasterFileLink* l = Files.GetItemFile(j);
      if (!l || l->SourceID() != OldId) continue;
      // A link names its file through its published identifier; binding it
      // to a file object is the carriers' business.
      SyFindProp(l->ClassType(), "SourceID")->SetValue(*l, TSyValue::FromText(NewId));
      return true;
    }
  }
  return false;
}

void TMDDSLink::PrepareMDTambrixForRun(const TMDEOperation& RecOperationInfo) {
  for (int i = 0; i < CountDS(); ++i) {
    TMDDatasetURL* Ref = GetDSURL(i);
    if (Ref->IsDatasetBase()) continue;
    // The run knows its data sets by 8-bit identifiers, so the project name is converted for the
    // lookup. A reference that does not resolve is passed over.
    if (const TMDDataSet* DS = Ref->GetDataset())
      Ref->PrepareMDTambrixForRun(RecOperationInfo.DataSetsKO().DSKOByDSKOId(Utf8ToCp1251(DS->MDName())));
  }
}

void TMDDSLink::PrepareSharedFilesForRun(const TMDEOperation& RecOperationInfo,
                                         const std::vector<TMDDSLink*>& RunLinks) {
  // Covers the case where operations of one run share a KO set but only one of them has its file.
  // If X has a file for K1, and Y uses K1 and K2 with a file for K2 only, preparing Y passes X's
  // files for K1 to the run. Virtual references neither give nor take files.
  auto external = [](const TMDDatasetURL* Ref) { return Ref && !Ref->IsDatasetBase() && !Ref->IsVirtual; };
  bool ownFiles = false;
  for (int i = 0; i < CountDS() && !ownFiles; ++i)
    ownFiles = external(GetDSURL(i)) && GetDSURL(i)->ExistFileToOperate();
  // An operation nobody gave a file stays out of the run.
  if (!ownFiles) return;
  for (int i = 0; i < CountDS(); ++i) {
    TMDDatasetURL* Ref = GetDSURL(i);
    const TMDDataSet* DS = external(Ref) && !Ref->ExistFileToOperate() ? Ref->GetDataset() : nullptr;
    if (!dynamic_cast<const TMDDataSetKO*>(DS)) continue;
    TMDDatasetURL* Owner = nullptr;
    for (TMDDSLink* Other : RunLinks) {
      if (!Other || Other == this) continue;
      // Sets are matched by object, not by name or identifier. The first owner in the order of
      // RunLinks wins, and the test of Owner ends the inner loop as soon as it is found.
      for (int j = 0; j < Other->CountDS() && !Owner; ++j)
        if (TMDDatasetURL* R = Other->GetDSURL(j); external(R) && R->ExistFileToOperate() && R->GetDataset() == DS)
          Owner = R;
      if (Owner) break;
    }
    if (!Owner) continue;
    TMDEDataSetKO* RunDS = RecOperationInfo.DataSetsKO().DSKOByDSKOId(Utf8ToCp1251(DS->MDName()));
    // Files have been found for this set by now, so its absence from the run is an error and not a
    // reason to skip it.
    if (!RunDS) throw Exception("Param is NULL \r\nTMDDatasetURL.PrepareMDTambrixForRun(DataSetKO: TMDEDataSetKO");
    Owner->CollectFilesMaster().PrepareMDTambrixForRun(RunDS->Files);
  }
}

void TMDDSLink::AddDocsToList(EDocList& List) {
  for (int i = 0; i < CountDS(); ++i)
    if (TMDDatasetURL* Ref = GetDSURL(i); !Ref->IsDatasetBase()) Ref->AddToDocList(List);
}

// ---- Build from metadata ---------------------------------------------------------------

TMDDatasetURL* TMDDSLink::AddReferenceOnce(const std::string& DatasetID, const std::string& TypeName) {
  // Null tells the caller that the reference was there before, so settings meant for a new
  // reference are not applied again.
  if (FindDS(DatasetID, TypeName)) return nullptr;
  auto Owned = std::make_unique<TMDDatasetURL>();
  TMDDatasetURL* Ref = Owned.get();
  Ref->DatasetID = DatasetID;
  Ref->InstanceId = DatasetID;
  Ref->DatasetType = TypeName;
  const int n = CountDS();
  const bool SameAsFirst = n > 0 && GetDSURL(0)->DatasetType == TypeName;
  // The third reference shows which side is the single one. Adding B2 to [B1, K1] exchanges the
  // two and appends, giving [K1, B1, B2], a split; adding K2 leaves B1 in front, giving [B1, K1,
  // K2], a join.
  if (n == 2 && SameAsFirst) FListDatasetURL->Exchange(0, 1);
  const int Pos = FListDatasetURL->Add(std::move(Owned));
  if (n != 2 && SameAsFirst) FListDatasetURL->Move(Pos, 0);
  return Ref;
}

// The order of the steps matters: field links bring in the first references, key numbering needs
// the main set among them, and index and key links then add the sets still missing. Rec and its
// parts must outlive this link, which keeps pointers to them for the comments and key rows.
void TMDDSLink::InitRecord(const std::vector<TMDODatasetKO*>& RecDSKO, const TMDOOperation& Rec) {
  MDCommentInfo = const_cast<TMDOOperation*>(&Rec);
  const TMDOFieldKeyLinks& KeyLinks = Rec.FieldKeyLinks();
  const std::string MainKO = KeyLinks.GetCount() > 0 ? Cp1251ToUtf8(KeyLinks.Items(0)->DatasetKO1Id) : std::string();
  TMDDatasetURL* Main = nullptr;
  for (int i = 0; i < Rec.FieldLinks().GetCount(); ++i) {
    // The link is added before the null test, so a null record still leaves an empty field link in
    // its place.
    TMDFieldLink* fl = AddFieldLink();
    const TMDOFieldLink* m = Rec.FieldLinks().Items(i);
    if (!m) continue;
    fl->InitRecord(*m, Rec);
    // The reference is listed under its metadata identifier, but its instance identifier is that
    // of the operation and replaces the default set by AddReferenceOnce.
    if (TMDDatasetURL* Ref = AddReferenceOnce(Cp1251ToUtf8(m->DatasetId), kTypeDatasetBase))
      Ref->InstanceId = Cp1251ToUtf8(Rec.GetInstanceId());
    TMDDatasetURL* RefKO = AddReferenceOnce(Cp1251ToUtf8(m->DatasetKOId), kTypeDataSetKO);
    // A reference comes back only when it is new, so Main is caught the first time a field link
    // names the main set. If none does, the key numbering below is skipped.
    if (!Main && RefKO && KeyLinks.GetCount() > 0 && RefKO->DatasetID == MainKO) Main = RefKO;
  }

  // Key numbering of a JOIN: the main data set's key fields in the order of
  // its key links, then the same positions in every other data set, so that
  // key position n of all of them forms one match key.
  if (TMDDataSetKO* M = Main ? dynamic_cast<TMDDataSetKO*>(Main->GetDatasetByMetadataId()) : nullptr) {
    // Old entries would make fields look known in the test below and shift the new positions, so
    // numbering starts from an empty list.
    M->ClearKeyFields();
    const std::string& First = KeyLinks.Items(0)->DatasetKO1Id;
    for (int j = 0; j < KeyLinks.GetCount(); ++j) {
      const TMDOFieldKeyLink& L = *KeyLinks.Items(j);
      if (L.DatasetKO1Id != First) continue;
      const std::string Name = Cp1251ToUtf8(L.DatasetKO1FieldId);
      bool Known = false;
      for (const auto& k : M->ListKeyField()) Known = Known || k.Name == Name;
      if (!Known) {
        AppendKey(*M, Name, L);
        continue;
      }
      // A main field that already has an entry gets another when the nearest earlier link of that
      // field has a different second set or field number. Links from A to K2 and from A to K3 give
      // two entries for A, one for each second set.
      for (int e = j - 1; e >= 0; --e) {
        const TMDOFieldKeyLink& E = *KeyLinks.Items(e);
        if (E.DatasetKO1FieldId != L.DatasetKO1FieldId) continue;
        if (E.DatasetKO2Id != L.DatasetKO2Id || E.DatasetKO1FieldNum != L.DatasetKO1FieldNum) AppendKey(*M, Name, L);
        break;
      }
    }
    NumberOtherKeyFields(RecDSKO, Rec, *M);
  }

  fCollectIndexLinks->InitRecord(Rec.IndexLinks());
  for (int i = 0; i < fCollectIndexLinks->Count(); ++i)
    if (const TMDItemIndexLinks* il = fCollectIndexLinks->GetItemIndexLinks(i)) {
      AddReferenceOnce(il->DatasetKO1Id, kTypeDataSetKO);
      AddReferenceOnce(il->DatasetKO2Id, kTypeDataSetKO);
    }

  fCollectFieldLinks->InitRecord(KeyLinks);
  for (int i = 0; i < KeyLinks.GetCount(); ++i) {
    AddReferenceOnce(Cp1251ToUtf8(KeyLinks.Items(i)->DatasetKO1Id), kTypeDataSetKO);
    AddReferenceOnce(Cp1251ToUtf8(KeyLinks.Items(i)->DatasetKO2Id), kTypeDataSetKO);
  }

  // Looked up once all references are listed. The pointer does not own its target, and
  // GetResultMetadataInfo looks it up afresh because the list may have changed by then.
  FDSBaseURL = GetDSBaseURL("");
  if (FDSBaseURL) FDSBaseURL->MDCommentInfo = &Rec.DatasetInfo();
  fCollectConsts->InitRecord(Rec.Consts());
  fCollectVars->InitRecord(Rec.Vars());
  fCollectRules->InitRecord(Rec.Rules());
}

void TMDDSLink::NumberOtherKeyFields(const std::vector<TMDODatasetKO*>& RecDSKO, const TMDOOperation& Rec,
                                     TMDDataSetKO& Main) {
  const TMDOFieldKeyLinks& KeyLinks = Rec.FieldKeyLinks();
  // Counts the key fields appended over all second sets, to be compared at the end with the
  // entries of the main set. That list must be complete before this method is called.
  int Counter = 0;
  const TMDODatasetKO* Last = nullptr;
  const auto KeyOf = [](const std::string& Field, int Num) { return Field + std::to_string(Num); };
  for (const TMDODatasetKO* D : RecDSKO) {
    if (!D) continue;
    for (int k = 0; k < KeyLinks.GetCount(); ++k) {
      const TMDOFieldKeyLink& K = *KeyLinks.Items(k);
      // A set is handled at the first key link that names it as the second one; Last then turns
      // away its remaining links. The main set is left out because InitRecord has numbered it.
      if (K.DatasetKO2Id != D->Id || Cp1251ToUtf8(D->Id) == Main.MDName() || D == Last) continue;
      const std::string DId = Cp1251ToUtf8(D->Id);
      TMDDatasetURL* Ref = GetDSKOURL(DId);
      if (!Ref) Ref = AddReferenceOnce(DId, kTypeDataSetKO);
      if (!Ref) return;
      auto* O = dynamic_cast<TMDDataSetKO*>(Ref->GetDatasetByMetadataId());
      if (!O) throw Exception("Ошибочный идентификатор набора данных КО (процедура InitFieldKeyLinks)");
      // The map key joins the main field and its number, so field KOD with number 2 is found under
      // "KOD2". For a repeated key, emplace keeps the first link. Starting at k misses nothing, as
      // no earlier link names this set as the second one.
      std::map<std::string, const TMDOFieldKeyLink*> Pairs;
      for (int t = k; t < KeyLinks.GetCount(); ++t) {
        const TMDOFieldKeyLink& T = *KeyLinks.Items(t);
        if (T.DatasetKO2Id == K.DatasetKO2Id) Pairs.emplace(KeyOf(T.DatasetKO1FieldId, T.DatasetKO1FieldNum), &T);
      }
      // Walking the main set's entries, and not the links, appends the partner fields in the order
      // of the main keys even when the links come in another order.
      for (size_t e = 0; e < Main.ListKeyField().size(); ++e) {
        const TMDDataSetKO::TKeyField& E = Main.ListKeyField()[e];
        if (!E.Rec || E.Rec->DatasetKO2Id != D->Id) continue;
        const auto Hit = Pairs.find(KeyOf(Utf8ToCp1251(E.Name), E.Rec->DatasetKO1FieldNum));
        if (Hit == Pairs.end()) continue;
        const TMDOFieldKeyLink& H = *Hit->second;
        const std::string Second = Cp1251ToUtf8(H.DatasetKO2FieldId);
        // A field already entered under the same field number is neither appended nor counted
        // again.
        bool Taken = false;
        for (const auto& o : O->ListKeyField())
          Taken = Taken || (o.Name == Second && o.Rec && o.Rec->DatasetKO1FieldNum == H.DatasetKO1FieldNum);
        if (Taken) continue;
        ++Counter;
        AppendKey(*O, Second, H);
      }
      Last = D;
    }
  }
  // With 3 main entries and only 2 partner fields appended, some main key has no counterpart and
  // the positions would not line up, so the build stops here.
  if (Counter < Main.KeyFieldCount())
    throw Exception("Ошибка! Пропущено поле, нельзя правильно расставить номера ключевых полей");
}

void TMDDSLink::ReplaceIds(const TDataSetsByName& List, bool Requested) {
  if (List.empty()) return;
  for (int i = 0; i < CountDS(); ++i) {
    TMDDatasetURL* Ref = GetDSURL(i);
    // Requested selects base references and the left sides of field links; otherwise KO references
    // and right sides are changed.
    if (Requested ? !Ref->IsDatasetBase() : Ref->DatasetType != kTypeDataSetKO) continue;
    TMDDataSet* DS = nullptr;
    for (const auto& [Name, Obj] : List)
      if (Name == Ref->DatasetID) {
        // The first entry with a matching name decides. If its object is not a data set, the
        // reference keeps its identifier.
        DS = dynamic_cast<TMDDataSet*>(Obj);
        break;
      }
    if (!DS) continue;
    // Field links repeat the identifier of the set, so the old value is kept to find their sides
    // and change them along with the reference. A side left behind would no longer be matched by
    // SideNames or DeleteDS.
    const std::string Old = Ref->DatasetID;
    Ref->DatasetID = DS->Id();
    DS->SetIdMasterDSLink(Id());
    for (int j = 0; j < CountFieldLink(); ++j)
      if (TMDFieldLink* fl = GetFieldLink(j)) {
        TMDFieldURL& Side = Requested ? fl->LeftSide() : fl->RightSide();
        if (Side.DatasetID == Old) Side.DatasetID = DS->Id();
      }
  }
}

void TMDDSLink::ReplaceDatasetIds(const TDataSetsByName& List) { ReplaceIds(List, true); }
void TMDDSLink::ReplaceDatasetKOIds(const TDataSetsByName& List) { ReplaceIds(List, false); }

// ---- CFG rows -------------------------------------------------------------------------

void TMDDSLink::KeyFieldRows(TCfgRows& List) const {
  // Derives the key link rows from the key lists of the sets, with place 1 as the main set because
  // a join has its base set at place 0. List is filled only at the end, so an early return leaves
  // it untouched.
  if (CountDS() < 2) return;
  const auto* Main = dynamic_cast<const TMDDataSetKO*>(GetDS(1));
  if (!Main) return;
  TCfgRows Lead, Rows;
  const auto& MainKeys = Main->ListKeyField();
  if (!MainKeys.empty() && MainKeys[0].Rec) AddCommentText(Lead, MainKeys[0].Rec->GetComments(ecdSect));
  int n = 0;
  for (int i = 2; i < CountDS(); ++i) {
    const auto* O = dynamic_cast<const TMDDataSetKO*>(GetDS(i));
    if (!O) return;
    const auto& Keys = O->ListKeyField();
    // Keys pair up by position, and the shorter list ends the pairing. Main keys A and B against
    // C, D of one set and E, F of the next give rows 1 to 4: A-C, B-D, A-E, B-F. A key without a
    // source record gets -1 as its field number.
    for (size_t j = 0; j < MainKeys.size() && j < Keys.size(); ++j) {
      if (Keys[j].Rec) AddCommentText(Rows, Keys[j].Rec->GetComments(ecdAttr));
      Rows.push_back(FieldKeyLinkRow(++n, Main->MDName(), MainKeys[j].Name, O->MDName(), Keys[j].Name,
                                     Keys[j].Rec ? Keys[j].Rec->DatasetKO1FieldNum : -1));
    }
  }
  List.insert(List.end(), Lead.begin(), Lead.end());
  if (n > 0) List.push_back(std::string(kSectDatasetKOLink) + ';' + std::to_string(n));
  List.insert(List.end(), Rows.begin(), Rows.end());
}

void TMDDSLink::GetResultMetadataInfo(TCfgRows& List) const {
  if (CountFieldLink() > 0) {
    AddObjComments(List, *this, ecdSect);
    List.push_back(std::string(kSectOperation) + ';' + std::to_string(CountFieldLink()) + ';' +
                   Utf8ToCp1251(OperationCodeText()));
    for (int i = 0; i < CountFieldLink(); ++i)
      if (const TMDFieldLink* fl = GetFieldLink(i)) fl->GetResultMetadataInfo(List);
  }
  FDSBaseURL = GetDSBaseURL("");
  if (FDSBaseURL && !FDSBaseURL->InstanceId.empty()) {
    AddObjComments(List, *FDSBaseURL, ecdSect);
    List.emplace_back(kSectDatasetInfo);
    AddObjComments(List, *FDSBaseURL, ecdAttr);
    List.push_back(StdCell(FDSBaseURL->InstanceId));
  }
  List.emplace_back();
  // Key rows belong to a join only. Those of the key link collection come first in choice; if it
  // yields none, they are derived from the key lists. The separate buffer makes that emptiness
  // visible, as List already holds rows.
  if (TypeLink() == tlJoin) {
    TCfgRows Keys;
    fCollectFieldLinks->GetResultMetadataInfo(Keys);
    if (Keys.empty()) KeyFieldRows(Keys);
    List.insert(List.end(), Keys.begin(), Keys.end());
  }
  fCollectIndexLinks->GetResultMetadataInfo(List);
  fCollectVars->GetResultMetadataInfo(List);
  fCollectConsts->GetResultMetadataInfo(List);
  fCollectRules->GetResultMetadataInfo(List);
}

// ---- Collection of links ------------------------------------------------------------

bool TMDCollectLinks::IsEmpty() const {
  for (int i = 0; i < Count(); ++i)
    if (const TMDDSLink* l = GetItemLink(i); l && !l->IsEmpty()) return false;
  return true;
}

// A link counts by its own IsVirtual flag, whatever its references are; null items are left out.
int TMDCollectLinks::CountNonVirtual() const {
  int n = 0;
  for (int i = 0; i < Count(); ++i)
    if (const TMDDSLink* l = GetItemLink(i); l && !l->IsVirtual) ++n;
  return n;
}

bool TMDCollectLinks::IsExistsEnabledLink() const {
  for (int i = 0; i < Count(); ++i)
    if (const TMDDSLink* l = GetItemLink(i); l && l->EnabledLink) return true;
  return false;
}

bool TMDCollectLinks::ReplaceIdForFileLink(const std::string& OldId, const std::string& NewId) {
  bool Replaced = false;
  // The call stands before the || so that it runs for every link. With Replaced first, the links
  // after the first hit would be skipped and keep the old identifier.
  for (int i = 0; i < Count(); ++i)
    if (TMDDSLink* l = GetItemLink(i)) Replaced = l->ReplaceIdForFileLink(OldId, NewId) || Replaced;
  return Replaced;
}

void TMDCollectLinks::ClearFileLink() {
  for (int i = 0; i < Count(); ++i)
    if (TMDDSLink* l = GetItemLink(i)) l->ClearFileLink();
}

void TMDCollectLinks::ClearLinks() {
  for (int i = 0; i < Count(); ++i)
    if (TMDDSLink* l = GetItemLink(i)) l->ClearLinks();
}

// ---- Persistence ----------------------------------------------------------------------

struct TMDDSLinkAccess {
  using A = TMDDSLink;
  // The strings are the names the properties are looked up by, as SyFindProp does with "SourceID",
  // so they must stay the same when a member is renamed. FDSBaseURL is not listed because it is
  // found again from the references.
  static constexpr TSyPropInfo kProps[] = {
      SyProp<&A::FListDatasetURL>("ListDatasetURL"),
      SyProp<&A::EnabledLink>("EnabledLink"),
      SyProp<&A::fCollectVars>("CollectVars"),
      SyProp<&A::fCollectConsts>("CollectConsts"),
      SyProp<&A::fCollectIndexLinks>("CollectIndexLinks"),
      SyProp<&A::fCollectFieldLinks>("CollectFieldLinks"),
      SyProp<&A::fCollectRules>("CollectRules"),
      SyProp<&A::IsVirtual>("IsVirtual"),
  };
};

constinit const TSyClassInfo TMDCollectOperRules::ClassInfo =
    SyClassInfo<TMDCollectOperRules, TMDCollectRules>("TMDCollectOperRules");
// constinit makes the compiler reject any initialiser that would need to run at start-up, so the
// class data is ready before other static objects use it.
constinit const TSyClassInfo TMDDSLink::ClassInfo =
    SyClassInfo<TMDDSLink, TMDObj>("TMDDSLink", TMDDSLinkAccess::kProps);
constinit const TSyClassInfo TMDCollectLinks::ClassInfo = SyClassInfo<TMDCollectLinks, TMDObj>("TMDCollectLinks");

// Registers the classes of the data sets, references and field links before those of the
// operations built from them. The lookup by name skips a class that is already registered, so a
// repeated call does not register these three again.
void RegisterOperationClasses() {
  RegisterDataSetClasses();
  RegisterDataSetKOClasses();
  RegisterDatasetURLClasses();
  RegisterFieldLinkClasses();
  static const TSyClassInfo* const kClasses[] = {&TMDCollectOperRules::ClassInfo, &TMDDSLink::ClassInfo,
                                                 &TMDCollectLinks::ClassInfo};
  for (const TSyClassInfo* c : kClasses)
    if (!GetSyClass(c->Name)) RegisterSyClass(c);
}

}  // namespace zavek
