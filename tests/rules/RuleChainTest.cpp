#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ModelRig.h"
#include "TestSupport.h"
#include "rules/ModelEngine.h"
#include "rules/PiProcExecute.h"
#include "vocabulary/RunVocabulary.h"

namespace zavek::test {
namespace {

using Calls = std::vector<std::string>;

TEST(RuleChain, FulfilledRuleIsRegisteredAndStopEndsTheChain) {
  TModelRig rig;
  rig.AddField("A", tfINT).SetNumber("7");
  rig.AddMessage(1001);
  rig.AddMessage(1002);
  rig.AddRule("R1", "A > 5", 1001, "STOP");
  rig.AddRule("R2", "A > 1", 1002);
  rig.Prepare();
  rig.Run();
  EXPECT_EQ(rig.DSI.Calls, (Calls{"RUL R1 L0 row 42"}));
  EXPECT_EQ(rig.Rules.Items(0)->ResultCurrency.Value(), 1.0L);

  // Not fulfilled: the chain goes on to the next rule of the list.
  rig.DSI.Calls.clear();
  rig.Field("A").SetNumber("3");
  rig.Run();
  EXPECT_EQ(rig.DSI.Calls, (Calls{"RUL R2 L0 row 42"}));
}

TEST(RuleChain, ExclusionRuleSetsTheRowStateOnly) {
  TModelRig rig;
  rig.AddField("A", tfINT).SetNumber("7");
  rig.AddMessage(1002);
  rig.AddRule("EXCL", "A > 5", -1);
  rig.AddRule("R2", "A = 7", 1002);
  rig.Prepare();
  rig.Run();
  EXPECT_EQ(rig.DSI.Calls, (Calls{StrFormat("SetRowState %d", rsExclude), "RUL R2 L0 row 42"}));
}

TEST(RuleChain, InactiveRulesAndUnknownValues) {
  TModelRig rig;
  rig.AddField("A", tfINT).SetNone();
  rig.AddField("B", tfINT).SetNumber("0");
  rig.AddMessage(1001);
  rig.AddMessage(1002);
  rig.AddMessage(1003);
  rig.AddRule("OFF", "B = 0", 1001).IsActive = raActiveOff;
  rig.AddRule("UNKNOWN", "A < 5", 1002);  // a none operand gives +infinity: fulfilled
  rig.AddRule("ZERO", "B * 3", 1003);     // exactly 0: not fulfilled
  rig.Prepare();
  rig.Run();
  EXPECT_EQ(rig.DSI.Calls, (Calls{"RUL UNKNOWN L0 row 42"}));
  // The first active rule starts the chain; an inactive one met by a link is
  // not fulfilled.
  EXPECT_EQ(rig.Rules.RuleStart, rig.Rules.Items(1));
}

TEST(RuleChain, CycleOfLinksEndsWhenARuleRecurs) {
  TModelRig rig;
  rig.AddField("A", tfINT).SetNumber("7");
  rig.AddMessage(1001);
  rig.AddMessage(1002);
  rig.AddRule("R1", "A > 5", 1001, "R2");
  rig.AddRule("R2", "A > 6", 1002, "R1");
  rig.Prepare();
  rig.Run();
  EXPECT_EQ(rig.DSI.Calls, (Calls{"RUL R1 L0 row 42", "RUL R2 L0 row 42"}));
  // The next record runs the chain again from its start.
  rig.DSI.Calls.clear();
  rig.Run();
  EXPECT_EQ(rig.DSI.Calls.size(), 2u);
}

// A long chain: the positions beyond the first 64 are kept apart from the
// first ones, and a cycle among them ends the chain as well, record after
// record.
TEST(RuleChain, CycleBeyondTheFirstSixtyFourRulesEndsWhenARuleRecurs) {
  TModelRig rig;
  rig.AddField("A", tfINT).SetNumber("7");
  rig.AddMessage(1001);
  for (int i = 1; i <= 70; ++i) {
    const std::string next = i == 70 ? "R66" : "R" + std::to_string(i + 1);
    rig.AddRule("R" + std::to_string(i), i >= 66 ? "A > 5" : "A > 9", 1001, next, next);
  }
  rig.Prepare();
  const Calls once = {"RUL R66 L0 row 42", "RUL R67 L0 row 42", "RUL R68 L0 row 42", "RUL R69 L0 row 42",
                      "RUL R70 L0 row 42"};
  for (int record = 0; record < 3; ++record) {
    rig.DSI.Calls.clear();
    rig.Run();
    EXPECT_EQ(rig.DSI.Calls, once) << "record " << record;
  }
}

// The descriptions of the messages found by code whether the codes lie close
// together (found by position) or far apart (found by search), and a code
// with no description refused as such at its finding.
TEST(RuleChain, MessagesAreFoundByCodeHoweverTheCodesLie) {
  struct TCase {
    std::vector<int32_t> Codes;
  };
  for (const TCase& c : {TCase{{1001, 1002, 1003}}, TCase{{7, 500000, 2000000000}}, TCase{{-5, 3, 900}}}) {
    TModelRig rig;
    rig.AddField("A", tfINT).SetNumber("7");
    for (int32_t code : c.Codes) rig.AddMessage(code);
    rig.AddRule("R1", "A > 5", c.Codes[0]);
    rig.AddRule("R2", "A < 5", c.Codes[1]);
    rig.AddRule("R3", "A = 7", c.Codes[2]);
    rig.Prepare();
    rig.Run();
    EXPECT_EQ(rig.DSI.Calls, (Calls{"RUL R1 L0 row 42", "RUL R3 L0 row 42"})) << c.Codes[1];
  }
}

TEST(RuleChain, ARuleWhoseProgramIsReplacedRunsItsNewProgram) {
  TModelRig rig;
  rig.AddField("A", tfINT).SetNumber("7");
  rig.AddMessage(1001);
  TMDORule& rule = rig.AddRule("R1", "A > 5", 1001);
  rig.Prepare();
  rig.Run();
  ASSERT_EQ(rig.DSI.Calls, (Calls{"RUL R1 L0 row 42"}));
  // The old program stays alive, so a chain still holding on to it would
  // register the rule again instead of failing by chance.
  std::unique_ptr<TPiProc> old = std::move(rule.PiCod);
  rule.Expression = "A < 5";
  rule.Prep_Expression(rig.Context, false);
  rig.DSI.Calls.clear();
  rig.Run();
  EXPECT_TRUE(rig.DSI.Calls.empty());
  // A rule made anew from another one (its program dropped) compiles and
  // runs that one's expression.
  TMDORule source(nullptr);
  source.Expression = "A = 7";
  source.ErrorCode = 1001;
  source.IsActive = raActiveOn;
  rule.Assign(source);
  rule.ID = "R1";
  rule.Prep_Expression(rig.Context, false);
  rig.Run();
  EXPECT_EQ(rig.DSI.Calls, (Calls{"RUL R1 L0 row 42"}));
}

TEST(RuleChain, MessageCodeMissingFromTheContextIsRefusedByName) {
  TModelRig rig;
  rig.AddField("A", tfINT).SetNumber("7");
  rig.AddRule("R1", "A > 5", 4242);
  rig.Prepare();
  EXPECT_EQ(ErrorOf([&] { RulesChainRun(rig.Context, rig.DSI, 1, nullptr); }),
            "Код сообщения 4242 правила \"R1\" отсутствует в списке сообщений контекста.");
}

// A value set of accounts looked up in the chart of accounts the program
// carries: the type of each account on the record's date.
TMDOVar& AddAccountSet(TModelRig& rig, const std::string& accounts) {
  rig.AddField("LIST").Set(accounts);
  rig.AddField("DT", tfDATE).Set("01.01.2020", 43831);
  TMDOVar& set = rig.AddVar("$S", vkVarSprav);
  set.FlagSetValue = fsvSetOn;
  set.IdSprav = vsGLMX;
  set.IdFieldDatCmp = "LIST[;]";
  set.IdFieldSprVal = "SIGN";
  set.IdFieldSprCmp = "CODEOB1";
  set.IdFieldDatDate = "DT";
  set.IdFieldSprDBeg = "D_BEG";
  set.IdFieldSprDEnd = "D_END";
  return set;
}

TEST(RuleChain, PerElementRuleKeepsTheLastElementsResult) {
  TModelRig rig;
  TMDOVar& set = AddAccountSet(rig, "20202;40702;40817");  // active, passive, passive
  rig.AddMessage(1001);
  rig.AddRule("R1", "$S = 1", 1001);
  rig.Prepare();
  TMDORule& rule = *rig.Rules.Items(0);
  rule.PRecVarSet = &set;
  rule.PRecVarSetAssign = true;
  rig.Run();
  ASSERT_EQ(set.CurCountSubField, 3);
  EXPECT_EQ(set.GetAValueExtended(2).Value(), 2.0L);
  EXPECT_EQ(rig.DSI.Calls, (Calls{"RUL R1 L0 row 42"}));
  EXPECT_EQ(rule.ResultCurrency.Value(), 0.0L);  // the third element's result
  // No elements: not fulfilled.
  rig.Field("LIST").Set("");
  rig.DSI.Calls.clear();
  rig.Run();
  EXPECT_TRUE(rig.DSI.Calls.empty());
}

TEST(RuleChain, DeferredVariableFailureFulfilsTheRuleAndInvalidatesTheRow) {
  TModelRig rig;
  rig.AddField("LIST").Set("1;x");
  rig.AddMessage(1001);
  TMDOVar& set = rig.AddVar("$S", vkVarSprav);
  set.FlagSetValue = fsvSetOn;
  set.IdFieldDatCmp = "LIST[;]";
  TMDORule& rule = rig.AddRule("R1", "$S > 5", 1001);
  rule.VarErrorRS = rveON;
  rig.Prepare();
  rig.Run();
  ASSERT_GE(rig.DSI.Calls.size(), 3u);
  EXPECT_EQ(rig.DSI.Calls[rig.DSI.Calls.size() - 2], StrFormat("SetRowState %d", rsNoValid));
  EXPECT_EQ(rig.DSI.Calls.back(), "RUL R1 L0 row 42");
  // With the switch off only the expression counts.
  rule.VarErrorRS = rveOFF;
  rig.DSI.Calls.clear();
  rig.Run();
  EXPECT_EQ(rig.DSI.Calls.size(), 2u);  // the variable's own two failure messages
}

// The chain runs its rules as trees by three ways (a bare truth, a truth
// with marks or a text, a number): over records of edge values it
// registers exactly the rules whose programs, interpreted lexeme by lexeme,
// are not zero, and keeps their results to the byte.
TEST(RuleChain, TreesRegisterWhatTheInterpretedRulesGive) {
  TModelRig rig;
  for (const char* id : {"A", "B", "C"}) rig.AddField(id, tfINT);
  rig.AddField("S");
  rig.AddField("D1", tfDATE);
  rig.AddField("D2", tfDATE);
  rig.AddConst("$DAYS", tcSTRING, "D");
  rig.AddVar("$SUM", vkVarExpression).Expression = "A + B";
  const char* const kRules[] = {
      "A + B > 150",      "A > 10 AND B < 50",        "A < 5 OR C > 90",         "NOT (A > 50)",
      "A = B",            "B <> C",                   "STRLEN(S) > 2",           "$SUM > 100 AND A < B",
      "A * 2 - B",        "DTDIFF(D1,D2,$DAYS) > 30", "S{1,2} = 12",             "C / 4 >= 0.25",
      "(A > 20 AND B > 20) OR (C > 900 AND $SUM < 10)",
  };
  constexpr int kRuleCount = sizeof kRules / sizeof kRules[0];
  for (int i = 0; i < kRuleCount; ++i) {
    rig.AddMessage(1001 + i);
    rig.AddRule("R" + std::to_string(i), kRules[i], 1001 + i);
  }
  rig.Prepare();
  const long double kValues[] = {0.0L, -0.0L, 1.0L, 1.0L + 1e-17L, 1e-30L, -3.5L, 10.0L, 50.0L, 100.0L, 150.0L,
                                 1e4930L, std::numeric_limits<long double>::infinity(),
                                 std::numeric_limits<long double>::quiet_NaN()};
  constexpr int kValueCount = sizeof kValues / sizeof kValues[0];
  const char* const kTexts[] = {"", "1", "12", "123", "12x"};
  for (int r = 0; r < kValueCount * kValueCount; ++r) {
    SCOPED_TRACE("record " + std::to_string(r));
    rig.Field("A").Set("a", kValues[r % kValueCount]);
    rig.Field("B").Set("b", kValues[r / kValueCount]);
    rig.Field("C").Set("c", kValues[(r * 7 + 3) % kValueCount]);
    if (r % 17 == 5) rig.Field("C").SetNone();
    rig.Field("S").Set(kTexts[r % 5]);
    rig.Field("D1").Set("", 43861 + r % 61);
    rig.Field("D2").Set("", 43890 - r % 37);
    rig.DSI.Calls.clear();
    rig.Run();
    // The variables' usage marks and each program's position as the chain
    // left them are those of the rules interpreted in the chain's order.
    const auto marks = [&] {
      std::string m;
      for (int32_t i = 0; i < rig.Vars.GetCount(); ++i) m += rig.Vars.Items(i)->ExecVarUsage ? '1' : '0';
      return m;
    };
    const std::string chainMarks = marks();
    Calls expected;
    for (int i = 0; i < kRuleCount; ++i) {
      TMDORule& rule = *rig.Rules.Items(i);
      pi::TPiProc& program = *EngineProgram(rule.PiCod.get());
      const int32_t chainPosition = program.i_Lex;
      const char* text = nullptr;
      int32_t len = 0;
      const long double v = pi::PiProcInterpretValue(program, text, len, nullptr);
      EXPECT_EQ(std::memcmp(TExtendedX87(v).AsBytes, rule.ResultCurrency.AsBytes, 10), 0) << rule.ID;
      EXPECT_EQ(chainPosition, program.i_Lex) << rule.ID;
      if (!X87SameValue(TExtendedX87(v), TExtendedX87(0))) expected.push_back("RUL " + rule.ID);
    }
    EXPECT_EQ(chainMarks, marks());
    Calls registered;
    for (const std::string& call : rig.DSI.Calls) registered.push_back(call.substr(0, call.find(" L")));
    EXPECT_EQ(registered, expected);
  }
}

// The data set's operation type and agent are asked once a record, at its
// first finding: the level and the agent of every later finding are the same
// as asked anew. A record without findings asks neither; an operation type
// that registers no rule messages never asks for the agent.
TEST(RuleChain, TheDataSetIsAskedOnceARecordAtItsFirstFinding) {
  // The levels of the two kinds of data set, by their codes in a CFG: "1"
  // decision making, "2" the refinement of descriptions.
  const auto row = [](const char* cfgLevel) { return StrFormat(" L%d row 42", StrToLogLevel(cfgLevel)); };
  const std::string evi = row("1"), esd = row("2");
  struct TCase {
    const char* A;
    enumTypeOperationData Type;
    int TypeAsked, AgentAsked;
    Calls Registered;
  };
  const TCase cases[] = {
      {"7", todEVIasEVI, 1, 1, {"RUL R1" + evi, "RUL R2" + evi, "RUL R4" + evi}},
      {"7", todESDasEVI, 1, 1, {"RUL R1" + esd, "RUL R2" + esd, "RUL R4" + esd}},
      {"7", todESDasESD, 1, 1, {"RUL R1" + esd, "RUL R2" + esd, "RUL R4" + esd}},
      {"7", todUNKNOWN, 1, 0, {}},
      {"0", todEVIasEVI, 0, 0, {}},
      // An exclusion alone changes the row state without either question.
      {"-3", todEVIasEVI, 0, 0, {StrFormat("SetRowState %d", rsExclude)}},
  };
  TModelRig rig;
  rig.AddField("A", tfINT);
  for (int code : {1001, 1002, 1003, 1004}) rig.AddMessage(code);
  rig.AddRule("R1", "A > 5", 1001);
  rig.AddRule("R2", "A > 6", 1002);
  rig.AddRule("R3", "A > 7", 1003);
  rig.AddRule("EXCL", "A < 0", -1);
  rig.AddRule("R4", "A = 7", 1004);
  rig.Prepare();
  for (const TCase& c : cases) {
    SCOPED_TRACE(StrFormat("A %s type %d", c.A, c.Type));
    rig.Field("A").SetNumber(c.A);
    rig.DSI.TypeData = c.Type;
    // Two records: each asks on its own.
    for (int record = 1; record <= 2; ++record) {
      rig.DSI.Calls.clear();
      rig.DSI.TypeAsked = rig.DSI.AgentAsked = 0;
      RulesChainRun(rig.Context, rig.DSI, rig.DSI.Saved + 1, nullptr);
      EXPECT_EQ(rig.DSI.Calls, c.Registered);
      EXPECT_EQ(rig.DSI.TypeAsked, c.TypeAsked);
      EXPECT_EQ(rig.DSI.AgentAsked, c.AgentAsked);
    }
  }
}

}  // namespace
}  // namespace zavek::test
