#pragma once
// A lock over what a pipeline's threads share and a single-threaded run
// owns alone: the same code takes it in both runs, and only the pipeline's
// lock excludes anyone. Whoever makes the run's objects says which run it
// is; the code that takes the lock does not ask.
//
//   TRunLock lock(TRunLock::Pipeline);
//   std::lock_guard<TRunLock> g(lock);    // a no-op for SingleThread
#include <mutex>

#include "platform/Mutex.h"

namespace zavek {

class TRunLock {
 public:
  enum TKind { SingleThread, Pipeline };

  explicit TRunLock(TKind Kind) : FShared(Kind == Pipeline) {}
  TRunLock(const TRunLock&) = delete;
  TRunLock& operator=(const TRunLock&) = delete;

  void lock() {
    if (FShared) FMutex.lock();
  }
  void unlock() {
    if (FShared) FMutex.unlock();
  }

 private:
  const bool FShared;
  TMutex FMutex;
};

}  // namespace zavek
