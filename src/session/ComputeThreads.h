#pragma once
// The computing threads of the block pipeline and their pool. A thread sleeps
// on its own event until the pool pairs it with a ready block worker, runs
// the worker, reports the outcome by message and sleeps again:
//
//   1801 (the thread)       the block is done: posted to the writer thread, or,
//                           with the writer off, sent to the supervisor, the
//                           thread waiting until the block is saved;
//   1802 (pairing number)   the block failed (or nothing to run with);
//   1803 (TSkipReport)      the block failed with a skip-block error.
//
// The pool pairs a ready worker with an idle thread (StartNewThread), each
// pairing under a fresh number, and pauses, resumes and stops the threads.
// What the threads need of the workers and of the worker pool are the two
// interfaces below; the block worker and the worker pool implement them.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/MessageQueue.h"
#include "platform/Mutex.h"
#include "vocabulary/SessionShow.h"
#include "services/StatusedEvent.h"
#include "session/DBBlockWriter.h"

namespace zavek {

class IOperThreadWorker;
class TLogger2;
class TOperThread;
class TOperThreadPool;

// Message kinds of the pipeline.
inline constexpr int kMsgBlockDone = 1801;
inline constexpr int kMsgBlockFailed = 1802;
inline constexpr int kMsgBlockSkipped = 1803;

// What a skip-block report carries: the thread and the worker taken when the
// block failed. A save pass may release both before the supervisor reads the
// report, and the thread may be paired anew by then. Both null: the reader
// reports a block it could not have.
struct TSkipReport {
  TOperThread* Thread = nullptr;
  IOperThreadWorker* Worker = nullptr;
};

// A block worker as a computing thread sees it.
class IOperThreadWorker {
 public:
  virtual ~IOperThreadWorker() = default;
  virtual TThreadObjectState State() const = 0;
  // The pairing: the worker takes the number as its owner thread number and
  // refreshes its agent.
  virtual void Init(uint64_t ThreadNum) = 0;
  // A number without a pairing (a block that is not run).
  virtual void SetOwnerThreadNum(uint64_t ThreadNum) = 0;
  virtual void SetOwner(TOperThread* Owner) = 0;
  virtual TOperThread* Owner() const = 0;
  // The block lies after an abnormal end of its file's table.
  virtual bool InDeprecatedZone() const = 0;
  // Processes the block (on the computing thread).
  virtual void Execute() = 0;
  // The failure of a run: which kind it was and its wrapped text.
  virtual void SetFailure(bool IsSkipBlock, bool IsZavek, bool IsHeader, const std::string& Message) = 0;
  virtual void SetPaused(bool Value) = 0;
  virtual void SetBreakRead() = 0;
};

// The worker pool as the computing threads see it.
class IOperWorkerPool {
 public:
  virtual ~IOperWorkerPool() = default;
  // The ready worker filled first, taken (stBusy with lock); null when none.
  virtual IOperThreadWorker* GetFirstReadyOTW(bool WithLock) = 0;
  virtual void SetOTWState(IOperThreadWorker& Worker, TThreadObjectState State) = 0;
  virtual void SetOTWStateDeprecated(IOperThreadWorker& Worker, bool WithWriteBad) = 0;
  // Ready and deprecated with write bad in one step: the worker is not run.
  virtual void SetOTWStateRejected(IOperThreadWorker& Worker) = 0;
  // The ordered save; EmptyThreadCount (may be null) is the count of idle
  // computing threads.
  virtual void ThreadWorkersSave(const std::atomic<int32_t>* EmptyThreadCount) = 0;
};

// Makes the database block writer of a computing thread.
using TDBWriterNew = std::function<std::unique_ptr<IDBBlockDataWriter>()>;

class TOperThread {
 public:
  // Writer: the writer thread's queue the thread reports to, null when the
  // writer is switched off; fixed for the thread's life, so that a report
  // composed while the thread is paired anew reads no changing field.
  // DBWriter: the thread's own database block writer (may be null: the run
  // loads nothing).
  TOperThread(uint32_t ThreadIndex, TMessageQueue& Supervisor, TMessageQueue* Writer, IOperWorkerPool& WorkerPool,
              TOperThreadPool& Pool, std::unique_ptr<IDBBlockDataWriter> DBWriter = nullptr);
  ~TOperThread();  // terminates and joins
  TOperThread(const TOperThread&) = delete;
  TOperThread& operator=(const TOperThread&) = delete;

  // The pairing as one step: the number taken, the worker initialised and
  // held, a suspended thread started.
  void Init(IOperThreadWorker* Worker, uint64_t ThreadNum);

  uint32_t ThreadIndex() const { return FThreadIndex; }
  TThreadObjectState State() const { return FState.load(); }
  TStatusedEvent& Event() { return FEvent; }
  IOperThreadWorker* FOTW() const { return FFOTW.load(); }
  void SetFOTW(IOperThreadWorker* Worker);
  uint64_t CPUIndex() const { return fCPUIndex; }
  // The core the thread binds itself to when it starts; 0: not bound.
  uint64_t BindMask() const { return FBindMask; }
  uint64_t ThreadNum() const { return FThreadNum.load(); }
  // Used only by the ordered save of the blocks the thread ran, one block
  // at a time.
  IDBBlockDataWriter* DBBlockDataWriter() const { return FDBBlockDataWriter.get(); }
  // Adds what the writer loaded to the session logger's upload totals and
  // zeroes the writer's counts, under the thread's upload lock.
  void SetUploadInfo(TLogger2& Logger, TAppMode Mode);
  bool Started() const { return FThread.joinable(); }
  bool Finished() const { return FFinished.load(); }
  // How long the thread took for a block lately (a running mean of its
  // blocks' parse times, in nanoseconds); 0 before its first block.
  int64_t BlockNanos() const { return FBlockNanos.load(std::memory_order_relaxed); }
  void NoteBlockNanos(int64_t Nanos);
  void Terminate() { FTerminated.store(true); }
  bool Terminated() const { return FTerminated.load(); }
  void WaitFor();

