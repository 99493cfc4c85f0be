/*
 * Checks the formatting of typed arguments into windows-1251 text. FormatBufA fills a caller's
 * buffer and returns the length, StrFmtA does the same with a closing NUL, and FormatA returns a
 * string as long as needed, up to a limit. Separators, decimals and money formats come from global
 * settings, so the fixture fixes them before each test and restores them afterwards. The entries
 * differ for floats: FormatA works in doubles and may write an exponent for "%g", the buffer ones
 * do not.
 */
#include "Common/format/FormatA.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Exception.h"
#include "platform/FormatSettings.h"

namespace zavek {
namespace {

class FormatBufATest : public testing::Test {
 protected:
  void SetUp() override {
    SetProgramFormatSettings();
    // Taken after the program settings are applied, so TearDown returns to those and not to
    // whatever was in force before the test.
    saved_ = FormatSettings();
    TFormatSettings& s = MutableFormatSettings();
    s.ThousandSeparator = ',';
    s.CurrencyString = "\xF0.";  // "р."
    // These two put the amount first, then a space and the currency text, with the minus in front:
    // -1234.5 becomes -1,234.50 and the currency text.
    s.CurrencyFormat = 3;
    s.NegCurrFormat = 8;
    s.CurrencyDecimals = 2;
  }
  void TearDown() override { MutableFormatSettings() = saved_; }

  static std::string Buf(const char* pattern, std::initializer_list<TFmtArg> args, int size = 256) {
    // One byte more than the size passed on serves as a guard. FormatBufA may use the full size
    // and adds no NUL there, so the text is built from the returned length.
    std::vector<char> buf(static_cast<size_t>(size) + 1, '#');
    int n = FormatBufA(buf.data(), size, pattern, static_cast<int>(std::strlen(pattern)), args);
    // EXPECT is required in this helper, as the ASSERT macros return without a value and do not
    // compile in a function that returns a string.
    EXPECT_EQ(buf[static_cast<size_t>(size)], '#');  // never past the size
    return std::string(buf.data(), static_cast<size_t>(n));
  }

