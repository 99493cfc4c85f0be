// The chain's own course over its rules against the rules checked one by one
// (RuleCheckRow) along the same links: the same findings in the same order,
// the same results to the byte, the same failures.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <set>

#include "Common/strdll/StrDll.h"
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
  int32_t Position;  // the program's last position, where a failure reports
};

// The position of a rule's program, 0 before it is loaded.
int32_t PositionOf(const TMDORule& rule) {
  const pi::TPiProc* program = EngineProgram(rule.PiCod.get());
  return program ? program->i_Lex : 0;
}

std::vector<TKept> Kept(TMDORules& rules) {
  std::vector<TKept> kept;
  for (int32_t i = 0; i < rules.GetCount(); ++i) {
    TMDORule& r = *rules.Items(i);
    kept.push_back({r.ResultCurrency, r.ResultStrPtr, r.ResultStrLen, PositionOf(r)});
  }
  return kept;
}

void Restore(TMDORules& rules, const std::vector<TKept>& kept) {
  for (int32_t i = 0; i < rules.GetCount(); ++i) {
    TMDORule& r = *rules.Items(i);
    r.ResultCurrency = kept[static_cast<size_t>(i)].Currency;
    r.ResultStrPtr = kept[static_cast<size_t>(i)].StrPtr;
    r.ResultStrLen = kept[static_cast<size_t>(i)].StrLen;
    if (pi::TPiProc* program = EngineProgram(r.PiCod.get())) program->i_Lex = kept[static_cast<size_t>(i)].Position;
  }
}

// The variables' usage marks, which a rule's run sets and clears.
std::vector<bool> Marks(const TMDOVars& vars) {
  std::vector<bool> marks;
  for (int32_t i = 0; i < vars.GetCount(); ++i) marks.push_back(vars.Items(i)->ExecVarUsage);
  return marks;
}

void RestoreMarks(TMDOVars& vars, const std::vector<bool>& marks) {
  for (int32_t i = 0; i < vars.GetCount(); ++i) vars.Items(i)->ExecVarUsage = marks[static_cast<size_t>(i)];
}

// The rules' results are the ones kept, to the byte.
void ExpectSameResults(TMDORules& rules, const std::vector<TKept>& kept) {
  const std::vector<TKept> now = Kept(rules);
  for (size_t i = 0; i < now.size(); ++i) {
    SCOPED_TRACE(rules.Items(static_cast<int32_t>(i))->ID);
    EXPECT_EQ(std::memcmp(now[i].Currency.AsBytes, kept[i].Currency.AsBytes, 10), 0);
    EXPECT_EQ(now[i].StrPtr, kept[i].StrPtr);
    EXPECT_EQ(now[i].StrLen, kept[i].StrLen);
    EXPECT_EQ(now[i].Position, kept[i].Position);
  }
}

// The records of a run over edge values: A and B from a few numbers (B
// now and then none), S from the texts given, and every fifth record's first
// date beyond the calendar, so that the date rules fail and keep what they
// had; true for such a record.
constexpr long double kEdgeNumbers[] = {0.0L, 1.0L, 2.5L, 6.0L, 7.0L, 60.0L, -4.0L};
constexpr int kEdgeRecords = std::size(kEdgeNumbers) * std::size(kEdgeNumbers) * 2;

bool SetEdgeRecord(TModelRig& rig, int r, const std::vector<const char*>& texts) {
  constexpr int n = std::size(kEdgeNumbers);
  rig.Field("A").Set("a", kEdgeNumbers[r % n]);
  rig.Field("B").Set("b", kEdgeNumbers[(r / n) % n]);
  if (r % 11 == 4) rig.Field("B").SetNone();
  rig.Field("S").Set(texts[static_cast<size_t>(r) % texts.size()]);
  const bool beyond = r % 5 == 2;
  rig.Field("D1").Set("", beyond ? 1e30L : 43861 + r % 61);
  rig.Field("D2").Set("", 43890 - r % 37);
  return beyond;
}

