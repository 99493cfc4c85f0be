#include "project/RuleList.h"

#include <gtest/gtest.h>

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
  EXPECT_EQ(rows, (TCfgRows{"", "OLMDATASETMETADATA\\DATASET\\RULES;1", "1;R\\;1;A>0;;;V1//V2//V3;;;1;0"}));
  EXPECT_EQ(r->GetResultMDInfo(1, 7).substr(0, 2), "7;");
}

TEST(ProjectRules, PrefixNotationNeedsADoubledOperatorAndAnOperatorFirst) {
  const struct {
    const char* Expr;
    bool Prefix;
  } cases[] = {{"A > 0", false}, {"==A B", true}, {"A == B", false}, {"", false}};
  for (const auto& c : cases) {
    TMDRule r;
    r.Pravilo = c.Expr;
    EXPECT_EQ(r.IsPraviloInPolyakRec(), c.Prefix) << c.Expr;
  }
}

}  // namespace
}  // namespace zavek
