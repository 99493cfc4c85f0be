#include "metadata/model/MDODatasetFields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Common/kernel/NumTextA.h"
#include "TestSupport.h"
#include "metadata/model/MDODataset.h"
#include "platform/FormatSettings.h"
#include "platform/Cp1251.h"

namespace zavek {
namespace {

// A data set with one field, and a way to put a record value into the field.
struct TFieldFixture {
  TAppParams AppParams;
  TMDODataset ds{nullptr, AppParams};
  TMDODatasetField* f = ds.Fields().Add();
  TFieldFixture(enumTypeField type) {
    ds.Id = "DS";
    ds.DateFormat = "dd.mm.yyyy";
    ds.TimeFormat = "hh:nn:ss";
    ds.DtTmFormat = "dd.mm.yyyy hh:nn:ss";
    f->Id = "F";
    f->TypeField = type;
    f->PRecDataset = &ds;
  }
  void Value(const char* text, long double number = 0) {
    const int len = static_cast<int>(std::strlen(text));
    std::memcpy(f->ValueStrOut.data(), text, static_cast<size_t>(len) + 1);
    f->ValueStrOutLen = len;
    f->ValueCurrency = TExtendedX87(number);
  }
};

TEST(MDODatasetField, IntLegalValuesFollowTheIntegerRuleNotAllowedTheDigitRule) {
  {
    TFieldFixture x(tfINT);
    x.f->SetLegalValue = {"$1F", "123456789"};
    x.f->Prep();
    x.Value("31", 31);
    EXPECT_TRUE(x.f->SignValueCheck());
    x.Value("123456789", 123456789);
    EXPECT_TRUE(x.f->SignValueCheck());
    x.Value("32", 32);
    EXPECT_FALSE(x.f->SignValueCheck());
  }
  {
    TFieldFixture x(tfINT);
    x.f->SetLegalValue = {"2147483648"};
    EXPECT_EQ(ErrorOf([&] { x.f->Prep(); }),
              "Сбой поготовки поля \"F\" к выполнению.\r\nСписок допустимых значений не корректен.\r\n"
              "'2147483648' is not a valid integer value");
  }
  {
    // Not-allowed values take 64-bit decimal numbers only.
    TFieldFixture x(tfINT);
    x.f->NeDopZnach = {"4294967296"};
    x.f->Prep();
    x.Value("4294967296", 4294967296.0L);
    EXPECT_TRUE(x.f->NoSignValueCheck());
    x.Value("1", 1);
    EXPECT_FALSE(x.f->NoSignValueCheck());
  }
}

TEST(MDODatasetField, ANotAllowedHexValueFailsTheListPrepWithEveryContextLine) {
  TAppParams appParams;
  TMDODatasets list(nullptr, appParams);
  TMDODataset* ds = list.Add();
  ds->Id = "DS";
  ds->DateFormat = "dd.mm.yyyy";
  ds->TimeFormat = "hh:nn:ss";
  ds->DtTmFormat = "dd.mm.yyyy hh:nn:ss";
  TMDODatasetField* f = ds->Fields().Add();
  f->Id = "F";
  f->TypeField = tfINT;
  f->NeDopZnach = {"$1F"};
  EXPECT_EQ(ErrorOf([&] { list.Prep(); }),
            "Сбой подготовки ЗНД-х для выполнения.\r\n"
            "Сбой подготовки загружаемого набора \"DS\" к выполнению.\r\n"
            "Сбой поготовки поля \"F\" к выполнению.\r\n"
            "Список недопустимых значений не корректен.\r\n"
            "Ошибка преобразования текста \"$1F\" в целое число.");
}

TEST(MDODatasetField, ListsOfOnlyEmptyElementsAndAMissingParentFailPrep) {
  struct Case {
    bool legal;
    bool parent;
    const char* inner;
  } cases[] = {
      {true, true, "Список не пуст, но дает ни одного элемента."},
      {false, true, "Список не пуст, но дает ни одного элемента."},
      {true, false, "Не определен родительский набор."},
  };
  for (const Case& c : cases) {
    TFieldFixture x(tfSTRING);
    (c.legal ? x.f->SetLegalValue : x.f->NeDopZnach) = {"", ""};
    if (!c.parent) x.f->PRecDataset = nullptr;
    EXPECT_EQ(ErrorOf([&] { x.f->Prep(); }), std::string("Сбой поготовки поля \"F\" к выполнению.\r\n") + c.inner);
  }
}

TEST(MDODatasetField, ChecksCompareExactTextAndNumbers) {
  TFieldFixture s(tfSTRING);
  s.f->SetLegalValue = {"abc"};
  s.f->Prep();
  for (const char* v : {"ABC", "abc ", ""}) {
    s.Value(v);
    EXPECT_FALSE(s.f->SignValueCheck()) << v;
  }
  s.Value("abc");
  EXPECT_TRUE(s.f->SignValueCheck());

  TFieldFixture r(tfREAL);
  r.f->SetLegalValue = {"0.1"};
  r.f->Prep();
  r.f->ValueCurrency = StrToFloatPointA("0.1", 3);  // the parser's reading
  EXPECT_TRUE(r.f->SignValueCheck());

  TFieldFixture empty(tfINT);
  empty.f->Prep();
  EXPECT_FALSE(empty.f->SignAssignLegalValues);
  EXPECT_FALSE(empty.f->SignValueCheck());
}

TEST(MDODatasetField, MaskVariantsBoundLengthAndDigits) {
  TFieldFixture x(tfSTRING);
  x.f->Width = "20";
  x.f->Maska = "\\d{10}|\\d{1,5}";
  x.f->Prep();
  struct Case {
    const char* value;
    bool length;
    bool digits;
  } cases[] = {{"1", true, true},         {"12345", true, true},    {"1234567890", true, true},
               {"", false, true},         {"123456", false, true},  {"12345678901", false, true},
               {"12a45", true, false},    {"12 45", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    x.Value(c.value);
    EXPECT_EQ(x.f->VerifyByMaskStringFieldLength(), c.length);
    EXPECT_EQ(x.f->VerifyByMaskStringFieldDigital(), c.digits);
  }
  EXPECT_EQ(Cp1251ToUtf8(x.f->GetNote()), "'текст'{20, 10, 1-5}");

  TFieldFixture none(tfSTRING);
  none.f->Prep();
  none.Value("a b");
  EXPECT_TRUE(none.f->VerifyByMaskStringFieldLength());
  EXPECT_TRUE(none.f->VerifyByMaskStringFieldDigital());
}

TEST(MDODatasetField, NotesShowWidthScaleAndFormats) {
  SetProgramFormatSettings();  // scales are written with the program's "."
  struct Case {
    enumTypeField type;
    const char* width;
    int32_t dimension;
    const char* mask;
    const char* note;
  } cases[] = {
      {tfINT, "10", 2, "", "'число'{10}x100"},
      {tfREAL, "10.3", -3, "", "'число'{10.3}x0.001"},
      {tfREAL, "10", 0, "", "'число'{10}"},
      {tfINT, "10", -999, "", "'число'{10}"},
      {tfSTRING, "10", -999, "\\d{10}", "'текст'{10}"},
      {tfDATE, "", -999, "", "'дата'{'дд.мм.гггг'}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    TFieldFixture x(c.type);
    x.f->Width = c.width;
    x.f->Dimension = c.dimension;
    x.f->Maska = c.mask;
    x.f->Prep();
    EXPECT_EQ(Cp1251ToUtf8(x.f->GetNote()), c.note);
  }
}

TEST(MDODatasetField, SpecialAndInitialValuesArePreparedAsPointerAndLength) {
  TFieldFixture x(tfREAL);
  x.f->ValIsNull = std::string(1, '\0');
  x.f->InitValue = "$EMPTY";
  x.f->Prep();
  EXPECT_TRUE(x.f->ValIsNullSet);
  EXPECT_EQ(x.f->ValIsNullPrepLen, 0);
  EXPECT_EQ(x.f->ValIsNullPrepPtr, nullptr);
  EXPECT_FALSE(x.f->ValIsEmptySet);
  EXPECT_EQ(std::string(x.f->InitValuePtr, x.f->InitValueLen), "0.0");

  struct Case {
    enumTypeField type;
    const char* init;
    const char* prepared;
  } cases[] = {{tfINT, "$NULL", ""}, {tfDATE, "$EMPTY", "$EMPTY"}, {tfINT, "$NOW", "$NOW"}};
  for (const Case& c : cases) {
    TFieldFixture y(c.type);
    y.f->InitValue = c.init;
    y.f->Prep();
    EXPECT_EQ(y.f->InitValueLen, static_cast<int32_t>(std::strlen(c.prepared))) << c.init;
  }
  TFieldFixture d(tfDATE);
  d.f->InitValue = "$NOW";
  d.f->Prep();
  EXPECT_EQ(d.f->InitValueLen, 10);
}

TEST(MDODatasetField, ACopyIsUnpreparedWithoutParent) {
  TFieldFixture x(tfINT);
  x.f->SetLegalValue = {"1"};
  x.f->Prep();
  TMDODatasetField copy(nullptr);
  copy.Assign(*x.f);
  EXPECT_EQ(copy.SetLegalValue, x.f->SetLegalValue);
  EXPECT_FALSE(copy.SignAssignLegalValues);
  EXPECT_TRUE(copy.AStringLegalValues.empty());
  EXPECT_EQ(ErrorOf([&] { copy.Prep(); }),
            "Сбой поготовки поля \"F\" к выполнению.\r\nНе определен родительский набор.");
}

TEST(MDODatasetFields, AssignAppendsAndLookupsWrapTheirFailure) {
  TMDODatasetFields a(nullptr), b(nullptr);
  for (const char* id : {"A", "B", "C"}) a.Add()->Id = id;
  for (const char* id : {"d", "Ж"}) b.Add()->Id = Utf8ToCp1251(id);
  a.Assign(b);
  ASSERT_EQ(a.GetCount(), 5);
  EXPECT_EQ(a.Items(4)->Id, Utf8ToCp1251("Ж"));
  EXPECT_EQ(a.Items(4)->NPP, 2);  // the copy keeps the source's number
  EXPECT_EQ(a.FieldByID("D", {fbsIgnoreCase}), a.Items(3));
  EXPECT_EQ(a.FieldByID(Utf8ToCp1251("ж"), {fbsIgnoreCase}), nullptr);  // Cyrillic stays exact
  EXPECT_EQ(a.FieldByID("Q"), nullptr);
  EXPECT_EQ(ErrorOf([&] { a.FieldByID("Q", {fbsExceptionIfNull}); }),
            "Сбой поиска поля ЗНД с идентификатором \"Q\".\r\nНе найдено поле с идентификатором \"Q\".");
  EXPECT_EQ(ErrorOf([&] { a.FieldByNPP(9, {fbsExceptionIfNull}); }),
            "Сбой поиска поля по номеру.\r\nНе найдено поле с номером \"9\".");
  EXPECT_EQ(a.GetFieldsName().substr(0, 12), "\"A\",\"B\",\"C\",");
}

TEST(MDODatasetFields, ApplyProceduresReadBothListFormatsAndTheAmountRule) {
  TMDODatasetField f(nullptr);
  ApplySetLegalValue1(std::string("a\x01" "b\x02" "c", 5), &f);
  EXPECT_EQ(f.SetLegalValue, (std::vector<std::string>{"a;b", "c"}));
  ApplyNeDopZnach2("a//b//", &f);
  EXPECT_EQ(f.NeDopZnach, (std::vector<std::string>{"a", "b"}));
  ApplySetIgnoreSVal2("x\\//y", &f);
  EXPECT_EQ(f.SetIgnoreSVal, (std::vector<std::string>{"x//y"}));  // an escaped slash never splits

  f.TypeField = tfINT;
  ApplyVariantValue("AMOUNT", &f);
  EXPECT_EQ(f.VariantValue, vvNONE);
  ApplyVariantValueByName("sum", &f);
  EXPECT_EQ(f.VariantValue, vvNONE);
  ApplyVariantValueAnyType("AMOUNT", &f);
  EXPECT_EQ(f.VariantValue, vvSUM);
  f.TypeField = tfSTRING;
  ApplyVariantValue("AMOUNT", &f);
  EXPECT_EQ(f.VariantValue, vvSUM);
  ApplyVariantValue("what", &f);
  EXPECT_EQ(f.VariantValue, vvUNKNOWN);
}

// A number field with a legal or a not-allowed list, checked given a text
// and given the value a reading of that text gives (no number is in no list).
struct TListFixture : TFieldFixture {
  using TRead = bool (*)(const char*, int, TExtendedX87&, const TFormatSettings&);
  bool notAllowed;
  TListFixture(enumTypeField type, const std::vector<std::string>& entries, bool notAllowedList)
      : TFieldFixture(type), notAllowed(notAllowedList) {
    (notAllowed ? f->NeDopZnach : f->SetLegalValue) = entries;
    f->Prep();
  }
  bool ByText(const std::string& t, const TFormatSettings& s) const {
    const int len = static_cast<int>(t.size());
    return notAllowed ? f->NoSignValueCheckText(t.data(), len, s) : f->SignValueCheckText(t.data(), len, s);
  }
  bool ByValue(const std::string& t, const TFormatSettings& s, TRead read) {
    TExtendedX87 v;
    if (!read(t.data(), static_cast<int>(t.size()), v, s)) return false;
    f->ValueCurrency = v;
    return notAllowed ? f->NoSignValueCheck() : f->SignValueCheck();
  }
};

struct TListCase {
  enumTypeField type;
  std::vector<std::string> entries;
};

// 5000 whole numbers, a list beyond the hashed sizes.
std::vector<std::string> ManyWholeNumbers(int64_t from, int64_t step) {
  std::vector<std::string> many;
  for (int64_t i = 0; i < 5000; ++i) many.push_back(std::to_string(from + i * step));
  return many;
}

// The list checks of number fields given the text: a short plain decimal is
// compared as a decimal, anything else converted. Either way the verdict must
// be the one the value check gives after TextToExtendedA, for tricky texts
// and for thousands of texts made from the entries.
TEST(MDODatasetField, ListChecksOnTheTextGiveTheVerdictsOfTheConvertedValue) {
  const TListCase cases[] = {
      {tfINT, {"7", "15", "100", "-256", "0", "65535", "999999", "10000000", "2147483647"}},
      {tfINT, ManyWholeNumbers(-20000000, 7919)},
      {tfREAL, {"0.5", "1.25", "-3.75", "10.1", "99.99", "0.1", "1000.125", "7"}},
      {tfREAL, {"-0", "0.000000000000001", "123.456789012345", "1e2", "99999999999999.9999"}},
      // Entries the decimals cannot hold: finer than 10^-15, beyond 18 digits.
      {tfREAL, {"0.5", "0.0000000000000001"}},
      {tfREAL, {"0.5", "12345678901234567890"}},
      {tfREAL, {"1e-18", "1e300", "3.3333333333333333333"}},
  };
  TFormatSettings dot = FormatSettings(), comma = FormatSettings();
  dot.DecimalSeparator = '.';
  dot.ThousandSeparator = 0;
  comma.DecimalSeparator = ',';
  comma.ThousandSeparator = 0;
  const std::vector<std::string> tricky = {
      "1.50", "1.5", "+1.5", " 1.5 ", "01.5", "1,5", "-0", "0", "-0.0", "+0", "007", "7.", ".5", "7.000",
      "7.0000000000000001", "7.000000000000001", "0.10", "0.1000000000000000000001", "1.49999999999999999999",
      "1e0", "15e-1", "", " ", "-", ".", "abc", "1.5 x", "999999999999999999", "9999999999999999999",
      "123456789012345678", "-123456789012345678", "1234567890123456789012", "100.0", "1e2", "0.000000000000001",
      "0.0000000000000010", "0.0000000000000001", "99999999999999.9999", "-3.750", "10.10", "12345678901234567890",
      // Within the absolute tolerance of an entry.
      "0.50000000000000001", "0.500000000000000001", "0.4999999999999999999", "0.100000000000000001",
      "7.000000000000000001", "-0.000000000000000001",
      // Nineteen digits: one unit of the mantissa below an entry, the same value.
      "9999999.999999999999"};
  SetProgramFormatSettings();  // the not-allowed lists read reals with the program's separator
  uint64_t seed = 0x9E3779B97F4A7C15ull;
  auto next = [&seed] {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    return seed;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entries.front() + " " + c.entries.back());
    for (bool notAllowed : {false, true}) {
      TListFixture x(c.type, c.entries, notAllowed);
      int hits = 0, failures = 0;
      auto compare = [&](std::string t, const TFormatSettings& s) {
        const bool expected = x.ByValue(t, s, TextToExtendedA);
        hits += expected;
        if (x.ByText(t, s) != expected && ++failures <= 10)
          ADD_FAILURE() << "\"" << t << "\" with " << s.DecimalSeparator << ": expected " << expected;
      };
      for (const TFormatSettings* s : {&dot, &comma}) {
        for (const std::string& t : tricky) compare(t, *s);
        for (const std::string& e : c.entries) {
          std::string t = e;
          if (s->DecimalSeparator == ',') std::replace(t.begin(), t.end(), '.', ',');
          compare(t, *s);
        }
      }
      // Entries with zeros, signs, blanks, a digit changed or cut, and the
      // digits of an entry with the separator moved.
      for (int i = 0; i < 20000; ++i) {
        std::string t = c.entries[next() % c.entries.size()];
        switch (next() % 8) {
          case 0: t += t.find('.') == std::string::npos ? ".000" : "00"; break;
          case 1: t = (next() % 2 ? "+" : " ") + t; break;
          case 2:
            if (!t.empty()) t[next() % t.size()] = static_cast<char>('0' + next() % 10);
            break;
          case 3:
            if (t.size() > 1) t.pop_back();
            break;
          case 4: t = "0" + t + " "; break;
          case 5: {
            t.erase(std::remove(t.begin(), t.end(), '.'), t.end());
            t.insert(next() % (t.size() + 1), ".");
            break;
          }
          case 6: t = std::to_string(next() % 2000000) + "." + std::to_string(next() % 1000); break;
          default: break;
        }
        compare(t, dot);
      }
      EXPECT_GT(hits, 0);
      EXPECT_EQ(failures, 0);
    }
  }
}

// A whole-number list takes a text of up to eight digits, a "-" in front or
// not, as that integer without looking for a separator. At that shape's
// edges, under separators a reading takes before or after the digits, the
// verdict must be the one the value check gives after the general reading.
TEST(MDODatasetField, WholeNumberListsGiveDigitTextsTheVerdictsOfTheGeneralReading) {
  const TListCase cases[] = {
      {tfINT, {"0", "7", "15", "-256", "65535", "12345678", "-99999999", "123456789", "2147483647"}},
      {tfINT, ManyWholeNumbers(-99999999, 40009)},
      // Whole numbers past the decimals' 18 digits (a whole-number field's
      // legal entries stop at 32 bits); the most negative one is no whole
      // number below 2^63, and the list goes by the 80-bit value.
      {tfREAL, {"9223372036854775807", "1000000000000000000", "-99999999", "5"}},
      {tfREAL, {"-9223372036854775808", "-1", "5"}},
      {tfREAL, {"7", "100", "0", "-12345678"}},
      {tfREAL, {"0.5", "7", "-12345678"}},
  };
  const std::vector<std::string> texts = {
      "0", "-0", "00000000", "-00000000", "000000000", "7", "-7", "07", "+7", " 7", "7 ", "--7", "-", "", " ",
      "15", "-15", "015", "256", "-256", "12345678", "-12345678", "99999999", "-99999999", "012345678",
      "123456789", "-123456789", "100000000", "7.", "7.0", "7,0", ".7", "7x", "x7", "/", ":", "7:", "1e2", "5\xFF",
      std::string("7\0", 2), std::string("\0", 1), "999999999999999999", "-999999999999999999",
      "9999999999999999999", "1000000000000000000", "0000000000000000005", "00000000000000000005",
      "9223372036854775807", "9223372036854775808", "-9223372036854775808", "-9223372036854775809",
      "2147483647", "2147483648"};
  SetProgramFormatSettings();  // the not-allowed lists read reals with the program's separator
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entries.front() + " " + c.entries.back());
    for (bool notAllowed : {false, true}) {
      TListFixture x(c.type, c.entries, notAllowed);
      std::vector<std::string> probes = texts;
      for (const std::string& e : c.entries) {
        probes.push_back(e);
        probes.push_back(e[0] == '-' ? e.substr(1) : "-" + e);
      }
      int hits = 0;
      for (char separator : {'.', ',', '7', '-', ' ', '\0'}) {
        TFormatSettings s = FormatSettings();
        s.DecimalSeparator = separator;
        s.ThousandSeparator = 0;
        for (const std::string& t : probes) {
          const bool expected = x.ByValue(t, s, TextToExtendedPlainA);
          hits += expected;
          EXPECT_EQ(x.ByText(t, s), expected) << "\"" << t << "\" with separator " << static_cast<int>(separator);
        }
      }
      EXPECT_GT(hits, 0);
    }
  }
}

// Text lists are found by length and three bytes; entries that share them,
// many entries and the empty value must still be told apart byte by byte.
TEST(MDODatasetField, TextListsTellEntriesSharingLengthAndEdgeBytesApart) {
  std::vector<std::string> entries = {"ABCDE",    "AQCZE",     "A",         "AB",    "BA",   "\x01\xFF",
                                      "CODE37",   "CODE73",    "1234",      "1x34",  "RUB",  "R\x80" "B",
                                      "ABCDEFGH", "ABXDEFGH",  "ABCDEFGHI", "ABCXEFGHI", "ABCDEFG", "ABCDXFG"};
  for (int i = 0; i < 300; ++i) entries.push_back("K" + std::to_string(i * 37 % 1001) + "Z");
  for (bool notAllowed : {false, true}) {
    TFieldFixture x(tfSTRING);
    (notAllowed ? x.f->NeDopZnach : x.f->SetLegalValue) = entries;
    x.f->Prep();
    std::vector<std::string> probes = entries;
    for (const char* t : {"", "ABCZE", "AQCDE", "B", "ABC", "CODE3", "CODE377", "K1Z ", "k37Z", "\x01", "\xFF\x01",
                          "1y34", "12x4", "RUR", "RAB", "AXCDEFGH", "ABCDEFXH", "ABCDEFGH ", "ABCDEFGHJ",
                          "ABCDEXGHI", "AXCDEFG", "ABCDEFX", "ABCDEF"})
      probes.push_back(t);
    for (int i = 0; i < 1200; ++i) probes.push_back("K" + std::to_string(i) + "Z");
    for (const std::string& p : probes) {
      const bool expected = std::find(entries.begin(), entries.end(), p) != entries.end();
      x.Value(p.c_str());
      x.f->ValueStrOutLen = static_cast<int32_t>(p.size());
      EXPECT_EQ(notAllowed ? x.f->NoSignValueCheck() : x.f->SignValueCheck(), expected) << p;
      const int32_t len = static_cast<int32_t>(p.size());
      EXPECT_EQ(notAllowed ? x.f->NoSignValueCheckText(p.data(), len, FormatSettings())
                           : x.f->SignValueCheckText(p.data(), len, FormatSettings()),
                expected)
          << p;
    }
  }
}

}  // namespace
}  // namespace zavek

