#pragma once
// Reading date, time and date-time values of data files, rules and CFG checks
// from windows-1251 text by a prepared mask. Understands single digits, two-
// digit years, Russian and English month abbreviations and full month names,
// and, on request, values that carry only the date or only the time of a
// date-time mask.
#include <cstdint>
#include <string_view>

#include "Common/kernel/DateTimeFormat.h"
#include "platform/Calendar.h"

namespace zavek {

struct TMonthInfo {
  std::string_view Name;  // windows-1251, lower case
  uint8_t Leng;           // length of Name
  uint8_t Numb;           // month number 1..12
};

// The Russian and English month names (windows-1251).
const TMonthInfo (&RussianMonths())[12];
const TMonthInfo (&EnglishMonths())[12];

// The month of a three-letter abbreviation ("янв", "jan", ... "дек", "dec"),
// letters compared without regard to case; nullptr when not listed.
const TMonthInfo* FindMonthAbbreviation(const char* p3);

// The two characters put in front of a two-digit year when a four-digit year
// part is given only two digits: the first two digits of the current year,
// taken once.
const char* CenturyPrefix();

// Decodes the first len bytes of data by the prepared mask. True with the
// value set; false (value 0 or partly set) otherwise. With allowRestart a text
// that holds only the time group (or only the date group) of a date-time mask
// is read by the other group. Never raises, allocates nothing.
bool DecodeDateTimeText(const char* data, int len, const TDateTimeFormat* f, TDateTime& value, bool allowRestart);

// The one-pass reading alone: true with the value when the text has exactly
// the mask's digit shape and reads in full (the value DecodeDateTimeText
// gives); false otherwise, when the general reading may still accept it.
bool DecodeDateTimeFastShape(const char* data, int len, const TDateTimeFormat& f, TDateTime& value);

// Whether the date mask writes back, byte for byte, every text its one-pass
// reading accepts, when written by DateTimeToTextA with outMask: outMask is
// the mask's own text, its parts are two-digit days and months and
// four-digit years only, and its separators are characters the writer copies
// as they are. A value read that way then needs no writing.
bool DateMaskWritesBackFastShape(const TDateTimeFormat& f, std::string_view outMask);

}  // namespace zavek
