// The text and date helpers' shortcuts against their general course: the
// collation's pass over shared bytes and the difference of whole days.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "rules/PiFunctions.h"

namespace zavek::pi {
namespace {

int PlainTextOrder(const std::string& a, const std::string& b, bool ignoreCase) {
  if (a.empty() || b.empty()) return a.empty() && b.empty() ? 0 : -1;
  return CollateComparePlain(a, b, ignoreCase);
}

// Pairs that share a prefix of every length around the eight-byte words
// and then part by case only, by letter, by a letter sharing its weight
// (Ё after Е, a capital), or by length.
TEST(PiFunctions, CollationOverSharedBytesWeighsAsFromTheFirstByte) {
  const char kBytes[] = {'a', 'A', 'b', '0', ' ', '\xA8', '\xB8', '\xC5', '\xE5', '\xC6', '\xFF', '\x80', '\0'};
  const std::string kBody = "\xC0\xE0zZ9 \xB8qQ-\xDF\xFFmnopqrstuvwxyz";
  int cases = 0;
  for (size_t shared : {0, 1, 2, 7, 8, 9, 15, 16, 17, 20}) {
    const std::string prefix = kBody.substr(0, shared);
    for (char x : kBytes)
      for (char y : kBytes)
        for (const char* tail : {"", "Kx", "longer tail of bytes"}) {
          const std::string a = prefix + x + tail, b = prefix + y;
          for (const std::string& u : {a, prefix})
            for (const std::string& v : {b, b + tail, prefix + y + "K"})
              for (bool ignoreCase : {false, true}) {
                SCOPED_TRACE(std::to_string(shared) + " " + std::to_string(static_cast<unsigned char>(x)) + " " +
                             std::to_string(static_cast<unsigned char>(y)) + " " + tail);
                ASSERT_EQ(CollateCompare(u, v, ignoreCase), CollateComparePlain(u, v, ignoreCase));
                ASSERT_EQ(CollateCompare(v, u, ignoreCase), CollateComparePlain(v, u, ignoreCase));
                // STRCOMP's order decides at a first byte of a different
                // weight in line; empty texts first.
                ASSERT_EQ(CompareTexts(u, v, ignoreCase), PlainTextOrder(u, v, ignoreCase));
                ASSERT_EQ(CompareTexts(v, u, ignoreCase), PlainTextOrder(v, u, ignoreCase));
                ++cases;
              }
        }
  }
  // The shortcut's own outcomes, beside the general ones.
  EXPECT_EQ(CollateCompare("abcdefghijk", "abcdefghijK", false), -1);  // the small letter first
  EXPECT_EQ(CollateCompare("abcdefghijk", "abcdefghijK", true), 0);
  EXPECT_EQ(CollateCompare("abcdefghA", "abcdefghb", false), -1);
  EXPECT_EQ(CollateCompare("abcdefgh", "abcdefgh", false), 0);
  EXPECT_GT(cases, 10000);
}

std::string DiffOf(int64_t (*diff)(long double, long double, char), long double a, long double b, char unit) {
  std::string out;
  const std::string error = ErrorOf([&] { out = std::to_string(diff(a, b, unit)); });
  return error == "(no exception)" ? out : error;
}

// Whole days, days with a time of day, the calendar's first and last days,
// the limit of its scale on both sides, the unknown value and not a
// number, signed zeros: in both orders and every unit (and one that is
// none), the shortcut gives the general course's difference or failure.
TEST(PiFunctions, WholeDaysDifferenceAsTheGeneralCourse) {
  const long double inf = std::numeric_limits<long double>::infinity();
  const long double kDates[] = {0.0L,
                                -0.0L,
                                1,
                                -1,
                                43861,
                                43889,
                                43890.5L,
                                std::nextafter(43861.0L, inf),
                                std::nextafter(43861.0L, -inf),
                                -693593,  // the first day of the year 1
                                2958465,  // the last day of the year 9999
                                2958465.999988426L,
                                kDateTimeLimit - 1,
                                std::nextafter(kDateTimeLimit, 0.0L),
                                kDateTimeLimit,
                                -kDateTimeLimit,
                                -(kDateTimeLimit - 1),
                                1e30L,
                                inf,
                                -inf,
                                std::numeric_limits<long double>::quiet_NaN(),
                                std::numeric_limits<long double>::denorm_min(),
                                // 43861's bits with the integer bit clear (no plain number),
                                // and with it set below the smallest exponent (a fraction)
                                TExtendedX87::FromParts(false, 16383 + 16, 43861ull << 47).Value(),
                                TExtendedX87::FromParts(true, 0, 1ull << 63).Value(),
                                0.5L,
                                -1.5L,
                                4194304};
  int whole = 0;
  for (long double a : kDates)
    for (long double b : kDates)
      for (char unit : {'D', 'h', 'm', 's', 'z', 'M', 'Y', 'q', '\0'}) {
        SCOPED_TRACE(std::to_string(static_cast<double>(a)) + " " + std::to_string(static_cast<double>(b)) + " " +
                     unit);
        ASSERT_EQ(DiffOf(DateTimeDiffByUnit, a, b, unit), DiffOf(DateTimeDiffByUnitPlain, a, b, unit));
        int64_t d = 0;
        if (WholeDaysDiff(a, b, unit, d)) {
          ++whole;
          EXPECT_EQ(d, DateTimeDiffByUnitPlain(a, b, unit));
        }
      }
  // The shortcut takes whole days in units of fixed length, nothing else.
  int64_t d = 0;
  EXPECT_TRUE(WholeDaysDiff(43000, 43300, 'z', d));
  EXPECT_EQ(d, 300LL * 86400000);
  EXPECT_TRUE(WholeDaysDiff(-693593, 2958465, 'D', d));
  EXPECT_EQ(d, 3652058);
  EXPECT_FALSE(WholeDaysDiff(43000, 43300, 'M', d));
  EXPECT_FALSE(WholeDaysDiff(43000.25L, 43300, 'D', d));
  EXPECT_FALSE(WholeDaysDiff(kDateTimeLimit, 0, 'D', d));
  // Ten of the dates are whole days within the calendar, five units are of
  // fixed length: the shortcut takes each such pair.
  EXPECT_EQ(whole, 10 * 10 * 5);
}

}  // namespace
}  // namespace zavek::pi
