// The rule chain's walk compiled to machine code against the walk by the
// plan's entries: two rigs made from one description, one of them with the
// compiled form turned off, give after every record the same findings in
// the same order, the same row states, the same results of every rule to
// the byte, the same texts, program positions and variables. Over chains
// and records generated from a fixed seed, and over chains whose rules fail
// or whose findings have no message.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "ModelRig.h"
#include "TestSupport.h"
#include "rules/ModelEngine.h"
#include "rules/PiTree.h"
#include "vocabulary/RunVocabulary.h"

namespace zavek::test {
namespace {

using Calls = std::vector<std::string>;

// ---- a chain's description

struct TRuleText {
  TRuleText() = default;
  TRuleText(std::string expression, int32_t code = 1001, std::string onTrue = "", std::string onFalse = "")
      : Expression(std::move(expression)), Code(code), OnTrue(std::move(onTrue)), OnFalse(std::move(onFalse)) {}
  std::string Expression;
  int32_t Code = 1001;
  std::string OnTrue, OnFalse;  // "" the next rule, "STOP", or a rule's Id
  bool Active = true;
  bool VarErrors = false;  // the rule asks for its variables' failures
};

struct TMessage {
  int32_t Code;
  enumLogLevel EVI = llDECISION_MAKING, ESD = llSPECIFICATION;
};

struct TChain {
  std::vector<std::pair<std::string, std::string>> Vars;  // expression variables: Id, expression
  std::vector<TMessage> Messages;
  std::vector<TRuleText> Rules;  // Ids R1, R2, ...
  enumTypeOperationData Type = todEVIasEVI;
  std::vector<std::string> Literals;  // the numbers the rules compare with, for the records

