#include "Common/kernel/DateTimeTextA.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "platform/Cp1251.h"

namespace zavek {
namespace {

TDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  TDateTime date = 0, time = 0;
  EXPECT_TRUE(TryEncodeDate(y, mo, d, date));
  EXPECT_TRUE(TryEncodeTime(h, mi, s, ms, time));
  return ComposeDateTime(date, time);
}

TFormatSettings ProgramSettings() {
  TFormatSettings s = TFormatSettings::UserDefault();
  s.ShortDateFormat = s.LongDateFormat = "dd.MM.yyyy";
  s.ShortTimeFormat = s.LongTimeFormat = "hh:nn:ss.zzz";
  s.DecimalSeparator = '.';
  return s;
}

std::string Text(std::string_view fmt, TDateTime v, const TFormatSettings& s) {
  char buf[128];
  int n = DateTimeToTextA(buf, sizeof buf, fmt, v, s);
  EXPECT_EQ(buf[n], '\0');
  return std::string(buf, static_cast<size_t>(n));
}

TEST(TryTextToDateDMY, ReadsDayMonthYearWords) {
  struct Case {
    const char* text;
    bool ok;
    int y, m, d;
  };
  const Case cases[] = {
      {"29.02.2023", false, 0, 0, 0}, {"29.02.2024", true, 2024, 2, 29}, {"$1F.1.2000", true, 2000, 1, 31},
      {"01..2000", false, 0, 0, 0},   {"1.2.2000.junk", true, 2000, 2, 1}, {" 7.+3.x7D0", true, 2000, 3, 7},
      {"1.2", false, 0, 0, 0},        {"1.2.99999999999", false, 0, 0, 0}, {"a.2.2000", false, 0, 0, 0},
      {"", false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TDateTime v = -1;
    EXPECT_EQ(TryTextToDateDMY(c.text, v, '.'), c.ok);
    EXPECT_EQ(v, c.ok ? At(c.y, c.m, c.d) : -1);
  }
}

TEST(TryTextToTimeHMSZ, NeedsAllFourWords) {
  struct Case {
    const char* text;
    bool ok;
    int h, m, s, ms;
  };
  const Case cases[] = {
      {"23:59:59:999", true, 23, 59, 59, 999}, {"23:59:59", false, 0, 0, 0, 0}, {"24:00:00:000", false, 0, 0, 0, 0},
      {"0:0:0:0", true, 0, 0, 0, 0},           {"1::2:3", false, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TDateTime v = -1;
    EXPECT_EQ(TryTextToTimeHMSZ(c.text, v, ':'), c.ok);
    if (c.ok) {
      TDateTime want = 0;
      TryEncodeTime(c.h, c.m, c.s, c.ms, want);
      EXPECT_EQ(v, want);
    } else {
      EXPECT_EQ(v, -1);
    }
  }
}

TEST(TextToDateTimeByWords, ReadsSerialNumbersAndDateTimeWords) {
  SetProgramFormatSettings();
  struct Case {
    const char* text;
    int required;
    bool ok;
    TDateTime value;
  };
  const Case cases[] = {
      {"45000.5", 0, true, 45000.5},
      {"01.02.2024 10:20", 0, true, At(2024, 2, 1, 10, 20)},
      {"01.02.2024 10:20:30.456", 0, true, At(2024, 2, 1, 10, 20, 30, 456)},
      {"01.02.2024 10:20:30", 4, true, At(2024, 2, 1, 10)},  // only the words asked for
      {"10:20:30", 0, true, At(1899, 12, 30, 10, 20, 30)},
      {"01.01.1800 00:00:00.000", 0, true, -36522},
      {"29.12.1899 12:00", 0, true, -1.5},  // before 30.12.1899 the time still counts forward
      {"01.02", 0, true, 1.02},  // a number first: "." is the program's decimal separator
      {"01 02", 0, false, 0},    // fewer than three words
      {"10:20", 0, false, 0},
      {"01.02.2024", 5, false, 0},  // fewer words than required
      {"01.02.2024 10:20:30.456.7", 0, false, 0},  // an eighth component does not exist
      {"01.02.2024", 8, false, 0},
      {"31.02.2024", 0, false, 0},
      {"01.02.2024 25:00", 0, false, 0},
      {"01.0x.2024", 0, false, 0},
      {"", 0, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TExtendedX87 v = 7;
    EXPECT_EQ(TextToDateTimeByWords(c.text, v, c.required, '.', ':'), c.ok);
    EXPECT_EQ(v.ToDouble(), c.ok ? c.value : 7);
  }
}

TEST(DateTimeToTextA, WritesEachDirective) {
  const TFormatSettings s = ProgramSettings();
  const TDateTime v = At(2024, 2, 9, 7, 5, 3, 4);   // a Friday
  const TDateTime pm = At(2024, 2, 9, 15, 45, 0, 0);
  struct Case {
    const char* fmt;
    TDateTime value;
    const char* out;  // UTF-8; converted for comparison
  };
  const Case cases[] = {
      {"dd.mm.yyyy hh:nn:ss.zzz", v, "09.02.2024 07:05:03.004"},
      {"d.m.yy h:n:s.z", v, "9.2.24 7:5:3.4"},
      {"yyyyMMdd", v, "20240209"},
      {"hh:mm", v, "07:05"},  // m after h is minutes
      {"mm/dd", v, "02.09"},
      {"\"dd\" dd 'mm'", v, "dd 09 mm"},
      {"'unterminated", v, "unterminated"},
      {"ddd dddd", v, "Пт пятница"},
      {"mmm mmmm", v, "фев Февраль"},
      {"aaa aaaa", v, "Пт пятница"},
      {"ddddd", v, "09.02.2024"},
      {"t", v, "07:05:03.004"},
      {"c", v, "09.02.2024 07:05:03.004"},
      {"", At(2024, 2, 9), "09.02.2024"},  // "C" without the time at midnight
      {"h:nn AM/PM", pm, "3:45 PM"},
      {"h:nn am/pm", v, "7:05 am"},
      {"hh a/p", pm, "03 p"},
      {"hh 'am/pm'", pm, "15 am/pm"},  // quoted: no 12-hour clock
      {"hhh zzzz", v, "07 004"},
      {"x-q!", v, "x-q!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fmt);
    EXPECT_EQ(Cp1251ToUtf8(Text(c.fmt, c.value, s)), c.out);
  }
}

// The formatter splits the value itself; it must agree with the calendar
// everywhere, leap days, centuries and days before 30.12.1899 included.
TEST(DateTimeToTextA, AgreesWithTheCalendarOverTheWholeRange) {
  const TFormatSettings s = ProgramSettings();
  for (double v = -693593.0; v < 2958466.0; v += 13.2371) {
    int y, mo, d, h, mi, se, ms;
    DecodeDate(v, y, mo, d);
    DecodeTime(v, h, mi, se, ms);
    char want[64];
    std::snprintf(want, sizeof want, "%04d-%02d-%02d %02d:%02d:%02d.%03d", y, mo, d, h, mi, se, ms);
    ASSERT_EQ(Text("yyyy-mm-dd hh:nn:ss.zzz", v, s), want) << v;
  }
  // Every day of the calendar.
  for (int day = -693593; day <= 2958465; ++day) {
    int y, mo, d;
    DecodeDate(day, y, mo, d);
    char buf[16];
    ASSERT_EQ(DateTimeToTextA(buf, sizeof buf, "yyyymmdd", day, s), 8);
    ASSERT_EQ(((buf[0] - '0') * 1000 + (buf[1] - '0') * 100 + (buf[2] - '0') * 10 + (buf[3] - '0')), y) << day;
    ASSERT_EQ(((buf[4] - '0') * 10 + (buf[5] - '0')), mo) << day;
    ASSERT_EQ(((buf[6] - '0') * 10 + (buf[7] - '0')), d) << day;
  }
  EXPECT_EQ(Text("dd.mm.yyyy", 45351, s), "29.02.2024");
  EXPECT_EQ(Text("dd.mm.yyyy hh:nn", -1.25, s), "29.12.1899 06:00");
  EXPECT_EQ(Text("dd.mm.yyyy", -36522, s), "01.01.1800");
  EXPECT_EQ(Text("dddd", 45351, s), "\xF7\xE5\xF2\xE2\xE5\xF0\xE3");  // четверг
}

TEST(DateTimeToTextA, ValuesOutsideTheCalendarWriteZeros) {
  const TFormatSettings s = ProgramSettings();
  for (double v : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300, -693594.0 - 10}) {
    SCOPED_TRACE(v);
    EXPECT_EQ(Text("dd.mm.yyyy", v, s), "00.00.0000");
  }
  EXPECT_EQ(Text("hh:nn:ss.zzz", std::nan(""), s), "00:00:00.000");
}

TEST(DateTimeToTextA, NamedFormatsNestTwoLevelsOnly) {
  TFormatSettings s = ProgramSettings();
  const TDateTime v = At(2024, 2, 9, 7, 5, 3, 4);
  s.ShortDateFormat = "[ddddd]";  // names itself
  EXPECT_EQ(Text("ddddd", v, s), "[]");
  s.ShortDateFormat = "<t>";
  s.ShortTimeFormat = "hh";
  EXPECT_EQ(Text("c", v, s), "<> 07:05:03.004");  // "t" inside the date is the third level
  EXPECT_EQ(Text("ddddd", v, s), "<>");
  EXPECT_EQ(Text("t", v, s), "07");
}

TEST(DateTimeToTextA, StopsOneByteBeforeTheBufferEnd) {
  const TFormatSettings s = ProgramSettings();
  char buf[6] = "#####";
  EXPECT_EQ(DateTimeToTextA(buf, 6, "dd.mm.yyyy", At(2024, 2, 9), s), 5);
  EXPECT_STREQ(buf, "09.02");
  EXPECT_EQ(DateTimeToTextA(buf, 1, "dd", At(2024, 2, 9), s), 0);
  EXPECT_STREQ(buf, "");
}

TEST(DateTimeToTextA, UsesTheProcessWideSettingsByDefault) {
  SetProgramFormatSettings();
  char buf[64];
  int n = DateTimeToTextA(buf, sizeof buf, "c", At(1800, 1, 1, 0, 0, 0, 1));
  EXPECT_EQ(std::string(buf, n), "01.01.1800 00:00:00.001");
}

}  // namespace
}  // namespace zavek
