/*
 * Sixteen threads ask for the 866 encoding at the same time, and one shared object must answer
 * them all. A later call on the main thread has to return that object too, and it then decodes
 * Cyrillic bytes to UTF-8.
 */
#include "vocabulary/CodePage866.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace zavek {
namespace {

TEST(CodePage866, ThreadsRacingForTheEncodingAllGetTheSameObject) {
  constexpr int kThreads = 16;
  // Sized before the threads start, so each one writes only its own element and no lock is needed.
  std::vector<const TEncoding*> seen(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) threads.emplace_back([&seen, i] { seen[i] = &GetEncoding866(); });
  for (auto& t : threads) t.join();
  for (const TEncoding* e : seen) EXPECT_EQ(e, seen[0]);
  EXPECT_EQ(seen[0], &GetEncoding866());
  EXPECT_EQ(seen[0]->CodePage(), 866);
  EXPECT_EQ(seen[0]->ToUtf8("\x8F\xE0\xA8\xA2\xA5\xE2"), "Привет");
}

}  // namespace
}  // namespace zavek
