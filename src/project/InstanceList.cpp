#include "project/InstanceList.h"

#include "metadata/model/MDOInstances.h"
#include "platform/Cp1251.h"

namespace zavek {

TMDItemInstance::TMDItemInstance()
    : fRequestInfo(std::make_unique<TMDRequestInfo>()),
      fCollectVars(std::make_unique<TMDCollectVars>()),
      fCollectConsts(std::make_unique<TMDCollectConsts>()),
      fCollectRules(std::make_unique<TMDCollectRules>()),
      fCollectErrors(std::make_unique<TMDCollectErrors>()) {
  SetMDCaption("Описание экземпляра набора данных");
  fRequestInfo->SetMDCaption("OLMDATASETMETADATA\\DATASET\\INSTANCES\\INSTANCE\\REQUESTINFO");
  fCollectVars->SetMDCaption("OLMDATASETMETADATA\\DATASET\\INSTANCES\\INSTANCE\\VARS");
  fCollectConsts->SetMDCaption("OLMDATASETMETADATA\\DATASET\\INSTANCES\\INSTANCE\\CONSTS");
  fCollectErrors->SetMDCaption("OLMDATASETMETADATA\\DATASET\\INSTANCES\\INSTANCE\\ERRORS");
  fCollectRules->SetMDCaption("OLMDATASETMETADATA\\DATASET\\INSTANCES\\INSTANCE\\RULES");
  TMDRowCollection::SetOwners(this,
                             {fCollectVars.get(), fCollectConsts.get(), fCollectRules.get(), fCollectErrors.get()});
}

void TMDItemInstance::InitRecord(const TMDODatasetInstance& Inst) {
  auto& inst = const_cast<TMDODatasetInstance&>(Inst);
  MDCommentInfo = &inst;
  SetId(Cp1251ToUtf8(Inst.ID));
  SetMDName(Cp1251ToUtf8(Inst.Name));
  UsingVersion = Inst.UsingVersion;
  TypeDataset = Inst.TypeDataset;
  if (Inst.HasRequestInfo()) fRequestInfo->InitRecord(inst.RequestInfo());
  if (Inst.HasVars()) fCollectVars->InitRecord(inst.Vars());
  fCollectConsts->InitRecord(inst.Consts());
  fCollectRules->InitRecord(inst.Rules());
  fCollectErrors->InitRecord(inst.Errors());
}

void WriteRequestInfoBlock(TCfgRows& List, const TMDRequestInfo& Info, std::string_view Keyword) {
  if (Info.IsEmpty()) return;
  AddObjComments(List, Info, ecdSect);
  List.emplace_back(Keyword);
  AddObjComments(List, Info, ecdAttr);
  List.push_back(Info.GetResultMDInfo());
}

void TMDItemInstance::GetResultMetadataInfo(TCfgRows& List) const {
  AddObjComments(List, *this, ecdSect);
  List.emplace_back("OLMDATASETMETADATA\\DATASET\\INSTANCES\\INSTANCE");
  AddObjComments(List, *this, ecdAttr);
  // The identifier is escaped as the name is: a ";" typed into it in the
  // designer shifted every column after it.
  List.push_back(StdCell(Id()) + ';' + StdCell(MDName()) + ';' +
                 EscapeStrStd(Utf8ToCp1251(enumUsingVersionInfos[UsingVersion].Code)) + ';' +
                 EscapeStrStd(Utf8ToCp1251(enumTypeDatasetInfos[TypeDataset].Code)));
  WriteRequestInfoBlock(List, *fRequestInfo, "OLMDATASETMETADATA\\DATASET\\INSTANCES\\INSTANCE\\REQUESTINFO");
  fCollectVars->GetResultMetadataInfo(List);
  fCollectConsts->GetResultMetadataInfo(List);
  fCollectRules->GetResultMetadataInfo(List);
  fCollectErrors->GetResultMetadataInfo(List);
}

TMDItemInstance* TMDCollectInstances::GetItemInstances(int Index) const { return ItemAs<TMDItemInstance>(Index); }

TMDItemInstance* TMDCollectInstances::AddItemInstance(const std::string& NewName) {
  return AddNamedItem<TMDItemInstance>(NewName);
}

void TMDCollectInstances::InitRecord(const TMDODatasetInstances& RecInstances) {
  Clear();
  MDCommentInfo = const_cast<TMDODatasetInstances*>(&RecInstances);
  for (int i = 0; i < RecInstances.GetCount(); ++i) AddItemInstance()->InitRecord(*RecInstances.Items(i));
}

void TMDCollectInstances::GetResultMetadataInfo(TCfgRows& List) const {
  if (Count() == 0) return;
  WriteBlockHeader(List);
  for (int i = 0; i < Count(); ++i)
    if (const TMDItemInstance* x = GetItemInstances(i)) x->GetResultMetadataInfo(List);
}

namespace {
constexpr const char* kUsingVersionNames[] = {"uvDECISION_MAKING", "uvSPECIFICATION", "uvNONE", "uvUNKNOWN"};
constexpr const char* kTypeDatasetNames[] = {"tdESD", "tdEVI", "tdPaper", "tdUnkStruct", "tdNONE", "tdUNKNOWN"};
}  // namespace

struct TMDItemInstanceAccess {
  using A = TMDItemInstance;
  static constexpr TSyPropInfo kProps[] = {
      SyProp<&TMDObj::GetMDCaption, &TMDObj::SetMDCaption>("MDCaption"),
      SyEnumProp<&A::UsingVersion>("UsingVersion", kUsingVersionNames, "enumUsingVersion"),
      SyEnumProp<&A::TypeDataset>("TypeDataset", kTypeDatasetNames, "enumTypeDataset"),
      SyProp<&A::fRequestInfo>("RequestInfo"),
      SyProp<&A::fCollectVars>("CollectVars"),
      SyProp<&A::fCollectConsts>("CollectConsts"),
      SyProp<&A::fCollectRules>("CollectRules"),
      SyProp<&A::fCollectErrors>("CollectErrors"),
  };
};

constinit const TSyClassInfo TMDItemInstance::ClassInfo =
    SyClassInfo<TMDItemInstance, TMDObj>("TMDItemInstance", TMDItemInstanceAccess::kProps);
constinit const TSyClassInfo TMDCollectInstances::ClassInfo =
    SyClassInfo<TMDCollectInstances, TMDRowCollection>("TMDCollectInstances");

}  // namespace zavek