 private:
  TFormatSettings saved_;
};

TEST_F(FormatBufATest, WritesEveryDirective) {
  int dummy = 0;
  const std::string yz = "y z";
  // The first letter is 0xC6 in windows-1251, the second has no place there and becomes "?", and
  // the euro sign is 0x88.
  const std::u16string wide = u"\u0416\u00E9\u20AC";
  struct Case {
    const char* pattern;
    std::vector<TFmtArg> args;
    std::string text;
  };
  // Precision pads the digits before width pads the whole: "%6.4d" of -7 makes "-0007" and then
  // one blank. An explicit index moves the position, so "%1:s %s" takes arguments 1 and 2. A
  // negative star width turns the alignment round, and "-" together with it turns it back. Halves
  // round away from zero (2.5 gives 3), "%.3e" counts all digits and not just the decimals, and
  // currency arguments are in ten-thousandths: 123456 is 12.3456. An unfinished or unknown
  // directive ends the text there without an error.
  const Case cases[] = {
      {"%5d", {42}, "   42"},
      {"%-5d|", {42}, "42   |"},
      {"%.4d", {-7}, "-0007"},
      {"%6.4d", {-7}, " -0007"},
      {"%3.1s", {"abc"}, "  a"},
      {"%1:s %0:s", {"a", "b"}, "b a"},
      {"%1:s %s", {"a", "b", "c"}, "b c"},
      {"%:s%s", {"a", "b"}, "ab"},
      {"%*d|", {-4, 7}, "7   |"},
      {"%*d|", {4, 7}, "   7|"},
      {"%-*d|", {-4, 7}, "   7|"},
      {"%.*s", {2, "abc"}, "ab"},
      {"%x", {0xABC}, "ABC"},
      {"%.6x", {0xABC}, "000ABC"},
      {"%X", {static_cast<long long>(-1)}, "FFFFFFFFFFFFFFFF"},
      {"%u", {-1}, "4294967295"},
      {"%d", {static_cast<long long>(-9223372036854775807LL - 1)}, "-9223372036854775808"},
      {"%.20d", {5}, "5"},  // a precision above 16 is ignored for 32-bit integers
      {"%.20d", {5LL}, "00000000000000000005"},
      {"100%%", {}, "100%"},
      {"%s|%s", {'x', yz}, "x|y z"},
      {"%s", {wide}, "\xC6?\x88"},
      {"%s", {TFmtArg::ShortString("abc", 2)}, "ab"},
      {"%s", {static_cast<const char*>(nullptr)}, ""},
      {"%p", {static_cast<const void*>(&dummy)}, ""},  // checked below
      {"%f", {2.5L}, "2.50"},
      {"%.0f", {2.5L}, "3"},
      {"%8.3f|", {-1.25L}, "  -1.250|"},
      {"%-8.1f|", {1.25L}, "1.3     |"},
      {"%g", {0.1L}, "0.1"},
      {"%g", {1e-5L}, "0.00001"},  // never an exponent here
      {"%.3g", {2.0L / 3.0L}, "0.667"},
      {"%e", {1.0L}, "1.00000000000000E+000"},
      {"%.3e", {-12345.0L}, "-1.23E+004"},
      {"%n", {1234567.891L}, "1,234,567.89"},
      {"%m", {-1234.5L}, "-1,234.50 \xF0."},
      {"%m", {TFmtArg::Currency(123456)}, "12.35 \xF0."},
      {"%.4f", {TFmtArg::Currency(-922337203685477LL * 10000 - 5807)}, "-922337203685477.5807"},
      {"%f", {TExtendedX87(123456789012345.67L)}, "123456789012345.67"},
      {"a%", {}, "a"},
      {"a%5", {}, "a"},
      {"a%5!b", {1}, "a"},
      {"a%.", {}, "a"},
      {"%5.d", {7}, "    7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    std::vector<char> buf(256);
    int n = FormatBufA(buf.data(), 256, c.pattern, static_cast<int>(std::strlen(c.pattern)),
                       TFmtArgs(c.args.data(), c.args.size()));
    std::string text(buf.data(), static_cast<size_t>(n));
    // The address differs from run to run, so the text is read back as a number instead of being
    // compared.
    if (std::string(c.pattern) == "%p") {
      EXPECT_EQ(text.size(), 16u);
      EXPECT_EQ(std::stoull(text, nullptr, 16), reinterpret_cast<uintptr_t>(&dummy));
    } else {
      EXPECT_EQ(text, c.text);
    }
  }
}

TEST_F(FormatBufATest, TinyFloatsInTheGeneralFormatKeepEveryZero) {
  // "%g" never switches to an exponent here: a tiny value is written with
  // one "0" per decimal place, in full when the caller's buffer is large
  // enough and cut at its end when it is not.
  struct Case {
    long double v;
    int zeros;
  };
  // The power -n has n - 1 zeros between the point and the 1. The last value is far below the
  // range of a double, so the case needs a wider long double.
  const Case cases[] = {{1e-99L, 98}, {1e-300L, 299}, {-1e-4000L, 3999}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zeros);
    const std::string want = (c.v < 0 ? "-0." : "0.") + std::string(size_t(c.zeros), '0') + "1";
    EXPECT_EQ(Buf("%g", {c.v}, 5000), want);
    EXPECT_EQ(Buf("%g", {c.v}, 64), want.substr(0, 64));
    // StrFmtA counts the NUL within its size, so this is the smallest buffer that holds the whole
    // text.
    std::vector<char> big(want.size() + 1, '#');
    EXPECT_STREQ(StrFmtA(big.data(), static_cast<int>(big.size()), "%g", {c.v}), want.c_str());
  }
}

TEST_F(FormatBufATest, StopsQuietlyAtTheEndOfTheBuffer) {
  EXPECT_EQ(Buf("abcdef", {}, 4), "abcd");
  // The padded number is "   42", of which the three bytes left take only the blanks; aligned left
  // it is "42   " and its digits survive the cut.
  EXPECT_EQ(Buf("ab%5dxy", {42}, 5), "ab   ");
  EXPECT_EQ(Buf("ab%-5dxy", {42}, 5), "ab42 ");
  EXPECT_EQ(Buf("%s", {"long text"}, 4), "long");
  EXPECT_EQ(Buf("x", {}, 0), "");
  // "%%" with no room left is the one full-buffer case that raises.
  EXPECT_THROW(Buf("ab%%", {}, 2), EConvertError);
}

TEST_F(FormatBufATest, RefusesArgumentsOfTheWrongKindOrMissing) {
  struct Case {
    const char* pattern;
    std::vector<TFmtArg> args;
    const char* message;
  };
  // Kinds are not converted into each other: "%s" takes no number, boolean or single UTF-16
  // character, and "%f" no integer. A star uses up an argument of its own and must get an integer,
  // so "%*d" with only 4 has none left for the number. A width that does not fit its integer is
  // refused. The message about a missing argument quotes just the first 31 characters of the
  // pattern, and messages are UTF-8 although the patterns are windows-1251.
  const Case cases[] = {
      {"%d", {"text"}, "Format '%d' invalid or incompatible with argument"},
      {"%s", {5}, "Format '%s' invalid or incompatible with argument"},
      {"%f", {5}, "Format '%f' invalid or incompatible with argument"},
      {"%d", {2.5L}, "Format '%d' invalid or incompatible with argument"},
      {"%p", {5}, "Format '%p' invalid or incompatible with argument"},
      {"%s", {true}, "Format '%s' invalid or incompatible with argument"},
      {"%s", {u'x'}, "Format '%s' invalid or incompatible with argument"},
      {"%s", {TFmtArg::OfKind(TFmtArgKind::Object)}, "Format '%s' invalid or incompatible with argument"},
      {"%*d", {"4", 7}, "Format '%*d' invalid or incompatible with argument"},
      {"%99999999999d", {7}, "Format '%99999999999d' invalid or incompatible with argument"},
      {"%s %s", {"a"}, "No argument for format '%s %s'"},
      {"%2:s", {"a", "b"}, "No argument for format '%2:s'"},
      {"%*d", {4}, "No argument for format '%*d'"},
      {"%d", {}, "No argument for format '%d'"},
      {"0123456789012345678901234567890123456789%d", {}, "No argument for format '0123456789012345678901234567890'"},
      {"\xC0\xC1%d", {}, "No argument for format 'АБ%d'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    char buf[64];
    try {
      FormatBufA(buf, 64, c.pattern, static_cast<int>(std::strlen(c.pattern)), TFmtArgs(c.args.data(), c.args.size()));
      // Reached only when the call did not throw.
      ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST_F(FormatBufATest, WritesTaggedValuesAsTheirOwnText) {
  const TSyValue ansi = TSyValue::FromAnsi("\xC0\xE1\xE2");
  const TSyValue utf8 = TSyValue::FromText("Жук");
  const TSyValue integer = TSyValue::FromInteger(-42);
  const TSyValue half = TSyValue::FromDouble(2.5);
  const TSyValue large = TSyValue::FromDouble(1e20);
  const TSyValue yes = TSyValue::FromBoolean(true);
  const TSyValue empty;
  struct Case {
    const char* pattern;
    const TSyValue& value;
    const char* text;
  };
  const Case cases[] = {
      {"%s", ansi, "\xC0\xE1\xE2"},  // 8-bit text as it is
      {"%s", utf8, "\xC6\xF3\xEA"},  // UTF-8 text in windows-1251
      {"%s", integer, "-42"},
      {"%5s|", integer, "  -42|"},
      {"%-5s|", half, "2.5  |"},
      {"%.2s", ansi, "\xC0\xE1"},
      {"%S", large, "1E20"},
      {"%s", yes, "True"},
      {"[%s]", empty, "[]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(Buf(c.pattern, {c.value}), c.text);
    EXPECT_EQ(FormatA(c.pattern, {c.value}), c.text);
  }
  // The directive looks at the kind of the argument, so an integer inside a tagged value is still
  // no integer for "%d".
  EXPECT_THROW(Buf("%d", {integer}), EConvertError);
  // An empty value is written as nothing, but Null refuses to become text, and its cast error
  // comes through instead of EConvertError.
  EXPECT_THROW(Buf("%s", {TSyValue::Null()}), EVariantTypeCastError);
}

TEST_F(FormatBufATest, StrFmtAIsBoundedAndTerminated) {
  char buf[8];
  std::memset(buf, '#', sizeof buf);
  EXPECT_EQ(StrFmtA(buf, 6, "%s=%d", {"abc", 12345}), buf);
  // Of the six bytes five hold text and one the NUL, so "abc=12345" is cut after its first digit;
  // the byte behind them stays as it was.
  EXPECT_STREQ(buf, "abc=1");
  EXPECT_EQ(buf[6], '#');
  EXPECT_EQ(StrFmtA(nullptr, 6, "x", {}), nullptr);
  EXPECT_EQ(StrFmtA(buf, 6, nullptr, {}), nullptr);
}

TEST_F(FormatBufATest, FormatAGrowsAndUsesDoublesWithExponents) {
  std::string longPattern(5000, 'q');
  EXPECT_EQ(FormatA(longPattern, {}), longPattern);
  std::string wide = FormatA("%5000s|", {"x"});
  EXPECT_EQ(wide.size(), 5001u);
  // The width gives 4999 blanks before the "x", which puts it at index 4999.
  EXPECT_EQ(wide.substr(4999), "x|");
  std::string exact = FormatA(std::string(4094, 'a'), {});
  EXPECT_EQ(exact.size(), 4094u);
  EXPECT_EQ(FormatA(std::string(4095, 'a'), {}).size(), 4095u);
  // Floats are doubles in FormatA, and "%g" switches to an exponent.
  EXPECT_EQ(FormatA("%g", {1e-5L}), "1E-005");
  // The exponent has at least three digits here, unlike the "1E20" that a tagged double gives.
  EXPECT_EQ(FormatA("%g|%g", {1e20, 0.5}), "1E020|0.5");
  // The argument is rounded to a double first, and 18 digits are enough to show the difference
  // from 0.1.
  EXPECT_EQ(FormatA("%.18g", {0.1L}), "0.100000000000000006");
  EXPECT_EQ(FormatA("%d items", {3}), "3 items");
}

// A width is a 32-bit number, so a few directives could ask for gigabytes.
// FormatA makes a text up to its limit in one piece, with the text the
// directives ask for, and refuses a longer one by naming the pattern and the
// length, before it makes any of it.
TEST_F(FormatBufATest, FormatAMakesWideTextsUpToItsLimitAndRefusesLongerOnes) {
  struct Case {
    const char* pattern;
    int64_t length;  // -1: refused
  };
  // The second pattern makes 1000000 + 1 + 3 bytes. Each of the two widths in the fourth is below
  // the limit of 1073741824, but their sum of 1200000000 is not, so the total is what counts.
  const Case cases[] = {
      {"%1000000s|", 1000001},
      {"%-1000000s|%3s", 1000004},
      {"%2000000000s", -1},
      {"%600000000s%600000000s", -1},
      {"%*s", -1},  // the star width of the argument below
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    const TFmtArg args[] = {TFmtArg(int32_t{1800000000}), TFmtArg("x"), TFmtArg("y")};
    const bool star = std::strchr(c.pattern, '*') != nullptr;
    // Patterns without a star start at the second argument, as the number is there only to serve
    // as a width.
    const TFmtArgs used = star ? TFmtArgs(args, 2) : TFmtArgs(args + 1, 2);
    if (c.length < 0) {
      std::string error;
      try {
        FormatA(c.pattern, used);
      } catch (const EConvertError& e) {
        error = e.what();
      }
      // Searching backwards from position 0 makes this a test for the beginning of the message. If
      // nothing was thrown the text is empty and the check fails as well.
      EXPECT_EQ(error.rfind(std::string("Format '") + c.pattern + "' makes a text of ", 0), 0u) << error;
      EXPECT_NE(error.find(" bytes, more than the 1073741824 bytes allowed"), std::string::npos) << error;
      continue;
    }
    const std::string text = FormatA(c.pattern, used);
    ASSERT_EQ(static_cast<int64_t>(text.size()), c.length);
    EXPECT_EQ(text.find_first_not_of(" x|y"), std::string::npos);
    // Together with the length and the check before it, this shows that the padding is blanks only
    // and the argument was written once.
    EXPECT_EQ(std::count(text.begin(), text.end(), 'x'), 1);
  }
}

}  // namespace
}  // namespace zavek
