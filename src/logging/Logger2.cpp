#include "logging/Logger2.h"

#include <algorithm>
#include <stdexcept>

#include "metadata/model/MDOMetadata.h"
#include "platform/Exception.h"
#include "platform/ProgramLog.h"
#include "services/AppParams.h"
#include "services/FileRoutines.h"
#include "services/RunFolders.h"

namespace zavek {

TLogger2::TLogger2() : FTempFolder(TRunFolders().Temp()) {}

TLogger2::TLogger2(std::string TempFolder) : FTempFolder(std::move(TempFolder)) {}

TLogger2::~TLogger2() {
  FSLLOI.clear();
  AgentsClear();
}

TLogger2OperInfo& TLogger2::OperInfo(int32_t Index) const {
  if (Index < 0 || Index >= OperInfoCount()) throw std::out_of_range("Argument out of range");
  return *FSLLOI[static_cast<size_t>(Index)];
}

void TLogger2::OperInfosClear() {
  FLOIAct = nullptr;
  FFileCounter = 0;
  FSLLOI.clear();
  DeleteFilesByMask(FTempFolder, "*.LOG");
  OperationsStart = OperationsFinish = 0;
  AllFileAvailable = true;
}

void TLogger2::Start(TMDOMetadata* mtd, ILoggerOperationList* Ops) {
  FMetadata = mtd;
  FOps = Ops;
  FMode = l2mStart;
  if (mtd) {
    TMDOSessionParams& sp = mtd->SessionParams();
    sp.ProtocolNameDM.clear();
    sp.ProtocolNameSP.clear();
    sp.ProtocolNameDV.clear();
  }
  OperInfosClear();
  StatsInfos.Init(mtd, &ReservedErrors.Items);
  StatsInfos.Stat02Create(Ops);
  LAgent = AgentNew(mtd, nullptr);
  LAgent_Row = AgentNew(mtd, nullptr);
}

void TLogger2::Stop() {
  FMode = l2mStop;
  for (const auto& loi : FSLLOI)
    if (loi->OPI()) loi->OPI()->SetRowCountDSKO(loi->FDSKORowCount);
  UploadProcessedCalc();
  OperInfosClear();
  StatsInfos.Stat02CheckByFinal();
  StatsInfos.Stat02Delete();
  LAgent = AgentDel(LAgent);
  LAgent_Row = AgentDel(LAgent_Row);
}

void TLogger2::OperLogStart(ILoggerOperation* opi, enumModeControl MC) {
  const std::string id = opi ? opi->UniqueID() : std::string();
  TLogger2OperInfo* found = nullptr;
  for (const auto& loi : FSLLOI)
    if (loi && loi->OperationID() == id) {
      found = loi.get();
      break;
    }
  if (!found) {
    auto loi = std::make_unique<TLogger2OperInfo>();
    loi->Init(this, opi);
    found = loi.get();
    FSLLOI.push_back(std::move(loi));
  }
  FLOIAct = found;
  for (TLoggerAgent* a : {LAgent, LAgent_Row})
    if (a) a->SetOPI(found->OPI());
  if (MC <= mcNONE) found->OperationModeControlProcess[MC] = true;
  found->LogBuffersCreate();
}

void TLogger2::OperLogStop() {
  if (!FLOIAct) return;
  // The operation's log ends whether or not its files could be closed.
  TLogger2OperInfo* stopping = FLOIAct;
  FLOIAct = nullptr;
  for (TLoggerAgent* a : {LAgent, LAgent_Row})
    if (a) a->SetOPI(nullptr);
  stopping->LogBuffersFree();
}

TLoggerAgent* TLogger2::AgentNew(TMDOMetadata* mtd, ILoggerOperation* opi) {
  try {
    // The agents (one per worker) read the catalogue and never change it: a
    // copy is made only when the catalogue changed since the last one.
    if (!fReservedCopy || *fReservedCopy != ReservedErrors.Items)
      fReservedCopy = std::make_shared<const TReservedErrorsArr>(ReservedErrors.Items);
    auto a = std::make_unique<TLoggerAgent>(TLoggerAgentSettings{
        .Metadata = mtd, .Operation = opi, .Logger = this, .ReservedErrors = fReservedCopy, .Operations = FOps});
    {
      std::lock_guard<std::mutex> g(GetInfoCriticalSection);
      StatsInfos.RefreshStat(a->StatInfo(), true);
    }
    FAgents.push_back(std::move(a));
    return FAgents.back().get();
  } catch (...) {
    RaiseWrapped("Сбой создания логера для парсера.");
  }
}

TLoggerAgent* TLogger2::AgentDel(TLoggerAgent* LA) {
  auto it = std::find_if(FAgents.begin(), FAgents.end(), [&](const auto& a) { return a.get() == LA; });
  if (it != FAgents.end()) FAgents.erase(it);
  return nullptr;
}

void TLogger2::AgentsClear() {
  while (!FAgents.empty()) FAgents.pop_back();
  LAgent = LAgent_Row = nullptr;
}

bool TLogger2::CanGetInfo() const {
  std::lock_guard<std::mutex> g(GetInfoCriticalSection);
  return fCanGetInfo;
}

void TLogger2::SetCanGetInfo(bool Value) {
  {
    std::lock_guard<std::mutex> g(GetInfoCriticalSection);
    fCanGetInfo = Value;
  }
  if (Value) FPermission.notify_all();
}

void TLogger2::AgentGetInfo(TLoggerAgent& pla, bool WithSynchronize) { AgentMerge(pla, WithSynchronize, true); }

void TLogger2::AgentGetInfoHoldingPermission(TLoggerAgent& pla, bool WithSynchronize) {
  AgentMerge(pla, WithSynchronize, false);
}

void TLogger2::LockForMerge(std::unique_lock<std::mutex>& Lock, bool WaitForPermission) {
  Lock.lock();
  if (!WaitForPermission || fCanGetInfo) return;
  if (FMergeWaitHook) FMergeWaitHook();
  FPermission.wait(Lock, [&] { return fCanGetInfo; });
}

void TLogger2::AgentMerge(TLoggerAgent& pla, bool WithSynchronize, bool WaitForPermission) {
  std::unique_lock<std::mutex> g(GetInfoCriticalSection, std::defer_lock);
  LockForMerge(g, WaitForPermission);
  pla.ShownRecords().TakeBack(StatsInfos, pla.StatInfo());
  if (FLOIAct) {
    FLOIAct->FDSKORowErrCount += pla.FDSKORowErrCount;
    FLOIAct->FDSKORowShowCount += pla.FDSKORowShowCount;
  }
  pla.FDSKORowErrCount = 0;
  pla.FDSKORowShowCount = 0;
  StatsInfos.GetInfo(pla.StatInfo());
  if (WithSynchronize) StatsInfos.RefreshStat(pla.StatInfo(), true);
  FMsgArrIdxMax = std::max(FMsgArrIdxMax, pla.MsgArrIdxMax());
}

void TLogger2::AgentTakeBackShown(TLoggerAgent& pla) {
  std::unique_lock<std::mutex> g(GetInfoCriticalSection, std::defer_lock);
  LockForMerge(g, true);
  pla.ShownRecords().TakeBack(StatsInfos, pla.StatInfo());
}

void TLogger2::AgentRefreshInfo(TLoggerAgent& pla, bool ChangePRV) {
  std::unique_lock<std::mutex> g(GetInfoCriticalSection, std::defer_lock);
  LockForMerge(g, true);
  StatsInfos.RefreshStat(pla.StatInfo(), ChangePRV);
}

bool TLogger2::TOperInfoIterator::MoveNext() {
  while (++Index < FL.OperInfoCount())
    if (FL.OperInfo(Index).OperationModeControlProcess[FMC]) return true;
  return false;
}

void TLogger2::ReportMake() {
  if (!FMetadata || FMode == l2mStop) return;
  try {
    TMDOSessionParams& sp = FMetadata->SessionParams();
    sp.BreakRead = false;
    sp.ProtocolNameDM.clear();
    sp.ProtocolNameDMApp.clear();
    sp.ProtocolNameSP.clear();
    sp.ProtocolNameSPApp.clear();
    sp.ProtocolNameDV.clear();
    sp.ProtocolNameDVApp.clear();
    for (const auto& loi : FSLLOI) loi->EmptyFilesDelete();
    const TAppParams& ap = FMetadata->RunParams();
    if (FReports) {
      if (ap.ProtocolMainOff) {
        std::string name;
        std::vector<std::string> app;
        FReports->Make(llDECISION_MAKING, name, app);
        if (!name.empty()) {
          sp.ProtocolNameDM = name;
          sp.ProtocolNameDMApp = std::move(app);
        }
      }
      const bool olm = ap.AppMode() == apmZAVEKOLM, torv = ap.AppMode() == apmZAVEKTORV;
      if (olm || (torv && ap.ProtocolSPOff)) {
        std::string name;
        FReports->Make(llSPECIFICATION, name, sp.ProtocolNameSPApp);
        sp.ProtocolNameSP = name;
      }
      if (olm || (torv && ap.ProtocolDeveloper)) {
        std::string name;
        FReports->Make(llDEVELOPER, name, sp.ProtocolNameDVApp);
        sp.ProtocolNameDV = name;
      }
    }
    ErrorsInfo.clear();
    if (FReports) FReports->OutInfoSave();
  } catch (...) {
    ErrorsInfo.clear();
    // The output info is written after a failed protocol too: the session
    // folder must still list its session. Its own failure would only hide
    // the first one.
    try {
      if (FReports) FReports->OutInfoSave();
    } catch (...) {
      LogDroppedFailure("Сбой сохранения информации о сеансе после сбоя формирования протоколов.");
    }
    RaiseWrapped("Сбой формирования протоколов с разным уровнем детализации в TLogger2.ReportMake.");
  }
}

void TLogger2::UploadProcessedCalc() {
  if (!FMetadata || FMetadata->RunParams().AppMode() == apmZAVEKKO || FMetadata->DBWriteInfo().MetaDB_XML().empty())
    return;
  for (const auto& loi : FSLLOI) {
    const ILoggerOperation* op = loi->OPI();
    for (int32_t i = 0; op && i < op->DataSetCount(); ++i) {
      const auto u = UploadAllDataSet.find(op->DataSet(i)->ModelId());
      if (u != UploadAllDataSet.end()) u->second->UploadProcesed += loi->FDSKORowCount;
    }
  }
}

void TLogger2::ClearUploadInfo() {
  for (auto& [name, u] : UploadAllDataSet) {
    u->UploadProcesed = u->Upload = u->UploadBAD = u->UploadEXCL = 0;
  }
}

void TLogger2::InitSAXStat() {
  {
    std::lock_guard<std::mutex> g(FSAXErrCntCritSect);
    FSAXErrorCount = 0;
  }
  {
    std::lock_guard<std::mutex> g(FSAXElemCntCritSect);
    FSAXElementCount = 0;
  }
  FAllCountFilesXSD = FBadCountFilesXSD = 0;
}

void TLogger2::IncSAXErrorCount(int64_t Value) {
  std::lock_guard<std::mutex> g(FSAXErrCntCritSect);
  FSAXErrorCount += Value;
}

void TLogger2::IncSAXElementCount(int64_t Value) {
  std::lock_guard<std::mutex> g(FSAXElemCntCritSect);
  FSAXElementCount += Value;
}

int64_t TLogger2::SAXErrorCount() const {
  std::lock_guard<std::mutex> g(FSAXErrCntCritSect);
  return FSAXErrorCount;
}

int64_t TLogger2::SAXElementCount() const {
  std::lock_guard<std::mutex> g(FSAXElemCntCritSect);
  return FSAXElementCount;
}

namespace {
std::unique_ptr<TLogger2>& GlobalSlot() {
  static std::unique_ptr<TLogger2> slot;
  return slot;
}
}  // namespace

TLogger2* GlobalLogger2() { return GlobalSlot().get(); }

TLogger2& GlobalLogger2Create(const std::string& TempFolder) {
  if (!GlobalSlot()) GlobalSlot() = std::make_unique<TLogger2>(TempFolder);
  return *GlobalSlot();
}

void GlobalLogger2Free() { GlobalSlot().reset(); }

}  // namespace zavek
