#include "Common/kernel/ValueNormalize.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Common/kernel/NormalizeFlagsPrint.h"

namespace zavek {
namespace {

using enum TNormalizeFlags;

// A value in a buffer with room to spare, as the record processing holds it.
struct Buf {
  explicit Buf(std::string_view s, size_t room = 64) : data(s.begin(), s.end()), len(static_cast<int>(s.size())) {
    data.resize(s.size() + room, '#');
  }
  char* p() { return data.data(); }
  std::string str() const { return std::string(data.data(), static_cast<size_t>(len)); }
  bool terminated() const { return data[static_cast<size_t>(len)] == '\0'; }
  std::vector<char> data;
  int len;
};

TEST(TrimValue, RemovesBlanksAndTheOpeningQuote) {
  struct Case { const char* in; const char* delim; char quote; const char* out; TNormalizeFlags bits; };
  const Case cases[] = {
      {"   qabq ", "", 'q', "abq", EndsTrimmed | QuoteRemoved},
      {"  ab  ", "", '"', "ab", EndsTrimmed},
      {"\x7f\x01 x", "", '"', "x", EndsTrimmed},
      {"\"  ab  \"", "", '"', "  ab  \"", QuoteRemoved},   // empty delimiter: present at both ends
      {"\"  ab  ", ";", '"', "ab", QuoteRemoved | EndsTrimmed},
      {"\";ab  ;", ";", '"', ";ab  ;", QuoteRemoved},       // delimiter right after the quote and at the end
      {"\"", "", '"', "\"", None},                  // one character left: nothing more is done
      {"\"\"", "", '"', "\"", QuoteRemoved},
      {"abc", "", '\0', "abc", None},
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
  struct Case { const char* in; char quote; const char* out; TNormalizeFlags bits; };
  const Case cases[] = {
      {"abq", 'q', "ab", None},           // the closing quote left by the trim goes silently
      {"aqqb", 'q', "aqb", QuotePairs},
      {"aqbc", 'q', "a", OutsideQuotes},
      {"a  b", 'q', "a b", InnerBlanks},
      {"a\x07" "b\tc", '\0', "ab\tc", InnerBlanks},
      {"a   ", '\0', "a", EndsTrimmed},
      {"a  q", 'q', "a", EndsTrimmed},  // run before the final quote: no InnerBlanks, then the blank trails
      {"aqq", 'q', "aq", QuotePairs},
      {"a q b", 'q', "a", OutsideQuotes | EndsTrimmed},      // a lone quote followed by a space ends the value
      {"a\"\"b", '\0', "a\"\"b", None},     // no quote character: quotes are text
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
  const TNormalizeFlags trimBits = TrimValue(b.p(), b.len, "", 'q');
  ASSERT_EQ(EndsTrimmed | QuoteRemoved, trimBits);
  EXPECT_EQ(None, NormalizeSpaces(b.p(), b.len, 'q'));
  EXPECT_EQ("ab", b.str());
}

// The scan over the plain leading part must leave every result as the walk
// over each character gives it: texts of up to four 16-byte chunks, mostly
// plain, with a run of spaces, a quote or a control character now and then,
// so that every place of a stop relative to the chunks is met.
TEST(NormalizeSpaces, ScanOfThePlainPartAgreesWithThePlainWalk) {
  std::mt19937 rng(20261217);
  const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  static const char kPlain[] = "aZ09.,;-\xC0\xE0\xFF\x80";
  static const char kSpecial[] = {' ', ' ', '"', '\'', '\t', '\r', '\n', '\x01', '\x1F', '\x7F', '\0'};
  const char quotes[] = {'\0', '"', '\''};
  for (int n = 0; n < 200000; ++n) {
    const int length = pick(66);
    const int specialEvery = 2 + pick(40);
    std::string text;
    for (int i = 0; i < length; ++i)
      text += pick(specialEvery) == 0 ? kSpecial[pick(sizeof kSpecial)] : kPlain[pick(sizeof kPlain - 1)];
    const char quote = quotes[pick(3)];
    Buf fast(text), plain(text);
    const TNormalizeFlags fastBits = NormalizeSpaces(fast.p(), fast.len, quote);
    const TNormalizeFlags plainBits = NormalizeSpacesPlain(plain.p(), plain.len, quote);
    ASSERT_EQ(plainBits, fastBits) << testing::PrintToString(text) << " quote " << int(quote);
    ASSERT_EQ(plain.str(), fast.str()) << testing::PrintToString(text) << " quote " << int(quote);
    ASSERT_TRUE(text.empty() || fast.terminated());
  }
}

// The plain-text check answers exactly by its definition, at every length
// its wide reading splits differently, and a text it calls plain is one the
// normaliser leaves as it is.
TEST(NormalizeSpaces, PlainTextCheckAnswersByItsDefinition) {
  std::mt19937 rng(20261219);
  const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  static const char kBytes[] = {'a', '0', '\xC0', '\xFF', ' ', ' ', '\t', '\x01', '\x1F', '\x7F', '\0', '!'};
  const auto byDefinition = [](const std::string& t) {
    for (size_t i = 0; i < t.size(); ++i) {
      const auto u = static_cast<unsigned char>(t[i]);
      if (u < 32 || u == 127 || (u == ' ' && (i + 1 == t.size() || t[i + 1] == ' '))) return false;
    }
    return true;
  };
  for (int n = 0; n < 100000; ++n) {
    const int length = pick(41);
    const int specialEvery = 1 + pick(30);
    std::string text;
    for (int i = 0; i < length; ++i) text += pick(specialEvery) == 0 ? kBytes[pick(sizeof kBytes)] : 'x';
    const bool plain = IsPlainSpacing(text.data(), length);
    ASSERT_EQ(byDefinition(text), plain) << testing::PrintToString(text);
    if (!plain) continue;
    Buf b(text);
    ASSERT_EQ(TNormalizeFlags::None, NormalizeSpaces(b.p(), b.len, '\0')) << testing::PrintToString(text);
    ASSERT_EQ(text, b.str());
  }
}

TEST(UnquoteValue, ReportsWhatSurroundsTheQuotedText) {
  struct Case { const char* in; const char* out; int leading, trailing; };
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
    Buf work("", std::strlen(c.in) + 1);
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
  Buf b("a;b;c", 2);  // room for 7 bytes in all
  const std::string_view list[] = {";"};
  EXPECT_TRUE(ReplaceSubstrings(b.p(), b.len, static_cast<int>(b.data.size()), list, "//"));
  EXPECT_EQ("a//b;c", b.str());
  EXPECT_TRUE(b.terminated());
}

// A value that the first-byte check passes by must be one the replacement
// leaves as it is: random values over a small alphabet against lists of one-
// and two-byte strings (an empty one too).
TEST(ReplaceSubstrings, FirstByteCheckPassesByOnlyWhatNothingReplaces) {
  std::mt19937 rng(20261218);
  static constexpr char kBytes[] = "ab;\r\n\t ";
  const std::vector<std::vector<std::string_view>> lists = {
      {"\r\n", "\t"}, {";"}, {"ab", ""}, {"", "\n"}, {}, {"b;", "a"}};
  int passed = 0;
  for (const auto& list : lists) {
    TSubstringStarts starts;
    starts.Prepare(list);
    for (int i = 0; i < 20000; ++i) {
      std::string v(rng() % 9, ' ');
      for (char& c : v) c = kBytes[rng() % (sizeof kBytes - 1)];
      if (starts.MayHold(v.data(), static_cast<int>(v.size()))) continue;
      ++passed;
      Buf b(v);
      ASSERT_FALSE(ReplaceSubstrings(b.p(), b.len, static_cast<int>(b.data.size()), list, "#")) << v;
      ASSERT_EQ(v, b.str());
    }
  }
  EXPECT_GT(passed, 1000);
}

// The first-byte check answers exactly whether a value holds one of the
// first bytes, at every length the wide reading splits differently (short,
// eight to fifteen, whole and partial chunks) and where the hit stands, for
// lists of one to five distinct first bytes.
TEST(ReplaceSubstrings, FirstByteCheckFindsEveryStartAtAnyLengthAndPlace) {
  const std::vector<std::vector<std::string_view>> lists = {
      {"\r\n", "\t"}, {";"}, {"ab", "a", "b;"}, {"\x01", "\xFF", "x", "y"}, {"1", "2", "3", "4", "5"}, {}};
  for (const auto& list : lists) {
    TSubstringStarts starts;
    starts.Prepare(list);
    std::string firsts;
    for (std::string_view s : list) firsts += s[0];
    for (int len = 0; len <= 40; ++len) {
      const std::string plain(static_cast<size_t>(len), 'z');
      ASSERT_FALSE(starts.MayHold(plain.data(), len)) << len;
      for (int at = 0; at < len; ++at)
        for (char c : firsts) {
          std::string v = plain;
          v[static_cast<size_t>(at)] = c;
          ASSERT_TRUE(starts.MayHold(v.data(), len)) << "length " << len << " at " << at << " byte " << int(c);
        }
    }
  }
}

TEST(QuoteValue, DoublesQuotesAndEnclosesTheValue) {
  Buf b("aqb");
  ASSERT_TRUE(QuoteValue(b.p(), b.len, static_cast<int>(b.data.size()), 'q'));
  EXPECT_EQ("qaqqbq", b.str());
  EXPECT_EQ(6, b.len);
  EXPECT_TRUE(b.terminated());
  Buf e("");
  ASSERT_TRUE(QuoteValue(e.p(), e.len, static_cast<int>(e.data.size()), '"'));
  EXPECT_EQ("\"\"", e.str());
  Buf tight("aqb", 3);  // needs 3 more bytes and the NUL
  EXPECT_FALSE(QuoteValue(tight.p(), tight.len, static_cast<int>(tight.data.size()), 'q'));
  EXPECT_EQ("aqb", tight.str());
}

TEST(DecodeXmlEntities, DecodesOnceWalkingBackwards) {
  struct Case { const char* in; const char* out; bool result; };
  const Case cases[] = {
      {"&apos;", "'", true},
      {"&amp;lt;", "&lt;", true},
      {"a&quot;b&gt;&lt;", "a\"b><", true},
      {"&amp", "&amp", false},
      {"x & y", "x & y", false},
      {"plain; amp", "plain; amp", false},
  };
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
  struct Case { const char* in; const char* out; TNormalizeFlags bits; char sep; int fraction; };
  const Case cases[] = {
      {"+12,50", "12,5", EndsTrimmed | NumberPartFixed, ',', 1},
      {",5", "0,5", NumberPartFixed, ',', 1},
      {".5", "0.5", NumberPartFixed, '.', 1},
      {"-.5", "-0.5", NumberPartFixed, '.', 1},
      {"abc-007", "-7", NumberLeadingJunk | EndsTrimmed, '?', 0},
      {"1 2", "12", InnerBlanks, '?', 0},
      {"-0", "0", EndsTrimmed, '?', 0},
      {"abc", "", NumberLeadingJunk, '?', 0},
      {"12a", "12", NumberInnerJunk, '?', 0},
      {"12.00", "12", NumberPartFixed, '.', 0},
      {"0012.340", "12.34", EndsTrimmed | NumberPartFixed, '.', 2},
      {"1,2,3", "1,23", NumberInnerJunk, ',', 2},
      {"-0,0", "0", EndsTrimmed | NumberPartFixed, ',', 0},
      {"7", "7", None, '?', -5},            // one digit: nothing touched
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    Buf b(c.in);
    Buf work("", 64);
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
  EXPECT_EQ(NumberInnerJunk, NormalizeNumber(work.p(), b.p(), b.len, pointOnly, sep, fraction));
  EXPECT_EQ("125", b.str());
}

TEST(TrimNumberZeros, KeepsTheDeclaredDecimals) {
  struct Case { const char* in; bool declared; const char* out; int result; };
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

// The tests above speak in names; this one pins the numbers, which the
// findings of the record processing and the callers outside keep.
TEST(NormalizeFlags, KeepTheirBitValues) {
  struct Case { TNormalizeFlags flag; uint32_t bits; };
  const Case cases[] = {
      {EndsTrimmed, 0x1},          {InnerBlanks, 0x2},      {QuoteRemoved, 0x4},        {QuotePairs, 0x8},
      {OutsideQuotes, 0x10},       {SeparatorSpace, 0x20},  {NumberLeadingJunk, 0x40},  {AfterDate, 0x200},
      {EdgeNonDigits, 0x400},      {DateStray, 0x800},      {TimeStray, 0x1000},        {BeforeTime, 0x2000},
      {TimeAdded, 0x8000},         {NumberInnerJunk, 0x10000}, {NumberPartFixed, 0x20000}, {PartCompleted, 0x40000},
      {ZeroSecondsCut, 0x80000},
  };
  for (const auto& c : cases) EXPECT_EQ(c.bits, ToBits(c.flag)) << std::hex << c.bits;
  EXPECT_EQ(0x20041u, ToBits(EndsTrimmed | NumberLeadingJunk | NumberPartFixed));
  EXPECT_FALSE(HasAny(NumberPartFixed, ~NumberPartFixed));
  EXPECT_TRUE(HasAny(NumberPartFixed | InnerBlanks, ~NumberPartFixed));
}

TEST(ValueNormalize, EmptyValuesAreLeftAlone) {
  Buf b("");
  Buf work("");
  char sep = 0;
  int fraction = 0;
  EXPECT_EQ(None, TrimValue(b.p(), b.len, "", '"'));
  EXPECT_EQ(None, NormalizeSpaces(b.p(), b.len, '"'));
  EXPECT_FALSE(DecodeXmlEntities(b.p(), b.len));
  EXPECT_EQ(None, NormalizeNumber(work.p(), b.p(), b.len, DefaultDecimalSeparators(), sep, fraction));
  EXPECT_EQ(0, b.len);
}

}  // namespace
}  // namespace zavek