// The chain's links followed by hand, each rule checked on its own.
void RuleByRule(TModelRig& rig, int64_t row, TStrDll* strDll = nullptr) {
  std::set<const TMDORule*> seen;
  for (TMDORule* rule = rig.Rules.RuleStart; rule && seen.insert(rule).second;) {
    if (rule->IsActive == raActiveOn && RuleCheckRow(rig.Context, rig.DSI, row, *rule, strDll)) {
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
  int findings = 0, failures = 0;
  for (int r = 0; r < kEdgeRecords; ++r) {
    SCOPED_TRACE("record " + std::to_string(r));
    failures += SetEdgeRecord(rig, r, {"", "1", "12x"});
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
    ExpectSameResults(rig.Rules, afterWalk);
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

// ---- the walk by its plan

// A rule of a chain of the plan's cases.
struct TChainRule {
  std::string Id;
  std::string Expression;
  int32_t Code = 1001;
  std::string OnTrue = {}, OnFalse = {};
  bool Off = false;         // inactive
  bool VarErrors = false;   // asks for its variables' failures
  bool PerElement = false;  // runs over the value set $S
};

// Fields A, B, S, LIST, D1, D2; the variables $SUM (A + B) and $S (a value
// set of LIST's elements, whose non-numbers fail); a STRFMT format that
// never closes its bracket.
void AddChainRig(TModelRig& rig, const std::vector<TChainRule>& rules) {
  rig.AddField("A", tfINT);
  rig.AddField("B", tfINT);
  rig.AddField("S");
  rig.AddField("LIST");
  rig.AddField("D1", tfDATE);
  rig.AddField("D2", tfDATE);
  rig.AddConst("$DAYS", tcSTRING, "D");
  rig.AddConst("$BAD", tcSTRING, "!1(#{3}");
  rig.AddVar("$SUM", vkVarExpression).Expression = "A + B";
  TMDOVar& set = rig.AddVar("$S", vkVarSprav);
  set.FlagSetValue = fsvSetOn;
  set.IdFieldDatCmp = "LIST[;]";
  std::set<int32_t> codes;
  for (const TChainRule& r : rules) {
    // 4242 stays without a description.
    if (r.Code > 0 && r.Code != 4242 && codes.insert(r.Code).second) rig.AddMessage(r.Code);
    TMDORule& rule = rig.AddRule(r.Id, r.Expression, r.Code, r.OnTrue, r.OnFalse);
    if (r.Off) rule.IsActive = raActiveOff;
    if (r.VarErrors) rule.VarErrorRS = rveON;
  }
  rig.Prepare();
  for (size_t i = 0; i < rules.size(); ++i)
    if (rules[i].PerElement) {
      TMDORule& rule = *rig.Rules.Items(static_cast<int32_t>(i));
      rule.PRecVarSet = &set;
      rule.PRecVarSetAssign = true;
    }
}

// A chain of n rules, each true link two rules on, the last one's
// stopping; with a cycle, the last one's links lead back five rules.
std::vector<TChainRule> LongChain(int n, bool cycle) {
  static const char* const kExpressions[] = {"A > 5", "B < 3", "$SUM > 10"};
  std::vector<TChainRule> rules;
  for (int i = 1; i <= n; ++i) {
    TChainRule r{.Id = "R" + std::to_string(i), .Expression = kExpressions[i % 3]};
    if (i + 2 <= n) r.OnTrue = "R" + std::to_string(i + 2);
    if (i == n) r.OnTrue = r.OnFalse = cycle ? "R" + std::to_string(n - 4) : "STOP";
    rules.push_back(r);
  }
  return rules;
}

class RuleChainPlan : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!CoverDllBound()) {
      ASSERT_TRUE(BindCoverDll());
    }
  }
};

// Over chains of every shape the plan takes or refuses, record after record
// of edge values, the walk (by the plan from the second record on, where
// the chain has one) gives what the rules checked one by one give: the same
// findings, row states and failures in the same order, the same results to
// the byte, the same usage marks of the variables.
TEST_F(RuleChainPlan, PlannedWalkGivesWhatTheRulesCheckedOneByOneGive) {
  struct TCase {
    const char* Name;
    std::vector<TChainRule> Rules;
    bool Planned;
  };
  const std::vector<TCase> cases = {
      {"every course",
       {
           {.Id = "R1", .Expression = "A > 5", .OnTrue = "R3", .OnFalse = "R2"},
           {.Id = "R2", .Expression = "$SUM > 10", .Code = 1002},
           {.Id = "R3", .Expression = "DTDIFF(D1,D2,$DAYS) > 30", .Code = 1003, .OnTrue = "R5"},
           {.Id = "R4", .Expression = "A = B", .Code = -1},
           {.Id = "R5", .Expression = "A * 2 - B", .Code = 1005},
           {.Id = "OFF1", .Expression = "B < 3", .OnFalse = "OFF2", .Off = true},
           {.Id = "OFF2", .Expression = "B > 3", .OnTrue = "STOP", .OnFalse = "R7", .Off = true},
           {.Id = "R7", .Expression = "NOT (A > 50) AND $S < 1000", .Code = 1007, .VarErrors = true},
           {.Id = "R8", .Expression = "$S > 5", .Code = 1008, .PerElement = true},
           {.Id = "R9", .Expression = "STRFMT(S,$BAD)", .Code = 1009},
           {.Id = "R10", .Expression = "S{1,2} = 12", .Code = 1010},
           {.Id = "R11", .Expression = "A = 60", .Code = 4242},
           {.Id = "R12", .Expression = "STRLEN(S) > 1 OR DTDIFF(D2,D1,$DAYS) < 5", .Code = 1012, .OnFalse = "R14"},
           {.Id = "R13", .Expression = "B > A", .Code = 1013, .OnTrue = "STOP"},
           {.Id = "OFF3", .Expression = "A > 0", .OnFalse = "STOP", .Off = true},
           {.Id = "R14", .Expression = "$SUM < 300", .Code = 1014},
           // Its short cut leaves the mark of $SUM, which R14 set, cleared.
           {.Id = "R15", .Expression = "A > 5 OR $SUM > 10", .Code = 1015},
       },
       true},
      {"a cycle",
       {
           {.Id = "R1", .Expression = "A > 5", .OnTrue = "R2", .OnFalse = "R3"},
           {.Id = "R2", .Expression = "B > 2", .OnTrue = "R1"},
           {.Id = "R3", .Expression = "A < 1"},
       },
       false},
      {"a cycle through an inactive rule's false link",
       {
           {.Id = "R1", .Expression = "A > 5"},
           {.Id = "OFF", .Expression = "B > 2", .OnFalse = "R1", .Off = true},
       },
       false},
      // An inactive rule is never fulfilled: its true link leads nowhere.
      {"an inactive rule's true link back",
       {
           {.Id = "R1", .Expression = "A > 5"},
           {.Id = "OFF", .Expression = "B > 2", .OnTrue = "R1", .Off = true},
           {.Id = "R3", .Expression = "B < 1"},
       },
       true},
      // Bare rules in a row, a missing message among them ending the chain
      // there: by the entries, the rules after it keep what they had.
      {"bare rules in a row",
       {
           {.Id = "R1", .Expression = "A > 5"},
           {.Id = "R2", .Expression = "B > 50", .Code = 4242},
           {.Id = "R3", .Expression = "A = B", .Code = -1},
           {.Id = "R4", .Expression = "A + B > 6", .Code = 1004},
           {.Id = "R5", .Expression = "NOT (A > 50)", .Code = 1005},
           {.Id = "R6", .Expression = "A > 1 AND B < 7", .Code = 1006},
           {.Id = "R7", .Expression = "$SUM > 10", .Code = 1007},
           {.Id = "R8", .Expression = "A < 2 OR B > 5", .Code = 1008},
           {.Id = "R9", .Expression = "B <> A", .Code = 1009},
       },
       true},
      {"rules beyond 64", LongChain(70, false), true},
      {"a cycle beyond 64", LongChain(70, true), false},
  };
  const char* const kLists[] = {"1;x", "20;3", ""};
  // By the plan's entries, and compiled where the plan compiles.
  for (const bool native : {false, true})
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SCOPED_TRACE(native ? "compiled" : "by the entries");
    TModelRig rig;
    AddChainRig(rig, c.Rules);
    rig.Context.ChainPlanKept().NativeAllowed = native;
    TStrDll dll;
    const int64_t row = rig.DSI.Saved + 1;
    const auto run = [&](const std::function<void()>& rules) {
      rig.DSI.Calls.clear();
      return ErrorOf([&] {
        RunVarALL_DataSetRowControl(rig.Context, rig.DSI, row, &dll);
        rules();
      });
    };
    int findings = 0, plannedRecords = 0;
    for (int r = 0; r < kEdgeRecords; ++r) {
      SCOPED_TRACE("record " + std::to_string(r));
      SetEdgeRecord(rig, r, {"", "1", "123", "12x"});
      rig.Field("LIST").Set(kLists[r % 3]);
      const std::vector<TKept> before = Kept(rig.Rules);
      const std::vector<bool> marksBefore = Marks(rig.Vars);

      const bool planned = RulesChainPlanned(rig.Context);
      plannedRecords += planned;
      const std::string walkFailure = run([&] { RulesChainRun(rig.Context, rig.DSI, row, &dll); });
      const Calls walked = rig.DSI.Calls;
      const std::vector<TKept> afterWalk = Kept(rig.Rules);
      const std::vector<bool> marksAfterWalk = Marks(rig.Vars);

      Restore(rig.Rules, before);
      RestoreMarks(rig.Vars, marksBefore);
      const std::string checkFailure = run([&] { RuleByRule(rig, row, &dll); });
      EXPECT_EQ(walked, rig.DSI.Calls);
      EXPECT_EQ(walkFailure, checkFailure);
      findings += static_cast<int>(walked.size());
      // A registration that raises ends the control run: the compiled walk
      // may have run the rules after it whose findings it held, and what it
      // leaves in them is read by nobody. The walk by the entries leaves
      // them as they were.
      if (!walkFailure.empty() && rig.Context.ChainPlan() && rig.Context.ChainPlan()->RunsNative()) continue;
      EXPECT_EQ(Marks(rig.Vars), marksAfterWalk);
      ExpectSameResults(rig.Rules, afterWalk);
    }
    // The first record runs the plain walk.
    EXPECT_EQ(plannedRecords, c.Planned ? kEdgeRecords - 1 : 0);
    EXPECT_GT(findings, 50);
  }
}