  std::string Text() const {
    std::string t = StrFormat("operation type %d\n", Type);
    for (const auto& [id, e] : Vars) t += "  " + id + " = " + e + "\n";
    for (const TMessage& m : Messages) t += StrFormat("  message %d L%d/L%d\n", m.Code, m.EVI, m.ESD);
    for (size_t i = 0; i < Rules.size(); ++i) {
      const TRuleText& r = Rules[i];
      t += StrFormat("  R%zu%s%s code %d [%s] true>%s false>%s\n", i + 1, r.Active ? "" : " (inactive)",
                     r.VarErrors ? " (variables' failures)" : "", r.Code, r.Expression.c_str(),
                     r.OnTrue.empty() ? "next" : r.OnTrue.c_str(), r.OnFalse.empty() ? "next" : r.OnFalse.c_str());
    }
    return t;
  }
};

// ---- a record

struct TNumber {
  TNumber() = default;
  TNumber(long double value, bool none = false);
  long double Value = 0;
  bool None = false;
  std::string Text;  // as the file gives it
};
struct TText {
  std::string Text;
  bool None = false;
};

constexpr const char* kNumberFields[] = {"A", "B", "C", "D"};
constexpr const char* kTextFields[] = {"S1", "S2", "ACC", "NAME"};
constexpr const char* kDateFields[] = {"D1", "D2"};

struct TRecord {
  TNumber Numbers[4];
  TText Texts[4];
  TNumber Dates[2];
};

std::string NumberText(long double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.21Lg", v);
  return buf;
}

TNumber::TNumber(long double value, bool none) : Value(value), None(none), Text(none ? "" : NumberText(value)) {}

std::string Shown(const TNumber& n) {
  if (n.None) return "none (its buffer holds " + NumberText(n.Value) + ")";
  char buf[64];
  std::snprintf(buf, sizeof buf, " (%La)", n.Value);
  return NumberText(n.Value) + buf;
}

// Printable bytes as they are, the others (windows-1251 letters) in hex.
std::string Escaped(std::string_view s) {
  std::string out;
  for (unsigned char c : s) {
    if (c >= 0x20 && c < 0x7F && c != '\\')
      out += static_cast<char>(c);
    else
      out += StrFormat("\\x%02x", c);
  }
  return out;
}

std::string Shown(const TRecord& r) {
  std::string t;
  for (int i = 0; i < 4; ++i) t += StrFormat("  %s = %s\n", kNumberFields[i], Shown(r.Numbers[i]).c_str());
  for (int i = 0; i < 4; ++i)
    t += StrFormat("  %s = %s\n", kTextFields[i],
                   r.Texts[i].None ? "none" : ("\"" + Escaped(r.Texts[i].Text) + "\"").c_str());
  for (int i = 0; i < 2; ++i) t += StrFormat("  %s = %s\n", kDateFields[i], Shown(r.Dates[i]).c_str());
  return t;
}

// ---- the rig made from a description

std::unique_ptr<TModelRig> MakeRig(const TChain& chain, bool nativeAllowed) {
  auto rig = std::make_unique<TModelRig>();
  rig->AddField("A", tfINT);
  rig->AddField("B", tfINT);
  rig->AddField("C", tfREAL);
  rig->AddField("D", tfREAL);
  for (const char* id : kTextFields) rig->AddField(id);
  for (const char* id : kDateFields) rig->AddField(id, tfDATE);
  rig->AddConst("$DAYS", tcSTRING, "D");
  rig->AddConst("$HOURS", tcSTRING, "h");
  rig->AddConst("$MONTHS", tcSTRING, "M");
  rig->AddConst("$SEP", tcSTRING, "-");
  rig->AddConst("$E", tcSTRING, "");
  rig->AddConst("$NEAR", tcREAL, "0.99999999999999999999");
  for (const auto& [id, expression] : chain.Vars) rig->AddVar(id, vkVarExpression).Expression = expression;
  for (const TMessage& m : chain.Messages) {
    rig->AddMessage(m.Code);
    TMDOError& e = *rig->Errors.Item(rig->Errors.GetCount() - 1);
    e.LogLevelEVI = m.EVI;
    e.LogLevelESD = m.ESD;
  }
  for (size_t i = 0; i < chain.Rules.size(); ++i) {
    const TRuleText& r = chain.Rules[i];
    TMDORule& rule = rig->AddRule(StrFormat("R%zu", i + 1), r.Expression, r.Code, r.OnTrue, r.OnFalse);
    if (!r.Active) rule.IsActive = raActiveOff;
    if (r.VarErrors) rule.VarErrorRS = rveON;
  }
  rig->DSI.TypeData = chain.Type;
  rig->Prepare();
  // Before the first record, which makes the plan.
  rig->Context.ChainPlanKept().NativeAllowed = nativeAllowed;
  return rig;
}

void Load(TModelRig& rig, const TRecord& r) {
  // A none field's value buffer holds what the number says, which nothing
  // may read.
  const auto number = [&](const char* id, const TNumber& n) {
    if (n.None) {
      rig.Field(id).SetNone();
      rig.Field(id).Value = n.Value;
    } else {
      rig.Field(id).Set(n.Text, n.Value);
    }
  };
  for (int i = 0; i < 4; ++i) number(kNumberFields[i], r.Numbers[i]);
  for (int i = 0; i < 2; ++i) number(kDateFields[i], r.Dates[i]);
  for (int i = 0; i < 4; ++i) {
    if (r.Texts[i].None)
      rig.Field(kTextFields[i]).SetNone();
    else
      rig.Field(kTextFields[i]).Set(r.Texts[i].Text);
  }
}

// ---- what a record leaves in a rig

// Bytes in hex, as a difference shows them.
std::string Hex(const void* bytes, size_t n) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    const unsigned char b = static_cast<const unsigned char*>(bytes)[i];
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

// Where a rule's text lies, by the rig's own buffers (a field's value, a
// variable's text), and what it says: the addresses of two rigs differ,
// their places and texts do not. A text elsewhere (a program's own buffer)
// ends with a zero.
struct TTextPlace {
  enum TKind : uint8_t { kNone, kField, kVariable, kElsewhere } Kind = kNone;
  int32_t Index = 0;
  ptrdiff_t Offset = 0;
  std::string Text;
  bool operator==(const TTextPlace&) const = default;
  std::string Shown() const {
    static const char* const kKinds[] = {"none", "field", "variable", "elsewhere"};
    return Kind == kNone ? "none" : StrFormat("%s %d+%td \"%s\"", kKinds[Kind], Index, Offset, Escaped(Text).c_str());
  }
};

TTextPlace TextAt(TModelRig& rig, const char* p, int32_t len, bool lengthKnown) {
  TTextPlace at;
  if (!p) return at;
  const auto within = [&](const char* begin, size_t size) { return p >= begin && p <= begin + size; };
  at.Kind = TTextPlace::kElsewhere;
  size_t room = 256;
  int32_t index = 0;
  for (TModelField& f : rig.DataSet.FFields) {
    if (within(f.Buff.data(), f.Buff.size())) {
      at = {TTextPlace::kField, index, p - f.Buff.data(), {}};
      room = static_cast<size_t>(f.Buff.data() + f.Buff.size() - p);
    }
    ++index;
  }
  for (int32_t i = 0; at.Kind == TTextPlace::kElsewhere && i < rig.Vars.GetCount(); ++i) {
    TMDOVar& var = *rig.Vars.Items(i);
    if (auto* multi = dynamic_cast<TVarExecInfoMulti*>(var.LoadedVar.get());
        multi && within(multi->Value.data(), multi->Value.size())) {
      at = {TTextPlace::kVariable, i, p - multi->Value.data(), {}};
      room = static_cast<size_t>(multi->Value.data() + multi->Value.size() - p);
    }
  }
  const size_t n = lengthKnown ? std::min(room, static_cast<size_t>(std::max(len, 0))) : strnlen(p, room);
  at.Text.assign(p, n);
  return at;
}

struct TRuleState {
  TExtendedX87 Result;
  TTextPlace Text;
  int32_t TextLength = 0;
  int32_t Position = -1;  // the program's i_Lex
  bool operator==(const TRuleState& o) const {
    return std::memcmp(Result.AsBytes, o.Result.AsBytes, 10) == 0 && Text == o.Text && TextLength == o.TextLength &&
           Position == o.Position;
  }
  std::string Shown() const {
    return StrFormat("result %s text %s length %d position %d", Hex(Result.AsBytes, 10).c_str(), Text.Shown().c_str(),
                     TextLength, Position);
  }
};

struct TVarState {
  TExtendedX87 Value;
  bool None = false, Used = false, FailedRS = false, FailedDS = false;
  enumErrorCriticalLevel Level = eclNONE;
  std::string Text;
  bool operator==(const TVarState& o) const {
    return std::memcmp(Value.AsBytes, o.Value.AsBytes, 10) == 0 && None == o.None && Used == o.Used &&
           FailedRS == o.FailedRS && FailedDS == o.FailedDS && Level == o.Level && Text == o.Text;
  }
  std::string Shown() const {
    return StrFormat("value %s none %d used %d failed %d/%d level %d text \"%s\"", Hex(Value.AsBytes, 10).c_str(),
                     None, Used, FailedRS, FailedDS, Level, Escaped(Text).c_str());
  }
};

struct TRigState {
  std::string Failure;  // what the record's run raised, if anything
  Calls Registered;     // the data set's calls: findings, row states, variables' messages
  int TypeAsked = 0, AgentAsked = 0;
  std::vector<TRuleState> Rules;
  std::vector<TVarState> Vars;
};

TRigState StateOf(TModelRig& rig, std::string failure) {
  TRigState s;
  s.Failure = std::move(failure);
  s.Registered = rig.DSI.Calls;
  s.TypeAsked = rig.DSI.TypeAsked;
  s.AgentAsked = rig.DSI.AgentAsked;
  for (int32_t i = 0; i < rig.Rules.GetCount(); ++i) {
    TMDORule& rule = *rig.Rules.Items(i);
    const pi::TPiProc* program = EngineProgram(rule.PiCod.get());
    const bool textResult = program && program->TextResult;
    s.Rules.push_back({rule.ResultCurrency, TextAt(rig, rule.ResultStrPtr, rule.ResultStrLen, textResult),
                       rule.ResultStrLen, program ? program->i_Lex : -1});
  }
  for (int32_t i = 0; i < rig.Vars.GetCount(); ++i) {
    TMDOVar& var = *rig.Vars.Items(i);
    TVarState v{var.ValueCurrency, var.ValueIsNone, var.ExecVarUsage, var.ExecErrorRS, var.ExecErrorDS,
                var.ExecCriticalLevel, {}};
    if (auto* multi = dynamic_cast<TVarExecInfoMulti*>(var.LoadedVar.get()))
      v.Text.assign(multi->Value.data(),
                    static_cast<size_t>(std::clamp(multi->ValueLen, 0, TVarExecInfoMulti::kValueSize)));
    s.Vars.push_back(std::move(v));
  }
  return s;
}

// One record through a rig: the variables, then the chain, at the row given.
TRigState RunRecord(TModelRig& rig, const TRecord& record, int64_t row) {
  Load(rig, record);
  rig.DSI.Calls.clear();
  rig.DSI.TypeAsked = rig.DSI.AgentAsked = 0;
  std::string failure;
  try {
    RunVarALL_DataSetRowControl(rig.Context, rig.DSI, row, nullptr);
    RulesChainRun(rig.Context, rig.DSI, row, nullptr);
  } catch (const std::exception& e) {
    failure = e.what();
  }
  return StateOf(rig, failure);
}

// The differences of two rigs' states, a few lines each; empty when they
// agree.
std::string Differences(const TRigState& plain, const TRigState& native) {
  std::string out;
  const auto line = [&](const std::string& what, const std::string& a, const std::string& b) {
    out += "  " + what + ":\n    walk:     " + a + "\n    compiled: " + b + "\n";
  };
  if (plain.Failure != native.Failure) line("failure", plain.Failure, native.Failure);
  if (plain.Registered != native.Registered) {
    const auto joined = [](const Calls& calls) {
      std::string t;
      for (const std::string& c : calls) t += (t.empty() ? "" : " | ") + c;
      return "[" + t + "]";
    };
    line("calls", joined(plain.Registered), joined(native.Registered));
  }
  if (plain.TypeAsked != native.TypeAsked)
    line("operation type asked", std::to_string(plain.TypeAsked), std::to_string(native.TypeAsked));
  if (plain.AgentAsked != native.AgentAsked)
    line("agent asked", std::to_string(plain.AgentAsked), std::to_string(native.AgentAsked));
  const auto items = [&](const char* what, const auto& a, const auto& b) {
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i)
      if (i >= a.size() || i >= b.size() || !(a[i] == b[i]))
        line(StrFormat("%s %zu", what, i + 1), i < a.size() ? a[i].Shown() : "(none)",
             i < b.size() ? b[i].Shown() : "(none)");
  };
  // A registration that raises ends the chain, and the control run with
  // it: the walk by the entries has not reached the rules after it, where
  // the compiled walk may have run those whose findings it held. What
  // either leaves in the rules and the variables' marks then is read by
  // nobody; the findings and the failure are the same.
  if (!plain.Failure.empty() && plain.Failure == native.Failure) return out;
  items("rule R", plain.Rules, native.Rules);
  items("variable", plain.Vars, native.Vars);
  return out;
}

// Two rigs of one chain: the walk by the entries and the walk as the plan
// chooses it (compiled where it can be). Made of two chains and run on two
// records only to show that the comparison tells rigs apart.
struct TRigPair {
  explicit TRigPair(const TChain& chain) : TRigPair(chain, chain) {}
  TRigPair(const TChain& plain, const TChain& native) : Plain(MakeRig(plain, false)), Native(MakeRig(native, true)) {}
  // The differences the record shows, empty when none.
  std::string Run(const TRecord& record, int64_t row) { return Run(record, record, row); }
  std::string Run(const TRecord& forPlain, const TRecord& forNative, int64_t row) {
    LastPlain = RunRecord(*Plain, forPlain, row);
    return Differences(LastPlain, RunRecord(*Native, forNative, row));
  }
  bool RunsNative() const { return Native->Context.ChainPlan() && Native->Context.ChainPlan()->RunsNative(); }
  bool PlainRunsNative() const { return Plain->Context.ChainPlan() && Plain->Context.ChainPlan()->RunsNative(); }

