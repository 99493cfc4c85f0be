// The key expressions of an index as the builder shows and edits them:
// opening changes nothing, words keep their elements (constant before
// variable, the rule last, unknown words flagged), and edits rebuild the
// text from the elements.
#include <gtest/gtest.h>

#include "ui/presenters/operation/OperationFixtures.h"
#include "project/ConstList.h"
#include "project/RuleList.h"
#include "project/VarList.h"
#include "ui/presenters/operation/KeyExpressionBuilder.h"

namespace zavek {
namespace {

using test::TOperationProject;

// Supplies a set K1 with the fields A and B and one index on it for the builder to work on. The
// builder splits each key expression into typed elements, and edits to those elements are written
// straight into the index, so the tests compare the elements, flattened by Elements to text such
// as "Поле:A,Поле:B", with the stored expression. Variables, constants and rules are put on the
// index before the builder is opened, since opening is when the words are resolved.
struct TBuilderFixture : TOperationProject {
  TBuilderFixture() : DS(External("K1", {"A", "B"})) {}
  TMDItemIndex& IndexWith(const std::string& Expression) {
    return TOperationProject::Index(DS, "IDX", Expression);
  }
  static std::string Elements(const TKeyExpressionBuilder& b, int Key) {
    std::string Text;
    for (int e = 0; e < b.ElementCount(Key); ++e)
      Text += std::string(e ? "," : "") + KeyElementTypeText(b.Element(Key, e).Kind) + ":" + b.Element(Key, e).Name;
    return Text;
  }
  TMDDataSetKO& DS;
};

TEST(KeyExpressionBuilder, OpeningKeepsTheTextAndFlagsWordsThatNameNothing) {
  TBuilderFixture f;
  TMDItemIndex& index = f.IndexWith("A + B*2");
  // The copy has to be taken before the builder opens, or the comparison at the end could not show
  // a change made by opening.
  TMDItemIndex snapshot;
  snapshot.Assign(&index);
  TKeyExpressionBuilder b(f.DS, index);
  EXPECT_EQ(TBuilderFixture::Elements(b, 0), "Поле:A,Поле:B,Не найдено:2");
  EXPECT_TRUE(b.HasUnknownWords(0));
  // Spaces and the asterisk are still there. A rebuild from the elements would have given "A+B+2".
  EXPECT_EQ(index.CollectKeyExpressions().GetItemKeyExpressions(0)->Expression, "A + B*2");
  EXPECT_TRUE(index.Equals(&snapshot)) << "opening alone is no change";
  EXPECT_EQ(b.Caption(), "Конструктор ключей. Индекс: IDX Описание индекса ВНД: K1");
}

TEST(KeyExpressionBuilder, AConstantComesBeforeAVariableAndTheRuleLast) {
  TBuilderFixture f;
  TMDItemIndex& index = f.IndexWith("N+A");
  // The variable is added before the constant, so the order of the elements cannot come from the
  // order of creation. The single word N names both and yields two elements.
  index.CollectVars().AddNewVar("N");
  index.CollectConsts().AddNewConst("N");
  TMDRule* rule = index.CollectRules().AddNewRule("R1");
  index.CollectKeyExpressions().GetItemKeyExpressions(0)->RuleID = "R1";
  TKeyExpressionBuilder b(f.DS, index);
  EXPECT_EQ(TBuilderFixture::Elements(b, 0), "Константа:N,Переменная:N,Поле:A,Правило:R1");
  // Element 3 is the rule, and nothing may stand below it.
  EXPECT_FALSE(b.CanAddBelow(0, 3));
  EXPECT_FALSE(b.CanMoveElement(0, 2, +1)) << "nothing moves past the rule";
  // A field added at the end lands before the rule.
  b.AddElement(0, b.ElementCount(0), *f.DS.FindField("B"));
  EXPECT_EQ(TBuilderFixture::Elements(b, 0), "Константа:N,Переменная:N,Поле:A,Поле:B,Правило:R1");
  // Each element but the rule writes its name. N appears twice because the constant and the
  // variable both write it, and the rule is held by RuleID, not in the text.
  EXPECT_EQ(index.CollectKeyExpressions().GetItemKeyExpressions(0)->Expression, "N+N+A+B");
  // Deleting the rule element clears the rule id; the rule stays.
  b.DeleteElement(0, 4);
  EXPECT_EQ(index.CollectKeyExpressions().GetItemKeyExpressions(0)->RuleID, "");
  EXPECT_EQ(index.CollectRules().GetRule(0), rule);
}

TEST(KeyExpressionBuilder, ARuleIdThatNamesNoRuleShowsNoElement) {
  TBuilderFixture f;
  TMDItemIndex& index = f.IndexWith("A");
  // Unlike an unknown word in the text, which is shown flagged, an unknown rule id is left out of
  // the elements.
  index.CollectKeyExpressions().GetItemKeyExpressions(0)->RuleID = "GONE";
  TKeyExpressionBuilder b(f.DS, index);
  EXPECT_EQ(TBuilderFixture::Elements(b, 0), "Поле:A");
}

TEST(KeyExpressionBuilder, EditsRebuildTheTextFromTheElements) {
  TBuilderFixture f;
  TMDItemIndex& index = f.IndexWith("A + B*2");
  TKeyExpressionBuilder b(f.DS, index);
  TMDItemKeyExpressions& key = *index.CollectKeyExpressions().GetItemKeyExpressions(0);
  // The first edit replaces the text by the element names joined with plus signs, so the
  // multiplication and the spaces are lost.
  b.MoveElement(0, 0, +1);
  EXPECT_EQ(key.Expression, "B+A+2") << "a flagged word stays in the text";
  // From B, A, 2 this removes the 2, and the next call removes B at position 0, leaving A.
  b.DeleteElement(0, 2);
  b.DeleteElement(0, 0);
  EXPECT_EQ(key.Expression, "A");
  b.DeleteElement(0, 0);
  EXPECT_EQ(key.Expression, "");
  const auto rows = b.Rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_TRUE(rows[0].KeyRow);
  EXPECT_TRUE(rows[1].Placeholder) << "the placeholder element stands right under its key";
  EXPECT_FALSE(b.AddElement(0, 0, b.KeyExpression(0))) << "a key expression is no element";
}

TEST(KeyExpressionBuilder, KeyExpressionsAreAddedMovedAndDeleted) {
  TBuilderFixture f;
  // An empty text leaves the index without a key expression, which is why the first one added
  // below gets position 0.
  TMDItemIndex& index = TOperationProject::Index(f.DS, "IDX", "");
  TKeyExpressionBuilder b(f.DS, index);
  auto rows = b.Rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_TRUE(rows[0].Placeholder && rows[0].KeyRow);
  EXPECT_EQ(b.AddExpression(), 0);
  EXPECT_EQ(b.KeyExpression(0).MDName(), "EXPR_001");
  EXPECT_EQ(b.KeyExpression(0).Expression, "");
  // With true the new expression goes after position 0, with false before it; the result is its
  // new position. EXPR_003 therefore ends up ahead of EXPR_001.
  EXPECT_EQ(b.AddExpressionNear(0, true), 1);
  EXPECT_EQ(b.AddExpressionNear(0, false), 0);
  const auto names = [&] {
    std::string t;
    for (int i = 0; i < index.CollectKeyExpressions().Count(); ++i)
      t += (i ? "," : "") + index.CollectKeyExpressions().GetItemKeyExpressions(i)->MDName();
    return t;
  };
  EXPECT_EQ(names(), "EXPR_003,EXPR_001,EXPR_002");
  b.MoveExpression(2, -1);
  EXPECT_EQ(names(), "EXPR_003,EXPR_002,EXPR_001");
  EXPECT_EQ(b.KeyExpression(1).MDName(), "EXPR_002") << "the rows follow the model";
  b.DeleteExpression(0);
  EXPECT_EQ(names(), "EXPR_002,EXPR_001");
  rows = b.Rows();
  // Numbers follow the position and not the name: EXPR_002 is now 1. Row 1 is the element
  // placeholder of that empty expression, so the second key is found in row 2.
  EXPECT_EQ(rows[0].Number, "1");
  EXPECT_EQ(rows[2].Number, "2");
}

}  // namespace
}  // namespace zavek
