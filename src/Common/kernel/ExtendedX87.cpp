#include "Common/kernel/ExtendedX87.h"

#include <cmath>

namespace zavek {
namespace {

uint16_t g_defaultControlWord = X87ProgramControlWord;

// The main thread computes with the program's control word from the moment
// the program is loaded, before any other start-up code converts a number.
struct TControlWordInit {
  TControlWordInit() {
    X87SetControlWord(X87ProgramControlWord);
    g_defaultControlWord = X87ProgramControlWord;
  }
};
const TControlWordInit g_controlWordInit;

bool InfiniteOrNaNAsDouble(const TExtendedX87& v) { return !std::isfinite(v.ToDouble()); }

bool IsZero80(const TExtendedX87& v) { return v.AsExtRec80.Exp() == 0 && v.AsExtRec80.Mantissa() == 0; }

}  // namespace

int64_t X87Round(const TExtendedX87& value) {
  long double v = value.Value();
  int64_t r;
  asm("fistpll %0" : "=m"(r) : "t"(v) : "st");
  return r;
}

int64_t X87Trunc(const TExtendedX87& value) {
  // The store that truncates whatever the rounding mode is: the same result
  // as switching the mode to chop for this one conversion, without touching
  // the control word.
  long double v = value.Value();
  int64_t r;
  asm("fisttpll %0" : "=m"(r) : "t"(v) : "st");
  return r;
}

void X87Frac(TExtendedX87& destination, const TExtendedX87& value) {
  long double v = value.Value();
  destination = v - std::trunc(v);
}

void X87Power10(TExtendedX87& destination, int32_t n) {
  long double r = 1.0L;
  if (n > 0) {
    r = 10.0L;
    for (int32_t i = 1; i < n; ++i) r = r * 10.0L;
  } else if (n < 0) {
    // Counted as unsigned so that the most negative n does not overflow.
    for (uint32_t i = 0, k = 0u - static_cast<uint32_t>(n); i < k; ++i) r = r / 10.0L;
  }
  destination = r;
}

TX87Class X87Classify(const TExtendedX87& value) {
  const TExtRec80& r = value.AsExtRec80;
  bool neg = r.Sign();
  if (r.Exp() == 0) {
    if (r.Mantissa() == 0) return neg ? TX87Class::NegZero : TX87Class::Zero;
    return neg ? TX87Class::NegDenormal : TX87Class::Denormal;
  }
  if (r.Exp() == 0x7FFF) {
    if (r.Mantissa() == 0x8000000000000000ull) return neg ? TX87Class::NegInfinity : TX87Class::Infinity;
    return TX87Class::NaN;
  }
  return neg ? TX87Class::Negative : TX87Class::Positive;
}

int X87UnbiasedExponent(const TExtendedX87& value) {
  const TExtRec80& r = value.AsExtRec80;
  if (r.Exp() == 0) return r.Mantissa() == 0 ? 0 : -16382;
  if (r.Exp() == 0x7FFF) return 0;
  return static_cast<int>(r.Exp()) - 16383;
}

void X87LargerMagnitude(TExtendedX87& destination, const TExtendedX87& a, const TExtendedX87& b) {
  const TExtendedX87* pick;
  if (a.AsExtRec80.Mantissa() == 0) {
    pick = &b;
  } else if (b.AsExtRec80.Mantissa() == 0) {
    pick = &a;
  } else {
    int ea = X87UnbiasedExponent(a), eb = X87UnbiasedExponent(b);
    if (ea != eb)
      pick = ea > eb ? &a : &b;
    else
      pick = b.AsExtRec80.Mantissa() > a.AsExtRec80.Mantissa() ? &b : &a;
  }
  X87Assign(*pick, destination);
}

namespace {

// Steps shared by both tolerant equalities: the verdict when the special
// classes or the signs decide it, or -1 when the difference must be measured.
int SameValueByClass(const TExtendedX87& a, const TExtendedX87& b) {
  bool sa = InfiniteOrNaNAsDouble(a), sb = InfiniteOrNaNAsDouble(b);
  if (sa || sb) return sa && sb ? 1 : 0;
  if (IsZero80(a) && IsZero80(b)) return 1;
  if (a.AsExtRec80.Sign() != b.AsExtRec80.Sign()) return 0;
  return -1;
}

// |a - b| within the absolute tolerance or within the relative tolerance of
// the larger operand.
bool WithinTolerance(const TExtendedX87& a, const TExtendedX87& b) {
  long double d = std::fabs(a.Value() - b.Value());
  if (d <= X87AbsoluteTolerance.Value()) return true;
  TExtendedX87 m;
  X87LargerMagnitude(m, a, b);
  return d <= std::fabs(m.Value()) * X87RelativeTolerance.Value();
}

}  // namespace

bool X87SameValue(const TExtendedX87& a, const TExtendedX87& b) {
  int verdict = SameValueByClass(a, b);
  if (verdict >= 0) return verdict != 0;
  if (X87UnbiasedExponent(a) != X87UnbiasedExponent(b)) return false;
  return WithinTolerance(a, b);
}

bool X87SameValueEps(const TExtendedX87& a, const TExtendedX87& b, const TExtendedX87& eps) {
  int verdict = SameValueByClass(a, b);
  if (verdict >= 0) return verdict != 0;
  return std::fabs(a.Value() - b.Value()) <= eps.Value();
}

int8_t X87CompareValue(const TExtendedX87& a, const TExtendedX87& b) {
  bool sa = InfiniteOrNaNAsDouble(a), sb = InfiniteOrNaNAsDouble(b);
  if (sa && sb) return 0;
  if (sa) return -1;
  if (sb) return 1;
  if (IsZero80(a) && IsZero80(b)) return 0;
  bool negative = a.AsExtRec80.Sign();
  if (negative != b.AsExtRec80.Sign()) return negative ? -1 : 1;
  if (a.AsExtRec80.Mantissa() != 0 && b.AsExtRec80.Mantissa() != 0) {
    int ea = X87UnbiasedExponent(a), eb = X87UnbiasedExponent(b);
    if (ea != eb) {
      bool aLarger = ea > eb;
      return (aLarger != negative) ? 1 : -1;
    }
  }
  if (WithinTolerance(a, b)) return 0;
  return a.Value() - b.Value() >= 0.0L ? 1 : -1;
}

uint16_t X87DefaultControlWord() { return g_defaultControlWord; }

uint16_t X87GetControlWord() {
  uint16_t cw;
  asm volatile("fnstcw %0" : "=m"(cw));
  return cw;
}

void X87SetControlWord(uint16_t cw) {
  // Exceptions stay masked whatever a caller asks: results that would have
  // trapped follow the one rule of infinities and NaN instead.
  cw |= 0x003F;
  asm volatile("fldcw %0" : : "m"(cw));
}

void X87PrepareThread() {
  uint16_t cw = X87GetControlWord();
  cw = static_cast<uint16_t>((cw & ~0x0F00) | 0x0300 | 0x003F);  // 64-bit mantissa, nearest
  X87SetControlWord(cw);
}

}  // namespace zavek