  std::unique_ptr<TModelRig> Plain, Native;
  TRigState LastPlain;  // what the walk by the entries left
};

// ---- the generator

class TRandom {
 public:
  explicit TRandom(uint64_t seed) : FState(seed) {}
  uint64_t Next() {
    FState = FState * 6364136223846793005ull + 1442695040888963407ull;
    return FState >> 17;
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
  bool Chance(int percent) { return Below(100) < percent; }
  template <class T, size_t N>
  const T& Pick(const T (&items)[N]) {
    return items[Below(static_cast<int>(N))];
  }
  template <class T>
  const T& Pick(const std::vector<T>& items) {
    return items[static_cast<size_t>(Below(static_cast<int>(items.size())))];
  }

 private:
  uint64_t FState;
};

// Rule expressions over the rig's fields, constants and the chain's
// variables: comparisons, arithmetic, AND / OR / NOT and parentheses, the
// text and date functions.
class TExpressionMaker {
 public:
  TExpressionMaker(TRandom& random, TChain& chain) : R(random), C(chain) {}

  // The chain's variables: numbers over the fields (a later one now and
  // then over an earlier one) and a text.
  void MakeVars() {
    const int numbers = R.Below(4);
    FInVars = true;
    for (int i = 1; i <= numbers; ++i) {
      FVarsSoFar = NumberVars();
      C.Vars.push_back({StrFormat("$V%d", i), Arithmetic(1)});
    }
    FInVars = false;
    if (R.Chance(60)) {
      static const char* const kTexts[] = {"CONCAT(S1,$SEP,S2)", "CONCAT(NAME,$E,ACC)", "CONCAT(S2,S1,$SEP)"};
      C.Vars.push_back({"$TXT", R.Pick(kTexts)});
    }
    FVarsSoFar = NumberVars();
    FText = !C.Vars.empty() && C.Vars.back().first == "$TXT";
  }

