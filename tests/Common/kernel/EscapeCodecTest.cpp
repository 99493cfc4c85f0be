#include "Common/kernel/EscapeCodec.h"

#include <gtest/gtest.h>

#include <string>

namespace zavek {
namespace {

using namespace std::string_literals;

std::string Visible(const std::string& s) {
  std::string r;
  for (unsigned char c : s) {
    if (c < 32 || c >= 127) {
      r += "<" + std::to_string(c) + ">";
    } else {
      r += static_cast<char>(c);
    }
  }
  return r;
}

TEST(EscapeKindTable, HoldsEightRowsInKindOrderWithTheirEscapes) {
  auto table = ConvertStrInfoTable();
  ASSERT_EQ(table.size(), 8u);
  struct Row {
    enumConvertStrKind kind;
    std::string src;
    std::string dst;
    TConvertStrCharKind chr;
    int len;
  };
  const Row rows[] = {
      {cskTZ, ";", ";", cscSingleChar, 2},          {cskCH9, "t", "\t", cscSingleChar, 2},
      {cskCH10, "n", "\n", cscSingleChar, 2},       {cskCH13, "r", "\r", cscSingleChar, 2},
      {cskBackSlash, "\\", "\\", cscSingleChar, 2}, {cskSlash, "/", "/", cscSingleChar, 2},
      {cskCharByCode, "001", "\x01", cscMultyChar, 4}, {cskCharByNull, "0", "\0"s, cscSingleChar, 2},
  };
  for (size_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(table[i].StrKind, rows[i].kind);
    EXPECT_EQ(table[i].StrSrc, rows[i].src);
    EXPECT_EQ(table[i].StrDst, rows[i].dst);
    EXPECT_EQ(table[i].ChrKind, rows[i].chr);
    EXPECT_EQ(table[i].Len, rows[i].len);
    EXPECT_EQ(&ConvertStrInfo(rows[i].kind), &table[i]);
  }
  EXPECT_STREQ(ConvertStrInfo(cskTZ).Name, "Точка с запятой");
  EXPECT_STREQ(ConvertStrInfo(cskCharByNull).Name, "нулевой символ");
}

TEST(EscapeKindSet, EmptySetLetsEveryKindTakePart) {
  EXPECT_EQ(kConvertStrStdSet.ToByte(), 141);
  TConvertStrKindSet none;
  TConvertStrKindSet tabs{cskCH9};
  for (int k = 0; k < kConvertStrKindCount; ++k) {
    auto kind = static_cast<enumConvertStrKind>(k);
    EXPECT_TRUE(none.TakesPart(kind));
    EXPECT_EQ(tabs.TakesPart(kind), kind == cskCH9);
  }
}

const TConvertStrKindSet kAll;  // empty: every kind
const TConvertStrKindSet kLineBreaks{cskCH9, cskCH10, cskCH13};

TEST(EscapeStr, WritesTheEscapesOfTheKindsThatTakePart) {
  struct Case {
    std::string src;
    TConvertStrKindSet kinds;
    bool dbl;
    std::string out;
  };
  const Case cases[] = {
      {"a;b", kConvertStrStdSet, false, "a\\;b"},
      {"a\nb\rc", kConvertStrStdSet, false, "a\\nb\\rc"},
      {"\0"s, kConvertStrStdSet, false, "\\0"},
      {"a\tb", kConvertStrStdSet, false, "a\tb"},  // no tab kind, no numeric kind
      {"a\tb", kAll, false, "a\\tb"},
      {"\x01", kAll, false, "\\1"},
      {"\x1B", kAll, false, "\\27"},
      {"\x7F", kAll, false, "\\127"},
      {"\xC8", kAll, false, "\xC8"},  // 200 is no control character
      {"a/b", kAll, false, "a\\/b"},
      {"a/b", kLineBreaks, false, "a/b"},
      {"\x01", kLineBreaks, false, "\x01"},
      {"a\\b", {cskBackSlash}, true, "a\\\\b"},
      {"a\\b", {cskBackSlash}, false, "a\\b"},
      // An escape sequence already in the source passes through.
      {"a\\;b", kConvertStrStdSet, false, "a\\;b"},
      {"a\\nb", kConvertStrStdSet, false, "a\\nb"},
      {"a\\", kConvertStrStdSet, false, "a\\"},
      // A numeric escape followed by a digit gets three digits.
      {"\x01"
       "5",
       kAll, false, "\\0015"},
      {"\x1B"
       "5",
       kAll, false, "\\0275"},
      {"\x7F"
       "5",
       kAll, false, "\\1275"},
      {"\0"
       "5"s,
       kAll, false, "\\0005"},
      {"\0"
       "5"s,
       {cskCharByNull}, false, "\\05"},
      // A line break after a literal backslash is escaped, not copied raw.
      {"a\\\nb", kConvertStrStdSet, false, "a\\\\nb"},
      {"a\\\0b"s, kConvertStrStdSet, false, "a\\\0b"s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Visible(c.src) + " set " + std::to_string(c.kinds.ToByte()));
    EXPECT_EQ(Visible(EscapeStr(c.src, c.kinds, c.dbl)), Visible(c.out));
  }
  EXPECT_EQ(EscapeStrStd("x;y\n"), "x\\;y\\n");
}

TEST(UnEscapeStr, UndoesEscapesAndLeavesMalformedOnesInTheText) {
  struct Case {
    std::string src;
    TConvertStrKindSet kinds;
    std::string out;
  };
  const Case cases[] = {
      {"a\\;b", kConvertStrStdSet, "a;b"},
      {"a\\nb\\r", kConvertStrStdSet, "a\nb\r"},
      {"a\\tb", kConvertStrStdSet, "a\\tb"},  // tab kind not in the set
      {"\\013", kAll, "\r"},
      {"\\13", kAll, "\r"},
      {"\\1x", kAll, "\x01x"},
      {"\\200", kAll, "\\200"},
      {"\\1275", kAll, "\x7F"
                       "5"},
      {"\\0", kConvertStrStdSet, "\0"s},
      {"a\\0", kConvertStrStdSet, "a\\0"},
      {"a\\0", kAll, "a\0"s},
      {"a\\", kAll, "a\\"},
      {"\\q", kAll, "\\q"},
      {"\\\\", {cskBackSlash}, "\\"},
      {"\\\\n", kConvertStrStdSet, "\\\n"},
      {"\\/", kLineBreaks, "\\/"},
      {"", kAll, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Visible(c.src) + " set " + std::to_string(c.kinds.ToByte()));
    EXPECT_EQ(Visible(UnEscapeStr(c.src, c.kinds)), Visible(c.out));
  }
  EXPECT_EQ(UnEscapeStrStd("x\\;y"), "x;y");
}

TEST(UnEscapeStr, WorksInPlaceInTheCallersBuffer) {
  char buf[] = "a\\;b\\n\\013c";
  int len = UnEscapeStrInPlace(buf, static_cast<int>(sizeof(buf) - 1), kAll);
  EXPECT_EQ(std::string(buf, len), "a;b\n\rc");
}

TEST(EscapeStr, ReportsTheWholeLengthWhenTheBufferIsShort) {
  char buf[4];
  int len = EscapeStrTo("a;b;c", 5, kConvertStrStdSet, false, buf, sizeof buf);
  EXPECT_EQ(len, 7);
  EXPECT_EQ(std::string(buf, 4), "a\\;b");
}

// Every kind's character, alone, among text, next to digits and next to a
// literal backslash, comes back from a CFG value written with that kind (and
// with every kind) and double backslashes.
TEST(EscapeRoundTrip, EveryKindBringsItsCharacterBack) {
  for (const TConvertStrInfo& row : ConvertStrInfoTable()) {
    const std::string ch(row.StrDst);
    std::vector<std::string> values = {"x" + ch + "y", ch + ch, ch + "12", "9" + ch, "C:\\new" + ch + "\\0",
                                       "\\" + ch, ch + "\\"};
    if (row.StrKind == cskCharByNull) {
      // "\0" stands for NUL only as a whole text unless the numeric kind reads it.
      values = {ch};
    }
    TConvertStrKindSet own{row.StrKind};
    if (row.StrKind != cskBackSlash) own.Include(cskBackSlash);
    for (const std::string& v : values) {
      SCOPED_TRACE(std::string(row.Name) + ": " + Visible(v));
      EXPECT_EQ(Visible(UnEscapeStr(EscapeStr(v, own, true), own)), Visible(v));
      EXPECT_EQ(Visible(UnEscapeStr(EscapeStr(v, kAll, true), kAll)), Visible(v));
    }
  }
  std::string every;
  for (int b = 0; b < 256; ++b) every.push_back(static_cast<char>(b));
  every += "\\\\n\\;\x01"
           "2\x00"
           "3"s;
  EXPECT_EQ(UnEscapeStr(EscapeStr(every, kAll, true), kAll), every);
}

TEST(EscapeRoundTrip, StandardSetKeepsLineBreaksAfterALiteralBackslash) {
  const std::string v = "path\\\r\nnext\\\n";
  const std::string escaped = EscapeStrStd(v);
  EXPECT_EQ(escaped.find('\n'), std::string::npos);
  EXPECT_EQ(escaped.find('\r'), std::string::npos);
  EXPECT_EQ(UnEscapeStrStd(escaped), v);
}

TEST(IsEscapePair, TellsWhetherTwoBytesReadAsOneEscape) {
  EXPECT_TRUE(IsEscapePair('\\', ';', kConvertStrStdSet));
  EXPECT_FALSE(IsEscapePair('\\', 't', kConvertStrStdSet));
  EXPECT_TRUE(IsEscapePair('\\', '0', kConvertStrStdSet));
  EXPECT_TRUE(IsEscapePair('\\', '5', kAll));
  EXPECT_FALSE(IsEscapePair('a', ';', kAll));
}

}  // namespace
}  // namespace zavek
