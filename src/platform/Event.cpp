#include "platform/Event.h"

namespace zavek {

void TEvent::SetEvent() {
  {
    std::lock_guard lock(FLock);
    FSignaled = true;
  }
  // An auto-reset set releases one waiter; waking them all would only have
  // the rest go back to sleep.
  if (FAutoReset)
    FChanged.notify_one();
  else
    FChanged.notify_all();
}

void TEvent::ResetEvent() {
  std::lock_guard lock(FLock);
  FSignaled = false;
}

bool TEvent::WaitFor(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(FLock);
  if (!FChanged.wait_for(lock, timeout, [this] { return FSignaled; })) return false;
  if (FAutoReset) FSignaled = false;
  return true;
}

void TEvent::Wait() {
  std::unique_lock<std::mutex> lock(FLock);
  FChanged.wait(lock, [this] { return FSignaled; });
  if (FAutoReset) FSignaled = false;
}

bool TEvent::IsSet() const {
  std::lock_guard lock(FLock);
  return FSignaled;
}

}  // namespace zavek
