/*
 * Checks an 80-bit floating point type stored in ten bytes, and the X87 functions that calculate,
 * round and compare with it. Expected values are mostly long double expressions, so the tests rely
 * on long double being the x87 format. The control word belongs to the running thread, so a test
 * that changes it has to restore it for the tests that follow.
 */
#include "Common/kernel/ExtendedX87.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

namespace zavek {
namespace {

using X = TExtendedX87;

X Ld(long double v) { return X(v); }
const long double kInf = std::numeric_limits<long double>::infinity();
const long double kNaN = std::numeric_limits<long double>::quiet_NaN();

TEST(ExtendedX87, IsTenPackedBytesInTheX87Layout) {
  X one(1.0);
  // 1.0 has the biased exponent 16383 (0x3FFF), and its integer bit is stored explicitly as the
  // top bit of the mantissa.
  EXPECT_EQ(one.AsExtRec80.Mantissa(), 0x8000000000000000ull);
  EXPECT_EQ(one.AsExtRec80.Exp(), 0x3FFF);
  EXPECT_FALSE(one.AsExtRec80.Sign());
  X minusTwo(-2.0);
  EXPECT_EQ(minusTwo.AsBytes[9], 0xC0);
  EXPECT_EQ(minusTwo.AsBytes[8], 0x00);
  X arr[3];
  EXPECT_EQ(reinterpret_cast<char*>(&arr[1]) - reinterpret_cast<char*>(&arr[0]), 10);
  X z;
  X87One(z);
  EXPECT_EQ(z.Value(), 1.0L);
  X87Zero(z);
  EXPECT_EQ(X87Classify(z), TX87Class::Zero);
}

TEST(ExtendedX87, ToleranceConstantsAreTheNearestValuesToTheirPowers) {
  EXPECT_EQ(X87RelativeTolerance.Value(), 1e-19L);
  EXPECT_EQ(X87AbsoluteTolerance.Value(), 1e-17L);
}

TEST(ExtendedX87, ArithmeticIsOneRoundedX87Operation) {
  // 1 + 2^-64 is not representable: rounds to even (1).
  long double ulpHalf = std::ldexp(1.0L, -64);
  EXPECT_EQ((Ld(1.0L) + Ld(ulpHalf)).Value(), 1.0L);
  // Three half ulps are a tie between 1 + 2^-63 and 1 + 2^-62; the second has the even mantissa,
  // so the sum rounds up to it.
  EXPECT_EQ((Ld(1.0L) + Ld(3 * ulpHalf)).Value(), 1.0L + 4 * ulpHalf);
  EXPECT_EQ((Ld(1.0L) / Ld(3.0L)).Value(), 1.0L / 3.0L);
  EXPECT_EQ((-Ld(2.5L)).Value(), -2.5L);
  EXPECT_EQ(X(0.1).ToDouble(), 0.1);
  EXPECT_EQ(X(0.1f).ToFloat(), 0.1f);
  // 18-digit values survive, which a double would not keep.
  X big(123456789012345678LL);
  EXPECT_EQ(X87Round(big), 123456789012345678LL);
}

TEST(ExtendedX87, ComparisonsWithNaNReadAsTheX87FlagsDo) {
  X nan(kNaN), one(1.0);
  // An unordered compare sets C0, C2 and C3 together, so operators that look for a set flag (==,
  // <, <=) are true and those that need clear flags are false.
  EXPECT_TRUE(nan == one);
  EXPECT_TRUE(nan < one);
  EXPECT_TRUE(nan <= one);
  EXPECT_FALSE(nan != one);
  EXPECT_FALSE(nan > one);
  EXPECT_FALSE(nan >= one);
  X two(2.0);
  EXPECT_TRUE(one < two);
  EXPECT_FALSE(two < one);
  EXPECT_TRUE(one != two);
  EXPECT_FALSE(one == two);
  EXPECT_TRUE(two >= two);
  EXPECT_TRUE(two <= two);
}

TEST(ExtendedX87, OverflowAndDivisionByZeroGiveInfinitiesOnEveryThread) {
  auto check = [] {
    // Each thread has its own control word; with zero divide unmasked the first division would
    // trap.
    X87PrepareThread();
    EXPECT_EQ((X(1.0) / X(0.0)).Value(), kInf);
    EXPECT_EQ((X(-1.0) / X(0.0)).Value(), -kInf);
    EXPECT_TRUE(std::isnan((X(0.0) / X(0.0)).Value()));
    X huge(std::numeric_limits<long double>::max());
    EXPECT_FALSE(X87IsFinite(huge * X(2.0)));
    // 0x033F is all six exceptions masked (0x3F), 64-bit precision (0x300) and rounding to
    // nearest.
    EXPECT_EQ(X87GetControlWord() & 0x0F3F, 0x033F);
  };
  check();
  std::thread t(check);
  t.join();
  // A control word that would unmask traps keeps its precision and rounding
  // but stays masked.
  uint16_t saved = X87GetControlWord();
  // The low bits 0x32 leave invalid operation, zero divide and overflow unmasked; the next line
  // expects 0x3F there again.
  X87SetControlWord(0x1332);
  EXPECT_EQ(X87GetControlWord() & 0x0F3F, 0x033F);
  EXPECT_EQ((X(1.0) / X(0.0)).Value(), kInf);
  X87SetControlWord(saved);
  EXPECT_EQ(X87DefaultControlWord(), X87ProgramControlWord);
}

TEST(ExtendedX87, RoundTruncAndFrac) {
  struct Case {
    long double v;
    int64_t round, trunc;
    long double frac;
  };
  // Round takes ties to the even neighbour (2.5 to 2, 3.5 to 4), Trunc cuts towards zero, and Frac
  // keeps the sign.
  const Case cases[] = {
      {2.5L, 2, 2, 0.5L},     {3.5L, 4, 3, 0.5L},       {-2.7L, -3, -2, -2.7L + 2.0L},
      {-2.75L, -3, -2, -0.75L}, {-0.5L, 0, 0, -0.5L},   {1e18L, 1000000000000000000LL, 1000000000000000000LL, 0.0L},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.v));
    EXPECT_EQ(X87Round(X(c.v)), c.round);
    EXPECT_EQ(X87Trunc(X(c.v)), c.trunc);
    X f;
    X87Frac(f, X(c.v));
    EXPECT_EQ(f.Value(), c.frac);
  }
  // Values out of range and NaN give the x87 integer indefinite, the smallest int64_t.
  EXPECT_EQ(X87Round(X(1e30L)), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(X87Trunc(X(kNaN)), std::numeric_limits<int64_t>::min());
}

TEST(ExtendedX87, Power10IsRepeatedRoundedMultiplicationOrDivision) {
  X r;
  X87Power10(r, 0);
  EXPECT_EQ(r.Value(), 1.0L);
  X87Power10(r, -1);
  EXPECT_EQ(r.Value(), 1.0L / 10.0L);
  X87Power10(r, 27);
  EXPECT_EQ(r.Value(), 1e27L);  // exact up to here
  // Starting from 10, 39 multiplications each round; the literal 1e40L is rounded once and may
  // differ.
  long double p = 10.0L;
  for (int i = 1; i < 40; ++i) p *= 10.0L;
  X87Power10(r, 40);
  EXPECT_EQ(r.Value(), p);
  long double q = 1.0L;
  for (int i = 0; i < 30; ++i) q /= 10.0L;
  X87Power10(r, -30);
  EXPECT_EQ(r.Value(), q);
}

TEST(ExtendedX87, LargerMagnitudePicksByExponentThenMantissaThenFirst) {
  struct Case {
    long double a, b, expected;
  };
  const Case cases[] = {
      {0.0L, -3.0L, -3.0L}, {-3.0L, 0.0L, -3.0L}, {2.0L, -5.0L, -5.0L},
      {-5.0L, 2.0L, -5.0L}, {3.0L, -3.0L, 3.0L},  {-3.0L, 3.0L, -3.0L},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.a));
    X r;
    X87LargerMagnitude(r, X(c.a), X(c.b));
    EXPECT_EQ(r.Value(), c.expected);
  }
}

