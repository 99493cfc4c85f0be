#pragma once
// What the in-place normalisers changed in a value: one bit per kind of
// change. The value, number, date, time and date-time normalisers share one
// bit space, so that the record processing can collect the reports of several
// routines in one word and turn each bit into its finding; a bit keeps its
// value wherever it is stored or handed on (ToBits gives the plain number).
#include <cstdint>

namespace zavek {

enum class TNormalizeFlags : uint32_t {
  None = 0,
  // Blanks or control characters cut at the ends of the value; for a number:
  // a "+", needless leading zeros or the "-" of zero removed.
  EndsTrimmed = 0x1,
  // A space dropped inside the value, a run of spaces cut to one, or a
  // control character other than TAB, LF and CR removed.
  InnerBlanks = 0x2,
  // The opening quote (framing character) removed.
  QuoteRemoved = 0x4,
  // A doubled quote inside the value reduced to one.
  QuotePairs = 0x8,
  // A lone quote ended the value: what followed it was dropped.
  OutsideQuotes = 0x10,
  // Date-time: a further space right after a blank separator dropped.
  SeparatorSpace = 0x20,
  // Number: characters in front of the number dropped, or no number at all.
  NumberLeadingJunk = 0x40,
  // Date: characters after the complete date dropped.
  AfterDate = 0x200,
  // Date and time: non-digits at the start or end dropped (date-time: also
  // other characters dropped before any part was begun).
  EdgeNonDigits = 0x400,
  // Date: a stray character dropped; date-time: a stray character inside the
  // date group, a year left without its century, or only one of hour and
  // minute present.
  DateStray = 0x800,
  // Time: a stray character dropped; date-time: a stray character inside the
  // time group, or characters after the complete value.
  TimeStray = 0x1000,
  // Time: characters in front of the complete time dropped.
  BeforeTime = 0x2000,
  // Date-time: a date without time got the time 00:00:00.
  TimeAdded = 0x8000,
  // Number: a character other than a digit, separator or space dropped.
  NumberInnerJunk = 0x10000,
  // Number: a "0" put in front of the separator, or zeros of the fraction
  // removed.
  NumberPartFixed = 0x20000,
  // Date and time: a part completed (leading zero, century, zeros of the
  // milliseconds) or missing parts added.
  PartCompleted = 0x40000,
  // Time and date-time: zero seconds (and milliseconds) cut from the work copy.
  ZeroSecondsCut = 0x80000,
};

constexpr uint32_t ToBits(TNormalizeFlags f) { return static_cast<uint32_t>(f); }

constexpr TNormalizeFlags operator|(TNormalizeFlags a, TNormalizeFlags b) {
  return static_cast<TNormalizeFlags>(ToBits(a) | ToBits(b));
}
constexpr TNormalizeFlags operator&(TNormalizeFlags a, TNormalizeFlags b) {
  return static_cast<TNormalizeFlags>(ToBits(a) & ToBits(b));
}
constexpr TNormalizeFlags operator~(TNormalizeFlags a) { return static_cast<TNormalizeFlags>(~ToBits(a)); }
constexpr TNormalizeFlags& operator|=(TNormalizeFlags& a, TNormalizeFlags b) { return a = a | b; }
constexpr TNormalizeFlags& operator&=(TNormalizeFlags& a, TNormalizeFlags b) { return a = a & b; }

// Whether any bit is set.
constexpr bool Any(TNormalizeFlags f) { return f != TNormalizeFlags::None; }
// Whether any of the bits of `which` is set in `f`.
constexpr bool HasAny(TNormalizeFlags f, TNormalizeFlags which) { return Any(f & which); }

}  // namespace zavek
