/*
 * Binds a thread of its own to one core, so the test runner's thread keeps its cores, and checks
 * that a zero mask is refused with an error code.
 */
#include "platform/ThreadAffinity.h"

#include <gtest/gtest.h>

#include <thread>

namespace zavek {
namespace {

TEST(ThreadAffinity, BindsAThreadToOneAllowedCoreAndRefusesAnEmptyMask) {
  const uint64_t allowed = ProcessAffinityMask();
  ASSERT_NE(allowed, 0u);
  // With allowed 0b1100, the negated value ends in 0100, so one becomes 0b0100.
  const uint64_t one = allowed & (~allowed + 1);  // the lowest allowed core
  uint64_t seen = 0;
  bool bound = false, emptyRefused = false;
  std::thread t([&] {
    TSystemError e;
    bound = SetCurrentThreadAffinity(one, e);
    seen = CurrentThreadAffinityMask();
    emptyRefused = !SetCurrentThreadAffinity(0, e) && e.Code != 0;
  });
  t.join();
  EXPECT_TRUE(bound);
  EXPECT_EQ(seen, one);
  EXPECT_TRUE(emptyRefused);
  // The process itself keeps its cores.
  EXPECT_EQ(ProcessAffinityMask(), allowed);
}

}  // namespace
}  // namespace zavek