TEST(ExtendedX87, SameValueIsTolerantWithinAPowerOfTwoOnly) {
  const long double ulp = std::ldexp(1.0L, -63);
  struct Case {
    long double a, b;
    bool same;
  };
  // 1e-30 and 1.5e-30 both lie between 2^-100 and 2^-99 and differ by far less than 1e-17, so they
  // match, while 2e-30 has the next exponent. The pair at 1e10 is one ulp (about 9.3e-10) apart
  // and needs the relative tolerance, which allows about 1e-9 there.
  const Case cases[] = {
      {1.0L, 1.0L + ulp, true},
      {0.9999999999999999999L, 1.0L, false},  // exponents differ
      {1.0E-30L, 1.5E-30L, true},
      {1.0E-30L, 2.0E-30L, false},
      {0.0L, -0.0L, true},
      {-5.0L, 5.0L, false},
      {kInf, kNaN, true},
      {kInf, 1.0L, false},
      {1E400L, 1E401L, true},  // beyond the double range counts as infinite
      {1e10L, 1e10L * (1 + 1e-19L), true},
      {1e10L, 1e10L + 1e-8L, false},
      {1.5L, 1.5L + 1e-18L, true},  // absolute tolerance
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<double>(c.a) << " vs " << static_cast<double>(c.b));
    EXPECT_EQ(X87SameValue(X(c.a), X(c.b)), c.same);
    EXPECT_EQ(X87SameValue(X(-c.a), X(-c.b)), c.same);
  }
}

