#include "platform/AsciiCase.h"

#include <gtest/gtest.h>

#include "platform/Cp1251.h"
#include "platform/Cp1251Case.h"

namespace zavek {
namespace {

// Usable in constant expressions: tables of keywords can be checked at compile time.
static_assert(AsciiSameText("Font", "FONT") && !AsciiSameText("Font", "Fonts"));
static_assert(AsciiUpper(u'q') == u'Q' && AsciiLower('Q') == 'q');

TEST(AsciiCase, FoldsOnlyTheLatinLettersOfEveryByte) {
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const auto c = static_cast<unsigned char>(b);
    const bool lower = b >= 'a' && b <= 'z', upper = b >= 'A' && b <= 'Z';
    EXPECT_EQ(lower ? b - 32 : b, AsciiUpper(c));
    EXPECT_EQ(upper ? b + 32 : b, AsciiLower(c));
    // Plain char is signed here: bytes above 0x7F are negative and must pass unchanged too.
    EXPECT_EQ(static_cast<char>(lower ? b - 32 : b), AsciiUpper(static_cast<char>(c)));
    EXPECT_EQ(static_cast<char>(upper ? b + 32 : b), AsciiLower(static_cast<char>(c)));
  }
  EXPECT_EQ(u'Z', AsciiUpper(u'z'));
  EXPECT_EQ(u'я', AsciiUpper(u'я'));  // a UTF-16 unit outside ASCII is left alone
}

TEST(AsciiCase, ComparesIgnoringLatinCaseOnly) {
  struct Case { const char* a; const char* b; bool same; };
  const Case cases[] = {
      {".csv", ".CSV", true},   {"TDateTime", "tdatetime", true}, {"", "", true},
      {"abc", "abcd", false},   {"@", "`", false},                {"[", "{", false},  // differ in 0x20 only
      {"Ё", "ё", false},        {"ЖУК", "жук", false},            {"Яz", "ЯZ", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(c.same, AsciiSameText(Utf8ToCp1251(c.a), Utf8ToCp1251(c.b)));
  }
}

TEST(AsciiCase, CopiesAndFoldsInPlace) {
  const std::string text = Utf8ToCp1251("Abc ёЁ яЯ 09_z");
  EXPECT_EQ(Utf8ToCp1251("ABC ёЁ яЯ 09_Z"), AsciiUpperCopy(text));
  EXPECT_EQ(Utf8ToCp1251("abc ёЁ яЯ 09_z"), AsciiLowerCopy(text));
  std::string buf = "mixed Case";
  AsciiUpperInPlace(buf.data(), 5);  // only the bytes named
  EXPECT_EQ("MIXED Case", buf);
  AsciiLowerInPlace(buf.data(), buf.size());
  EXPECT_EQ("mixed case", buf);
}

}  // namespace
}  // namespace zavek
