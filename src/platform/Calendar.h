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

// Days of the year before each month (and the year's length last), of a
// common year and of a leap year.
inline constexpr int DaysBeforeMonth[2][13] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
};

constexpr bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// 0 for a month outside 1..12.
constexpr int DaysInMonth(int year, int month) {
  if (month < 1 || month > 12) return 0;
  const int* before = DaysBeforeMonth[IsLeapYear(year) ? 1 : 0];
  return before[month] - before[month - 1];
}

// False (value untouched) for a date that does not exist or a year outside
// 1..9999. In the header: the readers of a record's date fields call it for
// every value, and compute the day number in place with one leap test.
inline bool TryEncodeDate(int year, int month, int day, TDateTime& value) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  const int* before = DaysBeforeMonth[IsLeapYear(year) ? 1 : 0];
  if (day > before[month] - before[month - 1]) return false;
  // Whole years before this one, counted without a sign: the divisions
  // become shifts and multiplications.
  const auto y = static_cast<unsigned>(year - 1);
  const auto dayNumber = static_cast<int>(y * 365 + y / 4 - y / 100 + y / 400) + before[month - 1] + day;
  value = static_cast<TDateTime>(dayNumber - DateDelta);
  return true;
}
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