  // The last failure that found no worker.
  bool FIsSkipBlockException = false;
  bool FIsZavekException = false;
  std::string FExceptionMessage;

 private:
  friend class TOperThreadPool;
  void Start();
  void Execute();
  void Turn();
  void OnFailure();
  // Sets the state and the event (set for stExecuting only); under the
  // pool's state lock.
  void SetStateRaw(TThreadObjectState State);

  uint32_t FThreadIndex;
  TMessageQueue& FSupervisor;
  TMessageQueue* const FWriter;  // null: the writer thread is switched off
  IOperWorkerPool& FOTWPool;
  TOperThreadPool& FOTHPool;
  std::atomic<TThreadObjectState> FState{stSuspended};
  std::atomic<IOperThreadWorker*> FFOTW{nullptr};
  TStatusedEvent FEvent{false};
  uint64_t fCPUIndex;
  uint64_t FBindMask = 0;  // set by the pool before the start
  std::atomic<uint64_t> FThreadNum{0};
  std::atomic<bool> FTerminated{false};
  std::atomic<bool> FFinished{false};
  std::atomic<int64_t> FBlockNanos{0};
  std::unique_ptr<IDBBlockDataWriter> FDBBlockDataWriter;
  TMutex FCritSect;  // the upload totals
  std::thread FThread;
};

class TOperThreadPool {
 public:
  explicit TOperThreadPool(TMessageQueue& Supervisor);
  ~TOperThreadPool();
  TOperThreadPool(const TOperThreadPool&) = delete;
  TOperThreadPool& operator=(const TOperThreadPool&) = delete;

  // Creates Count threads with the indexes 0 … Count − 1, not started.
  // Writer is the writer thread's queue, null when it is switched off.
  // DBWriterNew makes each thread's database block writer; a failure there
  // leaves the thread uncreated and passes on.
  void Init(int32_t Count, TMessageQueue* Writer, IOperWorkerPool& WorkerPool, const TDBWriterNew& DBWriterNew = {});

  int32_t Count() const { return static_cast<int32_t>(FOTHList.size()); }
  TOperThread* GetItem(int32_t Index) const;
  TOperThread* OperThreadByNum(uint64_t Num);
  void SetOTHState(TOperThread& Thread, TThreadObjectState State);
  TOperThread* GetEmptyOTH(bool WithLock);
  void SetEmptyOTH(uint64_t Num);
  uint64_t IncTotalThreadCounter() { return ++FTotalThreadCounter; }
  const std::atomic<int32_t>& EmptyOTHCount() const { return FEmptyOTHCount; }
  // Threads that reported a failure and wait for the supervisor; the
  // starter reads the stack, so it changes under the list lock.
  void PushExceptedOTH(TOperThread& Thread);
  TOperThread* PopExceptedOTH();

  // Pairs the first ready worker with an idle thread.
  void StartNewThread();
  void PauseThreads();
  void ResumeThreads();
  void StopThreads();
  void StopEmptyThreads();
  // Binds the thread to the cores of the mask.
  void SetThreadAffinity(TOperThread& Thread, uint64_t Mask);
  void DestroyThreads();

  // Threads bind themselves to one core each only below this many logical
  // processors.
  static constexpr int kBindBelowProcessors = 16;
  // The processor count the binding decision and the mask texts use; tests
  // replace it.
  int32_t LogicalProcessors = 0;

 private:
  friend class TOperThread;
  bool IsIdle(const TOperThread& T) const;
  bool OnStack(const TOperThread& T) const;
  // Waits for the threads' ends, serving the supervisor's queue when called
  // on its thread, so that a thread sending to it is never left hanging.
  void WaitForThreads(const std::vector<TOperThread*>& Threads);
  void OTHListClear();

  TMessageQueue& FSupervisor;
  TMessageQueue* FWriter = nullptr;
  IOperWorkerPool* FOTWPool = nullptr;
  std::vector<std::unique_ptr<TOperThread>> FOTHList;
  // Lock order: FOTHListCritSect before FOTHStateCritSect. The state lock
  // guards one state move and the idle count; nothing under it takes a lock.
  TMutex FOTHStateCritSect;
  // Re-entrant by design: StopThreads and StopEmptyThreads hold it while
  // they wait for the threads' ends, and on the supervisor's thread that wait
  // serves the supervisor's queue, whose handlers look threads up
  // (OperThreadByNum) and stack failed ones (PushExceptedOTH) under it.
  TRecursiveMutex FOTHListCritSect;
  std::atomic<uint64_t> FTotalThreadCounter{0};
  std::atomic<int32_t> FEmptyOTHCount{0};
  std::vector<TOperThread*> FStackExceptedOTH;
};

// The core a pool's computing thread keeps to, 0 for none. A lone thread is
// left to the scheduler: bound to a fixed core, two single-threaded runs
// started together would take turns on it while the other cores idle. So are
// the threads of a large machine. Otherwise the thread of index i takes the
// (i mod n)-th of the n cores the process may use, so that a run started on
// a set of cores spreads over that set rather than over cores it may not use.
uint64_t ComputeThreadCoreMask(uint32_t Index, int32_t Threads, int32_t Processors, uint64_t Allowed);

// "1" or "0" per core, core 0 first.
std::string AffinityMaskText(uint64_t Mask, int32_t Cores);

}  // namespace zavek
