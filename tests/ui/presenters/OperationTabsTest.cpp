// The operation designer's constants, variables and rules tabs: filling
// writes nothing; a changed row is written back by its list's rules (a new
// dictionary empties its fields and sets its date columns, a rule keeps its
// message code); the box flips a rule; additions and deletions.
#include <gtest/gtest.h>

#include "OperationFixtures.h"
#include "ScriptedDialogs.h"
#include "platform/DialogPresenter.h"
#include "project/ConstList.h"
#include "project/RuleList.h"
#include "project/VarList.h"
#include "ui/presenters/OperationTabs.h"

namespace zavek {
namespace {

using test::TScriptedDialogs;

// Fills an operation with a constant, a library variable, an expression variable and a rule, and
// runs TOperationTabs over it. The tabs work on the operation's own objects: a test takes the
// object behind a row, changes a cell and reads the change from that object. Deleting asks first,
// and TScriptedDialogs supplies the answer.
struct TTabsProject : test::TOperationProject {
  TTabsProject() {
    Op = &Operation({&Loaded("D", {"A"}), &External("K1", {"A"})});
    Op->CollectConsts().AddNewConst("C1")->Value = "10";
    TMDVar* lib = Op->CollectVars().AddNewVar("V_LIB");
    lib->SetVarType(trByLibrary);
    lib->IdSprav = vsGLMX;
    lib->IdFieldSprCmp = "SIGN";
    lib->IdFieldSprVal = "CODEOB1";
    Op->CollectVars().AddNewVar("V_EXPR")->SetVarType(trByExpression);
    TMDRule* r = Op->CollectRules().AddNewRule("R1");
    r->CodeError = 120;
    r->Pravilo = "A>0";
  }
  TMDDSLink* Op;
};

TEST(OperationTabs, FillingWritesNothing) {
  TTabsProject p;
  // The copy is taken before the tabs exist, so the comparison at the end also covers whatever
  // their constructor does.
  TMDProject before;
  before.Assign(&p.Project);
  TOperationTabs tabs(*p.Op);
  EXPECT_EQ(tabs.Rows(TTabList::tlConsts).size(), 1u);
  // The two variables are shared out by their type, so each of these tabs gets one row.
  EXPECT_EQ(tabs.Rows(TTabList::tlVarLibrary).size(), 1u);
  EXPECT_EQ(tabs.Rows(TTabList::tlVarExpression).size(), 1u);
  // The rule holds code 120, yet the cell shows the word for an empty message; the shown text must
  // not be taken for the stored code.
  EXPECT_EQ(tabs.Rows(TTabList::tlRules)[0].Cells[kRuleCode], "Пусто");
  EXPECT_TRUE(before.Equals(&p.Project));
}

TEST(OperationTabs, ANewDictionaryEmptiesItsFieldsAndSetsItsDateColumns) {
  TTabsProject p;
  TOperationTabs tabs(*p.Op);
  const auto& v = dynamic_cast<const TMDVar&>(*tabs.Rows(TTabList::tlVarLibrary)[0].Object);
  // The variable already uses GLMX, so choosing it again counts as no change and its field names
  // stay.
  tabs.SetCell(TTabList::tlVarLibrary, 0, kLibSprav, "GLMX");
  EXPECT_EQ(v.IdFieldSprCmp, "SIGN") << "the same dictionary keeps its fields";
  EXPECT_EQ(tabs.DictionaryFieldItems(0), (std::vector<std::string>{"SIGN", "CODEOB1", "D_BEG", "D_END"}));
  // SIGN and CODEOB1 were chosen from GLMX, so another dictionary clears both, while the date
  // columns are set to those of F202_R.
  tabs.SetCell(TTabList::tlVarLibrary, 0, kLibSprav, "F202_R");
  EXPECT_EQ(v.IdSprav, vsF202R);
  EXPECT_EQ(v.IdFieldSprCmp, "");
  EXPECT_EQ(v.IdFieldSprVal, "");
  EXPECT_EQ(v.IdFieldSprDBeg(), "DATE_IN");
  EXPECT_EQ(v.IdFieldSprDEnd(), "DATE_OUT");
  EXPECT_EQ(tabs.Rows(TTabList::tlVarLibrary)[0].Cells[kLibSprCmp], "");
}

TEST(OperationTabs, ARuleKeepsItsCodeAndItsBoxFlipsIt) {
  TTabsProject p;
  TOperationTabs tabs(*p.Op);
  auto& rule = dynamic_cast<TMDRule&>(*tabs.Rows(TTabList::tlRules)[0].Object);
  tabs.SetCell(TTabList::tlRules, 0, kRuleDescription, "Сумма больше нуля");
  // A text typed into the code column is not written back: the rule still has 120 afterwards, not
  // 7.
  tabs.SetCell(TTabList::tlRules, 0, kRuleCode, "7");
  EXPECT_EQ(rule.Description, "Сумма больше нуля");
  EXPECT_EQ(rule.CodeError, 120);
  // The test flips whatever state the rule starts with, so it does not depend on the default of a
  // new rule.
  const bool was = rule.IsActive();
  tabs.SetChecked(TTabList::tlRules, 0, !was);
  EXPECT_EQ(rule.IsActive(), !was);
  EXPECT_EQ(tabs.RuleActionItems(), (std::vector<std::string>{"", "STOP", "R1"}));
}

TEST(OperationTabs, AdditionsAreNamedAndDeletionsAsk) {
  TTabsProject p;
  TScriptedDialogs dialogs;
  TOperationTabs tabs(*p.Op);
  const int row = tabs.Add(TTabList::tlVarMask);
  // Numbering starts at 001 although V_LIB and V_EXPR exist, as their names do not follow the
  // pattern; likewise R1 does not move RL_001.
  EXPECT_EQ(tabs.Rows(TTabList::tlVarMask)[static_cast<size_t>(row)].Cells[kMaskId], "$VAR_001");
  EXPECT_EQ(tabs.Rows(TTabList::tlRules)[static_cast<size_t>(tabs.Add(TTabList::tlRules))].Cells[kRuleId], "RL_001");
  EXPECT_EQ(tabs.Rows(TTabList::tlConsts)[static_cast<size_t>(tabs.Add(TTabList::tlConsts))].Cells[kConstId],
            "$CNST_001");
  dialogs.Expect("Вы уверены, что хотите удалить \"R1\"?", mrNo);
  EXPECT_FALSE(tabs.Delete(TTabList::tlRules, 0));
  dialogs.Expect("Вы уверены, что хотите удалить \"R1\"?", mrYes);
  EXPECT_TRUE(tabs.Delete(TTabList::tlRules, 0));
  // RL_001, added above, is the rule that remains.
  EXPECT_EQ(p.Op->CollectRules().Count(), 1);
}

TEST(OperationTabs, SortingIsAStrictOrderByTheShownText) {
  TTabsProject p;
  TOperationTabs tabs(*p.Op);
  // With R1 these additions make three rows, which is the range of the loops below.
  tabs.Add(TTabList::tlRules);
  tabs.Add(TTabList::tlRules);
  for (int column = 0; column < kRuleColumns; ++column)
    for (bool descending : {false, true})
      for (int a = 0; a < 3; ++a) {
        EXPECT_EQ(tabs.Compare(TTabList::tlRules, a, a, column, descending), 0);
        for (int b = 0; b < 3; ++b)
          if (a != b) {
            // Swapping the rows must swap the sign in both directions, or a sort using this
            // comparison would have no consistent order.
            EXPECT_EQ(tabs.Compare(TTabList::tlRules, a, b, column, descending),
                      -tabs.Compare(TTabList::tlRules, b, a, column, descending));
            // Different rows may not compare as equal even if they show the same text in the
            // column, so ties have to be broken.
            EXPECT_NE(tabs.Compare(TTabList::tlRules, a, b, column, descending), 0);
          }
      }
  EXPECT_LT(tabs.Compare(TTabList::tlRules, 0, 1, kRuleId, false), 0) << "R1 before RL_001";
}

}  // namespace
}  // namespace zavek
