#pragma once
// Small helpers every area of the program shares: numbers, sizes, dates and
// durations as text, words of 8-bit texts, identifiers, bits, UTF-8 block
// ends and a record's bytes for the log. Texts returned for people are UTF-8;
// routines named ...A and those taking byte buffers work on windows-1251.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Calendar.h"

namespace zavek {

// 1234567 gives "1 234 567" with the program's thousands separator.
std::string FormatIntThousands(int64_t value);
// The same, "0" for 0.
std::string FormatIntThousandsOrZero(int64_t value);
// "%.2d:%.2d:%.2d".
std::string FormatHMS(int hours, int minutes, int seconds);
// "1023b", "1.00Kb" ... "%.2fTb" (the program's decimal separator); empty at
// 1024^5 bytes or more.
std::string FormatByteSize(int64_t size);
// 1234 gives "1 сек 234 мс", 61000 "1 мин 1 сек", 3600000 "1 ч 0 мин 0 сек".
std::string FormatDurationMs(uint32_t ms);
// "%3d" with blanks as zeros: 7 gives "007", 1234 "1234".
std::string IntToStr3(int value);

// "dd.mm.yyyy" read by fixed positions (day 1-2, month 4-5, year 7-10); bad
// digits or a date that does not exist raise EConvertError.
TDateTime ParseDateDDMMYYYY(std::string_view text);
// The first character after a run of the letters D, M, Y (any case) in a date
// format; the program's date separator when none follows.
char DetectDateSeparator(std::string_view format);
// The text read with the short date format (day, month and year in the
// format's order, separated as DetectDateSeparator finds); def on failure.
TDateTime StrToDateByFormat(std::string_view text, std::string_view format, TDateTime def);

// Words are runs of bytes outside separators.
int WordCount(std::string_view text, std::string_view separators);
// The n-th word (1-based) of an 8-bit text; empty when there is none.
std::string ExtractWordA(int n, std::string_view text, std::string_view separators);
// The text split at every "//".
std::vector<std::string> SplitByDoubleSlash(std::string_view text);

template <class T>
T IfThen(bool condition, const T& yes, const T& no) {
  return condition ? yes : no;
}
inline std::string IfThenStr(bool c, const std::string& a, const std::string& b) { return c ? a : b; }
inline std::string IfThenAnsiStr(bool c, const std::string& a, const std::string& b) { return c ? a : b; }
inline int IfThenInt(bool c, int a, int b) { return c ? a : b; }
inline uint8_t IfThenByte(bool c, uint8_t a, uint8_t b) { return c ? a : b; }
// value × factor truncated toward zero.
int64_t MulTrunc(int64_t value, double factor);

// A new GUID's braced text without its opening brace, cut to 32 characters
// (hyphens included).
std::string NewGuidText();
// "ID" + NewGuidText(): 34 characters.
std::string NewUniqueID();

uint64_t GetAvailPhysMemory();
uint64_t GetAvailVirtualMemory();
inline uint64_t GetAvailMemory() { return GetAvailPhysMemory(); }

// The low bits (bit 0 first) as "1"/"0".
std::string ByteToBitString(uint64_t value, int bits);
inline bool BitIsSet(uint64_t value, int bit) { return bit >= 0 && bit < 64 && ((value >> bit) & 1u) != 0; }

// A byte that can start a character: below 0x80 or with both top bits set.
inline bool IsUtf8LeadOrSingle(unsigned char b) { return b < 0x80 || (b & 0xC0) == 0xC0; }
// When the buffer ends inside a UTF-8 character (or with a malformed one),
// len moves back to just before its lead byte; returns the bytes cut off.
int Utf8TailIncomplete(const char* buffer, int& len);

// A record's bytes for the log (windows-1251): len bytes from offset start, or
// the note that the record is not in this block (len 0 or start negative).
// found tells which.
std::string CopyFieldBytes(const char* buffer, int len, int64_t start, bool& found);

}  // namespace zavek
