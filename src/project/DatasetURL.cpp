/*
 * Resolves an operation's stored data-set reference, an Id plus a class name, into a live data set
 * of the enclosing project. GetDataset and GetDatasetByMetadataId share Resolve, which picks the
 * project list to search. Caption and AddToDocList go through the virtual GetDataset, so the two
 * placeholder kinds answer with the data set they own and need no project. Linked files and
 * options live in two owned parts, and the tables at the end publish the saved properties and
 * register the classes.
 */
#include "project/DatasetURL.h"

#include "Common/Sy/SyRegistry.h"
#include "platform/Exception.h"
#include "project/DSLink.h"
#include "project/DataSetKO.h"
#include "project/ProjectRoot.h"
#include "carriers/EDocList.h"
#include "carriers/MasterFileLink.h"
#include "runtime/MDEDataSetKO.h"

namespace zavek {

namespace {
constexpr const char* kDefaultCaption = "Произвольные электронные документы (устаревшее)";
}  // namespace

TMDDatasetURL::TMDDatasetURL()
    : fCollectFilesMaster(std::make_unique<TMDCollectMasterFiles>()),
      fDatasetOptions(std::make_unique<TMDDatasetOptions>()) {
  // The constructor creates both parts, and the accessors dereference them without a null check.
  AttachPart(*fCollectFilesMaster, *this);
  AttachPart(*fDatasetOptions, *this);
}

// Defaulted here because the header merely forward-declares TMDCollectMasterFiles, and unique_ptr
// needs the complete type to delete it.
TMDDatasetURL::~TMDDatasetURL() = default;

TMDDataSet* TMDDatasetURL::Resolve(bool ByMetadataName) const {
  IMDProjectRoot* Project = ParentProjectOf(*this);
  if (!Project) throw Exception("Родительский объект TMDProject не найден");
  // A virtual external reference has the type "TMDDatasetBaseKO", so IsDatasetBase() is false for
  // it and the flag alone brings it to FindDS.
  if (IsDatasetBase() || (IsVirtual && !ByMetadataName)) return Project->FindDS(DatasetID);
  TMDDataSetKO* ko =
      ByMetadataName ? Project->GetItemsDSKOByName(DatasetID) : Project->GetItemDSKOByID(DatasetID);
  return ko;
}

TMDDataSet* TMDDatasetURL::GetDataset() const { return Resolve(false); }
TMDDataSet* TMDDatasetURL::GetDatasetByMetadataId() const { return Resolve(true); }

// Copies the Id and class name and keeps no pointer, so the reference is resolved afresh at each
// GetDataset call.
void TMDDatasetURL::InitDataset(const TMDDataSet& Dataset) {
  DatasetID = Dataset.Id();
  DatasetType = Dataset.ClassName();
}

std::string TMDDatasetURL::Caption() const {
  if (const TMDDataSet* ds = GetDataset()) return ds->MDCaption();
  return DatasetID + " не найден";
}

TMDDSLink* TMDDatasetURL::ParentDSLink() const {
  return dynamic_cast<TMDDSLink*>(GetParMDObjByClass("TMDDSLink"));
}

bool TMDDatasetURL::ExistFileToOperate() const { return fCollectFilesMaster->Count() > 0; }

void TMDDatasetURL::PrepareMDTambrixForRun(TMDEDataSetKO* RecOperationDataSetKOInfo) {
  if (!RecOperationDataSetKOInfo)
    throw Exception("Param is NULL \r\nTMDDatasetURL.PrepareMDTambrixForRun(DataSetKO: TMDEDataSetKO");
  fCollectFilesMaster->PrepareMDTambrixForRun(RecOperationDataSetKOInfo->Files);
}

void TMDDatasetURL::AddToDocList(EDocList& List) {
  // Resolved before the list is touched: outside a project this raises and no half-made document
  // is left behind.
  const TMDDataSet* ds = GetDataset();
  EDocs& Docs = List.GetDocs();
  // The number counts from 1 and is taken before the document is added: with two documents present
  // the new one gets 3.
  EDoc& Doc = Docs.AddDoc(ds ? ds->MDCaption() : DatasetID, Docs.Count() + 1);
  Doc.SetId(ds ? ds->MDName() : DatasetID);
  Doc.SetTitle(ds ? ds->MDCaption() : DatasetID);
  fCollectFilesMaster->AddInventoryRows(List, Doc);
}

// ---- The four kinds -----------------------------------------------------------

TMDDatasetBaseURLFake::TMDDatasetBaseURLFake() : fDatasetSelf(std::make_unique<TMDDatasetBase>()) {
  // The name and caption are set on the owned data set, and InitDataset then copies its Id and
  // class name into the reference.
  fDatasetSelf->SetMDName("DEFAULT_DATASETBASE");
  fDatasetSelf->SetMDCaption(kDefaultCaption);
  InitDataset(*fDatasetSelf);
}
TMDDatasetBaseURLFake::~TMDDatasetBaseURLFake() = default;
TMDDataSet* TMDDatasetBaseURLFake::GetDataset() const { return fDatasetSelf.get(); }

TMDDatasetKOURLFake::TMDDatasetKOURLFake() : fDatasetSelf(std::make_unique<TMDDataSetKO>()) {
  fDatasetSelf->TypeDatasetKO = tdUnkStruct;
  fDatasetSelf->SetMDName("DEFAULT_DATASETKO");
  fDatasetSelf->SetMDCaption(kDefaultCaption);
  InitDataset(*fDatasetSelf);
}
TMDDatasetKOURLFake::~TMDDatasetKOURLFake() = default;
TMDDataSet* TMDDatasetKOURLFake::GetDataset() const { return fDatasetSelf.get(); }

void TMDVirtualDatasetURL::Init(const TMDDatasetBase& AMDDatasetBase) { InitDataset(AMDDatasetBase); }

// Appends "KO" to the class name, so "TMDDatasetBase" becomes "TMDDatasetBaseKO", while DatasetID
// stays that of the requested data set.
void TMDVirtualDatasetKOURL::Init(const TMDDatasetBase& AMDDatasetBase) {
  DatasetID = AMDDatasetBase.Id();
  DatasetType = std::string(AMDDatasetBase.ClassName()) + "KO";
}

// ---- Persistence ----------------------------------------------------------------

struct TMDDatasetURLAccess {
  using A = TMDDatasetURL;
  // The access struct is a friend because two of the properties are private parts.
  static constexpr TSyPropInfo kProps[] = {
      SyProp<&A::fCollectFilesMaster>("CollectFilesMaster"),
      SyProp<&A::DatasetID>("DatasetID"),
      SyProp<&A::DatasetType>("DatasetType"),
      SyProp<&A::InstanceId>("InstanceId"),
      SyProp<&A::fDatasetOptions>("DatasetOptions"),
      SyProp<&A::IsVirtual>("IsVirtual"),
      SyProp<&A::Expanded>("Expanded"),
      SyProp<&A::CreateByHand>("CreateByHand"),
  };
};

// constinit forces compile-time initialization, so the class infos are ready before any dynamic
// initializer runs.
constinit const TSyClassInfo TMDDatasetURL::ClassInfo =
    SyClassInfo<TMDDatasetURL, TMDObj>("TMDDatasetURL", TMDDatasetURLAccess::kProps);
constinit const TSyClassInfo TMDDatasetBaseURLFake::ClassInfo =
    SyClassInfo<TMDDatasetBaseURLFake, TMDDatasetURL>("TMDDatasetBaseURLFake");
constinit const TSyClassInfo TMDDatasetKOURLFake::ClassInfo =
    SyClassInfo<TMDDatasetKOURLFake, TMDDatasetURL>("TMDDatasetKOURLFake");
constinit const TSyClassInfo TMDVirtualDatasetURL::ClassInfo =
    SyClassInfo<TMDVirtualDatasetURL, TMDDatasetURL>("TMDVirtualDatasetURL");
constinit const TSyClassInfo TMDVirtualDatasetKOURL::ClassInfo =
    SyClassInfo<TMDVirtualDatasetKOURL, TMDDatasetURL>("TMDVirtualDatasetKOURL");
constinit const TSyClassInfo TMDCollectDatasetURL::ClassInfo =
    SyClassInfo<TMDCollectDatasetURL, TMDObj>("TMDCollectDatasetURL");

void RegisterDatasetURLClasses() {
  static const TSyClassInfo* const kClasses[] = {
      &TMDDatasetURL::ClassInfo,          &TMDDatasetBaseURLFake::ClassInfo,  &TMDDatasetKOURLFake::ClassInfo,
      &TMDVirtualDatasetURL::ClassInfo,   &TMDVirtualDatasetKOURL::ClassInfo, &TMDCollectDatasetURL::ClassInfo,
      &TMDCollectMasterFiles::ClassInfo};
  // Classes already known by name are skipped, which makes repeated calls harmless.
  for (const TSyClassInfo* c : kClasses)
    if (!GetSyClass(c->Name)) RegisterSyClass(c);
}

}  // namespace zavek
