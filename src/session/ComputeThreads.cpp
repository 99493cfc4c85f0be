#include "session/ComputeThreads.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>

#include "Common/kernel/ExtendedX87.h"
#include "platform/HostInfo.h"
#include "platform/ProgramLog.h"
#include "platform/StrFormat.h"
#include "platform/ThreadAffinity.h"
#include "vocabulary/Exceptions.h"

namespace zavek {

uint64_t ComputeThreadCoreMask(uint32_t Index, int32_t Threads, int32_t Processors, uint64_t Allowed) {
  if (Threads <= 1 || Processors >= TOperThreadPool::kBindBelowProcessors || Allowed == 0) return 0;
  const auto cores = static_cast<uint32_t>(std::popcount(Allowed));
  uint32_t skip = Index % cores;
  uint64_t rest = Allowed;
  while (skip-- > 0) rest &= rest - 1;  // drops the lowest allowed core
  return rest & (~rest + 1);
}

std::string AffinityMaskText(uint64_t Mask, int32_t Cores) {
  std::string text;
  for (int32_t i = 0; i < Cores; ++i) text += i < 64 && (Mask & (uint64_t{1} << i)) ? '1' : '0';
  return text;
}

// ---- TOperThread ----

TOperThread::TOperThread(uint32_t ThreadIndex, TMessageQueue& Supervisor, TMessageQueue* Writer,
                         IOperWorkerPool& WorkerPool, TOperThreadPool& Pool,
                         std::unique_ptr<IDBBlockDataWriter> DBWriter)
    : FThreadIndex(ThreadIndex),
      FSupervisor(Supervisor),
      FWriter(Writer),
      FOTWPool(WorkerPool),
      FOTHPool(Pool),
      fCPUIndex(uint64_t{1} << (ThreadIndex & 31)),
      FDBBlockDataWriter(std::move(DBWriter)) {}

TOperThread::~TOperThread() {
  Terminate();
  FEvent.SetEvent();
  WaitFor();
}

void TOperThread::WaitFor() {
  if (FThread.joinable()) FThread.join();
}

void TOperThread::SetFOTW(IOperThreadWorker* Worker) {
  FFOTW.store(Worker);
  if (Worker) Worker->SetOwner(this);
}

void TOperThread::Init(IOperThreadWorker* Worker, uint64_t ThreadNum) {
  FThreadNum.store(ThreadNum);
  Worker->Init(ThreadNum);
  SetFOTW(Worker);
  if (!Started()) Start();
}

void TOperThread::SetUploadInfo(TLogger2& Logger, TAppMode Mode) {
  if (!FDBBlockDataWriter) return;
  std::lock_guard<std::mutex> g(FCritSect);
  AddUploadInfo(*FDBBlockDataWriter, Logger, Mode);
}

void TOperThread::Start() { FThread = std::thread([this] { Execute(); }); }

void TOperThread::SetStateRaw(TThreadObjectState State) {
  FState.store(State);
  if (State == stExecuting)
    FEvent.EventSet();
  else
    FEvent.EventReset();
}

void TOperThread::Execute() {
  // The parsers and rules compute in 80-bit precision; the caller's control
  // word comes back when the thread ends.
  const uint16_t savedControlWord = X87GetControlWord();
  X87PrepareThread();
  // The pool chose the core before the start; a refused binding leaves the
  // thread unbound.
  if (FBindMask != 0) {
    TSystemError ignored;
    SetCurrentThreadAffinity(FBindMask, ignored);
  }
  while (!Terminated()) {
    // A state change on another thread may reset the event right after a
    // stop set it; the bounded wait sees the stop all the same.
    if (!FEvent.WaitFor(TMessageQueue::WaitStep)) continue;
    if (Terminated()) break;
    try {
      Turn();
    } catch (...) {
      OnFailure();
    }
    std::this_thread::yield();
  }
  FOTHPool.SetOTHState(*this, stTerminated);
  X87SetControlWord(savedControlWord);
  if (IOperThreadWorker* w = FOTW()) FOTWPool.SetOTWState(*w, stTerminated);
  FFinished.store(true);
  FSupervisor.Wake();
}

// The report of a finished turn: to the writer, or, with the writer off,
// to the supervisor, waiting until it has saved what can be saved.
static void ReportDone(TOperThread& T, TMessageQueue& Supervisor, TMessageQueue* Writer) {
  if (Writer)
    Writer->Post(TMessage(kMsgBlockDone, &T));
  else
    (void)Supervisor.Send(TMessage(kMsgBlockDone, &T));
}

void TOperThread::NoteBlockNanos(int64_t Nanos) {
  const int64_t was = FBlockNanos.load(std::memory_order_relaxed);
  FBlockNanos.store(was == 0 ? std::max<int64_t>(Nanos, 1) : (3 * was + Nanos) / 4, std::memory_order_relaxed);
}

void TOperThread::Turn() {
  IOperThreadWorker* w = FOTW();
  if (!w) throw Exception("Нет блока данных для обработки.");
  FOTWPool.SetOTWState(*w, stExecuting);
  const auto start = std::chrono::steady_clock::now();
  w->Execute();
  if (Terminated()) return;
  NoteBlockNanos(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count());
  FOTWPool.SetOTWState(*w, stDone);
  FFOTW.store(nullptr);
  FOTHPool.SetOTHState(*this, stDone);
  ReportDone(*this, FSupervisor, FWriter);
}

void TOperThread::OnFailure() {
  std::string text = "Unknown exception";
  bool isZavek = false, isSkip = false, isHeader = false;
  try {
    throw;
  } catch (const EZavekException& e) {
    text = e.what();
    isZavek = true;
  } catch (const EExceptionSkipBlock& e) {
    text = e.what();
    isSkip = true;
  } catch (const EHeaderException& e) {
    text = e.what();
    isHeader = true;
  } catch (const std::exception& e) {
    text = e.what();
  } catch (...) {
    // An unknown failure has no text of its own.
  }
  const std::string message = WrapMessage("Ошибка в TOperThread.Execute().", text);
  IOperThreadWorker* w = FOTW();
  // The failure is known before the state says so: a save pass that meets
  // the failed worker must see what kind of failure it was. Recording a
  // skip-block failure may deprecate the worker itself (a later block of a
  // file already abandoned).
  if (w && w->State() != stDeprecated) w->SetFailure(isSkip, isZavek, isHeader, message);
  if (w && w->State() == stDeprecated) {
    // The block lost its validity while it ran: its data already went to the
    // rejected blocks, and the save pass releases the worker in its turn.
    // The thread lets it go and reports the turn over, so that the block is
    // not run again and the thread becomes free.
    FFOTW.store(nullptr);
    FOTHPool.SetOTHState(*this, stDone);
    ReportDone(*this, FSupervisor, FWriter);
    return;
  }
  TMessage report;
  bool toSupervisor = true;
  if (w) {
    // The report names this pairing: once the worker and the thread are
    // excepted, a save pass may release both and the starter pair the
    // thread anew under another number before the report goes out.
    report = isSkip ? TMessage(kMsgBlockSkipped, TSkipReport{this, w}) : TMessage(kMsgBlockFailed, FThreadNum.load());
    toSupervisor = FWriter == nullptr;
    FOTWPool.SetOTWState(*w, stExcepted);
    FOTHPool.SetOTHState(*this, stExcepted);
  } else {
    FIsSkipBlockException = isSkip;
    FIsZavekException = isZavek;
    FExceptionMessage = message;
    report = TMessage(kMsgBlockFailed, FThreadNum.load());
    FOTHPool.SetOTHState(*this, stExcepted);
  }
  if (toSupervisor)
    FSupervisor.Post(std::move(report));
  else
    FWriter->Post(std::move(report));
}

// ---- TOperThreadPool ----

TOperThreadPool::TOperThreadPool(TMessageQueue& Supervisor)
    : LogicalProcessors(ProcessorCount()),
      FSupervisor(Supervisor) {}

TOperThreadPool::~TOperThreadPool() {
  try {
    DestroyThreads();
  } catch (...) {
    LogDroppedFailure("Ошибка в методе TOperThreadPool.DestroyThreads().");
  }
}

void TOperThreadPool::Init(int32_t Count, TMessageQueue* Writer, IOperWorkerPool& WorkerPool,
                           const TDBWriterNew& DBWriterNew) {
  FWriter = Writer;
  FOTWPool = &WorkerPool;
  const uint64_t allowed = ProcessAffinityMask();
  for (int32_t i = 0; i < Count; ++i) {
    FOTHList.push_back(std::make_unique<TOperThread>(static_cast<uint32_t>(i), FSupervisor, Writer, WorkerPool, *this,
                                                     DBWriterNew ? DBWriterNew() : nullptr));
    FOTHList.back()->FBindMask = ComputeThreadCoreMask(static_cast<uint32_t>(i), Count, LogicalProcessors, allowed);
  }
  FEmptyOTHCount.store(Count);
}

TOperThread* TOperThreadPool::GetItem(int32_t Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return FOTHList[static_cast<size_t>(Index)].get();
}

TOperThread* TOperThreadPool::OperThreadByNum(uint64_t Num) {
  std::lock_guard<std::recursive_mutex> g(FOTHListCritSect);
  for (auto& t : FOTHList)
    if (t->ThreadNum() == Num) return t.get();
  return nullptr;
}

bool TOperThreadPool::IsIdle(const TOperThread& T) const {
  const TThreadObjectState s = T.State();
  return s == stSuspended || s == stEmpty;
}

void TOperThreadPool::PushExceptedOTH(TOperThread& Thread) {
  std::lock_guard<std::recursive_mutex> g(FOTHListCritSect);
  FStackExceptedOTH.push_back(&Thread);
}

TOperThread* TOperThreadPool::PopExceptedOTH() {
  std::lock_guard<std::recursive_mutex> g(FOTHListCritSect);
  if (FStackExceptedOTH.empty()) return nullptr;
  TOperThread* t = FStackExceptedOTH.back();
  FStackExceptedOTH.pop_back();
  return t;
}

bool TOperThreadPool::OnStack(const TOperThread& T) const {
  return std::find(FStackExceptedOTH.begin(), FStackExceptedOTH.end(), &T) != FStackExceptedOTH.end();
}

void TOperThreadPool::SetOTHState(TOperThread& Thread, TThreadObjectState State) {
  std::lock_guard<std::mutex> g(FOTHStateCritSect);
  const bool wasIdle = IsIdle(Thread);
  const bool becomesIdle = State == stSuspended || State == stEmpty;
  if (State == stEmpty && !wasIdle) ++FEmptyOTHCount;
  if (wasIdle && !becomesIdle) --FEmptyOTHCount;
  Thread.SetStateRaw(State);
}

TOperThread* TOperThreadPool::GetEmptyOTH(bool WithLock) {
  std::lock_guard<std::recursive_mutex> g(FOTHListCritSect);
  // The fastest idle thread lately, one that has run no block yet first: the
  // oldest ready block goes to it (StartNewThread), and a slow core's block
  // then holds back the ordered save of fewer blocks behind it. Equals in
  // the list's order.
  TOperThread* best = nullptr;
  for (auto& t : FOTHList) {
    if (!IsIdle(*t) || OnStack(*t)) continue;
    if (!best || t->BlockNanos() < best->BlockNanos()) best = t.get();
    if (best->BlockNanos() == 0) break;
  }
  if (best && WithLock) SetOTHState(*best, stBusy);
  return best;
}

void TOperThreadPool::SetEmptyOTH(uint64_t Num) {
  TOperThread* t = OperThreadByNum(Num);
  if (t && t->State() != stExcepted) SetOTHState(*t, stEmpty);
}

void TOperThreadPool::StartNewThread() {
  try {
    IOperThreadWorker* w = FOTWPool->GetFirstReadyOTW(true);
    if (!w) return;
    if (w->InDeprecatedZone()) {
      // Not run: numbered apart from every pairing, deprecated (its block
      // goes to the rejected blocks) and saved in its turn.
      w->SetOwnerThreadNum(IncTotalThreadCounter());
      FOTWPool->SetOTWStateRejected(*w);
      if (!FWriter)
        FOTWPool->ThreadWorkersSave(&FEmptyOTHCount);
      else
        FWriter->Post(TMessage(kMsgBlockFailed, uint64_t{0}));
      return;
    }
    TOperThread* t = GetEmptyOTH(true);
    if (!t) {
      FOTWPool->SetOTWState(*w, stReady);
      return;
    }
    t->Init(w, IncTotalThreadCounter());
    SetOTHState(*t, stExecuting);
  } catch (const EHeaderException&) {
    throw;
  } catch (...) {
    RaiseWrapped("Ошибка при запуске в поток очередного блока.");
  }
}

void TOperThreadPool::PauseThreads() {
  for (auto& t : FOTHList) {
    if (t->State() == stSuspended || t->State() == stTerminated) continue;
    t->Event().ResetEvent();  // the recorded status stays for the resume
    if (IOperThreadWorker* w = t->FOTW()) w->SetPaused(true);
  }
}

void TOperThreadPool::ResumeThreads() {
  for (auto& t : FOTHList) {
    if (t->State() == stSuspended || t->State() == stTerminated) continue;
    if (t->Event().Status() != stSeted) continue;
    t->Event().SetEvent();
    if (IOperThreadWorker* w = t->FOTW()) w->SetPaused(false);
  }
}

void TOperThreadPool::WaitForThreads(const std::vector<TOperThread*>& Threads) {
  auto allEnded = [&] {
    return std::all_of(Threads.begin(), Threads.end(), [](TOperThread* t) { return t->Finished(); });
  };
  if (FSupervisor.IsOwnerThread() && !FSupervisor.IsStopped()) FSupervisor.ProcessUntil(allEnded);
  for (TOperThread* t : Threads) t->WaitFor();
}

void TOperThreadPool::StopThreads() {
  try {
    std::lock_guard<std::recursive_mutex> g(FOTHListCritSect);
    std::vector<TOperThread*> running;
    for (auto& t : FOTHList) {
      if (t->State() == stSuspended || t->State() == stTerminated) continue;
      if (IOperThreadWorker* w = t->FOTW()) w->SetBreakRead();
      t->Terminate();
    }
    for (auto& t : FOTHList) {
      t->Event().SetEvent();
      if (t->Started()) running.push_back(t.get());
    }
    WaitForThreads(running);
  } catch (...) {
    RaiseWrapped("Ошибка в методе TOperThreadPool.StopThreads().");
  }
}

void TOperThreadPool::StopEmptyThreads() {
  std::lock_guard<std::recursive_mutex> g(FOTHListCritSect);
  std::vector<TOperThread*> ended;
  for (auto& t : FOTHList) {
    if (!IsIdle(*t)) continue;
    const bool wasEmpty = t->State() == stEmpty;
    SetOTHState(*t, stTerminated);
    if (!wasEmpty) continue;
    t->Terminate();
    t->Event().SetEvent();
    if (t->Started()) ended.push_back(t.get());
  }
  WaitForThreads(ended);
}

void TOperThreadPool::SetThreadAffinity(TOperThread& Thread, uint64_t Mask) {
  TSystemError e;
  bool bound = false;
  if (Thread.FThread.joinable())
    bound = zavek::SetThreadAffinity(Thread.FThread, Mask, e);
  else
    e = SystemErrorRec(ESRCH);
  if (!bound)
    throw Exception(StrFormat("Ошибка привязки рабочих потоков к ядрам процессора по маске %s.",
                              AffinityMaskText(Mask, LogicalProcessors).c_str()) +
                    "\r\n" + ESystemError(e).what());
}

void TOperThreadPool::OTHListClear() {
  try {
    while (!FOTHList.empty()) FOTHList.pop_back();
  } catch (...) {
    RaiseWrapped("Ошибка в методе TOperThreadPool.OTHListClear().");
  }
}

void TOperThreadPool::DestroyThreads() {
  try {
    StopThreads();
    OTHListClear();
  } catch (...) {
    RaiseWrapped("Ошибка в методе TOperThreadPool.DestroyThreads().");
  }
}

}  // namespace zavek
