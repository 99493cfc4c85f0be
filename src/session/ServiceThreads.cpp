#include "session/ServiceThreads.h"

#include <cerrno>

#include "platform/StrFormat.h"
#include "platform/ThreadAffinity.h"
#include "vocabulary/Exceptions.h"
#include "session/BlockWorker.h"
#include "session/WorkerPool.h"

namespace zavek {

TServiceThread::TServiceThread(IPipelineCore& Core, const char* Name, uint64_t Mask, int32_t Cores)
    : FCore(Core), FName(Name), FMask(Mask) {
  // The binding is checked before the thread exists: a mask that leaves the
  // process no core refuses the thread, as the system would.
  if (FMask != 0 && (FMask & ProcessAffinityMask()) == 0)
    throw Exception(StrFormat("Ошибка привязки %s к процессорным ядрам по маске %s.", Name,
                              AffinityMaskText(Mask, Cores).c_str()) +
                    "\r\n" + ESystemError(SystemErrorRec(EINVAL)).what());
}

TServiceThread::~TServiceThread() = default;

void TServiceThread::Start() {
  if (Started()) return;
  FState.store(stExecuting);
  FThread = std::thread([this] { Run(); });
}

std::string TServiceThread::ExceptionMessage() const {
  std::lock_guard<std::mutex> g(FMessageLock);
  return FExceptionMessage;
}

void TServiceThread::SetExceptionMessage(const std::string& Value) {
  std::lock_guard<std::mutex> g(FMessageLock);
  FExceptionMessage = Value;
}

void TServiceThread::SetIsSkipBlockException(bool Value) {
  FIsSkipBlockException.store(Value);
  if (!Value) SetExceptionMessage({});
}

void TThreadWorkerReader::SetIsSkipBlockException(bool Value) {
  TServiceThread::SetIsSkipBlockException(Value);
  if (!Value) FFailedOTW.store(nullptr);
}

void TServiceThread::Stop() {
  try {
    Terminate();
    FEvent.SetEvent();  // the recorded status stays as it was
    Kick();
    WakeOwnQueue();
    if (!Started()) return;
    TMessageQueue& sv = FCore.Supervisor();
    if (sv.IsOwnerThread() && !sv.IsStopped()) sv.ProcessUntil([this] { return Finished(); });
    FThread.join();
  } catch (...) {
    RaiseWrapped(StrFormat("Ошибка в методе T%s.Stop().", FName));
  }
}

void TServiceThread::Run() {
  if (FMask != 0) {
    TSystemError ignored;  // checked at creation
    SetCurrentThreadAffinity(FMask & ProcessAffinityMask(), ignored);
  }
  try {
    Body();
    FState.store(stTerminated);
  } catch (...) {
    std::string text = "Unknown exception";
    try {
      throw;
    } catch (const EZavekException& e) {
      FIsZavekException = true;
      text = e.what();
    } catch (const ESQLBDException& e) {
      FIsDatabaseException = true;
      text = e.what();
    } catch (const std::exception& e) {
      text = e.what();
    } catch (...) {
      // An unknown failure keeps the text above.
    }
    SetExceptionMessage(text);
    FState.store(stExcepted);
    FCore.Supervisor().Post(TMessage(FailureKind(), uint64_t{0}));
  }
  FFinished.store(true);
  FCore.Supervisor().Wake();
}

// ---- Reader

void TThreadWorkerReader::Body() {
  FCore.Supervisor().Post(TMessage(kMsgReaderStarted));
  TThreadWorkerPool& pool = FCore.WorkerPool();
  while (!Terminated()) {
    FEvent.Wait();
    if (Terminated()) break;
    FState.store(stExecuting);
    try {
      while (!Terminated() && FCore.HasNextInfo() && pool.EmptyOTWCount() > 0) {
        if (!FCore.PrepareEmptyOTW(false)) break;
        FCore.SignalWork();
      }
      if (!FCore.HasNextInfo()) Terminate();
    } catch (const EHeaderException&) {
      // The visor closed the file; the worker is released in its turn.
      FState.store(stExcepted);
      pool.ThreadWorkersSave(nullptr);
      FCore.SignalWork();
    } catch (const EExceptionSkipBlock& e) {
      FState.store(stExcepted);
      auto* w = e.OTW();
      if (w) {
        w->SetWorkerMessage(e.what());
        w->SetTakeoverMessage(e.what());
      }
      SetExceptionMessage(e.what());
      FFailedOTW.store(w);
      FIsSkipBlockException.store(true);
      FEvent.EventReset();
      // Sent: the reader goes on only once the supervisor has taken the
      // failed worker over.
      (void)FCore.Supervisor().Send(TMessage(kMsgBlockSkipped, TSkipReport{}));
      continue;
    }
    FState.store(stDone);
    if (!Terminated()) WaitWork();
  }
}

// ---- Writer

TThreadWorkerWriter::TThreadWorkerWriter(IPipelineCore& Core, uint64_t Mask, int32_t Cores)
    : TServiceThread(Core, "ThreadWorkerWriter", Mask, Cores) {
  FQueue.SetHandler([this](TMessage& m) { Handle(m); });
}

void TThreadWorkerWriter::Body() {
  FQueue.BindToCurrentThread();
  FCore.Supervisor().Post(TMessage(kMsgWriterStarted));
  while (!Terminated()) {
    FEvent.Wait();
    if (Terminated()) break;
    if (FQueue.WaitMessage(TMessageQueue::WaitStep)) FQueue.ProcessMessages();
  }
}

void TThreadWorkerWriter::Handle(TMessage& Message) {
  TThreadWorkerPool& pool = FCore.WorkerPool();
  TOperThreadPool& threads = FCore.ThreadPool();
  switch (Message.Kind) {
    case kMsgBlockDone: {
      FState.store(stExecuting);
      threads.SetOTHState(*Message.Get<TOperThread*>(), stEmpty);
      pool.ThreadWorkersSave(nullptr);
      // Threads end early only once no worker is in flight: a worker still
      // being filled or awaiting its save may need a thread yet.
      if (!FCore.HasNextInfo() && pool.WorkingOTWCount() == 0 && threads.EmptyOTHCount() > 0)
        threads.StopEmptyThreads();
      FState.store(stDone);
      FCore.SignalWork();
      break;
    }
    case kMsgBlockFailed:
      FState.store(stExecuting);
      pool.ThreadWorkersSave(&threads.EmptyOTHCount());
      FState.store(stDone);
      FCore.SignalWork();
      break;
    case kMsgBlockSkipped: {
      FState.store(stExcepted);
      const TSkipReport r = Message.Get<TSkipReport>();
      auto* w = r.Worker ? dynamic_cast<TOperThreadWorker*>(r.Worker) : nullptr;
      SetExceptionMessage(w ? w->TakeoverMessage() : std::string());
      FIsSkipBlockException.store(true);
      FEvent.EventReset();
      FCore.Supervisor().Post(TMessage(kMsgBlockSkipped, r));
      break;
    }
    default:
      break;
  }
}

// ---- Starter

void TThreadWorkerStarter::Body() {
  FCore.Supervisor().Post(TMessage(kMsgStarterStarted));
  TThreadWorkerPool& pool = FCore.WorkerPool();
  TOperThreadPool& threads = FCore.ThreadPool();
  while (!Terminated()) {
    FEvent.Wait();
    if (Terminated()) break;
    FState.store(stExecuting);
    // A pairing that finds no thread puts its worker back; the bound keeps
    // such a pass from turning round forever.
    for (int32_t n = pool.Count(); n > 0 && !Terminated(); --n) {
      if (threads.EmptyOTHCount() <= 0 || pool.ReadyOTWCount() <= 0) break;
      threads.StartNewThread();
    }
    // The starter does not end by itself: two counters read one after the
    // other miss a worker that moves from being filled to ready between
    // them, and that worker would wait for a start forever. The supervisor
    // stops it with the run.
    FState.store(stDone);
    if (!Terminated()) WaitWork();
  }
}

}  // namespace zavek
