#include "session/WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "platform/Event.h"
#include "session/BlockWorker.h"

namespace zavek {
namespace {

class TFakeBlock : public IPoolWorker {
 public:
  // IOperThreadWorker
  TThreadObjectState State() const override { return St; }
  void Init(uint64_t N) override { Owner_ = N; }
  void SetOwnerThreadNum(uint64_t N) override { Owner_ = N; }
  void SetOwner(TOperThread* O) override { OwnerThread = O; }
  TOperThread* Owner() const override { return OwnerThread; }
  bool InDeprecatedZone() const override { return Zone; }
  void Execute() override {}
  void SetFailure(bool, bool, bool, const std::string&) override {}
  void SetPaused(bool) override {}
  void SetBreakRead() override { Break = true; }
  // IPoolWorker
  void StoreState(TThreadObjectState S) override { St = S; }
  uint64_t ReadyOTWNum() const override { return ReadyNum; }
  void SetReadyOTWNum(uint64_t V) override { ReadyNum = V; }
  uint64_t OwnerThreadNum() const override { return Owner_; }
  int32_t FileIndex() const override { return File; }
  int32_t FileBlockNum() const override { return Blk; }
  void SetFileBlockNum(int32_t V) override { Blk = V; }
  int32_t BlockNum() const override { return Blk; }
  bool IsLastBlock() const override { return Last; }
  bool IsSkipBlock() const override { return Skip; }
  void SetSkipBlock() override { Skip = true; }
  bool IsHeaderError() const override { return HeaderFailed; }
  bool FailedAtHeader() const override { return HeaderFailed; }
  void ClearFailureFlags() override { Skip = HeaderFailed = false; }
  bool BreakRead() const override { return Break; }
  void TellBreakRead() override { Break = true; }
  void OnEmpty() override { File = -1; }
  void OnDeprecated() override {}
  void WriteBadBlock() override { ++BadWrites; }
  void RestartBuffers() override {}
  void SaveData(bool SaveResults) override;
  int64_t RealSizeBuff() const override { return 10; }

  TThreadObjectState St = stEmpty;
  uint64_t ReadyNum = 0, Owner_ = 0;
  TOperThread* OwnerThread = nullptr;
  int32_t File = -1, Blk = TThreadWorkerPool::kNoBlockNum;
  bool Last = false, Skip = false, Zone = false, Break = false, HeaderFailed = false;
  int BadWrites = 0;
  std::vector<std::string>* Journal = nullptr;
};

void TFakeBlock::SaveData(bool SaveResults) {
  Journal->push_back(std::to_string(File) + "." + std::to_string(Blk) + (SaveResults ? "" : "-"));
}

class TFakeHost : public IWorkerPoolHost {
 public:
  bool CanExec() override { return Exec; }
  void SetCanExec(bool V) override { Exec = V; }
  int32_t NextForSavingBlockNum(int32_t F) override { return Next.count(F) ? Next[F] : 1; }
  void SetNextForSavingBlockNum(int32_t F, int32_t V) override { Next[F] = V; }
  bool IsAbandonedFile(int32_t F) override { return Abandoned.count(F) > 0; }
  int32_t AbandonedAtBlock(int32_t F) override {
    return AbandonedAt.count(F) ? AbandonedAt[F] : TThreadWorkerPool::kNoBlockNum;
  }
  bool HasNextFile() override { return false; }
  void AddProcessedSize(int64_t S) override { Processed += S; }
  void WaitWhilePaused() override {}
  void BlockSaved() override { ++Saved; }
  void FileFinished(IPoolWorker& W) override { Journal->push_back("end " + std::to_string(W.FileIndex())); }
  void WorkerFailed(uint64_t N) override { Journal->push_back("failed " + std::to_string(N)); }
  void ReleaseThread(TOperThread&) override {}
  void FileSaveTurn(int32_t F) override { Turns.push_back(F); }

  bool Exec = true;
  std::map<int32_t, int32_t> Next;
  std::set<int32_t> Abandoned;
  std::map<int32_t, int32_t> AbandonedAt;
  int64_t Processed = 0;
  int Saved = 0;
  std::vector<int32_t> Turns;
  std::vector<std::string>* Journal = nullptr;
};

class WorkerPoolTest : public ::testing::Test {
 protected:
  std::vector<std::string> Journal;
  TFakeHost Host;
  TThreadWorkerPool Pool{Host};
  std::vector<std::unique_ptr<TFakeBlock>> Blocks;

