#pragma once
// The text and date helpers of the Pi-code functions.
//
// Collation of windows-1251 texts (STRCOMP, LTRCOMP, EQS, EQSI): our own,
// fixed, never the machine's locale. Each byte has a primary weight: first
// the other characters (blanks, punctuation, signs) by their code, then the
// digits, then the Latin letters a..z, then the Russian letters а..е, ё, ж..я
// (Ё right after Е), then the other Cyrillic letters of the code page; a
// capital and its small letter share their weight. Texts compare by primary
// weights position by position, a proper prefix first. The case-sensitive
// variant then breaks a tie at the first position where the case differs,
// the small letter first, as the Russian locale's word sort does.
#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "Common/kernel/ExtendedX87.h"

namespace zavek::pi {

// -1, 0 or 1.
int CollateCompare(std::string_view a, std::string_view b, bool ignoreCase);
// The primary weight of each byte once the collation is built (at the
// first CollateCompare), null before: read without the guard of the
// building, whose call would make a caller save its registers.
extern std::atomic<const uint16_t*> gCollationWeights;
// Whether two bytes weigh differently by the weights w, and their order.
inline bool WeightsPart(const uint16_t* w, char a, char b, int& order) {
  const uint16_t x = w[static_cast<unsigned char>(a)], y = w[static_cast<unsigned char>(b)];
  order = x < y ? -1 : 1;
  return x != y;
}

// STRCOMP's order: two empty texts are the same and an empty text comes
// before any other; the others by the collation, whose usual answer, at a
// first byte of a different weight, is found in line.
inline int CompareTexts(std::string_view a, std::string_view b, bool ignoreCase) {
  if (a.empty() || b.empty()) return a.empty() && b.empty() ? 0 : -1;
  if (const uint16_t* w = gCollationWeights.load(std::memory_order_acquire); w && a[0] != b[0]) [[likely]]
    if (int order; WeightsPart(w, a[0], b[0], order)) return order;
  return CollateCompare(a, b, ignoreCase);
}
// The same weighing from the first byte on, without passing over the bytes
// both texts share eight at a time. The shortcut must never change a
// result; its tests compare the two.
int CollateComparePlain(std::string_view a, std::string_view b, bool ignoreCase);

// LTRCOMP's normalisation in place: Ё/ё become Е/е; only digits, Latin
// letters but the capital N, Cyrillic letters (C0..FF) and blanks stay; a run
// of blanks before a kept character becomes one blank. len is updated and a
// zero character put after it (the buffer holds len + 1 bytes).
void LetterCompareNormalize(char* text, int32_t& len);

// STRSML's similarity of two upper-cased texts, 0..1.
TExtendedX87 WordSimilarity(std::string_view text1, std::string_view text2);

// Whole units between two date-times, in either order: 'D' days, 'h' hours,
// 'm' minutes, 's' seconds, 'z' milliseconds, 'M' months, 'Y' years; 0 for
// any other unit. A value of kDateTimeLimit or more in magnitude (beyond the
// years 1..9999), or the unknown value, is no date: the date-time's error.
int64_t DateTimeDiffByUnit(long double a, long double b, char unit);
// The same without the shortcut for whole days (WholeDaysDiff). The
// shortcut must never change a result; its tests compare the two.
int64_t DateTimeDiffByUnitPlain(long double a, long double b, char unit);

constexpr long double kDateTimeLimit = 3.0e6L;

// A whole day number below kDateTimeLimit in magnitude, read from the
// value's bits (m × 2^(e - 63), the integer bit explicit): no x87 load and
// no rounding mode to set. False for a fraction, a larger magnitude and
// anything that is no plain number.
inline bool WholeDayNumber(const TExtendedX87& v, int64_t& day) {
  const uint64_t m = v.AsExtRec80.Frac;
  const int biased = v.AsExtRec80.Exp();
  if (biased == 0) {  // a zero of either sign; a denormal is a fraction
    day = 0;
    return m == 0;
  }
  // 2^22 exceeds the limit: e at most 21, so 42 bits or more lie below the
  // binary point, and none of them may be set.
  const int e = biased - 16383;
  if (e < 0 || e > 21 || !(m >> 63)) return false;
  const int below = 63 - e;
  if (m << (64 - below)) return false;
  const auto x = static_cast<int64_t>(m >> below);
  if (x >= static_cast<int64_t>(kDateTimeLimit)) return false;
  day = v.AsExtRec80.Sign() ? -x : x;
  return true;
}

// The units of fixed length in a day, by the unit's letter; 0 for the
// months, the years and any other letter.
inline constexpr std::array<int32_t, 128> kUnitsPerDay = [] {
  std::array<int32_t, 128> t{};
  t['D'] = 1;
  t['h'] = 24;
  t['m'] = 24 * 60;
  t['s'] = 24 * 60 * 60;
  t['z'] = 24 * 60 * 60 * 1000;
  return t;
}();

// The usual difference: two whole days within the calendar in a unit of
// fixed length ('D', 'h', 'm', 's', 'z'), exact in integers with no
// rounding and no division. False for any other operands or unit, which
// take the general course.
// The same in a unit whose count in a day is known (kUnitsPerDay, not 0).
inline bool WholeDaysDiffIn(const TExtendedX87& a, const TExtendedX87& b, int64_t perDay, int64_t& diff) {
  int64_t da, db;
  if (!WholeDayNumber(a, da) || !WholeDayNumber(b, db)) return false;
  diff = (da < db ? db - da : da - db) * perDay;
  return true;
}
inline int32_t UnitsPerDay(char unit) {
  const auto u = static_cast<unsigned char>(unit);
  return u < kUnitsPerDay.size() ? kUnitsPerDay[u] : 0;
}
inline bool WholeDaysDiff(const TExtendedX87& a, const TExtendedX87& b, char unit, int64_t& diff) {
  const int64_t per = UnitsPerDay(unit);
  return per && WholeDaysDiffIn(a, b, per, diff);
}

}  // namespace zavek::pi
