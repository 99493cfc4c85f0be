#include "project/SessionInfo.h"

#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDOSession.h"
#include "services/AppParams.h"

namespace zavek {

namespace {

// Some organisation text is filled: the name, its number, the branch, the
// department, the start date or the TORV identifier.
bool HasOrganisation(const TMDSessionInfo& Info) {
  for (const std::string* s : {&Info.KOName, &Info.KORegN, &Info.FilName, &Info.FilNumb, &Info.PodrName,
                               &Info.CheckStartDate, &Info.IdIvsTorv})
    if (!s->empty()) return true;
  return false;
}

}  // namespace

void TMDSessionInfo::InitRecord(const TMDOMetadata& Metadata) {
  const TMDOSessionInfo& s = Metadata.SessionInfo();
  MDCommentInfo = const_cast<TMDOSessionInfo*>(&s);
  // The supervised organisation names itself: its own entries outrank the
  // CFG's. A project that has none yet (a batch run above all) takes the
  // CFG's, or its run copy would lose them and the protocols with it.
  if (Metadata.RunParams().AppMode() != apmZAVEKKO || !HasOrganisation(*this)) {
    KOName = Cp1251ToUtf8(s.KOName);
    KORegN = Cp1251ToUtf8(s.KORegN);
    FilName = Cp1251ToUtf8(s.FilName);
    FilNumb = Cp1251ToUtf8(s.FilNumb);
    PodrName = Cp1251ToUtf8(s.PodrName);
    CheckStartDate = Cp1251ToUtf8(s.CheckStartDate);
    IdIvsTorv = Cp1251ToUtf8(s.IdIvsTorv);
  }
  DefSessionName = Cp1251ToUtf8(s.DefSessionName);
}

void TMDSessionInfo::ClearRecord() {
  for (std::string* s : {&KOName, &KORegN, &FilName, &FilNumb, &PodrName, &CheckStartDate, &IdIvsTorv, &DefSessionName})
    s->clear();
}

void TMDSessionInfo::GetResultMetadataInfo(TCfgRows& List) const {
  AddObjComments(List, *this, ecdSect);
  List.emplace_back("SESSIONINFO");
  AddObjComments(List, *this, ecdAttr);
  // Escaped, so that a ";" in a name does not shift the columns after it.
  std::string row = StdCell(KOName);
  for (const std::string* s : {&KORegN, &FilName, &FilNumb, &PodrName, &DefSessionName, &CheckStartDate, &IdIvsTorv})
    row += ';' + StdCell(*s);
  List.push_back(row);
}

namespace {
constexpr TSyPropInfo kSessionInfoProps[] = {
    SyProp<&TMDSessionInfo::KOName>("KOName"),
    SyProp<&TMDSessionInfo::KORegN>("KORegN"),
    SyProp<&TMDSessionInfo::FilName>("FilName"),
    SyProp<&TMDSessionInfo::FilNumb>("FilNumb"),
    SyProp<&TMDSessionInfo::PodrName>("PodrName"),
    SyProp<&TMDSessionInfo::DefSessionName>("DefSessionName"),
    SyProp<&TMDSessionInfo::CheckStartDate>("CheckStartDate"),
    SyProp<&TMDSessionInfo::IdIvsTorv>("IdIvsTorv"),
    SyProp<&TMDSessionInfo::NeedFillSessionInfoByXML>("NeedFillSessionInfoByXML"),
    SyProp<&TMDSessionInfo::CFGName>("CFGName"),
    SyProp<&TMDSessionInfo::HashValue>("HashValue"),
};
}  // namespace

constinit const TSyClassInfo TMDSessionInfo::ClassInfo =
    SyClassInfo<TMDSessionInfo, TMDObj>("TMDSessionInfo", kSessionInfoProps);

}  // namespace zavek
