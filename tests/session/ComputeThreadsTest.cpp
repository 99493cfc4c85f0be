#include "session/ComputeThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Common/kernel/ExtendedX87.h"
#include "TestSupport.h"
#include "platform/Event.h"
#include "platform/ThreadAffinity.h"
#include "vocabulary/Exceptions.h"

namespace zavek {
namespace {

using namespace std::chrono_literals;

class TFakeWorker : public IOperThreadWorker {
 public:
  TThreadObjectState State() const override { return St.load(); }
  void Init(uint64_t ThreadNum) override { OwnerNum = ThreadNum; }
  void SetOwnerThreadNum(uint64_t ThreadNum) override { OwnerNum = ThreadNum; }
  void SetOwner(TOperThread* O) override { Own = O; }
  TOperThread* Owner() const override { return Own; }
  bool InDeprecatedZone() const override { return Zone; }
  void Execute() override {
    ++Runs;
    Started.SetEvent();
    if (Body) Body(*this);
  }
  void SetFailure(bool IsSkipBlock, bool IsZavek, bool IsHeader, const std::string& Message) override {
    Failure = std::string(IsSkipBlock ? "S" : "-") + (IsZavek ? "Z" : "-") + (IsHeader ? "H" : "-") + " " + Message;
  }
  void SetPaused(bool Value) override { Paused = Value; }
  void SetBreakRead() override {
    Break = true;
    Broken.SetEvent();
  }

  std::atomic<TThreadObjectState> St{stReady};
  std::atomic<uint64_t> OwnerNum{0};
  std::atomic<TOperThread*> Own{nullptr};
  bool Zone = false;
  std::function<void(TFakeWorker&)> Body;
  std::atomic<int> Runs{0};
  std::string Failure;
  std::atomic<bool> Paused{false}, Break{false};
  // Set as the block starts and as the break reaches it.
  TEvent Started, Broken;
};

// The worker pool's state rule as far as the threads rely on it: a
// deprecated worker changes only to empty.
class TFakeWorkerPool : public IOperWorkerPool {
 public:
  IOperThreadWorker* GetFirstReadyOTW(bool) override {
    for (TFakeWorker* w : Workers)
      if (w->St == stReady) {
        w->St = stBusy;
        return w;
      }
    return nullptr;
  }
  void SetOTWState(IOperThreadWorker& W, TThreadObjectState S) override {
    auto& w = static_cast<TFakeWorker&>(W);
    if (w.St == stDeprecated && S != stEmpty) return;
    w.St = S;
  }
  void SetOTWStateDeprecated(IOperThreadWorker& W, bool WithWriteBad) override {
    static_cast<TFakeWorker&>(W).St = stDeprecated;
    DeprecatedWithWriteBad += WithWriteBad;
  }
  void SetOTWStateRejected(IOperThreadWorker& W) override { SetOTWStateDeprecated(W, true); }
  void ThreadWorkersSave(const std::atomic<int32_t>* C) override {
    ++Saves;
    SaveCounter = C;
  }
  std::vector<TFakeWorker*> Workers;
  int DeprecatedWithWriteBad = 0, Saves = 0;
  const std::atomic<int32_t>* SaveCounter = nullptr;
};

// The queues are processed by the test's thread; every message is recorded.
struct TRecordedQueue {
  TMessageQueue Queue;
  std::vector<TMessage> Seen;
  std::function<void(TMessage&)> OnMessage;
  TRecordedQueue() {
    Queue.SetHandler([this](TMessage& m) {
      Seen.push_back(m);
      if (OnMessage) OnMessage(m);
    });
  }
  void WaitFor(size_t n) {
    Queue.ProcessUntil([&] { return Seen.size() >= n; });
  }
};

class ComputeThreadsTest : public ::testing::Test {
 protected:
  TRecordedQueue Supervisor, Writer;
  TFakeWorkerPool Workers;
  std::vector<std::unique_ptr<TFakeWorker>> Owned;
  TOperThreadPool Pool{Supervisor.Queue};