// A rule no record has reached yet runs as the plain walk runs it; once a
// record has run its program, the plan is made again and the rule takes its
// tree's course.
TEST_F(RuleChainPlan, ARuleFirstReachedByALaterRecordTakesItsTreeCourseFromThen) {
  TModelRig rig;
  AddChainRig(rig, {{.Id = "R1", .Expression = "A > 5", .OnTrue = "STOP"}, {.Id = "R2", .Expression = "A < 3"}});
  const auto courses = [&] {
    std::vector<int> out;
    for (const TRuleChainPlan::TEntry& e : rig.Context.ChainPlan()->Entries) out.push_back(e.Course);
    return out;
  };
  rig.Field("A").Set("a", 7);
  rig.Run();
  ASSERT_TRUE(RulesChainPlanned(rig.Context));
  EXPECT_EQ(courses(), (std::vector<int>{TRuleChainPlan::kBare, TRuleChainPlan::kPending}));
  rig.Field("A").Set("a", 1);
  rig.DSI.Calls.clear();
  rig.Run();
  EXPECT_EQ(rig.DSI.Calls, (Calls{"RUL R2 L0 row 42"}));
  EXPECT_EQ(courses(), (std::vector<int>{TRuleChainPlan::kBare, TRuleChainPlan::kBare}));
}

