#pragma once
// 80-bit extended values. Numeric field values, rule results and table
// aggregates keep the full 64-bit mantissa of the x87 format because the data
// files carry 18-digit decimal values that a double would cut short.
//
// A value is stored as the 10 packed bytes of the x87 format (arrays of it are
// 10 bytes a value) and computed as `long double`: every operator loads its
// operands, performs one x87 operation at 64-bit precision rounded to nearest,
// and stores the result.
//
// Floating-point exceptions stay masked on every thread. The one rule for the
// results an unmasked unit would have trapped on: overflow and division by a
// non-zero value by zero give an infinity of the proper sign, 0/0, inf-inf and
// other invalid operations give NaN. Routines that must refuse such a result
// (text conversion, rule functions) test it with X87IsFinite.
#include <cstdint>
#include <cstring>

namespace zavek {

// The sign, exponent and mantissa view of an 80-bit value.
struct __attribute__((packed)) TExtRec80 {
  uint64_t Frac;     // 64-bit mantissa, integer bit explicit (bit 63)
  uint16_t SignExp;  // bit 15 sign, bits 0..14 exponent biased by 16383

  bool Sign() const { return (SignExp & 0x8000) != 0; }
  uint16_t Exp() const { return SignExp & 0x7FFF; }
  uint64_t Mantissa() const { return Frac; }
};

// The special classes of a value, as the tolerant comparisons see them.
enum class TX87Class : uint8_t {
  Zero,
  NegZero,
  Denormal,
  NegDenormal,
  Positive,
  Negative,
  Infinity,
  NegInfinity,
  NaN,
};

struct TExtendedX87 {
  union {
    unsigned char AsBytes[10];
    TExtRec80 AsExtRec80;
  };

  TExtendedX87() : AsBytes{} {}
  TExtendedX87(long double v) { Store(v); }  // NOLINT: values convert freely
  TExtendedX87(double v) { Store(v); }       // exact widening
  TExtendedX87(float v) { Store(v); }        // exact widening (small constants)
  TExtendedX87(int v) { Store(v); }          // exact
  TExtendedX87(long v) { Store(static_cast<long double>(v)); }       // exact
  TExtendedX87(long long v) { Store(static_cast<long double>(v)); }  // exact

  long double Value() const {
    long double v;
    std::memcpy(&v, AsBytes, 10);
    return v;
  }
  void Store(long double v) { std::memcpy(AsBytes, &v, 10); }

  double ToDouble() const { return static_cast<double>(Value()); }  // rounded to nearest
  float ToFloat() const { return static_cast<float>(Value()); }     // rounded to nearest
  explicit operator double() const { return ToDouble(); }
  explicit operator float() const { return ToFloat(); }

  // Builds a value from its fields (sign, biased exponent, mantissa).
  static constexpr TExtendedX87 FromParts(bool sign, uint16_t exp, uint64_t mantissa);

  TExtendedX87& operator+=(const TExtendedX87& y) { Store(Value() + y.Value()); return *this; }
  TExtendedX87& operator-=(const TExtendedX87& y) { Store(Value() - y.Value()); return *this; }
  TExtendedX87& operator*=(const TExtendedX87& y) { Store(Value() * y.Value()); return *this; }
  TExtendedX87& operator/=(const TExtendedX87& y) { Store(Value() / y.Value()); return *this; }

