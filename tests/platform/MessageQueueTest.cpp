#include "platform/MessageQueue.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/Event.h"
#include "platform/Exception.h"

namespace zavek {
namespace {

using namespace std::chrono_literals;

// The messages the owner handled, as "kind:payload".
struct TRecorder {
  std::vector<std::string> Seen;
  void Attach(TMessageQueue& queue) {
    queue.SetHandler([this](TMessage& m) {
      Seen.push_back(std::to_string(m.Kind) + ":" + (m.Data.has_value() ? std::to_string(m.Get<int>()) : "-"));
    });
  }
};

TEST(MessageQueue, HandlesPostedMessagesInTheirOrderOnTheOwnersThread) {
  TMessageQueue queue;
  TRecorder rec;
  rec.Attach(queue);
  std::thread poster([&] {
    EXPECT_TRUE(queue.Post({1901}));
    for (int block = 1; block <= 3; ++block) EXPECT_TRUE(queue.Post({1801, block}));
    EXPECT_TRUE(queue.Post({1802, 7}));
  });
  poster.join();
  EXPECT_EQ(queue.ProcessMessages(), 5);
  EXPECT_EQ(rec.Seen, (std::vector<std::string>{"1901:-", "1801:1", "1801:2", "1801:3", "1802:7"}));
  EXPECT_EQ(queue.ProcessMessages(), 0);
}

TEST(MessageQueue, ARoundHandlesOnlyWhatWasPendingWhenItBegan) {
  // A handler that posts again must not keep its owner in one round for ever.
  TMessageQueue queue;
  int handled = 0;
  queue.SetHandler([&](TMessage&) {
    ++handled;
    queue.Post({2001});
  });
  queue.Post({2001});
  EXPECT_EQ(queue.ProcessMessages(), 1);
  EXPECT_EQ(queue.ProcessMessages(), 1);
  EXPECT_EQ(handled, 2);
}

// The owner processes its queue on a thread of its own until stopped.
class OwnedQueue : public testing::Test {
 protected:
  void StartOwner() {
    Owner = std::thread([this] {
      Queue.BindToCurrentThread();
      Bound.SetEvent();
      Queue.ProcessUntil([] { return false; });
    });
    ASSERT_TRUE(Bound.WaitFor(5000ms));
  }
  void TearDown() override {
    Queue.Stop();
    if (Owner.joinable()) Owner.join();
  }
  TMessageQueue Queue;
  TEvent Bound{TEvent::Manual};
  std::thread Owner;
};

TEST_F(OwnedQueue, SendWaitsForTheHandlerAndCarriesItsResultBack) {
  std::thread::id ranOn;
  int result = 0;
  StartOwner();
  ASSERT_TRUE(Queue.Synchronize([&] {
    ranOn = std::this_thread::get_id();
    result = 42;
  }));
  EXPECT_EQ(result, 42);
  EXPECT_EQ(ranOn, Owner.get_id());
}

TEST_F(OwnedQueue, SendRaisesTheHandlersExceptionInTheSender) {
  Queue.SetHandler([](TMessage& m) {
    if (m.Kind == 1803) throw Exception("Структура блока нарушена");
  });
  StartOwner();
  EXPECT_TRUE(Queue.Send({1801}));
  try {
    (void)Queue.Send({1803});
    FAIL() << "the handler's exception was lost";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Структура блока нарушена");
  }
  // The owner goes on after a failed message.
  EXPECT_TRUE(Queue.Send({1801}));
}

TEST(MessageQueue, SendOnTheOwnersThreadRunsAtOnce) {
  // A routine that synchronises with the main thread may already run there.
  TMessageQueue queue;
  bool ran = false;
  EXPECT_TRUE(queue.Synchronize([&] { ran = true; }));
  EXPECT_TRUE(ran);
  EXPECT_THROW((void)queue.Synchronize([] { throw Exception("x"); }), Exception);
}

TEST(MessageQueue, AStoppedQueueRefusesPostsAndFailsSendsInsteadOfBlocking) {
  TMessageQueue queue;  // owned by this thread, which never processes it
  std::atomic<int> result{-1};
  std::thread sender([&] { result = queue.Send({1801}) ? 1 : 0; });
  // The sender waits for an owner that is not processing; stopping the queue
  // (the owner ends) must release it with a failure.
  EXPECT_TRUE(queue.WaitMessage(5s));
  queue.Stop();
  sender.join();
  EXPECT_EQ(result.load(), 0);
  EXPECT_FALSE(queue.Post({1801}));
  std::thread late([&] { result = queue.Send({1801}) ? 1 : 0; });
  late.join();
  EXPECT_EQ(result.load(), 0);
  EXPECT_FALSE(queue.Synchronize([] {})) << "nothing runs on a stopped queue, not even on its owner";
}

TEST(MessageQueue, AQueueDestroyedUnderWaitingSendersReleasesThemFirst) {
  // The owner ends and its queue goes while other threads still wait on it.
  auto queue = std::make_unique<TMessageQueue>();
  std::atomic<int> failed{0};
  std::vector<std::thread> senders;
  for (int i = 0; i < 3; ++i)
    senders.emplace_back([&, q = queue.get()] {
      if (!q->Send({1801})) ++failed;
    });
  while (queue->PendingCount() < 3) std::this_thread::sleep_for(1ms);
  queue.reset();
  for (std::thread& t : senders) t.join();
  EXPECT_EQ(failed.load(), 3);
}

TEST(MessageQueue, WaitingLoopsEndWhenTheQueueStops) {
  TMessageQueue queue;
  std::thread stopper([&] {
    std::this_thread::sleep_for(30ms);
    queue.Stop();
  });
  // Neither a condition that never holds nor a long processing time keeps a
  // stopped program waiting.
  EXPECT_FALSE(queue.ProcessUntil([] { return false; }));
  const auto before = std::chrono::steady_clock::now();
  queue.ProcessMessagesFor(std::chrono::hours(1));
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::minutes(1));
  stopper.join();
  EXPECT_FALSE(queue.WaitMessage(std::chrono::hours(1)));
}

TEST(MessageQueue, WaitingForATaskKeepsHandlingItsMessages) {
  // The main thread waits for a background task that synchronises with it:
  // without the messages handled during the wait, the task would never end.
  TMessageQueue queue;
  std::atomic<bool> done{false};
  int shownOnMain = 0;
  std::thread task([&] {
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(queue.Synchronize([&] { ++shownOnMain; }));
    done = true;
    queue.Wake();
  });
  EXPECT_TRUE(queue.ProcessUntil([&] { return done.load(); }));
  task.join();
  EXPECT_EQ(shownOnMain, 3);
}

bool WakeHandleReadable(const TMessageQueue& queue, int timeoutMs = 0) {
  pollfd p{queue.WakeHandle(), POLLIN, 0};
  return ::poll(&p, 1, timeoutMs) == 1 && (p.revents & POLLIN);
}

TEST(MessageQueue, PostsSendsAndWakesSignalTheWakeHandleUntilItIsDrained) {
  TMessageQueue queue;
  ASSERT_GE(queue.WakeHandle(), 0);
  EXPECT_FALSE(WakeHandleReadable(queue));
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    std::thread other;
    if (round == 0) queue.Post({1801});
    if (round == 1) queue.Wake();
    if (round == 2) other = std::thread([&] { EXPECT_TRUE(queue.Send({1901})); });
    EXPECT_TRUE(WakeHandleReadable(queue, 60000));
    queue.DrainWakeHandle();
    EXPECT_FALSE(WakeHandleReadable(queue));
    queue.ProcessMessages();
    if (other.joinable()) other.join();
  }
}

