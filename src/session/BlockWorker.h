#pragma once
// A block worker is the unit of work of the block pipeline: it holds one
// block of one data file, its own copy of the session's metadata and of the
// running operation, its own parser, registration agent and output buffers.
// A computing thread runs Execute, which parses the block and leaves every
// result row, rejected row and logger record in the worker's buffers; later,
// strictly in block order, the worker pool calls SaveData, which writes the
// buffers into the operation's shared files and merges the counters. Because
// every worker owns what it writes to, blocks are parsed without locks.
//
// What the worker runs is the operation pass on its own copy (IBlockPass):
// the session's parts make one per worker, once per run. Its writers take
// over the files of the session's writers (name and handle, automatic flush
// off), so the rows stay in memory until the ordered save appends them.
//
//   TOperThreadWorker w(parts.PassNew(i), inputSize, failedManager);
//   pool.Init({&w, ...});
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "parsing/BlockDescriptor.h"
#include "passes/FileBufferManagersWork.h"
#include "datafiles/BufferWriter.h"
#include "platform/Mutex.h"
#include "session/FailedBlocks.h"
#include "session/WorkerPool.h"

namespace zavek {

// The operation pass of one worker, on its own copy of the metadata.
class IBlockPass {
 public:
  virtual ~IBlockPass() = default;
  // A block was cut into the descriptor. NewFile: the first block of a file,
  // or a file other than that of the worker's previous block: the pass takes
  // the file's format, calculated fields and header. It then takes the
  // block's place (the header's end for a first block, else the offset).
  virtual void PrepareBlock(TOperThreadBlockDescriptor& Block, bool NewFile) = 0;
  // What the pass prepares once, before its first block, that needs no
  // block: it touches only the pass and the worker's descriptor, so the
  // passes of all workers prepare at once, each on a thread of its own. A
  // failure here is kept and raised by the first PrepareBlock, where the
  // preparation fails without this call.
  virtual void PrepareRun(TOperThreadBlockDescriptor& Block) { (void)Block; }
  // The pass moves to another worker (see TOperThreadWorker::HandOverTo):
  // from now on the block it works on or keeps is described by Block.
  virtual void Rebind(TOperThreadBlockDescriptor& Block) = 0;
  // The readers the pass opens for itself with its first block, beside
  // those of the process's pool: they share the run's buffer memory.
  virtual int32_t OwnReaders() { return 0; }
  // The cap on the buffer of every reader and index file the pass opens
  // (told before its first block).
  virtual void SetBuffCap(const TBuffCap& Cap) { (void)Cap; }
  // Parses the block into the worker's buffers; runs on a computing thread.
  // Rejected fragments go to the writer.
  virtual void ExecuteBlock(TOperThreadBlockDescriptor& Block, TFailedBlockFileWriter& Rejected) = 0;
  // Records of the current block.
  virtual int64_t RowNumber() const = 0;
  virtual void SetRowNumber(int64_t Value) = 0;
  // The ordered save of the block: its logger rows into the logger files,
  // then, when SaveResults, its rows into the database through the database
  // writer of the computing thread that ran it (Thread, null when none did)
  // and its result, rejected, excluded and negative rows into the
  // operation's files (else they are dropped), then its counters into the
  // session's. The buffers are empty afterwards.
  virtual void SaveData(TOperThreadBlockDescriptor& Block, bool SaveResults, TOperThread* Thread) = 0;
  // Every output and logger buffer restarted, its rows discarded.
  virtual void RestartBuffers() = 0;
  // While a block has lost its validity its parser stops after one record.
  virtual void HoldRowsLimit(bool Hold) = 0;
  // The copy's session parameters.
  virtual void SetPaused(bool Value) = 0;
  virtual void SetBreakRead() = 0;
  virtual bool BreakRead() const = 0;
  // The XML table of the file ended inside the block.
  virtual bool TableEnded() const = 0;
  // A file abandoned at this worker's block: the significant format
  // violation through the worker's agent, at level DM with the detail and
  // at level DV with the full text, for the file of the block (FileIndex),
  // which the pass may never have been prepared for.
  virtual void RegisterFormatViolation(int32_t FileIndex, const std::string& FullText,
                                       const std::string& Detail) = 0;
  // A failure without text: one more significant non-conformity of the first
  // data set.
  virtual void CountFormatViolation() = 0;
  // Registers the rejected blocks of the file whose last block this was;
  // null when the pass registers none.
  virtual IRejectedFragmentLog* RejectedFragmentLog() { return nullptr; }
};

// A writer of a worker that appends to the file of a session writer: the
// same separators and its own buffer of BuffSize bytes, with the session
// writer's file name and handle taken over. It never opens or closes the
// file and never flushes by itself: its rows stay in memory until the
// ordered save flushes them, and its buffer grows when they do not fit.
std::unique_ptr<TBufferWriter> WorkerWriterFor(const TBufferWriter& Session, int32_t BuffSize);

// The most bytes the first block of worker WorkerIndex reads when the
// workers take the first blocks of the operation's files in their order:
// the block size, or what of TotalFileBytes is left behind the blocks of the
// workers before it, with the terminating zero; 0 when nothing is left.
// Bounds the touching of the workers' fresh buffers, so that a small
// delivery does not fault in every worker's whole buffer.
int64_t FirstBlockBytes(int32_t WorkerIndex, int32_t BlockSize, uint64_t TotalFileBytes);

// How many holders (TOperThreadWorker::Holder) a run of Threads computing
// threads and Workers workers makes over TotalFileBytes in blocks of
// BlockSize. A parsed block waits for its save while an earlier block is
// still being parsed, and with no more workers than threads every worker
// soon holds such a block: holders, up to one for each thread beyond the
// workers that threads leave free, take those blocks over. A run whose
// blocks all fit in the workers' first round needs none, and neither does
// one of a single thread.
int32_t HolderCount(int32_t Threads, int32_t Workers, int32_t BlockSize, uint64_t TotalFileBytes);

class TOperThreadWorker final : public IPoolWorker {
 public:
  // InputSize: the block size; the descriptor's buffer holds one byte more.
  // Failed: the file visor's manager of rejected blocks; RejectedFolder:
  // where its rejected pieces go, with its trailing delimiter.
  TOperThreadWorker(std::unique_ptr<IBlockPass> Pass, int32_t InputSize, TFailedManager& Failed,
                    std::string RejectedFolder);
  // A worker whose pass is given later (SetPass), before anything else uses
  // it: its buffer exists, and its pages can be made present, while the
  // passes of all workers are still being made.
  TOperThreadWorker(int32_t InputSize, TFailedManager& Failed, std::string RejectedFolder);
  // A holder: a worker without an input buffer. It is never filled; it
  // keeps the results of a parsed block that has to wait for its turn in
  // the save, so that the worker that parsed it takes the next block at
  // once (HandOverTo). Its pass is given by SetPass.
  static std::unique_ptr<TOperThreadWorker> Holder(TFailedManager& Failed, std::string RejectedFolder);
  void SetPass(std::unique_ptr<IBlockPass> Pass) { FSP = std::move(Pass); }
  ~TOperThreadWorker() override;
  TOperThreadWorker(const TOperThreadWorker&) = delete;
  TOperThreadWorker& operator=(const TOperThreadWorker&) = delete;