// Every change of the rules made through their methods, and a context bound
// to other rules, leaves the plan unserving: the next record walks the rules
// as they now stand and plans them again.
TEST_F(RuleChainPlan, APlanServesNoLongerOnceItsRulesChange) {
  // What a change leaves behind, kept alive until the rig's end, so that a
  // plan still holding on to it would run it instead of failing by chance.
  struct TLeft {
    std::unique_ptr<TPiProc> Program;
    std::unique_ptr<TMDORule> Rule;
    TMDORules Other{nullptr};
  };
  struct TCase {
    const char* Name;
    std::function<void(TModelRig&, TLeft&)> Change;
    Calls After;
  };
  const TCase cases[] = {
      {"a rule switched off in the editor", [](TModelRig& rig, TLeft&) { rig.Rules.Items(1)->SetValueFromTree(8, "0"); },
       {"RUL R1 L0 row 42", "RUL R3 L0 row 42"}},
      {"a rule's fields set directly, then the change told",
       [](TModelRig& rig, TLeft&) {
         rig.Rules.Items(1)->IsActive = raActiveOff;
         rig.Rules.Changed();
       },
       {"RUL R1 L0 row 42", "RUL R3 L0 row 42"}},
      {"a program replaced",
       [](TModelRig& rig, TLeft& left) {
         TMDORule& rule = *rig.Rules.Items(1);
         left.Program = std::move(rule.PiCod);
         rule.Expression = "A < 5";
         rule.Prep_Expression(rig.Context, false);
       },
       {"RUL R1 L0 row 42", "RUL R3 L0 row 42"}},
      {"a link changed and the list prepared again",
       [](TModelRig& rig, TLeft&) {
         rig.Rules.Items(0)->ActionTrue = "STOP";
         rig.Rules.Prep(&rig.Vars);
       },
       {"RUL R1 L0 row 42"}},
      {"a rule added",
       [](TModelRig& rig, TLeft&) {
         rig.AddRule("R4", "A > 0", 1001).Prep_Expression(rig.Context, false);
         rig.Rules.Prep(&rig.Vars);
       },
       {"RUL R1 L0 row 42", "RUL R2 L0 row 42", "RUL R3 L0 row 42", "RUL R4 L0 row 42"}},
      {"a rule deleted",
       [](TModelRig& rig, TLeft& left) {
         left.Rule = rig.Rules.Delete(1);
         rig.Rules.Prep(&rig.Vars);
       },
       {"RUL R1 L0 row 42", "RUL R3 L0 row 42"}},
      {"a rule made anew from another",
       [](TModelRig& rig, TLeft&) {
         TMDORule source(nullptr);
         source.Expression = "A = 8";
         source.ErrorCode = 1001;
         source.IsActive = raActiveOn;
         TMDORule& rule = *rig.Rules.Items(1);
         rule.Assign(source);
         rule.ID = "R2";
         rule.Prep_Expression(rig.Context, false);
         rig.Rules.Prep(&rig.Vars);
       },
       {"RUL R1 L0 row 42", "RUL R3 L0 row 42"}},
      {"the list cleared", [](TModelRig& rig, TLeft&) { rig.Rules.Clear(); }, {}},
      {"the context bound to other rules",
       [](TModelRig& rig, TLeft& left) {
         TMDORule* r = left.Other.Add();
         r->ID = "R9";
         r->Expression = "A = 7";
         r->ErrorCode = 1001;
         r->IsActive = raActiveOn;
         left.Other.Prep(&rig.Vars);
         r->Prep_Expression(rig.Context, false);
         ContextBindModel(rig.Context, rig.Lists, &rig.Vars, &left.Other);
       },
       {"RUL R9 L0 row 42"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TModelRig rig;
    rig.AddField("A", tfINT).SetNumber("7");
    rig.AddMessage(1001);
    rig.AddRule("R1", "A > 5", 1001);
    rig.AddRule("R2", "A > 6", 1001);
    rig.AddRule("R3", "A = 7", 1001);
    rig.Prepare();
    TLeft left;
    for (int record = 0; record < 2; ++record) rig.Run();
    ASSERT_TRUE(RulesChainPlanned(rig.Context));
    c.Change(rig, left);
    EXPECT_FALSE(RulesChainPlanned(rig.Context));
    for (int record = 0; record < 2; ++record) {
      SCOPED_TRACE("record " + std::to_string(record));
      rig.DSI.Calls.clear();
      rig.Run();
      EXPECT_EQ(rig.DSI.Calls, c.After);
    }
    EXPECT_TRUE(RulesChainPlanned(rig.Context));
  }
}

}  // namespace
}  // namespace zavek::test