  std::string Rule() {
    // A number rule now and then: fulfilled when not zero.
    if (R.Chance(12)) return Arithmetic(2);
    return Logical(R.Below(3));
  }

 private:
  std::vector<std::string> NumberVars() const {
    std::vector<std::string> ids;
    for (const auto& v : C.Vars)
      if (v.first != "$TXT") ids.push_back(v.first);
    return ids;
  }
  std::string Literal() {
    static const char* const kLiterals[] = {"0", "1", "2", "4", "5", "7", "12", "100", "150", "40817",
                                            "0.1", "2.5", "0.25", "1E300", "99.99", "1000000"};
    std::string l = R.Pick(kLiterals);
    C.Literals.push_back(l);
    return l;
  }
  std::string TextLeaf() {
    static const char* const kTexts[] = {"S1", "S2", "ACC", "NAME", "$E"};
    if (FText && R.Chance(25)) return "$TXT";
    return R.Pick(kTexts);
  }
  std::string NumberLeaf() {
    switch (R.Below(16)) {
      case 0:
      case 1:
      case 2:
      case 3:
      case 4: return R.Pick(kNumberFields);
      case 5:
      case 6:
        if (!FVarsSoFar.empty()) return R.Pick(FVarsSoFar);
        return R.Pick(kNumberFields);
      case 7: return "STRLEN(" + TextLeaf() + ")";
      case 8: return "STRCOMP(" + TextLeaf() + "," + TextLeaf() + ")";
      case 9: {
        // A variable that fails fails the record before its chain: now and
        // then only.
        if (FInVars && !R.Chance(15)) return R.Pick(kNumberFields);
        static const char* const kUnits[] = {"$DAYS", "$DAYS", "$HOURS", "$MONTHS"};
        return R.Chance(50) ? StrFormat("DTDIFF(D1,D2,%s)", R.Pick(kUnits))
                            : StrFormat("DTDIFF(D2,D1,%s)", R.Pick(kUnits));
      }
      case 10: {
        static const char* const kParts[] = {"ACC{1,5}", "ACC{6,3}", "S1{1,2}", "NAME{2,3}", "S2{1,8}", "ACC{30,4}"};
        return R.Pick(kParts);
      }
      case 11: return "$NEAR";
      default: return Literal();
    }
  }
  std::string Arithmetic(int depth) {
    if (depth == 0 || R.Chance(35)) return NumberLeaf();
    static const char* const kOps[] = {" + ", " - ", " * ", " / "};
    const char* op = R.Pick(kOps);
    switch (R.Below(4)) {
      case 0: return "(" + Arithmetic(depth - 1) + op + NumberLeaf() + ")";
      case 1: return NumberLeaf() + op + "(" + Arithmetic(depth - 1) + ")";
      default: return Arithmetic(depth - 1) + op + NumberLeaf();
    }
  }
  std::string Comparison() {
    static const char* const kComparisons[] = {" > ", " < ", " >= ", " <= ", " = ", " <> "};
    const char* op = R.Pick(kComparisons);
    if (R.Chance(30)) {
      static const char* const kParts[] = {"ACC{1,5} = 40817", "ACC{1,5} <> 40817", "S1{1,2} = 12",
                                           "STRCOMP(S1,S2) = 1", "STRCOMP(NAME,S2) = -1"};
      if (R.Chance(30)) return R.Pick(kParts);
    }
    std::string left = Arithmetic(R.Below(3));
    // A comparison of two constants now and then, but mostly of a leaf.
    while (std::isdigit(static_cast<unsigned char>(left[0])) && R.Chance(85)) left = Arithmetic(R.Below(3));
    return left + op + (R.Chance(55) ? Literal() : Arithmetic(R.Below(2)));
  }
  std::string Logical(int depth) {
    if (depth == 0) return Comparison();
    switch (R.Below(6)) {
      case 0: return Comparison();
      case 1: return "NOT (" + Logical(depth - 1) + ")";
      case 2: return "(" + Logical(depth - 1) + ") AND (" + Logical(depth - 1) + ")";
      case 3: return "(" + Logical(depth - 1) + ") OR (" + Logical(depth - 1) + ")";
      case 4: return Logical(depth - 1) + " AND " + Comparison();
      default: return Comparison() + " OR " + Logical(depth - 1);
    }
  }

