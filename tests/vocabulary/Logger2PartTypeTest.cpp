/*
 * Checks that the table of protocol parts is in the order of the enum values, with a distinct code
 * for each, and that a set of parts packs into a single byte.
 */
#include "vocabulary/Logger2PartType.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace zavek {
namespace {

TEST(Logger2PartType, EveryPartHasItsCodeAndTitle) {
  ASSERT_EQ(std::size(Logger2PartTypeInfos), 8u);
  // The position is what counts: the table is indexed by the enum value, so a row moved or
  // inserted would give parts the wrong code.
  const char* codes[] = {"XXX", "1PI", "2LF", "3ST", "4LI", "5KO", "6DS", "7XD"};
  std::set<std::string_view> seen;
  for (int i = 0; i < kLogger2PartTypeCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Logger2PartTypeInfos[i].Code, codes[i]);
    EXPECT_TRUE(Logger2PartTypeInfos[i].Name.starts_with(i == 0 ? "Неопределенная" : "Протокол."));
    seen.insert(Logger2PartTypeInfos[i].Code);
  }
  EXPECT_EQ(seen.size(), 8u);
  EXPECT_EQ(Logger2PartTypeInfos[lptControlXSD].Name, "Протокол. Проверка по XSD схемам.");
}

TEST(Logger2PartType, PartSetIsOneByteWithBitPerValue) {
  TLogger2PartTypes parts{lptControlByKO, lptControlByDS};
  static_assert(sizeof(TLogger2PartTypes) == 1);
  // The two parts have the values 5 and 6, so the bits are 0x20 and 0x40, together 0x60. Value 7
  // takes the top bit, and the byte is then full.
  EXPECT_EQ(parts.ToBits(), 0x60);
  EXPECT_TRUE(parts.Contains(lptControlByDS));
  EXPECT_FALSE(parts.Contains(lptControlXSD));
  EXPECT_TRUE(TLogger2PartTypes{}.Empty());
  EXPECT_EQ(TLogger2PartTypes::FromBits(0x80), TLogger2PartTypes{lptControlXSD});
}

}  // namespace
}  // namespace zavek
