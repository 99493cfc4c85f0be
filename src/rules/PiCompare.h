#pragma once
// The tolerant comparisons of the value kernel (X87SameValue,
// X87CompareValue) as the interpreter calls them per operand: the answers
// for exact truth values and for values that differ by more than any
// tolerance are found inline, without the kernel's classification; every
// other pair goes to the kernel.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Common/kernel/ExtendedX87.h"

namespace zavek::pi {

// Infinite or not a number once converted to double: an 80-bit value beyond
// the double range counts as well.
inline bool IsSpecial(long double v) { return !std::isfinite(static_cast<double>(v)); }

// The tolerant comparisons of the value kernel, with the answers they must
// give for exact truth values and for values that differ by more than any
// tolerance found without a call: most operands of a rule are such.
inline bool EqualsZero(const TExtendedX87& v) {
  const long double x = v.Value();
  if (x == 0) return true;
  if (x == 1) return false;
  return X87SameValue(v, TExtendedX87());
}
inline bool EqualsOne(const TExtendedX87& v) {
  const long double x = v.Value();
  if (x == 1) return true;
  if (x == 0) return false;
  return X87SameValue(v, TExtendedX87(1));
}
// Both finite and apart by more than the absolute and the relative tolerance.
inline bool ClearlyApart(long double a, long double b) {
  if (IsSpecial(a) || IsSpecial(b)) return false;
  const long double d = std::fabs(a - b);
  return d > X87AbsoluteTolerance.Value() && d > std::max(std::fabs(a), std::fabs(b)) * X87RelativeTolerance.Value();
}
inline int8_t CompareValues(const TExtendedX87& x, const TExtendedX87& y) {
  const long double a = x.Value(), b = y.Value();
  if (a == b && !IsSpecial(a)) return 0;
  if (ClearlyApart(a, b)) return a > b ? 1 : -1;
  return X87CompareValue(x, y);
}
inline bool SameValues(const TExtendedX87& x, const TExtendedX87& y) {
  const long double a = x.Value(), b = y.Value();
  if (a == b && !IsSpecial(a)) return true;
  if (ClearlyApart(a, b)) return false;
  return X87SameValue(x, y);
}

}  // namespace zavek::pi
