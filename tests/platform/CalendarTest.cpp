#include "platform/Calendar.h"

#include <gtest/gtest.h>

namespace zavek {
namespace {

TEST(Calendar, EncodesDatesAsDaysSinceTheEndOf1899) {
  struct Case { int y, m, d; double serial; };
  const Case cases[] = {
      {1899, 12, 30, 0}, {1899, 12, 31, 1}, {1900, 1, 1, 2}, {1800, 1, 1, -36522},
      {2020, 2, 1, 43862}, {2024, 2, 29, 45351}, {1, 1, 1, -693593}, {9999, 12, 31, 2958465},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.serial);
    TDateTime v = -1e9;
    ASSERT_TRUE(TryEncodeDate(c.y, c.m, c.d, v));
    EXPECT_EQ(c.serial, v);
    int y, m, d;
    DecodeDate(v, y, m, d);
    EXPECT_EQ(c.y, y);
    EXPECT_EQ(c.m, m);
    EXPECT_EQ(c.d, d);
  }
}

TEST(Calendar, RefusesDatesAndTimesThatDoNotExist) {
  struct Case { int y, m, d; };
  const Case dates[] = {{2023, 2, 29}, {1900, 2, 29}, {2020, 4, 31}, {0, 1, 1}, {10000, 1, 1}, {2020, 13, 1}, {2020, 0, 1}, {2020, 1, 0}};
  for (const auto& c : dates) {
    SCOPED_TRACE(c.y * 10000 + c.m * 100 + c.d);
    TDateTime v = 7;
    EXPECT_FALSE(TryEncodeDate(c.y, c.m, c.d, v));
    EXPECT_EQ(7, v);
  }
  TDateTime v = 7;
  EXPECT_FALSE(TryEncodeTime(24, 0, 0, 0, v));
  EXPECT_FALSE(TryEncodeTime(0, 60, 0, 0, v));
  EXPECT_FALSE(TryEncodeTime(0, 0, 60, 0, v));
  EXPECT_FALSE(TryEncodeTime(0, 0, 0, 1000, v));
  EXPECT_FALSE(TryEncodeTime(-1, 0, 0, 0, v));
  EXPECT_EQ(7, v);
}

TEST(Calendar, TimeOfDayKeepsItsMeaningBeforeAndAfter1899) {
  TDateTime t;
  ASSERT_TRUE(TryEncodeTime(18, 30, 15, 250, t));
  for (double date : {43862.0, -36522.0}) {
    SCOPED_TRACE(date);
    TDateTime v = ComposeDateTime(date, t);
    int y, m, d, hh, nn, ss, ms;
    DecodeDate(v, y, m, d);
    DecodeTime(v, hh, nn, ss, ms);
    TDateTime back;
    ASSERT_TRUE(TryEncodeDate(y, m, d, back));
    EXPECT_EQ(date, back);
    EXPECT_EQ(18, hh);
    EXPECT_EQ(30, nn);
    EXPECT_EQ(15, ss);
    EXPECT_EQ(250, ms);
  }
}

}  // namespace
}  // namespace zavek
