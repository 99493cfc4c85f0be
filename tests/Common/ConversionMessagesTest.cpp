// The raising conversions give the platform's conversion texts, with the
// offending text as UTF-8, and the value for good text.
#include <gtest/gtest.h>

#include <functional>

#include "Common/kernel/DateTimeTextA.h"
#include "Common/kernel/NumTextA.h"
#include "Common/kernel/StrUtilsA.h"
#include "TestSupport.h"
#include "platform/Cp1251.h"

namespace zavek {
namespace {

// Each row fails for its own reason: 2147483648 is one above the largest 32-bit integer, the comma
// in 1,5 is not taken as a decimal point, and 31.02.2020 is well formed but names no day of the
// calendar.
TEST(ConversionMessages, BadTextNamesItselfInTheMessage) {
  struct Case {
    const char* text;
    std::function<void(const std::string&)> convert;
    const char* message;
  } cases[] = {
      {"2147483648", [](const std::string& t) { StrToIntA(t); }, "'2147483648' is not a valid integer value"},
      {"", [](const std::string& t) { StrToIntA(t); }, "'' is not a valid integer value"},
      {"1,5", [](const std::string& t) { StrToFloatPointA(t.data(), static_cast<int>(t.size())); },
       "'1,5' is not a valid floating point value"},
      {"25:00:00", [](const std::string& t) { StrToTimeA(t); }, "'25:00:00' is not a valid time"},
      {"31.02.2020 10:00", [](const std::string& t) { StrToDateTimeA(t); },
       "'31.02.2020 10:00' is not a valid date and time"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ErrorOf([&] { c.convert(c.text); }), c.message);
  }
  // The input is one windows-1251 byte while the expected text holds the letter as UTF-8, so a raw
  // byte passed into the message would fail here.
  EXPECT_EQ(ErrorOf([] { StrToIntA(Utf8ToCp1251("ж")); }), "'ж' is not a valid integer value");
}

TEST(ConversionMessages, GoodTextGivesItsValue) {
  // The $ marks a hexadecimal number: 1F is 1 * 16 + 15 = 31.
  EXPECT_EQ(StrToIntA("$1F"), 31);
  EXPECT_EQ(StrToIntA(" -7"), -7);
  EXPECT_EQ(StrToFloatPointA("0.5", 3).Value(), 0.5L);
  EXPECT_NEAR(static_cast<double>(StrToTimeA("12:00:00.000").Value()), 0.5, 1e-12);
  // Day 0 is 30.12.1899, so midnight of the next day is 1.0.
  EXPECT_NEAR(static_cast<double>(StrToDateTimeA("31.12.1899 00:00:00").Value()), 1.0, 1e-12);
}

}  // namespace
}  // namespace zavek
