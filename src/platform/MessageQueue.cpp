#include "platform/MessageQueue.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace zavek {

// The answer to one sent message, shared by the sender and the queue.
struct TMessageQueue::TReply {
  bool Done = false;     // the owner handled the message
  bool Failed = false;   // the queue stopped first
  std::exception_ptr Error;
};

TMessageQueue::TMessageQueue()
    : FOwner(std::this_thread::get_id()), FWakeHandle(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

TMessageQueue::~TMessageQueue() {
  Stop();
  // Senders released by the stop still have to leave the queue's lock before
  // it goes away.
  {
    std::unique_lock<std::mutex> lock(FLock);
    FAnswered.wait(lock, [this] { return FWaitingSenders == 0; });
  }
  if (FWakeHandle >= 0) ::close(FWakeHandle);
}

void TMessageQueue::SignalWakeHandle() {
  if (FWakeHandle < 0) return;
  const uint64_t one = 1;
  // A full counter is still readable: the wake it would add is there anyway.
  [[maybe_unused]] const ssize_t written = ::write(FWakeHandle, &one, sizeof one);
}

void TMessageQueue::DrainWakeHandle() {
  if (FWakeHandle < 0) return;
  uint64_t count;
  [[maybe_unused]] const ssize_t read = ::read(FWakeHandle, &count, sizeof count);
}

TMessageQueue::TWaitHook TMessageQueue::SetWaitHook(TWaitHook hook) {
  std::swap(FWaitHook, hook);
  return hook;
}

void TMessageQueue::SetHandler(THandler handler) {
  std::lock_guard lock(FLock);
  FHandler = std::move(handler);
}

void TMessageQueue::BindToCurrentThread() {
  std::lock_guard lock(FLock);
  FOwner = std::this_thread::get_id();
}

bool TMessageQueue::IsOwnerThread() const {
  std::lock_guard lock(FLock);
  return FOwner == std::this_thread::get_id();
}

bool TMessageQueue::Post(TMessage message) {
  {
    std::lock_guard lock(FLock);
    if (FStopped) return false;
    FPending.push_back({std::move(message), nullptr});
  }
  FArrived.notify_all();
  SignalWakeHandle();
  return true;
}

bool TMessageQueue::Send(TMessage message) {
  if (IsOwnerThread()) {
    // The owner cannot wait for itself: the message is handled here, and a
    // stopped queue handles nothing.
    if (IsStopped()) return false;
    Dispatch(message);
    return true;
  }
  auto reply = std::make_shared<TReply>();
  std::unique_lock<std::mutex> lock(FLock);
  if (FStopped) return false;
  FPending.push_back({std::move(message), reply});
  FArrived.notify_all();
  SignalWakeHandle();
  ++FWaitingSenders;
  FAnswered.wait(lock, [&] { return reply->Done || reply->Failed; });
  --FWaitingSenders;
  // The destructor may be waiting for the last sender to leave.
  FAnswered.notify_all();
  if (reply->Failed) return false;
  if (reply->Error) std::rethrow_exception(reply->Error);
  return true;
}

bool TMessageQueue::Synchronize(std::function<void()> call) {
  TMessage message;
  message.Call = std::move(call);
  return Send(std::move(message));
}

void TMessageQueue::Dispatch(TMessage& message) {
  if (message.Call) {
    message.Call();
    return;
  }
  THandler handler;
  {
    std::lock_guard lock(FLock);
    handler = FHandler;
  }
  if (handler) handler(message);
}

int TMessageQueue::ProcessMessages() {
  // Only what is pending now: a handler that keeps posting must not keep its
  // owner here for ever.
  size_t count;
  {
    std::lock_guard lock(FLock);
    count = FPending.size();
  }
  int handled = 0;
  for (; count > 0; --count) {
    TEntry entry;
    {
      std::lock_guard lock(FLock);
      if (FPending.empty()) break;  // stopped meanwhile
      entry = std::move(FPending.front());
      FPending.pop_front();
    }
    ++handled;
    if (!entry.Reply) {
      Dispatch(entry.Message);
      continue;
    }
    std::exception_ptr error;
    try {
      Dispatch(entry.Message);
    } catch (...) {
      error = std::current_exception();
    }
    {
      std::lock_guard lock(FLock);
      entry.Reply->Done = true;
      entry.Reply->Error = error;
    }
    FAnswered.notify_all();
  }
  return handled;
}

bool TMessageQueue::WaitMessage(std::chrono::milliseconds timeout) {
  auto ready = [this] { return FStopped || FWoken || !FPending.empty(); };
  // The hook is the owner's: another thread waiting here blocks as ever.
  if (FWaitHook && IsOwnerThread()) {
    bool readyNow;
    {
      std::lock_guard lock(FLock);
      readyNow = ready();
    }
    // Whatever arrives after the look signals the wake handle, which ends the
    // hook's wait: nothing is missed between the two.
    if (!readyNow) FWaitHook(timeout);
    std::lock_guard lock(FLock);
    const bool arrived = ready();
    FWoken = false;
    return arrived && !FStopped;
  }
  std::unique_lock<std::mutex> lock(FLock);
  const bool arrived = FArrived.wait_for(lock, timeout, ready);
  FWoken = false;
  return arrived && !FStopped;
}

void TMessageQueue::ProcessMessagesFor(std::chrono::milliseconds duration) {
  const auto end = std::chrono::steady_clock::now() + duration;
  for (;;) {
    ProcessMessages();
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left <= std::chrono::milliseconds::zero() || IsStopped()) return;
    WaitMessage(std::min(left, WaitStep));
  }
}

bool TMessageQueue::ProcessUntil(const std::function<bool()>& done) {
  for (;;) {
    ProcessMessages();
    if (done()) return true;
    if (IsStopped()) return false;
    WaitMessage(WaitStep);
  }
}

void TMessageQueue::Wake() {
  {
    std::lock_guard lock(FLock);
    FWoken = true;
  }
  FArrived.notify_all();
  SignalWakeHandle();
}

void TMessageQueue::Stop() {
  std::deque<TEntry> dropped;
  {
    std::lock_guard lock(FLock);
    FStopped = true;
    dropped.swap(FPending);
    for (TEntry& e : dropped)
      if (e.Reply) e.Reply->Failed = true;
  }
  FArrived.notify_all();
  FAnswered.notify_all();
  SignalWakeHandle();
  // The dropped messages (and their payloads) are released outside the lock.
}

bool TMessageQueue::IsStopped() const {
  std::lock_guard lock(FLock);
  return FStopped;
}

int TMessageQueue::PendingCount() const {
  std::lock_guard lock(FLock);
  return static_cast<int>(FPending.size());
}

}  // namespace zavek