 private:
  struct PartsTag {};
  constexpr TExtendedX87(PartsTag, bool sign, uint16_t exp, uint64_t mantissa) : AsBytes{} {
    for (int i = 0; i < 8; ++i) AsBytes[i] = static_cast<unsigned char>(mantissa >> (8 * i));
    uint16_t se = static_cast<uint16_t>((exp & 0x7FFF) | (sign ? 0x8000 : 0));
    AsBytes[8] = static_cast<unsigned char>(se & 0xFF);
    AsBytes[9] = static_cast<unsigned char>(se >> 8);
  }
};
static_assert(sizeof(TExtendedX87) == 10, "80-bit values are packed at 10 bytes");

using PExtendedX87 = TExtendedX87*;

constexpr TExtendedX87 TExtendedX87::FromParts(bool sign, uint16_t exp, uint64_t mantissa) {
  return TExtendedX87(PartsTag{}, sign, exp, mantissa);
}

inline TExtendedX87 operator+(const TExtendedX87& x, const TExtendedX87& y) { return x.Value() + y.Value(); }
inline TExtendedX87 operator-(const TExtendedX87& x, const TExtendedX87& y) { return x.Value() - y.Value(); }
inline TExtendedX87 operator*(const TExtendedX87& x, const TExtendedX87& y) { return x.Value() * y.Value(); }
inline TExtendedX87 operator/(const TExtendedX87& x, const TExtendedX87& y) { return x.Value() / y.Value(); }
inline TExtendedX87 operator-(const TExtendedX87& e) {
  TExtendedX87 r = e;
  r.AsBytes[9] ^= 0x80;
  return r;
}

// Exact comparisons. An unordered pair (a NaN operand) compares equal, less
// and less-or-equal, never unequal, greater or greater-or-equal: the flags of
// an unordered x87 comparison read that way, and callers rely on it.
inline bool operator==(const TExtendedX87& x, const TExtendedX87& y) {
  return !__builtin_islessgreater(x.Value(), y.Value());
}
inline bool operator!=(const TExtendedX87& x, const TExtendedX87& y) {
  return __builtin_islessgreater(x.Value(), y.Value());
}
inline bool operator>(const TExtendedX87& x, const TExtendedX87& y) { return __builtin_isgreater(x.Value(), y.Value()); }
inline bool operator>=(const TExtendedX87& x, const TExtendedX87& y) {
  return __builtin_isgreaterequal(x.Value(), y.Value());
}
inline bool operator<(const TExtendedX87& x, const TExtendedX87& y) {
  return !__builtin_isgreaterequal(x.Value(), y.Value());
}
inline bool operator<=(const TExtendedX87& x, const TExtendedX87& y) { return !__builtin_isgreater(x.Value(), y.Value()); }

// The relative tolerance factor (nearest to 1E-19) and the absolute tolerance
// (nearest to 1E-17) of the tolerant comparisons.
inline constexpr TExtendedX87 X87RelativeTolerance = TExtendedX87::FromParts(false, 0x3FBF, 0xEC1E4A7DB69561A5ull);
inline constexpr TExtendedX87 X87AbsoluteTolerance = TExtendedX87::FromParts(false, 0x3FC6, 0xB877AA3236A4B449ull);

inline void X87Assign(const TExtendedX87& source, TExtendedX87& destination) {
  std::memcpy(destination.AsBytes, source.AsBytes, 10);
}
inline void X87One(TExtendedX87& destination) { destination = TExtendedX87::FromParts(false, 0x3FFF, 0x8000000000000000ull); }
inline void X87Zero(TExtendedX87& destination) { destination = TExtendedX87(); }
inline void X87Abs(TExtendedX87& destination, const TExtendedX87& source) {
  X87Assign(source, destination);
  destination.AsBytes[9] &= 0x7F;
}

// Rounded to nearest, ties to even. Outside the signed 64-bit range and for
// NaN the result is the most negative 64-bit integer.
int64_t X87Round(const TExtendedX87& value);
// Rounded toward zero; out of range as X87Round.
int64_t X87Trunc(const TExtendedX87& value);
// value minus its truncation toward zero; keeps the sign of the value.
void X87Frac(TExtendedX87& destination, const TExtendedX87& value);
// 10^n by repeated multiplication (n > 0) or division (n < 0) by 10, each step
// rounded to 80 bits: exact up to 10^27.
void X87Power10(TExtendedX87& destination, int32_t n);
// The operand of larger magnitude, copied whole (sign included).
void X87LargerMagnitude(TExtendedX87& destination, const TExtendedX87& a, const TExtendedX87& b);

TX87Class X87Classify(const TExtendedX87& value);
// The exponent without bias: -16382 for denormals, 0 for zero, infinities and NaN.
int X87UnbiasedExponent(const TExtendedX87& value);
inline bool X87IsFinite(const TExtendedX87& value) { return value.AsExtRec80.Exp() != 0x7FFF; }

// Tolerant equality: within 1E-17 absolutely, or within 1E-19 of the larger
// operand, never across a power of two. Infinities and NaN are all equal.
bool X87SameValue(const TExtendedX87& a, const TExtendedX87& b);
// Tolerant equality with a caller-given absolute tolerance.
bool X87SameValueEps(const TExtendedX87& a, const TExtendedX87& b, const TExtendedX87& eps);
// Tolerant three-way comparison: -1 when a < b. Infinities and NaN sort below
// every finite value and are equal among themselves.
int8_t X87CompareValue(const TExtendedX87& a, const TExtendedX87& b);

// The control word the program computes with: 64-bit mantissa, rounding to
// nearest, every exception masked. Set on the main thread when the program
// loads, before any conversion runs.
inline constexpr uint16_t X87ProgramControlWord = 0x133F;
uint16_t X87DefaultControlWord();
uint16_t X87GetControlWord();
void X87SetControlWord(uint16_t cw);
// Every computing thread calls this before it computes: 64-bit precision,
// rounding to nearest, exceptions masked.
void X87PrepareThread();

}  // namespace zavek
