/*
 * Checks the conversion between CP1251 bytes and UTF-8 in both directions, from the full byte
 * range down to single letters. It also covers input that cannot be converted, and the splitting
 * of UTF-8 text into characters.
 */
#include "platform/Cp1251.h"

#include <gtest/gtest.h>

namespace zavek {
namespace {

TEST(Cp1251, EveryByteSurvivesARoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  // Byte 0x98 has no letter in CP1251, yet it too must come back unchanged.
  EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(all)), all);
}

TEST(Cp1251, MapsKnownLetters) {
  struct Case {
    const char* utf8;
    const char* cp1251;
  };
  const Case cases[] = {
      {"Ошибка", "\xCE\xF8\xE8\xE1\xEA\xE0"},
      {"Ёё№", "\xA8\xB8\xB9"},
      {"«»—€", "\xAB\xBB\x97\x88"},
      {"abc", "abc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(Utf8ToCp1251(c.utf8), c.cp1251);
    EXPECT_EQ(Cp1251ToUtf8(c.cp1251), c.utf8);
  }
}

TEST(Cp1251, UnmappableAndMalformedBecomeQuestionMarks) {
  // The literal is split because a hex escape takes every hex digit after it, and the letter b is
  // one.
  EXPECT_EQ(Utf8ToCp1251("a\xE4\xB8\xAD" "b"), "a?b");  // a CJK letter
  EXPECT_EQ(Utf8ToCp1251("a\xFF" "b"), "a?b");
  EXPECT_EQ(Utf8ToCp1251("\xD0"), "?");  // truncated sequence
}

}  // namespace
}  // namespace zavek

TEST(Cp1251, Utf8CharactersKeepEachCharactersBytesTogether) {
  struct Case {
    const char* text;
    std::vector<std::string> chars;
  };
  const Case cases[] = {
      {"", {}},
      {"a1", {"a", "1"}},
      {"Яa€", {"Я", "a", "€"}},
      {"\x80" "b", {"\x80", "b"}},  // a stray continuation byte leading
      {"a\x80\x80", {"a\x80\x80"}},  // ...and after a character, kept with it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(zavek::Utf8Characters(c.text), c.chars);
  }
}
