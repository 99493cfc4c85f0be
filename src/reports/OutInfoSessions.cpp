/*
 * Keeps the list of known sessions as XML records and answers questions about them. The property
 * tables and class infos say what is written of a record, the tag table gives each class its
 * element name, and the list holds that table through FTags while it lives. InitSessionParams
 * condenses the detailed data sets of one session into small summary records, which BadDSCount,
 * ArchiveNameMatchesDirName and CheckIsCorrect then judge. The typed getters give null for a bad
 * index or an item of another class, so most loops skip such items.
 */
#include "reports/OutInfoSessions.h"

#include "Common/Sy/SyRegistry.h"
#include "services/FileRoutines.h"

namespace zavek {

namespace {

constexpr TSyPropInfo kSimpleDatasetProps[] = {
    SyProp<&TFLSimpleDataset::ROWCOUNT>("ROWCOUNT"),
    SyProp<&TFLSimpleDataset::ROWCOUNTBAD>("ROWCOUNTBAD"),
    SyProp<&TFLSimpleDataset::ROWCOUNTEXCL>("ROWCOUNTEXCL"),
    SyProp<&TFLSimpleDataset::ROWCOUNTSKIP>("ROWCOUNTSKIP"),
    SyProp<&TFLSimpleDataset::COUNTNESOOTVS>("COUNTNESOOTVS"),
    SyProp<&TFLSimpleDataset::ISVIRTUAL>("ISVIRTUAL"),
    SyProp<&TFLSimpleDataset::ArchiveNameMatchesDirName>("ArchiveNameMatchesDirName"),
};
// A field takes part in saving and loading only when it is listed here. Absent is left out on
// purpose of its role as a working flag, so it starts as false after every load. The quoted names
// are those in the file: changing one changes the file format.
constexpr TSyPropInfo kSessionProps[] = {
    SyProp<&TFLOutSessionDSInfo::DateTimeInfo>("DateTimeInfo"),
    SyProp<&TFLOutSessionDSInfo::DSCOLLECT>("DSCOLLECT"),
    SyProp<&TFLOutSessionDSInfo::OperationDescr>("OperationDescr"),
    SyProp<&TFLOutSessionDSInfo::HashCalc>("HashCalc"),
    SyProp<&TFLOutSessionDSInfo::KOSession>("KOSession"),
    SyProp<&TFLOutSessionDSInfo::NotPassedControlsDSCount>("NotPassedControlsDSCount"),
};

constexpr TSyXmlTag kSessionTags[] = {
    {&TFLCollectOutSessionDSInfo::ClassInfo, "SESSIONSINFOS"},
    {&TFLOutSessionDSInfo::ClassInfo, "OUTSESSIONDSINFO"},
    {&TFLCollectSimpleDS::ClassInfo, "DSCOLLECT"},
    {&TFLSimpleDataset::ClassInfo, "DS"},
};

}  // namespace

constinit const TSyClassInfo TFLSimpleDataset::ClassInfo =
    SyClassInfo<TFLSimpleDataset, TMDRootOutInfo>("TFLSimpleDataset", kSimpleDatasetProps);
constinit const TSyClassInfo TFLCollectSimpleDS::ClassInfo =
    SyClassInfo<TFLCollectSimpleDS, TMDRootOutInfo>("TFLCollectSimpleDS");
constinit const TSyClassInfo TFLOutSessionDSInfo::ClassInfo =
    SyClassInfo<TFLOutSessionDSInfo, TMDRootOutInfo>("TFLOutSessionDSInfo", kSessionProps);
constinit const TSyClassInfo TFLCollectOutSessionDSInfo::ClassInfo =
    SyClassInfo<TFLCollectOutSessionDSInfo, TMDRootOutInfo>("TFLCollectOutSessionDSInfo");

// The table is built on the first call and shared by all lists, so it does not depend on the
// initialisation order of other source files.
TSyXmlTagTable& SessionsInfoTags() {
  static TSyXmlTagTable tags(kSessionTags);
  return tags;
}

TFLSimpleDataset* TFLCollectSimpleDS::GetItemDataset(int Index) const {
  return Index >= 0 && Index < Count() ? dynamic_cast<TFLSimpleDataset*>(Get(Index)) : nullptr;
}

// A data set counts once however many kinds of findings it has: 3 bad and 2 skipped rows still add
// 1.
int32_t TFLCollectSimpleDS::BadDSCount() const {
  int32_t n = 0;
  for (int i = 0; i < Count(); ++i)
    if (auto* ds = GetItemDataset(i); ds && ds->HasFindings()) ++n;
  return n;
}

// Read this only after the data sets are added, since a result once worked out is not renewed.
// With three data sets, 0 matches give tmNoMatch, 2 give tmSomeMatch and 3 give tmAllMatch. An
// empty list stores nothing, so a call made too early does not spoil a later one.
TMatchArcName TFLCollectSimpleDS::ArchiveNameMatchesDirName() {
  if (FArchiveNameMatchesDirName != tmNoCalc || Count() == 0) return FArchiveNameMatchesDirName;
  int matching = 0;
  for (int i = 0; i < Count(); ++i)
    if (auto* ds = GetItemDataset(i); ds && ds->ArchiveNameMatchesDirName) ++matching;
  FArchiveNameMatchesDirName = matching == 0 ? tmNoMatch : matching == Count() ? tmAllMatch : tmSomeMatch;
  return FArchiveNameMatchesDirName;
}

// The collection exists from the start, which lets InitSessionParams and CheckIsCorrect use it
// without a null check.
TFLOutSessionDSInfo::TFLOutSessionDSInfo() : DSCOLLECT(std::make_unique<TFLCollectSimpleDS>()) {}
TFLOutSessionDSInfo::~TFLOutSessionDSInfo() = default;

// Appends to DSCOLLECT without clearing it, so a second call on the same record would list the
// data sets twice. The hash and KO flags and NotPassedControlsDSCount are left to the caller.
void TFLOutSessionDSInfo::InitSessionParams(const std::string& Name, const std::string& Descr,
                                            const TFLCollectDS& DataSets) {
  DateTimeInfo = Name;
  OperationDescr = Descr;
  for (int i = 0; i < DataSets.Count(); ++i) {
    const TFLDataset* src = DataSets.GetItemDataset(i);
    if (!src) continue;
    TFLSimpleDataset& ds = DSCOLLECT->AddDataset();
    ds.DataSetId = src->ID;
    ds.ROWCOUNT = src->ROWCOUNT;
    ds.ROWCOUNTBAD = src->ROWCOUNTBAD;
    ds.ROWCOUNTEXCL = src->ROWCOUNTEXCL;
    ds.COUNTNESOOTVS = src->COUNTNESOOTVS;
    ds.ROWCOUNTSKIP = src->ROWCOUNTSKIP;
    ds.ArchiveNameMatchesDirName = src->ArchiveNameMatchesDirName;
  }
}

TFLCollectOutSessionDSInfo::TFLCollectOutSessionDSInfo() : FTags(SessionsInfoTags()) {}
TFLCollectOutSessionDSInfo::~TFLCollectOutSessionDSInfo() = default;

TFLOutSessionDSInfo* TFLCollectOutSessionDSInfo::GetItemSession(int Index) const {
  return Index >= 0 && Index < Count() ? dynamic_cast<TFLOutSessionDSInfo*>(Get(Index)) : nullptr;
}

bool TFLCollectOutSessionDSInfo::CheckExistSession(const std::string& Name) const {
  for (int i = 0; i < Count(); ++i)
    if (auto* s = GetItemSession(i); s && s->DateTimeInfo == Name) return true;
  return false;
}

void TFLCollectOutSessionDSInfo::DelExisting(const std::string& Name) {
  for (int i = Count() - 1; i >= 0; --i)
    if (auto* s = GetItemSession(i); s && s->DateTimeInfo == Name) {
      Delete(i);
      return;
    }
}

// Runs from the end because a deletion moves the later items down: going forward, deleting item 1
// would put item 2 in its place and the loop would step over it.
void TFLCollectOutSessionDSInfo::DelAbsent() {
  for (int i = Count() - 1; i >= 0; --i)
    if (auto* s = GetItemSession(i); s && s->Absent) Delete(i);
}

// Stops at the first session that fails; an empty list, or sessions without data sets, give true.
bool TFLCollectOutSessionDSInfo::CheckIsCorrect() const {
  for (int i = 0; i < Count(); ++i) {
    const TFLOutSessionDSInfo* s = GetItemSession(i);
    if (!s) continue;
    if (s->DSCOLLECT->BadDSCount() > 0) return false;
    for (int k = 0; k < s->DSCOLLECT->Count(); ++k)
      if (s->DSCOLLECT->GetItemDataset(k)->ArchiveNameMatchesDirName) return false;
  }
  return true;
}

// The root name equals the tag of this class in kSessionTags; change the two together.
void TFLCollectOutSessionDSInfo::Save(const std::string& FileName) {
  SaveObjectToXml(FileName, *this, "SESSIONSINFOS");
}

std::string TFLCollectOutSessionDSInfo::Load(const std::string& FileName) {
  return LoadObjectFromXml(FileName, *this, false);
}

}  // namespace zavek
