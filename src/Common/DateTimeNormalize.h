#pragma once
// Bringing date, time and date-time field texts (windows-1251) into the exact
// form of their mask before they are decoded: stray characters go, single
// digits get their leading zero, a two-digit year gets its century, missing
// time parts are filled with zeros. The result bits tell the caller what was
// changed:
//   0x2      a space was dropped
//   0x20     a further space right after a blank separator was dropped (date-time)
//   0x200    characters after the complete date were dropped (date)
//   0x400    non-digits at the start or end were dropped (and, for date-time,
//            other dropped characters before any part was begun)
//   0x800    date: a stray character was dropped; date-time: a stray character
//            inside the date group, a year left without its century, or only
//            one of hour and minute present
//   0x1000   time: a stray character was dropped; date-time: a stray character
//            inside the time group, or characters after the complete value
//   0x2000   characters before the complete time were dropped (time)
//   0x8000   a date without time got the time 00:00:00 (date-time)
//   0x40000  a part was completed or default parts were added
//   0x80000  zero seconds (and milliseconds) were cut from the work copy
//
// value and len: the caller's buffer and its length, changed in place. work:
// a second buffer that receives the value as it goes to an output file (time
// and date-time: with zero seconds cut off). Both buffers need room for
// max(len, DateTimeNormalizeRoom) bytes: the normalised text is bounded by the
// mask, not by the input. Nothing is allocated.
#include "Common/DateTimeFormat.h"

namespace zavek {

inline constexpr int DateTimeNormalizeRoom = 64;

unsigned NormalizeDate(char* work, char* value, int& len, const TDateTimeFormat& f);
unsigned NormalizeTime(char* work, char* value, int& len, const TDateTimeFormat& f);
unsigned NormalizeDateTime(char* work, char* value, int& len, const TDateTimeFormat& f);

}  // namespace zavek
