#pragma once
// The tolerant comparisons of the value kernel (X87SameValue,
// X87CompareValue) as the interpreter calls them per operand: the answers
// for exact truth values and for values that differ by more than any
// tolerance are found inline, without the kernel's classification; every
// other pair goes to the kernel.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "Common/kernel/ExtendedX87.h"

namespace zavek::pi {

// The ten bytes of an 80-bit value loaded and stored by one x87 instruction:
// the portable copy through an aligned temporary costs four more for every
// operand the interpreter reads or writes.
inline long double LoadX87(const TExtendedX87& x) {
#if defined(__x86_64__) || defined(__i386__)
  long double v;
  asm("fldt %1" : "=t"(v) : "m"(*reinterpret_cast<const unsigned char(*)[10]>(x.AsBytes)));
  return v;
#else
  return x.Value();
#endif
}
inline void StoreX87(TExtendedX87& x, long double v) {
#if defined(__x86_64__) || defined(__i386__)
  asm("fstpt %0" : "=m"(*reinterpret_cast<unsigned char(*)[10]>(x.AsBytes)) : "t"(v) : "st");
#else
  x.Store(v);
#endif
}

// The ten bytes of a whole number, as StoreX87 of its value writes them,
// made by integer stores: the usual result of STRCOMP, DTDIFF or COPY goes
// into its function's cell without an x87 store of ten bytes, which costs
// several times one of eight.
inline void StoreWholeX87(TExtendedX87& x, int64_t v) {
  const uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  uint64_t frac = 0;
  uint16_t signExp = 0;
  if (magnitude != 0) {
    const int shift = __builtin_clzll(magnitude);
    frac = magnitude << shift;
    signExp = static_cast<uint16_t>((16383 + 63 - shift) | (v < 0 ? 0x8000 : 0));
  }
  std::memcpy(x.AsBytes, &frac, sizeof frac);
  std::memcpy(x.AsBytes + sizeof frac, &signExp, sizeof signExp);
}

// The kernel's tolerances (X87AbsoluteTolerance, X87RelativeTolerance) as
// constants the compiler keeps in the instruction stream.
inline constexpr long double kPiAbsoluteTolerance = 0xB877AA3236A4B449p-120L;
inline constexpr long double kPiRelativeTolerance = 0xEC1E4A7DB69561A5p-127L;
// The least magnitude that converts to an infinite double: half an ulp
// above the largest double (the tie rounds to the even infinity).
inline constexpr long double kPiDoubleOverflow = 0x1.fffffffffffff8p1023L;

// Doubles at the scale's end and at the tolerances, no nearer to zero than
// the ten-byte constants above: the quick tests weigh the usual operand
// against these, and only a value at the very edge against the ten-byte
// constant. An x87 load of ten bytes costs several times a load of eight,
// and these tests run several times for every rule of every record.
inline constexpr double kPiDoubleMax = std::numeric_limits<double>::max();
inline constexpr double kPiAbsoluteToleranceAbove = 0x1.70ef54646d497p-57;
inline constexpr double kPiRelativeToleranceAbove = 0x1.d83c94fb6d2adp-64;
static_assert(kPiDoubleMax < kPiDoubleOverflow && kPiAbsoluteToleranceAbove >= kPiAbsoluteTolerance &&
              kPiRelativeToleranceAbove >= kPiRelativeTolerance);

// A magnitude within scale: finite once converted to double (not a number
// fails both comparisons). Up to the largest double it is, by one
// comparison against a double.
inline bool InScale(long double magnitude) {
  return magnitude <= kPiDoubleMax || magnitude < kPiDoubleOverflow;
}

// Off scale: infinite or not a number once converted to double: an 80-bit value beyond
// the double range counts as well. Told by the magnitude (not a number
// fails it) instead of the conversion.
inline bool IsOffScale(long double v) { return !InScale(std::fabs(v)); }

// A difference of magnitude d beyond the absolute tolerance and the
// relative one of the larger magnitude m. The doubles above the tolerances
// decide the usual pair: a product by the larger factor rounds to no less.
inline bool BeyondTolerances(long double d, long double m) {
  if (d > kPiAbsoluteToleranceAbove && d > m * kPiRelativeToleranceAbove) [[likely]]
    return true;
  return d > kPiAbsoluteTolerance && d > m * kPiRelativeTolerance;
}

// Both finite and apart by more than the absolute and the relative tolerance.
inline bool ClearlyApart(long double a, long double b) {
  if (IsOffScale(a) || IsOffScale(b)) return false;
  return BeyondTolerances(std::fabs(a - b), std::max(std::fabs(a), std::fabs(b)));
}
// The tolerant comparisons of the value kernel, with the answers they must
// give for exact truth values and for values that differ by more than any
// tolerance found without a call: most operands of a rule are such.
// The same for a value already loaded from v.
inline bool EqualsZeroLoaded(long double x, const TExtendedX87& v) {
  if (x == 0) return true;
  if (ClearlyApart(x, 0)) return false;
  return X87SameValue(v, TExtendedX87());
}
inline bool EqualsZero(const TExtendedX87& v) { return EqualsZeroLoaded(LoadX87(v), v); }
inline bool EqualsOne(const TExtendedX87& v) {
  const long double x = LoadX87(v);
  if (x == 1) return true;
  if (ClearlyApart(x, 1)) return false;
  return X87SameValue(v, TExtendedX87(1));
}
inline int8_t CompareValues(const TExtendedX87& x, const TExtendedX87& y) {
  const long double a = LoadX87(x), b = LoadX87(y);
  if (a == b && !IsOffScale(a)) return 0;
  if (ClearlyApart(a, b)) return a > b ? 1 : -1;
  return X87CompareValue(x, y);
}
inline bool SameValues(const TExtendedX87& x, const TExtendedX87& y) {
  const long double a = LoadX87(x), b = LoadX87(y);
  if (a == b && !IsOffScale(a)) return true;
  if (ClearlyApart(a, b)) return false;
  return X87SameValue(x, y);
}

}  // namespace zavek::pi
