/*
 * Checks the conversions between numbers and 8-bit text in both directions: integers, extended
 * values and currency amounts. Fast ways of reading, which take several digits at once or short
 * decimals only, are compared bit for bit with a slower general reading or with plain arithmetic,
 * over fixed edge cases and then many random texts. The random generators start from fixed seeds,
 * so a failure repeats in the next run. Separators come from a settings record passed to most
 * calls, while TextToFloatA depends on process-wide settings that must be set first.
 */
#include "Common/kernel/NumTextA.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/Exception.h"

namespace zavek {
namespace {

// Random numbers for the generated texts, the same in every run.
struct TXorShift {
  // The seed must not be zero: shifts and exclusive ors of zero give zero again, and every number
  // would be the same.
  uint64_t seed;
  uint64_t operator()() {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    return seed;
  }
};

// The program's settings: "." as decimal separator, "," between thousands.
TFormatSettings DotSettings() {
  // Starts from the user's settings, so fields not set below can vary between machines; a test
  // that depends on one has to set it itself.
  TFormatSettings s = TFormatSettings::UserDefault();
  s.DecimalSeparator = '.';
  s.ThousandSeparator = ',';
  return s;
}

TEST(IntegerToText, WritesSignAndAllDigits) {
  char buf[32];
  struct Case {
    int64_t v;
    const char* text;
  };
  // The rows sit at changes of length and at the type limits. The two minimum values matter most,
  // since their magnitude has no positive counterpart in the same signed type.
  const Case cases[] = {
      {0, "0"},
      {7, "7"},
      {-7, "-7"},
      {10, "10"},
      {99, "99"},
      {100, "100"},
      {2147483647, "2147483647"},
      {std::numeric_limits<int32_t>::min(), "-2147483648"},
      {4294967295LL, "4294967295"},
      {4294967296LL, "4294967296"},
      {-1000000000000000000LL, "-1000000000000000000"},
      {std::numeric_limits<int64_t>::max(), "9223372036854775807"},
      {std::numeric_limits<int64_t>::min(), "-9223372036854775808"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_STREQ(Int64ToPChar(buf, c.v), c.text);
    // The 32-bit functions get the same rows wherever the value fits, so both widths must write
    // the same text.
    if (c.v >= std::numeric_limits<int32_t>::min() && c.v <= std::numeric_limits<int32_t>::max()) {
      EXPECT_STREQ(IntToPChar(buf, static_cast<int32_t>(c.v)), c.text);
      IntToDigits(static_cast<int32_t>(c.v), buf);
      EXPECT_STREQ(buf, c.text);
    }
  }
  EXPECT_EQ(UInt64ToDigits(buf, std::numeric_limits<uint64_t>::max(), false), 20);
  EXPECT_STREQ(buf, "18446744073709551615");
  // The flag only puts a minus before the magnitude, which allows -18446744073709551615, a value
  // no int64_t holds. The returned length counts the sign: 20 digits and 1.
  EXPECT_EQ(UInt64ToDigits(buf, std::numeric_limits<uint64_t>::max(), true), 21);
  EXPECT_STREQ(buf, "-18446744073709551615");
  EXPECT_EQ(UInt32ToDigits(buf, 4294967295u, false), 10);
  EXPECT_STREQ(buf, "4294967295");
  EXPECT_EQ(UInt32ToDigits(buf, 5, true), 2);
  EXPECT_STREQ(buf, "-5");
}

TEST(IntegerToText, HexadecimalIsUpperCaseAndPaddedToTheMinimum) {
  char buf[32];
  struct Case {
    uint64_t v;
    int min;
    const char* text;
    // The expected return value, which counts digits without the padding: 0xABC padded to six is
    // written as "000ABC" and returns 3. Zero counts as one digit.
    int significant;
  };
  const Case cases[] = {
      {0x1234, 0, "1234", 4}, {0xABC, 6, "000ABC", 3}, {0, 0, "0", 1}, {0xF, 1, "F", 1},
      {0xABC, 2, "ABC", 3},   {0xFFFFFFFFFFFFFFFFull, 0, "FFFFFFFFFFFFFFFF", 16},
      {0x1, 16, "0000000000000001", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(UInt64ToHexDigits(buf, c.v, c.min), c.significant);
    EXPECT_STREQ(buf, c.text);
    if (c.v <= 0xFFFFFFFFu) {
      EXPECT_EQ(UInt32ToHexDigits(buf, static_cast<uint32_t>(c.v), c.min), c.significant);
      EXPECT_STREQ(buf, c.text);
    }
  }
}

TEST(TextToInteger, ReadsOptionalMinusAndDigitsOnly) {
  struct Case {
    const char* text;
    int64_t v;
  };
  // An empty text and a lone minus read as 0 and are not errors. Leading zeros don't count towards
  // overflow, so 27 digits can still read as 1.
  const Case cases[] = {
      {"", 0},       {"-", 0},       {"0", 0}, {"007", 7}, {"-42", -42}, {"123456789012345678", 123456789012345678LL},
      {"9223372036854775807", std::numeric_limits<int64_t>::max()},
      {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
      {"000000000000000000000000001", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(PCharToInt64(c.text), c.v);
  }
}

// Digits alone, at every length the eight-at-a-time reading splits
// differently, and one byte next to the digits' range (or an 8-bit byte whose
// low half looks like a digit) anywhere in them.
TEST(DigitsText, TellsDigitsFromAnyOtherByteAtAnyPlace) {
  for (int len = 0; len <= 20; ++len) {
    std::string digits;
    // Steps of 7 modulo 10 run through 0, 7, 4, 1, 8, 5, 2, 9, 6, 3, so ten places hold all ten
    // digits.
    for (int i = 0; i < len; ++i) digits += static_cast<char>('0' + (i * 7) % 10);
    // Length 0 is included: a text without bytes counts as digits.
    ASSERT_TRUE(IsDigitsText(digits.data(), len)) << len;
    for (int at = 0; at < len; ++at)
      for (char c : {'/', ':', ' ', '\0', '\x80', '\xB5', '\xF9', 'a'}) {
        // Each round spoils one byte of a fresh copy, so a refusal can only come from that place.
        // The NUL among the bytes shows that the length, not a terminator, ends the text.
        std::string v = digits;
        v[static_cast<size_t>(at)] = c;
        ASSERT_FALSE(IsDigitsText(v.data(), len)) << "length " << len << " at " << at << " byte " << int(c);
      }
  }
}

// The reading of up to eight digits in one word against the digits' own
// value: every length around the word's, the 64-bit limits, and random texts
// of digits, signs, blanks and bytes next to the digits' range.
TEST(TextToInteger, EveryLengthReadsAsItsDigitsSay) {
  // The value an optional "-" and digits stand for, or false for any other
  // text and for a value outside the 64-bit range.
  const auto expected = [](const std::string& t, int64_t& v) {
    const bool negative = !t.empty() && t[0] == '-';
    // 128 bits hold one step past the limit without wrapping: the loop leaves as soon as m exceeds
    // 2^63, so m stays far below the 128-bit range however long the text is.
    __int128 m = 0;
    for (size_t i = negative ? 1 : 0; i < t.size(); ++i) {
      if (t[i] < '0' || t[i] > '9') return false;
      m = m * 10 + (t[i] - '0');
      if (m > (__int128{1} << 63)) return false;
    }
    if (negative) m = -m;
    // 2^63 passes the loop because it is right with a minus; without one it is too large and is
    // refused here.
    if (m > std::numeric_limits<int64_t>::max()) return false;
    v = static_cast<int64_t>(m);
    return true;
  };
  const auto agree = [&](const std::string& t) {
    int64_t want = 0;
    const bool ok = expected(t, want);
    try {
      const int64_t got = PCharToInt64(t.data(), static_cast<int>(t.size()));
      // A returned value must be both expected and equal, and an exception is right only when the
      // text has no value. An exception of another type is not caught and fails the test.
      return ok && got == want;
    } catch (const EConvertError&) {
      return !ok;
    }
  };
  const char* fixed[] = {"",          "-",          "0",          "-0",          "00000000",    "-00000000",
                         "1",         "12345678",   "99999999",   "-99999999",   "100000000",   "-100000000",
                         "123456789", "1234567-",   "1234567+",   "+1234567",    "--1234567",   "1234 678",
                         "1234567/",  "1234567:",   "\x80",       "-\xB5",       "9223372036854775807",
                         "-9223372036854775808",    "9223372036854775808",       "-9223372036854775809",
                         "0000000000000000009223372036854775807"};
  for (const char* t : fixed) EXPECT_TRUE(agree(t)) << "\"" << t << "\"";
  for (int len = 1; len <= 20; ++len)
    for (const char* sign : {"", "-"}) {
      // Eighteen nines fit into 64 bits and nineteen don't, so this run crosses from accepted to
      // refused texts. The power of ten below it crosses later, between 10^18 and 10^19.
      const std::string nines = sign + std::string(static_cast<size_t>(len), '9');
      EXPECT_TRUE(agree(nines)) << nines;
      EXPECT_TRUE(agree(sign + std::string("1") + std::string(static_cast<size_t>(len - 1), '0'))) << len;
    }

  // Nine to nineteen digits are read as two or three words: a byte next to
  // the digits at any place of any word is refused, and the largest values
  // of each length read whole.
  for (int len = 9; len <= 19; ++len)
    for (const char* sign : {"", "-"}) {
      // At 19 digits the number is 9876543210987654321, beyond the 64-bit limit, so there both
      // sides have to refuse it.
      const std::string digits = sign + std::string("98765432109876543210").substr(0, static_cast<size_t>(len));
      EXPECT_TRUE(agree(digits)) << digits;
      // Starts after the minus, so that only digits are replaced.
      for (size_t at = digits[0] == '-' ? 1 : 0; at < digits.size(); ++at)
        for (char bad : {'/', ':', ' ', '\xB9'}) {
          std::string t = digits;
          t[at] = bad;
          EXPECT_TRUE(agree(t)) << "\"" << t << "\"";
        }
    }

  TXorShift next{0x94D049BB133111EBull};
  // Fifty digits against six other bytes keep many random texts readable for long stretches; with
  // equal shares nearly all of them would fail at the first bytes.
  static constexpr char kBytes[] = "01234567890123456789012345678901234567890123456789-+ /:\xB0";
  std::string t;
  int failures = 0;
  // Stops after ten failures so that one broken rule doesn't flood the output.
  for (int i = 0; i < 300000 && failures < 10; ++i) {
    t.clear();
    const int n = static_cast<int>(next() % 21);
    if (i % 2 == 0) {
      // Digits with an optional minus.
      if (next() % 3 == 0) t.push_back('-');
      for (int k = 0; k < n; ++k) t.push_back(static_cast<char>('0' + next() % 10));
    } else {
      // The subtracted 1 leaves out the literal's closing NUL.
      for (int k = 0; k < n; ++k) t.push_back(kBytes[next() % (sizeof kBytes - 1)]);
    }
    if (!agree(t)) {
      ++failures;
      ADD_FAILURE() << "\"" << t << "\"";
    }
  }
}

TEST(TextToInteger, RefusesBlanksSignsLettersAndOverflow) {
  const char* bad[] = {" 1", "1 ", "+1", "1a", "--1", "1-", "1.0", "9223372036854775808", "-9223372036854775809",
                       "99999999999999999999", "18446744073709551616"};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    EXPECT_THROW(PCharToInt64(text), EConvertError);
  }
  try {
    // Checks the wording as well as the type. FAIL is reached only when nothing was thrown.
    PCharToInt64(" 1");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "Ошибка преобразования текста \" 1\" в целое число.");
  }
  // The 8-bit text is shown in the message as the user wrote it.
  try {
    // The bytes 0xC0 and 0xC1 are windows-1251 letters; the message has them converted to UTF-8,
    // as the expected literal shows.
    PCharToInt64("\xC0\xC1", 2);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "Ошибка преобразования текста \"АБ\" в целое число.");
  }
  // The explicit length ends the text; a NUL inside it is a bad byte.
  EXPECT_EQ(PCharToInt64("12345", 3), 123);
  // The literal is split so that the 2 is not taken into the octal escape: "\02" would be a single
  // byte.
  EXPECT_THROW(PCharToInt64("1\0" "2", 3), EConvertError);
}

TEST(TextToInteger, TrimSpacesMovesTheRestToTheStart) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {{"  ab c  ", "ab c"}, {"abc", "abc"}, {"    ", ""}, {"", ""}, {" x", "x"}, {"x ", "x"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    char buf[32];
    std::strcpy(buf, c.in);
    int len = static_cast<int>(std::strlen(buf));
    // The trimmed text begins at the buffer's own start, so the old pointer stays good. The length
    // is passed by reference and changed along with it, and blanks between words stay.
    EXPECT_EQ(PCharTrimSpaces(buf, len), buf);
    EXPECT_EQ(len, static_cast<int>(std::strlen(c.out)));
    EXPECT_STREQ(buf, c.out);
  }
}

// The mantissa steps as the conversion defines them, for the long texts that
// leave the exact integer range.
long double StepwiseMantissa(const char* digits) {
  long double m = 0.0L;
  for (const char* p = digits; *p; ++p) {
    m = m * 10.0L;
    // The character code goes in first and 48 comes off afterwards, in two rounded steps. For
    // 18446744073709551615 the last sum is 2^64 + 47, a tie that rounds to 2^64 + 48, and taking
    // off 48 leaves 2^64 instead of 2^64 - 1. Adding the digit's value directly would give another
    // result.
    m = m + static_cast<long double>(static_cast<unsigned char>(*p));
    m = m - 48.0L;
  }
  return m;
}

TEST(TextToFloat, ReadsExtendedValuesExactlyByTheDefinedSteps) {
  const TFormatSettings s = DotSettings();
  struct Case {
    const char* text;
    bool ok;
    long double v;
  };
  const long double inf = std::numeric_limits<long double>::infinity();
  (void)inf;
  // Missing digits are accepted where a point or an exponent letter stands, so "." and "e5" give 0
  // and "1e" gives 1. Too large a result is refused, but too small a one is not: 1E-4951 is below
  // half of the smallest denormal, about 3.65E-4951, and reads as 0.
  const Case cases[] = {
      {"  -1.5E3  ", true, -1500.0L},
      {"0.1", true, 1.0L / 10.0L},
      {".", true, 0.0L},
      {"e5", true, 0.0L},
      {"5.", true, 5.0L},
      {"+.5", true, 0.5L},
      {"1e", true, 1.0L},
      {"123456789012345678", true, 123456789012345678.0L},
      {"0.000000000000000001", true, 1.0L / 1e18L},
      {"1E-4951", true, 1.0L / 1e31L / 1e416L / 1e4504L},
      {"0E99999", true, 0.0L},
      {"-0", true, -0.0L},
      {"1E99999", false, 0},
      {"1E4933", false, 0},
      {"1,5", false, 0},
      {"", false, 0},
      {"   ", false, 0},
      {"-", false, 0},
      {"+", false, 0},
      {"1 2", false, 0},
      {"1e5x", false, 0},
      {"--1", false, 0},
      {"0x10", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The value set beforehand shows whether a refused text has written to the result.
    TExtendedX87 v(123.0);
    EXPECT_EQ(TextToExtendedA(c.text, static_cast<int>(std::strlen(c.text)), v, s), c.ok);
    if (c.ok) {
      EXPECT_EQ(v.Value(), c.v);
      // Minus zero compares equal to zero, so the sign needs a check of its own.
      EXPECT_EQ(std::signbit(v.Value()), std::signbit(c.v));
    } else {
      EXPECT_EQ(v.Value(), 123.0L);  // untouched
    }
  }
}

TEST(TextToFloat, LongMantissasRoundAtEveryStepAndScaleThroughTheTables) {
  const TFormatSettings s = DotSettings();
  // Past 2^64 the "+ byte" step rounds before "- 48" does: 2^64 - 1 comes
  // out as 2^64, as the steps define it.
  for (const char* digits : {"123456789012345678901234567890", "18446744073709551615", "18446744073709551614"}) {
    SCOPED_TRACE(digits);
    TExtendedX87 v;
    ASSERT_TRUE(TextToExtendedA(digits, static_cast<int>(std::strlen(digits)), v, s));
    EXPECT_EQ(v.Value(), StepwiseMantissa(digits));
  }
  TExtendedX87 v;
  ASSERT_TRUE(TextToExtendedA("18446744073709551615", 20, v, s));
  EXPECT_EQ(v.Value(), 18446744073709551616.0L);
  // 10^-43: one division by 10^11 and one by 10^32.
  ASSERT_TRUE(TextToExtendedA("1234.5e-42", 10, v, s));
  TExtendedX87 p11, p32;
  X87Power10(p11, 11);
  X87Power10(p32, 32);
  // Each division rounds, so the expected value repeats both of them in the same order; the
  // literal 1234.5e-42L is rounded once and may end in other bits.
  EXPECT_EQ(v.Value(), 12345.0L / p11.Value() / p32.Value());
}

// The shortcut for short plain decimals against the general reading: texts
// built near its limits (19 digits, 27 fraction digits, signs, blanks, zeros,
// the largest mantissas) and random texts over the bytes that matter.
TEST(TextToFloat, ShortDecimalShortcutReadsAsTheGeneralWay) {
  // The usual separators, and those the reading could take for something
  // else: a blank (also skipped around the number), a sign, a digit, an
  // exponent letter and NUL.
  std::vector<TFormatSettings> settings;
  for (char c : {'.', ',', ' ', '-', '+', '5', 'e', '\0'}) {
    settings.push_back(DotSettings());
    settings.back().DecimalSeparator = c;
  }
  TXorShift next{0x9E3779B97F4A7C15ull};
  auto same = [](const std::string& text, const TFormatSettings& s) {
    // Both results start from the same 7.0, so a refused text that leaves them alone still
    // compares equal, and one that writes in just one reading is noticed. The byte comparison also
    // tells -0 from 0.
    TExtendedX87 fast(7.0L), plain(7.0L);
    const bool a = TextToExtendedA(text.data(), static_cast<int>(text.size()), fast, s);
    const bool b = TextToExtendedPlainA(text.data(), static_cast<int>(text.size()), plain, s);
    return a == b && std::memcmp(fast.AsBytes, plain.AsBytes, 10) == 0;
  };
  const char* fixed[] = {"0",    "-0",   "+0",   "0.",   ".0",   ".",    "-.",   "9999999999999999999",
                         "18446744073709551615", "1844674407370955161.5", "0.000000000000000000000000001",
                         "0.0000000000000000000000000001", "  -12.50  ", "1.", "-", "", " ", "1e3", "1.5E-2",
                         "00000000000000000001", "0000000000000000000.1",
                         // Where one word of eight bytes ends and the next reading begins.
                         "12345678", "123456789", "-12345678", "+12345678", "-123456789", "1234567.", "1234567.8",
                         "12345678.9", "12345678.12345678", "123456789.1", "1.23456789", ".12345678", "-.1234567",
                         "+.5", "5.", ".5", "-5.", "1.5.", "1..5", "12.34.5", " 5", "5 ", " -5.5", "-5 5", "--5",
                         "-+5", "5-", "5e", "e5", "0e0", "1\x80", "\xB5",
                         // Fractions whose reading is rounded, long and the longest.
                         "0.1", "0.3", "2.675", "-1.1", "0.3333333333333333333", "9.999999999999999999",
                         "0.0000000000000000001", "1.000000000000000001", "999999999.9999999999"};
  // Fixed texts run under every separator, so a text with a point is also tried where the point is
  // an ordinary bad byte.
  for (const TFormatSettings& s : settings)
    for (const char* t : fixed) EXPECT_TRUE(same(t, s)) << t << " with separator " << int(s.DecimalSeparator);

  // The written \0 comes before the literal's own closing NUL, and the full sizeof is used below,
  // so NUL bytes are drawn into the texts as well.
  static constexpr char kBytes[] = "0123456789012345678901234567890123456789.,-+ eE\0";
  std::string text;
  int failures = 0;
  for (int i = 0; i < 2000000 && failures < 10; ++i) {
    // Every fourth text takes one of the odd separators in turn, from index 2 on; the others
    // alternate between '.' and ','. For i = 7 the index is 2 + 1 % 6 = 3, the minus sign.
    const TFormatSettings& s = settings[i % 4 == 3 ? 2 + (i / 4) % (settings.size() - 2) : i & 1];
    text.clear();
    if (i % 4 == 0) {
      // Random bytes of numbers.
      const int n = static_cast<int>(next() % 24);
      for (int k = 0; k < n; ++k) text.push_back(kBytes[next() % (sizeof kBytes)]);
    } else {
      // A well-formed decimal of up to 21 digits, its separator anywhere.
      if (next() % 3 == 0) text.push_back(next() % 2 ? '-' : '+');
      const int n = 1 + static_cast<int>(next() % 21);
      // Gives -1 to n. At 0 the separator comes before the first digit; at -1 and n the loop never
      // meets it and the text is a whole number.
      const int sep = static_cast<int>(next() % (n + 2)) - 1;
      const bool big = next() % 2 == 0;
      for (int k = 0; k < n; ++k) {
        if (k == sep) text.push_back(s.DecimalSeparator);
        // The big texts have only 8 and 9 in their first 19 places, which keeps long mantissas
        // above 2^63 and near 10^19, where 64 bits are almost used up.
        text.push_back(static_cast<char>('0' + (big && k < 19 ? 9 - next() % 2 : next() % 10)));
      }
      if (next() % 8 == 0) text.append("  ");
    }
    if (!same(text, s)) {
      ++failures;
      ADD_FAILURE() << "\"" << text << "\" with separator " << int(s.DecimalSeparator);
    }
  }
}

// A short decimal's digits divided by its power of ten, correctly rounded as
// one FPU division rounds it: every scale, digits of every length, the
// exact quotients (multiples of 5^f), and the digits around 2^63 and 10^19.
TEST(TextToFloat, AShortDecimalReadsToTheQuotientOneDivisionGives) {
  TXorShift next{0xD1B54A32D192ED03ull};
  int failures = 0;
  auto check = [&](uint64_t digits, int fraction, bool negative) {
    TShortDecimalA d;
    d.Digits = digits;
    d.Fraction = fraction;
    d.Negative = negative;
    // A 64-bit integer fits the 64-bit mantissa exactly, and so does each power in the table, so
    // the division below is the only step that rounds.
    long double q = static_cast<long double>(digits);
    if (fraction > 0) q /= static_cast<long double>(kPow10U64[fraction]);
    const TExtendedX87 want(negative ? -q : q), got = ShortDecimalToExtendedA(d);
    // All failures are counted but only the first ten are reported; the count is checked after the
    // loops.
    if (std::memcmp(want.AsBytes, got.AsBytes, 10) != 0 && ++failures <= 10)
      ADD_FAILURE() << digits << " / 10^" << fraction << (negative ? " negative" : "");
  };
  constexpr uint64_t kMax = 9999999999999999999ull;
  uint64_t pow5 = 1;
  for (int f = 0; f <= 19; ++f) {
    // Quotients are exact when the digits are a multiple of 5^f, because dividing by 10^f then
    // leaves only a power of two below the line. The last two entries are the smallest such
    // multiple above zero and the largest that nineteen digits allow.
    const uint64_t edges[] = {0, 1, 5, 9, kPow10U64[f] - 1, kPow10U64[f], kPow10U64[f] + 1, 0x7FFFFFFFFFFFFFFF,
                              0x8000000000000000, 0x8000000000000001, kMax, kMax - 1, pow5, kMax / pow5 * pow5};
    for (uint64_t m : edges)
      for (bool negative : {false, true}) check(m, f, negative);
    for (int i = 0; i < 20000; ++i) {
      // Drawing the length first gives short numbers as large a share as long ones; a plain random
      // 64-bit value would nearly always have 19 or 20 digits.
      const int len = 1 + static_cast<int>(next() % 19);
      uint64_t m = next() % kPow10U64[len];
      // For f = 3 the digits 1234 become 1234 / 125 * 125 = 1125, and 1125 / 1000 is 9/8, exact in
      // binary.
      if (i % 4 == 0) m = m / pow5 * pow5;  // an exact quotient
      check(m, f, i % 3 == 0);
    }
    if (f < 19) pow5 *= 5;
  }
  EXPECT_EQ(failures, 0);
}

// Eight bytes at a time: every byte value at every place of every length,
// and the values of every length.
TEST(TextToFloat, EightDigitsAtATimeTellEveryByteAndValue) {
  for (int len = 1; len <= 8; ++len)
    for (int at = 0; at < len; ++at)
      for (int c = 0; c < 256; ++c) {
        char b[8];
        // The bytes behind the given length are digits too. If they were read into the value, the
        // comparison with the first len characters would fail.
        std::memset(b, '5', sizeof b);
        b[at] = static_cast<char>(c);
        uint64_t v = 0;
        const bool digit = c >= '0' && c <= '9';
        // Asserts instead of expecting, since one wrong mask could otherwise print thousands of
        // failures.
        ASSERT_EQ(EightDigitsA(b, len, v), digit) << len << " " << at << " " << c;
        if (digit) {
          ASSERT_EQ(v, std::stoull(std::string(b, static_cast<size_t>(len))));
        }
      }
  uint64_t v = 0;
  for (const char* t : {"0", "7", "10", "999", "1000", "65535", "00000001", "12345678", "99999999"}) {
    ASSERT_TRUE(EightDigitsA(t, static_cast<int>(std::strlen(t)), v)) << t;
    EXPECT_EQ(v, std::stoull(t)) << t;
  }
  // Lengths outside 1 to 8 are refused, the empty text too, although PCharToInt64 reads that as 0.
  EXPECT_FALSE(EightDigitsA("123456789", 9, v));
  EXPECT_FALSE(EightDigitsA("", 0, v));
}

// A short decimal's reading stands in for the general conversion: whatever
// it takes must read to the general reading's bits.
TEST(TextToFloat, AShortDecimalIsReadAsTheConversionReadsIt) {
  TFormatSettings comma = DotSettings();
  comma.DecimalSeparator = ',';
  const TFormatSettings settings[] = {DotSettings(), comma};
  // Whether the text is taken, and then whether its bits are the conversion's.
  auto agree = [](const std::string& text, const TFormatSettings& s, bool* taken = nullptr) {
    TShortDecimalA d;
    const bool read = ReadShortDecimalA(text.data(), static_cast<int>(text.size()), s.DecimalSeparator, d);
    if (taken) *taken = read;
    // A text the short reading leaves alone is no disagreement. The taken flag reports it to the
    // caller, so the fixed rows can still check which texts are refused.
    if (!read) return true;
    TExtendedX87 v(7.0L);
    const TExtendedX87 mine = ShortDecimalToExtendedA(d);
    return TextToExtendedPlainA(text.data(), static_cast<int>(text.size()), v, s) &&
           std::memcmp(v.AsBytes, mine.AsBytes, 10) == 0;
  };
  // The limit goes by digits written and not by value: nineteen nines are taken, while twenty
  // digits are refused even when they only say 1. A lone point is refused here although the
  // general reading gives 0 for it.
  const struct {
    const char* text;
    bool taken;
  } fixed[] = {{"0", true},      {"-0", true},    {"+0", true},   {"0.", true},    {".0", true},
               {".", false},     {"-.", false},   {"+", false},   {"", false},     {"  ", false},
               {"-0.00", true},  {"  7 ", true},  {"+7", true},   {"007", true},   {"1.50", true},
               {"1e3", false},   {"1.5.", false}, {"1 5", false}, {"--1", false},  {"9999999999999999999", true},
               {"10000000000000000000", false},   {"0.000000000000000000000000001", false},
               {"1844674407370955161.5", false},   {"00000000000000000001", false}, {"0000000000000000000.1", false}};
  for (const TFormatSettings& s : settings)
    for (const auto& c : fixed) {
      std::string t = c.text;
      // Puts the separator of the current settings in place of the point, so one table serves
      // both.
      std::replace(t.begin(), t.end(), '.', s.DecimalSeparator);
      bool taken = false;
      EXPECT_TRUE(agree(t, s, &taken)) << "\"" << t << "\"";
      EXPECT_EQ(taken, c.taken) << "\"" << t << "\"";
    }

  TXorShift next{0x2545F4914F6CDD1Dull};
  static constexpr char kBytes[] = "01234567890123456789.,-+ e";
  std::string text;
  int failures = 0;
  for (int i = 0; i < 500000 && failures < 10; ++i) {
    const TFormatSettings& s = settings[i & 1];
    text.clear();
    if (i % 3 == 0) {
      const int n = static_cast<int>(next() % 24);
      for (int k = 0; k < n; ++k) text.push_back(kBytes[next() % (sizeof kBytes - 1)]);
    } else {
      if (next() % 3 == 0) text.push_back(next() % 2 ? '-' : '+');
      const int n = 1 + static_cast<int>(next() % 21);
      // As in the shortcut's test, -1 and n leave the text without a separator.
      const int sep = static_cast<int>(next() % (n + 2)) - 1;
      for (int k = 0; k < n; ++k) {
        if (k == sep) text.push_back(s.DecimalSeparator);
        text.push_back(static_cast<char>('0' + next() % 10));
      }
      if (next() % 8 == 0) text.append(" ");
    }
    if (!agree(text, s)) {
      ++failures;
      ADD_FAILURE() << "\"" << text << "\" with separator " << s.DecimalSeparator;
    }
  }
}

TEST(TextToFloat, ProcessWideSettingsUseTheDotAndTheTypedOutput) {
  // Has to come before TextToFloatA, which takes no settings of its own. The change is
  // process-wide and is not undone at the end of the test.
  SetProgramFormatSettings();
  unsigned char out[10] = {};
  EXPECT_TRUE(TextToFloatA("2.5", out, fvExtended));
  TExtendedX87 v;
  std::memcpy(v.AsBytes, out, 10);
  EXPECT_EQ(v.Value(), 2.5L);
  EXPECT_FALSE(TextToFloatA("2,5", out, fvExtended));
  int64_t c = 0;
  // A currency value is an int64_t counting ten-thousandths, so 2.5 is 25000.
  EXPECT_TRUE(TextToFloatA("2.5", &c, fvCurrency));
  EXPECT_EQ(c, 25000);
  TFormatSettings comma = DotSettings();
  comma.DecimalSeparator = ',';
  EXPECT_TRUE(TextToFloatFmtA("2,5", &c, fvCurrency, comma));
  EXPECT_EQ(c, 25000);
}

TEST(TextToCurrency, CountsTenThousandthsWithoutFloatArithmetic) {
  const TFormatSettings s = DotSettings();
  struct Case {
    const char* text;
    bool ok;
    int64_t v;
  };
  // The largest amount is 2^63 - 1 ten-thousandths, 922337203685477.5807, so one more in the last
  // place is refused. A long text can still fit once scaled: 92233720368547758070e-5 is that same
  // amount. Zero digits give 0 whatever the exponent.
  const Case cases[] = {
      {"12.34567", true, 123456},  // truncated, not rounded
      {"1e-5", true, 0},
      {"-1.5", true, -15000},
      {" 3 ", true, 30000},
      {"0.0001", true, 1},
      {"1e14", true, 1000000000000000000LL},
      {"922337203685477.5807", true, std::numeric_limits<int64_t>::max()},
      {"-922337203685477.5807", true, -std::numeric_limits<int64_t>::max()},
      {"922337203685478", false, 0},
      {"1e15", false, 0},
      // Every digit counts: an amount too long for the range is refused or
      // scaled as a whole, never read as a smaller number.
      {"922337203685477.5808", false, 0},
      {"99999999999999999999", false, 0},
      {"92233720368547758070e-5", true, std::numeric_limits<int64_t>::max()},
      {"0.123456789012345678901234", true, 1234},
      {"0e2000000000", true, 0},
      {"5e-2000000000", true, 0},
      {"", false, 0},
      {"-", false, 0},
      {"1,5", false, 0},
      {"1.5x", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // 77 must still be there after a refusal.
    int64_t v = 77;
    EXPECT_EQ(TextToCurrencyA(c.text, static_cast<int>(std::strlen(c.text)), v, s), c.ok);
    EXPECT_EQ(v, c.ok ? c.v : 77);
  }
}

std::string Text(long double v, TFloatFormat f, int precision, int digits, bool allowExponent,
                 const TFormatSettings& s = DotSettings()) {
  char buf[kFloatTextBufferSize];
  TExtendedX87 x(v);
  int n = FloatToTextA(buf, x, f, precision, digits, s, allowExponent);
  // The returned length has to match the terminator's place, since callers may use either.
  EXPECT_EQ(n, static_cast<int>(std::strlen(buf)));
  return std::string(buf, static_cast<size_t>(n));
}

TEST(FloatToText, WritesEveryFormat) {
  const long double inf = std::numeric_limits<long double>::infinity();
  struct Case {
    long double v;
    TFloatFormat f;
    // Precision is the number of significant digits. The second number means decimals in the
    // fixed, number and currency formats, but the least number of exponent digits in the others:
    // 1E20 with 3 becomes "1E020".
    int precision, digits;
    bool allowExponent;
    const char* text;
  };
  // Fixed formats round halves away from zero, so 2.5 gives "3" where X87Round gives 2. Rounding
  // works on the decimal digits, which is how 9.995 reaches "10.00". The exponent format writes a
  // plus sign before the exponent and the general format does not.
  const Case cases[] = {
      {0.5L, ffGeneral, 15, 0, false, "0.5"},
      {1E20L, ffGeneral, 15, 0, true, "1E20"},
      {0.0001L, ffGeneral, 15, 0, true, "0.0001"},
      {0.00001L, ffGeneral, 15, 0, true, "1E-5"},
      {123456.789L, ffGeneral, 18, 0, false, "123456.789"},
      {1E20L, ffGeneral, 15, 3, true, "1E020"},
      {-1.25e-7L, ffGeneral, 15, 3, true, "-1.25E-007"},
      {0.1L, ffGeneral, 18, 0, false, "0.1"},
      {1.0L / 3.0L, ffGeneral, 18, 0, false, "0.333333333333333333"},
      {2.0L / 3.0L, ffGeneral, 15, 0, false, "0.666666666666667"},
      {123456789012345678.0L, ffGeneral, 18, 0, false, "123456789012345678"},
      {1e18L, ffGeneral, 18, 0, false, "1000000000000000000"},
      // More integer digits than the generator holds: exponent, never short.
      {1e25L, ffGeneral, 18, 0, false, "1E25"},
      {-1234.5L, ffNumber, 18, 2, false, "-1,234.50"},
      {1234567.0L, ffNumber, 18, 0, false, "1,234,567"},
      {123.0L, ffNumber, 18, 1, false, "123.0"},
      {0.0L, ffFixed, 18, 4, false, "0.0000"},
      {1E-18L, ffFixed, 18, 4, false, "0.0000"},
      {0.0L, ffFixed, 18, 0, false, "0"},
      {2.5L, ffFixed, 18, 0, false, "3"},
      {-2.5L, ffFixed, 18, 0, false, "-3"},
      {0.5L, ffFixed, 18, 0, false, "1"},
      {0.049L, ffFixed, 18, 1, false, "0.0"},
      {0.05L, ffFixed, 18, 1, false, "0.1"},
      {-0.004L, ffFixed, 18, 2, false, "0.00"},  // rounds to nothing: no sign
      {9.995L, ffFixed, 18, 2, false, "10.00"},
      {0.00123L, ffFixed, 18, 4, false, "0.0012"},
      {1.5L, ffFixed, 2, 18, false, "1.50"},  // precision + 1 digits at most
      {1e19L, ffFixed, 18, 2, false, "1E19"},   // more digits than precision: general
      {1.0L, ffExponent, 15, 3, false, "1.00000000000000E+000"},
      {-12345.678L, ffExponent, 4, 2, false, "-1.235E+04"},
      {0.00012L, ffExponent, 3, 0, false, "1.20E-4"},
      {-0.0L, ffGeneral, 15, 0, false, "0"},
      {-0.0L, ffFixed, 15, 2, false, "0.00"},
      {inf, ffFixed, 18, 2, false, "INF"},
      {-inf, ffGeneral, 18, 0, false, "-INF"},
      {std::numeric_limits<long double>::quiet_NaN(), ffGeneral, 18, 0, false, "NAN"},
      {std::numeric_limits<long double>::denorm_min(), ffGeneral, 3, 0, true, "3.65E-4951"},
      {std::numeric_limits<long double>::max(), ffGeneral, 5, 0, true, "1.1897E4932"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Text(c.v, c.f, c.precision, c.digits, c.allowExponent), c.text);
  }
}

TEST(FloatToText, TinyValuesWithoutExponentWriteEveryLeadingZero) {
  // One "0" per decimal place: the text of a tiny value is long, and the
  // buffer of kFloatTextBufferSize bytes holds the longest.
  struct Case {
    long double v;
    int precision;
    // Zeros between the point and the first digit: 1e-99 has 98. The smallest denormal, about
    // 3.65E-4951, has 4950, which is the maximum the constant stands for.
    int zeros;
    const char* digits;
  };
  const Case cases[] = {
      {1e-99L, 15, 98, "1"},
      {-1e-300L, 15, 299, "1"},
      {1.5e-4000L, 18, 3999, "15"},
      {std::numeric_limits<long double>::denorm_min(), 3, kFloatTextMaxLeadingZeros, "365"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zeros);
    const std::string sign = c.v < 0 ? "-" : "";
    EXPECT_EQ(Text(c.v, ffGeneral, c.precision, 0, false), sign + "0." + std::string(size_t(c.zeros), '0') + c.digits);
  }
  const std::string longest = Text(-std::numeric_limits<long double>::denorm_min(), ffGeneral, 18, 0, false);
  // Strictly less, because the closing NUL needs a byte as well.
  EXPECT_LT(static_cast<int>(longest.size()), kFloatTextBufferSize);
  // The 3 counts the characters of "-0." before the zeros.
  EXPECT_EQ(longest.substr(0, 3 + size_t(kFloatTextMaxLeadingZeros)),
            "-0." + std::string(size_t(kFloatTextMaxLeadingZeros), '0'));
}

TEST(FloatToText, CurrencyFollowsThePatternOfTheSettings) {
  TFormatSettings s = DotSettings();
  s.CurrencyString = "\xF0.";  // "р."
  s.ThousandSeparator = ' ';
  struct Case {
    long double v;
    int pos, neg;
    const char* text;
  };
  const Case cases[] = {
      {1234.5L, 3, 8, "1 234.50 \xF0."},  {-1234.5L, 3, 8, "-1 234.50 \xF0."}, {1.0L, 0, 0, "\xF0.1.00"},
      {-1.0L, 0, 0, "(\xF0.1.00)"},       {-1.0L, 0, 15, "(1.00 \xF0.)"},     {-1.0L, 0, 99, "(1.00 \xF0.)"},
      {1.0L, 9, 0, "1.00 \xF0."},         {-1.0L, 0, 11, "\xF0. 1.00-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Positive and negative amounts have separate patterns. Numbers beyond the known ones act like
    // the last one: 9 gives the text of pattern 3 for positive amounts, and 99 that of 15 for
    // negative ones.
    s.CurrencyFormat = static_cast<unsigned char>(c.pos);
    s.NegCurrFormat = static_cast<unsigned char>(c.neg);
    EXPECT_EQ(Text(c.v, ffCurrency, 18, 2, false, s), c.text);
  }
}

TEST(FloatToText, CurrencyAmountsAreWrittenExactly) {
  const TFormatSettings s = DotSettings();
  char buf[kFloatTextBufferSize];
  int64_t max = std::numeric_limits<int64_t>::max();
  // Precision 0 doesn't shorten the amount: all 19 digits are written. The string is built only
  // after both arguments are evaluated, so the buffer is filled by then.
  EXPECT_EQ(std::string(buf, FloatToTextA(buf, &max, fvCurrency, ffFixed, 0, 4, s, false)), "922337203685477.5807");
  int64_t c = -123456;
  // -123456 stands for -12.3456, which two decimals round to -12.35.
  EXPECT_EQ(std::string(buf, FloatToTextA(buf, &c, fvCurrency, ffFixed, 0, 2, s, false)), "-12.35");
  EXPECT_EQ(std::string(buf, FloatToTextA(buf, &c, fvCurrency, ffGeneral, 0, 0, s, false)), "-12.3456");
}

TEST(FloatToText, EighteenDigitTextsSurviveARoundTrip) {
  const TFormatSettings s = DotSettings();
  // A spread of 18-digit mantissas over many decades.
  uint64_t m = 123456789012345678ull;
  for (int i = 0; i < 3000; ++i) {
    // The multiplication is meant to wrap modulo 2^64, which unsigned arithmetic defines.
    m = m * 6364136223846793005ull + 1442695040888963407ull;
    // Gives 10^17 to 10^18 - 1, always 18 digits. Trailing zeros are then cut off, because the
    // record's digit string has none.
    uint64_t digits = 100000000000000000ull + m % 900000000000000000ull;
    while (digits % 10 == 0) digits /= 10;
    // The shift leaves 24 bits, so the cast can't turn negative and the exponent lies between -40
    // and 39.
    int exp = static_cast<int>(m >> 40) % 80 - 40;
    char in[64];
    int n = UInt64ToDigits(in, digits, false);
    n += std::snprintf(in + n, sizeof in - n, "E%d", exp);
    TExtendedX87 v;
    ASSERT_TRUE(TextToExtendedA(in, n, v, s)) << in;
    TFloatRecA rec;
    // Eighteen digits are what a 64-bit mantissa can hold for any decimal value; 9999 decimals
    // place no limit, so only the precision decides where rounding happens.
    FloatToDecimalX87(rec, v, 18, 9999);
    char expected[32];
    UInt64ToDigits(expected, digits, false);
    ASSERT_STREQ(rec.Digits, expected) << in;
  }
}

TEST(FloatToDecimal, RoundsHalfAwayFromZeroOnTheDigitString) {
  struct Case {
    long double v;
    int precision, decimals;
    const char* digits;
    int exponent;
    bool negative;
  };
  // The value is 0.Digits times 10^Exponent: "1235" with 3 is 123.5. A carry through all digits
  // raises the exponent, so 9.99 at two digits becomes "1" with 2, which is 10. A value that
  // rounds to nothing has no digits, exponent 0 and no sign.
  const Case cases[] = {
      {2.5L, 18, 0, "3", 1, false},     {0.5L, 18, 0, "1", 1, false},   {0.4L, 18, 0, "", 0, false},
      {-0.4L, 18, 0, "", 0, false},     {-0.001L, 18, 1, "", 0, false}, {9.99L, 2, 9999, "1", 2, false},
      {123.456L, 18, 1, "1235", 3, false}, {-7.0L, 18, 9999, "7", 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.v));
    TFloatRecA r;
    FloatToDecimalX87(r, TExtendedX87(c.v), c.precision, c.decimals);
    EXPECT_STREQ(r.Digits, c.digits);
    EXPECT_EQ(r.Exponent, c.exponent);
    EXPECT_EQ(r.Negative, c.negative);
  }
}

TEST(PowerScaling, UsesAtMostThreeTableStepsAndSaturates) {
  const long double inf = std::numeric_limits<long double>::infinity();
  EXPECT_EQ(X87ScaleByPower10(3.0L, 0), 3.0L);
  // At 5120 in either direction the result no longer depends on the value: infinity upwards, zero
  // downwards.
  EXPECT_EQ(X87ScaleByPower10(-3.0L, 5120), inf);
  EXPECT_EQ(X87ScaleByPower10(3.0L, -5120), 0.0L);
  // Up to 31 a single step is enough, so the result is one multiplication or one division by an
  // exact or once prepared power.
  for (int n = -31; n <= 31; ++n) {
    TExtendedX87 p;
    X87Power10(p, n < 0 ? -n : n);
    long double expected = n < 0 ? 1.0L / p.Value() : p.Value();
    EXPECT_EQ(X87ScaleByPower10(1.0L, n), expected) << n;
  }
  TExtendedX87 p512, r;
  X87Power10(p512, 512);
  X87ScaleByPower10(r, TExtendedX87(1.0L), 512);
  // The scaled 1.0 must equal the power that X87Power10 gives, down to the last bit.
  EXPECT_EQ(r.Value(), p512.Value());
  // 4999 is below the cut at 5120, but 10^4999 exceeds the largest extended value, about
  // 1.19E4932, so the multiplication itself overflows.
  EXPECT_EQ(X87ScaleByPower10(1.0L, 4999), inf);
}

TEST(PowerScaling, CurrencyPowersAreExactIntegers) {
  struct Case {
    int n;
    int64_t v;
  };
  // The result is 10^n counted in ten-thousandths: -4 gives 1 and anything smaller gives 0. 10^14
  // becomes 10^18, the last that fits; 15 would need 10^19, and from there on the result is 10000,
  // the same as for n = 0.
  const Case cases[] = {{0, 10000},         {2, 1000000},
                        {-4, 1},            {-5, 0},
                        {-100, 0},          {11, 1000000000000000LL},
                        {14, 1000000000000000000LL}, {15, 10000},
                        {1000, 10000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(Pow10AsCurrency(c.n), c.v);
  }
}

}  // namespace
}  // namespace zavek