// The owner's waits go through its hook, which here waits on the wake handle
// as an event loop would; a message from another thread ends the hook's wait
// and is handled, and a wait on another thread never calls the hook.
TEST(MessageQueue, AnOwnersWaitRunsInItsHookAndEndsOnTheWakeHandle) {
  TMessageQueue queue;
  TRecorder recorder;
  recorder.Attach(queue);
  std::atomic<int> hookCalls{0};
  std::atomic<std::thread::id> hookThread{};
  TEvent hookEntered;
  queue.SetWaitHook([&](std::chrono::milliseconds timeout) {
    hookThread = std::this_thread::get_id();
    ++hookCalls;
    hookEntered.SetEvent();
    if (WakeHandleReadable(queue, static_cast<int>(timeout.count()))) queue.DrainWakeHandle();
  });
  std::thread poster([&] {
    hookEntered.Wait();
    queue.Post({1801, 7});
  });
  const auto before = std::chrono::steady_clock::now();
  EXPECT_TRUE(queue.ProcessUntil([&] { return !recorder.Seen.empty(); }));
  poster.join();
  EXPECT_EQ(recorder.Seen, std::vector<std::string>{"1801:7"});
  EXPECT_GE(hookCalls.load(), 1);
  EXPECT_EQ(hookThread.load(), std::this_thread::get_id());
  // The post ended the wait, not the step's time-out of an ever-blocked hook.
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(30));

  const int calls = hookCalls;
  std::thread stranger([&] { EXPECT_FALSE(queue.WaitMessage(10ms)); });
  stranger.join();
  EXPECT_EQ(hookCalls.load(), calls);
  EXPECT_TRUE(static_cast<bool>(queue.SetWaitHook({})));
}

}  // namespace
}  // namespace zavek
