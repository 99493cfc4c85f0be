#include "Common/kernel/DateTimeNormalize.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Common/kernel/DateTimeDecode.h"
#include "Common/kernel/NormalizeFlagsPrint.h"

namespace zavek {
namespace {

using enum TNormalizeFlags;

using NormalizeFn = TNormalizeFlags (*)(char*, char*, int&, const TDateTimeFormat&);

struct Case {
  const char* mask;
  const char* in;
  const char* value;  // "" with century: written with "CC" for the century prefix
  const char* work;   // nullptr: same as value
  TNormalizeFlags bits;
};

std::string WithCentury(const char* s) {
  std::string r = s;
  const size_t at = r.find("CC");
  if (at != std::string::npos) r.replace(at, 2, CenturyPrefix(), 2);
  return r;
}

void CheckNormalize(NormalizeFn fn, TDTFormatType kind, const Case& c) {
  SCOPED_TRACE(std::string(c.mask) + " | " + c.in);
  TDateTimeFormat f;
  std::string err;
  ASSERT_TRUE(PrepareDateTimeFormat(c.mask, &f, kind, err)) << err;
  std::vector<char> value(std::strlen(c.in) + DateTimeNormalizeRoom, '#');
  std::vector<char> work(value.size(), '#');
  std::memcpy(value.data(), c.in, std::strlen(c.in));
  int len = static_cast<int>(std::strlen(c.in));
  const TNormalizeFlags bits = fn(work.data(), value.data(), len, f);
  EXPECT_EQ(WithCentury(c.value), std::string(value.data(), static_cast<size_t>(len)));
  EXPECT_EQ('\0', value[static_cast<size_t>(len)]);
  EXPECT_EQ(WithCentury(c.work ? c.work : c.value), std::string(work.data()));
  EXPECT_EQ(c.bits, bits);
}

TEST(NormalizeDate, CompletesPartsAndReportsWhatWasDropped) {
  const Case cases[] = {
      {"dd.mm.yyyy", "01.02.2020", "01.02.2020", nullptr, None},
      {"dd.mm.yyyy", "1.2.2020", "01.02.2020", nullptr, PartCompleted},
      {"dd.mm.yyyy", "01.02.20", "01.02.CC20", nullptr, PartCompleted},
      {"dd.mm.yyyy", "x01.02.2020y", "01.02.2020", nullptr, EdgeNonDigits},
      {"dd.mm.yyyy", "01.02.2020 5", "01.02.2020", nullptr, AfterDate},
      {"dd.mm.yyyy", "01 .02.2020", "01.02.2020", nullptr, InnerBlanks},
      {"dd.mm.yyyy", "01.0a2.2020", "01.02.2020", nullptr, DateStray},
      {"dd.mm.yyyy", "01..02.2020", "01.02.2020", nullptr, DateStray},
      {"dd.mm.yyyy", "01.2", "01.02", nullptr, PartCompleted},
      {"yyyymmdd", "20200201", "20200201", nullptr, None},
      {"dd.mm.yyyy", "abc", "", nullptr, EdgeNonDigits},
  };
  for (const auto& c : cases) CheckNormalize(NormalizeDate, dtftDate, c);
}

TEST(NormalizeTime, ReadsFromTheRightAndCutsZeroSecondsFromTheWorkCopy) {
  const Case cases[] = {
      {"hh:nn:ss.zzz", "12:30:45", "12:30:45.000", "12:30:45", PartCompleted},
      {"hh:nn:ss.zzz", "12:30:45.5", "12:30:45.500", nullptr, PartCompleted},
      {"hh:nn:ss.zzz", "12:30:00.000", "12:30:00.000", "12:30", ZeroSecondsCut},
      {"hh:nn:ss.zzz", "12:30:15.000", "12:30:15.000", "12:30:15", ZeroSecondsCut},
      {"hh:nn:ss.zzz", "2:30:45.120", "02:30:45.120", nullptr, PartCompleted},
      {"hh:nn:ss.zzz", "12:30", "12:30:00.000", "12:30", PartCompleted},
      {"hh:nn:ss", "12:30", "12:30:00", "12:30", PartCompleted},
      {"hh:nn:ss", "12:30:00", "12:30:00", "12:30", ZeroSecondsCut},
      {"hh:nn:ss", "12:30:45", "12:30:45", nullptr, None},
      {"hh:nn:ss", "9 12:30:45", "12:30:45", nullptr, BeforeTime},
      {"hh:nn:ss", "12:3x0:45", "12:30:45", nullptr, TimeStray},
      {"hh:nn:ss", "12 :30:45", "12:30:45", nullptr, InnerBlanks},
      {"hh:nn:ss", "t12:30:45", "12:30:45", nullptr, EdgeNonDigits},
      {"hh:nn:ss", "123045", "12:30:45", nullptr, TimeStray},  // digits where a separator belongs
      // The cut takes the separators the mask really has in front of a part.
      {"hhnnss.zzz", "123000.000", "123000.000", "1230", ZeroSecondsCut},
      {"hhnnss.zzz", "123015.000", "123015.000", "123015", ZeroSecondsCut},
  };
  for (const auto& c : cases) CheckNormalize(NormalizeTime, dtftTime, c);
}

TEST(NormalizeDateTime, CompletesTimeAndDateGroups) {
  const Case cases[] = {
      {"dd.mm.yyyy hh:nn:ss", "01.02.2020", "01.02.2020 00:00:00", nullptr, TimeAdded},
      {"dd.mm.yyyy hh:nn:ss", "01.02.2020 12:30", "01.02.2020 12:30:00", nullptr, PartCompleted},
      {"dd.mm.yyyy hh:nn:ss", "01.02.2020 12:30:45", "01.02.2020 12:30:45", nullptr, None},
      {"dd.mm.yyyy hh:nn:ss", "01.02.2020 12:30:00", "01.02.2020 12:30:00", "01.02.2020 12:30", ZeroSecondsCut},
      {"dd.mm.yyyy hh:nn:ss", "1.2.20 2:30:45", "01.02.CC20 02:30:45", nullptr, PartCompleted},
      {"dd.mm.yyyy hh:nn:ss", "01.02.202 12:30:45", "01.02.202 12:30:45", nullptr, DateStray},
      {"dd.mm.yyyy hh:nn:ss", "01.02.2020  12:30:45", "01.02.2020 12:30:45", nullptr, SeparatorSpace},
      {"dd.mm.yyyy hh:nn:ss", "01.02.2020 12:30:45xyz7", "01.02.2020 12:30:45", nullptr, TimeStray},
      {"dd.mm.yyyy hh:nn:ss", "01.02.2020 12", "01.02.2020 12", nullptr, DateStray},
      {"yyyy.mm.dd hh:nn:ss", "2020.02.01", "2020.02.01 00:00:00", nullptr, TimeAdded},
      {"hh:nn:ss dd.mm.yyyy", "01.02.2020", "00:00:00 01.02.2020", nullptr, TimeAdded},
      {"hh:nn:ss dd.mm.yyyy", "12:30:00 01.02.2020", "12:30:00 01.02.2020", "12:30 01.02.2020", ZeroSecondsCut},
      {"hh:nn dd.mm.yyyy", "12:30 01.02.2020", "12:30 01.02.2020", nullptr, None},
      {"dd.mm.yyyy hh:nn:ss.zzz", "01.02.2020 12:30:45", "01.02.2020 12:30:45.000", nullptr, PartCompleted},
      {"dd.mm.yyyy hh:nn:ss.zzz", "01.02.2020 12:30:45.000", "01.02.2020 12:30:45.000", "01.02.2020 12:30:45",
       ZeroSecondsCut},
      {"dd.mm.yyyy hh:nn:ss.zzz", "01.02.2020 12:30:00.000", "01.02.2020 12:30:00.000", "01.02.2020 12:30", ZeroSecondsCut},
      {"dd.mm.yyyy hh:nn:ss.zzz", "01.02.2020", "01.02.2020 00:00:00.000", nullptr, TimeAdded},
      {"hh:nn:ss.zzz dd.mm.yyyy", "12:30:45 01.02.2020", "12:30:45.000 01.02.2020", nullptr, PartCompleted},
      // A mask without seconds: the milliseconds follow the minutes.
      {"hh:nn.zzz", "12:30", "12:30.000", nullptr, PartCompleted},
      {"hh:nn.zzz dd.mm.yyyy", "12:30 01.02.2020", "12:30.000 01.02.2020", nullptr, PartCompleted},
      // Zero parts go with the separators the mask has in front of them.
      {"dd.mm.yyyy hhnnss.zzz", "01.02.2020 123000.000", "01.02.2020 123000.000", "01.02.2020 1230", ZeroSecondsCut},
      {"hhnnss.zzz dd.mm.yyyy", "123000.000 01.02.2020", "123000.000 01.02.2020", "1230 01.02.2020", ZeroSecondsCut},
      // Zero seconds are cut only from a text that holds every part of its
      // mask: a text with an empty part keeps them, so its output copy is
      // never left with the separators alone.
      {".n:s", "0.:0", ".:0", nullptr, EdgeNonDigits},
      {"dd.mm.yyyy hh:nn:ss", "01..2020 12:30:00", "01..2020 12:30:00", nullptr, None},
  };
  for (const auto& c : cases) CheckNormalize(NormalizeDateTime, dtftDtTm, c);
}

// Time separators that differ from one another, and values that hold fewer
// separator characters than their mask: the cut removes the zero seconds as
// they stand in the text, and only a mask with milliseconds gets them added.
// (\xF7, \xEC, \xF1: the windows-1251 letters of hours, minutes, seconds.)
TEST(NormalizeDateTime, CutsZeroSecondsAsTheyStandInTheText) {
  const Case cases[] = {
      {"hh:nnTss", "01:05T00", "01:05T00", "01:05", ZeroSecondsCut},
      {"hh:nnTss", "01:05T07", "01:05T07", nullptr, None},
      {"hh:nnTss", "01:05", "01:05T00", nullptr, PartCompleted},
      {"hh\xF7nn\xECss\xF1", "12\xF7" "30\xEC" "00\xF1", "12\xF7" "30\xEC" "00", "12\xF7" "30",
       EdgeNonDigits | ZeroSecondsCut},
      {":n:ws", "2:3:0", ":3:0", ":3", EdgeNonDigits | ZeroSecondsCut},
      // The milliseconds added take the separator the mask has in front of them.
      {"hh:nn:ss:zzz", "12:30:45", "12:30:45:000", nullptr, PartCompleted},
      {"hh:nnTss dd.mm.yyyy", "01:05T00 01.02.2020", "01:05T00 01.02.2020", "01:05 01.02.2020", ZeroSecondsCut},
      {"hh:nnTss dd.mm.yyyy", "01.02.2020", "00:00T00 01.02.2020", nullptr, TimeAdded},
      {"dd.mm.yyyy hh:nnTss", "01.02.2020", "01.02.2020 00:00T00", nullptr, TimeAdded},
  };
  for (const auto& c : cases) CheckNormalize(NormalizeDateTime, dtftDtTm, c);
}

TEST(DateTimeNormalize, NormalisedTextsDecode) {
  struct Pair { const char* mask; TDTFormatType kind; NormalizeFn fn; const char* in; };
  const Pair pairs[] = {
      {"dd.mm.yyyy", dtftDate, NormalizeDate, " 1.2.2020;"},
      {"hh:nn:ss.zzz", dtftTime, NormalizeTime, "2:30:45.5"},
      {"dd.mm.yyyy hh:nn:ss", dtftDtTm, NormalizeDateTime, "1.2.2020 9:05"},
      {"hh:nn:ss dd.mm.yyyy", dtftDtTm, NormalizeDateTime, "01.02.2020"},
      {"hh:nn:ss.zzz dd.mm.yyyy", dtftDtTm, NormalizeDateTime, "12:30:45 01.02.2020"},
  };
  for (const auto& p : pairs) {
    SCOPED_TRACE(p.in);
    TDateTimeFormat f;
    std::string err;
    ASSERT_TRUE(PrepareDateTimeFormat(p.mask, &f, p.kind, err));
    char value[128] = {}, work[128] = {};
    std::strcpy(value, p.in);
    int len = static_cast<int>(std::strlen(p.in));
    p.fn(work, value, len, f);
    TDateTime v = 0;
    EXPECT_TRUE(DecodeDateTimeText(value, len, &f, v, false)) << value;
    EXPECT_EQ(f.FmtLen, len) << value;
  }
}

}  // namespace
}  // namespace zavek