TEST(ExtendedX87, SameValueEpsUsesOnlyTheGivenTolerance) {
  EXPECT_TRUE(X87SameValueEps(X(0.9L), X(1.1L), X(0.25L)));  // crosses a power of two
  EXPECT_FALSE(X87SameValueEps(X(1.0L), X(1.5L), X(0.25L)));
  // The difference of 2 is within the tolerance of 5, but opposite signs never match unless both
  // are zero or neither is finite.
  EXPECT_FALSE(X87SameValueEps(X(-1.0L), X(1.0L), X(5.0L)));
  EXPECT_TRUE(X87SameValueEps(X(kNaN), X(-kInf), X(0.0L)));
  EXPECT_TRUE(X87SameValueEps(X(0.0L), X(-0.0L), X(0.0L)));
}

TEST(ExtendedX87, CompareValueOrdersToleratingNoise) {
  struct Case {
    long double a, b;
    int expected;
  };
  // Values that are not finite are equal to each other and rank below the finite ones, so 1E400
  // against 1 gives -1.
  const Case cases[] = {
      {-0.0L, 5.0L, -1},  {2.0L, 1.0L, 1},       {-2.0L, -1.0L, -1}, {1E400L, 1.0L, -1},
      {1.0L, kNaN, 1},    {kInf, kNaN, 0},        {0.0L, -0.0L, 0},   {0.0L, 5.0L, -1},
      {3.0L, 3.0L, 0},    {1.0L, 1.0L + 1e-18L, 0}, {1.25L, 1.5L, -1},  {1e-30L, 1.5e-30L, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<double>(c.a) << " vs " << static_cast<double>(c.b));
    EXPECT_EQ(X87CompareValue(X(c.a), X(c.b)), c.expected);
    // Negation turns the order round for finite values only; an infinity of either sign still
    // ranks lowest.
    if (std::isfinite(c.b) && std::fabs(c.a) < 1e300L) {
      EXPECT_EQ(X87CompareValue(X(-c.a), X(-c.b)), -c.expected);
    }
  }
}

}  // namespace
}  // namespace zavek
