#include "Common/Sy/SyValue.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Common/Sy/SyValueText.h"

namespace zavek {
namespace {

TEST(SyValueText, FloatsUseTheGeneralFormatWithFifteenDigits) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {0.5, "0.5"},
      {1e20, "1E20"},
      {1.5e20, "1.5E20"},
      {0.0001, "0.0001"},
      {0.00001, "1E-5"},
      {123456.789, "123456.789"},
      {-2.5, "-2.5"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {999999999999999.0, "999999999999999"},
      {1e15, "1E15"},
      {100, "100"},
      {0, "0"},
      {static_cast<double>(0.1f), "0.100000001490116"},
      {0.1 + 0.2, "0.3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SyTextFromFloat(c.value), c.text);
    double back = 0;
    ASSERT_TRUE(SyTextToFloat(c.text, back));
  }
}

TEST(SyValueText, FloatTextAcceptsOnlyDecimalNumbers) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  const Case cases[] = {
      {" 1.25 ", true, 1.25}, {"-3", true, -3}, {"+4.5E2", true, 450}, {".5", true, 0.5},
      {"1,5", false, 0},      {"", false, 0},   {"inf", false, 0},     {"nan", false, 0},
      {"0x10", false, 0}, {"abc", false, 0},   {"1e999", false, 0}, {"1e-999", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    double v = 0;
    EXPECT_EQ(SyTextToFloat(c.text, v), c.ok);
    if (c.ok) {
      EXPECT_EQ(v, c.value);
    }
  }
}

TEST(SyValueText, DatesWriteTheTimeOnlyWhenItIsNotMidnight) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {0, "30.12.1899"},
      {45000, "15.03.2023"},
      {45000 + 13.75 / 24, "15.03.2023 13:45:00.000"},
      {45000 + (1.0 + 2.0 / 60 + 3.004 / 3600) / 24, "15.03.2023 01:02:03.004"},
      {-1.25, "29.12.1899 06:00:00.000"},
      {36526, "01.01.2000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SyTextFromDateTime(c.value), c.text);
    double back = -99;
    ASSERT_TRUE(SyTextToDateTime(c.text, back));
    EXPECT_NEAR(back, c.value, 1e-9);
  }
  double v = 5;
  for (const char* bad : {"", "31.02.2023", "1.1.23", "01.01.2000 25:00", "x", "01.01.2000x"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(SyTextToDateTime(bad, v));
  }
  ASSERT_TRUE(SyTextToDateTime("1.2.2003 4:05", v));
  EXPECT_EQ(SyTextFromDateTime(v), "01.02.2003 04:05:00.000");
}

TEST(SyValue, CastsFollowTheVariantRules) {
  EXPECT_EQ(TSyValue::FromText(" 42 ").AsInt64(), 42);
  EXPECT_EQ(TSyValue::FromText("$FF").AsInt64(), 255);
  EXPECT_EQ(TSyValue::FromDouble(2.5).AsInt64(), 2);  // ties to even
  EXPECT_EQ(TSyValue::FromDouble(3.5).AsInt64(), 4);
  EXPECT_EQ(TSyValue::FromBoolean(true).AsInt64(), -1);
  EXPECT_EQ(TSyValue::FromCurrency(12345).AsText(), "1.2345");
  EXPECT_EQ(TSyValue::FromCurrency(-50000).AsText(), "-5");
  EXPECT_EQ(TSyValue::FromBoolean(true).AsText(), "True");
  EXPECT_TRUE(TSyValue::FromText("tRUE").AsBoolean());
  EXPECT_FALSE(TSyValue::FromText("0").AsBoolean());
  EXPECT_EQ(TSyValue::FromAnsi("\xCF\xF0\xE8").AsText(), "При");
  EXPECT_EQ(TSyValue::FromText("При€✓").AsAnsiText(), "\xCF\xF0\xE8\x88?");
  EXPECT_EQ(TSyValue::FromUInt64(18446744073709551615ull).AsText(), "18446744073709551615");
  EXPECT_EQ(TSyValue::FromText("18446744073709551615").CastTo(varUInt64).RawUInt(), 18446744073709551615ull);
  EXPECT_EQ(TSyValue::FromText("300").CastTo(varWord), TSyValue::FromOrdinal(varWord, 300));
  EXPECT_EQ(TSyValue::FromText("1.5").CastTo(varCurrency), TSyValue::FromCurrency(15000));
  EXPECT_EQ(TSyValue::FromText("01.01.2000").CastTo(varDate), TSyValue::FromDate(36526));
  EXPECT_THROW(TSyValue::FromText("300").CastTo(varByte), EVariantOverflowError);
  EXPECT_THROW(TSyValue::FromText("abc").AsInt64(), EVariantTypeCastError);
  EXPECT_THROW(TSyValue::Null().AsText(), EVariantTypeCastError);
  try {
    TSyValue::FromText("x").AsDouble();
    FAIL();
  } catch (const EVariantTypeCastError& e) {
    EXPECT_STREQ(e.what(), "Could not convert variant of type (UnicodeString) into type (Double)");
  }
}

TEST(SyValue, CopiesAndMovesKeepKindAndContent) {
  TSyValue a = TSyValue::FromText("long enough text to leave the small buffer");
  TSyValue b = a;
  EXPECT_EQ(a, b);
  TSyValue c = std::move(a);
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_EQ(c, b);
  c = TSyValue::FromInt64(5);
  EXPECT_EQ(c.VType(), varInt64);
  EXPECT_NE(TSyValue::FromInt64(5), TSyValue::FromInteger(5));
  EXPECT_NE(TSyValue::FromText("a"), TSyValue::FromOleText("a"));
}

}  // namespace
}  // namespace zavek
