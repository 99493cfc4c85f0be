/*
 * Checks how a list of expression fields finds its entries by name and by number, what text it
 * leaves when a check fails, and how its storage grows. Names have the form set.index:field, with
 * both qualifiers optional. The lookups answer a miss with -1 or nullptr, while the two Valid
 * checks return false and fill msg, and throw for an empty name or the number 0.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "rules/ExpressionContextFields.h"

namespace zavek {
namespace {

// Stand-ins for description fields: the list only compares the references.
int gDescription = 0;
// Being non-null marks an entry as a data-set field; the pointer leads to an int and must not be
// read through.
const auto* const kDS = reinterpret_cast<const TMDODatasetField*>(&gDescription);

class FieldListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    List.IncFieldsSize(2);
    // Both entries share set, name and number, so "F" and 1 are ambiguous and only the index tells
    // them apart.
    List.FieldAdd("KO1", "IDX1", "F", 1, nullptr, nullptr, nullptr);
    List.FieldAdd("KO1", "IDX2", "F", 1, nullptr, nullptr, nullptr);
  }
  TExpressionContextFields List;
};

TEST_F(FieldListTest, OmittedQualifiersMatchAnyAndLatinCaseFolds) {
  EXPECT_EQ(List.FieldCountByName("F"), 2);
  EXPECT_EQ(List.FieldCountByName("KO1.F"), 2);
  EXPECT_EQ(List.FieldIndexByName("IDX2:F"), 1);
  EXPECT_EQ(List.FieldIndexByName("ko1.idx1:f"), 0);
  EXPECT_EQ(List.FieldIndexByName("KO2.F"), -1);
  EXPECT_EQ(List.FieldIndexByName(""), -1);
  EXPECT_EQ(List.FieldContextInfoByName("IDX2:F"), &List.Fields()[1]);
  std::string msg;
  EXPECT_FALSE(List.FieldNameValid("F", msg, {}));
  EXPECT_EQ(msg, "Поле \"F\" в текущем контексте имеет неоднозначную адресацию.");
  EXPECT_TRUE(List.FieldNameValid("ko1.idx1:f", msg, {}));
  // A passed check also clears the text left by the failed one before it.
  EXPECT_EQ(msg, "");
  EXPECT_FALSE(List.FieldNameValid("G", msg, {}));
  EXPECT_EQ(msg, "Поле \"G\" в текущем контексте не найдено.");
  EXPECT_FALSE(List.FieldNameValid("A..B", msg, {}));
  EXPECT_EQ(msg, "Обнаружено более одного вхождения в символа \".\" обозначающего идентификатор набора.");
  EXPECT_TRUE(List.FieldNameExist("IDX1:F"));
  EXPECT_FALSE(List.FieldNameExist(".F"));
}

TEST_F(FieldListTest, CyrillicLettersCompareExactly) {
  List.FieldAdd("", "", "\xCF\xEE\xEB\xE5", 2, nullptr, nullptr, nullptr);  // Поле
  EXPECT_EQ(List.FieldIndexByName("\xCF\xEE\xEB\xE5"), 2);
  // Only the first byte differs, 0xCF against 0xEF, the capital and small form of one letter, and
  // such bytes are not folded.
  EXPECT_EQ(List.FieldIndexByName("\xEF\xEE\xEB\xE5"), -1);  // поле
}

TEST_F(FieldListTest, NumbersAddressOnlyUniqueEntries) {
  std::string msg;
  EXPECT_FALSE(List.FieldNPPValid(1, msg, {}));
  EXPECT_EQ(msg, "Поле с номером \"1\" в текущем контексте имеет неоднозначную адресацию.");
  EXPECT_FALSE(List.FieldNPPValid(5, msg, {}));
  EXPECT_EQ(msg, "Поле с номером \"5\" в текущем контексте не найдено.");
  EXPECT_EQ(ErrorOf([&] { (void)List.FieldNPPValid(0, msg, {}); }),
            "Сбой контроля поля с номером \"0\" в контексте.\r\nНекорректный порядковый номер.");
  EXPECT_EQ(ErrorOf([&] { (void)List.FieldNameValid("", msg, {}); }),
            "Сбой контроля поля \"\" в контексте.\r\nНе указано имя поля.");
  EXPECT_EQ(List.FieldContextInfoByNPP(0), nullptr);
  // Both entries carry number 1: this lookup takes the first, where FieldNPPValid refuses.
  EXPECT_EQ(List.FieldContextInfoByNPP(1), &List.Fields()[0]);
}

TEST(FieldList, TypeControlReadsTheDataSetField) {
  TExpressionContextFields list;
  list.FieldAdd("DS", "", "S", 1, nullptr, kDS, nullptr, tfSTRING);
  list.FieldAdd("DS", "", "N", 2, nullptr, kDS, nullptr, tfREAL);
  list.FieldAdd("KO", "", "E", 3, nullptr, nullptr, nullptr);
  std::string msg;
  // An empty set of types lets the string field pass; a set without tfSTRING refuses it.
  EXPECT_TRUE(list.FieldNameValid("S", msg, {}));
  EXPECT_FALSE(list.FieldNameValid("S", msg, {tfREAL, tfINT}));
  EXPECT_EQ(msg, "Поле \"S\" в текущем контексте неприменимо по типу.");
  EXPECT_TRUE(list.FieldNameValid("N", msg, {tfREAL, tfINT}));
  EXPECT_FALSE(list.FieldNPPValid(1, msg, {tfREAL}));
  EXPECT_EQ(msg, "Поле с номером \"1\" в текущем контексте неприменимо по типу.");
  // An external field has no data-set field to control.
  EXPECT_TRUE(list.FieldNameValid("E", msg, {tfREAL}));
  EXPECT_FALSE(TExpressionContextFields::FieldTypeIsDT(list.Fields()[0]));
}

TEST(FieldList, StorageGrowsByGroupAndWhenFull) {
  TExpressionContextFields list;
  EXPECT_EQ(list.FieldNamesLength(), 1);
  list.IncFieldsSize(2);
  list.FieldAdd("", "", "A", 1, nullptr, nullptr, nullptr);
  list.FieldAdd("", "", "BC", 2, nullptr, nullptr, nullptr);
  list.IncFieldsSize(3);
  // 2 + 3 places: size() tells the room, Count() the entries in use.
  EXPECT_EQ(list.Fields().size(), 5u);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Fields()[1].FieldId, "BC");
  EXPECT_EQ(list.FieldNamesLength(), 6);
  list.Reset();
  // No room is asked for before these 20 entries, so FieldAdd has to grow the storage itself.
  for (int i = 0; i < 20; ++i) list.FieldAdd("D", "", "F" + std::to_string(i), i + 1, nullptr, nullptr, nullptr);
  EXPECT_EQ(list.Count(), 20);
  TArrayOfString names;
  list.FieldNamesAsArray(names);
  EXPECT_EQ(names.size(), 20u);
  EXPECT_EQ(names[19], "D.F19");
}

}  // namespace
}  // namespace zavek
