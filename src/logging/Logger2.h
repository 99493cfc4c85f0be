#pragma once
// The session logger: one per program (GlobalLogger2, made by start-up). It
// keeps the logging state of every operation of the session, creates the
// registration agents and merges their statistics into the session's one
// merge at a time, counts the XSD validation results, and at the end of
// the session has the protocols made.
//
//   logger.Start(&metadata, &operations);     // old ".LOG" files removed
//   logger.OperLogStart(&op, mcCOMPLETE_COMPOSITION);
//   TLoggerAgent* a = logger.AgentNew(&metadata, &op);   // one per worker
//   ... a->AddError_KO(...) on the worker's thread ...
//   logger.AgentGetInfo(*a, true);            // merged, and copied back
//   logger.OperLogStop();
//   logger.ReportMake();
//   logger.Stop();                            // statistics checked and dropped
//
// A thread that must keep merges out for a while (the rejected-block
// handling) clears CanGetInfo; merging threads then wait on a condition
// variable until it is set again, while the one who cleared it merges its
// own agent (AgentGetInfoHoldingPermission). The merge lock guards both the
// statistics and the permission, so a merge never starts between a check
// of the permission and its lock.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "logging/Logger2OperInfo.h"
#include "logging/LoggerAgent.h"
#include "logging/LoggerStats.h"
#include "platform/Mutex.h"

namespace zavek {

class TMDOMetadata;

enum TLogger2Mode : uint8_t { l2mStart, l2mStop };

// Per-code counters the logger-file readers keep.
class TErrorLoggerInfo {
 public:
  explicit TErrorLoggerInfo(int32_t AErrorCode) : fErrorCode(AErrorCode) { Clear(); }
  void Clear() {
    fCountByPrefixes.fill(0);
    IsOverlimPresent = false;
  }
  int64_t GetPrfxCount(enumErrorMsgPrefix Prfx) const { return fCountByPrefixes[Prfx]; }
  int64_t IncPrfxCount(enumErrorMsgPrefix Prfx) {
    ++fErrorCount;
    return ++fCountByPrefixes[Prfx];
  }
  int32_t ErrorCode() const { return fErrorCode; }
  int64_t ErrorCount() const { return fErrorCount; }
  bool IsOverlimPresent = false;

 private:
  int32_t fErrorCode;
  int64_t fErrorCount = 0;
  std::array<int64_t, empNONE + 1> fCountByPrefixes{};
};

// Database upload counters of one data set.
struct TUploadDataSet {
  int64_t Upload = 0;
  int64_t UploadProcesed = 0;
  int64_t UploadBAD = 0;
  int64_t UploadEXCL = 0;
  std::string UploadName;
};

// The protocols at the three detail levels and the output-info file: made by
// the report area above this one, which installs itself here.
class ILogger2Reports {
 public:
  virtual ~ILogger2Reports() = default;
  // Makes the protocol of the level; FileName is the protocol's file (empty
  // when none was produced), Appendices the file names of its used parts
  // that exist.
  virtual void Make(enumLogLevel Level, std::string& FileName, std::vector<std::string>& Appendices) = 0;
  virtual void OutInfoSave() = 0;
};

class TLogger2 {
 public:
  // TempFolder: where the logger files go (the run's service folder); none:
  // the program folder's default service folder until SetTempFolder.
  TLogger2();
  explicit TLogger2(std::string TempFolder);
  ~TLogger2();
  TLogger2(const TLogger2&) = delete;
  TLogger2& operator=(const TLogger2&) = delete;

  // The folder of the logger files.
  const std::string& TempFolder() const { return FTempFolder; }
  void SetTempFolder(std::string Folder) { FTempFolder = std::move(Folder); }
  int64_t NextFileNumber() { return ++FFileCounter; }
  int64_t FileCounter() const { return FFileCounter; }

  void Start(TMDOMetadata* mtd, ILoggerOperationList* Ops);
  // The operations the logger was started with; none before Start.
  ILoggerOperationList* Operations() const { return FOps; }
  void Stop();
  void OperLogStart(ILoggerOperation* opi, enumModeControl MC);
  void OperLogStop();
  TLogger2OperInfo* LOIAct() const { return FLOIAct; }
  int32_t OperInfoCount() const { return static_cast<int32_t>(FSLLOI.size()); }
  TLogger2OperInfo& OperInfo(int32_t Index) const;

