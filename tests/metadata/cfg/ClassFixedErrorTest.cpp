// The application's list of database failures: repeats count up, the text
// reads as the user is shown it, and threads that add at once lose nothing.
#include "metadata/cfg/ClassFixedError.h"

#include <gtest/gtest.h>

#include <thread>

#include "TestSupport.h"
#include "platform/Seam.h"

namespace zavek {
namespace {

TEST(ClassFixedError, RepeatedTextCountsUpTheLastRecord) {
  TClassFixedError list;
  list.Add("A", "ESQLBDException");
  list.Add("A", "Exception");
  list.Add("B", "");
  list.Add("A", "EDbError");
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.FixedError(0), (FixedErrorSQL{"A", 2, "ESQLBDException"}));
  EXPECT_EQ(list.FixedError(1), (FixedErrorSQL{"B", 1, ""}));
  EXPECT_EQ(list.FixedError(2), (FixedErrorSQL{"A", 1, "EDbError"}));
  EXPECT_EQ(list.Strings(2), "A");
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  list.Add("A", "x");
  list.ClearList();
  EXPECT_EQ(list.Count(), 0);
}

TEST(ClassFixedError, IndexOutsideTheListRaises) {
  TClassFixedError list;
  list.Add("A", "x");
  for (int index : {-1, 1, 100}) {
    SCOPED_TRACE(index);
    const std::string expected = "List index out of bounds (" + std::to_string(index) + ")";
    EXPECT_EQ(ErrorOf([&] { list.Strings(index); }), expected);
    EXPECT_EQ(ErrorOf([&] { list.FixedError(index); }), expected);
  }
}

TEST(ClassFixedError, TextJoinsTheRecordsTrimmedAtItsEnds) {
  struct Case {
    std::vector<const char*> added;
    const char* text;
  };
  const Case cases[] = {
      {{}, ""},
      {{"  one\r\n"}, "one"},
      {{"\tone ", "two", "two", "three\r\n"}, "one \r\ntwo\r\nthree"},
      {{"\r\n", " "}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TClassFixedError list;
    for (const char* a : c.added) list.Add(a, "");
    EXPECT_EQ(list.Text(), c.text);
  }
}

TEST(ClassFixedError, ThreadsAddingAtOnceLoseNoFailure) {
  TClassFixedError list;
  TScopedInstall<IClassFixedError*> installed(&SetErrorListFromBD, &list);
  constexpr int kThreads = 8;
  constexpr int kAdds = 2000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < kAdds; ++i) {
        // Every text is new, so every add makes a record of its own.
        ErrorListFromBD()->Add(std::to_string(t) + ":" + std::to_string(i), "EDbError");
        if (i % 100 == 0) ErrorListFromBD()->Strings(ErrorListFromBD()->Count() - 1);
      }
    });
  for (auto& th : threads) th.join();
  ASSERT_EQ(list.Count(), kThreads * kAdds);
  // Each thread's records keep its order.
  std::vector<int> next(kThreads, 0);
  for (int r = 0; r < list.Count(); ++r) {
    const std::string s = list.Strings(r);
    const int t = std::stoi(s.substr(0, s.find(':')));
    EXPECT_EQ(std::stoi(s.substr(s.find(':') + 1)), next[static_cast<size_t>(t)]++);
  }
}

}  // namespace
}  // namespace zavek
