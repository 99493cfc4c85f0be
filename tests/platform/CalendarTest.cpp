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

// Every date from 01.01.0001 to 31.12.9999, counted up by the calendar's
// month lengths, encodes to the next day number and decodes back to itself.
TEST(Calendar, EveryDateOfTheCalendarDecodesToItself) {
  double serial = -693593;  // 01.01.0001
  int wrong = 0;
  for (int y = 1; y <= 9999; ++y)
    for (int m = 1; m <= 12; ++m)
      for (int d = 1; d <= DaysInMonth(y, m); ++d, ++serial) {
        TDateTime v = 0;
        int yy = 0, mm = 0, dd = 0;
        if (TryEncodeDate(y, m, d, v)) DecodeDate(v, yy, mm, dd);
        if (v != serial || yy != y || mm != m || dd != d) {
          if (++wrong <= 5) ADD_FAILURE() << d << "." << m << "." << y << " gave " << v << ", " << dd << "." << mm << "." << yy;
        }
      }
  EXPECT_EQ(0, wrong);
  EXPECT_EQ(2958466, serial);  // 01.01.10000 would follow 31.12.9999
}

// A date is taken exactly when it decodes back to itself: a month's last
// day plus one, 29 February of common years (1900, 2100) and of leap ones
// (2000, 2024, 2400), months 0 and 13, days 0 and 32, and years at and past
// both ends of the calendar; the decoding reads the day number by its own
// arithmetic, so a wrong month length or leap test shows as a date taken
// that decodes to another one, or one refused that exists.
TEST(Calendar, TakesExactlyTheDatesThatDecodeToThemselves) {
  const int years[] = {-1, 0, 1, 2, 3, 4, 99, 100, 400, 1000, 1899, 1900, 1999, 2000, 2023, 2024, 2100, 2400, 9996, 9999, 10000};
  int taken = 0;
  for (const int y : years)
    for (int m = -1; m <= 13; ++m)
      for (int d = -1; d <= 32; ++d) {
        TDateTime v = 7;
        const bool ok = TryEncodeDate(y, m, d, v);
        int yy = 0, mm = 0, dd = 0;
        if (ok) DecodeDate(v, yy, mm, dd);
        const bool exists = y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= 31 &&
                            (d <= 28 || (ok && yy == y && mm == m && dd == d));
        SCOPED_TRACE(testing::Message() << d << "." << m << "." << y);
        EXPECT_EQ(exists, ok);
        if (ok) {
          EXPECT_EQ(y, yy);
          EXPECT_EQ(m, mm);
          EXPECT_EQ(d, dd);
          ++taken;
        } else {
          EXPECT_EQ(7, v);
        }
      }
  // A date refused that exists shows in the count: 18 of the years lie in
  // the calendar, 6 of them leap ones (4, 400, 2000, 2024, 2400, 9996; not
  // 100, 1900, 2100).
  EXPECT_EQ(12 * 365 + 6 * 366, taken);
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
