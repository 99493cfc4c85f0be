/*
 * Compares the exact results of helpers for words, delimited and escaped lists, name and value
 * lines, 8-bit text, files and integer words. Most tests loop over a local table and put the
 * current row into SCOPED_TRACE, so a failure tells which row broke. Output arguments often start
 * with a leftover value, which shows whether the call replaced it or left it alone. The tests
 * share only two constant delimiter sets.
 */
#include "Common/kernel/StrUtilsA.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "TestSupport.h"
#include "platform/FileIO.h"

namespace zavek {
namespace {

// Rows of the word table store the address of a set, so the sets live at namespace scope and
// outlast it.
const TByteSet kComma(",");
const TByteSet kDot(".");

// Without skipping, an empty word stands at the delimiter that ends it: in ",a,,b" word 1 is empty
// at 1, word 3 is empty at 4 and "b" is word 4 at 5. With skipping, "b" becomes word 2 but keeps
// position 5.
TEST(StrWords, EmptyWordsCountOnlyWhenNotSkipped) {
  struct Case {
    const char* text;
    const TByteSet* delims;
    int n;
    bool skipEmpty;
    // Counted from 1; 0 means there is no such word, which an empty string alone cannot tell from
    // an empty word.
    int pos;
    const char* word;
  };
  const Case cases[] = {
      {",a,,b", &kComma, 1, false, 1, ""},
      {",a,,b", &kComma, 2, false, 2, "a"},
      {",a,,b", &kComma, 3, false, 4, ""},
      {",a,,b", &kComma, 4, false, 5, "b"},
      {",a,,b", &kComma, 5, false, 0, ""},
      {",a,,b", &kComma, 1, true, 2, "a"},
      {",a,,b", &kComma, 2, true, 5, "b"},
      {",a,,b", &kComma, 3, true, 0, ""},
      {"a..b", &kDot, 2, false, 3, ""},
      {"a..b", &kDot, 3, false, 4, "b"},
      {"a.", &kDot, 2, false, 0, ""},  // a trailing delimiter makes no last word
      {"", &kDot, 1, false, 0, ""},
      {"abc", &kDot, 0, false, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " #" + std::to_string(c.n) + (c.skipEmpty ? " skip" : ""));
    EXPECT_EQ(StrWordPosition(c.n, c.text, *c.delims, c.skipEmpty), c.pos);
    EXPECT_EQ(StrExtractWord(c.n, c.text, *c.delims, c.skipEmpty), c.word);
  }
}

// A leading or trailing delimiter adds nothing: ",a,,b," has two filled words and one doubled
// delimiter, so 3. The count is no upper limit for the word number when empty words are kept: in
// ",a,,b" it is 3, yet "b" is word 4.
TEST(StrWords, CountAddsOneForEveryDelimiterAfterADelimiter) {
  struct Case {
    const char* text;
    int count;
  };
  const Case cases[] = {{",a,,b,", 3}, {",a,,b", 3}, {"a..b", 3}, {"", 0}, {",,,", 2}, {"abc", 1}, {"a.b.c", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(StrWordCount(c.text, TByteSet(",.")), c.count);
  }
}

// Item numbers start at 1, and one outside the list gives an empty string. The number matters only
// if the delimiter occurs, so item 5 of "abc" is the whole text.
TEST(DelimitedItem, WholeTextWithoutTheDelimiterElseTheNthItem) {
  struct Case {
    const char* text;
    const char* delim;
    int n;
    const char* item;
  };
  const Case cases[] = {
      {"abc", ";", 5, "abc"}, {"a;b;c", ";", 3, "c"}, {"a;b;c", ";", 4, ""}, {"a;b;c", ";", 0, ""},
      {"a;b;c", ";", 1, "a"}, {"a::b", "::", 2, "b"}, {"a;", ";", 2, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " #" + std::to_string(c.n));
    EXPECT_EQ(ExtractDelimitedItem(c.text, c.delim, c.n), c.item);
  }
}

// The search resumes after each match: "aa" is found in "aaaaa" at 1 and 3, and the last letter is
// left over.
TEST(Counting, SubstringsDoNotOverlap) {
  EXPECT_EQ(CountSubStr("aa", "aaaaa"), 2);
  EXPECT_EQ(CountSubStr("", "abc"), 0);
  EXPECT_EQ(CountSubStr("x", ""), 0);
  EXPECT_EQ(CountChar(';', "a;b;;"), 3);
}

// An escaped delimiter keeps its backslash in the item. Where two backslashes precede the
// delimiter, they pair with each other, so the delimiter is free and splits. An empty text gives
// no items, while a trailing delimiter gives a last empty one.
TEST(SplitEscaped, EscapedDelimiterStaysInsideItsItem) {
  struct Case {
    const char* text;
    const char* delim;
    bool escapes;
    TConvertStrKindSet kinds;
    std::vector<std::string> items;
  };
  const Case cases[] = {
      {"a;b\\;c", ";", true, {cskTZ}, {"a", "b\\;c"}},
      {"a;b\\;c", ";", false, {cskTZ}, {"a", "b\\", "c"}},
      {"a;b\\;c", ";", true, {cskCH10}, {"a", "b\\", "c"}},  // ";" kind does not take part
      {"a\\\\;b", ";", true, {cskBackSlash, cskTZ}, {"a\\\\", "b"}},
      {"a;b;", ";", true, {}, {"a", "b", ""}},
      {"", ";", true, {}, {}},
      {"a;b", "", true, {}, {"a;b"}},
      {"a<>b<>c", "<>", false, {}, {"a", "b", "c"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TStringArrayStrFunc items = {"stale"};
    SplitEscapedA(c.text, c.delim, items, c.escapes, c.kinds);
    EXPECT_EQ(items, c.items);
  }
}

TEST(SplitHead, TakesThePartBeforeTheFirstDelimiter) {
  // The view is both input and remainder: a call moves it past the head and the delimiter, and
  // with no delimiter left the head takes everything.
  std::string_view text = "a::b::c";
  EXPECT_EQ(SplitHead(text, "::"), "a");
  EXPECT_EQ(text, "b::c");
  EXPECT_EQ(SplitHead(text, "::"), "b");
  EXPECT_EQ(SplitHead(text, "::"), "c");
  EXPECT_TRUE(text.empty());
}

TEST(SplitNameValue, SplitsAtTheLastEqualsSign) {
  struct Case {
    const char* line;
    bool ok;
    const char* name;
    const char* value;
  };
  const Case cases[] = {
      {"x=y=z", true, "x=y", "z"}, {"=v", false, "", "v"}, {"none", false, "", ""}, {"Имя=знач", true, "Имя", "знач"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // Both are overwritten even when the result is false: "=v" still hands out the value "v", and
    // "none" clears the two.
    std::string name = "old", value = "old";
    EXPECT_EQ(SplitNameValue(c.line, name, value), c.ok);
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(value, c.value);
  }
}

TEST(Utf8Helpers, CollapseLastPosAndJoin) {
  EXPECT_EQ(CollapseRepeatedChar("a  b   c d", U' '), "a b c d");
  EXPECT_EQ(CollapseRepeatedChar("ббаббб", U'б'), "баб");
  EXPECT_EQ(LastPosA("_", "RULE_1_2"), 7);
  // Six letters and a space stand before the last "я", which gives 8; counted in UTF-8 bytes it
  // would be 14.
  EXPECT_EQ(LastPosA("я", "яблоко я"), 8);  // positions of the 8-bit text
  EXPECT_EQ(LastPosA("x", "abc"), 0);
  EXPECT_EQ(JoinStringList({}), "");
  EXPECT_EQ(JoinStringList({"a", "b", "c"}), "a//b//c");
}

TEST(UniqueList, ComparesExactly) {
  TMDChecker_UniqueStringList list;
  UniqueListAdd(list, "Name");
  EXPECT_TRUE(UniqueListContains(list, "Name"));
  EXPECT_FALSE(UniqueListContains(list, "NAME"));
  UniqueListClear(list);
  EXPECT_FALSE(UniqueListContains(list, "Name"));
}

TEST(MonthNameGenitive, NamesTheTwelveMonths) {
  EXPECT_EQ(MonthNameGenitive(1), "января");
  EXPECT_EQ(MonthNameGenitive(5), "мая");
  EXPECT_EQ(MonthNameGenitive(12), "декабря");
  EXPECT_EQ(MonthNameGenitive(0), "");
  EXPECT_EQ(MonthNameGenitive(13), "");
}

TEST(SaveText, WritesTheBytesOrRaises) {
  const TTempFolder dir("zavek_strutils");
  const std::string file = dir.File("out.txt");
  // Each Cyrillic letter leaves UTF-8 for one Windows-1251 byte, while the line end goes out as
  // given.
  SaveTextToFileAnsi("Файл;\r\n", file);
  EXPECT_EQ(ReadWholeFile(file), "\xD4\xE0\xE9\xEB;\r\n");
  // The explicit length keeps the NUL in the text; a plain literal would end before it. The
  // shorter text must also replace the earlier content.
  SaveAnsiTextToFile(std::string("a\0b", 3), file);
  EXPECT_EQ(ReadWholeFile(file), std::string("a\0b", 3));
  EXPECT_ANY_THROW(SaveAnsiTextToFile("x", dir.File("missing/out.txt")));
}

}  // namespace
}  // namespace zavek

namespace zavek {
namespace {

// One reader serves every integer word of the program; the readers differ
// only in how far hexadecimal digits may go. Signed: the platform's words,
// constant checks and the control tags' lengths. BitPattern: the CFG's numeric
// attributes and the protocols' message codes. PatternDigits: the service
// integers of an XML header.
TEST(TryReadIntegerWord, EachReaderKeepsItsHexadecimalRange) {
  using enum THexRange;
  struct Case {
    const char* word;
    int bits;
    THexRange hex;
    bool ok;
    int64_t value;
  };
  // The minus applies after the digits become a pattern: in 32 bits "$FFFFFFFF" is -1, so
  // "-$FFFFFFFF" is 1, and "-$80000000" stays INT32_MIN. BitPattern takes "$000000001" by its
  // value, while PatternDigits refuses its nine digits.
  const Case cases[] = {
      // Decimal words read alike under every rule: the signed range of the width.
      {"2147483647", 32, BitPattern, true, INT32_MAX},
      {"2147483648", 32, BitPattern, false, 0},
      {"-2147483648", 32, PatternDigits, true, INT32_MIN},
      {"-2147483649", 32, Signed, false, 0},
      {"9223372036854775807", 64, Signed, true, INT64_MAX},
      {"9223372036854775808", 64, BitPattern, false, 0},
      {"-9223372036854775808", 64, Signed, true, INT64_MIN},
      {"  +12", 64, Signed, true, 12},
      {"12 ", 64, Signed, false, 0},
      {"1a", 32, BitPattern, false, 0},
      // Signed: the hexadecimal value must fit as a decimal one must.
      {"$7FFFFFFF", 32, Signed, true, INT32_MAX},
      {"$80000000", 32, Signed, false, 0},
      {"-$80000000", 32, Signed, true, INT32_MIN},
      {"$FFFFFFFF", 64, Signed, true, 4294967295LL},
      {"$8000000000000000", 64, Signed, false, 0},
      {"-0x8000000000000000", 64, Signed, true, INT64_MIN},
      // BitPattern: up to all ones of the width, the pattern's own sign.
      {"$FFFFFFFF", 32, BitPattern, true, -1},
      {"$80000000", 32, BitPattern, true, INT32_MIN},
      {"-$FFFFFFFF", 32, BitPattern, true, 1},
      {"-$80000000", 32, BitPattern, true, INT32_MIN},
      {"$100000000", 32, BitPattern, false, 0},
      {"$000000001", 32, BitPattern, true, 1},
      {"$FFFFFFFFFFFFFFFF", 64, BitPattern, true, -1},
      {"$10000000000000000", 64, BitPattern, false, 0},
      // PatternDigits: at most eight digits in 32 bits, leading zeros counted.
      {"x7fffffff", 32, PatternDigits, true, INT32_MAX},
      {"$FFFFFFFF", 32, PatternDigits, true, -1},
      {"-$FFFFFFFF", 32, PatternDigits, true, 1},
      {"$000000001", 32, PatternDigits, false, 0},
      // No digits, no number.
      {"", 32, Signed, false, 0},
      {"-", 64, BitPattern, false, 0},
      {"$", 32, PatternDigits, false, 0},
      {"0x", 64, Signed, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.word << " in " << c.bits << " bits, rule " << static_cast<int>(c.hex));
    // A refused word must leave the output alone, so failing rows expect 99 and their value column
    // is not read.
    int64_t v = 99;
    EXPECT_EQ(TryReadIntegerWord(c.word, c.bits, c.hex, v), c.ok);
    EXPECT_EQ(v, c.ok ? c.value : 99);
  }
}

// The rows follow the Signed rule in 32 bits: "$80000000" is refused rather than read as
// INT32_MIN. Leading blanks pass, a trailing one does not.
TEST(TryStrToIntA, ReadsThePlatformIntegerSyntax) {
  struct Case {
    const char* word;
    bool ok;
    int32_t value;
  };
  const Case cases[] = {
      {"42", true, 42},           {"  -7", true, -7},         {"+5", true, 5},
      {"$1F", true, 31},          {"x1f", true, 31},          {"0X10", true, 16},
      {"-$10", true, -16},        {"2147483647", true, 2147483647}, {"-2147483648", true, INT32_MIN},
      {"2147483648", false, 0},   {"$80000000", false, 0},    {"", false, 0},
      {" ", false, 0},            {"-", false, 0},            {"$", false, 0},
      {"12 ", false, 0},          {"1a", false, 0},           {"0x", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    int32_t v = 99;
    EXPECT_EQ(TryStrToIntA(c.word, v), c.ok);
    EXPECT_EQ(v, c.ok ? c.value : 99);
  }
}

}  // namespace
}  // namespace zavek
