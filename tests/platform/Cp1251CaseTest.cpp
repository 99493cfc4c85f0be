#include "platform/Cp1251Case.h"

#include <gtest/gtest.h>

#include <string>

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

// Every byte of the upper half: the Cyrillic pairs, Ё/ё among them, change;
// the rest (punctuation, 0x98, №, µ, ...) stays. Each pair as the code page
// lays it out, written down independently of the implementation.
TEST(Cp1251Case, MapsEveryByteOfTheUpperHalf) {
  struct Pair { unsigned char upper, lower; };
  const Pair pairs[] = {
      {0x80, 0x90} /* Ђ */, {0x81, 0x83} /* Ѓ */, {0x8A, 0x9A} /* Љ */, {0x8C, 0x9C} /* Њ */,
      {0x8D, 0x9D} /* Ќ */, {0x8E, 0x9E} /* Ћ */, {0x8F, 0x9F} /* Џ */, {0xA1, 0xA2} /* Ў */,
      {0xA3, 0xBC} /* Ј */, {0xA5, 0xB4} /* Ґ */, {0xA8, 0xB8} /* Ё */, {0xAA, 0xBA} /* Є */,
      {0xAF, 0xBF} /* Ї */, {0xB2, 0xB3} /* І */, {0xBD, 0xBE} /* Ѕ */,
  };
  unsigned char upper[256], lower[256];
  for (int b = 0; b < 256; ++b) upper[b] = lower[b] = static_cast<unsigned char>(b);
  for (int b = 0xC0; b <= 0xDF; ++b) {  // А..Я / а..я
    lower[b] = static_cast<unsigned char>(b + 0x20);
    upper[b + 0x20] = static_cast<unsigned char>(b);
  }
  for (const Pair& p : pairs) {
    lower[p.upper] = p.lower;
    upper[p.lower] = p.upper;
  }
  for (int b = 0x80; b < 256; ++b) {
    SCOPED_TRACE(b);
    const auto c = static_cast<unsigned char>(b);
    EXPECT_EQ(upper[b], Cp1251Upper(c));
    EXPECT_EQ(lower[b], Cp1251Lower(c));
    EXPECT_EQ(std::string(1, static_cast<char>(upper[b])), Cp1251UpperCopy(std::string(1, static_cast<char>(c))));
    EXPECT_TRUE(Cp1251SameText(std::string(1, static_cast<char>(upper[b])), std::string(1, static_cast<char>(c))));
  }
}

TEST(Cp1251Case, ComparesUpperCasedBytes) {
  struct Case { const char* a; const char* b; int order; };
  const Case cases[] = {
      {"ёлка", "ЁЛКА", 0},  {"їжак", "ЇЖАК", 0},  {"abc", "ABD", -1}, {"Жук", "жу", 1},
      {"", "", 0},          {"я", "А", 1},         {"ё", "а", -1},    // Ё (0xA8) sorts before А (0xC0)
      {"z", "я", -1},       {"_", "a", 1},         // '_' (0x5F) after 'A' (0x41): upper case decides
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    const std::string a = Utf8ToCp1251(c.a), b = Utf8ToCp1251(c.b);
    EXPECT_EQ(c.order, Cp1251CompareText(a, b));
    EXPECT_EQ(-c.order, Cp1251CompareText(b, a));
  }
}

TEST(Cp1251Case, SameTextIgnoresCaseOfBothAlphabets) {
  EXPECT_TRUE(Cp1251SameText(Utf8ToCp1251("ФЕВраль Jan"), Utf8ToCp1251("февРАЛЬ jAN")));
  EXPECT_FALSE(Cp1251SameText(Utf8ToCp1251("фев"), Utf8ToCp1251("фе")));
  EXPECT_FALSE(Cp1251SameText(Utf8ToCp1251("е"), Utf8ToCp1251("ё")));
}

}  // namespace
}  // namespace zavek
