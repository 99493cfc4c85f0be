/*
 * Checks the routines that clean a value inside its own character buffer: trimming, space and
 * quote handling, substring replacement, entity decoding and number normalising. Tables of cases
 * are copied into Buf, the routine changes the bytes and the length together, and the text, the
 * NUL behind it and the returned bits or flag are compared. TrimValue is meant to run before
 * NormalizeSpaces, as it takes the opening quote and leaves the closing one to the second step.
 */
#include "Common/ValueNormalize.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace zavek {
namespace {

// A value in a buffer with room to spare, as the record processing holds it.
struct Buf {
  // The buffer is filled with '#' and gets no NUL, so a terminator found later was written by the
  // routine under test.
  explicit Buf(std::string_view s, size_t room = 64) : data(s.size() + room, '#'), len(static_cast<int>(s.size())) {
    std::memcpy(data.data(), s.data(), s.size());
  }
  char* p() { return data.data(); }
  std::string str() const { return std::string(data.data(), static_cast<size_t>(len)); }
  // Looks one byte past the value, so the buffer needs at least one spare byte.
  bool terminated() const { return data[static_cast<size_t>(len)] == '\0'; }
  std::vector<char> data;
  int len;
};

TEST(TrimValue, RemovesBlanksAndTheOpeningQuote) {
  struct Case { const char* in; const char* delim; char quote; const char* out; unsigned bits; };
  // Bit 1 reports removed blanks, which include control characters and 0x7F, and bit 4 the removed
  // opening quote. In "   qabq " both happen and "abq" remains. Blanks behind the quote are
  // trimmed only when the delimiter is not found at both ends: with ";" the text "  ab  " becomes
  // "ab", but ";ab  ;" stays whole.
  const Case cases[] = {
      {"   qabq ", "", 'q', "abq", 1 | 4},
      {"  ab  ", "", '"', "ab", 1},
      {"\x7f\x01 x", "", '"', "x", 1},
      {"\"  ab  \"", "", '"', "  ab  \"", 4},   // empty delimiter: present at both ends
      {"\"  ab  ", ";", '"', "ab", 4 | 1},
      {"\";ab  ;", ";", '"', ";ab  ;", 4},       // delimiter right after the quote and at the end
      {"\"", "", '"', "\"", 0},                  // one character left: nothing more is done
      {"\"\"", "", '"', "\"", 4},
      {"abc", "", '\0', "abc", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    Buf b(c.in);
    EXPECT_EQ(c.bits, TrimValue(b.p(), b.len, c.delim, c.quote));
    EXPECT_EQ(c.out, b.str());
    EXPECT_TRUE(b.terminated());
  }
}

TEST(NormalizeSpaces, CleansControlCharactersSpacesAndQuotes) {
  struct Case { const char* in; char quote; const char* out; unsigned bits; };
  // In these cases bit 1 stands for trailing blanks removed, 2 for a shortened run or a dropped
  // control character, 8 for a doubled quote made single and 16 for a lone quote that cut the
  // value. "aqbc" is cut to "a", while in "aqq" the two quotes at the end count as a pair and
  // leave "aq". Tabs are kept.
  const Case cases[] = {
      {"abq", 'q', "ab", 0},           // the closing quote left by the trim goes silently
      {"aqqb", 'q', "aqb", 8},
      {"aqbc", 'q', "a", 16},
      {"a  b", 'q', "a b", 2},
      {"a\x07" "b\tc", '\0', "ab\tc", 2},
      {"a   ", '\0', "a", 1},
      {"a  q", 'q', "a", 1},            // run before the final quote: no bit 2, then the blank trails
      {"aqq", 'q', "aq", 8},
      {"a q b", 'q', "a", 16 | 1},      // a lone quote followed by a space ends the value
      {"a\"\"b", '\0', "a\"\"b", 0},     // no quote character: quotes are text
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    Buf b(c.in);
    EXPECT_EQ(c.bits, NormalizeSpaces(b.p(), b.len, c.quote));
    EXPECT_EQ(c.out, b.str());
    EXPECT_TRUE(b.terminated());
  }
}

TEST(NormalizeSpaces, TrimThenNormaliseOfAQuotedValue) {
  Buf b("   qabq ");
  const unsigned trimBits = TrimValue(b.p(), b.len, "", 'q');
  ASSERT_EQ(1u | 4u, trimBits);
  // The first step left "abq"; the closing quote is now dropped without setting a bit.
  EXPECT_EQ(0u, NormalizeSpaces(b.p(), b.len, 'q'));
  EXPECT_EQ("ab", b.str());
}

TEST(UnquoteValue, ReportsWhatSurroundsTheQuotedText) {
  struct Case { const char* in; const char* out; int leading, trailing; };
  // The leading count includes the opening quote and the trailing count starts at the closing one,
  // so in each case leading, text and trailing add up to the input length: "qabq x" gives 1 + 2 +
  // 3 = 6. Doubled quotes inside stay doubled.
  const Case cases[] = {
      {"qabq x", "ab", 1, 3},
      {"  qabq  ", "ab", 3, 3},
      {"qaqqbq", "aqqb", 1, 1},
      {"q", "", 1, 0},
      {"abc", "abc", 0, 0},
      {"  abc ", "abc", 2, 1},
      {"qab", "ab", 1, 0},   // never closed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    Buf src(c.in);
    // Room for the whole input and the NUL, as an unquoted value without blanks is copied in full.
    Buf work("", std::strlen(c.in) + 1);
    // Starting at -1 shows that a count of 0 was really written.
    int leading = -1, trailing = -1;
    UnquoteValue(work.p(), work.len, src.p(), src.len, leading, trailing, 'q');
    EXPECT_EQ(c.out, work.str());
    EXPECT_TRUE(work.terminated());
    EXPECT_EQ(c.leading, leading);
    EXPECT_EQ(c.trailing, trailing);
  }
}

TEST(ReplaceSubstrings, FirstFoundStringDecidesAndLaterOnesFollow) {
  struct Case { const char* in; std::vector<std::string_view> list; const char* repl; const char* out; bool result; };
  // A null replacement deletes just as an empty one does, and an empty search text is skipped. In
  // "aaa" the first two letters become four and the walk goes on behind them, so the one letter
  // left no longer matches and the result has five; searching the inserted text again would never
  // end.
  const Case cases[] = {
      {"a--b--c", {"--"}, "+", "a+b+c", true},
      {"a--b==c", {"==", "--"}, "", "abc", true},
      {"a--b", {"==", "--"}, "+", "a+b", true},
      {"a--b==c", {"--", "=="}, nullptr, "abc", true},
      {"abc", {"x", ""}, "y", "abc", false},
      {"aaa", {"aa"}, "aaaa", "aaaaa", true},           // the walk goes on after the inserted text
      {"", {"a"}, "b", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    Buf b(c.in);
    EXPECT_EQ(c.result, ReplaceSubstrings(b.p(), b.len, static_cast<int>(b.data.size()), c.list, c.repl));
    EXPECT_EQ(c.out, b.str());
  }
}

TEST(ReplaceSubstrings, StopsBeforeOverrunningTheBuffer) {
  // The first replacement makes 6 characters, which with the NUL fill the 7 bytes. The second
  // would need 8, so it is left out, yet the result is still true because something was replaced.
  Buf b("a;b;c", 2);  // room for 7 bytes in all
  const std::string_view list[] = {";"};
  EXPECT_TRUE(ReplaceSubstrings(b.p(), b.len, static_cast<int>(b.data.size()), list, "//"));
  EXPECT_EQ("a//b;c", b.str());
  EXPECT_TRUE(b.terminated());
}

TEST(QuoteValue, DoublesQuotesAndEnclosesTheValue) {
  Buf b("aqb");
  ASSERT_TRUE(QuoteValue(b.p(), b.len, static_cast<int>(b.data.size()), 'q'));
  EXPECT_EQ("qaqqbq", b.str());
  // Three characters, one more for the doubled quote and two around them.
  EXPECT_EQ(6, b.len);
  EXPECT_TRUE(b.terminated());
  Buf e("");
  ASSERT_TRUE(QuoteValue(e.p(), e.len, static_cast<int>(e.data.size()), '"'));
  EXPECT_EQ("\"\"", e.str());
  // Here the buffer has 6 bytes and 7 are needed. The refusal comes before any change, so the
  // caller still has the original value.
  Buf tight("aqb", 3);  // needs 3 more bytes and the NUL
  EXPECT_FALSE(QuoteValue(tight.p(), tight.len, static_cast<int>(tight.data.size()), 'q'));
  EXPECT_EQ("aqb", tight.str());
}

TEST(DecodeXmlEntities, DecodesOnceWalkingBackwards) {
  struct Case { const char* in; const char* out; bool result; };
  // Going from the end, "&amp;lt;" has its "lt;" passed already when "&amp;" turns into "&", so
  // the new "&lt;" is not decoded a second time. A name without its semicolon stays as text.
  const Case cases[] = {
      {"&apos;", "'", true},
      {"&amp;lt;", "&lt;", true},
      {"a&quot;b&gt;&lt;", "a\"b><", true},
      {"&amp", "&amp", false},
      {"x & y", "x & y", false},
  };
  // Ties the cases to the table of entities: a new entry fails here until this test is extended.
  ASSERT_EQ(5u, std::size(MnemTypeInfos));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    Buf b(c.in);
    EXPECT_EQ(c.result, DecodeXmlEntities(b.p(), b.len));
    EXPECT_EQ(c.out, b.str());
    EXPECT_TRUE(b.terminated());
  }
}

TEST(NormalizeNumber, BringsNumberTextsIntoConvertibleForm) {
  struct Case { const char* in; const char* out; unsigned bits; char sep; int fraction; };
  // Bit 1 marks a plus sign, leading zeros or the minus of a zero removed, 2 inner blanks, 0x40
  // junk in front, 0x10000 other characters dropped and 0x20000 a change around the fraction.
  // "0012.340" loses its leading zeros and its last zero, giving "12.34", both bits and two
  // decimals.
  const Case cases[] = {
      {"+12,50", "12,5", 1 | 0x20000, ',', 1},
      {",5", "0,5", 0x20000, ',', 1},
      {".5", "0.5", 0x20000, '.', 1},
      {"-.5", "-0.5", 0x20000, '.', 1},
      {"abc-007", "-7", 0x40 | 1, '?', 0},
      {"1 2", "12", 2, '?', 0},
      {"-0", "0", 1, '?', 0},
      {"abc", "", 0x40, '?', 0},
      {"12a", "12", 0x10000, '?', 0},
      {"12.00", "12", 0x20000, '.', 0},
      {"0012.340", "12.34", 1 | 0x20000, '.', 2},
      {"1,2,3", "1,23", 0x10000, ',', 2},
      {"-0,0", "0", 1 | 0x20000, ',', 0},
      {"7", "7", 0, '?', -5},            // one digit: nothing touched
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    Buf b(c.in);
    Buf work("", 64);
    // Neither start value is a possible answer. Without a separator sep keeps what the caller put
    // in, and for a single digit the fraction count is left alone too, so both must be set before
    // the call.
    char sep = '?';
    int fraction = -5;
    EXPECT_EQ(c.bits, NormalizeNumber(work.p(), b.p(), b.len, DefaultDecimalSeparators(), sep, fraction));
    EXPECT_EQ(c.out, b.str());
    EXPECT_TRUE(b.terminated());
    EXPECT_EQ(c.sep, sep);
    EXPECT_EQ(c.fraction, fraction);
  }
}

TEST(NormalizeNumber, CommaThatIsNotAllowedIsDropped) {
  TDecimalSepArrayOfBoolean pointOnly{};
  pointOnly['.'] = true;
  Buf b("12,5");
  Buf work("", 64);
  char sep = 0;
  int fraction = 0;
  // The dropped comma turns 12,5 into 125, ten times the value, and the returned bit is what tells
  // the caller so.
  EXPECT_EQ(0x10000u, NormalizeNumber(work.p(), b.p(), b.len, pointOnly, sep, fraction));
  EXPECT_EQ("125", b.str());
}

TEST(TrimNumberZeros, KeepsTheDeclaredDecimals) {
  struct Case { const char* in; bool declared; const char* out; int result; };
  // The result is the number of decimals left. With two declared decimals "0.500" keeps "0.50";
  // without a declaration all trailing fraction zeros go, and the point with them when nothing
  // follows it. Zeros of a whole number such as "100" stay. ".25" grows by one character, so the
  // buffer needs room beyond the value.
  const Case cases[] = {
      {"0.500", true, "0.50", 2},
      {"0.500", false, "0.5", 1},
      {"000", false, "0", 0},
      {"100", false, "100", 0},
      {"1.000", false, "1", 0},
      {".", false, "0", 0},
      {".25", false, "0.25", 2},
      {"0012.3", true, "12.3", 1},  // never fewer digits than declared, but none are added either
  };
  const TDeclaredSize size{10, 2};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    Buf b(c.in);
    EXPECT_EQ(c.result, TrimNumberZeros(b.p(), b.len, '.', c.declared ? &size : nullptr));
    EXPECT_EQ(c.out, b.str());
    EXPECT_TRUE(b.terminated());
  }
}

TEST(ValueNormalize, EmptyValuesAreLeftAlone) {
  Buf b("");
  Buf work("");
  char sep = 0;
  int fraction = 0;
  EXPECT_EQ(0u, TrimValue(b.p(), b.len, "", '"'));
  EXPECT_EQ(0u, NormalizeSpaces(b.p(), b.len, '"'));
  EXPECT_FALSE(DecodeXmlEntities(b.p(), b.len));
  EXPECT_EQ(0u, NormalizeNumber(work.p(), b.p(), b.len, DefaultDecimalSeparators(), sep, fraction));
  EXPECT_EQ(0, b.len);
}

}  // namespace
}  // namespace zavek
