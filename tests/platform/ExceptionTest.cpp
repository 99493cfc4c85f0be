#include "platform/Exception.h"

#include <gtest/gtest.h>

#include "platform/StrFormat.h"

namespace zavek {
namespace {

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

TEST(StrFormat, FormatsLikePrintf) {
  EXPECT_EQ(StrFormat("Файл %s: %d", "a.txt", 42), "Файл a.txt: 42");
  EXPECT_EQ(StrFormat("%s", ""), "");
}

}  // namespace
}  // namespace zavek
