/*
 * Packs and unpacks dates, times and the local clock as TDateTime, a double whose whole part
 * counts days and whose fraction is the time of day. For negative values the fraction carries the
 * day's sign yet still runs forward from midnight; ComposeDateTime builds values so and SplitValue
 * takes them apart so, and the two must change together.
 */
#include "platform/Calendar.h"

#include <cmath>
#include <ctime>

namespace zavek {
namespace {

// Milliseconds since 30.12.1899 00:00, split into a day number (days since
// 01.01.0001, day 1 being that date) and the milliseconds of the day.
void SplitValue(TDateTime value, int64_t& dayNumber, int64_t& msOfDay) {
  // Rounding comes before the split, so a value within half a millisecond of midnight moves day
  // and time together. For -1.25 the day part is -1 and the rest 21600000 ms: 29.12.1899 06:00.
  const int64_t ms = std::llround(value * static_cast<double>(MSecsPerDay));
  dayNumber = DateDelta + ms / MSecsPerDay;  // the whole part, truncated toward zero
  msOfDay = (ms < 0 ? -ms : ms) % MSecsPerDay;
}

}  // namespace

bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& value) {
  // A refused time leaves value untouched.
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 || msec > 999)
    return false;
  const int64_t ms = ((hour * 60LL + minute) * 60 + second) * 1000 + msec;
  value = static_cast<double>(ms) / static_cast<double>(MSecsPerDay);
  return true;
}

TDateTime ComposeDateTime(TDateTime date, TDateTime time) { return date < 0 ? date - time : date + time; }

void DecodeDate(TDateTime value, int& year, int& month, int& day) {
  int64_t dayNumber, msOfDay;
  SplitValue(value, dayNumber, msOfDay);
  if (dayNumber <= 0) {
    year = month = day = 0;
    return;
  }
  const TCivilDate date = CivilDateOfDay(dayNumber);
  year = date.Year;
  month = date.Month;
  day = date.Day;
}

void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec) {
  int64_t dayNumber, ms;
  SplitValue(value, dayNumber, ms);
  msec = static_cast<int>(ms % 1000);
  ms /= 1000;
  second = static_cast<int>(ms % 60);
  ms /= 60;
  minute = static_cast<int>(ms % 60);
  hour = static_cast<int>(ms / 60);
}

TDateTime Now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm tm{};
  localtime_r(&ts.tv_sec, &tm);
  TDateTime date = 0, time = 0;
  TryEncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, date);
  // A leap second (tm_sec 60) would be refused and leave the time at midnight, hence the cap at
  // 59.
  TryEncodeTime(tm.tm_hour, tm.tm_min, tm.tm_sec > 59 ? 59 : tm.tm_sec, static_cast<int>(ts.tv_nsec / 1000000), time);
  return ComposeDateTime(date, time);
}

int CurrentYear() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm.tm_year + 1900;
}

}  // namespace zavek
