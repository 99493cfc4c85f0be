#include "platform/MessageQueue.h"

#include <algorithm>

namespace zavek {

// The answer to one sent message, shared by the sender and the queue.
struct TMessageQueue::TReply {
  bool Done = false;     // the owner handled the message
  bool Failed = false;   // the queue stopped first
  std::exception_ptr Error;
};

TMessageQueue::TMessageQueue() : FOwner(std::this_thread::get_id()) {}

TMessageQueue::~TMessageQueue() {
  Stop();
  // Senders released by the stop still have to leave the queue's lock before
  // it goes away.
  std::unique_lock<std::mutex> lock(FLock);
  FAnswered.wait(lock, [this] { return FWaitingSenders == 0; });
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
  std::unique_lock<std::mutex> lock(FLock);
  const bool arrived = FArrived.wait_for(lock, timeout, [this] { return FStopped || FWoken || !FPending.empty(); });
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
