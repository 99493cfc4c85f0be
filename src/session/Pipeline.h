#pragma once
// The supervisor of the multi-threaded block pipeline of one operation. It
// lives on the main thread and owns the file visor, the computing threads,
// the block workers and the three service threads. Its loop serves its own
// message queue (the kinds 1801–4103 of the other threads) and the main
// thread's queue, waiting on them in steps of 250 ms when it has nothing to
// do itself, applies pause and resume, watches the user break and turns the
// failures the threads report into the end of the run or, for a file that a
// skip-block failure condemns, into the abandonment of that file while the
// run goes on with the next ones.
//
// Each service thread can be switched off; the loop then prepares blocks,
// pairs workers with threads or saves finished blocks itself, and the output
// is the same.
//
//   TOperThreadSVisor sv(files, visorHost, passNew, settings, control);
//   sv.Init();
//   sv.Run();      // returns at the end or after a user break; raises on failure
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/MessageQueue.h"
#include "platform/Mutex.h"
#include "session/BlockWorker.h"
#include "session/ComputeThreads.h"
#include "session/FileVisor.h"
#include "session/ServiceThreads.h"
#include "session/SessionSeams.h"
#include "session/WorkerPool.h"

namespace zavek {

class TLogger2;
class TMDEOperation;
class TMDOMetadata;
class TMTEParams;
class TRunContext;

struct TPipelineSettings {
  int32_t Threads = 1;
  int32_t Workers = 1;
  // The block size: the input buffer of every worker.
  int32_t BlockSize = 16'000'000;
  bool ReadOff = false;   // MTAsynchReadOFF
  bool WriteOff = false;  // MTAsynchWriteOFF
  bool StartOff = false;  // MTAsynchStartOFF
  // Cores of the service threads; 0: unbound.
  uint64_t ServiceMask = 0;
  // Where the rejected-block pieces go (the run's session folder), and where
  // archive members are extracted (the run's service folder).
  std::string RejectedFolder;
  std::string TempFolder;
};

// What the run reads of the session.
struct TPipelineControl {
  std::function<bool()> Paused;
  std::function<bool()> BreakRead;
  ISessionShow* Show = nullptr;
  TMDEOperation* Operation = nullptr;
  // Served in every pass of the loop besides the supervisor's own queue.
  TMessageQueue* MainQueue = nullptr;
  // The database block writer of each computing thread; none: the threads
  // have no writer.
  TDBWriterNew DBWriterNew;
  // The wait animation while the workers are made (TSessionServices).
  std::function<void(const std::string& Caption)> WaitAnimation;
  // The free address space (TSessionServices); none: the system's.
  std::function<uint64_t()> FreeAddressSpace;
};

using TBlockPassNew = std::function<std::unique_ptr<IBlockPass>(int32_t WorkerIndex)>;

class TOperThreadSVisor final : public IWorkerPoolHost, public IPipelineCore {
 public:
  TOperThreadSVisor(TMDEFileInfos& Files, IFVisorHost& VisorHost, TBlockPassNew PassNew, TPipelineSettings Settings,
                    TPipelineControl Control);
  ~TOperThreadSVisor() override;
  TOperThreadSVisor(const TOperThreadSVisor&) = delete;
  TOperThreadSVisor& operator=(const TOperThreadSVisor&) = delete;

  // Makes the workers and the threads, then sets the buffer caps. Failures
  // come as "Сбой подготовки операции к выполнению." with the inner text.
  void Init();
  // The cap on the buffers of the run's readers and index files, set by
  // Init (inactive when nothing shares the memory).
  const TBuffCap& BuffCap() const { return FBuffCap; }
  // EZavekException passes; any other failure comes wrapped in the loop's
  // text. An EZavekException met while a block is cut (a finding that stops
  // the operation, such as an unreadable file header) stops the cutting:
  // the blocks cut before it are parsed and saved, and then it leaves Run.
  void Run();
  // The cutting was stopped that way.
  bool CutStopped() const { return FCutStopped.load(); }

  TOperThreadFVisor& FileVisor() { return *FOTFVisor; }
  const TPipelineSettings& Settings() const { return FSettings; }
  // The bytes of saved blocks.
  int64_t ProcessedSize() const { return FProcessed.load(); }

  // IPipelineCore
  TMessageQueue& Supervisor() override { return FQueue; }
  TThreadWorkerPool& WorkerPool() override { return FOTWPool; }
  TOperThreadPool& ThreadPool() override { return FOTHPool; }
  bool HasNextInfo() override;
  TOperThreadWorker* PrepareEmptyOTW(bool WithLock) override;
  void SignalWork() override;

  // IWorkerPoolHost
  bool CanExec() override { return FCanExec.load(); }
  void SetCanExec(bool Value) override { FCanExec.store(Value); }
  int32_t NextForSavingBlockNum(int32_t FileIndex) override;
  void SetNextForSavingBlockNum(int32_t FileIndex, int32_t Value) override;
  bool IsAbandonedFile(int32_t FileIndex) override;
  void FileSaveTurn(int32_t FileIndex) override;
  int32_t AbandonedAtBlock(int32_t FileIndex) override;
  bool HasNextFile() override;
  void AddProcessedSize(int64_t Size) override { FProcessed += Size; }
  void WaitWhilePaused() override;
  void BlockSaved() override;
  void FileFinished(IPoolWorker& LastBlock) override;
  void WorkerFailed(uint64_t OwnerThreadNum) override;
  void ReleaseThread(TOperThread& Thread) override;