  void SetUp() override { Host.Journal = &Journal; }
  void Make(int n) {
    std::vector<IPoolWorker*> list;
    for (int i = 0; i < n; ++i) {
      Blocks.push_back(std::make_unique<TFakeBlock>());
      Blocks.back()->Journal = &Journal;
      list.push_back(Blocks.back().get());
    }
    Pool.Init(list);
  }
  // Worker i takes block b of file f and is processed up to the state.
  TFakeBlock& Fill(int i, int32_t f, int32_t b, bool last = false) {
    TFakeBlock& w = *Blocks[static_cast<size_t>(i)];
    Pool.SetOTWState(w, stBusy);
    w.File = f;
    w.Blk = b;
    w.Last = last;
    Pool.SetOTWState(w, stReady);
    Pool.SetOTWState(w, stBusy);
    Pool.SetOTWState(w, stExecuting);
    return w;
  }
  std::vector<std::string> Finish(TFakeBlock& w) {
    Journal.clear();
    Pool.SetOTWState(w, stDone);
    Pool.ThreadWorkersSave(nullptr);
    return Journal;
  }
  using L = std::vector<std::string>;
};

TEST_F(WorkerPoolTest, StatesKeepTheirCountersAndReadyOrder) {
  Make(3);
  EXPECT_EQ(Pool.EmptyOTWCount(), 3);
  TFakeBlock& a = *Blocks[0];
  TFakeBlock& b = *Blocks[1];
  EXPECT_EQ(Pool.GetEmptyOTW(true), &a);
  EXPECT_EQ(Pool.BusyOTWCount(), 1);
  Pool.SetOTWState(a, stReady);
  Pool.SetOTWState(*Pool.GetEmptyOTW(true), stReady);
  EXPECT_EQ(Pool.ReadyOTWCount(), 2);
  EXPECT_EQ(Pool.WorkingOTWCount(), 2);
  EXPECT_LT(a.ReadyOTWNum(), b.ReadyOTWNum());
  // A ready worker that found no thread queues up behind the others.
  EXPECT_EQ(Pool.GetFirstReadyOTW(true), &a);
  Pool.SetOTWState(a, stReady);
  EXPECT_EQ(Pool.GetFirstReadyOTW(false), &b);
  // A deprecated worker changes only to empty.
  Pool.SetOTWStateDeprecated(a, true);
  EXPECT_EQ(a.BadWrites, 1);
  Pool.SetOTWState(a, stDone);
  EXPECT_EQ(a.State(), stDeprecated);
  EXPECT_EQ(Pool.DeprecatedOTWCount(), 1);
  Pool.SetOTWState(a, stEmpty);
  EXPECT_EQ(a.FileBlockNum(), TThreadWorkerPool::kNoBlockNum);
  EXPECT_EQ(Pool.EmptyOTWCount(), 2);
  EXPECT_EQ(Pool.ReadyOTWCount(), 1);
  EXPECT_EQ(Pool.DeprecatedOTWCount(), 0);
  EXPECT_EQ(Pool.WorkingOTWCount(), 1);
  // Empty and busy workers are never deprecated.
  Pool.SetOTWStateDeprecated(a, true);
  EXPECT_EQ(a.State(), stEmpty);
}

// The supervisor ends its run when no worker is working, reading the count
// without a lock while the last block moves on through its working states
// (ready, taken, executing, done) on other threads. The count must never
// pass through 0 on such a move: the run would end before the block is run
// or saved, and the block's rows and counts would be lost.
TEST_F(WorkerPoolTest, AMoveBetweenWorkingStatesNeverShowsAnIdlePool) {
  Make(1);
  TFakeBlock& w = *Blocks[0];
  Pool.SetOTWState(w, stBusy);
  std::atomic<bool> moving{true};
  std::atomic<int64_t> readings{0}, idleSeen{0};
  std::thread watcher([&] {
    for (; moving.load(); ++readings)
      if (Pool.WorkingOTWCount() == 0) ++idleSeen;
  });
  // The moves go on until the watcher has read the count many times while
  // they ran, however the threads were scheduled.
  const TThreadObjectState cycle[] = {stReady, stBusy, stExecuting, stDone, stExcepted, stBusy};
  for (int round = 0; round < 20'000 || readings.load() < 2'000'000; ++round)
    for (TThreadObjectState s : cycle) Pool.SetOTWState(w, s);
  moving.store(false);
  watcher.join();
  EXPECT_EQ(idleSeen.load(), 0);
  EXPECT_EQ(Pool.WorkingOTWCount(), 1);
}

TEST_F(WorkerPoolTest, BlocksAreSavedInFileOrderWhateverOrderTheyFinish) {
  Make(4);
  TFakeBlock& b1 = Fill(0, 0, 1);
  TFakeBlock& b2 = Fill(1, 0, 2);
  TFakeBlock& b3 = Fill(2, 0, 3);
  TFakeBlock& b4 = Fill(3, 0, 4, true);
  EXPECT_EQ(Finish(b3), L{});
  EXPECT_EQ(Finish(b1), L{"0.1"});
  EXPECT_EQ(Finish(b4), L{});
  EXPECT_EQ(Finish(b2), (L{"0.2", "0.3", "0.4", "end 0"}));
  EXPECT_EQ(Host.Saved, 4);
  EXPECT_EQ(Host.Processed, 40);
  EXPECT_EQ(Pool.EmptyOTWCount(), 4);
}

TEST_F(WorkerPoolTest, AFileEndsBeforeTheNextBeginsAndAbandonedFilesAreSteppedOver) {
  Make(4);
  TFakeBlock& last5 = Fill(0, 5, 2, true);
  Host.Next[5] = 2;
  TFakeBlock& first6 = Fill(1, 6, 1, true);
  EXPECT_EQ(Finish(first6), L{});
  EXPECT_EQ(Finish(last5), (L{"5.2", "end 5", "6.1", "end 6"}));

  Host.Abandoned = {7, 10};
  TFakeBlock& f8 = Fill(0, 8, 1, true);
  TFakeBlock& f9 = Fill(1, 9, 1, true);
  TFakeBlock& f11 = Fill(2, 11, 1, true);
  EXPECT_EQ(Finish(f11), L{});
  EXPECT_EQ(Finish(f9), L{});
  EXPECT_EQ(Finish(f8), (L{"8.1", "end 8", "9.1", "end 9", "11.1", "end 11"}));
}

// A skip-block failure withdraws its file's later blocks: they go to the
// rejected blocks, the failed worker is released without output, and the
// next file follows. The blocks before it keep their results, and a block
// that was being filled when its file failed is withdrawn before its save.
TEST_F(WorkerPoolTest, ASkippedBlockDeprecatesTheRestOfItsFile) {
  Make(5);
  TFakeBlock& b1 = Fill(0, 0, 1);
  TFakeBlock& b2 = Fill(1, 0, 2);
  TFakeBlock& b4 = Fill(2, 0, 4, true);
  TFakeBlock& next = Fill(3, 1, 1, true);
  TFakeBlock& b3 = *Blocks[4];
  Pool.SetOTWState(b3, stBusy);
  Pool.SetOTWState(b4, stDone);
  Pool.SetOTWState(next, stDone);
  Pool.SetOTWState(b2, stExcepted);
  Host.Abandoned = {0};
  Host.AbandonedAt[0] = 2;
  Pool.SetDeprecatedOTWPool(b2);
  EXPECT_EQ(Pool.BadFileIndex(), 0);
  EXPECT_TRUE(b2.IsSkipBlock());
  EXPECT_EQ(b4.State(), stDeprecated);
  EXPECT_EQ(b4.BadWrites, 1);
  EXPECT_EQ(b3.State(), stBusy);
  EXPECT_EQ(b1.State(), stExecuting);
  b3.File = 0;
  b3.Blk = 3;
  for (TThreadObjectState s : {stReady, stBusy, stExecuting}) Pool.SetOTWState(b3, s);
  EXPECT_EQ(Finish(b3), L{});
  EXPECT_EQ(b3.State(), stDeprecated);
  EXPECT_EQ(b3.BadWrites, 1);
  EXPECT_EQ(Finish(b1), (L{"0.1", "0.2-", "end 0", "1.1", "end 1"}));
  EXPECT_EQ(b2.State(), stEmpty);
  EXPECT_FALSE(b2.IsSkipBlock());
  EXPECT_EQ(Pool.EmptyOTWCount(), 5);
}

TEST_F(WorkerPoolTest, AnOrdinaryFailureIsReportedInItsTurnAndKept) {
  Make(2);
  TFakeBlock& b1 = Fill(0, 0, 1);
  b1.Owner_ = 42;
  Journal.clear();
  Pool.SetOTWState(b1, stExcepted);
  Pool.ThreadWorkersSave(nullptr);
  EXPECT_EQ(Journal, (L{"0.1-", "failed 42"}));
  EXPECT_EQ(b1.State(), stExcepted);
}

// A file skipped at its header takes its turn after the file before it:
// each turn lets the held header findings of its file out first, and the
// skipped file's worker, which read nothing of it, saves nothing and adds
// nothing to the processed size (its buffer still tells its previous
// block's size).
TEST_F(WorkerPoolTest, AFileSkippedAtItsHeaderTakesItsTurnWithoutSizeOrOutput) {
  Make(2);
  TFakeBlock& last0 = Fill(0, 0, 1, true);
  TFakeBlock& skipped = *Blocks[1];
  Pool.SetOTWState(skipped, stBusy);
  skipped.File = 1;
  skipped.HeaderFailed = true;
  Pool.SetOTWState(skipped, stExcepted);
  EXPECT_EQ(Finish(last0), (L{"0.1", "end 0"}));
  EXPECT_EQ(Host.Turns, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(Host.Processed, 10);
  EXPECT_EQ(Host.Saved, 2);
  EXPECT_EQ(skipped.State(), stEmpty);
  EXPECT_FALSE(skipped.FailedAtHeader());
}

TEST_F(WorkerPoolTest, AUserBreakSavesUpToTheEarliestBreakAndDropsTheRest) {
  Make(4);
  TFakeBlock& b1 = Fill(0, 0, 1);
  TFakeBlock& b2 = Fill(1, 0, 2);
  TFakeBlock& b3 = Fill(2, 0, 3);
  TFakeBlock& b4 = Fill(3, 0, 4, true);
  for (TFakeBlock* b : {&b1, &b2, &b3, &b4}) Pool.SetOTWState(*b, stDone);
  b4.Break = true;
  b2.Break = true;
  Pool.ThreadWorkersSave(nullptr);
  EXPECT_FALSE(Host.Exec);
  EXPECT_EQ(Journal, (L{"0.1", "0.2"}));
  EXPECT_EQ(b3.State(), stDeprecated);
  EXPECT_EQ(b3.BadWrites + b4.BadWrites, 0);
  // Nothing is saved once the operation cannot execute.
  Journal.clear();
  Pool.ThreadWorkersSave(nullptr);
  EXPECT_TRUE(Journal.empty());
}

// The pass of a real block worker, which only notes the break.
class TBreakNotingPass final : public IBlockPass {
 public:
  void PrepareBlock(TOperThreadBlockDescriptor&, bool) override {}
  void Rebind(TOperThreadBlockDescriptor&) override {}
  void ExecuteBlock(TOperThreadBlockDescriptor&, TFailedBlockFileWriter&) override {}
  int64_t RowNumber() const override { return 0; }
  void SetRowNumber(int64_t) override {}
  void SaveData(TOperThreadBlockDescriptor&, bool, TOperThread*) override {}
  void RestartBuffers() override {}
  void HoldRowsLimit(bool) override {}
  void SetPaused(bool) override {}
  void SetBreakRead() override { Break = true; }
  bool BreakRead() const override { return Break.load(); }
  bool TableEnded() const override { return false; }
  void RegisterFormatViolation(int32_t, const std::string&, const std::string&) override {}
  void CountFormatViolation() override {}
  std::atomic<bool> Break{false};
};

// A stop's break reaches a block being parsed: the block stays executing
// until its computing thread, its parser stopped, moves it on through the
// pool, and that move wakes a save pass that met the break and waits for the
// blocks in flight. A break that set the state itself left the pool's
// counters behind and the waiting save pass asleep: the run hung.
TEST_F(WorkerPoolTest, ABrokenBlockStaysExecutingUntilItsThreadMovesItOn) {
  TFailedManager failed;
  auto owned = std::make_unique<TBreakNotingPass>();
  TBreakNotingPass& pass = *owned;
  TTempFolder rejected{"pool_rejected"};  // the pass writes no piece there
  TOperThreadWorker w(std::move(owned), 16, failed, rejected.Path() + "/");
  Pool.Init({&w});
  for (const TThreadObjectState s : {stBusy, stReady, stBusy, stExecuting}) Pool.SetOTWState(w, s);
  w.SetBreakRead();
  EXPECT_TRUE(pass.Break.load());
  EXPECT_EQ(w.State(), stExecuting);
  EXPECT_EQ(Pool.ExecutingOTWCount(), 1);
  TEvent saved;
  std::thread saver([&] {
    Pool.ThreadWorkersSave(nullptr);
    saved.SetEvent();
  });
  // The computing thread ends the block.
  Pool.SetOTWState(w, stTerminated);
  // The bound only keeps a save pass that was not woken from hanging the
  // test: a further move wakes it.
  EXPECT_TRUE(saved.WaitFor(std::chrono::seconds(10))) << "the save pass waiting for the block was not woken";
  if (!saved.IsSet()) Pool.SetOTWState(w, stEmpty);
  saver.join();
  EXPECT_FALSE(Host.Exec) << "the break ends the saving";
  EXPECT_EQ(Pool.ExecutingOTWCount(), 0);
  EXPECT_EQ(Pool.WorkingOTWCount(), 0);
}

}  // namespace
}  // namespace zavek
