// The chain's own course over its rules against the rules checked one by one
// (RuleCheckRow) along the same links: the same findings in the same order,
// the same results to the byte, the same failures.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "ModelRig.h"
#include "TestSupport.h"
#include "rules/ModelEngine.h"
#include "vocabulary/RunVocabulary.h"

namespace zavek::test {
namespace {

using Calls = std::vector<std::string>;

struct TKept {
  TExtendedX87 Currency;
  const char* StrPtr;
  int32_t StrLen;
};

std::vector<TKept> Kept(TMDORules& rules) {
  std::vector<TKept> kept;
  for (int32_t i = 0; i < rules.GetCount(); ++i) {
    const TMDORule& r = *rules.Items(i);
    kept.push_back({r.ResultCurrency, r.ResultStrPtr, r.ResultStrLen});
  }
  return kept;
}

void Restore(TMDORules& rules, const std::vector<TKept>& kept) {
  for (int32_t i = 0; i < rules.GetCount(); ++i) {
    TMDORule& r = *rules.Items(i);
    r.ResultCurrency = kept[static_cast<size_t>(i)].Currency;
    r.ResultStrPtr = kept[static_cast<size_t>(i)].StrPtr;
    r.ResultStrLen = kept[static_cast<size_t>(i)].StrLen;
  }
}

// The chain's links followed by hand, each rule checked on its own.
void RuleByRule(TModelRig& rig, int64_t row) {
  std::set<const TMDORule*> seen;
  for (TMDORule* rule = rig.Rules.RuleStart; rule && seen.insert(rule).second;) {
    if (rule->IsActive == raActiveOn && RuleCheckRow(rig.Context, rig.DSI, row, *rule, nullptr)) {
      if (rule->ActionTrueStop) return;
      rule = rule->ActionTrueNextRule;
    } else {
      if (rule->ActionFalseStop) return;
      rule = rule->ActionFalseNextRule;
    }
  }
}

// Links that part on the outcome, a stop, a cycle back, an exclusion, an
// inactive rule, a rule asking for its variables' failures, a number rule and
// trees that fail on a date beyond the calendar: over records of edge values
// the walk gives what the rules checked one by one give.
TEST(RuleWalk, TheWalkGivesWhatTheRulesCheckedOneByOneGive) {
  TModelRig rig;
  rig.AddField("A", tfINT);
  rig.AddField("B", tfINT);
  rig.AddField("S");
  rig.AddField("D1", tfDATE);
  rig.AddField("D2", tfDATE);
  rig.AddConst("$DAYS", tcSTRING, "D");
  rig.AddVar("$SUM", vkVarExpression).Expression = "A + B";
  struct TRule {
    const char* Id;
    const char* Expression;
    int32_t Code;
    const char* OnTrue;
    const char* OnFalse;
  };
  const TRule kRules[] = {
      {"R1", "A > 5", 1001, "R3", "R2"},
      {"R2", "$SUM > 10", 1002, "", ""},
      {"R3", "DTDIFF(D1,D2,$DAYS) > 30", 1003, "R5", ""},
      {"R4", "A = B", -1, "", ""},
      {"R5", "A * 2 - B", 1005, "", ""},
      {"R6", "B < 3", 1006, "STOP", ""},
      {"R7", "NOT (A > 50)", 1007, "", ""},
      {"R8", "A < 100", 1008, "", ""},
      {"R9", "STRLEN(S) > 1 AND DTDIFF(D2,D1,$DAYS) < 5", 1009, "", "R1"},
      {"R10", "B > A", 1010, "", ""},
  };
  for (const TRule& r : kRules) {
    if (r.Code > 0) rig.AddMessage(r.Code);
    rig.AddRule(r.Id, r.Expression, r.Code, r.OnTrue, r.OnFalse);
  }
  rig.Rules.Items(6)->VarErrorRS = rveON;
  rig.Rules.Items(7)->IsActive = raActiveOff;
  rig.Prepare();
  const long double kNumbers[] = {0.0L, 1.0L, 2.5L, 6.0L, 7.0L, 60.0L, -4.0L};
  constexpr int kNumberCount = sizeof kNumbers / sizeof kNumbers[0];
  const char* const kTexts[] = {"", "1", "12x"};
  int findings = 0, failures = 0;
  for (int r = 0; r < kNumberCount * kNumberCount * 2; ++r) {
    SCOPED_TRACE("record " + std::to_string(r));
    rig.Field("A").Set("a", kNumbers[r % kNumberCount]);
    rig.Field("B").Set("b", kNumbers[(r / kNumberCount) % kNumberCount]);
    if (r % 11 == 4) rig.Field("B").SetNone();
    rig.Field("S").Set(kTexts[r % 3]);
    // Every fifth record's first date lies beyond the calendar: both date
    // rules fail and keep what they had.
    const bool beyond = r % 5 == 2;
    failures += beyond;
    rig.Field("D1").Set("", beyond ? 1e30L : 43861 + r % 61);
    rig.Field("D2").Set("", 43890 - r % 37);
    const std::vector<TKept> before = Kept(rig.Rules);

    rig.DSI.Calls.clear();
    rig.Run();
    const Calls walked = rig.DSI.Calls;
    const std::vector<TKept> afterWalk = Kept(rig.Rules);

    Restore(rig.Rules, before);
    rig.DSI.Calls.clear();
    RunVarALL_DataSetRowControl(rig.Context, rig.DSI, rig.DSI.Saved + 1, nullptr);
    RuleByRule(rig, rig.DSI.Saved + 1);
    EXPECT_EQ(walked, rig.DSI.Calls);
    findings += static_cast<int>(walked.size());
    const std::vector<TKept> afterCheck = Kept(rig.Rules);
    for (size_t i = 0; i < afterCheck.size(); ++i) {
      SCOPED_TRACE(kRules[i].Id);
      EXPECT_EQ(std::memcmp(afterWalk[i].Currency.AsBytes, afterCheck[i].Currency.AsBytes, 10), 0);
      EXPECT_EQ(afterWalk[i].StrPtr, afterCheck[i].StrPtr);
      EXPECT_EQ(afterWalk[i].StrLen, afterCheck[i].StrLen);
    }
  }
  // The records reach the rules on every side of their links.
  EXPECT_GT(findings, 100);
  EXPECT_GT(failures, 10);
}

// A finding whose message code has no description ends the chain there: the
// findings before it stay registered and the rules after it do not run.
TEST(RuleWalk, AMissingMessageEndsTheWalkBeforeTheNextRuleRuns) {
  TModelRig rig;
  rig.AddField("A", tfINT).SetNumber("7");
  rig.AddMessage(1001);
  rig.AddMessage(1003);
  rig.AddRule("R1", "A > 5", 1001);
  rig.AddRule("R2", "A > 6", 4242);
  rig.AddRule("R3", "A > 1", 1003);
  rig.Prepare();
  for (int record = 0; record < 2; ++record) {
    SCOPED_TRACE("record " + std::to_string(record));
    rig.DSI.Calls.clear();
    EXPECT_EQ(ErrorOf([&] { rig.Run(); }),
              "Код сообщения 4242 правила \"R2\" отсутствует в списке сообщений контекста.");
    EXPECT_EQ(rig.DSI.Calls, (Calls{"RUL R1 L0 row 42"}));
    EXPECT_EQ(rig.Rules.Items(1)->ResultCurrency.Value(), 1.0L);
    EXPECT_EQ(rig.Rules.Items(2)->ResultCurrency.Value(), 0.0L);
  }
}

}  // namespace
}  // namespace zavek::test