  // Agents live until AgentDel or AgentsClear; the logger owns them.
  TLoggerAgent* AgentNew(TMDOMetadata* mtd, ILoggerOperation* opi);
  TLoggerAgent* AgentDel(TLoggerAgent* LA);
  void AgentsClear();
  void AgentGetInfo(TLoggerAgent& pla, bool WithSynchronize);
  // The same for the one who has held merging back (SetCanGetInfo(false)):
  // it merges its own agent without waiting for itself.
  void AgentGetInfoHoldingPermission(TLoggerAgent& pla, bool WithSynchronize);
  void AgentRefreshInfo(TLoggerAgent& pla, bool ChangePRV);
  // In the save turn of a pass copy's block, before the block's counters
  // are added up: the records the agent counted as shown that a single
  // pass would not have shown are taken back (see ShownRecords.h). A merge
  // does the same first.
  void AgentTakeBackShown(TLoggerAgent& pla);
  bool CanGetInfo() const;
  void SetCanGetInfo(bool Value);
  // Called on a merging thread, under the merge lock, as it starts to wait
  // for merging to be allowed again: a test synchronises on it.
  void SetMergeWaitHook(std::function<void()> Hook) { FMergeWaitHook = std::move(Hook); }

  // The operation infos that ran the control mode, in order:
  //   for (auto it = logger.GetLogOperInfoIterator(mc); it.MoveNext();) use(it.Current());
  class TOperInfoIterator {
   public:
    TOperInfoIterator(const TLogger2& L, enumModeControl MC) : FL(L), FMC(MC) {}
    bool MoveNext();
    TLogger2OperInfo& Current() const { return FL.OperInfo(Index); }

   private:
    const TLogger2& FL;
    enumModeControl FMC;
    int32_t Index = -1;
  };
  TOperInfoIterator GetLogOperInfoIterator(enumModeControl MC) const { return TOperInfoIterator(*this, MC); }

  void SetReports(ILogger2Reports* Reports) { FReports = Reports; }
  void ReportMake();
  void ClearUploadInfo();

  void InitSAXStat();
  void IncSAXErrorCount(int64_t Value);
  void IncSAXElementCount(int64_t Value);
  void IncAllCountFilesXSD(int32_t Value) { FAllCountFilesXSD += Value; }
  void IncBadCountFilesXSD(int32_t Value) { FBadCountFilesXSD += Value; }
  int64_t SAXErrorCount() const;
  int64_t SAXElementCount() const;
  int32_t AllCountFilesXSD() const { return FAllCountFilesXSD; }
  int32_t BadCountFilesXSD() const { return FBadCountFilesXSD; }

  int32_t MsgArrIdxMax() const { return FMsgArrIdxMax; }

  TMDOMetadata* FMetadata = nullptr;
  TLogger2Mode FMode = l2mStop;
  TLoggerStatsInfos StatsInfos;
  TLoggerAgent* LAgent = nullptr;
  TLoggerAgent* LAgent_Row = nullptr;
  double HashSummCalcStart = 0, HashSummCalcFinish = 0;
  double OperationsStart = 0, OperationsFinish = 0;
  bool AllFileAvailable = true;
  bool ISHashCalculated = false;
  bool IsCarrierContSess = false;
  std::map<std::string, std::unique_ptr<TUploadDataSet>> UploadAllDataSet;
  std::map<std::string, std::unique_ptr<TErrorLoggerInfo>> ErrorsInfo;

 private:
  void OperInfosClear();
  // The records each data set with upload totals was given to process: the
  // external records its operations read.
  void UploadProcessedCalc();
  // Takes the merge lock once merging is allowed. The wait gives the lock
  // up while it waits: whoever holds merging back takes it for its own
  // merge.
  void LockForMerge(std::unique_lock<std::mutex>& Lock, bool WaitForPermission);
  void AgentMerge(TLoggerAgent& pla, bool WithSynchronize, bool WaitForPermission);

  std::string FTempFolder;
  ILoggerOperationList* FOps = nullptr;
  std::vector<std::unique_ptr<TLogger2OperInfo>> FSLLOI;
  TLogger2OperInfo* FLOIAct = nullptr;
  int64_t FFileCounter = 0;
  int32_t FMsgArrIdxMax = 100;
  std::vector<std::unique_ptr<TLoggerAgent>> FAgents;
  // The catalogue copy the agents share.
  std::shared_ptr<const TReservedErrorsArr> fReservedCopy;
  // No merge runs inside another: nothing under the lock calls back into
  // the logger.
  mutable TMutex GetInfoCriticalSection;
  std::condition_variable FPermission;
  bool fCanGetInfo = true;
  std::function<void()> FMergeWaitHook;
  mutable TMutex FSAXErrCntCritSect, FSAXElemCntCritSect;
  int64_t FSAXErrorCount = 0, FSAXElementCount = 0;
  int32_t FAllCountFilesXSD = 0, FBadCountFilesXSD = 0;
  ILogger2Reports* FReports = nullptr;
};

// The program's session logger; start-up makes it (GlobalLogger2Create)
// after the delimiters are fixed, and it lives to the program's end.
TLogger2* GlobalLogger2();
// TempFolder: where its files go when it is made now (the program's service
// folder).
TLogger2& GlobalLogger2Create(const std::string& TempFolder);
void GlobalLogger2Free();

}  // namespace zavek
