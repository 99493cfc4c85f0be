/*
 * Pins a lookup table indexed by EnumVariantValue, holding a code and two captions per value,
 * together with the two parsers that turn text back into the enum. One pair of tests checks the
 * table's shape and a sample of its texts. The other feeds text to StrToVariantValue, which
 * matches codes, and StrToVariantValueByName, which matches names, and then sends the table's own
 * entries through both. The tests share no state, and SCOPED_TRACE identifies the row that fails.
 */
#include "Common/kernel/ValueVariant.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace zavek {
namespace {

TEST(ValueVariantTable, HasOneRowPerValueInDeclarationOrder) {
  ASSERT_EQ(20, EnumVariantValueCount);
  // Fatal on mismatch, because the loop below indexes the array up to EnumVariantValueCount and
  // would run past a shorter table.
  ASSERT_EQ(20u, std::size(EnumVariantValueInfos));
  std::set<std::string_view> codes;
  for (int i = 0; i < EnumVariantValueCount; ++i) {
    SCOPED_TRACE(i);
    const auto& row = EnumVariantValueInfos[i];
    EXPECT_EQ(i, row.Kind);
    EXPECT_FALSE(row.Note.empty());
    EXPECT_FALSE(row.NoteV.empty());
    if (i < vvNONE) {
      EXPECT_FALSE(row.Code.empty());
      // insert().second is false for a code already in the set. Two rows with one code would leave
      // the parser no way to tell them apart.
      EXPECT_TRUE(codes.insert(row.Code).second) << "code repeated: " << row.Code;
    } else {
      EXPECT_TRUE(row.Code.empty());
    }
  }
}

TEST(ValueVariantTable, CodesAndCaptionsAreTheSystemTexts) {
  struct Case { EnumVariantValue v; const char* code; const char* note; const char* noteV; };
  const Case cases[] = {
      {vvETC, "ETC", "иное", "иного"},
      {vvREGN, "BK", "регистрационный номер поднадзорной организации",
       "регистрационного номера поднадзорной организации"},
      {vvSUM, "AMOUNT", "суммовое значение", "суммового значения"},
      {vvSCO, "CASH", "перечисление символов кассовой операции", "перечисления символов кассовой операции"},
      {vvUID, "UID", "уникальный идентификатор договора",
       "уникального идентификатора договора (сделки) кредитной истории"},
      {vvSNILS, "SNILS", "Страховой номер индивидуального лицевого счёта",
       "страхового номера индивидуального лицевого счета"},
      {vvUNKNOWN, "", "UNKNOWN", "UNKNOWN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(c.code, VariantValueInfo(c.v).Code);
    EXPECT_EQ(c.note, VariantValueInfo(c.v).Note);
    EXPECT_EQ(c.noteV, VariantValueInfo(c.v).NoteV);
  }
}

TEST(ValueVariantParse, ReadsCodesAndNamesTrimmedAndLatinUpperCased) {
  // Each text goes through both parsers, as the two vocabularies differ: "BK" is vvREGN by code
  // but unknown by name, and "REGN" the reverse. Blank text gives vvNONE, while unmatched text,
  // including the word "NONE", gives vvUNKNOWN.
  struct Case { const char* text; EnumVariantValue byCode; EnumVariantValue byName; };
  const Case cases[] = {
      {"BK", vvREGN, vvUNKNOWN},
      {"REGN", vvUNKNOWN, vvREGN},
      {" bh\t", vvFREGN, vvUNKNOWN},
      {"fregn", vvUNKNOWN, vvFREGN},
      {"Amount", vvSUM, vvUNKNOWN},
      {"sum", vvUNKNOWN, vvSUM},
      {"CASH", vvSCO, vvUNKNOWN},
      {"SCO", vvUNKNOWN, vvSCO},
      {"account_nfo", vvACCOUNT_NFO, vvACCOUNT_NFO},
      {"ACCOUNT", vvACCOUNT, vvACCOUNT},
      {"\x01 snils \x1f", vvSNILS, vvSNILS},
      {"", vvNONE, vvNONE},
      {"  \r\n", vvNONE, vvNONE},
      {"NONE", vvUNKNOWN, vvUNKNOWN},
      {"ACCOUNT X", vvUNKNOWN, vvUNKNOWN},
      {"\xc8NN", vvUNKNOWN, vvUNKNOWN},  // Cyrillic И is not folded to a Latin letter
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.byCode, StrToVariantValue(c.text));
    EXPECT_EQ(c.byName, StrToVariantValueByName(c.text));
  }
}

TEST(ValueVariantParse, EveryTableCodeAndNameRoundTrips) {
  // Stops before vvNONE, since the rows from there on have no code to parse back.
  for (int i = 0; i < vvNONE; ++i) {
    auto v = static_cast<EnumVariantValue>(i);
    SCOPED_TRACE(i);
    EXPECT_EQ(v, StrToVariantValue(VariantValueInfo(v).Code));
    EXPECT_EQ(v, StrToVariantValueByName(VariantValueName(v)));
  }
}

}  // namespace
}  // namespace zavek
