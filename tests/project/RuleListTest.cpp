/*
 * Checks the rules of a data set from the single rule up to the collection: activation and its
 * count, the text row, prefix notation, syntax control and the naming of new rules. Most tests
 * need only a collection or a rule of their own. Syntax control also takes a data set and its item
 * instance, because an expression may mix field names of the former with variable names of the
 * latter.
 */
#include "project/RuleList.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "project/DataSet.h"

namespace zavek {
namespace {

TEST(ProjectRules, ActiveCountMovesOncePerChangeAndNeverBelowZero) {
  TMDCollectRules rules;
  TMDRule* a = rules.AddRule();
  rules.AddRule();
  rules.AddRule();
  EXPECT_EQ(rules.ActiveRule(), TMDCollectRules::rsNoAllActive);
  a->SetIsActive(true);
  a->SetIsActive(true);
  EXPECT_EQ(rules.CountActiveRule(), 1);
  EXPECT_EQ(rules.ActiveRule(), TMDCollectRules::rsPartActive);
  // The count is forced to 0 while the rule is still active, so switching it off would give -1 if
  // the decrement had no lower bound.
  rules.SetCountActiveRule(0);
  a->SetIsActive(false);
  EXPECT_EQ(rules.CountActiveRule(), 0);
}

TEST(ProjectRules, RowEscapesTheNameAndJoinsOutputVariables) {
  TMDCollectRules rules;
  rules.SetMDCaption("OLMDATASETMETADATA\\DATASET\\RULES");
  TMDRule* r = rules.AddRule();
  r->SetMDName("R;1");
  r->Pravilo = "A>0";
  r->CodeError = -1;
  r->VarIDOutList = {"V1", "V2", "V3"};
  r->SetIsActive(true);
  TCfgRows rows;
  rules.GetResultMetadataInfo(rows);
  // The semicolon inside the name is written as \; so that it does not split the field, and the
  // three variables share one field, joined by //. The CodeError of -1 does not show up in the
  // row.
  EXPECT_EQ(rows, (TCfgRows{"", "OLMDATASETMETADATA\\DATASET\\RULES;1", "1;R\\;1;A>0;;;V1//V2//V3;;;1;0"}));
  EXPECT_EQ(r->GetResultMDInfo(1, 7).substr(0, 2), "7;");
}

TEST(ProjectRules, PrefixNotationNeedsADoubledOperatorAndAnOperatorFirst) {
  const struct {
    const char* Expr;
    bool Prefix;
  } cases[] = {{"A > 0", false}, {"==A B", true}, {"A == B", false}, {"", false}};
  // "A > 0" has a single operator and "A == B" a doubled one that is not first, so neither counts
  // as prefix; "==A B" meets both conditions.
  for (const auto& c : cases) {
    TMDRule r;
    r.Pravilo = c.Expr;
    EXPECT_EQ(r.IsPraviloInPolyakRec(), c.Prefix) << c.Expr;
  }
}

TEST(ProjectRules, SyntaxControlChecksAgainstTheDataSetAndInstanceNames) {
  TMDDatasetBase ds;
  ds.SetMDName("D1");
  ds.AddField()->SetMDName("ACC");
  TMDItemInstance& inst = ds.ItemInstance();
  inst.CollectVars().AddNewVar("V1");
  TMDRule& r = *inst.CollectRules().AddNewRule("R");

  r.Pravilo = "ACC > V1";
  EXPECT_TRUE(r.ExecSyntaxControl(&ds, &inst));
  EXPECT_FALSE(r.IsExistSyntaxError());
  EXPECT_EQ(r.ExpressionContextFields.Count(), 1);

  r.Pravilo = "ACC > NOPE";
  EXPECT_TRUE(r.ExecSyntaxControl(&ds, &inst));
  EXPECT_TRUE(r.IsExistSyntaxError());
  // In "ACC > NOPE" the unknown name starts at the seventh character and is four long.
  EXPECT_EQ(r.StatisticContolExpression.PosErrorStr, 7);  // counted from 1
  EXPECT_EQ(r.StatisticContolExpression.LenErrorStr, 4);
  EXPECT_FALSE(r.StatisticContolExpression.ErrMsg.empty());

  // Without an instance nothing is checked and no error is kept.
  EXPECT_FALSE(r.ExecSyntaxControl(&ds, nullptr));
  EXPECT_FALSE(r.IsExistSyntaxError());

  // The 3 is a marker: it survives only if the call throws before it resets the error position.
  r.StatisticContolExpression.PosErrorStr = 3;
  TMDDataSet other;
  for (TMDDataSet* wrong : {&other, static_cast<TMDDataSet*>(nullptr)})
    EXPECT_EQ(ErrorOf([&] { r.ExecSyntaxControl(wrong, &inst); }),
              "Кажется надо переписать метод GetExpressionContextFields в TMDDataset");
  EXPECT_EQ(r.StatisticContolExpression.PosErrorStr, 3);  // nothing changed
}

TEST(ProjectRules, NewRulesAreAddedThenNamedUniquely) {
  TMDCollectRules rules;
  EXPECT_EQ(rules.AddNewRule()->MDName(), "RULE");
  EXPECT_NE(rules.AddNewRule()->MDName(), "RULE");
  EXPECT_EQ(rules.AddNewRule("X")->MDName(), "X");
}

}  // namespace
}  // namespace zavek
