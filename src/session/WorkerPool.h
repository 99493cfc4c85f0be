#pragma once
// The worker pool of a multi-threaded run: it owns the state machine of the
// block workers with its counters, hands out empty and ready workers, takes
// the validity of blocks that follow a failed block of the same file, and
// saves finished workers strictly in block order: block 1 of a file before
// block 2, the last block of a file before the first block of the next one.
// Whatever the computing threads finish in parallel, the output receives the
// blocks' rows in file order.
//
// A worker whose block is parsed while an earlier block is still being
// parsed elsewhere would sit out the wait with its input buffer, and the
// threads would run out of blocks to parse. Its results move to a holder
// instead (a worker without an input buffer), which keeps the block's place
// in the save order, and the worker takes the next block. Without a free
// holder the worker waits for its save as before.
//
// What the pool needs of a block worker beyond the computing threads' view
// is IPoolWorker; what it needs of the files, the file visor, the supervisor
// and the thread pool is IWorkerPoolHost. The block worker and the pipeline
// implement them.
//
// Locks, in the order they may be taken (never the other way round):
//   FSaveLock      one save pass at a time; the host's callbacks run under it
//                  (the pipeline's lock of its abandoned files comes here,
//                  between this one and the list lock: see Pipeline.h)
//   FListLock      the pairing of workers and the failed-worker stack
//   FDeprecateLock a worker losing its validity, and its release
//   FStateLock     one state move and its counters (the innermost)
// None is taken twice by one thread: a worker's callbacks under them reach
// neither the pool nor its host.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/Mutex.h"
#include "session/ComputeThreads.h"

namespace zavek {

class IPoolWorker : public IOperThreadWorker {
 public:
  // Keeps the state the pool gives; SetOTWState is its only caller.
  virtual void StoreState(TThreadObjectState State) = 0;
  virtual uint64_t ReadyOTWNum() const = 0;
  virtual void SetReadyOTWNum(uint64_t Value) = 0;
  virtual uint64_t OwnerThreadNum() const = 0;
  // The file of the block (-1 before the first) and the block's number in
  // the save order of its file (FFileBlockNum).
  virtual int32_t FileIndex() const = 0;
  virtual int32_t FileBlockNum() const = 0;
  virtual void SetFileBlockNum(int32_t Value) = 0;
  // The descriptor's block number and whether it is its file's last.
  virtual int32_t BlockNum() const = 0;
  virtual bool IsLastBlock() const = 0;
  virtual bool IsSkipBlock() const = 0;
  virtual void SetSkipBlock() = 0;
  virtual bool IsHeaderError() const = 0;
  // The file's header failed while the block was cut: the block was never
  // parsed, and what its pass still holds belongs to its previous block.
  virtual bool FailedAtHeader() const { return false; }
  // A skip-block failure of the worker waits for the supervisor, who
  // registers it through the worker: until then the worker is not saved,
  // so that the finding goes out with the worker's block, once.
  virtual bool AwaitsTakeover() const { return false; }
  // Clears both flags and empties the worker's message.
  virtual void ClearFailureFlags() = 0;
  // The user break as the worker's copy of the session parameters has it.
  virtual bool BreakRead() const = 0;
  // The user break reaches the worker's copy while its block is parsed, so
  // that the parser stops at the next record; the worker's state stays.
  virtual void TellBreakRead() = 0;
  // Entering stEmpty: the descriptor's buffer length back to the input
  // buffer size, the XML table end forgotten, the rows-in-session limit
  // restored.
  virtual void OnEmpty() = 0;
  // Entering stDeprecated: the rows-in-session limit saved and set to 1, the
  // worker's message emptied.
  virtual void OnDeprecated() = 0;
  // The whole block goes to the rejected-block file of its file.
  virtual void WriteBadBlock() = 0;
  // Every output and logger buffer restarted, their rows discarded.
  virtual void RestartBuffers() = 0;
  virtual void SaveData(bool SaveResults) = 0;
  // The block's size in the file's encoding.
  virtual int64_t RealSizeBuff() const = 0;
  // A holder keeps the results of a parsed block until its turn in the
  // save: it is never filled and never run.
  virtual bool IsHolder() const { return false; }
  // A parsed block whose results may move to a holder: nothing of it is
  // read from the input buffer after its parsing but what can be read
  // again from its file.
  virtual bool CanBeHeld() const { return false; }
  // The parsed block, its results and its place in the save order move to
  // Holder, an empty holder, which takes the worker's place in return: the
  // worker holds a pass without a block afterwards. The pool moves both
  // states.
  virtual void HandOverTo(IPoolWorker& Holder) { (void)Holder; }
};

class IWorkerPoolHost {
 public:
  virtual ~IWorkerPoolHost() = default;
  // The running operation's CanExec, which gates saving.
  virtual bool CanExec() = 0;
  virtual void SetCanExec(bool Value) = 0;
  // The next block of the file to save, from 1 (FNextForSavingdBlockNum).
  virtual int32_t NextForSavingBlockNum(int32_t FileIndex) = 0;
  virtual void SetNextForSavingBlockNum(int32_t FileIndex, int32_t Value) = 0;
  // The file was abandoned after a skip-block failure.
  virtual bool IsAbandonedFile(int32_t FileIndex) = 0;
  // The save-order number of the block whose skip-block failure abandoned
  // the file: its later blocks lose their validity, its earlier ones keep
  // their results. kNoBlockNum (of the pool) when the file goes on.
  virtual int32_t AbandonedAtBlock(int32_t FileIndex) = 0;
  virtual bool HasNextFile() = 0;
  virtual void AddProcessedSize(int64_t Size) = 0;
  // Returns when the session is not paused.
  virtual void WaitWhilePaused() = 0;
  // A block was saved (2001 posted to the supervisor).
  virtual void BlockSaved() = 0;
  // The last block of a file was saved: the file's rejected blocks are
  // registered and joined, 4103 posted, 2001 sent, the log told.
  virtual void FileFinished(IPoolWorker& LastBlock) = 0;
  // A failed worker reached its turn: 2002 posted to the supervisor with its
  // owner thread number. Called under the save lock: it must not wait for
  // a thread that may be waiting for that lock.
  virtual void WorkerFailed(uint64_t OwnerThreadNum) = 0;
  // A failed computing thread whose worker was saved becomes idle again.
  virtual void ReleaseThread(TOperThread& Thread) = 0;
  // A block of the file reached its turn in the save: the findings held
  // back for the headers of the files up to it (read while earlier files'
  // blocks were still being parsed) go out now, ahead of its records.
  virtual void FileSaveTurn(int32_t FileIndex) { (void)FileIndex; }
};

class TThreadWorkerPool final : public IOperWorkerPool {
 public:
  static constexpr int32_t kNoBlockNum = 2'147'483'647;