  TRandom& R;
  TChain& C;
  std::vector<std::string> FVarsSoFar;
  bool FText = false;
  bool FInVars = false;
};

TChain MakeChain(TRandom& R) {
  TChain c;
  TExpressionMaker maker(R, c);
  maker.MakeVars();
  static const int32_t kSparse[] = {7, 500000, 2000000000, -5, 90, 3};
  const bool dense = R.Chance(70);
  const int messages = 2 + R.Below(4);
  static const enumLogLevel kLevels[] = {llDECISION_MAKING, llSPECIFICATION, llDEVELOPER};
  for (int i = 0; i < messages; ++i)
    c.Messages.push_back({dense ? 1001 + i : kSparse[i], R.Pick(kLevels), R.Pick(kLevels)});
  static const enumTypeOperationData kTypes[] = {todEVIasEVI, todEVIasEVI, todEVIasEVI, todESDasESD, todESDasEVI,
                                                 todUNKNOWN};
  c.Type = R.Pick(kTypes);
  const int rules = 3 + R.Below(10);
  const bool cycles = R.Chance(8);
  const auto link = [&](int i) -> std::string {
    const int k = R.Below(100);
    if (k < 70) return "";
    if (k < 78) return "STOP";
    if (k < 94) return i + 2 <= rules ? StrFormat("R%d", i + 2 + R.Below(rules - i - 1)) : "";
    if (k < 97 && cycles) return StrFormat("R%d", 1 + R.Below(i + 1));  // back: the chain keeps its plain walk
    return k < 98 ? "NOWHERE" : "";
  };
  for (int i = 0; i < rules; ++i) {
    TRuleText r;
    r.Expression = maker.Rule();
    r.Code = R.Chance(8) ? -1 : c.Messages[static_cast<size_t>(R.Below(messages))].Code;
    if (R.Chance(1)) r.Code = 4242;  // no message of that code
    r.OnTrue = link(i);
    r.OnFalse = link(i);
    r.Active = !R.Chance(10);
    r.VarErrors = R.Chance(5);
    c.Rules.push_back(std::move(r));
  }
  return c;
}

// The number a literal reads as, as the fields' numbers are read.
long double LiteralValue(const std::string& literal) {
  pi::test::TRigField f("x", 1, tfREAL);
  f.SetNumber(literal);
  return f.Value;
}

long double Ulps(long double v, int n) {
  const long double towards = n > 0 ? std::numeric_limits<long double>::infinity()
                                    : -std::numeric_limits<long double>::infinity();
  for (int i = 0; i < std::abs(n); ++i) v = std::nextafter(v, towards);
  return v;
}

// A number that tells a wrong comparison: one of the chain's constants
// exactly, some units in the last place off it, within the program's
// tolerance of it or just beyond; zeros of either sign, negative numbers,
// fractions, numbers at and beyond the double's range, infinities, not a
// number, none.
TNumber MakeNumber(TRandom& R, const TChain& c) {
  const int k = R.Below(20);
  if (k < 8 && !c.Literals.empty()) {
    const long double base = LiteralValue(R.Pick(c.Literals));
    switch (R.Below(9)) {
      case 0:
      case 1: return {base};
      case 2: return {Ulps(base, 1 + R.Below(3))};
      case 3: return {Ulps(base, -1 - R.Below(3))};
      case 4: return {base * (1 + 5e-20L)};  // within the relative tolerance
      case 5: return {base * (1 - 3e-18L)};  // beyond it
      case 6: return {base + 4e-18L};        // within the absolute tolerance near zero
      case 7: return {-base};
      default: return {base + 0.5L};
    }
  }
  static const long double kSpecial[] = {0.0L,
                                         -0.0L,
                                         -1.0L,
                                         -3.5L,
                                         0.25L,
                                         1.0L / 3,
                                         1e-30L,
                                         1e300L,
                                         -1e300L,
                                         1e4000L,
                                         -1e4000L,
                                         std::numeric_limits<long double>::infinity(),
                                         -std::numeric_limits<long double>::infinity(),
                                         std::numeric_limits<long double>::quiet_NaN(),
                                         std::numeric_limits<long double>::max(),
                                         std::numeric_limits<long double>::denorm_min()};
  if (k < 12) return {R.Pick(kSpecial)};
  if (k < 14) return {static_cast<long double>(R.Below(9) - 2), true};
  return {static_cast<long double>(R.Below(220) - 20) / (R.Chance(30) ? 4 : 1)};
}

TText MakeText(TRandom& R) {
  static const std::string kLong = std::string(40, 'z') + "\xc0\xe0\xc1\xe1\xc2\xe2" + std::string(18, 'Q');
  static const std::string kTexts[] = {"",
                                       "a",
                                       "A",
                                       "abc",
                                       "ABC",
                                       "12",
                                       "12/5",
                                       "0",
                                       "-0",
                                       "40817810000000000001",
                                       "4070281",
                                       "1E5",
                                       "1E5000",  // a part beyond the range: an infinity
                                       "40817",
                                       "\xc0\xe0\xc1\xe1\xf0",
                                       "\xd1\xf7\xe5\xf2 \xb9 7",
                                       "\xe0",
                                       "\xc0",
                                       kLong.substr(0, 31),
                                       kLong.substr(0, 60),
                                       kLong};
  if (R.Chance(6)) return {"", true};
  return {R.Pick(kTexts)};
}

TNumber MakeDate(TRandom& R) {
  static const long double kDates[] = {43831,   43861,   43861.5L, 43890.25L, 0, -0.0L, -1, -693593, 2958465,
                                       3000000, -3000000, 1e30L,  std::numeric_limits<long double>::infinity()};
  const int k = R.Below(10);
  if (k == 0) return {static_cast<long double>(43800 + R.Below(100)), true};
  if (k < 4) return {R.Pick(kDates)};
  return {43800 + static_cast<long double>(R.Below(120)) + (R.Chance(20) ? 0.5L : 0)};
}

TRecord MakeRecord(TRandom& R, const TChain& c) {
  TRecord r;
  for (TNumber& n : r.Numbers) n = MakeNumber(R, c);
  // Now and then every number at the scale's ends, so that arithmetic
  // meets off-scale operands and results on both of its sides: an
  // off-scale operand drops out of a sum whose result is off scale.
  static const long double kEnds[] = {1e4000L, -1e4000L, 1e300L, -1e300L, 5, -0.0L, 1e-4000L,
                                      std::numeric_limits<long double>::infinity()};
  if (R.Chance(12))
    for (TNumber& n : r.Numbers) n = R.Pick(kEnds);
  // Two fields alike now and then, for the comparisons of two leaves.
  if (R.Chance(20)) r.Numbers[1] = r.Numbers[0];
  for (TText& t : r.Texts) t = MakeText(R);
  if (R.Chance(15)) r.Texts[1] = r.Texts[0];
  for (TNumber& d : r.Dates) d = MakeDate(R);
  return r;
}

// ---- the tests

// The whole differential run: every record of every chain through both
// rigs. A chain's records are compared until its first difference, which
// is reported with the chain and the record; the first few are reported.
struct TRunTally {
  int Chains = 0, Records = 0, Findings = 0, Raised = 0, NativeChains = 0, Differing = 0;
};

TRunTally RunGenerated(uint64_t seed, int chains, int records) {
  TRandom random(seed);
  TRunTally tally;
  for (int c = 0; c < chains; ++c) {
    const TChain chain = MakeChain(random);
    TRigPair pair(chain);
    ++tally.Chains;
    const int count = records / 2 + random.Below(records);
    for (int r = 0; r < count; ++r) {
      const TRecord record = MakeRecord(random, chain);
      const std::string diff = pair.Run(record, 1 + r);
      ++tally.Records;
      tally.Findings += static_cast<int>(pair.LastPlain.Registered.size());
      tally.Raised += !pair.LastPlain.Failure.empty();
      if (!diff.empty()) {
        if (tally.Differing++ < 3)
          ADD_FAILURE() << "chain " << c << ", record " << r << ":\n"
                        << chain.Text() << "record:\n"
                        << Shown(record) << "differences:\n"
                        << diff;
        break;
      }
      if (pair.PlainRunsNative()) {
        ADD_FAILURE() << "chain " << c << ": the compiled walk serves although it is not allowed";
        break;
      }
    }
    tally.NativeChains += pair.RunsNative();
  }
  return tally;
}

TEST(RuleChainNative, GeneratedChainsGiveWhatTheWalkByTheEntriesGives) {
  const TRunTally tally = RunGenerated(20270101, 300, 30);
  EXPECT_EQ(tally.Differing, 0);
  RecordProperty("records", tally.Records);
  RecordProperty("compiled_chains", tally.NativeChains);
  // The records reach findings, and some fail their record, not only quiet
  // chains.
  EXPECT_GT(tally.Findings, tally.Records);
  EXPECT_GT(tally.Raised, 0);
  EXPECT_LT(tally.Raised, tally.Records / 10);
}

// The comparison itself tells two rigs apart by each thing it compares: a
// rule changed at its constant, a record one unit in the last place off, a
// link, a message's level, a variable's text.
TEST(RuleChainNative, TheComparisonTellsRigsThatDifferApart) {
  TChain base;
  base.Vars = {{"$V1", "A + B"}, {"$TXT", "CONCAT(S1,$SEP,S2)"}};
  base.Messages = {{1001}, {1002}};
  base.Rules = {{"A > 5", 1001}, {"$V1 >= 12", 1002}, {"STRLEN($TXT) > 3", 1001}, {"A - 5", 1002}};
  TRecord record;
  record.Numbers[0] = 5;
  record.Numbers[1] = 7;
  record.Numbers[2] = record.Numbers[3] = 0;
  record.Texts[0] = {"ab"};
  record.Texts[1] = {"c"};
  record.Dates[0] = record.Dates[1] = 43831;
  struct TCase {
    const char* Name;
    std::function<void(TChain&, TRecord&)> Change;
    const char* Told;  // a line the differences hold
  };
  const TCase cases[] = {
      {"a rule at its constant", [](TChain& c, TRecord&) { c.Rules[0].Expression = "A >= 5"; }, "calls"},
      // Within the tolerance: only the number rule's result tells it.
      {"one unit in the last place", [](TChain&, TRecord& r) { r.Numbers[0] = Ulps(5, 1); }, "rule R 4"},
      {"a link", [](TChain& c, TRecord&) { c.Rules[1].OnTrue = "STOP"; }, "rule R 3"},
      {"a message's level", [](TChain& c, TRecord&) { c.Messages[1].EVI = llDEVELOPER; }, "calls"},
      {"a variable's text", [](TChain&, TRecord& r) { r.Texts[1] = {"d"}; }, "variable 2"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TChain changed = base;
    TRecord other = record;
    c.Change(changed, other);
    TRigPair same(base), apart(base, changed);
    EXPECT_EQ(same.Run(record, 1), "");
    const std::string told = apart.Run(record, other, 1);
    EXPECT_NE(told.find(std::string("  ") + c.Told + ":"), std::string::npos) << told;
  }
}

// Each shape of truth the compiled walk may make itself (a leaf, a
// variable, arithmetic of two leaves, arithmetic over such arithmetic and
// STRLEN against a constant, AND, OR and NOT of them) over every
// combination of edge values of its leaves: a constant exactly and within the tolerance
// of it, zeros of either sign, a negative fraction, numbers at and beyond
// the double's range of either sign, an infinity, not a number, none. Off
// the scale an operand drops out of the arithmetic, which the walk gives
// only when the code leaves such values to the node's own evaluation.
TEST(RuleChainNative, TheShapesOfTruthGiveTheWalksTruthsOverEveryEdgeValue) {
  TChain chain;
  chain.Vars = {{"$V1", "A + C"}};
  chain.Messages = {{1001}, {1002}};
  for (const char* rule : {"A > 2", "A <= -2.5", "A = 5", "A <> 0", "A + B > 2", "A - B < 7", "A * B >= 1E300",
                           "A / B = 2", "A + B - C > 2", "A * B + C < -1", "A - B - C <= 0.5", "A * B / C > 1",
                           "$V1 > 2", "$V1 - B < 7", "A > 2 AND B < 7", "NOT (A + B - C > 2) OR C = 5",
                           "STRLEN(S1) > 3", "STRLEN(S1) <= 0", "STRLEN(S1) = 4 AND A > 2",
                           // The last rules to mark the variable, which they read only where the
                           // first operand does not decide.
                           "A > 2 AND $V1 > 2", "A < 0 OR $V1 > 2"})
    chain.Rules.push_back({rule, chain.Rules.size() % 2 ? 1002 : 1001});
  TRigPair pair(chain);
  const TNumber kValues[] = {0,
                             -0.0L,
                             2,
                             Ulps(2, 1),  // within the tolerance of 2
                             Ulps(2, -3),
                             2 + 2e-17L,  // beyond it
                             5,
                             -2.5L,
                             1e300L,
                             1e4000L,
                             -1e4000L,
                             1e-4000L,
                             std::numeric_limits<long double>::infinity(),
                             -std::numeric_limits<long double>::infinity(),
                             std::numeric_limits<long double>::quiet_NaN(),
                             {3, true},
                             {0, true}};
  constexpr int n = std::size(kValues);
  static const TText kTexts[] = {{"", true}, {""}, {"abc"}, {"\xc0\xe0\xc1\xe1"}, {std::string(70, 'x')}};
  std::vector<TRecord> records;
  const auto add = [&](const TNumber& a, const TNumber& b, const TNumber& c) {
    TRecord& record = records.emplace_back();
    record.Numbers[0] = a;
    record.Numbers[1] = b;
    record.Numbers[2] = c;
    record.Numbers[3] = 1;
    record.Texts[0] = kTexts[records.size() % std::size(kTexts)];
    record.Dates[0] = record.Dates[1] = 43831;
  };
  for (int r = 0; r < n * n * n; ++r) add(kValues[r % n], kValues[r / n % n], kValues[r / n / n]);
  // The bounds the comparisons against constants weigh a value by, and the
  // values next to them, as the first operand (the others leave it as it
  // is in each shape): where the code's own decision ends.
  for (int32_t i = 0; i < pair.Plain->Rules.GetCount(); ++i) {
    const pi::TPiProc* program = EngineProgram(pair.Plain->Rules.Items(i)->PiCod.get());
    if (!program || !program->Tree) continue;
    for (const pi::TPiNode& node : program->Tree->Nodes) {
      if (!node.Band) continue;
      for (const long double bound : {static_cast<long double>(node.BandLo), static_cast<long double>(node.BandHi)})
        for (int ulps = -2; ulps <= 2; ++ulps)
          for (const long double other : {0.0L, 1.0L}) add(Ulps(bound, ulps), other, other == 0 ? 0 : 1);
    }
  }
  int differing = 0, findings = 0;
  for (size_t r = 0; r < records.size() && differing < 3; ++r) {
    const std::string diff = pair.Run(records[r], static_cast<int64_t>(r) + 1);
    findings += static_cast<int>(pair.LastPlain.Registered.size());
    if (!diff.empty() && differing++ < 3)
      ADD_FAILURE() << "record " << r << ":\n" << chain.Text() << "record:\n" << Shown(records[r]) << "differences:\n" << diff;
  }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(findings, n * n * n);
}

// A chain of simple rules (a leaf against a constant, the arithmetic of two
// leaves against a constant, AND / OR / NOT of those) is served by the
// compiled walk from its second record on, or, with the compiled form
// turned off, by the walk by its entries; both register the same.
struct TSimpleCase {
  const char* Name;
  std::vector<const char*> Rules;
  Calls Registered;  // with A = 7, B = 3
};
const TSimpleCase kSimpleCases[] = {
    {"leaves against constants", {"A > 5", "A < 5", "B = 3", "A <> 7", "B >= 3", "B <= 2.5"},
     {"RUL R1 L0 row 42", "RUL R3 L0 row 42", "RUL R5 L0 row 42"}},
    {"arithmetic of two leaves", {"A + B > 9", "A - B = 4", "A * B < 20", "A / B >= 2", "A + B <> 10"},
     {"RUL R1 L0 row 42", "RUL R2 L0 row 42", "RUL R4 L0 row 42"}},
    {"AND, OR and NOT", {"A > 5 AND B < 5", "A > 5 AND B > 5", "A < 5 OR B = 3", "NOT (A = 7)", "NOT (A + B > 100) AND (A > 1 OR B > 1)"},
     {"RUL R1 L0 row 42", "RUL R3 L0 row 42", "RUL R5 L0 row 42"}},
};

void RunSimpleChain(const TSimpleCase& c, bool nativeAllowed) {
  TModelRig rig;
  rig.AddField("A", tfINT).SetNumber("7");
  rig.AddField("B", tfINT).SetNumber("3");
  for (size_t i = 0; i < c.Rules.size(); ++i) {
    rig.AddMessage(1001 + static_cast<int32_t>(i));
    rig.AddRule(StrFormat("R%zu", i + 1), c.Rules[i], 1001 + static_cast<int32_t>(i));
  }
  rig.Prepare();
  rig.Context.ChainPlanKept().NativeAllowed = nativeAllowed;
  for (int record = 1; record <= 3; ++record) {
    SCOPED_TRACE(StrFormat("record %d", record));
    rig.DSI.Calls.clear();
    rig.Run();
    EXPECT_EQ(rig.DSI.Calls, c.Registered);
    ASSERT_NE(rig.Context.ChainPlan(), nullptr);
    EXPECT_EQ(rig.Context.ChainPlan()->RunsNative(), nativeAllowed);
    EXPECT_EQ(rig.Context.ChainPlan()->NativeAllowed, nativeAllowed);
  }
}

TEST(RuleChainNative, SimpleChainsAreServedByTheCompiledWalkAfterTheirFirstRecord) {
  for (const TSimpleCase& c : kSimpleCases) {
    SCOPED_TRACE(c.Name);
    RunSimpleChain(c, true);
  }
}

TEST(RuleChainNative, TheCompiledWalkTurnedOffKeepsTheWalkByTheEntries) {
  for (const TSimpleCase& c : kSimpleCases) {
    SCOPED_TRACE(c.Name);
    RunSimpleChain(c, false);
  }
}

// Rules whose run fails (a DTDIFF beyond the calendar, alone, after a
// substring, inside AND, OR and NOT) are not fulfilled and the chain goes
// on by their false links; a finding whose message code the context lacks
// raises out of the chain, after the findings before it. Both rigs fail
// alike, record after record, the plan made by a record that does not
// raise.
TEST(RuleChainNative, FailuresInsideRulesAreTheWalksFailures) {
  const std::string missing = "Код сообщения 4242 правила \"R%d\" отсутствует в списке сообщений контекста.";
  struct TCase {
    const char* Name;
    std::vector<TRuleText> Rules;
    // Over the records below: the calls of the walk by the entries, and
    // what it raised ("" nothing).
    std::vector<Calls> Registered;
    std::vector<std::string> Raised;
    std::vector<std::pair<std::string, std::string>> Vars = {};
  };
  // A = 0 and two equal dates; A = 7 and the first date beyond the
  // calendar; A = 7 and dates 69 days (two full months) apart. A date
  // difference has no sign.
  TRecord quiet, beyond, within;
  for (TRecord* r : {&quiet, &beyond, &within}) {
    r->Numbers[0] = r == &quiet ? 0 : 7;
    r->Numbers[1] = r->Numbers[2] = r->Numbers[3] = 1;
    r->Texts[2] = {"40817810"};
    r->Dates[0] = r == &quiet ? 43831 : r == &beyond ? 1e30L : 43900;
    r->Dates[1] = 43831;
  }
  const std::vector<const TRecord*> records = {&quiet, &beyond, &within, &beyond, &quiet, &within};
  const auto rul = [](std::initializer_list<int> rules) {
    Calls calls;
    for (int r : rules) calls.push_back(StrFormat("RUL R%d L0 row 1", r));
    return calls;
  };
  const std::string excluded = StrFormat("SetRowState %d", rsExclude);
  const std::string r2 = StrFormat(missing.c_str(), 2), r3 = StrFormat(missing.c_str(), 3);
  const TCase cases[] = {
      {"a failing date difference, alone and in OR",
       {{"DTDIFF(D1,D2,$MONTHS) > 0", 1001, "STOP", ""}, {"A > 5", 1002}, {"DTDIFF(D1,D2,$DAYS) > 30 OR A > 5", 1001}},
       {{}, rul({2}), rul({1}), rul({2}), {}, rul({1})},
       {"", "", "", "", "", ""}},
      {"failures after a substring and inside AND and NOT",
       {{"ACC{1,5} + DTDIFF(D1,D2,$MONTHS) > 0", 1001, "", "R3"},
        {"A > 5 AND DTDIFF(D2,D1,$DAYS) > 60", 1002},
        {"NOT (DTDIFF(D1,D2,$HOURS) > 0)", 1001},
        {"ACC{1,5} = 40817", 1002}},
       {rul({1, 3, 4}), rul({4}), rul({1, 2, 4}), rul({4}), rul({1, 3, 4}), rul({1, 2, 4})},
       {"", "", "", "", "", ""}},
      {"a missing message",
       {{"A > 5", 1001}, {"A > 6", 4242}, {"A > 1", 1002}},
       {{}, rul({1}), rul({1}), rul({1}), {}, rul({1})},
       {"", r2, r2, r2, "", r2}},
      // The rule after the raising one sets its variable's mark in the
      // compiled walk, which holds its finding.
      {"a missing message before a rule with marks",
       {{"A > 5", 1001}, {"A > 6", 4242}, {"A > 6 AND $V1 > 1", 1002}},
       {{}, rul({1}), rul({1}), rul({1}), {}, rul({1})},
       {"", r2, r2, r2, "", r2},
       {{"$V1", "A + B"}}},
      {"a missing message after an exclusion's jump",
       {{"A > 5", -1, "R3", "STOP"}, {"A > 0", 1001}, {"DTDIFF(D1,D2,$DAYS) > 30", 4242}, {"A > 1", 1002}},
       {{}, {excluded, "RUL R4 L0 row 1"}, {excluded}, {excluded, "RUL R4 L0 row 1"}, {}, {excluded}},
       {"", "", r3, "", "", r3}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TChain chain;
    chain.Messages = {{1001}, {1002}};
    chain.Rules = c.Rules;
    chain.Vars = c.Vars;
    TRigPair pair(chain);
    for (size_t r = 0; r < records.size(); ++r) {
      SCOPED_TRACE(StrFormat("record %zu", r));
      EXPECT_EQ(pair.Run(*records[r], 1), "") << chain.Text() << Shown(*records[r]);
      EXPECT_EQ(pair.LastPlain.Registered, c.Registered[r]);
      EXPECT_EQ(pair.LastPlain.Failure, c.Raised[r]);
    }
  }
}

}  // namespace
}  // namespace zavek::test
