#include "session/WorkerPool.h"

#include <algorithm>

#include "session/SessionWrap.h"
#include "vocabulary/Exceptions.h"

namespace zavek {

namespace {

bool IsWorking(TThreadObjectState S) { return S >= stBusy && S <= stExcepted; }

bool IsSettled(TThreadObjectState S) { return S == stDeprecated || S == stDone || S == stExcepted; }

IPoolWorker& AsPoolWorker(IOperThreadWorker& W) { return static_cast<IPoolWorker&>(W); }

}  // namespace

void TThreadWorkerPool::Init(std::vector<IPoolWorker*> Workers) {
  FOTWList = std::move(Workers);
  FReadyOTWCounter = 0;
  FReadyOTWCount = 0;
  for (IPoolWorker* w : FOTWList) w->StoreState(stEmpty);
  FEmptyOTWCount = static_cast<int32_t>(
      std::count_if(FOTWList.begin(), FOTWList.end(), [](const IPoolWorker* w) { return !w->IsHolder(); }));
}

IPoolWorker* TThreadWorkerPool::GetItem(int32_t Index) const {
  return Index >= 0 && Index < Count() ? FOTWList[static_cast<size_t>(Index)] : nullptr;
}

bool TThreadWorkerPool::OnFailedStack(const IPoolWorker& W) const {
  return std::find(FFailedOTWStack.begin(), FFailedOTWStack.end(), &W) != FFailedOTWStack.end();
}

void TThreadWorkerPool::PushFailedOTW(IPoolWorker& W) {
  std::lock_guard<std::mutex> g(FListLock);
  FFailedOTWStack.push_back(&W);
}

IPoolWorker* TThreadWorkerPool::PopFailedOTW() {
  std::lock_guard<std::mutex> g(FListLock);
  if (FFailedOTWStack.empty()) return nullptr;
  IPoolWorker* w = FFailedOTWStack.back();
  FFailedOTWStack.pop_back();
  return w;
}

bool TThreadWorkerPool::HasFailedOTW() {
  std::lock_guard<std::mutex> g(FListLock);
  return !FFailedOTWStack.empty();
}

bool TThreadWorkerPool::InFlight(const IPoolWorker& W) {
  // The thread holds the worker from the pairing until it lets it go; an
  // idle or failed thread that still names it no longer touches it.
  const TOperThread* t = W.Owner();
  if (!t || t->FOTW() != &W) return false;
  const TThreadObjectState s = t->State();
  return s == stBusy || s == stExecuting;
}

bool TThreadWorkerPool::AfterFailedBlock(const IPoolWorker& W) {
  const int32_t file = W.FileIndex();
  return file >= 0 && !W.AwaitsTakeover() && W.FileBlockNum() != kNoBlockNum &&
         W.FileBlockNum() > FHost.AbandonedAtBlock(file);
}

IPoolWorker* TThreadWorkerPool::GetEmptyOTW(bool WithLock) {
  std::lock_guard<std::mutex> g(FListLock);
  for (IPoolWorker* w : FOTWList) {
    // A worker whose failure the supervisor has not taken over keeps its
    // block until then.
    if (w->IsHolder() || w->State() != stEmpty || OnFailedStack(*w) || w->AwaitsTakeover()) continue;
    if (WithLock) SetOTWState(*w, stBusy);
    return w;
  }
  return nullptr;
}

IOperThreadWorker* TThreadWorkerPool::GetFirstReadyOTW(bool WithLock) {
  std::lock_guard<std::mutex> g(FListLock);
  IPoolWorker* first = nullptr;
  for (IPoolWorker* w : FOTWList)
    if (w->State() == stReady && (!first || w->ReadyOTWNum() < first->ReadyOTWNum())) first = w;
  if (first && WithLock) SetOTWState(*first, stBusy);
  return first;
}

IPoolWorker* TThreadWorkerPool::OTWByThreadNum(uint64_t Num) {
  for (IPoolWorker* w : FOTWList)
    if (w->OwnerThreadNum() == Num) return w;
  return nullptr;
}

std::atomic<int32_t>* TThreadWorkerPool::CounterOf(const IPoolWorker& W, TThreadObjectState State) {
  return W.IsHolder() && State == stEmpty ? nullptr : CounterOf(State);
}

std::atomic<int32_t>* TThreadWorkerPool::CounterOf(TThreadObjectState State) {
  switch (State) {
    case stEmpty: return &FEmptyOTWCount;
    case stBusy: return &FBusyOTWCount;
    case stReady: return &FReadyOTWCount;
    case stExecuting: return &FExecutingOTWCount;
    case stDeprecated: return &FDeprecatedOTWCount;
    case stDone: return &FDoneOTWCount;
    case stExcepted: return &FExceptedOTWCount;
    default: return nullptr;
  }
}

void TThreadWorkerPool::SetOTWState(IOperThreadWorker& Worker, TThreadObjectState State) {
  IPoolWorker& w = AsPoolWorker(Worker);
  std::lock_guard<std::mutex> g(FStateLock);
  const TThreadObjectState old = w.State();
  if (old == State) return;
  // A block that lost its validity is only ever released.
  if (old == stDeprecated && State != stEmpty) return;
  if (auto* c = CounterOf(w, old)) --*c;
  if (auto* c = CounterOf(w, State)) ++*c;
  // The supervisor ends the run once no worker is working, reading the
  // count without a lock: a move between two working states (ready, taken,
  // executing, done) leaves it as it is, never passing through 0, so that
  // the run cannot end while its last block is still to be run or saved.
  // It falls to 0 only when the last worker is released after its save.
  if (IsWorking(old) != IsWorking(State)) FWorkingOTWCount += IsWorking(State) ? 1 : -1;
  switch (State) {
    case stEmpty:
      w.SetReadyOTWNum(0);
      w.SetFileBlockNum(kNoBlockNum);
      w.OnEmpty();
      break;
    case stReady:
      w.SetReadyOTWNum(++FReadyOTWCounter);
      break;
    case stDeprecated:
      w.OnDeprecated();
      break;
    default:
      break;
  }
  w.StoreState(State);
  FStateMoved.notify_all();
}

void TThreadWorkerPool::SetOTWStateDeprecated(IOperThreadWorker& Worker, bool WithWriteBad) {
  IPoolWorker& w = AsPoolWorker(Worker);
  std::lock_guard<std::mutex> g(FDeprecateLock);
  const TThreadObjectState s = w.State();
  if (s == stEmpty || s == stBusy) return;
  // A block still being parsed keeps its writers until its thread lets it
  // go; the save pass writes it to the rejected blocks and discards its rows
  // when it releases it.
  const bool running = InFlight(w);
  if (WithWriteBad && s != stDeprecated) {
    if (!running)
      w.WriteBadBlock();
    else if (std::find(FBadBlockPending.begin(), FBadBlockPending.end(), &w) == FBadBlockPending.end())
      FBadBlockPending.push_back(&w);
  }
  SetOTWState(w, stDeprecated);
  if (!running) w.RestartBuffers();
}

void TThreadWorkerPool::SetOTWStateRejected(IOperThreadWorker& Worker) {
  // Ready workers are taken under the list lock.
  std::lock_guard<std::mutex> g(FListLock);
  SetOTWState(Worker, stReady);
  SetOTWStateDeprecated(Worker, true);
}

void TThreadWorkerPool::SetDeprecatedOTWPool(IPoolWorker& Failed) {
  std::lock_guard<std::mutex> g(FListLock);
  FBadFileIndex = Failed.FileIndex();
  SetOTWState(Failed, stExcepted);
  Failed.SetSkipBlock();
  // Workers being filled are passed over here (their place is not known
  // yet); the save pass deprecates them once they have one. The save-order
  // number is the place: the descriptor changes while a worker is filled.
  for (IPoolWorker* w : FOTWList) {
    const TThreadObjectState s = w->State();
    if (w == &Failed || !(s == stReady || s == stExecuting || s == stDone || s == stExcepted)) continue;
    if (w->FileIndex() != Failed.FileIndex() || w->FileBlockNum() <= Failed.FileBlockNum()) continue;
    SetOTWStateDeprecated(*w, true);
  }
}

void TThreadWorkerPool::WaitWorkersIdle(const std::atomic<int32_t>* EmptyThreadCount) {
  // Called once the user broke the run: no block is read or started any
  // more, so only the blocks being parsed are waited for. Waiting for a
  // ready block to be started, or an empty one to be filled, could wait for
  // the caller itself: with the service threads off the supervisor starts
  // and fills them, and a block handed over but not yet begun may never be.
  // A block being parsed is told of the break here: the supervisor, who
  // tells the threads when it sees the break, may be this very save pass,
  // and the block would otherwise run to its end.
  // The computing thread moves the block out of stExecuting through
  // SetOTWState when its parser stops, which wakes the wait.
  (void)EmptyThreadCount;
  for (IPoolWorker* w : FOTWList) {
    if (w->State() != stExecuting) continue;
    w->TellBreakRead();
    std::unique_lock<std::mutex> g(FStateLock);
    FStateMoved.wait(g, [w] { return w->State() != stExecuting; });
  }
}

void TThreadWorkerPool::PrepareSaveQueue(std::vector<IPoolWorker*>& Queue,
                                         const std::atomic<int32_t>* EmptyThreadCount) {
  for (IPoolWorker* w : FOTWList) {
    if (FHost.CanExec() && w->BreakRead()) {
      // The user broke the run: blocks up to the earliest position that saw
      // the break are saved, later ones are dropped without rejected-block
      // output.
      int32_t f = w->FileIndex();
      int32_t b = w->FileBlockNum();
      FHost.SetCanExec(false);
      WaitWorkersIdle(EmptyThreadCount);
      for (IPoolWorker* x : FOTWList) {
        if (!x->BreakRead()) continue;
        if (x->FileIndex() < f) {
          f = x->FileIndex();
          b = x->FileBlockNum();
        } else if (x->FileIndex() == f) {
          b = std::min(b, x->FileBlockNum());
        }
      }
      // The queue is made anew from the whole list, each worker once.
      Queue.clear();
      for (IPoolWorker* x : FOTWList) {
        if (x->FileIndex() > f || (x->FileIndex() == f && x->FileBlockNum() > b))
          SetOTWStateDeprecated(*x, false);
        else if (IsWorking(x->State()) && x->FileIndex() != -1)
          Queue.push_back(x);
      }
      break;
    }
    // A worker being filled is passed over: its descriptor is being written
    // and deprecation leaves it alone anyway.
    const TThreadObjectState filled = w->State();
    if (filled != stEmpty && filled != stBusy && w->InDeprecatedZone()) SetOTWStateDeprecated(*w, true);
    // A block of an abandoned file that was being filled or handed to a
    // thread when its file failed escaped the deprecation then; it goes to
    // the rejected blocks now, before it could be saved.
    const TThreadObjectState s = w->State();
    if ((s == stReady || s == stDone || s == stExcepted) && AfterFailedBlock(*w)) SetOTWStateDeprecated(*w, true);
    if (IsWorking(w->State()) && w->FileIndex() != -1) Queue.push_back(w);
  }
  if (Queue.empty()) return;
  // The order is taken from one reading of each worker's place: a worker
  // being filled meanwhile changes its place, and a comparison that reads it
  // anew gives the sort no consistent order (it then reads outside the
  // queue).
  struct TPlace {
    int32_t File, Block;
    IPoolWorker* W;
  };
  std::vector<TPlace> places;
  places.reserve(Queue.size());
  for (IPoolWorker* w : Queue) places.push_back({w->FileIndex(), w->FileBlockNum(), w});
  std::stable_sort(places.begin(), places.end(), [](const TPlace& a, const TPlace& b) {
    return a.File != b.File ? a.File < b.File : a.Block < b.Block;
  });
  for (size_t i = 0; i < places.size(); ++i) Queue[i] = places[i].W;
  // The next block to save is not finished yet.
  IPoolWorker* first = Queue.front();
  const int32_t next = FHost.NextForSavingBlockNum(first->FileIndex());
  if (first->State() == stDone && first->FileBlockNum() != next && next != 0) {
    Queue.clear();
    return;
  }
  // Only the longest head that can be saved now stays.
  auto follows = [&](int32_t prev, int32_t file) {
    if (file <= prev) return false;
    for (int32_t i = prev + 1; i < file; ++i)
      if (!FHost.IsAbandonedFile(i)) return false;
    return true;
  };
  int32_t p = -1, n = -1;
  size_t head = 0;
  for (; head < Queue.size(); ++head) {
    IPoolWorker* w = Queue[head];
    TThreadObjectState s = w->State();
    // A block that finished since the scan above is checked again here, on
    // the state the save goes by.
    if ((s == stDone || s == stExcepted) && AfterFailedBlock(*w)) {
      SetOTWStateDeprecated(*w, true);
      s = w->State();
    }
    if (!IsSettled(s) || w->AwaitsTakeover() || (s == stDeprecated && InFlight(*w))) break;
    if (head > 0) {
      const int32_t blk = w->FileBlockNum();
      const bool sameFile = w->FileIndex() == p && (blk == n + 1 || s == stDeprecated);
      const bool nextFile =
          follows(p, w->FileIndex()) && (blk == 1 || (s == stExcepted && (blk < 1 || blk == kNoBlockNum)));
      if (!sameFile && !nextFile) break;
    }
    p = w->FileIndex();
    if (s != stDeprecated) n = w->FileBlockNum();
  }
  Queue.resize(head);
}

void TThreadWorkerPool::ReleaseDeprecated(IPoolWorker& W) {
  std::lock_guard<std::mutex> g(FDeprecateLock);
  const auto pending = std::find(FBadBlockPending.begin(), FBadBlockPending.end(), &W);
  if (pending != FBadBlockPending.end()) {
    FBadBlockPending.erase(pending);
    W.WriteBadBlock();
  }
  W.RestartBuffers();
}

int32_t TThreadWorkerPool::HeldOTWCount() const {
  return static_cast<int32_t>(std::count_if(FOTWList.begin(), FOTWList.end(), [](const IPoolWorker* w) {
    return w->IsHolder() && IsWorking(w->State());
  }));
}

void TThreadWorkerPool::HandOverWaiting() {
  // A run that ends saves nothing more: nothing needs to wait aside.
  if (!FHost.CanExec()) return;
  // Under the list lock no skip-block failure deprecates a block while it
  // changes workers (it would meet it in both), and no filling takes the
  // worker before its block has left it.
  std::lock_guard<std::mutex> list(FListLock);
  std::lock_guard<std::mutex> deprecate(FDeprecateLock);
  auto holder = FOTWList.begin();
  for (IPoolWorker* w : FOTWList) {
    if (w->IsHolder() || w->State() != stDone || OnFailedStack(*w) || w->AwaitsTakeover() || !w->CanBeHeld())
      continue;
    // The block next in the save order goes out with the next save pass.
    if (w->FileBlockNum() == FHost.NextForSavingBlockNum(w->FileIndex())) continue;
    while (holder != FOTWList.end() && !((*holder)->IsHolder() && (*holder)->State() == stEmpty)) ++holder;
    if (holder == FOTWList.end()) return;
    IPoolWorker& h = **holder;
    w->HandOverTo(h);
    // The holder works before the worker stops: the count of working
    // workers never passes through 0 on the way.
    SetOTWState(h, stDone);
    SetOTWState(*w, stEmpty);
  }
}

void TThreadWorkerPool::ThreadWorkersSave(const std::atomic<int32_t>* EmptyThreadCount) {
  std::lock_guard<std::mutex> g(FSaveLock);
  try {
    if (!FHost.CanExec()) return;
    std::vector<IPoolWorker*> queue;
    PrepareSaveQueue(queue, EmptyThreadCount);
    for (IPoolWorker* w : queue) {
      FHost.WaitWhilePaused();
      // The findings of the file's header follow the blocks saved before
      // and come ahead of the file's own records.
      FHost.FileSaveTurn(w->FileIndex());
      // A worker whose file was skipped at its header read nothing of it:
      // what its buffer still holds belongs to its previous block.
      const bool skippedAtHeader = w->FailedAtHeader();
      if (w->State() == stDeprecated || skippedAtHeader) {
        ReleaseDeprecated(*w);
      } else {
        // Blocks before a failed block keep their results, whenever the
        // failure is handled; the blocks after it were deprecated above.
        w->SaveData(w->State() == stDone);
      }
      // A deprecated block takes its turn too, so that the next one follows.
      FHost.SetNextForSavingBlockNum(w->FileIndex(), FHost.NextForSavingBlockNum(w->FileIndex()) + 1);
      if (!skippedAtHeader) FHost.AddProcessedSize(w->RealSizeBuff());
      FHost.BlockSaved();
      if (w->IsLastBlock()) FHost.FileFinished(*w);
      const bool failed = w->State() == stExcepted && !w->IsSkipBlock() && !w->IsHeaderError();
      if (failed) {
        // The failure ends the run here, as it ends a single-threaded run:
        // no block behind it is saved, by this pass or any other. The
        // supervisor may be ending the run the moment it is told.
        FHost.SetCanExec(false);
        FHost.WorkerFailed(w->OwnerThreadNum());
      } else {
        if (w->State() == stExcepted || w->State() == stDeprecated) w->ClearFailureFlags();
        SetOTWState(*w, stEmpty);
      }
      if (TOperThread* t = w->Owner(); t && t->State() == stExcepted) FHost.ReleaseThread(*t);
      if (failed) break;
    }
    HandOverWaiting();
  } catch (...) {
    WrapUnless<>("Ошибка в методе TThreadWorkerPool.ThreadWorkersSave().");
  }
}

}  // namespace zavek
