#include "platform/Event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace zavek {
namespace {

using namespace std::chrono_literals;

// Starts n threads that each wait on the event for up to the time-out and
// count a release.
struct TWaiters {
  std::atomic<int> Released{0};
  std::vector<std::thread> Threads;
  TWaiters(TEvent& event, int n, std::chrono::milliseconds timeout) {
    for (int i = 0; i < n; ++i)
      Threads.emplace_back([&event, this, timeout] {
        if (event.WaitFor(timeout)) ++Released;
      });
  }
  void Join() {
    for (std::thread& t : Threads) t.join();
  }
};

TEST(Event, TimesOutWhileResetAndReturnsAtOnceWhenSet) {
  TEvent manual(TEvent::Manual);
  EXPECT_FALSE(manual.WaitFor(20ms));
  TEvent initiallySet(TEvent::Manual, true);
  EXPECT_TRUE(initiallySet.IsSet());
  EXPECT_TRUE(initiallySet.WaitFor(0ms));
  EXPECT_TRUE(initiallySet.WaitFor(0ms)) << "a manual-reset event stays set";
  initiallySet.ResetEvent();
  EXPECT_FALSE(initiallySet.WaitFor(0ms));
}

TEST(Event, AutoResetConsumesItsSetAndManualResetKeepsIt) {
  TEvent event(TEvent::Auto, true);
  EXPECT_TRUE(event.WaitFor(0ms));
  EXPECT_FALSE(event.IsSet()) << "the waiter it released reset it";
  EXPECT_FALSE(event.WaitFor(0ms));
}

TEST(Event, ASetReleasesOneWaiterOfAnAutoResetEventAndEveryWaiterOfAManualOne) {
  struct Case {
    TEvent::TResetMode mode;
    std::chrono::milliseconds timeout;  // the waiters that stay asleep time out
    int released;
    bool setAfterwards;
  };
  const Case cases[] = {{TEvent::Auto, 500ms, 1, false}, {TEvent::Manual, 10000ms, 4, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.released);
    TEvent event(c.mode);
    TWaiters waiters(event, 4, c.timeout);
    std::this_thread::sleep_for(30ms);
    // A waiter that arrives after the set still finds it, so the count does not
    // depend on when the threads began to wait.
    event.SetEvent();
    waiters.Join();
    EXPECT_EQ(waiters.Released.load(), c.released);
    EXPECT_EQ(event.IsSet(), c.setAfterwards);
  }
}

TEST(Event, ResetBeforeTheWaitersArriveHoldsThemUntilTheNextSet) {
  // The pause of a run: the event is reset, threads reach it and sleep, the
  // resume sets it again.
  TEvent event(TEvent::Manual, true);
  event.ResetEvent();
  std::atomic<bool> passed{false};
  std::thread worker([&] {
    event.Wait();
    passed = true;
  });
  EXPECT_FALSE(event.WaitFor(30ms));
  EXPECT_FALSE(passed.load());
  event.SetEvent();
  worker.join();
  EXPECT_TRUE(passed.load());
}

}  // namespace
}  // namespace zavek
