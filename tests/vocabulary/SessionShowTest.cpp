/*
 * Checks three small conversions by value: a position to a percent, a count to digits, and a
 * four-part version to dotted text.
 */
#include "vocabulary/SessionShow.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "vocabulary/SharedTypes.h"

namespace zavek {
namespace {

TEST(SessionShow, ProgressPercentNeverDividesByZeroOrOverflows) {
  struct Case {
    int64_t total, position;
    int32_t percent;
  };
  // A total of zero or less gives 0. Fractions are cut off, so 1 of 3 is 33, and a position beyond
  // the total is not held at 100: the last row saturates at INT32_MAX.
  const Case cases[] = {
      {0, 0, 0},
      {0, 50, 0},
      {-5, 3, 0},
      {200, 50, 25},
      {3, 1, 33},
      {100, 100, 100},
      {INT64_MAX, INT64_MAX / 2, 49},
      {INT64_MAX, INT64_MAX, 100},
      {1, INT64_MAX, INT32_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.total << " " << c.position);
    EXPECT_EQ(ProgressPercent(c.total, c.position), c.percent);
  }
}

TEST(SessionShow, TreeRowGivesTheProcessedCountAsDigits) {
  TTreeNodeData row;
  EXPECT_EQ(row.ProcessedFileCount(), "0");
  row.FProcessedFileCount = 1234;
  EXPECT_EQ(row.ProcessedFileCount(), "1234");
}

TEST(SharedTypes, VersionTextJoinsTheNonEmptyParts) {
  struct Case {
    TVersion v;
    const char* text;
  };
  // An empty part takes its dot with it.
  const Case cases[] = {
      {{"1", "", "3", ""}, "1.3"},
      {{"1", "2", "3", "4"}, "1.2.3.4"},
      {{"", "", "", "9"}, "9"},
      {{"", "", "", ""}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(VersionToStr(c.v), c.text);
  }
}

}  // namespace
}  // namespace zavek
