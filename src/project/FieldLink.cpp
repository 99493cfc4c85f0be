/*
 * Links requested fields to external fields and writes the links as CFG rows. A link holds two
 * field references, left for the requested side and right for the external one, plus a rule; the
 * references store identifiers and look the field up in the enclosing project at each call.
 * InitRecord fills links from CFG records, and GetResultMetadataInfo writes them back. Key links
 * between two external data sets form a separate list, with a section row ahead of its items.
 */
#include "project/FieldLink.h"

#include "Common/Sy/SyRegistry.h"
#include "metadata/model/MDOFieldLinks.h"
#include "metadata/model/MDOIndexLinks.h"
#include "metadata/model/MDOOperations.h"
#include "metadata/model/MDORules.h"
#include "platform/Cp1251.h"
#include "project/DSLink.h"
#include "project/DataSetKO.h"
#include "project/DatasetURL.h"
#include "project/ProjectRoot.h"

namespace zavek {

// ---- Field reference ----------------------------------------------------------

void TMDFieldURL::AssignField(const TMDField& AValue) {
  // The field is remembered by its metadata name but its data set by Id, and the look-ups below
  // rely on that pairing.
  FieldID = AValue.MDName();
  if (const TMDDataSet* ds = AValue.ParentDataset()) {
    DatasetID = ds->Id();
    TypeDS = ds->ClassName();
  } else {
    // A field without a data set gets "-" in both places; as that is not the requested type,
    // Dataset() would search the external data sets for "-".
    DatasetID = "-";
    TypeDS = "-";
  }
}

void TMDFieldURL::Clean() {
  // The field must be looked up before the identifiers are cleared, because afterwards it can no
  // longer be found.
  if (TMDField* f = Field()) f->Enabled = false;
  DatasetID.clear();
  FieldID.clear();
  TypeDS.clear();
}

// Outside a project this gives nullptr, where TMDDatasetURL::GetDataset raises. Any type other
// than "TMDDatasetBase", even an empty one, is looked up among the external data sets.
TMDDataSet* TMDFieldURL::Dataset() const {
  const IMDProjectRoot* Project = ParentProjectOf(*this);
  if (!Project) return nullptr;
  if (TypeDS == kTypeDatasetBase) return Project->FindDS(DatasetID);
  return Project->GetItemDSKOByID(DatasetID);
}

// Nothing is cached: once the field or its data set is renamed or removed, the same reference
// yields nullptr.
TMDField* TMDFieldURL::Field() const {
  if (Empty()) return nullptr;
  const TMDDataSet* ds = Dataset();
  return ds ? ds->FindField(FieldID) : nullptr;
}

// Gives -1 for an empty reference and for a data set that cannot be found.
int TMDFieldURL::FieldIndex() const {
  if (Empty()) return -1;
  const TMDDataSet* ds = Dataset();
  return ds ? ds->FindIndex(FieldID) : -1;
}

std::string TMDFieldURL::Caption() const {
  if (Empty()) return {};
  if (const TMDField* f = Field()) return f->MDCaption();
  // For field "F1" of data set "DS1" this reads "Поле F1 (DS1) не найдено".
  return "Поле " + FieldID + " (" + DatasetID + ") не найдено";
}

std::string TMDFieldURL::DatasetNameText() const {
  const TMDDataSet* ds = Dataset();
  // Falls back to the stored identifier, so a row can still be written for a data set that is not
  // found.
  return ds ? ds->MDName() : DatasetID;
}

TMDDSLink* TMDFieldURL::ParentDSLink() const {
  return dynamic_cast<TMDDSLink*>(GetParMDObjByClass("TMDDSLink"));
}

// ---- Field link ------------------------------------------------------------------

TMDFieldLink::TMDFieldLink()
    : FLeftSide(std::make_unique<TMDFieldURL>()),
      FRightSide(std::make_unique<TMDFieldURL>()),
      fRule(std::make_unique<TMDRule>()) {
  // The sides search for the project from their own position, so they must be attached to this
  // link before they can resolve anything.
  AttachPart(*FLeftSide, *this);
  AttachPart(*FRightSide, *this);
  AttachPart(*fRule, *this);
}

TMDFieldLink::~TMDFieldLink() = default;

void TMDFieldLink::AddField(TMDField& AField) {
  // The class of the field's data set picks the side. A field with no data set fails the cast and
  // lands on the left.
  if (dynamic_cast<TMDDataSetKO*>(AField.ParentDataset()))
    FRightSide->AssignField(AField);
  else
    FLeftSide->AssignField(AField);
  AField.Enabled = false;
}

// Deletes the link once both sides are empty; a link with one side filled is kept. ARefreash
// controls just the view update, so the deletion happens without it too, and callers must not use
// the link afterwards.
void TMDFieldLink::CheckValid(bool ARefreash) {
  IMDProjectRoot* Project = ARefreash ? ParentProjectOf(*this) : nullptr;
  if (FLeftSide->Empty() && FRightSide->Empty()) {
    // The view is told first, while the link still exists; after DeleteSelf no member may be
    // touched, hence the immediate return.
    if (Project) Project->UpdateFieldLinkView(*this, auDel);
    DeleteSelf();
    return;
  }
  if (Project) Project->UpdateFieldLinkView(*this, auEdit);
}

void TMDFieldLink::Clean() {
  FLeftSide->Clean();
  FRightSide->Clean();
}

// With both sides filled the result is 3 with a rule and 0 without; with a side missing it is 1
// with a rule and 2 without.
int TMDFieldLink::GetStatusLink() const {
  const bool Both = !FLeftSide->Empty() && !FRightSide->Empty();
  if (Both) return HasRule() ? 3 : 0;
  return HasRule() ? 1 : 2;
}

// Looks at the direct parent alone, while TMDFieldURL::ParentDSLink searches by class name.
TMDDSLink* TMDFieldLink::GetParentDSLink() const { return dynamic_cast<TMDDSLink*>(ParMDObj()); }

void TMDFieldLink::InitRecord(const TMDOFieldLink& RecFieldLink, const TMDOOperation& RecOperationOnDataset) {
  MDCommentInfo = const_cast<TMDOFieldLink*>(&RecFieldLink);
  FLeftSide->DatasetID = Cp1251ToUtf8(RecFieldLink.DatasetId);
  FLeftSide->FieldID = Cp1251ToUtf8(RecFieldLink.DatasetFieldId);
  // The types are set from constants, left requested and right external, because Dataset() needs
  // them to choose the list to search.
  FLeftSide->TypeDS = kTypeDatasetBase;
  FRightSide->DatasetID = Cp1251ToUtf8(RecFieldLink.DatasetKOId);
  FRightSide->FieldID = Cp1251ToUtf8(RecFieldLink.DatasetKOFieldId);
  FRightSide->TypeDS = kTypeDataSetKO;
  DatasetKOIndexId = Cp1251ToUtf8(RecFieldLink.DatasetKOIndexId);
  const TMDORules& Rules = RecOperationOnDataset.Rules();
  // The first rule with a matching ID is taken; with no match fRule stays as it was.
  for (int i = 0; i < Rules.GetCount(); ++i)
    if (Rules.Items(i)->ID == RecFieldLink.RuleID) {
      fRule->InitRule(*Rules.Items(i));
      break;
    }
}

void TMDFieldLink::SetPropEnabled(bool AValue) {
  // A side that cannot be resolved is skipped, and the other is still updated.
  if (TMDField* f = FLeftSide->Field()) f->Enabled = AValue;
  if (TMDField* f = FRightSide->Field()) f->Enabled = AValue;
}

void TMDFieldLink::GetResultMetadataInfo(TCfgRows& List) const {
  AddObjComments(List, *this, ecdAttr);
  const TMDDSLink* Link = GetParentDSLink();
  // The index column is filled solely when the parent has index links; otherwise its cell stays
  // blank but keeps its place. The first link, without index or rule, gives "1;KO1;;F2;DS1;F1;",
  // external side first.
  const bool ByIndex = Link && Link->CollectIndexLinks().Count() > 0;
  // Every text is escaped: written raw, a ";" in a name or index shifted the
  // columns after it.
  List.push_back(std::to_string(ItemIndex() + 1) + ';' + StdCell(FRightSide->DatasetNameText()) + ';' +
                 (ByIndex ? StdCell(DatasetKOIndexId) : std::string()) + ';' + StdCell(FRightSide->FieldID) + ';' +
                 StdCell(FLeftSide->DatasetNameText()) + ';' + StdCell(FLeftSide->FieldID) + ';' +
                 (HasRule() ? StdCell(fRule->MDName()) : std::string()));
}

// ---- Field key links ---------------------------------------------------------------

void TMDItemFieldKeyLinks::InitRecord(const TMDOFieldKeyLink& Rec) {
  MDCommentInfo = const_cast<TMDOFieldKeyLink*>(&Rec);
  DatasetKO1Id = Cp1251ToUtf8(Rec.DatasetKO1Id);
  DatasetKO1FieldId = Cp1251ToUtf8(Rec.DatasetKO1FieldId);
  DatasetKO2Id = Cp1251ToUtf8(Rec.DatasetKO2Id);
  DatasetKO2FieldId = Cp1251ToUtf8(Rec.DatasetKO2FieldId);
  DatasetKO1FieldNum = Rec.DatasetKO1FieldNum;
}

TMDItemFieldKeyLinks* TMDCollectFieldKeyLinks::AddItemIndexLinks() {
  auto owned = std::make_unique<TMDItemFieldKeyLinks>();
  // The pointer is taken before the move, after which the list owns the item and the local owner
  // is null.
  TMDItemFieldKeyLinks* Item = owned.get();
  Add(std::move(owned));
  return Item;
}

void TMDCollectFieldKeyLinks::InitRecord(const TMDOFieldKeyLinks& Rec) {
  // Emptied first, so a second call replaces the items instead of adding to them.
  Clear();
  MDCommentInfo = const_cast<TMDOFieldKeyLinks*>(&Rec);
  for (int i = 0; i < Rec.GetCount(); ++i) AddItemIndexLinks()->InitRecord(*Rec.Items(i));
}

// A field number of -1 means none and leaves the last cell blank: position 1 with A, f, B, g and
// -1 gives "1;A;f;B;g;", and with 2 it ends in ";2".
std::string FieldKeyLinkRow(int Npp, const std::string& DatasetKO1, const std::string& Field1,
                            const std::string& DatasetKO2, const std::string& Field2, int FieldNum) {
  return std::to_string(Npp) + ';' + StdCell(DatasetKO1) + ';' + StdCell(Field1) + ';' + StdCell(DatasetKO2) + ';' +
         StdCell(Field2) + ';' + (FieldNum == -1 ? std::string() : std::to_string(FieldNum));
}

void TMDCollectFieldKeyLinks::GetResultMetadataInfo(TCfgRows& List) const {
  // An empty list writes nothing at all, not even the section row with a count of 0.
  if (Count() == 0) return;
  AddObjComments(List, *this, ecdSect);
  List.push_back(std::string(kSectDatasetKOLink) + ';' + std::to_string(Count()));
  for (int i = 0; i < Count(); ++i) {
    const TMDItemFieldKeyLinks* k = GetItemIndexLinks(i);
    if (!k) continue;
    // An item's comments go in just ahead of its own row, as the section's comments do above.
    AddObjComments(List, *k, ecdAttr);
    List.push_back(FieldKeyLinkRow(i + 1, k->DatasetKO1Id, k->DatasetKO1FieldId, k->DatasetKO2Id,
                                   k->DatasetKO2FieldId, k->DatasetKO1FieldNum));
  }
}

// ---- Persistence ----------------------------------------------------------------

struct TMDFieldLinkAccess {
  using A = TMDFieldLink;
  // The saved names are independent of the member names: FLeftSide is kept as "LeftSide".
  static constexpr TSyPropInfo kProps[] = {
      SyProp<&A::FLeftSide>("LeftSide"),
      SyProp<&A::FRightSide>("RightSide"),
      SyProp<&A::fRule>("Rule"),
      SyProp<&A::DatasetKOIndexId>("DatasetKOIndexId"),
  };
};

struct TMDFieldURLAccess {
  using A = TMDFieldURL;
  static constexpr TSyPropInfo kProps[] = {
      SyProp<&A::DatasetID>("DatasetID"),
      SyProp<&A::FieldID>("FieldID"),
      SyProp<&A::TypeDS>("TypeDS"),
  };
};

struct TMDItemFieldKeyLinksAccess {
  using A = TMDItemFieldKeyLinks;
  static constexpr TSyPropInfo kProps[] = {
      SyProp<&A::DatasetKO1Id>("DatasetKO1Id"),
      SyProp<&A::DatasetKO1FieldId>("DatasetKO1FieldId"),
      SyProp<&A::DatasetKO2Id>("DatasetKO2Id"),
      SyProp<&A::DatasetKO2FieldId>("DatasetKO2FieldId"),
      SyProp<&A::DatasetKO1FieldNum>("DatasetKO1FieldNum"),
  };
};

constinit const TSyClassInfo TMDFieldURL::ClassInfo =
    SyClassInfo<TMDFieldURL, TMDObj>("TMDFieldURL", TMDFieldURLAccess::kProps);
constinit const TSyClassInfo TMDFieldLink::ClassInfo =
    SyClassInfo<TMDFieldLink, TMDObj>("TMDFieldLink", TMDFieldLinkAccess::kProps);
constinit const TSyClassInfo TMDItemFieldKeyLinks::ClassInfo =
    SyClassInfo<TMDItemFieldKeyLinks, TMDObj>("TMDItemFieldKeyLinks", TMDItemFieldKeyLinksAccess::kProps);
constinit const TSyClassInfo TMDCollectFieldKeyLinks::ClassInfo =
    SyClassInfo<TMDCollectFieldKeyLinks, TMDObj>("TMDCollectFieldKeyLinks");

void RegisterFieldLinkClasses() {
  static const TSyClassInfo* const kClasses[] = {&TMDFieldURL::ClassInfo, &TMDFieldLink::ClassInfo,
                                                 &TMDItemFieldKeyLinks::ClassInfo,
                                                 &TMDCollectFieldKeyLinks::ClassInfo, &TMDRule::ClassInfo};
  // TMDRule is registered here too, as each link owns one; the name check allows for a class that
  // is already registered.
  for (const TSyClassInfo* c : kClasses)
    if (!GetSyClass(c->Name)) RegisterSyClass(c);
}

}  // namespace zavek
