#pragma once
// Date-time values as the program keeps them: a double whose whole part counts
// days since 30.12.1899 and whose fraction is the time of day. For days before
// that date the whole part is negative and the fraction still stands for the
// time of day (-1.25 is 29.12.1899 06:00). Proleptic Gregorian calendar,
// years 1 to 9999; nothing here depends on the machine's time zone or locale
// except the two "now" queries.
#include <cstdint>

namespace zavek {

using TDateTime = double;

inline constexpr int64_t MSecsPerDay = 86400000;
// Day number of 30.12.1899 counted from 01.01.0001 as day 1.
inline constexpr int DateDelta = 693594;

bool IsLeapYear(int year);
// 0 for a month outside 1..12.
int DaysInMonth(int year, int month);

// False (value untouched) for a date that does not exist or a year outside 1..9999.
bool TryEncodeDate(int year, int month, int day, TDateTime& value);
// Hour 0..23, minute and second 0..59, millisecond 0..999; the fraction of a day.
bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& value);
// Date plus time of day with the sign rule above.
TDateTime ComposeDateTime(TDateTime date, TDateTime time);

// The date of a day number (DateDelta's count: 01.01.0001 is day 1), from
// day 1 on: days since 01.03.0000 split into 400-year eras, years that start
// in March (the leap day last) and five-month cycles, by unsigned divisions
// that compile to multiplications.
struct TCivilDate {
  int Year, Month, Day;
};
inline TCivilDate CivilDateOfDay(int64_t dayNumber) {
  const auto z = static_cast<uint64_t>(dayNumber) + 305;  // 01.03.0000 is day -305
  const uint64_t era = z / 146097;
  const uint64_t dayOfEra = z % 146097;
  const uint64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const uint64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const uint64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
  const auto month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
  return {.Year = static_cast<int>(yearOfEra + 400 * era + (month <= 2)),
          .Month = month,
          .Day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1)};
}

// The calendar fields of a value (milliseconds rounded to nearest).
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec);

// The local date and time of the machine's clock.
TDateTime Now();
int CurrentYear();

}  // namespace zavek
