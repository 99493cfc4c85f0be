#pragma once
// A worker thread in the manner of the program's long tasks: made, set up,
// started, asked to stop through a flag the worker reads, and either awaited
// by its maker or left to free itself when it ends. The end handler runs on
// the main thread after Execute has returned, also after a failure.
//
//   auto* scan = new TAddFileToCarrier();
//   scan->OnTerminate = [](TWorkerThread& t) { ... };
//   scan->FreeOnTerminate = true;
//   scan->Start();            // the maker does not wait
#include <atomic>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/Mutex.h"

namespace zavek {

class TWorkerThread {
 public:
  TWorkerThread() = default;
  // Asks the worker to stop and waits for it (never for a self-freeing one,
  // which deletes itself).
  virtual ~TWorkerThread();
  TWorkerThread(const TWorkerThread&) = delete;
  TWorkerThread& operator=(const TWorkerThread&) = delete;

  // Runs Execute on a new thread. A self-freeing thread must not be touched
  // by its maker after this.
  void Start();
  // Sets the stop flag; safe from any thread.
  virtual void Terminate() { FTerminated.store(true); }
  bool Terminated() const { return FTerminated.load(); }
  // Waits for the end of a started, not self-freeing thread; the return value.
  int WaitFor();
  bool Finished() const { return FFinished.load(); }
  // The failure that ended Execute, or none.
  std::exception_ptr FatalException() const { return FFatal; }
  int ReturnValue() const { return FReturnValue; }

  bool FreeOnTerminate = false;
  std::function<void(TWorkerThread& Sender)> OnTerminate;

 protected:
  virtual void Execute() = 0;
  void SetReturnValue(int Value) { FReturnValue = Value; }

 private:
  void Run();

  TMutex FStarting;
  std::thread FThread;
  std::atomic<bool> FTerminated{false};
  std::atomic<bool> FFinished{false};
  std::exception_ptr FFatal;
  int FReturnValue = 0;
};

}  // namespace zavek