  TOperThreadBlockDescriptor& FBlockDscr() { return FFBlockDscr; }
  IBlockPass& Pass() { return *FSP; }
  int32_t InputSize() const { return FInputSize; }
  // Made on first use; the parser writes its rejected fragments into it.
  TFailedBlockFileWriter& FailedXMLBlockWriter();
  std::string WorkerMessage() const;
  bool IsZavekException() const { return FIsZavekException; }
  // The block's critical failure was a finding in its data that stops the
  // operation (EZavekException::IsFinding), not a failure of the program.
  bool IsFindingStop() const { return FIsFindingStop.load(); }
  void SetWorkerMessage(const std::string& Value);
  // Setting the flag off also empties the message.
  void SetIsSkipBLockException(bool Value);
  // Told on the computing thread the moment the worker's block fails with a
  // skip-block error, before any save pass can meet it: the file is
  // abandoned at once, and the worker waits for the supervisor.
  void SetOnSkipFailure(std::function<void(TOperThreadWorker&)> Value) { FOnSkipFailure = std::move(Value); }
  // The worker's skip-block failure has not been taken over by the
  // supervisor yet: it is not filled again.
  bool AwaitsTakeover() const override { return FAwaitsTakeover.load(); }
  void SetAwaitsTakeover(bool Value) { FAwaitsTakeover.store(Value); }
  // The text of the skip-block failure as the supervisor registers it; it
  // outlives the release of the worker by a save pass.
  std::string TakeoverMessage() const;
  void SetTakeoverMessage(const std::string& Value);
  // The session's user break: a block is not parsed once it is set.
  void SetRunBreak(std::function<bool()> Value) { FRunBreak = std::move(Value); }

  // IOperThreadWorker
  TThreadObjectState State() const override { return FState.load(); }
  void Init(uint64_t ThreadNum) override;
  void SetOwnerThreadNum(uint64_t ThreadNum) override { FOwnerThreadNum.store(ThreadNum); }
  void SetOwner(TOperThread* Owner) override { fOwner.store(Owner); }
  TOperThread* Owner() const override { return fOwner.load(); }
  bool InDeprecatedZone() const override { return FFBlockDscr.InDeprecatedZone(); }
  void Execute() override;
  void SetFailure(bool IsSkipBlock, bool IsZavek, bool IsHeader, const std::string& Message) override;
  void SetPaused(bool Value) override;
  // Tells a block being parsed of the break; its state is the pool's to
  // move, once its thread has ended it.
  void SetBreakRead() override;

