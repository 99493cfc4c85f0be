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

// The calendar fields of a value (milliseconds rounded to nearest).
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec);

// The local date and time of the machine's clock.
TDateTime Now();
int CurrentYear();

}  // namespace zavek
