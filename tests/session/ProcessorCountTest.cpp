// One answer to "how many processors": the computing threads, the pipeline's
// pool and the program log's start line all take the processors the run may
// use, so a run kept to fewer processors (taskset, a container's limit)
// starts as many threads as it has processors and says so.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/HostInfo.h"
#include "platform/MessageQueue.h"
#include "platform/ThreadAffinity.h"
#include "services/AppParams.h"
#include "services/ZavekLog.h"
#include "session/ComputeThreads.h"
#include "session/MTEParams.h"

namespace zavek {
namespace {

struct TSizing {
  int Processors = 0;
  int32_t SysCores = 0;
  int32_t Threads = 0;
  int32_t PoolProcessors = 0;
  std::string Resources;
};

// What a run sizes itself by, asked on a thread that may use only `mask`.
TSizing SizingOn(uint64_t mask) {
  TSizing s;
  std::thread pinned([&] {
    TSystemError error;
    if (!SetCurrentThreadAffinity(mask, error)) return;
    s.Processors = ProcessorCount();
    TAppParams none;
    TMTEParams params(none);
    s.SysCores = params.SysCoreCount();
    s.Threads = params.ThreadCount();
    TMessageQueue supervisor;
    TOperThreadPool pool(supervisor);
    s.PoolProcessors = pool.LogicalProcessors;
    s.Resources = GetSystemResourcesText(false);
  });
  pinned.join();
  return s;
}

TEST(ProcessorCount, SizesTheRunByTheProcessorsItMayUse) {
  const uint64_t all = ProcessAffinityMask();
  ASSERT_NE(all, 0u);
  const uint64_t lowest = all & (~all + 1);
  const uint64_t lowestTwo = all & ~lowest ? lowest | ((all & ~lowest) & (~(all & ~lowest) + 1)) : lowest;
  for (uint64_t mask : {lowest, lowestTwo}) {
    const int n = __builtin_popcountll(mask);
    SCOPED_TRACE(n);
    const TSizing s = SizingOn(mask);
    EXPECT_EQ(s.Processors, n);
    EXPECT_EQ(s.SysCores, n);
    EXPECT_EQ(s.Threads, n);  // one computing thread per processor unless the parameters say otherwise
    EXPECT_EQ(s.PoolProcessors, n);
    EXPECT_NE(s.Resources.find("Количество ядер процессора: " + std::to_string(n)), std::string::npos) << s.Resources;
  }
}

}  // namespace
}  // namespace zavek
