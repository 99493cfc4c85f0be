/*
 * Checks the small helpers shared across the program: text for sizes, durations and numbers, date
 * parsing, word splitting, identifiers, bit tests, UTF-8 block ends and field bytes for the log.
 * They are called directly, without a fixture or files. The exception is the program's format
 * settings, which are process-wide and are set before the checks that depend on separators.
 */
#include "services/SharedHelpers.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/Cp1251.h"
#include "platform/FormatSettings.h"

namespace zavek {
namespace {

TEST(SharedHelpers, SizesDurationsAndPaddedNumbers) {
  SetProgramFormatSettings();
  struct Case {
    int64_t size;
    const char* text;
  };
  // The unit changes at each power of 1024, so 1536 gives 1536/1024 = 1.50Kb. One byte below 2^50
  // still counts in Tb and rounds up to 1024.00; from 2^50 on there is no unit and the text is
  // empty.
  const Case sizes[] = {{0, "0b"},
                        {1023, "1023b"},
                        {1024, "1.00Kb"},
                        {1536, "1.50Kb"},
                        {1048576, "1.00Mb"},
                        {int64_t{1} << 40, "1.00Tb"},
                        {(int64_t{1} << 50) - 1, "1024.00Tb"},
                        {int64_t{1} << 50, ""}};
  for (const Case& c : sizes) EXPECT_EQ(FormatByteSize(c.size), c.text) << c.size;

  // Milliseconds are shown below one minute and dropped from there on. 90061001 ms is one day, one
  // hour, one minute, one second and 1 ms, and the last part disappears.
  EXPECT_EQ(FormatDurationMs(1234), "1 сек 234 мс");
  EXPECT_EQ(FormatDurationMs(61000), "1 мин 1 сек");
  EXPECT_EQ(FormatDurationMs(3600000), "1 ч 0 мин 0 сек");
  EXPECT_EQ(FormatDurationMs(90061001), "1 дн 1 ч 1 мин 1 сек");
  EXPECT_EQ(FormatDurationMs(0), "0 сек 0 мс");

  EXPECT_EQ(IntToStr3(7), "007");
  EXPECT_EQ(IntToStr3(42), "042");
  // Three digits are a minimum width; longer numbers are not cut.
  EXPECT_EQ(IntToStr3(1234), "1234");
  EXPECT_EQ(FormatHMS(1, 2, 3), "01:02:03");
  EXPECT_EQ(FormatIntThousandsOrZero(0), "0");
  // Groups are split by the no-break space U+00A0, so an ordinary blank would not match here.
  EXPECT_EQ(FormatIntThousands(1234567), "1\u00A0234\u00A0567");
  EXPECT_EQ(FormatIntThousands(-1000), "-1\u00A0000");
}

TEST(SharedHelpers, DatesByFixedPositionsAndByFormat) {
  TDateTime d = ParseDateDDMMYYYY("05.03.2024");
  int y, m, day;
  DecodeDate(d, y, m, day);
  // Packs the parts into one number: 2024*10000 + 3*100 + 5.
  EXPECT_EQ(y * 10000 + m * 100 + day, 20240305);
  // Day, month and year are read at fixed positions, so the leading zeros are required. A day that
  // the month lacks and a text without a year raise an error too.
  EXPECT_NE(ErrorOf([] { ParseDateDDMMYYYY("5.3.2024"); }), "(no exception)");
  EXPECT_NE(ErrorOf([] { ParseDateDDMMYYYY("31.02.2024"); }), "(no exception)");
  EXPECT_NE(ErrorOf([] { ParseDateDDMMYYYY("05.03"); }), "(no exception)");

  EXPECT_EQ(DetectDateSeparator("dd/MM/yyyy"), '/');
  EXPECT_EQ(DetectDateSeparator("YYYY-MM-DD"), '-');
  SetProgramFormatSettings();
  // This format contains no separator, so the answer is a fallback, checked with the program's
  // settings in force.
  EXPECT_EQ(DetectDateSeparator("ddMMyyyy"), '.');
  EXPECT_EQ(StrToDateByFormat("2024-03-05", "YYYY-MM-DD", -1), d);
  // The last argument comes back instead of an exception when the text is no date, here because of
  // month 13.
  EXPECT_EQ(StrToDateByFormat("2024-13-05", "YYYY-MM-DD", -1), -1);
}

TEST(SharedHelpers, WordsAndDoubleSlashes) {
  // A run of delimiters counts as one, and those at the ends make no empty words. ExtractWordA
  // counts words from 1 and gives an empty string past the last.
  EXPECT_EQ(WordCount("  a bb  c ", " "), 3);
  EXPECT_EQ(ExtractWordA(2, "  a bb  c ", " "), "bb");
  EXPECT_EQ(ExtractWordA(4, "a b", " "), "");
  // Cuts are made from the left, so of three slashes the first two separate and the third stays
  // with "c".
  EXPECT_EQ(SplitByDoubleSlash("a//b///c"), (std::vector<std::string>{"a", "b", "/c"}));
  EXPECT_EQ(SplitByDoubleSlash(""), (std::vector<std::string>{""}));
}

TEST(SharedHelpers, IdentifiersAndBits) {
  const std::string id = NewUniqueID();
  EXPECT_EQ(id.size(), 34u);
  EXPECT_EQ(id.substr(0, 2), "ID");
  EXPECT_EQ(std::count(id.begin(), id.end(), '-'), 4);
  EXPECT_NE(NewUniqueID(), id);
  // The lowest bit comes first: 5 is 101 in binary, and four digits from the low end read "1010".
  EXPECT_EQ(ByteToBitString(5, 4), "1010");
  // The second argument is a bit number, not a mask. Bit 64 lies outside the value and gives
  // false.
  EXPECT_TRUE(BitIsSet(5, 2));
  EXPECT_FALSE(BitIsSet(5, 64));
}

TEST(SharedHelpers, Utf8BlockNeverEndsInsideACharacter) {
  struct Case {
    std::string bytes;
    int cut;
  };
  // The cut counts the bytes to drop from the end so that the block stops at a whole character.
  // Surplus continuation bytes drop the sequence back to its lead byte, hence 3 in the last case.
  const Case cases[] = {
      {"ab", 0},
      {"a\xD0\x96", 0},          // complete two-byte character
      {"a\xE2\x82", 2},          // first two bytes of a three-byte one
      {"a\xF0\x9F\x98", 3},      // three of four
      {"a\xD0", 1},              // a lone lead byte
      {"a\xD0\x96\x96", 3},      // one continuation byte too many
  };
  for (const Case& c : cases) {
    int len = static_cast<int>(c.bytes.size());
    // The length is passed by reference and shortened by the cut, as the next check shows.
    EXPECT_EQ(Utf8TailIncomplete(c.bytes.data(), len), c.cut) << c.bytes;
    EXPECT_EQ(len, static_cast<int>(c.bytes.size()) - c.cut);
  }
  EXPECT_TRUE(IsUtf8LeadOrSingle('a'));
  EXPECT_TRUE(IsUtf8LeadOrSingle(0xD0));
  EXPECT_FALSE(IsUtf8LeadOrSingle(0x96));
}

TEST(SharedHelpers, RecordBytesForTheLog) {
  const char buf[] = "0123456789";
  bool found = false;
  // Length comes first, then an offset counted from 0: three bytes from offset 4 are "456". A zero
  // length or a negative offset gives the note instead and clears the flag.
  EXPECT_EQ(CopyFieldBytes(buf, 3, 4, found), "456");
  EXPECT_TRUE(found);
  const std::string note =
      Utf8ToCp1251("Не определена. Возможно, находится в другом блоке данных, либо отсутствует.");
  EXPECT_EQ(CopyFieldBytes(buf, 0, 4, found), note);
  EXPECT_FALSE(found);
  EXPECT_EQ(CopyFieldBytes(buf, 3, -1, found), note);
  EXPECT_EQ(CopyFieldBytes(buf, 3, -7, found), note);
}

}  // namespace
}  // namespace zavek