  // IPoolWorker
  void StoreState(TThreadObjectState State) override { FState.store(State); }
  uint64_t ReadyOTWNum() const override { return FReadyOTWNum; }
  void SetReadyOTWNum(uint64_t Value) override { FReadyOTWNum = Value; }
  uint64_t OwnerThreadNum() const override { return FOwnerThreadNum.load(); }
  int32_t FileIndex() const override { return FFBlockDscr.FileIndex(); }
  int32_t FileBlockNum() const override { return FFileBlockNum.load(); }
  void SetFileBlockNum(int32_t Value) override { FFileBlockNum.store(Value); }
  int32_t BlockNum() const override { return static_cast<int32_t>(FFBlockDscr.BlockNum); }
  bool IsLastBlock() const override { return FFBlockDscr.IsLast; }
  bool IsSkipBlock() const override { return FIsSkipBLockException.load(); }
  void SetSkipBlock() override { FIsSkipBLockException.store(true); }
  bool IsHeaderError() const override { return FIsHeaderError.load(); }
  void SetIsHeaderError(bool Value) { FIsHeaderError.store(Value); }
  bool FailedAtHeader() const override { return FFailedAtHeader.load(); }
  void SetFailedAtHeader() {
    FIsHeaderError.store(true);
    FFailedAtHeader.store(true);
  }
  void ClearFailureFlags() override;
  bool BreakRead() const override { return FSP->BreakRead(); }
  void TellBreakRead() override { FSP->SetBreakRead(); }
  void OnEmpty() override;
  void OnDeprecated() override;
  void WriteBadBlock() override;
  void RestartBuffers() override { FSP->RestartBuffers(); }
  void SaveData(bool SaveResults) override;
  int64_t RealSizeBuff() const override { return FFBlockDscr.RealSizeBuff(); }
  bool IsHolder() const override { return FIsHolder; }
  bool CanBeHeld() const override;
  void HandOverTo(IPoolWorker& Holder) override;

  // The file the pass was last prepared for, which its block's descriptor
  // names unless the pass came from another worker since.
  int32_t PassFileIndex() const { return FPassFile == kFileOfBlock ? FFBlockDscr.FileIndex() : FPassFile; }
  // The pass is prepared for the block now in the descriptor.
  void PassFollowsBlock() { FPassFile = kFileOfBlock; }
  // Where the bytes of the block just cut lie in its file, when the cut left
  // them there (TOperThreadBlockDescriptor::DeferHead): a holder reads them
  // again from there should its block lose its validity. None: the block is
  // not held.
  void SetSource(std::shared_ptr<const TFileByteStream> File, int64_t Offset);

  static const char* StateAsString(TThreadObjectState State);

 private:
  static constexpr int32_t kFileOfBlock = -2;

  struct THolderTag {};
  TOperThreadWorker(THolderTag, TFailedManager& Failed, std::string RejectedFolder);

  std::unique_ptr<IBlockPass> FSP;
  const bool FIsHolder = false;
  int32_t FPassFile = kFileOfBlock;
  std::shared_ptr<const TFileByteStream> FSource;
  int64_t FSourceOffset = 0;
  std::function<bool()> FRunBreak;
  std::function<void(TOperThreadWorker&)> FOnSkipFailure;
  std::atomic<bool> FAwaitsTakeover{false};
  TFailedManager& FFailed;
  std::string FRejectedFolder;
  std::unique_ptr<TFailedBlockFileWriter> fFailedXMLBlockWriter;
  TOperThreadBlockDescriptor FFBlockDscr;
  int32_t FInputSize;
  std::atomic<TOperThread*> fOwner{nullptr};
  std::atomic<TThreadObjectState> FState{stEmpty};
  std::atomic<uint64_t> FOwnerThreadNum{0};
  uint64_t FReadyOTWNum = 0;
  std::atomic<int32_t> FFileBlockNum{TThreadWorkerPool::kNoBlockNum};
  std::atomic<bool> FIsSkipBLockException{false}, FIsHeaderError{false}, FIsZavekException{false};
  std::atomic<bool> FFailedAtHeader{false};
  std::atomic<bool> FIsFindingStop{false};
  mutable TMutex FOTWSaveCritSect;  // guards the message
  std::string FWorkerMessage;
  std::string FTakeoverMessage;
};

}  // namespace zavek
