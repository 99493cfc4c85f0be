/*
 * Runs the date, text and number helpers over small tables of input and expected result, one table
 * per group of helpers. Each loop puts the current input into SCOPED_TRACE, so a failed check
 * names its row. The dates are built by one helper that composes day and hour. Where a helper
 * fills an output argument, several tests preset it with a marker such as -1, 42 or "stale" to
 * tell a written result from one left alone.
 */
#include "Common/kernel/DateSpan.h"

#include <gtest/gtest.h>

#include "platform/Cp1251.h"
#include "platform/Exception.h"
#include "platform/FormatSettings.h"

namespace zavek {
namespace {

// Takes the day first, while TryEncodeDate wants the year first. A date that cannot be encoded is
// reported by EXPECT_TRUE, but the test goes on with the value it got.
TDateTime D(int d, int m, int y, int h = 0) {
  TDateTime date = 0, time = 0;
  EXPECT_TRUE(TryEncodeDate(y, m, d, date));
  EXPECT_TRUE(TryEncodeTime(h, 0, 0, 0, time));
  return ComposeDateTime(date, time);
}

TEST(SplitSeconds, TruncatesTowardZero) {
  struct Case {
    int64_t in;
    int h, m, s;
  };
  // All three parts carry the sign: -3725 is -(1 * 3600 + 2 * 60 + 5). Hours are not wrapped into
  // days, so 360000 seconds stay 100 hours.
  const Case cases[] = {{3725, 1, 2, 5}, {59, 0, 0, 59}, {-3725, -1, -2, -5}, {360000, 100, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    int32_t h, m, s;
    SplitSeconds(c.in, h, m, s);
    EXPECT_EQ(h, c.h);
    EXPECT_EQ(m, c.m);
    EXPECT_EQ(s, c.s);
  }
}

TEST(FormatMaskToRussian, ShowsTheMaskLettersInRussian) {
  EXPECT_EQ(Cp1251ToUtf8(FormatMaskToRussian("dd.mm.yyyy hh:nn:ss")), "дд.мм.гггг чч:мм:сс");
  EXPECT_EQ(Cp1251ToUtf8(FormatMaskToRussian("DD.MM.YYYY HH:NN:SS.zzz")), "ДД.ММ.ГГГГ ЧЧ:ММ:СС.zzz");
  EXPECT_EQ(FormatMaskToRussian(""), "");
}

TEST(DateSpans, CountWholeYearsAndMonthsInEitherOrder) {
  struct Case {
    TDateTime a, b;
    int years, months;
  };
  // A month counts once the day is reached again, or the month's last day where that day is
  // missing: 31.01 to 28.02 is one month, to 27.02 none. The time of day counts too: the last row
  // ends six hours short of its anniversary, which leaves 11 months and no year.
  const Case cases[] = {
      {D(15, 3, 2020), D(14, 3, 2021), 0, 11},
      {D(15, 3, 2020), D(16, 3, 2021), 1, 12},
      {D(15, 1, 2021), D(16, 3, 2021), 0, 2},
      {D(15, 3, 2020), D(16, 3, 2025), 5, 60},
      {D(10, 5, 2021), D(20, 5, 2021), 0, 0},  // same month
      {D(10, 5, 2021), D(10, 5, 2021), 0, 0},
      // A date on a period's first day is not counted twice.
      {D(1, 1, 2020), D(1, 6, 2021), 1, 17},
      {D(1, 1, 2020), D(1, 1, 2021), 1, 12},
      {D(1, 3, 2021), D(20, 3, 2021), 0, 0},
      {D(1, 3, 2021), D(1, 4, 2021), 0, 1},
      {D(1, 1, 2020), D(5, 5, 2020), 0, 4},
      // Exact anniversaries are whole periods, leap years included.
      {D(15, 3, 2021), D(15, 3, 2022), 1, 12},
      {D(15, 3, 2020), D(15, 3, 2021), 1, 12},
      {D(29, 2, 2020), D(28, 2, 2021), 1, 12},
      {D(31, 1, 2021), D(28, 2, 2021), 0, 1},
      {D(31, 1, 2021), D(27, 2, 2021), 0, 0},
      {D(15, 3, 2021), D(15, 3, 2021) + 0.5, 0, 0},
      {D(15, 3, 2021) + 0.5, D(15, 3, 2022) + 0.25, 0, 11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + " .. " + std::to_string(c.b));
    EXPECT_EQ(FullYearsBetween(c.a, c.b), c.years);
    EXPECT_EQ(FullYearsBetween(c.b, c.a), c.years);
    EXPECT_EQ(FullMonthsBetween(c.a, c.b), c.months);
    EXPECT_EQ(FullMonthsBetween(c.b, c.a), c.months);
  }
}

TEST(SplitQuoted, DelimitersInsideQuotesDoNotSplit) {
  struct Case {
    const char* text;
    std::vector<std::string_view> items;
    std::vector<int32_t> sums;
    int count;
  };
  // Quotes stay in the items, and a delimiter at the end opens one more, empty item. Each sum adds
  // the byte codes of an item, quotes included: "b,c" in quotes gives 34 + 98 + 44 + 99 + 34 =
  // 309, an empty item 0.
  const Case cases[] = {
      {"a,\"b,c\",d", {"a", "\"b,c\"", "d"}, {97, 34 + 98 + 44 + 99 + 34, 100}, 3},
      {"a,,b", {"a", "", "b"}, {97, 0, 98}, 3},
      {"x,", {"x", ""}, {120, 0}, 2},
      {"\"open,still", {"\"open,still"}, {}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string_view> items = {"stale"};
    int32_t count = -1;
    SplitQuotedA(items, c.text, ',', false, count);
    EXPECT_EQ(items, c.items);
    EXPECT_EQ(count, c.count);
    // Reset so that the second call has to write the count itself. With true the list shrinks to a
    // single empty item, yet the count is still that of the whole text.
    count = -1;
    SplitQuotedA(items, c.text, ',', true, count);
    EXPECT_EQ(items, std::vector<std::string_view>{""});
    EXPECT_EQ(count, c.count);
    if (!c.sums.empty()) {
      std::vector<int32_t> sums;
      SplitQuotedCharSums(sums, c.text, ',', false, count);
      EXPECT_EQ(sums, c.sums);
    }
  }
  // An empty text clears the list but leaves the caller's count as it was, so a caller must set it
  // beforehand.
  std::vector<std::string_view> items = {"stale"};
  int32_t count = 42;
  SplitQuotedA(items, "", ',', false, count);
  EXPECT_TRUE(items.empty());
  EXPECT_EQ(count, 42);
}

TEST(StringArrays, FindTheFirstEqualElement) {
  const std::vector<std::string> arr = {"A", "b", "A"};
  EXPECT_EQ(IndexOfStrA("A", arr), 0);
  EXPECT_EQ(IndexOfStrA("B", arr), -1);
  EXPECT_EQ(IndexOfStrOpenA("b", {"a", "b"}), 1);
  EXPECT_EQ(IndexOfStrOpenA("c", {"a", "b"}), -1);
  std::vector<std::string> copy = arr;
  ClearStringArray(copy);
  EXPECT_TRUE(copy.empty());
  EXPECT_TRUE(IsDigitChar('0'));
  EXPECT_TRUE(IsDigitChar('9'));
  EXPECT_FALSE(IsDigitChar('a'));
  EXPECT_FALSE(IsDigitChar('\0'));
}

TEST(ParseWidthDecimals, GivesMinusOneForAnInvalidPart) {
  struct Case {
    const char* text;
    int width, decimals;
  };
  // A missing width gives -1, but missing decimals give 0 without a point and -1 after one: "10"
  // is 10 and 0, "7." is 7 and -1. Only the first point splits, so "1.2.3" leaves "2.3", which is
  // no number. "$A" is read as hexadecimal 10.
  const Case cases[] = {{"10.2", 10, 2}, {"10", 10, 0}, {"$A.x", 10, -1}, {".5", -1, 5},
                        {"", -1, 0},     {"7.", 7, -1}, {"1.2.3", 1, -1}, {"-3.1", -3, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const int64_t r = ParseWidthDecimals(c.text);
    EXPECT_EQ(WidthOf(r), c.width);
    EXPECT_EQ(DecimalsOf(r), c.decimals);
  }
}

TEST(ScaleText, WritesPowersOfTen) {
  SetProgramFormatSettings();
  struct Case {
    int n;
    const char* text;
  };
  const Case cases[] = {{0, "1"}, {3, "1000"}, {10, "10000000000"}, {-2, "0.01"}, {-3, "0.001"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(ScaleText(c.n), c.text);
  }
  try {
    ScaleText(30);
    FAIL() << "no error";
  } catch (const Exception& e) {
    // rfind with position 0 matches only at the start, so the check covers the first line of the
    // message and leaves the rest open.
    EXPECT_EQ(std::string(e.what()).rfind("Сбой получения описания для размерности \"30\".\r\n", 0), 0u) << e.what();
  }
}

TEST(DecodeCharCodes, ReadsCodesAfterBackslashes) {
  struct Case {
    const char* text;
    std::string bytes;
  };
  // A code takes at most three decimal digits: in \1234 the 123 becomes 0x7B and the 4 stays text.
  // A numeric piece before the first backslash is a code as well, so 12 becomes 0x0C. Code 0 and
  // the empty piece between two backslashes add nothing. The expected literals are split, as in
  // "\x0C" "A", because a hex escape would otherwise swallow the next character.
  const Case cases[] = {
      {"\\009\\013", "\x09\x0D"},
      {"A\\065B", "AAB"},
      {"12\\065", "\x0C" "A"},
      {"plain", "plain"},
      {"Я", "\xDF"},
      {"\\1234", "\x7B" "4"},
      {"\\$1F", "\x1F"},
      {"\\0", ""},
      {"x\\\\y", "xy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(DecodeCharCodes(c.text), c.bytes);
  }
}

}  // namespace
}  // namespace zavek
