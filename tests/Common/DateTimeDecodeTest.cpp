/*
 * Runs date and time texts through DecodeDateTimeText against masks prepared by
 * PrepareDateTimeFormat. The table tests list rows of Case, and CheckDecode prepares the mask,
 * converts the text to windows-1251 and compares the verdict and, for good text, the value.
 * Expected values are built with Date and Time, or written as plain numbers for days before 1899.
 * Other tests call the decoder directly to check the length limit, formats that are null or not
 * prepared, and restarts, and the last one checks the month tables.
 */
#include "Common/DateTimeDecode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/Cp1251.h"

namespace zavek {
namespace {

TDateTimeFormat Prepared(const char* mask, TDTFormatType kind) {
  TDateTimeFormat f;
  std::string err;
  // ASSERT_TRUE cannot be used in a function that returns a value, so a mask that fails to prepare
  // is reported with its error text and the test goes on with the format as it is.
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

// The year that two digits give under a yyyy mask. It follows CenturyPrefix() instead of a fixed
// century: with a prefix of "20", 20 becomes 2 * 1000 + 0 * 100 + 20 = 2020.
int CenturyYear(int yy) { return (CenturyPrefix()[0] - '0') * 1000 + (CenturyPrefix()[1] - '0') * 100 + yy; }

struct Case {
  const char* mask;
  TDTFormatType kind;
  const char* text;  // UTF-8, converted to windows-1251
  // With it a text may begin at a later part of the mask: 12:30:00 fits dd.mm.yyyy hh:nn:ss only
  // when this is set.
  bool restart;
  bool ok;
  // Compared only when ok is set; the 0 in refused rows is a filler.
  TDateTime value;
};

void CheckDecode(const Case& c) {
  SCOPED_TRACE(std::string(c.mask) + " | " + c.text + (c.restart ? " | restart" : ""));
  const TDateTimeFormat f = Prepared(c.mask, c.kind);
  const std::string text = Utf8ToCp1251(c.text);
  // No row expects -1, so a success that leaves v unwritten fails the comparison.
  TDateTime v = -1;
  EXPECT_EQ(c.ok, DecodeDateTimeText(text.data(), static_cast<int>(text.size()), &f, v, c.restart));
  if (c.ok) {
    EXPECT_DOUBLE_EQ(c.value, v);
  }
}

// Two-digit years follow two rules. Under yyyy they take the prefix used by CenturyYear; under yy
// they are split at 50, so 50 gives 2050 and 51 gives 1951. In the 1800 row, 1 January is day
// -36522 and 1 February, 31 days later, is -36491.
TEST(DateTimeDecode, ReadsDatesWithShortPartsAndTwoDigitYears) {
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

// Under mmmm the whole name must be there, in either language and in any mix of case, so both a
// name short of one letter and the abbreviation are refused. The three-letter form belongs to mmm.
// A month without a year is no date.
TEST(DateTimeDecode, ReadsMonthNamesAndAbbreviationsOfBothLanguages) {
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
  // 12.5 / 24, about 0.5208, which can simply be added to days after 1899. The 1800 row below is
  // no such sum: day -36522 at 18:00 is written -36522.75, while adding 0.75 would give -36521.25.
  // Time parts missing at the end of a text count as zero.
  const double noon30 = Time(12, 30, 0, 0);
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

// The mask hh:nn:ss has five parts, so the blank after it is passed over. The bracketed mask has
// nine ([, hh, :, nn, :, ss, ., zzz and ]), and a single letter more makes the text fail.
TEST(DateTimeDecode, IgnoresTrailingTextOnlyForOneGroupOfAShortMask) {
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
  TDateTime v = 0;
  // Eight characters are 01.02.20, a complete date with a short year. Seven leave a year of one
  // digit, which is refused.
  ASSERT_TRUE(DecodeDateTimeText(text, 8, &f, v, false));
  EXPECT_EQ(Date(CenturyYear(20), 2, 1), v);
  EXPECT_FALSE(DecodeDateTimeText(text, 7, &f, v, false));
  // v still held the date of the call before, so 0 shows that a refused text clears the result.
  EXPECT_EQ(0, v);
  EXPECT_FALSE(DecodeDateTimeText(text, 10, nullptr, v, false));
  TDateTimeFormat cleared;
  EXPECT_FALSE(DecodeDateTimeText(text, 10, &cleared, v, false));
}

TEST(DateTimeDecode, RestartsEndOnLongTexts) {
  const TDateTimeFormat f = Prepared("dd.mm.yyyy hh:nn:ss", dtftDtTm);
  // The text repeats 11- for 70000 characters, more than a 16-bit counter can hold, and never
  // completes a date. With restarts allowed the call must still come to an end and refuse it.
  std::string text(70000, '1');
  for (size_t i = 2; i < text.size(); i += 3) text[i] = '-';
  TDateTime v = 0;
  EXPECT_FALSE(DecodeDateTimeText(text.data(), static_cast<int>(text.size()), &f, v, true));
  // A restart does not excuse a missing literal at the head of the mask: x12:30 is refused
  // although 12:30 follows.
  const TDateTimeFormat lead = Prepared("-hh:nn", dtftTime);
  EXPECT_FALSE(DecodeDateTimeText("x12:30", 6, &lead, v, true));
  EXPECT_TRUE(DecodeDateTimeText("-12:30", 6, &lead, v, true));
}

TEST(MonthNames, TablesAndAbbreviations) {
  EXPECT_EQ(Utf8ToCp1251("сентябрь"), RussianMonths()[8].Name);
  // Leng counts windows-1251 bytes, one per letter; the same name takes 16 bytes in UTF-8. The
  // index runs from 0 and Numb from 1.
  EXPECT_EQ(8, RussianMonths()[8].Leng);
  EXPECT_EQ(9, RussianMonths()[8].Numb);
  EXPECT_EQ("may", EnglishMonths()[4].Name);
  // May is spelled with three letters in both languages, so the alphabet decides which table
  // answers: the Cyrillic text finds the Russian entry and the Latin one the English entry.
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