  explicit TThreadWorkerPool(IWorkerPoolHost& Host) : FHost(Host) {}

  // The workers, in creation order, the holders among them after the
  // others; the pool does not own them here (the pipeline does); each starts
  // empty.
  void Init(std::vector<IPoolWorker*> Workers);

  int32_t Count() const { return static_cast<int32_t>(FOTWList.size()); }
  IPoolWorker* GetItem(int32_t Index) const;
  void ClearBadIndex() { FBadFileIndex = -1; }
  int32_t BadFileIndex() const { return FBadFileIndex; }
  // The failed workers waiting for the supervisor's skip-block handling;
  // the filling threads read the stack, so it changes under the list lock.
  void PushFailedOTW(IPoolWorker& W);
  IPoolWorker* PopFailedOTW();
  bool HasFailedOTW();

  IPoolWorker* GetEmptyOTW(bool WithLock);
  IOperThreadWorker* GetFirstReadyOTW(bool WithLock) override;
  IPoolWorker* OTWByThreadNum(uint64_t Num);

  void SetOTWState(IOperThreadWorker& Worker, TThreadObjectState State) override;
  void SetOTWStateDeprecated(IOperThreadWorker& Worker, bool WithWriteBad) override;
  // A worker just filled or taken that is not to be run: ready and
  // deprecated with write bad in one step, so that no pairing takes it in
  // between and runs it while its buffers are restarted.
  void SetOTWStateRejected(IOperThreadWorker& Worker) override;
  // The worker's file failed at its block: later blocks of the file lose
  // their validity.
  void SetDeprecatedOTWPool(IPoolWorker& Failed);
  void ThreadWorkersSave(const std::atomic<int32_t>* EmptyThreadCount) override;

  // Counters, read without locks as a rough picture.
  int32_t EmptyOTWCount() const { return FEmptyOTWCount; }
  int32_t ReadyOTWCount() const { return FReadyOTWCount; }
  int32_t BusyOTWCount() const { return FBusyOTWCount; }
  int32_t ExecutingOTWCount() const { return FExecutingOTWCount; }
  int32_t DoneOTWCount() const { return FDoneOTWCount; }
  int32_t ExceptedOTWCount() const { return FExceptedOTWCount; }
  // Workers holding a block from their filling to their release after the
  // save: it never passes through 0 while a block moves on, so the run may
  // end on it.
  int32_t WorkingOTWCount() const { return FWorkingOTWCount; }
  int32_t DeprecatedOTWCount() const { return FDeprecatedOTWCount; }
  // Holders keeping a block for its turn.
  int32_t HeldOTWCount() const;

 private:
  std::atomic<int32_t>* CounterOf(TThreadObjectState State);
  bool OnFailedStack(const IPoolWorker& W) const;
  // A computing thread still runs the worker (one deprecated meanwhile).
  static bool InFlight(const IPoolWorker& W);
  // A block after the failed block of an abandoned file.
  bool AfterFailedBlock(const IPoolWorker& W);
  void PrepareSaveQueue(std::vector<IPoolWorker*>& Queue, const std::atomic<int32_t>* EmptyThreadCount);
  void WaitWorkersIdle(const std::atomic<int32_t>* EmptyThreadCount);
  // A deprecated worker at its turn: its pending rejected block written and
  // its rows discarded.
  void ReleaseDeprecated(IPoolWorker& W);
  // After a save pass: parsed blocks that still wait for their turn move to
  // free holders, so that their workers can be filled again.
  void HandOverWaiting();
  // The counter of the state, or none: an empty holder is no empty worker.
  std::atomic<int32_t>* CounterOf(const IPoolWorker& W, TThreadObjectState State);

  IWorkerPoolHost& FHost;
  std::vector<IPoolWorker*> FOTWList;
  TMutex FSaveLock, FListLock, FDeprecateLock, FStateLock;
  // Told of every state move, under FStateLock: a save pass waits on it for
  // the blocks still being parsed.
  std::condition_variable FStateMoved;
  std::atomic<int32_t> FBadFileIndex{-1};
  std::vector<IPoolWorker*> FFailedOTWStack;
  // Deprecated while a computing thread still ran them: their block goes to
  // the rejected blocks when they are released (the parser writes into the
  // same rejected-block writer until then).
  std::vector<IPoolWorker*> FBadBlockPending;
  uint64_t FReadyOTWCounter = 0;
  std::atomic<int32_t> FEmptyOTWCount{0}, FReadyOTWCount{0}, FBusyOTWCount{0}, FExecutingOTWCount{0},
      FDoneOTWCount{0}, FExceptedOTWCount{0}, FWorkingOTWCount{0}, FDeprecatedOTWCount{0};
};

}  // namespace zavek
