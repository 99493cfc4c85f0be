#include "integrity/WorkerThread.h"

#include "platform/ProgramLog.h"
#include "carriers/CarrierSession.h"

namespace zavek {

TWorkerThread::~TWorkerThread() {
  if (FThread.joinable()) {
    if (FThread.get_id() == std::this_thread::get_id()) {
      FThread.detach();
    } else {
      Terminate();
      FThread.join();
    }
  }
}

void TWorkerThread::Start() {
  // A self-freeing worker may end before the std::thread object is stored;
  // it waits here until the store is done.
  std::lock_guard started(FStarting);
  FThread = std::thread([this] { Run(); });
}

int TWorkerThread::WaitFor() {
  if (FThread.joinable() && FThread.get_id() != std::this_thread::get_id()) FThread.join();
  return FReturnValue;
}

void TWorkerThread::Run() {
  { std::lock_guard started(FStarting); }
  try {
    Execute();
  } catch (...) {
    FFatal = std::current_exception();
  }
  // The handler runs on the main thread, so a maker there must wait by
  // serving its queue until Finished, not by joining.
  if (OnTerminate) {
    try {
      RunOnMainThread([this] { OnTerminate(*this); });
    } catch (...) {
      // A failing end handler must not take the process down with the thread.
      LogDroppedFailure("Ошибка в обработчике завершения потока.");
    }
  }
  FFinished.store(true);
  if (FreeOnTerminate) delete this;
}

}  // namespace zavek
