/*
 * Checks that SetProgramFormatSettings changes the separators and formats listed here and leaves
 * the thousand separator and month names alone.
 */
#include "platform/FormatSettings.h"

#include <gtest/gtest.h>

namespace zavek {
namespace {

TEST(FormatSettings, ProgramSettingsReplaceOnlyDatesTimesAndSeparators) {
  // Copied by value, since a reference could show the new settings and make the last two checks
  // compare them with themselves.
  TFormatSettings before = FormatSettings();
  SetProgramFormatSettings();
  const TFormatSettings& s = FormatSettings();
  EXPECT_EQ(s.DecimalSeparator, '.');
  EXPECT_EQ(s.DateSeparator, '.');
  EXPECT_EQ(s.TimeSeparator, ':');
  EXPECT_EQ(s.ShortDateFormat, "dd.MM.yyyy");
  EXPECT_EQ(s.LongDateFormat, "dd.MM.yyyy");
  EXPECT_EQ(s.ShortTimeFormat, "hh:nn:ss.zzz");
  EXPECT_EQ(s.LongTimeFormat, "hh:nn:ss.zzz");
  EXPECT_EQ(s.ThousandSeparator, before.ThousandSeparator);
  EXPECT_EQ(s.LongMonthNames, before.LongMonthNames);
}

}  // namespace
}  // namespace zavek
