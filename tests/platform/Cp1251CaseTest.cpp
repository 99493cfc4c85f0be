#include "platform/Cp1251Case.h"

#include <gtest/gtest.h>

#include "platform/Cp1251.h"

namespace zavek {
namespace {

TEST(Cp1251Case, MapsLatinAndCyrillicLettersOnly) {
  struct Case { const char* upper; const char* lower; };
  const Case cases[] = {{"A", "a"}, {"Z", "z"}, {"А", "а"}, {"Я", "я"}, {"Ё", "ё"}, {"Ў", "ў"},
                        {"І", "і"}, {"Ї", "ї"}, {"Ґ", "ґ"}, {"Ђ", "ђ"}, {"Џ", "џ"}, {"Ј", "ј"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.upper);
    const auto up = static_cast<unsigned char>(Utf8ToCp1251(c.upper)[0]);
    const auto lo = static_cast<unsigned char>(Utf8ToCp1251(c.lower)[0]);
    EXPECT_EQ(lo, Cp1251Lower(up));
    EXPECT_EQ(up, Cp1251Upper(lo));
    EXPECT_TRUE(Cp1251IsLetter(up));
    EXPECT_TRUE(Cp1251IsLetter(lo));
  }
  int letters = 0;
  for (int b = 0; b < 256; ++b) letters += Cp1251IsLetter(static_cast<unsigned char>(b));
  EXPECT_EQ(52 + 64 + 2 * 15, letters);  // Latin, А..я and the other Cyrillic pairs
  for (unsigned char c : {0x31, 0x20, 0x5F, 0xB9 /* № */, 0xB5 /* µ */}) {
    EXPECT_EQ(c, Cp1251Upper(c));
    EXPECT_EQ(c, Cp1251Lower(c));
    EXPECT_FALSE(Cp1251IsLetter(c));
  }
}

TEST(Cp1251Case, SameTextIgnoresCaseOfBothAlphabets) {
  EXPECT_TRUE(Cp1251SameText(Utf8ToCp1251("ФЕВраль Jan"), Utf8ToCp1251("февРАЛЬ jAN")));
  EXPECT_FALSE(Cp1251SameText(Utf8ToCp1251("фев"), Utf8ToCp1251("фе")));
  EXPECT_FALSE(Cp1251SameText(Utf8ToCp1251("е"), Utf8ToCp1251("ё")));
}

}  // namespace
}  // namespace zavek