namespace zavek {
namespace {

// The numeric checks decide most comparisons from the bits; on values near
// and far from the entries they must agree with X87SameValue.
TEST(MDODatasetField, NumericChecksAgreeWithTheToleratedComparison) {
  // Lists the prepared index decides alone (plain range, whole numbers) and
  // lists it must leave to the full comparison (zero, huge values).
  struct Case {
    enumTypeField type;
    std::vector<std::string> entries;
  } cases[] = {
      {tfREAL, {"0", "1e-18", "0.1", "1", "1024", "123456789", "-5.5", "1e300"}},
      {tfREAL, {"0.5", "1.25", "3.75", "10.1", "64", "99.99", "-250.25", "1000.125"}},
      {tfREAL, {"7", "15", "-100", "256", "4096", "65535", "999999", "4611686018427387904"}},
      {tfINT, {"0", "7", "-15", "100", "256", "4096", "65535", "2147483647"}},
      {tfINT, {"1", "2", "3", "5", "8", "13", "21", "34", "55", "89", "144", "233", "377", "610", "987", "1597",
               "2584", "4181"}},
      // Decimals at the finest scale and at the edge of 10^18 once scaled,
      // and whole numbers up to that edge: decided by the nearest decimal.
      {tfREAL, {"0.000000000000001", "-0.000000000000002", "999.999999999999999", "0.5", "-0", "3.14159"}},
      {tfREAL, {"99999999999999.9999", "0.0001", "-1.5", "123456789.1234", "1e-4"}},
      {tfREAL, {"999999999999999999", "-1", "0", "576460752303423488"}},
  };
  SetProgramFormatSettings();  // the not-allowed lists read reals with the program's separator
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entries.front());
    for (bool notAllowed : {false, true}) {
      TFieldFixture x(c.type);
      (notAllowed ? x.f->NeDopZnach : x.f->SetLegalValue) = c.entries;
      x.f->Prep();
      const auto& entries = notAllowed ? x.f->AExtendedNeDopZnachValues : x.f->AExtendedLegalValues;
      uint64_t s = 99;
      for (int i = 0; i < 20000; ++i) {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        const TExtendedX87& base = entries[(s >> 20) % entries.size()];
        TExtendedX87 v = base;
        const int64_t k = static_cast<int64_t>((s >> 40) % 41) - 20;
        switch ((s >> 50) % 7) {
          case 0: v.AsExtRec80.Frac += static_cast<uint64_t>(static_cast<int64_t>((s >> 40) % 200) - 100); break;
          case 1: v = TExtendedX87(base.Value() + static_cast<long double>(static_cast<int64_t>((s >> 40) % 5) - 2));
            break;
          // Around the relative and the absolute tolerance.
          case 2: v = TExtendedX87(base.Value() * (1.0L + static_cast<long double>(k) * 1e-20L)); break;
          case 3: v = TExtendedX87(base.Value() + static_cast<long double>(k) * 1e-18L); break;
          // Any mantissa near the entry's magnitude.
          case 4:
            v.AsExtRec80.Frac = s | 0x8000000000000000ull;
            v.AsExtRec80.SignExp = static_cast<uint16_t>(base.AsExtRec80.SignExp + (s >> 58) % 5 - 2);
            break;
          // Half a unit of a decimal place away, where the nearest decimal
          // at the entries' scale changes.
          case 5: {
            long double half = 0.5L;
            for (uint64_t d = (s >> 40) % 17; d > 0; --d) half /= 10;
            v = TExtendedX87(base.Value() + (k < 0 ? -half : half));
            if (k % 3 == 0) v.AsExtRec80.Frac += static_cast<uint64_t>(k);
            break;
          }
          default: break;  // the entry itself
        }
        if ((s >> 33) % 5 == 0) v.AsExtRec80.SignExp ^= 1;
        x.f->ValueCurrency = v;
        bool expected = false;
        for (const TExtendedX87& e : entries) expected = expected || X87SameValue(e, v);
        ASSERT_EQ(notAllowed ? x.f->NoSignValueCheck() : x.f->SignValueCheck(), expected) << i;
      }
    }
  }
}

// A set built of no entries holds no value, a fraction no more than a whole
// number: nothing is looked up among decimals it has none of.
TEST(X87ValueSet, ASetOfNoEntriesHoldsNoValue) {
  TX87ValueSet set;
  set.Build({}, 0);
  for (long double v : {0.0L, 7.0L, 0.5L, -3.25L, 1e30L}) EXPECT_FALSE(set.Contains(TExtendedX87(v))) << double(v);
}

}  // namespace
}  // namespace zavek
