#pragma once
// The message queue of one thread. Threads of the program talk to each other
// by messages: a computing thread reports a finished block (kind 1801) to the
// writer thread, the service threads report their start (1901) or failure to
// the supervisor on the main thread, and work that must run on the main
// thread (dialogs, the pause and stop of a run, tree changes) is sent there
// and waited for. The kinds keep their numbers so that logs and tests can
// name them; what a message carries travels as a typed payload.
//
// The queue belongs to the thread that processes it (its owner: the thread
// that created it, unless another one binds it). Any thread may post to it or
// send to it; a send blocks the sender until the owner has handled the
// message, and an exception raised by the handler reaches the sender. A
// stopped queue refuses posts and fails sends, pending or new, so that no
// thread waits for an owner that is gone:
//
//   TMessageQueue& main = ...;                       // processed by the main thread
//   main.Post({1801, computingThreadNumber});
//   if (!main.Synchronize([&] { ShowDialog(); })) return;   // the program is stopping
//
//   // main thread: wait for a task while staying responsive
//   main.ProcessUntil([&] { return taskDone.IsSet(); });
//
// A thread that runs an event loop of its own (the window program's GUI
// thread) gives its queue a wait hook: the owner's waits then call the hook
// instead of blocking, so the loop keeps painting while the owner waits, and
// the loop watches the queue's wake handle, which every post, send and wake
// signals, to drain the queue as soon as a message arrives:
//
//   main.SetWaitHook([&](std::chrono::milliseconds t) { RunEventLoopUntilWokenOr(t); });
//   notifier on main.WakeHandle(): main.DrainWakeHandle(); main.ProcessMessages();
#include <any>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/Mutex.h"

namespace zavek {

struct TMessage {
  // The message number (1801, 1901, …); 0 for a bare call.
  int Kind = 0;
  // What the message carries: read with Get<T>.
  std::any Data;
  // Work to run on the owner's thread instead of the queue's handler.
  std::function<void()> Call;

  TMessage() = default;
  TMessage(int kind) : Kind(kind) {}  // NOLINT: a bare kind is a message
  template <class T>
  TMessage(int kind, T data) : Kind(kind), Data(std::move(data)) {}

  // The payload as T; raises std::bad_any_cast when it is something else.
  template <class T>
  const T& Get() const {
    return std::any_cast<const T&>(Data);
  }
};

class TMessageQueue {
 public:
  using THandler = std::function<void(TMessage&)>;
  // The step in which waiting loops look at their queue and their condition.
  static constexpr std::chrono::milliseconds WaitStep{250};

  TMessageQueue();
  // Stops the queue: senders still waiting are released with a failure, and
  // the destructor returns once they have left. Threads that may post or send
  // later must not outlive it.
  ~TMessageQueue();
  TMessageQueue(const TMessageQueue&) = delete;
  TMessageQueue& operator=(const TMessageQueue&) = delete;

  // The handler of messages without a Call. Set it before messages arrive;
  // a message that finds no handler is dropped.
  void SetHandler(THandler handler);
  // Makes the calling thread the owner (for a queue built on another thread).
  void BindToCurrentThread();
  bool IsOwnerThread() const;

  // Queues the message and returns at once; false when the queue has stopped.
  bool Post(TMessage message);
  // Hands the message to the owner and waits until it has been handled. On the
  // owner's thread the message is handled at once. False when the queue stopped
  // before the message was handled; the handler's exception is raised again
  // here.
  [[nodiscard]] bool Send(TMessage message);
  // Runs the call on the owner's thread and waits for it (Send of a bare call).
  [[nodiscard]] bool Synchronize(std::function<void()> call);

  // Owner side. Handles every message pending now; returns their number. An
  // exception of a posted message's handler leaves this call, the rest stay
  // queued.
  int ProcessMessages();
  // Waits up to the time-out for a message (or a Wake); false on time-out or
  // when the queue has stopped.
  bool WaitMessage(std::chrono::milliseconds timeout);
  // Processes messages for the given time, waiting in steps of WaitStep;
  // returns early once the queue stops.
  void ProcessMessagesFor(std::chrono::milliseconds duration);
  // Processes messages until done() holds, looking at it after every round of
  // messages and at least every WaitStep; true when done() held, false when the queue
  // stopped first. Whoever makes done() true may call Wake to end the wait at
  // once.
  bool ProcessUntil(const std::function<bool()>& done);

  // Ends a wait of the owner without a message.
  void Wake();

  // What an owner's wait calls instead of blocking: it returns once the wake
  // handle is signalled or the time has passed (earlier does no harm: the
  // wait looks at the queue again). An empty hook restores the blocking
  // wait; returns the hook it replaces. Set by the owner.
  using TWaitHook = std::function<void(std::chrono::milliseconds timeout)>;
  TWaitHook SetWaitHook(TWaitHook hook);
  // A descriptor that becomes readable whenever a message is posted or sent
  // or a wake is given, and stays so until drained; -1 when the system gave
  // none (the waits then block as without a hook).
  int WakeHandle() const { return FWakeHandle; }
  // Clears the wake handle; whoever drains it then processes the queue.
  void DrainWakeHandle();
  // Refuses every later post and send, fails the sends still pending, drops
  // the posted messages and ends the owner's waits. Any thread may stop the
  // queue; it stays stopped.
  void Stop();
  bool IsStopped() const;
  // The messages waiting to be handled (posted and sent).
  int PendingCount() const;

 private:
  struct TReply;
  struct TEntry {
    TMessage Message;
    std::shared_ptr<TReply> Reply;  // null for a posted message
  };
  void Dispatch(TMessage& message);
  // Signals the wake handle.
  void SignalWakeHandle();

  mutable TMutex FLock;
  std::condition_variable FArrived;   // the owner waits here
  std::condition_variable FAnswered;  // senders wait here
  std::deque<TEntry> FPending;
  THandler FHandler;
  std::thread::id FOwner;
  int FWaitingSenders = 0;
  bool FStopped = false;
  bool FWoken = false;
  TWaitHook FWaitHook;  // the owner's alone
  int FWakeHandle = -1;
};

}  // namespace zavek
