#pragma once
// Bringing date, time and date-time field texts (windows-1251) into the exact
// form of their mask before they are decoded: stray characters go, single
// digits get their leading zero, a two-digit year gets its century, missing
// time parts are filled with zeros. The result flags (TNormalizeFlags, where
// each is described) tell the caller what was changed: InnerBlanks,
// SeparatorSpace (date-time), AfterDate (date), EdgeNonDigits, DateStray,
// TimeStray, BeforeTime (time), TimeAdded (date-time), PartCompleted, and
// ZeroSecondsCut (time and date-time).
//
// value and len: the caller's buffer and its length, changed in place. work:
// a second buffer that receives the value as it goes to an output file (time
// and date-time: with zero seconds cut off). Both buffers need room for
// max(len, DateTimeNormalizeRoom) bytes: the normalised text is bounded by the
// mask, not by the input. Nothing is allocated.
#include "Common/DateTimeFormat.h"
#include "Common/NormalizeFlags.h"

namespace zavek {

inline constexpr int DateTimeNormalizeRoom = 64;

TNormalizeFlags NormalizeDate(char* work, char* value, int& len, const TDateTimeFormat& f);
TNormalizeFlags NormalizeTime(char* work, char* value, int& len, const TDateTimeFormat& f);
TNormalizeFlags NormalizeDateTime(char* work, char* value, int& len, const TDateTimeFormat& f);

}  // namespace zavek