 private:
  void PrepareWorkers();
  // Shares three quarters of the free address space, less what the workers'
  // blocks take, among the readers and index files of the run: those open
  // now get the cap at once, the workers' with their first block, when they
  // open them.
  void MemoryBuffSizesSet();
  void Handle(TMessage& Message);
  bool IsAbandonedLocked(int32_t FileIndex) const;
  void RejectAbandonedBlock(TOperThreadWorker& W);
  void EndFileAt(TOperThreadWorker& W);
  void TakeFailureOf(uint64_t OwnerThreadNum, TServiceThread* Fallback);
  // The supervisor takes a skip-block failure over: the worker waits on the
  // failed stack for the reaction.
  void AbandonFile(TOperThreadWorker& Worker);
  // On the computing thread whose block failed with a skip-block error.
  void AbandonAtFailure(TOperThreadWorker& Worker);
  // The two findings of a file abandoned at the worker's block.
  void RegisterSkipBlock(TOperThreadWorker& Worker);
  void ReactToFailure();
  void PausePipeline();
  void ResumePipeLine();
  void StopAll();
  bool Paused() const { return FControl.Paused && FControl.Paused(); }
  bool BreakRead() const { return FControl.BreakRead && FControl.BreakRead(); }
  TMDEFileInfo* File(int32_t Index);

  TMDEFileInfos& FFiles;
  TBlockPassNew FPassNew;
  TPipelineSettings FSettings;
  TPipelineControl FControl;
  TMessageQueue FQueue;  // the supervisor's own: made on the main thread
  std::unique_ptr<TOperThreadFVisor> FOTFVisor;
  // The pipeline's locks, in the order they may be taken (never the other
  // way round):
  //   FCutLock       one thread cuts at a time; the filling takes a worker
  //                  and moves its state under it, and a cut that fails runs
  //                  a save pass under it
  //   the worker pool's FSaveLock
  //   FIgnoredLock   a save pass reads the abandoned files under the save
  //                  lock; a skip-block failure deprecates the file's later
  //                  blocks under this one
  //   the worker pool's FListLock, FDeprecateLock, FStateLock
  // The visor host's logger lock (KOLogLock) follows the cut and the save
  // locks, and the session logger's merge lock follows it. The thread
  // pool's list lock comes before the save lock: stopping the threads
  // waits under it while the supervisor's queue is served, and with the
  // writer off a save pass runs in that service. Under the save lock no
  // thread is waited for but a computing thread ending its block: what a
  // save pass tells the supervisor is posted, not sent.
  TMutex FCutLock;
  TThreadWorkerPool FOTWPool{*this};
  TOperThreadPool FOTHPool{FQueue};
  std::vector<std::unique_ptr<TOperThreadWorker>> FWorkers;
  std::unique_ptr<TThreadWorkerReader> FTWReader;
  std::unique_ptr<TThreadWorkerWriter> FTWWriter;
  std::unique_ptr<TThreadWorkerStarter> FTWStarter;
  // The abandoned files and where they failed are read by the filling and
  // the saving threads and changed by the computing threads. After the save
  // lock, before the worker pool's list lock.
  mutable TMutex FIgnoredLock;
  std::map<int32_t, int32_t> FAbandonedAt;  // file index: save-order number of the failed block
  std::atomic<bool> FCanExec{true};
  std::atomic<bool> FBreak{false};
  std::atomic<bool> FCutStopped{false};
  std::exception_ptr FCutStop;  // set under FCutLock before FCutStopped, read once that is set
  std::atomic<int64_t> FProcessed{0};
  bool FTWWStarted = false;
  bool FBreakOnException = false;
  bool FSleeping = false;
  bool FIsZavekException = false;
  bool FIsFindingStop = false;  // the critical failure is a finding that stops the operation
  bool FIsDatabaseException = false;  // the critical failure is a block load's on the writer's thread
  std::string FExceptionMessage;
  bool fFIsSkipBlockException = false;
  TBuffCap FBuffCap;
};

// The parts of the pipeline the session installs: the pass of each worker,
// on its own copy of the metadata, and the file visor's view of the run.
struct TPipelineParts {
  // Host: the visor host the run made for the operation.
  std::function<std::unique_ptr<IBlockPass>(TMDOMetadata&, TMDEOperation&, IFVisorHost& Host, int32_t WorkerIndex)>
      PassNew;
  std::function<std::unique_ptr<IFVisorHost>(TMDOMetadata&, TMDEOperation&, TRunContext&)> VisorHostNew;
};
TPipelineParts& PipelineParts();

// The pipeline as the operation run reaches it.
class TPipelineRunKinds final : public ISessionRunKinds {
 public:
  // Logger: the session's, for the XSD validation; without one the
  // validation is not available here.
  explicit TPipelineRunKinds(TRunContext& Context, TPipelineParts& Parts = PipelineParts(), TLogger2* Logger = nullptr);
  ~TPipelineRunKinds() override;
  void RunSimple(TMDEOperation& Operation, TMDOMetadata& Metadata) override;
  void SVisorCreate(TMDEOperation& Operation, TMDOMetadata& Metadata) override;
  void SVisorInit() override;
  void SVisorRun() override;
  void SVisorFree() override;
  void RunSAXParsing(TMDEOperation& Operation, TMDOMetadata& Metadata) override;

  // The settings of the run from the worker-thread settings and the run
  // parameters.
  static TPipelineSettings SettingsFor(TMTEParams& MTE, const TAppParams& Params, TMDEOperation& Operation,
                                       TMDOMetadata& Metadata);

 private:
  TPipelineParts& FParts;
  TRunContext& FContext;
  TSessionServices& FServices;
  TLogger2* FLogger;
  TMDEOperation* FOperation = nullptr;
  TMDOMetadata* FMetadata = nullptr;
  std::unique_ptr<IFVisorHost> FVisorHost;
  std::unique_ptr<TOperThreadSVisor> FSVisor;
};

}  // namespace zavek
