/*
 * Checks the reading of dates and times from windows-1251 text by a prepared mask. The first tests
 * run tables of cases through one checker, which prepares the mask, converts the text and compares
 * both the verdict and the value. The later ones deal with the two ways of reading: a one-pass
 * reading for fixed digit shapes, present when Fast.Len is not 0, and a general one for the rest.
 * Generated texts go through both, which must agree to the bit, and dates the one-pass reading
 * accepts are written out again and compared with their source.
 */
#include "Common/kernel/DateTimeDecode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <string_view>

#include "Common/kernel/DateTimeTextA.h"
#include "platform/Cp1251.h"

namespace zavek {
namespace {

// A refused mask is reported together with its error text, but the record is still returned, so
// the checks after it run on whatever the preparation left.
TDateTimeFormat Prepared(const char* mask, TDTFormatType kind) {
  TDateTimeFormat f;
  std::string err;
  EXPECT_TRUE(PrepareDateTimeFormat(mask, &f, kind, err)) << mask << ": " << err;
  return f;
}

TDateTime Date(int y, int m, int d) {
  TDateTime v = 0;
  EXPECT_TRUE(TryEncodeDate(y, m, d, v));
  return v;
}

TDateTime Time(int h, int n, int s, int ms) {
  TDateTime v = 0;
  EXPECT_TRUE(TryEncodeTime(h, n, s, ms, v));
  return v;
}

// Builds the full year from the two digit characters of the century prefix, so the expected values
// follow the prefix in use: with "20" and yy = 20 it gives 2 * 1000 + 0 * 100 + 20 = 2020.
int CenturyYear(int yy) { return (CenturyPrefix()[0] - '0') * 1000 + (CenturyPrefix()[1] - '0') * 100 + yy; }

struct Case {
  const char* mask;
  TDTFormatType kind;
  const char* text;  // UTF-8, converted to windows-1251
  // Passed on to the decoder. With it a text may lack the leading parts of the mask: "12:30:00" is
  // accepted under a date and time mask as a time alone.
  bool restart;
  bool ok;
  // Compared only when ok is true; the refused rows just carry a 0 here.
  TDateTime value;
};

void CheckDecode(const Case& c) {
  SCOPED_TRACE(std::string(c.mask) + " | " + c.text + (c.restart ? " | restart" : ""));
  const TDateTimeFormat f = Prepared(c.mask, c.kind);
  const std::string text = Utf8ToCp1251(c.text);
  // Starts at -1, which no accepted row expects, so a success that forgot to set the value would
  // fail the comparison.
  TDateTime v = -1;
  EXPECT_EQ(c.ok, DecodeDateTimeText(text.data(), static_cast<int>(text.size()), &f, v, c.restart));
  if (c.ok) {
    EXPECT_DOUBLE_EQ(c.value, v);
  }
}

TEST(DateTimeDecode, ReadsDatesWithShortPartsAndTwoDigitYears) {
  // A two-digit year depends on the mask. Under yyyy it takes the century prefix; under yy it is
  // split at 50, so 50 gives 2050 and 51 gives 1951. Values count days from 30.12.1899, which
  // makes 01.02.1800 negative: 01.01.1800 is -36522, and 31 days later is -36491.
  const Case cases[] = {
      {"dd.mm.yyyy", dtftDate, "01.02.2020", false, true, Date(2020, 2, 1)},
      {"dd.mm.yyyy", dtftDate, "1.2.2020", false, true, Date(2020, 2, 1)},
      {"dd.mm.yyyy", dtftDate, "01.02.20", false, true, Date(CenturyYear(20), 2, 1)},
      {"dd.mm.yy", dtftDate, "01.02.50", false, true, Date(2050, 2, 1)},
      {"dd.mm.yy", dtftDate, "01.02.51", false, true, Date(1951, 2, 1)},
      {"dd.mm.yy", dtftDate, "01.02.00", false, true, Date(2000, 2, 1)},
      {"d.m.yyyy", dtftDate, "1.2.2020", false, true, Date(2020, 2, 1)},
      {"d.m.yyyy", dtftDate, "31.12.2020", false, true, Date(2020, 12, 31)},
      {"yyyymmdd", dtftDate, "20200201", false, true, Date(2020, 2, 1)},
      {"yyyymmdd", dtftDate, "20200230", false, false, 0},   // no 30 February
      {"yyyymmdd", dtftDate, "09991231", false, false, 0},   // year below 1000
      {"dd.mm.yyyy", dtftDate, "01.02.1800", false, true, -36491},
      {"dd.mm.yyyy", dtftDate, "32.01.2020", false, false, 0},
      {"dd.mm.yyyy", dtftDate, "01.13.2020", false, false, 0},
      {"dd.mm.yyyy", dtftDate, "00.01.2020", false, false, 0},
      {"dd.mm.yyyy", dtftDate, "0a.01.2020", false, false, 0},
      {"dd.mm.yyyy", dtftDate, "01/02/2020", false, false, 0},
      {"dd.mm.yyyy", dtftDate, "", false, false, 0},
      {"dd.mm", dtftDate, "01.02", false, false, 0},  // no year: year 0 never exists
  };
  for (const auto& c : cases) CheckDecode(c);
}

TEST(DateTimeDecode, ReadsMonthNamesAndAbbreviationsOfBothLanguages) {
  // The mask decides which form is read: mmmm wants the full name and refuses "янв", mmm wants the
  // abbreviation. Letter case does not matter in either language. A month name alone is refused,
  // as it gives no year.
  const Case cases[] = {
      {"mmmm yyyy", dtftDate, "январь 2020", false, true, Date(2020, 1, 1)},
      {"mmmm yyyy", dtftDate, "Январь 2020", false, true, Date(2020, 1, 1)},
      {"mmmm yyyy", dtftDate, "MARCH 2021", false, true, Date(2021, 3, 1)},
      {"dd mmmm yyyy", dtftDate, "05 сентябрь 2021", false, true, Date(2021, 9, 5)},
      {"dd mmmm yyyy", dtftDate, "05 май 2021", false, true, Date(2021, 5, 5)},
      {"mmmm yyyy", dtftDate, "янвАрь 2020", false, true, Date(2020, 1, 1)},
      {"mmmm yyyy", dtftDate, "январ 2020", false, false, 0},
      {"mmmm yyyy", dtftDate, "янв 2020", false, false, 0},
      {"mmmm", dtftDate, "январь", false, false, 0},
      {"dd mmm yyyy", dtftDate, "05 ФЕВ 2021", false, true, Date(2021, 2, 5)},
      {"dd mmm yyyy", dtftDate, "05 fEb 2021", false, true, Date(2021, 2, 5)},
      {"dd mmm yyyy", dtftDate, "05 ДЕК 2021", false, true, Date(2021, 12, 5)},
      {"dd mmm yyyy", dtftDate, "05 xyz 2021", false, false, 0},
  };
  for (const auto& c : cases) CheckDecode(c);
}

TEST(DateTimeDecode, ReadsTimesAndDateTimes) {
  const double noon30 = Time(12, 30, 0, 0);
  // Time parts missing at the end count as zero, while 24 hours or 60 minutes are refused. For a
  // date before 30.12.1899 the fraction is taken away from the day number: 18:00 on 01.01.1800 is
  // -36522 - 0.75 = -36522.75. A plain sum would give -36521.25, which means 06:00 on the next
  // day.
  const Case cases[] = {
      {"hh:nn:ss.zzz", dtftTime, "12:30:45.120", false, true, Time(12, 30, 45, 120)},
      {"hh:nn:ss", dtftTime, "2:30:45", false, true, Time(2, 30, 45, 0)},
      {"h:n:s", dtftTime, "2:5:7", false, true, Time(2, 5, 7, 0)},
      {"hh:nn:ss", dtftTime, "24:00:00", false, false, 0},
      {"hh:nn:ss", dtftTime, "12:60:00", false, false, 0},
      {"dd.mm.yyyy hh:nn:ss", dtftDtTm, "01.02.2020 12:30:00", false, true, Date(2020, 2, 1) + noon30},
      {"dd.mm.yyyy hh:nn:ss", dtftDtTm, "01.02.20 12:30:00", false, true, Date(CenturyYear(20), 2, 1) + noon30},
      {"dd.mm.yyyy hh:nn:ss", dtftDtTm, "01.02.2020", false, true, Date(2020, 2, 1)},
      {"dd.mm.yyyy hh:nn:ss", dtftDtTm, "01.02.2020 12:30", false, true, Date(2020, 2, 1) + noon30},
      {"dd.mm.yyyy hh:nn:ss", dtftDtTm, "12:30:00", true, true, noon30},
      {"dd.mm.yyyy hh:nn:ss", dtftDtTm, "12:30:00", false, false, 0},
      // Before 1900 the time of day still counts forward from midnight.
      {"dd.mm.yyyy hh:nn:ss", dtftDtTm, "01.01.1800 18:00:00", false, true, -36522.75},
  };
  for (const auto& c : cases) CheckDecode(c);
}

TEST(DateTimeDecode, IgnoresTrailingTextOnlyForOneGroupOfAShortMask) {
  // A text tail is ignored under the date mask and the time mask, but not once date and time are
  // combined. The bracketed mask has nine parts, counting its separators, so it falls on the
  // strict side although it holds only a time.
  const Case cases[] = {
      {"dd.mm.yyyy", dtftDate, "01.02.2020xyz", false, true, Date(2020, 2, 1)},
      {"dd.mm.yyyy hh:nn:ss", dtftDtTm, "01.02.2020 12:30:00xyz", false, false, 0},
      {"hh:nn:ss", dtftTime, "12:30:00 ", false, true, Time(12, 30, 0, 0)},
      {"[hh:nn:ss.zzz]", dtftTime, "[12:30:00.000]", false, true, Time(12, 30, 0, 0)},
      {"[hh:nn:ss.zzz]", dtftTime, "[12:30:00.000]x", false, false, 0},  // more than 8 parts
  };
  for (const auto& c : cases) CheckDecode(c);
}

TEST(DateTimeDecode, NeverReadsPastTheGivenLength) {
  const TDateTimeFormat f = Prepared("dd.mm.yyyy", dtftDate);
  // The bytes after the length must not complete the year.
  const char text[] = "01.02.2020";
  // With length 8 the decoder sees "01.02.20" and must take 20 as a two-digit year, although the
  // array goes on with a further 20. With length 7 one year digit is left, which is refused, and
  // the output is set to 0. A null or an unprepared record is refused as well.
  TDateTime v = 0;
  ASSERT_TRUE(DecodeDateTimeText(text, 8, &f, v, false));
  EXPECT_EQ(Date(CenturyYear(20), 2, 1), v);
  EXPECT_FALSE(DecodeDateTimeText(text, 7, &f, v, false));
  EXPECT_EQ(0, v);
  EXPECT_FALSE(DecodeDateTimeText(text, 10, nullptr, v, false));
  TDateTimeFormat cleared;
  EXPECT_FALSE(DecodeDateTimeText(text, 10, &cleared, v, false));
}

TEST(DateTimeDecode, RestartsEndOnLongTexts) {
  const TDateTimeFormat f = Prepared("dd.mm.yyyy hh:nn:ss", dtftDtTm);
  // Gives "11-11-11-..." over 70000 characters, so there are thousands of places where a restart
  // could begin. The call has to work through them, come to an end and refuse the text.
  std::string text(70000, '1');
  for (size_t i = 2; i < text.size(); i += 3) text[i] = '-';
  TDateTime v = 0;
  EXPECT_FALSE(DecodeDateTimeText(text.data(), static_cast<int>(text.size()), &f, v, true));
  // This mask opens with a separator. Restart does not make up for a wrong character in that
  // place: "x12:30" is refused and "-12:30" accepted.
  const TDateTimeFormat lead = Prepared("-hh:nn", dtftTime);
  EXPECT_FALSE(DecodeDateTimeText("x12:30", 6, &lead, v, true));
  EXPECT_TRUE(DecodeDateTimeText("-12:30", 6, &lead, v, true));
}

// Masks of fixed-width digit parts are read in one pass when the text has
// their exact shape; the rest goes the general way.
TEST(DateTimeDecode, ChoosesTheOnePassReadingOnlyForDigitShapes) {
  const struct {
    const char* mask;
    TDTFormatType kind;
    bool fast;
  } cases[] = {
      {"dd.mm.yyyy", dtftDate, true},
      {"yyyymmdd", dtftDate, true},
      {"dd.mm.yy", dtftDate, true},
      {"dd.mm.yyyy hh:nn:ss", dtftDtTm, true},
      {"yyyy-mm-ddThh:nn:ss.zzz", dtftDtTm, true},
      {"[hh:nn:ss.zzz]", dtftTime, true},
      {"d.m.yyyy", dtftDate, false},       // single digits: parts found between separators
      {"dd mmm yyyy", dtftDate, false},    // month abbreviation
      {"mmmm yyyy", dtftDate, false},      // month name
      {"dd1mm1yyyy", dtftDate, false},     // a digit separator
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask);
    const TDateTimeFormat f = Prepared(c.mask, c.kind);
    // A length of 0 means that the mask has no one-pass shape, so the general reading has to do
    // all the work.
    EXPECT_EQ(c.fast, f.Fast.Len != 0);
  }
  // A new record and a cleared one must both have no shape. Otherwise a record used again could
  // read texts by the shape of its former mask.
  TDateTimeFormat cleared;
  EXPECT_EQ(0, cleared.Fast.Len);
  TDateTimeFormat f = Prepared("dd.mm.yyyy", dtftDate);
  DateTimeFormatClear(&f);
  EXPECT_EQ(0, f.Fast.Len);
}

// The one-pass reading against the general one on many generated texts:
// well-formed ones, out-of-range and non-existent values, wrong separators,
// letters, NUL bytes, short and long texts, with and without restart.
TEST(DateTimeDecode, OnePassReadingAgreesWithTheGeneralReading) {
  const struct {
    const char* mask;
    TDTFormatType kind;
  } masks[] = {
      {"dd.mm.yyyy", dtftDate},          {"yyyymmdd", dtftDate},
      {"dd.mm.yy", dtftDate},            {"yyyy-mm-dd", dtftDate},
      {"mm/dd/yyyy", dtftDate},          {"dd.mm.yyyy hh:nn:ss", dtftDtTm},
      {"dd.mm.yyyy hh:nn", dtftDtTm},    {"yyyy-mm-ddThh:nn:ss.zzz", dtftDtTm},
      {"yyyymmddhhnnss", dtftDtTm},      {"hh:nn:ss", dtftTime},
      {"hh:nn:ss.zzz", dtftTime},        {"[hh:nn:ss.zzz]", dtftTime},
      {"hh:nn dd.mm.yyyy", dtftDtTm},    {"dd.mm", dtftDate},
      {"mm.yyyy", dtftDate},             {"dd.mm.yy hh", dtftDtTm},
      {"dd-mm-yyyy", dtftDate},          {"mm.dd.yyyy", dtftDate},
  };
  // The fixed seed gives the same texts on every run, so a failure can be repeated.
  std::mt19937 rng(7);
  // Gives 0 to n - 1. The argument must be above 0, since it is the divisor.
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const char noise[] = {'0', '5', '9', 'a', '.', ':', ' ', '-', '/', 'T', '\0', '\xC0'};
  int fastTaken = 0;
  for (const auto& m : masks) {
    SCOPED_TRACE(m.mask);
    const TDateTimeFormat fast = Prepared(m.mask, m.kind);
    ASSERT_NE(0, fast.Fast.Len);
    // Day, month and a full year, in that order, take their own straight reading.
    const std::string_view mask(m.mask);
    // The straight reading needs this order and a four-digit year: "mm.dd.yyyy" and "yyyy-mm-dd"
    // have a one-pass shape but not this flag, and neither has "dd.mm.yyyy hh:nn".
    EXPECT_EQ(mask == "dd.mm.yyyy" || mask == "dd-mm-yyyy", fast.Fast.DayMonthYear);
    // The copy differs only in its emptied shape, which sends it to the general reading. Any
    // difference in the results below therefore comes from the way of reading and not from the
    // mask.
    TDateTimeFormat general = fast;
    general.Fast = TDTFastShape{};
    for (int i = 0; i < 20000; ++i) {
      // A text of the mask's shape: digits where the mask has parts, biased
      // to values in range so that many texts are accepted.
      std::string text(fast.FmtStr, fast.FmtLen);
      for (int p = 0; p < fast.PartCount(); ++p) {
        const TDTFormatPartInfo& part = fast.Part(p);
        if (part.PTyp == fctSP) continue;
        int n;
        // One part in four gets any number up to 9999, which is often out of range. The other
        // parts stay near their limits.
        if (pick(4) == 0) {
          n = pick(10000);
        } else {
          switch (part.PTyp) {
            case fctDD: n = 1 + pick(31); break;
            case fctMM: n = 1 + pick(12); break;
            case fctYY: n = part.PLen == 2 ? pick(100) : 1 + pick(9999); break;
            // Goes up to 24, and the default branch up to 60 for minutes and seconds, so the first
            // value past the range turns up as well.
            case fctHH: n = pick(25); break;
            default: n = pick(part.PLen == 3 ? 1000 : 61); break;
          }
        }
        // Writes the digits from right to left, filling up with zeros and dropping what does not
        // fit: in a part of two characters 7 becomes "07" and 1234 becomes "34".
        for (int k = part.PLen - 1; k >= 0; --k, n /= 10) text[part.PPos + static_cast<size_t>(k)] = char('0' + n % 10);
      }
      // Values 0, 6 and 7 leave the text whole. The others overwrite one character, cut the text
      // off, add a character or remove one, which covers wrong shapes as well as wrong lengths.
      const int damage = pick(8);
      if (damage == 1 || damage == 2) text[static_cast<size_t>(pick(int(text.size())))] = noise[pick(sizeof noise)];
      if (damage == 3) text.resize(static_cast<size_t>(pick(int(text.size()))));
      if (damage == 4) text += noise[pick(sizeof noise)];
      if (damage == 5) text.erase(static_cast<size_t>(pick(int(text.size()))), 1);
      const bool restart = pick(2) == 0;
      SCOPED_TRACE(text + (restart ? " | restart" : ""));
      TDateTime a = -1, b = -1;
      const bool okA = DecodeDateTimeText(text.data(), int(text.size()), &fast, a, restart);
      const bool okB = DecodeDateTimeText(text.data(), int(text.size()), &general, b, restart);
      ASSERT_EQ(okB, okA);
      if (okA) {
        // Compares the bytes, so even a last-bit rounding difference or a negative zero counts as
        // a disagreement.
        ASSERT_EQ(0, std::memcmp(&a, &b, sizeof a));
        // The one-pass reading applies only to texts of exactly its length, so accepted texts of
        // another length do not count as having reached it.
        if (int(text.size()) == fast.Fast.Len) ++fastTaken;
      } else {
        ASSERT_EQ(0, a);
      }
    }
  }
  // The generator must reach the one-pass reading, or the check says nothing.
  EXPECT_GT(fastTaken, 30000);
}

// A date the one-pass reading accepts is copied to the output instead of
// written again only under masks whose writing gives the text back: every
// accepted text of such a mask, written by the mask, must be itself.
TEST(DateTimeDecode, MasksThatWriteBackTheirOwnDates) {
  const struct {
    const char* mask;
    const char* out;
    TDTFormatType kind;
    bool writesBack;
  } cases[] = {
      {"dd.mm.yyyy", "dd.mm.yyyy", dtftDate, true},
      {"yyyymmdd", "yyyymmdd", dtftDate, true},
      {"yyyy-mm-dd", "yyyy-mm-dd", dtftDate, true},
      {"mm.dd.yyyy", "mm.dd.yyyy", dtftDate, true},
      {"dd.mm.yyyy", "yyyy.mm.dd", dtftDate, false},  // another output mask
      {"dd.mm.yyyy", "dd.mm.yyyy ", dtftDate, false},
      {"dd.mm.yy", "dd.mm.yy", dtftDate, false},      // the century is added
      {"mm/dd/yyyy", "mm/dd/yyyy", dtftDate, false},  // "/" is the settings' separator
      {"dd.mm.yyyy hh:nn", "dd.mm.yyyy hh:nn", dtftDtTm, false},
      {"d.m.yyyy", "d.m.yyyy", dtftDate, false},      // no one-pass reading
  };
  std::mt19937 rng(11);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mask) + " -> " + c.out);
    TDateTimeFormat f;
    std::string err;
    // Only a row that expects no writing back may have its mask refused; for the others the
    // refusal is a failure.
    if (!PrepareDateTimeFormat(c.mask, &f, c.kind, err)) {
      EXPECT_FALSE(c.writesBack) << err;
      continue;
    }
    ASSERT_EQ(c.writesBack, DateMaskWritesBackFastShape(f, c.out));
    if (!c.writesBack) continue;
    int accepted = 0;
    for (int i = 0; i < 20000; ++i) {
      std::string text(f.FmtStr, f.FmtLen);
      for (int p = 0; p < f.PartCount(); ++p) {
        const TDTFormatPartInfo& part = f.Part(p);
        if (part.PTyp == fctSP) continue;
        int n = pick(10000);  // out of range now and then: 00, 13, 0999, 29.02 of common years
        // Two parts in three get a plausible value. Years start at 900, so some fall below 1000
        // and must be refused.
        if (pick(3) != 0) n = part.PTyp == fctDD ? 1 + pick(31) : part.PTyp == fctMM ? 1 + pick(12) : 900 + pick(9100);
        for (int k = part.PLen - 1; k >= 0; --k, n /= 10) text[part.PPos + static_cast<size_t>(k)] = char('0' + n % 10);
      }
      SCOPED_TRACE(text);
      TDateTime fast = -1, general = -1;
      // Calls the one-pass reading directly. A refused text says nothing about writing back, so it
      // is skipped and not counted.
      if (!DecodeDateTimeFastShape(text.data(), int(text.size()), f, fast)) continue;
      ++accepted;
      ASSERT_TRUE(DecodeDateTimeText(text.data(), int(text.size()), &f, general, false));
      ASSERT_EQ(0, std::memcmp(&fast, &general, sizeof fast));
      char buf[64];
      const int n = DateTimeToTextA(buf, sizeof buf, c.out, fast);
      // The written text must equal the source byte for byte, leading zeros included. Only then
      // may a caller copy the source instead of formatting the value.
      ASSERT_EQ(text, std::string(buf, static_cast<size_t>(n)));
    }
    EXPECT_GT(accepted, 5000);
  }
  // Texts of another length or shape are left to the general reading.
  const TDateTimeFormat f = Prepared("dd.mm.yyyy", dtftDate);
  // The first three and the empty one have the wrong length and the fourth a wrong separator. The
  // last two dated texts have the right shape, but 31 April does not exist and year 999 is below
  // 1000, so the shape alone is not enough.
  for (const char* t : {"1.02.2003", " 01.02.2003", "01.02.2003 ", "01,02.2003", "31.04.2003", "01.02.0999", ""}) {
    TDateTime v = 0;
    EXPECT_FALSE(DecodeDateTimeFastShape(t, int(std::strlen(t)), f, v)) << t;
  }
}

TEST(MonthNames, TablesAndAbbreviations) {
  EXPECT_EQ(Utf8ToCp1251("сентябрь"), RussianMonths()[8].Name);
  // The length counts windows-1251 bytes, one per letter. The table index starts at 0 and Numb at
  // 1, so entry 8 is month 9.
  EXPECT_EQ(8, RussianMonths()[8].Leng);
  EXPECT_EQ(9, RussianMonths()[8].Numb);
  EXPECT_EQ("may", EnglishMonths()[4].Name);
  // One lookup serves both languages without regard to letter case, and the entry returned shows
  // which table matched. A text that matches neither gives a null pointer, so callers have to test
  // for it.
  const TMonthInfo* m = FindMonthAbbreviation(Utf8ToCp1251("МАй").c_str());
  ASSERT_NE(nullptr, m);
  EXPECT_EQ(RussianMonths()[4].Name, m->Name);
  m = FindMonthAbbreviation("MAY");
  ASSERT_NE(nullptr, m);
  EXPECT_EQ("may", m->Name);
  EXPECT_EQ(nullptr, FindMonthAbbreviation("mai"));
}

}  // namespace
}  // namespace zavek
