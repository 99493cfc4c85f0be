/*
 * Checks how a date or time mask is prepared into a record and how that record answers questions
 * about its parts. A bad pattern makes the preparation return false with an error text, while a
 * missing record or an empty or overlong mask raises an exception; both ways are tested with their
 * exact messages. For accepted masks the tests look at the split parts, the separators found and
 * the choice between reading by position and reading in sequence. The queries at the end need a
 * prepared record, as they measure parts by the positions stored in it.
 */
#include "Common/kernel/DateTimeFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "platform/Exception.h"

namespace zavek {
namespace {

TEST(DateTimeFormatTables, HaveOneRowPerPatternAndKind) {
  ASSERT_EQ(8u, std::size(DTFormatPattInfos));
  ASSERT_EQ(3u, std::size(DTFormatTypeInfos));
  // The tables are indexed by the enum values, so their rows must keep the order of the enums.
  // These checks pick single rows to catch a shift.
  EXPECT_EQ("ДАТА-ВРЕМЯ", DTFormatTypeInfos[dtftDtTm].Name);
  EXPECT_EQ("Миллисекунда", DTFormatPattInfos[fctZZZ].Name);
  EXPECT_EQ(1000, DTFormatPattInfos[fctYY].PMin);
  EXPECT_EQ(32767, DTFormatPattInfos[fctYY].PMax);
  EXPECT_EQ(fptSep, DTFormatPattInfos[fctSP].PTyp);
}

TEST(DateTimeFormatPrepare, RefusesBadMasksWithTheFirstError) {
  struct Case { const char* mask; TDTFormatType kind; const char* error; };
  // In the row with both, fff counts as the same pattern as zzz, hence the repetition. In "dd hh
  // mm" the mm is a month, so a date part follows a time part after the date has already been
  // left. Single-letter parts have no fixed width and are found by their separators, which is why
  // these must be there and must not be digits.
  const Case cases[] = {
      {"ddd", dtftDate, "Обнаружен паттерн недопустимого размера (\"ddd\")."},
      {"dd.mm.yyy", dtftDate, "Обнаружен паттерн недопустимого размера (\"yyy\")."},
      {"hh:nn:ss.zz", dtftTime, "Обнаружен паттерн недопустимого размера (\"zz\")."},
      {"mmmmm yyyy", dtftDate, "Обнаружен паттерн недопустимого размера (\"mmmmm\")."},
      {"dd.mm.dd", dtftDate, "Обнаружено повторение паттерна \"dd - День\"."},
      {"hh:nn:ss.fff zzz", dtftTime, "Обнаружено повторение паттерна \"zzz - Миллисекунда\"."},
      {"dd.mm.yyyy hh", dtftDate,
       "Для маски \"ДАТА\" обнаружен паттерн \"hh\", используемый для обозначения части \"Час\"."},
      {"hh:nn dd", dtftTime,
       "Для маски \"ВРЕМЯ\" обнаружен паттерн \"dd\", используемый для обозначения части \"День\"."},
      {"dd hh mm", dtftDtTm, "Обнаружено чередование паттернов, относящихся к разным типам масок."},
      {"dmyyyy", dtftDate, "При использовании 1-символьных паттернов присутствие разделителей обязательно."},
      {"d5m.yyyy", dtftDate, "При использовании 1-символьных паттернов разделитель-цифра недопустим (\"5\")."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask);
    TDateTimeFormat f;
    // Filled in advance so that the exact comparison also proves that the old text was replaced.
    std::string err = "stale";
    EXPECT_FALSE(PrepareDateTimeFormat(c.mask, &f, c.kind, err));
    EXPECT_EQ(c.error, err);
  }
}

TEST(DateTimeFormatPrepare, FixedWidthMaskWithDigitSeparatorIsAccepted) {
  TDateTimeFormat f;
  std::string err;
  ASSERT_TRUE(PrepareDateTimeFormat("dd5mm.yyyy", &f, dtftDate, err)) << err;
  // Two-letter and four-letter parts are found by position, so here the digit 5 can separate them,
  // unlike in a mask with single letters.
  EXPECT_EQ(fukFormatPos, f.UseKind);
  ASSERT_TRUE(PrepareDateTimeFormat("yyyymmdd", &f, dtftDate, err)) << err;
  // Holds the index of the last part, not the count: yyyy, mm and dd give 2. A separator of 0
  // means that the mask has none.
  EXPECT_EQ(2, f.PartSHB);
  EXPECT_EQ(0, f.DateSep);
}

TEST(DateTimeFormatPrepare, SplitsPartsAndFindsSeparators) {
  struct Case {
    const char* mask; TDTFormatType kind; int parts; const char* changed;
    char dateSep, timeSep, dtTmSep, msecSep; TDTFormatUseKind use;
  };
  // Separators count as parts, so "dd.mm.yyyy" has five. A run of separators is one part, and only
  // its first character is recorded: ". " gives three parts and the separator '.'. The changed
  // text turns fff into zzz but keeps the case of MM.
  const Case cases[] = {
      {"dd.MM.yyyy", dtftDate, 5, "dd.MM.yyyy", '.', 0, 0, 0, fukFormatPos},
      {"d.m.yyyy", dtftDate, 5, "d.m.yyyy", '.', 0, 0, 0, fukFormatSeq},
      {"hh:nn:ss.fff", dtftTime, 7, "hh:nn:ss.zzz", 0, ':', 0, '.', fukFormatPos},
      {"dd.mm.yyyy hh:nn:ss.zzz", dtftDtTm, 13, "dd.mm.yyyy hh:nn:ss.zzz", '.', ':', ' ', '.', fukFormatPos},
      {"hh:nn:ss dd/mm/yyyy", dtftDtTm, 11, "hh:nn:ss dd/mm/yyyy", '/', ':', ' ', 0, fukFormatPos},
      {"dd. mm", dtftDate, 3, "dd. mm", '.', 0, 0, 0, fukFormatPos},
      {"mmmm yyyy", dtftDate, 3, "mmmm yyyy", ' ', 0, 0, 0, fukFormatPos},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask);
    TDateTimeFormat f;
    std::string err;
    ASSERT_TRUE(PrepareDateTimeFormat(c.mask, &f, c.kind, err)) << err;
    EXPECT_EQ(c.parts - 1, f.PartSHB);
    EXPECT_EQ(std::string(c.mask), std::string(f.FmtStr));
    EXPECT_EQ(std::strlen(c.mask), f.FmtLen);
    EXPECT_EQ(c.changed, f.FmtStrChanged);
    EXPECT_EQ(c.dateSep, f.DateSep);
    EXPECT_EQ(c.timeSep, f.TimeSep);
    EXPECT_EQ(c.dtTmSep, f.DtTmSep);
    EXPECT_EQ(c.msecSep, f.SMSecSep);
    EXPECT_EQ(c.use, f.UseKind);
    for (int ch = 0; ch < 256; ++ch) {
      // The array must mark the separators found and nothing else. Character 0 is left out because
      // 0 stands for a missing separator, which would otherwise match it.
      const bool expected = ch != 0 && (ch == c.dateSep || ch == c.timeSep || ch == c.dtTmSep || ch == c.msecSep);
      EXPECT_EQ(expected, f.SepArray[ch]) << ch;
    }
    const int16_t prepared[7] = {0, 1, 1, 0, 0, 0, 0};
    EXPECT_TRUE(std::equal(prepared, prepared + 7, f.InitMsk));
  }
}

TEST(DateTimeFormatPrepare, RecordsEveryPart) {
  TDateTimeFormat f;
  std::string err;
  ASSERT_TRUE(PrepareDateTimeFormat("hh:nn:ss.fff", &f, dtftTime, err));
  struct Part { TDTFormatPattType t; int pos, len; const char* str; };
  // Positions count from 0 and the parts join without gaps: the last one starts at 9 with length 3
  // and ends at 12, the length of the mask. The part text comes from the changed mask, so fff is
  // stored as zzz.
  const Part parts[] = {{fctHH, 0, 2, "hh"}, {fctSP, 2, 1, ":"}, {fctNN, 3, 2, "nn"}, {fctSP, 5, 1, ":"},
                        {fctSS, 6, 2, "ss"}, {fctSP, 8, 1, "."}, {fctZZZ, 9, 3, "zzz"}};
  ASSERT_EQ(std::size(parts), f.PartSeq.size());
  for (size_t i = 0; i < std::size(parts); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(parts[i].t, f.PartSeq[i].PTyp);
    EXPECT_EQ(parts[i].pos, f.PartSeq[i].PPos);
    EXPECT_EQ(parts[i].len, f.PartSeq[i].PLen);
    EXPECT_EQ(parts[i].str, f.PartSeq[i].PStr);
  }
}

TEST(DateTimeFormatPrepare, RaisesForMissingRecordEmptyAndOverlongMasks) {
  // The length is given separately because one mask begins with a NUL, where measuring the string
  // would give 0 and hide the bytes behind it.
  struct Case { const char* mask; size_t len; bool record; const char* message; };
  const Case cases[] = {
      {"dd", 2, false, "Сбой подготовки шаблона формата.\r\nНе определена структура шаблона формата."},
      {"", 0, true, "Сбой подготовки шаблона формата.\r\nНе указан формат календарного значения."},
      {"dd.mm.yyyy hh:nn:ss.zzz ", 24, true,
       "Сбой подготовки шаблона формата.\r\nУказаный формат \"dd.mm.yyyy hh:nn:ss.zzz \" календарного значения "
       "превышает допустимую длину 23."},
      // A NUL inside the mask ends it for the worker, which finds it empty.
      {"\0dd", 3, true,
       "Сбой подготовки шаблона формата.\r\nСбой разбора календарного формата.\r\nНе определен формат календарного "
       "значения."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    TDateTimeFormat f;
    std::string err;
    try {
      (void)PrepareDateTimeFormat(std::string_view(c.mask, c.len), c.record ? &f : nullptr, dtftDtTm, err);
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_STREQ(c.message, e.what());
    }
  }
}

TEST(DateTimeFormatPrepare, ClearingAndFreeingResetTheRecords) {
  auto* f = new TDateTimeFormat;
  std::string err;
  ASSERT_TRUE(PrepareDateTimeFormat("dd.mm.yyyy", f, dtftDate, err));
  DateTimeFormatClear(f);
  EXPECT_EQ(-1, f->PartSHB);
  EXPECT_TRUE(f->PartSeq.empty());
  // A cleared record holds 99 here, while a prepared one holds only 0 and 1 in this array, so the
  // two states can be told apart.
  EXPECT_EQ(99, f->InitMsk[diMonth]);
  EXPECT_EQ(0, f->DateSep);
  DateTimeFormatClear(nullptr);
  // The list takes over the record made with new above, so it is neither used nor deleted after
  // the call. A null entry must be accepted too.
  ADateTimeFormat all{f, nullptr, new TDateTimeFormat};
  DateTimeFormatsFree(all);
  EXPECT_TRUE(all.empty());
}

TEST(DateTimeFormatQueries, MeasureAndLocateParts) {
  TDateTimeFormat f;
  std::string err;
  ASSERT_TRUE(PrepareDateTimeFormat("dd.mm.yyyy hh:nn:ss.zzz", &f, dtftDtTm, err));
  // The length includes the separator in front of the part: ":ss" is 3 and ":ss.zzz" is 7.
  // Separators asked for on their own give 0.
  EXPECT_EQ(3, DTFormatPartsLength(f, DTPatt(fctSS)));
  EXPECT_EQ(7, DTFormatPartsLength(f, DTPatt(fctSS) | DTPatt(fctZZZ)));
  EXPECT_EQ(0, DTFormatPartsLength(f, DTPatt(fctSP)));
  EXPECT_EQ(17, DTFormatPartPos(f, fctSS));
  EXPECT_EQ(6, DTFormatPartPos(f, fctYY));
  TDateTimeFormat t;
  ASSERT_TRUE(PrepareDateTimeFormat("hh:nn", &t, dtftTime, err));
  EXPECT_EQ(-1, DTFormatPartPos(t, fctSS));

  struct Case { const char* value; int cut; };
  // Gives the number of characters that can be cut from the end because they are zero. Seconds go
  // only together with zero milliseconds: ":00.000" gives 7, ".000" after 15 seconds gives 4, and
  // ".120" keeps everything.
  const Case cases[] = {
      {"01.02.2020 12:30:00.000", 7},
      {"01.02.2020 12:30:15.000", 4},
      {"01.02.2020 12:30:00.120", 0},
      {"01.02.2020 12:30:00.00", 0},  // short text: the milliseconds are not all there
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(c.cut, DTFormatZeroPartsLength(f, DTPatt(fctSS) | DTPatt(fctZZZ), c.value, static_cast<int>(std::strlen(c.value))));
  }
  // Seconds in front of the minutes are no part of the end: only the
  // milliseconds go.
  TDateTimeFormat early;
  ASSERT_TRUE(PrepareDateTimeFormat("hh s:nn.zzz", &early, dtftTime, err));
  EXPECT_EQ(4, DTFormatZeroPartsLength(early, DTPatt(fctSS) | DTPatt(fctZZZ), "12 0:30.000", 11));
}

TEST(DecimalSeparators, DefaultsArePointAndComma) {
  EXPECT_EQ(".,", DefaultDecimalSeparatorsText());
  int count = 0;
  // Each true adds 1, so a total of 2 together with the two checks below shows that no other
  // character is marked.
  for (bool b : DefaultDecimalSeparators()) count += b;
  EXPECT_EQ(2, count);
  EXPECT_TRUE(DefaultDecimalSeparators()['.']);
  EXPECT_TRUE(DefaultDecimalSeparators()[',']);
}

}  // namespace
}  // namespace zavek
