/*
 * Checks what happens to an exception on its way out: wrapped with an outer text, passed on whole
 * when critical, or dropped into the program log. A short test of StrFormat follows.
 */
#include "platform/Exception.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/ProgramLog.h"
#include "platform/StrFormat.h"

namespace zavek {
namespace {

// Critical by its override alone, with a type of its own so the test can see that the type
// survives.
class ECriticalForTest : public Exception {
 public:
  using Exception::Exception;
  bool IsCritical() const noexcept override { return true; }
};

TEST(Exception, WrappingPutsTheOwnMessageFirstAndKeepsCriticalOnesWhole) {
  try {
    try {
      throw EConvertError("inner");
    } catch (...) {
      // Has to be called inside a catch block, as it is given only the outer text and takes the
      // inner one from the exception being handled.
      RaiseWrapped("outer");
    }
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "outer\r\ninner");
  }
  try {
    try {
      throw ECriticalForTest("critical");
    } catch (...) {
      RaiseWrapped("outer");
    }
  } catch (const ECriticalForTest& e) {
    EXPECT_STREQ(e.what(), "critical");
  }
}

TEST(Exception, AProgramStopPassesEveryWrapperWithItsCaptionAndStatus) {
  try {
    try {
      throw EProgramStop("Sections Info check", "damaged", 3);
    } catch (...) {
      RaiseWrapped("outer");
    }
  } catch (const EProgramStop& e) {
    EXPECT_TRUE(e.IsCritical());
    EXPECT_STREQ(e.what(), "damaged");
    EXPECT_EQ(e.Caption(), "Sections Info check");
    EXPECT_EQ(e.ExitCode(), 3);
  }
}

// A failure that may not pass on still reaches the program log: the reason
// first, the failure's own text below it, whatever was thrown.
TEST(ProgramLog, ADroppedFailureIsLoggedWithItsOwnText) {
  TCapturedLog log;
  try {
    throw EConvertError("нет места на диске");
  } catch (...) {
    LogDroppedFailure("Сбой закрытия файла.");
  }
  try {
    throw 42;
  } catch (...) {
    // An int carries no text, so the log gets a fixed one below the reason.
    LogDroppedFailure("Сбой потока.");
  }
  ASSERT_EQ(log.Entries.size(), 2u);
  EXPECT_EQ(log.Entries[0].Text, "Сбой закрытия файла.\r\nнет места на диске");
  EXPECT_EQ(log.Entries[1].Text, "Сбой потока.\r\nUnknown exception");
}

TEST(StrFormat, FormatsLikePrintf) {
  EXPECT_EQ(StrFormat("Файл %s: %d", "a.txt", 42), "Файл a.txt: 42");
  EXPECT_EQ(StrFormat("%s", ""), "");
}

}  // namespace
}  // namespace zavek