  TFakeWorker& AddWorker(std::function<void(TFakeWorker&)> body = {}) {
    Owned.push_back(std::make_unique<TFakeWorker>());
    Owned.back()->Body = std::move(body);
    Workers.Workers.push_back(Owned.back().get());
    return *Owned.back();
  }
  void Init(int threads, bool writerOn) { Pool.Init(threads, writerOn ? &Writer.Queue : nullptr, Workers); }
};

TEST_F(ComputeThreadsTest, PairsReadyWorkersWithIdleThreadsUnderFreshNumbers) {
  Init(2, true);
  TFakeWorker& a = AddWorker();
  TFakeWorker& b = AddWorker();
  TFakeWorker& c = AddWorker();
  EXPECT_EQ(Pool.EmptyOTHCount().load(), 2);
  Pool.StartNewThread();
  Pool.StartNewThread();
  Pool.StartNewThread();  // no idle thread: back to ready
  EXPECT_EQ(c.St.load(), stReady);
  EXPECT_EQ(c.Runs.load(), 0);
  Writer.WaitFor(2);
  EXPECT_EQ(Writer.Seen[0].Kind, kMsgBlockDone);
  EXPECT_EQ(a.St.load(), stDone);
  EXPECT_EQ(b.St.load(), stDone);
  EXPECT_EQ(a.OwnerNum.load() + b.OwnerNum.load(), 3u);
  EXPECT_EQ(Pool.EmptyOTHCount().load(), 0);
  EXPECT_TRUE(Supervisor.Seen.empty());

  // The save side frees the thread of the first report; the waiting worker
  // gets it under the next number.
  TOperThread* t = Writer.Seen[0].Get<TOperThread*>();
  EXPECT_EQ(t->State(), stDone);
  EXPECT_EQ(t->FOTW(), nullptr);
  Pool.SetEmptyOTH(t->ThreadNum());
  EXPECT_EQ(Pool.EmptyOTHCount().load(), 1);
  Pool.StartNewThread();
  Writer.WaitFor(3);
  EXPECT_EQ(c.OwnerNum.load(), 3u);
  EXPECT_EQ(c.Own.load(), t);
  EXPECT_EQ(Pool.OperThreadByNum(3), t);
  EXPECT_EQ(Pool.OperThreadByNum(99), nullptr);
}

// The oldest ready block goes to the idle thread that ran its blocks fastest
// lately, one that has run none yet first, equals in the list's order; a
// block run notes its time on its thread.
TEST_F(ComputeThreadsTest, TheOldestReadyBlockGoesToTheFastestIdleThread) {
  Init(3, true);
  TOperThread* t0 = Pool.GetItem(0);
  TOperThread* t1 = Pool.GetItem(1);
  TOperThread* t2 = Pool.GetItem(2);
  EXPECT_EQ(Pool.GetEmptyOTH(false), t0);
  t0->NoteBlockNanos(900);
  t1->NoteBlockNanos(300);
  EXPECT_EQ(Pool.GetEmptyOTH(false), t2) << "a thread without a block yet comes first";
  t2->NoteBlockNanos(600);
  EXPECT_EQ(Pool.GetEmptyOTH(false), t1);
  for (int i = 0; i < 6; ++i) t0->NoteBlockNanos(1);
  EXPECT_LT(t0->BlockNanos(), t1->BlockNanos()) << "the times of its latest blocks weigh most";
  EXPECT_EQ(Pool.GetEmptyOTH(false), t0);

  TFakeWorker& oldest = AddWorker([](TFakeWorker&) { std::this_thread::sleep_for(2ms); });
  TFakeWorker& next = AddWorker();
  next.St = stEmpty;  // not ready yet
  const int64_t before = t0->BlockNanos();
  Pool.StartNewThread();
  Writer.WaitFor(1);
  EXPECT_EQ(oldest.Own.load(), t0);
  EXPECT_EQ(next.Runs.load(), 0);
  EXPECT_GT(t0->BlockNanos(), before) << "the block's two milliseconds count in";
}

// With the writer off the thread sends its report and waits until the
// supervisor has handled it.
TEST_F(ComputeThreadsTest, WithoutWriterTheReportIsSentAndWaitedFor) {
  Init(1, false);
  TFakeWorker& w = AddWorker();
  std::atomic<bool> handledWhileWaiting{false};
  Supervisor.OnMessage = [&](TMessage& m) {
    TOperThread* t = m.Get<TOperThread*>();
    std::this_thread::sleep_for(20ms);
    handledWhileWaiting = t->State() == stDone && !t->Finished();
    Pool.SetEmptyOTH(t->ThreadNum());
  };
  Pool.StartNewThread();
  Supervisor.WaitFor(1);
  EXPECT_EQ(Supervisor.Seen[0].Kind, kMsgBlockDone);
  EXPECT_TRUE(handledWhileWaiting.load());
  EXPECT_EQ(w.St.load(), stDone);
  EXPECT_EQ(Pool.EmptyOTHCount().load(), 1);
}

TEST_F(ComputeThreadsTest, AFailedBlockIsRecordedOnItsWorkerAndReported) {
  struct Case {
    const char* name;
    std::function<void()> raise;
    bool writerOn;
    int kind;
    const char* failure;
  };
  const Case cases[] = {
      {"ordinary", [] { throw Exception("сбой"); }, true, kMsgBlockFailed,
       "--- Ошибка в TOperThread.Execute().\r\nсбой"},
      {"skip block", [] { throw EExceptionSkipBlock("пропуск"); }, true, kMsgBlockSkipped,
       "S-- Ошибка в TOperThread.Execute().\r\nпропуск"},
      {"critical", [] { throw EZavekException("крит"); }, true, kMsgBlockFailed,
       "-Z- Ошибка в TOperThread.Execute().\r\nкрит"},
      {"header", [] { throw EHeaderException("заголовок"); }, false, kMsgBlockFailed,
       "--H Ошибка в TOperThread.Execute().\r\nзаголовок"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TRecordedQueue supervisor, writer;
    TFakeWorkerPool workers;
    TFakeWorker w;
    w.Body = [&](TFakeWorker&) { c.raise(); };
    workers.Workers.push_back(&w);
    TOperThreadPool pool(supervisor.Queue);
    pool.Init(1, c.writerOn ? &writer.Queue : nullptr, workers);
    pool.StartNewThread();
    TRecordedQueue& target = c.writerOn ? writer : supervisor;
    target.WaitFor(1);
    const TMessage& m = target.Seen[0];
    EXPECT_EQ(m.Kind, c.kind);
    if (c.kind == kMsgBlockFailed)
      EXPECT_EQ(m.Get<uint64_t>(), 1u);
    else
      EXPECT_EQ(m.Get<TSkipReport>().Thread, pool.GetItem(0));
    EXPECT_EQ(w.St.load(), stExcepted);
    EXPECT_EQ(w.Failure, c.failure);
    EXPECT_EQ(pool.GetItem(0)->State(), stExcepted);
    EXPECT_FALSE(pool.GetItem(0)->Event().IsSet());
    EXPECT_EQ(pool.GetEmptyOTH(false), nullptr);
  }
}

// A block deprecated while it ran and then failing is not run again: the
// thread lets the worker go (the save pass releases it) and is free again.
TEST_F(ComputeThreadsTest, AFailingDeprecatedWorkerIsReleasedNotRunAgain) {
  Init(1, true);
  TFakeWorker& w = AddWorker([](TFakeWorker& self) {
    self.St = stDeprecated;
    throw Exception("поздний сбой");
  });
  Pool.StartNewThread();
  Writer.WaitFor(1);
  EXPECT_EQ(Writer.Seen[0].Kind, kMsgBlockDone);
  TOperThread* t = Pool.GetItem(0);
  EXPECT_EQ(t->State(), stDone);
  EXPECT_EQ(t->FOTW(), nullptr);
  EXPECT_EQ(w.St.load(), stDeprecated);
  EXPECT_TRUE(w.Failure.empty());
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(w.Runs.load(), 1);
  Pool.SetEmptyOTH(t->ThreadNum());
  EXPECT_EQ(Pool.GetEmptyOTH(false), t);
}

TEST_F(ComputeThreadsTest, AWorkerInTheDeprecatedZoneIsNotRunButSavedInItsTurn) {
  for (const bool writerOn : {false, true}) {
    SCOPED_TRACE(writerOn);
    TRecordedQueue supervisor, writer;
    TFakeWorkerPool workers;
    TFakeWorker w;
    w.Zone = true;
    workers.Workers.push_back(&w);
    TOperThreadPool pool(supervisor.Queue);
    pool.Init(2, writerOn ? &writer.Queue : nullptr, workers);
    pool.StartNewThread();
    EXPECT_EQ(w.Runs.load(), 0);
    EXPECT_EQ(w.St.load(), stDeprecated);
    EXPECT_EQ(workers.DeprecatedWithWriteBad, 1);
    EXPECT_EQ(w.OwnerNum.load(), 1u);
    EXPECT_EQ(pool.OperThreadByNum(1), nullptr);
    EXPECT_EQ(pool.EmptyOTHCount().load(), 2);
    if (writerOn) {
      EXPECT_EQ(workers.Saves, 0);
      ASSERT_EQ(writer.Queue.PendingCount(), 1);
      writer.WaitFor(1);
      EXPECT_EQ(writer.Seen[0].Kind, kMsgBlockFailed);
      EXPECT_EQ(writer.Seen[0].Get<uint64_t>(), 0u);
    } else {
      EXPECT_EQ(workers.Saves, 1);
      EXPECT_EQ(workers.SaveCounter, &pool.EmptyOTHCount());
    }
  }
}

TEST_F(ComputeThreadsTest, PauseHoldsRunningThreadsAndResumeWakesOnlyThem) {
  Init(3, true);
  TEvent release;
  TFakeWorker& slow = AddWorker([&](TFakeWorker&) { release.Wait(); });
  TFakeWorker& quick = AddWorker();
  Pool.StartNewThread();
  Pool.StartNewThread();
  Writer.WaitFor(1);  // the quick one is done and idle
  TOperThread* busy = slow.Own.load();
  TOperThread* idle = quick.Own.load();
  Pool.PauseThreads();
  EXPECT_FALSE(busy->Event().IsSet());
  EXPECT_EQ(busy->Event().Status(), stSeted);
  EXPECT_TRUE(slow.Paused.load());
  Pool.ResumeThreads();
  EXPECT_TRUE(busy->Event().IsSet());
  EXPECT_FALSE(slow.Paused.load());
  EXPECT_FALSE(idle->Event().IsSet());
  EXPECT_EQ(Pool.GetItem(2)->State(), stSuspended);
  release.SetEvent();
  Writer.WaitFor(2);
}

TEST_F(ComputeThreadsTest, StopBreaksTheBlocksInFlightAndEndsEveryThread) {
  Init(2, true);
  // The stop breaks the block and then ends its thread: the block ends only
  // once both have happened, as a parser ends at its next record.
  TFakeWorker& w = AddWorker([](TFakeWorker& self) {
    self.Broken.Wait();
    while (!self.Own.load()->Terminated()) std::this_thread::yield();
  });
  Pool.StartNewThread();
  w.Started.Wait();
  Pool.StopThreads();
  EXPECT_EQ(Pool.GetItem(0)->State(), stTerminated);
  EXPECT_TRUE(Pool.GetItem(0)->Finished());
  EXPECT_EQ(Pool.GetItem(1)->State(), stSuspended);
  EXPECT_EQ(Owned[0]->St.load(), stTerminated);
  EXPECT_EQ(Writer.Queue.PendingCount(), 0);
}

// Below 16 logical processors each thread of a pool of several keeps to one
// of the cores the process may use, in index order; a lone thread and the
// threads of a larger machine are left to the scheduler, so that two
// single-threaded runs started together never queue on one core.
TEST_F(ComputeThreadsTest, ThreadsBindToTheProcessCoresOnlyInAPoolOfSeveralOnSmallMachines) {
  struct Case { uint32_t index; int32_t threads, processors; uint64_t allowed, mask; };
  const Case cases[] = {
      {0, 1, 8, 0xFF, 0},          // a lone thread is never bound
      {0, 1, 4, 0x01, 0},
      {0, 2, 8, 0xFF, 0x01},
      {1, 2, 8, 0xFF, 0x02},
      {0, 8, 15, 0xF0, 0x10},      // started on cores 4-7: the first of them
      {3, 8, 15, 0xF0, 0x80},
      {4, 8, 15, 0xF0, 0x10},      // more threads than cores: round again
      {2, 4, 8, 0b1010'0101, 0x20},
      {1, 2, 16, 0xFFFF, 0},       // a large machine: not bound
      {1, 2, 8, 0, 0},             // the allowed set unknown
      {63, 64, 8, ~uint64_t{0}, uint64_t{1} << 63},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.index << '/' << c.threads << " on " << c.processors << " allowed " << c.allowed);
    EXPECT_EQ(ComputeThreadCoreMask(c.index, c.threads, c.processors, c.allowed), c.mask);
  }
  const uint64_t process = ProcessAffinityMask();
  for (const int32_t threads : {1, 2}) {
    SCOPED_TRACE(threads);
    TRecordedQueue supervisor, writer;
    TFakeWorkerPool workers;
    TOperThreadPool pool(supervisor.Queue);
    pool.LogicalProcessors = 8;
    std::atomic<uint64_t> seen{0};
    std::atomic<uint16_t> controlWord{0};
    TFakeWorker w;
    w.Body = [&](TFakeWorker&) {
      seen = CurrentThreadAffinityMask();
      controlWord = X87GetControlWord();
    };
    workers.Workers.push_back(&w);
    pool.Init(threads, &writer.Queue, workers);
    TOperThread& last = *pool.GetItem(threads - 1);
    if (threads > 1) pool.SetOTHState(*pool.GetItem(0), stBusy);
    pool.StartNewThread();
    writer.WaitFor(1);
    const uint64_t own = ComputeThreadCoreMask(last.ThreadIndex(), threads, 8, process);
    EXPECT_EQ(last.BindMask(), own);
    EXPECT_EQ(seen.load(), own ? own : process);
    EXPECT_EQ(controlWord.load() & 0x0300, 0x0300);
  }
  Init(2, true);
  AddWorker();
  Pool.LogicalProcessors = 4;
  EXPECT_NE(ErrorOf([&] { Pool.SetThreadAffinity(*Pool.GetItem(0), 5); }).find("по маске 1010.\r\n"),
            std::string::npos);
  Pool.StartNewThread();
  Writer.WaitFor(1);
  EXPECT_EQ(ErrorOf([&] { Pool.SetThreadAffinity(*Pool.GetItem(0), 0); })
                .find("Ошибка привязки рабочих потоков к ядрам процессора по маске 0000.\r\n"),
            0u);
  EXPECT_EQ(AffinityMaskText(uint64_t{1} << 33, 36), "000000000000000000000000000000000100");
}

}  // namespace
}  // namespace zavek
