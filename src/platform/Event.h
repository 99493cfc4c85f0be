#pragma once
// An event object in the manner of the threads of the program: a flag that
// threads wait on, set and reset by others. A manual-reset event stays set
// until it is reset and releases every waiter; an auto-reset event releases
// one waiter per set and resets itself as that waiter leaves (with no waiter,
// the set is kept for the next one).
//
//   TEvent wake(TEvent::Auto);           // a computing thread's wake-up
//   while (!stop) { if (wake.WaitFor(250ms)) RunBlock(); }
//
// Resetting an event with no waiter is how a pause works: threads reach their
// next wait and sleep there until the event is set again.
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/Mutex.h"

namespace zavek {

class TEvent {
 public:
  enum TResetMode { Manual, Auto };

  explicit TEvent(TResetMode mode = Manual, bool initialState = false)
      : FAutoReset(mode == Auto), FSignaled(initialState) {}
  TEvent(const TEvent&) = delete;
  TEvent& operator=(const TEvent&) = delete;

  void SetEvent();
  void ResetEvent();
  // True when the event was (or became) set within the time-out; an
  // auto-reset event is reset again by the waiter it releases.
  [[nodiscard]] bool WaitFor(std::chrono::milliseconds timeout);
  // Waits without a time limit.
  void Wait();
  // The state now, without waiting or consuming an auto-reset set.
  bool IsSet() const;
  bool IsAutoReset() const { return FAutoReset; }

 private:
  const bool FAutoReset;
  bool FSignaled;
  mutable TMutex FLock;
  std::condition_variable FChanged;
};

}  // namespace zavek
