/*
 * Checks field names written as data set, dot, index, colon, field, where the first two parts are
 * optional. One test runs the checker over valid and faulty names and compares its messages; the
 * other splits names into three parts and joins them again, so that encoding undoes decoding.
 */
#include <gtest/gtest.h>

#include "metadata/model/FieldNameSyntax.h"

namespace zavek {
namespace {

TEST(FieldNameSyntax, ChecksNamesInOrder) {
  struct Case {
    const char* name;
    const char* msg;  // empty: valid
  } cases[] = {
      {"D.I:F", ""},
      {"F", ""},
      {"IDX1:F", ""},
      {"", "Имя поля не определено."},
      {"A..B", "Обнаружено более одного вхождения в символа \".\" обозначающего идентификатор набора."},
      {"A:B:C", "Обнаружено более одного вхождения в символа \":\" обозначающего идентификатор группы записей (индекса)."},
      {"I:D.F", "Некорректная последовательность расположения идентификатора набора и группы записей (индекса)."},
      {".F", "Не определен индентификатор набора."},
      {":F", "Не определен индентификатор группы записей (индекса)."},
      {"A.B:", "Не определен индентификатор поля."},
      {"A.", "Не определен индентификатор поля."},
  };
  for (const auto& c : cases) {
    // The preset text shows that the checker overwrites the message each time: a valid name must
    // leave it empty.
    std::string msg = "stale";
    EXPECT_EQ(TFieldNameInExpressionSyntax::FieldNameCheck(c.name, msg), *c.msg == 0) << c.name;
    EXPECT_EQ(msg, c.msg) << c.name;
  }
}

TEST(FieldNameSyntax, DecodesAndEncodesTheThreeParts) {
  struct Case {
    const char* name;
    const char* data;
    const char* index;
    const char* field;
  } cases[] = {{"KO1.IDX1:F", "KO1", "IDX1", "F"}, {"KO1.F", "KO1", "", "F"}, {"IDX1:F", "", "IDX1", "F"},
               {"F", "", "", "F"}};
  for (const auto& c : cases) {
    std::string d, i, f;
    TFieldNameInExpressionSyntax::FieldNameDecode(c.name, d, i, f);
    EXPECT_EQ(d, c.data);
    EXPECT_EQ(i, c.index);
    EXPECT_EQ(f, c.field);
    EXPECT_EQ(TFieldNameInExpressionSyntax::FieldNameEncode(c.data, c.index, c.field), c.name);
  }
  // A ':' before the '.' leaves the index id empty.
  std::string d, i, f;
  // The data set is what precedes the dot and the field what follows the colon, so in this order
  // the two overlap in D.
  TFieldNameInExpressionSyntax::FieldNameDecode("I:D.F", d, i, f);
  EXPECT_EQ(d, "I:D");
  EXPECT_EQ(i, "");
  EXPECT_EQ(f, "D.F");
}

}  // namespace
}  // namespace zavek
