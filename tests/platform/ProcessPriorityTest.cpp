// The program's priority: low and normal round-trip on a thread of the
// test's own, so that the rest of the tests keep theirs.
#include <gtest/gtest.h>

#include <thread>

#include "platform/ProcessPriority.h"

namespace zavek {
namespace {

TEST(ProcessPriority, LowAndNormalAreReadBackAsSet) {
  std::thread([] {
    std::string error;
    ASSERT_TRUE(SetProcessPriority(ppIdle, error)) << error;
    EXPECT_EQ(GetProcessPriority(), ppIdle);
    ASSERT_TRUE(SetProcessPriority(ppNormal, error)) << error;
    EXPECT_EQ(GetProcessPriority(), ppNormal);
  }).join();
}

}  // namespace
}  // namespace zavek
