/*
 * Checks that HexDigitValue gives 0 to 15 for hexadecimal digits and -1 for other bytes.
 */
#include "Common/kernel/HexDigit.h"

#include <gtest/gtest.h>

namespace zavek {
namespace {

TEST(HexDigitValue, DigitsAndLatinLettersOfEitherCaseOnly) {
  // The bytes '/', ':', '@', 'G' and '`' lie just outside the accepted ranges and catch limits
  // that are off by one.
  const struct {
    char c;
    int value;
  } cases[] = {{'0', 0},  {'9', 9},  {'A', 10}, {'F', 15}, {'a', 10}, {'f', 15}, {'G', -1}, {'g', -1},
               {'/', -1}, {':', -1}, {'@', -1}, {'`', -1}, {' ', -1}, {'\0', -1},
               {'\xC0', -1},  // windows-1251 "А"
               {'\xE0', -1}};  // windows-1251 "а"
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(c.c)));
    EXPECT_EQ(HexDigitValue(c.c), c.value);
  }
}

}  // namespace
}  // namespace zavek
