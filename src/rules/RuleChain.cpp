#include "rules/RuleChain.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <deque>
#include <exception>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Common/strdll/StrDll.h"
#include "Common/strdll/StrDllBlocks.h"
#include "metadata/model/MDORules.h"
#include "metadata/model/MDOVar.h"
#include "platform/Cp1251.h"
#include "platform/Exception.h"
#include "platform/StrFormat.h"
#include "rules/ExpressionContext.h"
#include "rules/ModelEngine.h"
#include "rules/PiCompare.h"
#include "rules/PiProcExecute.h"
#include "rules/PiSteps.h"
#include "rules/PiTree.h"

#include <xbyak/xbyak.h>

namespace zavek {
namespace {

// The rules of positions beyond a word: a stamp per rule, one stamp a
// record, so that the table is neither cleared nor allocated per record once
// it has grown.
class TStampTable {
 public:
  void NextRecord() {
    if (++FStamp == 0) {
      std::fill(FSeen.begin(), FSeen.end(), 0);
      FStamp = 1;
    }
  }
  bool Visit(size_t index) {
    if (index >= FSeen.size()) FSeen.resize(index + 1, 0);
    if (FSeen[index] == FStamp) return false;
    FSeen[index] = FStamp;
    return true;
  }

 private:
  std::vector<uint32_t> FSeen;
  uint32_t FStamp = 0;
};

// Not the same as 0 by the program's tolerant comparison; the common cases
// (exactly 0, at least 1 in size, or beyond any tolerance) need no call.
bool NonZero(long double v) {
  if (v == 0) return false;
  if (std::fabs(v) >= 1 || pi::ClearlyApart(v, 0)) return true;
  return !X87SameValue(TExtendedX87(v), TExtendedX87(0));
}

// A rule's result kept in the rule and tested from the register it came in.
bool ResultNonZero(TMDORule& rule, long double value) {
  pi::StoreX87(rule.ResultCurrency, value);
  return NonZero(value);
}

// The ten bytes of a truth value, as a step stores them (1: the integer
// bit alone under the bias; 0: all zeros), made from the truth: two more
// instructions a rule than a copy of one of two constants, but no load that
// waits on the truth before the stores can go.
inline void StoreTruth(TExtendedX87& cell, bool truth) {
  const uint64_t frac = uint64_t{truth} << 63;
  const auto signExp = static_cast<uint16_t>(-static_cast<int>(truth) & 0x3FFF);
  std::memcpy(cell.AsBytes, &frac, sizeof frac);
  std::memcpy(cell.AsBytes + sizeof frac, &signExp, sizeof signExp);
}

// A deferred failure of criticality eclStopOper: the rule's run ends.
struct TRunAbandoned {};

// Which rules ran for the current record, by their index: the positions
// below 64 in a word the walk keeps in a register, the others in a stamp per
// rule, so that nothing is cleared or allocated per record once the table
// has grown. A rule of no position (-1) is never counted.
class TChainVisits {
 public:
  static constexpr uint32_t kInWord = 64;
  // False when the rule ran already for this record.
  bool Visit(int32_t index) {
    if (static_cast<uint32_t>(index) < kInWord) [[likely]] {
      const uint64_t bit = uint64_t{1} << index;
      if (FWord & bit) return false;
      FWord |= bit;
      return true;
    }
    if (index < 0) return true;
    const bool firstOfRecord = !FTableTaken;
    FTableTaken = true;
    return VisitInTable(index, firstOfRecord);
  }

 private:
  // The thread's table, which a record's first rule beyond the word moves
  // on to a stamp of its own.
  [[gnu::noinline]] static bool VisitInTable(int32_t index, bool firstOfRecord) {
    thread_local TStampTable tableOfThread;
    if (firstOfRecord) tableOfThread.NextRecord();
    return tableOfThread.Visit(static_cast<size_t>(index));
  }
  uint64_t FWord = 0;
  bool FTableTaken = false;
};

// The data set's operation type and its agent, asked at the first finding of
// the chain's run that needs them and kept for its other findings: neither
// changes while the records are controlled. Asked no sooner, so that a
// record without findings asks nothing and a missing agent fails at the
// first finding that registers.
class TChainTarget {
 public:
  TChainTarget(TExpressionContext& context, IRunDataSetControl& dsi) : Context(context), DataSet(dsi) {}
  TExpressionContext& Context;
  IRunDataSetControl& DataSet;
  // The description of a message code, by the context's table taken at the
  // first finding: the descriptions do not change while a record's rules
  // run.
  TMDOError* Error(int32_t code) {
    if (!FErrorsTaken) {
      FErrors = Context.DenseErrors();
      FErrorsTaken = true;
    }
    if (!FErrors.Items) return Context.ErrorByCode(code);
    const int64_t at = int64_t{code} - FErrors.Base;
    return static_cast<uint64_t>(at) < static_cast<uint64_t>(FErrors.Count) ? FErrors.Items[at] : nullptr;
  }
  // The level of a rule's message by the operation type, and the agent
  // that registers it, both asked at the first rule message: false when the
  // operation registers no rule messages.
  bool RuleLevel(const TMDOError& err, enumLogLevel& level) {
    if (FLevels == kLevelsNotAsked) [[unlikely]]
      AskLevels();
    if (FLevels == kLevelsNone) return false;
    level = err.*FLevelOf;
    return true;
  }
  ILoggerAgentDS& Agent() {
    if (!FAgent) FAgent = &DataSet.LAgent();
    return *FAgent;
  }
  // Once RuleLevel gave true.
  ILoggerAgentDS& AgentAsked() const { return *FAgent; }
  // The common finding once the record's first one has asked for all of
  // it (the table by position, the levels, the agent): its description
  // found with one test of that and the table's bounds, or null where
  // Error and RuleLevel are to be asked, in their order, as before.
  const TMDOError* ReadyError(int32_t code) const {
    if (!FReady) return nullptr;
    const int64_t at = int64_t{code} - FErrors.Base;
    return static_cast<uint64_t>(at) < static_cast<uint64_t>(FErrors.Count) ? FErrors.Items[at] : nullptr;
  }
  // The level of a description ReadyError gave: the field the operation
  // type chose, read without a branch on it.
  enumLogLevel ReadyLevel(const TMDOError& err) const { return err.*FLevelOf; }

 private:
  enum : uint8_t { kLevelsNotAsked, kLevelsEVI, kLevelsESD, kLevelsNone };
  [[gnu::noinline]] void AskLevels() {
    switch (DataSet.TypeOperationData()) {
      case todEVIasEVI: FLevels = kLevelsEVI; break;
      case todESDasESD:
      case todESDasEVI: FLevels = kLevelsESD; break;
      default: FLevels = kLevelsNone; return;
    }
    FLevelOf = FLevels == kLevelsEVI ? &TMDOError::LogLevelEVI : &TMDOError::LogLevelESD;
    Agent();
    FReady = FErrorsTaken && FErrors.Items;
  }
  ILoggerAgentDS* FAgent = nullptr;
  enumLogLevel TMDOError::* FLevelOf = &TMDOError::LogLevelEVI;
  TExpressionContext::TDenseErrors FErrors;
  uint8_t FLevels = kLevelsNotAsked;
  bool FErrorsTaken = false;
  // The table by position taken, the levels asked and registering, the
  // agent asked.
  bool FReady = false;
};

void RegisterStrFmt(TExpressionContext& context, TChainTarget& target, int64_t rowNumber, const TMDORule& rule,
                    TStrDll* strDll) {
  ILoggerAgentDS& agent = target.Agent();
  const int32_t iF = strDll && strDll->fStrFmt ? strDll->fStrFmt->i_f : 0;
  const int32_t err = strDll && strDll->fStrFmt ? strDll->fStrFmt->err : 0;
  const char* fIn = strDll && strDll->fStrFmt_common_prm ? strDll->fStrFmt_common_prm->f_in : nullptr;
  char* position = context.BuffList().BuffFirst();
  std::snprintf(position, TExpressionContext::kBuffSize, "%d", iF);
  const std::string reason = strDll ? strDll->StrError(err) : std::string();
  // The three levels of one message: the rule, the position and reason, the
  // format that failed.
  const TRunDSFinding base{.DataSet = target.DataSet,
                           .Context = context,
                           .ErrorKind = errDS_RULE_FUNC_STRFMT_FMT,
                           .LogLevel = llDECISION_MAKING,
                           .MsgPrfx = empNesootvS,
                           .RowNumber = rowNumber,
                           .RuleIndex = rule.Index};
  agent.AddError_DS(base);
  TRunDSFinding spec = base;
  spec.LogLevel = llSPECIFICATION;
  spec.ErrMessage = position;
  spec.ErrMsgAdd2 = reason;
  agent.AddError_DS(spec);
  const std::string format = fIn ? Cp1251ToUtf8(fIn) : std::string();
  TRunDSFinding dev = base;
  dev.LogLevel = llDEVELOPER;
  dev.CriticalApply = true;
  dev.ErrMessage = format;
  agent.AddError_DS(dev);
}

}  // namespace

bool RuleVarErrorsCheck(TMDORule& rule, enumErrorCriticalLevel& critical) {
  if (rule.VarErrorRS != rveON) return false;
  bool counted = false;
  for (const TMDOVar* var : rule.AVarsRule) {
    if (!var || !var->ExecVarUsage || !var->ExecErrorRS) continue;
    counted = true;
    if (var->ExecCriticalLevel == eclRowSkeep) {
      if (critical == eclContinue) critical = eclRowSkeep;
      return true;
    }
    if (var->ExecCriticalLevel == eclStopOper) {
      if (critical == eclContinue || critical == eclRowSkeep) critical = eclStopOper;
      throw TRunAbandoned{};
    }
  }
  return counted;
}

namespace {

// The rule's own variables failed for the record (only a rule that asks).
inline bool RuleVarErrors(TMDORule& rule, enumErrorCriticalLevel& critical) {
  return rule.VarErrorRS == rveON && RuleVarErrorsCheck(rule, critical);
}

// The text a run of the rule's program gave, kept in the rule; its length
// only for a program with a text result, known once the program ran.
inline void KeepText(TMDORule& rule, const pi::TPiProc& program, const char* text, int32_t len) {
  rule.ResultStrPtr = text;
  if (program.TextResult) rule.ResultStrLen = text ? len : 0;
}

// A program whose tree has a truth at its root (a comparison or a logical
// operation) run for the rule from that root, bare (TreeBare) or not: the
// truth is its result, kept with the text the run gives. Raises the
// program's failure, with nothing of the rule changed.
template <bool kBare>
__attribute__((always_inline)) inline bool RunTruthRoot(TMDORule& rule, pi::TPiProc& program,
                                                        const pi::TPiNode& root, TStrDll* strDll) {
  bool truth;
  if constexpr (kBare) {
    // No marks to clear and no text to give.
    truth = pi::tree::RunTreeBare(program, root, strDll);
    rule.ResultStrPtr = nullptr;
  } else {
    const char* text = nullptr;
    int32_t len = 0;
    truth = pi::tree::RunTreeTruth(program, root, text, len, strDll);
    KeepText(rule, program, text, len);
  }
  StoreTruth(rule.ResultCurrency, truth);
  return truth;
}

__attribute__((always_inline)) inline bool RunTruthTree(TMDORule& rule, pi::TPiProc& program, TStrDll* strDll) {
  return program.TreeBare ? RunTruthRoot<true>(rule, program, *program.TreeRoot, strDll)
                          : RunTruthRoot<false>(rule, program, *program.TreeRoot, strDll);
}

// RuleExecute and RuleCheckRow as the chain runs them for every rule of
// every record: inline, so that a rule's entry costs no calls of its own.
__attribute__((always_inline)) inline bool RuleExecuteInline(TMDORule& rule, enumErrorCriticalLevel& critical,
                                                             TStrDll* strDll) {
  bool fulfilled = false;
  critical = eclContinue;
  try {
    pi::TPiProc* program = static_cast<pi::TPiProc*>(rule.EngineRun);
    if (!program) [[unlikely]] {
      program = EngineProgram(rule.PiCod.get());
      if (!program) return false;
      rule.EngineRun = program;
    }
    if (!rule.PRecVarSetAssign && program->TreeTruth) {
      const bool truth = RunTruthTree(rule, *program, strDll);
      fulfilled = RuleVarErrors(rule, critical) || truth;
    } else if (!rule.PRecVarSetAssign) {
      // A program whose tree or steps are made runs them here, within the
      // walk.
      const char* text = nullptr;
      int32_t len = 0;
      const long double value = program->TreeRoot         ? pi::tree::RunTree(*program, text, len, strDll)
                                : program->StepsState > 0 ? pi::steps::RunMadeSteps(*program, text, len, strDll)
                                                          : pi::PiProcExecuteValue(*program, text, len, strDll);
      const bool nonZero = ResultNonZero(rule, value);
      KeepText(rule, *program, text, len);
      fulfilled = RuleVarErrors(rule, critical) || nonZero;
    } else {
      TMDOVar* set = rule.PRecVarSet;
      if (!set) return false;
      enumErrorCriticalLevel local = eclContinue;
      for (int i = 1; i <= set->CurCountSubField; ++i) {
        set->ValueCurrency = set->GetAValueExtended(i);
        set->ValueIsNone = set->AValueIsNone[static_cast<size_t>(i)];
        const char* text = nullptr;
        int32_t len = 0;
        const bool nonZero = ResultNonZero(rule, pi::PiProcExecuteValue(*program, text, len, strDll));
        if (RuleVarErrors(rule, local) || nonZero) {
          fulfilled = true;
          if (local == eclRowSkeep) {
            critical = eclRowSkeep;
            break;
          }
        }
      }
    }
    if (fulfilled && program->HasStrFmt && program->i_Lex >= 0 && program->i_Lex <= program->lenPCod_1 &&
        program->PCod[static_cast<size_t>(program->i_Lex)].oper == pi::steps::kOpStrFmt &&
        X87CompareValue(TExtendedX87(100), rule.ResultCurrency) == 1)
      critical = eclStopOper;
  } catch (...) {
    // A failed run is not a finding and carries no message of its own.
  }
  return fulfilled;
}

// What a fulfilled rule registers, by the criticality its run gave.
__attribute__((always_inline)) inline void RegisterFulfilled(TExpressionContext& context, TChainTarget& target,
                                                             int64_t rowNumber, TMDORule& rule,
                                                             enumErrorCriticalLevel critical, TStrDll* strDll) {
  if (rule.ErrorCode == -1) {
    target.DataSet.SetRowState(rsExclude);
    return;
  }
  if (critical == eclRowSkeep) target.DataSet.SetRowState(rsNoValid);
  if (critical == eclStopOper) {
    RegisterStrFmt(context, target, rowNumber, rule, strDll);
    return;
  }
  enumLogLevel level;
  if (const TMDOError* err = target.ReadyError(rule.ErrorCode)) [[likely]] {
    level = target.ReadyLevel(*err);
  } else {
    TMDOError* found = target.Error(rule.ErrorCode);
    if (!found)
      throw Exception(StrFormat("Код сообщения %d правила \"%s\" отсутствует в списке сообщений контекста.",
                                rule.ErrorCode, Cp1251ToUtf8(rule.ID).c_str()));
    if (!target.RuleLevel(*found, level)) return;
  }
  target.AgentAsked().AddError_DS_RUL(target.DataSet, level, rowNumber, rule, context);
}

__attribute__((always_inline)) inline bool RuleCheckRowInline(TExpressionContext& context, TChainTarget& target,
                                                              int64_t rowNumber, TMDORule& rule, TStrDll* strDll) {
  enumErrorCriticalLevel critical = eclContinue;
  if (!RuleExecuteInline(rule, critical, strDll)) return false;
  RegisterFulfilled(context, target, rowNumber, rule, critical, strDll);
  return true;
}

// The rules the walk does not take on its own course: out of line, so that
// the walk keeps its registers to itself.
[[gnu::noinline]] bool RuleCheckRowGeneral(TExpressionContext& context, TChainTarget& target, int64_t rowNumber,
                                           TMDORule& rule, TStrDll* strDll) {
  return RuleCheckRowInline(context, target, rowNumber, rule, strDll);
}

}  // namespace

bool RuleExecute(TExpressionContext& context, TMDORule& rule, enumErrorCriticalLevel& critical, TStrDll* strDll) {
  (void)context;  // the program is bound to it since loading
  return RuleExecuteInline(rule, critical, strDll);
}

bool RuleCheckRow(TExpressionContext& context, IRunDataSetControl& dsi, int64_t rowNumber, TMDORule& rule,
                  TStrDll* strDll) {
  TChainTarget target(context, dsi);
  return RuleCheckRowInline(context, target, rowNumber, rule, strDll);
}

namespace {

// The common rule's course, by its tree: it gives no criticality of its
// own, so a finding registers as the rule's message or an exclusion.
template <bool kBare>
__attribute__((always_inline)) inline bool TreeCourse(TChainTarget& target, int64_t rowNumber, TMDORule& rule,
                                                      pi::TPiProc& program, const pi::TPiNode& root,
                                                      TStrDll* strDll) {
  bool fulfilled = false;
  try {
    fulfilled = RunTruthRoot<kBare>(rule, program, root, strDll);
  } catch (...) {
    // A failed run is not a finding and carries no message of its own.
  }
  if (fulfilled) RegisterFulfilled(target.Context, target, rowNumber, rule, eclContinue, strDll);
  return fulfilled;
}

// The program of an active rule that takes its tree's course, or null: the
// common rule, its program a tree with a truth at its root, over no value
// set, with no STRFMT, its variables' failures not asked for.
inline pi::TPiProc* TreeCourseProgram(const TMDORule& rule) {
  pi::TPiProc* const program = static_cast<pi::TPiProc*>(rule.EngineRun);
  return program && program->TreeTruth && !program->HasStrFmt && !rule.PRecVarSetAssign &&
                 rule.VarErrorRS != rveON
             ? program
             : nullptr;
}

// The walk that reads every rule's links, activity and program as it goes,
// and ends where a rule recurs.
void PlainWalk(const TMDORules& rules, TChainTarget& target, int64_t rowNumber, TStrDll* strDll) {
  TChainVisits visits;
  for (TMDORule* rule = rules.RuleStart; rule;) {
    // Index: the rule's position, set by the list's Prep.
    if (!visits.Visit(rule->Index)) return;
    bool fulfilled = false;
    if (rule->IsActive == raActiveOn) {
      if (pi::TPiProc* const program = TreeCourseProgram(*rule)) [[likely]] {
        fulfilled = program->TreeBare
                        ? TreeCourse<true>(target, rowNumber, *rule, *program, *program->TreeRoot, strDll)
                        : TreeCourse<false>(target, rowNumber, *rule, *program, *program->TreeRoot, strDll);
      } else {
        fulfilled = RuleCheckRowGeneral(target.Context, target, rowNumber, *rule, strDll);
      }
    }
    if (fulfilled) {
      if (rule->ActionTrueStop) return;
      rule = rule->ActionTrueNextRule;
    } else {
      if (rule->ActionFalseStop) return;
      rule = rule->ActionFalseNextRule;
    }
  }
}

// Whether the rule's program has run: its tree, or none, is made for good.
bool ProgramSettled(const TMDORule& rule) {
  const auto* program = static_cast<const pi::TPiProc*>(rule.EngineRun);
  return program && program->StepsState != 0;
}

// The walk by the plan: true when a rule of pending course ran its program
// for the first time, so that the plan is to be made again.
bool PlannedWalk(const TRuleChainPlan& plan, TChainTarget& target, int64_t rowNumber, TStrDll* strDll) {
  bool settled = false;
  for (const TRuleChainPlan::TEntry* entry = plan.Start; entry;) {
    const TRuleChainPlan::TEntry& e = *entry;
    bool fulfilled;
    switch (e.Course) {
      case TRuleChainPlan::kBare:
        fulfilled = TreeCourse<true>(target, rowNumber, *e.Rule, *e.Program, *e.Root, strDll);
        break;
      case TRuleChainPlan::kTruth:
        fulfilled = TreeCourse<false>(target, rowNumber, *e.Rule, *e.Program, *e.Root, strDll);
        break;
      default:
        fulfilled = RuleCheckRowGeneral(target.Context, target, rowNumber, *e.Rule, strDll);
        if (e.Course == TRuleChainPlan::kPending && ProgramSettled(*e.Rule)) settled = true;
        break;
    }
    entry = fulfilled ? e.OnTrue : e.OnFalse;
  }
  return settled;
}

bool IsOn(const TMDORule& rule) { return rule.IsActive == raActiveOn; }

// A rule's successor by one of its links (0 the true one, 1 the false one),
// or none where the link stops; an inactive rule is never fulfilled.
TMDORule* Successor(const TMDORule& rule, int link) {
  if (link == 0) return IsOn(rule) && !rule.ActionTrueStop ? rule.ActionTrueNextRule : nullptr;
  return rule.ActionFalseStop ? nullptr : rule.ActionFalseNextRule;
}

// The active rule the chain comes to from a link to the rule: it passes an
// inactive one along its false link.
const TMDORule* Landing(const TMDORule* rule) {
  while (rule && !IsOn(*rule)) rule = Successor(*rule, 1);
  return rule;
}

// The course an active rule's run takes, as the plain walk chooses it.
TRuleChainPlan::TCourse CourseOf(const TMDORule& rule) {
  if (const pi::TPiProc* program = TreeCourseProgram(rule))
    return program->TreeBare ? TRuleChainPlan::kBare : TRuleChainPlan::kTruth;
  if (rule.PRecVarSetAssign || rule.VarErrorRS == rveON) return TRuleChainPlan::kGeneral;
  // A program not run yet may still have a tree made.
  const auto* program = static_cast<const pi::TPiProc*>(rule.EngineRun);
  if (!program) return EngineProgram(rule.PiCod.get()) ? TRuleChainPlan::kPending : TRuleChainPlan::kGeneral;
  return program->StepsState == 0 ? TRuleChainPlan::kPending : TRuleChainPlan::kGeneral;
}

}  // namespace

// ---- The walk by the plan as machine code.
//
// Each entry's rule runs in line: the truths of the usual shapes (a
// comparison against a constant over a leaf, over arithmetic of leaves or
// over STRLEN, and AND, OR and NOT of such) are made by code of their own,
// which decides only where the node's own evaluation decides at once (a
// value within the scale and beyond the constant's bounds) and calls that
// evaluation for anything else, so that every truth is the node's own. A
// node of any other shape whose evaluation never raises is called; a rule
// with any other tree, and every rule off the tree courses, runs by its
// course's own code through a call. No exception crosses the generated
// code: the calls that may raise hold what they raised for the walk's
// caller.
//
// The findings of a run of such rules that lead to the next either way are
// held and registered in the rules' order at the run's end. A registration
// that raises ends the chain there, with the same findings before it and
// none after it, and ends the control run with it; the rules of its run
// after it have run by then (the walk by the entries never reaches them),
// which nobody reads after that end.

namespace {

struct TNativeRun {
  TChainTarget* Target;
  int64_t RowNumber;
  std::exception_ptr Pending;
};

// What the body gives, or failed with what it raised held: the generated
// code's calls of anything that may raise.
template <typename TBody>
__attribute__((always_inline)) inline int Holding(TNativeRun* run, int failed, TBody body) noexcept {
  try {
    return body();
  } catch (...) {
    run->Pending = std::current_exception();
    return failed;
  }
}

// A fulfilled rule's registration (RegisterFulfilled of no criticality):
// 0, or 1 with what it raised held.
[[gnu::noinline]] int RegisterNativeFirst(TNativeRun* run, TMDORule* rule, TStrDll* strDll) noexcept {
  return Holding(run, 1, [&] {
    RegisterFulfilled(run->Target->Context, *run->Target, run->RowNumber, *rule, eclContinue, strDll);
    return 0;
  });
}
// The common finding once the record's first one asked for all it needs:
// its message by the table, its level by the chosen field.
int RegisterNative(TNativeRun* run, TMDORule* rule, TStrDll* strDll) noexcept {
  TChainTarget& target = *run->Target;
  const TMDOError* err = rule->ErrorCode != -1 ? target.ReadyError(rule->ErrorCode) : nullptr;
  if (!err) [[unlikely]]
    return RegisterNativeFirst(run, rule, strDll);
  return Holding(run, 1, [&] {
    target.AgentAsked().AddError_DS_RUL(target.DataSet, target.ReadyLevel(*err), run->RowNumber, *rule,
                                        target.Context);
    return 0;
  });
}

// The findings held for a run of entries, by their places (bits) among the
// run's rules, registered in that order: 0, or 1 with what the first that
// raised raised held, the later ones left.
int RegisterHeld(TNativeRun* run, TMDORule* const* rules, uint64_t bits, TStrDll* strDll) noexcept {
  for (; bits; bits &= bits - 1)
    if (RegisterNative(run, rules[std::countr_zero(bits)], strDll)) return 1;
  return 0;
}

// An entry by its course's own code: 1 fulfilled, 0 not, 2 with what it
// raised held.
int CourseNative(TNativeRun* run, const TRuleChainPlan::TEntry* e, TStrDll* strDll) noexcept {
  return Holding(run, 2, [&]() -> int {
    switch (e->Course) {
      case TRuleChainPlan::kBare:
        return TreeCourse<true>(*run->Target, run->RowNumber, *e->Rule, *e->Program, *e->Root, strDll);
      case TRuleChainPlan::kTruth:
        return TreeCourse<false>(*run->Target, run->RowNumber, *e->Rule, *e->Program, *e->Root, strDll);
      default: return RuleCheckRowGeneral(run->Target->Context, *run->Target, run->RowNumber, *e->Rule, strDll);
    }
  });
}

using pi::tree::TTruthShape;

// The start of a run of a program with marks (RunAround).
void StartMarkedRun(pi::TPiProc* P) noexcept { pi::steps::StartRun(*P); }

// A band's bounds are numbers: a bound that is not one passes no value,
// which the code's comparisons would not say.
bool BoundsAreNumbers(const pi::TPiNode& n) { return !std::isnan(n.BandLo) && !std::isnan(n.BandHi); }

// Whether the node's truth is made or called by the generated code.
bool TruthCompiles(const pi::TPiNode& n) {
  const TTruthShape shape = pi::tree::TruthShapeOf(n);
  switch (shape.Kind) {
    case TTruthShape::kBandLeaf: return n.A && n.NoneA && (!shape.Marks || (n.UseA && n.UseB));
    case TTruthShape::kBandArith: return n.NoneA && n.Left && n.Left->A && n.Left->B;
    case TTruthShape::kBandArithOver:
      return n.NoneA && n.Left && n.Left->Left && n.Left->Left->A && n.Left->Left->B && n.Left->B;
    case TTruthShape::kBandStrLen: return n.NoneA && n.Left && n.Left->UseA && n.Left->Call.Len1;
    case TTruthShape::kAnd:
    case TTruthShape::kOr: return n.Left && n.Right && TruthCompiles(*n.Left) && TruthCompiles(*n.Right);
    case TTruthShape::kNot: return n.Left && TruthCompiles(*n.Left);
    case TTruthShape::kCall: return true;
    case TTruthShape::kOther: return false;
  }
  return false;
}

// Magnitudes below this one are within the program's scale (InScale), and
// an arithmetic result below it passes unchanged (OffScaleResult).
constexpr float kWithinScale = 1e30f;

// Whether the node's truth changes nothing but the registers: no mark, no
// cell (a comparison without marks over leaves or arithmetic of leaves, and
// AND, OR and NOT of such), so that it may be made where the steps would
// have jumped around it.
bool TruthIsPure(const pi::TPiNode& n) {
  const TTruthShape shape = pi::tree::TruthShapeOf(n);
  switch (shape.Kind) {
    case TTruthShape::kBandLeaf: return !shape.Marks;
    case TTruthShape::kBandArith:
    case TTruthShape::kBandArithOver: return true;
    case TTruthShape::kAnd:
    case TTruthShape::kOr: return TruthIsPure(*n.Left) && TruthIsPure(*n.Right);
    case TTruthShape::kNot: return TruthIsPure(*n.Left);
    default: return false;
  }
}

class TChainCode : public Xbyak::CodeGenerator {
 public:
  TChainCode(const TRuleChainPlan& plan, size_t size) : CodeGenerator(size, Xbyak::DontSetProtectRWE) {
    // rbx: the run; r12: the text functions' state; r13: the findings
    // held, by their place in the current run of held entries; all kept
    // across calls. Three pushes over the return address and the slots leave
    // the stack aligned for calls.
    push(rbx);
    push(r12);
    push(r13);
    sub(rsp, kSlots);
    mov(rbx, rdi);
    mov(r12, rsi);
    xor_(r13d, r13d);
    const std::vector<TRuleChainPlan::TEntry>& entries = plan.Entries;
    std::vector<Xbyak::Label> at(entries.size());
    Xbyak::Label end;
    const auto labelOf = [&](const TRuleChainPlan::TEntry* e) -> Xbyak::Label& {
      return e ? at[static_cast<size_t>(e - entries.data())] : end;
    };
    jmp(labelOf(plan.Start), T_NEAR);
    for (size_t k = 0; k < entries.size(); ++k) {
      const TRuleChainPlan::TEntry& e = entries[k];
      const TRuleChainPlan::TEntry* next = k + 1 < entries.size() ? &entries[k + 1] : nullptr;
      L(at[k]);
      if (Holds(e, next)) {
        // A rule with marks clears and sets its variables' marks, which the
        // registration of a held rule over the same variables reads.
        if (FHeld.size() == 64 || (e.Course == TRuleChainPlan::kTruth && SharesVariables(*e.Rule))) Flush();
        Hold(e);
        FHeldVars.insert(FHeldVars.end(), e.Rule->AVarsRule.begin(), e.Rule->AVarsRule.end());
        if (!next) Flush();
      } else {
        Flush();
        Entry(e, labelOf(e.OnTrue), labelOf(e.OnFalse));
      }
    }
    Flush();
    L(end);
    xor_(eax, eax);
    Return();
    L(FAbort);
    mov(eax, 1);
    Return();
    // The constants the comparisons read, and the rules of each run of held
    // entries by place.
    align(8);
    for (const THeldTable& t : FTables) {
      L(*t.Label);
      for (const TMDORule* rule : t.Rules) dq(reinterpret_cast<uintptr_t>(rule));
    }
    L(FWithinScale);
    dd(std::bit_cast<uint32_t>(kWithinScale));
    for (const TConstant& c : FConstants) {
      L(*c.Label);
      dd(std::bit_cast<uint32_t>(c.Value));
    }
    setProtectModeRE();
  }

 private:
  // Stack slots for the first operands of AND and OR made without a jump.
  static constexpr int kSlots = 64;

  struct TConstant {
    Xbyak::Label* Label;
    float Value;
  };
  struct THeldTable {
    Xbyak::Label* Label;
    std::vector<const TMDORule*> Rules;
  };

  void Return() {
    add(rsp, kSlots);
    pop(r13);
    pop(r12);
    pop(rbx);
    ret();
  }

  // An entry whose finding may wait for the end of its run of such entries:
  // a rule made in line, which leads to the next entry either way, so that
  // its finding's registration has nothing between it and the other
  // findings of the run but rules that change only their own program,
  // result and variables' marks, and none of those over a variable of a
  // held rule (SharesVariables). The findings register in the rules' order
  // all the same.
  static bool Holds(const TRuleChainPlan::TEntry& e, const TRuleChainPlan::TEntry* next) {
    return Compiled(e) && e.OnTrue == next && e.OnFalse == next;
  }

  // Whether the rule reads a variable that a held rule reads.
  bool SharesVariables(const TMDORule& rule) const {
    return std::any_of(rule.AVarsRule.begin(), rule.AVarsRule.end(), [&](const TMDOVar* v) {
      return std::find(FHeldVars.begin(), FHeldVars.end(), v) != FHeldVars.end();
    });
  }

  // The held entry's rule: made, its finding kept as a bit of r13.
  void Hold(const TRuleChainPlan::TEntry& e) {
    Run(e);
    movzx(ecx, al);
    if (!FHeld.empty()) shl(rcx, static_cast<int>(FHeld.size()));
    or_(r13, rcx);
    FHeld.push_back(e.Rule);
  }

  // The held findings registered in their rules' order, r13 cleared.
  void Flush() {
    if (FHeld.empty()) return;
    FLabels.emplace_back();
    FTables.push_back({&FLabels.back(), FHeld});
    FHeld.clear();
    FHeldVars.clear();
    Xbyak::Label done;
    test(r13, r13);
    jz(done, T_NEAR);
    mov(rdi, rbx);
    lea(rsi, ptr[rip + *FTables.back().Label]);
    mov(rdx, r13);
    mov(rcx, r12);
    xor_(r13d, r13d);
    Address(rax, reinterpret_cast<const void*>(&RegisterHeld));
    call(rax);
    test(eax, eax);
    jnz(FAbort, T_NEAR);
    L(done);
  }

  Xbyak::Label& Constant(float value) {
    FLabels.emplace_back();
    FConstants.push_back({&FLabels.back(), value});
    return FLabels.back();
  }

  void Address(const Xbyak::Reg64& r, const void* p) { mov(r, reinterpret_cast<uintptr_t>(p)); }

  // fld tword [rax]: the ten bytes of a value.
  void LoadTenBytes(const void* cell) {
    Address(rax, cell);
    db(0xDB);
    db(0x28);
  }

  // st1 op st0 into st1, popped: the x87's own arithmetic.
  void Arith(uint8_t kind) {
    switch (kind) {
      case pi::steps::skMul: fmulp(); break;
      case pi::steps::skDiv: fdivp(); break;
      case pi::steps::skAdd: faddp(); break;
      default: fsubp(); break;
    }
  }

  // Flags of |st0| against the scale's bound, st0 kept: below when within.
  void WeighScale() {
    fld(st0);
    fabs();
    fld(dword[rip + FWithinScale]);
    fcomip(st0, st1);
    fstp(st0);
  }

  // al: the node's own evaluation, called.
  void CallTruth(const pi::TPiProc& P, const pi::TPiNode& n) {
    Address(rdi, &P);
    Address(rsi, &n);
    mov(rdx, r12);
    Address(rax, reinterpret_cast<const void*>(n.Truth));
    call(rax);
  }

  // A comparison against a constant over the value in st0, the only x87
  // register in use: decided beyond the bounds within the scale, else the
  // node's evaluation called (slow), the value popped either way.
  void Band(const pi::TPiNode& n, Xbyak::Label& slow) {
    Xbyak::Label inScale;
    WeighScale();
    ja(inScale, T_NEAR);
    fstp(st0);  // beyond the scale, or not a number
    jmp(slow, T_NEAR);
    L(inScale);
    fld(dword[rip + Constant(n.BandHi)]);
    fcomip(st0, st1);
    setb(cl);  // above
    fld(dword[rip + Constant(n.BandLo)]);
    fcomip(st0, st1);
    seta(dl);  // below
    fstp(st0);
    Decide(n, slow);
  }

  // The same over STRLEN's count in whole numbers (WholeBand over
  // StrLenCount), its mark set.
  void BandStrLen(const pi::TPiNode& n, Xbyak::Label& slow) {
    Address(rax, n.Left->UseA);
    mov(byte[rax], 1);
    NoneGoesSlow(n, slow);
    Address(rax, n.Left->Call.Len1);
    movsxd(rsi, dword[rax]);
    xor_(edx, edx);
    test(rsi, rsi);
    cmovle(rsi, rdx);
    mov(rax, n.Whole.Above);
    cmp(rsi, rax);
    setg(cl);  // above
    mov(rax, n.Whole.Below);
    cmp(rsi, rax);
    setl(dl);  // below
    Decide(n, slow);
  }

  // al the answer of a comparison against a constant from cl (beyond its
  // upper bound) and dl (beyond its lower one), without a branch on which
  // side the data chose; within the bounds: slow.
  void Decide(const pi::TPiNode& n, Xbyak::Label& slow) {
    mov(al, cl);
    or_(al, dl);
    jz(slow, T_NEAR);
    if (n.BandAbove && n.BandBelow)
      mov(al, 1);
    else if (n.BandAbove)
      mov(al, cl);
    else if (n.BandBelow)
      mov(al, dl);
    else
      xor_(eax, eax);
  }

  void NoneGoesSlow(const pi::TPiNode& n, Xbyak::Label& slow) {
    Address(rax, n.NoneA);
    cmp(byte[rax], 0);
    jne(slow, T_NEAR);
  }

  // al: the node's truth (TruthCompiles), the x87 stack empty before and
  // after.
  void Truth(const pi::TPiProc& P, const pi::TPiNode& n, int depth) {
    const TTruthShape shape = pi::tree::TruthShapeOf(n);
    const bool band = shape.Kind == TTruthShape::kBandLeaf || shape.Kind == TTruthShape::kBandArith ||
                      shape.Kind == TTruthShape::kBandArithOver;
    if ((band && BoundsAreNumbers(n)) || shape.Kind == TTruthShape::kBandStrLen) {
      // Decided in line where it can be, the node's evaluation called (slow)
      // where not.
      Xbyak::Label slow, done;
      switch (shape.Kind) {
        case TTruthShape::kBandStrLen: BandStrLen(n, slow); break;
        case TTruthShape::kBandLeaf:
          if (shape.Marks) {
            Address(rax, n.UseA);
            mov(byte[rax], 1);
            Address(rax, n.UseB);
            mov(byte[rax], 1);
          }
          NoneGoesSlow(n, slow);
          LoadTenBytes(n.A);
          Band(n, slow);
          break;
        case TTruthShape::kBandArith:
          NoneGoesSlow(n, slow);
          LoadTenBytes(n.Left->A);
          LoadTenBytes(n.Left->B);
          Arith(shape.Arith);
          Band(n, slow);
          break;
        default: {
          NoneGoesSlow(n, slow);
          const pi::TPiNode& arith = *n.Left;
          LoadTenBytes(arith.Left->A);
          LoadTenBytes(arith.Left->B);
          Arith(shape.Inner);
          Xbyak::Label inScale;
          WeighScale();
          ja(inScale, T_NEAR);
          fstp(st0);
          jmp(slow, T_NEAR);
          L(inScale);
          LoadTenBytes(arith.B);
          Arith(shape.Arith);
          Band(n, slow);
          break;
        }
      }
      jmp(done, T_NEAR);
      L(slow);
      CallTruth(P, n);
      L(done);
      return;
    }
    switch (shape.Kind) {
      case TTruthShape::kAnd:
      case TTruthShape::kOr: {
        const bool isAnd = shape.Kind == TTruthShape::kAnd;
        Truth(P, *n.Left, depth + 1);
        if (TruthIsPure(*n.Right) && depth < kSlots) {
          // The second operand changes nothing: made either way and joined
          // without a branch on the first.
          mov(byte[rsp + depth], al);
          Truth(P, *n.Right, depth + 1);
          if (isAnd)
            and_(al, byte[rsp + depth]);
          else
            or_(al, byte[rsp + depth]);
          return;
        }
        Xbyak::Label decided;
        test(al, al);
        if (isAnd)
          jz(decided, T_NEAR);
        else
          jnz(decided, T_NEAR);
        Truth(P, *n.Right, depth + 1);
        L(decided);
        return;
      }
      case TTruthShape::kNot:
        Truth(P, *n.Left, depth + 1);
        xor_(al, 1);
        return;
      default: CallTruth(P, n); return;
    }
  }

  // A bare or marked entry's rule made in line (Compiled): al its truth,
  // its result and position kept as its course keeps them.
  void Run(const TRuleChainPlan::TEntry& e) {
    if (e.Course == TRuleChainPlan::kTruth) {
      Address(rdi, e.Program);
      Address(rax, reinterpret_cast<const void*>(&StartMarkedRun));
      call(rax);
    }
    Truth(*e.Program, *e.Root, 0);
    // The run's end (RunTreeBare, RunAround, RunTruthRoot): the last
    // step's position, no text, the truth as the rule's result.
    Address(rcx, &e.Program->StepCount);
    mov(ecx, dword[rcx]);
    dec(ecx);
    Address(rdx, &e.Program->i_Lex);
    mov(dword[rdx], ecx);
    Address(rdx, &e.Rule->ResultStrPtr);
    mov(qword[rdx], 0);
    if (e.Course == TRuleChainPlan::kTruth) {
      // A run with marks whose tree gives no text keeps the text's length
      // as none for a program of a text result.
      Xbyak::Label noTextResult;
      Address(rdx, &e.Program->TextResult);
      cmp(byte[rdx], 0);
      je(noTextResult, T_NEAR);
      Address(rdx, &e.Rule->ResultStrLen);
      mov(dword[rdx], 0);
      L(noTextResult);
    }
    // StoreTruth: the integer bit alone under the bias, or all zeros.
    movzx(ecx, al);
    mov(rdx, rcx);
    shl(rdx, 63);
    Address(rsi, e.Rule->ResultCurrency.AsBytes);
    mov(qword[rsi], rdx);
    neg(ecx);
    and_(ecx, 0x3FFF);
    mov(word[rsi + 8], cx);
  }

  // Whether the entry's rule is made in line: a bare one, or one with marks
  // whose tree gives no text, its truth compiled.
  static bool Compiled(const TRuleChainPlan::TEntry& e) {
    return (e.Course == TRuleChainPlan::kBare || (e.Course == TRuleChainPlan::kTruth && e.Program->TreeNoText)) &&
           TruthCompiles(*e.Root);
  }

  // One entry: its rule's run, registration and link.
  void Entry(const TRuleChainPlan::TEntry& e, Xbyak::Label& onTrue, Xbyak::Label& onFalse) {
    Xbyak::Label notFulfilled;
    if (Compiled(e)) {
      Run(e);
      test(al, al);
      jz(notFulfilled, T_NEAR);
      mov(rdi, rbx);
      Address(rsi, e.Rule);
      mov(rdx, r12);
      Address(rax, reinterpret_cast<const void*>(&RegisterNative));
      call(rax);
      test(eax, eax);
      jnz(FAbort, T_NEAR);
    } else {
      mov(rdi, rbx);
      Address(rsi, &e);
      mov(rdx, r12);
      Address(rax, reinterpret_cast<const void*>(&CourseNative));
      call(rax);
      cmp(eax, 2);
      je(FAbort, T_NEAR);
      test(eax, eax);
      jz(notFulfilled, T_NEAR);
    }
    jmp(onTrue, T_NEAR);
    L(notFulfilled);
    jmp(onFalse, T_NEAR);
  }

  Xbyak::Label FAbort;
  std::vector<const TMDORule*> FHeld;
  std::vector<const TMDOVar*> FHeldVars;  // the variables the held rules read
  std::deque<THeldTable> FTables;
  Xbyak::Label FWithinScale;
  std::deque<Xbyak::Label> FLabels;
  std::vector<TConstant> FConstants;
};

}  // namespace

class TNativeChain {
 public:
  explicit TNativeChain(const TRuleChainPlan& plan)
      : FCode(std::make_unique<TChainCode>(plan, CodeSize(plan))),
        FRun(FCode->getCode<int (*)(void*, TStrDll*)>()) {}
  // Raises what a rule's run or registration raised, as the walk by the
  // entries would.
  void Run(TChainTarget& target, int64_t rowNumber, TStrDll* strDll) const {
    TNativeRun run{.Target = &target, .RowNumber = rowNumber, .Pending = nullptr};
    if (FRun(&run, strDll)) std::rethrow_exception(run.Pending);
  }

 private:
  // Room for every entry and every node of its tree, above what the
  // largest of each takes; whole pages, so that the code's protection falls
  // on its own pages alone.
  static size_t CodeSize(const TRuleChainPlan& plan) {
    constexpr size_t kPage = 4096, kEntry = 256, kNode = 256;
    size_t size = kPage;
    for (const TRuleChainPlan::TEntry& e : plan.Entries)
      size += kEntry + (e.Program && e.Program->Tree ? e.Program->Tree->Nodes.size() * kNode : 0);
    return (size + kPage - 1) / kPage * kPage;
  }
  std::unique_ptr<Xbyak::CodeGenerator> FCode;
  // The code's entry: the run (TNativeRun) and the text functions' state.
  int (*FRun)(void*, TStrDll*);
};

namespace {

// Whether the plan's walk is compiled: every rule's program settled.
bool Compiles(const TRuleChainPlan& plan) {
  if (!plan.Walks || !plan.NativeAllowed || plan.Entries.empty()) return false;
  return std::none_of(plan.Entries.begin(), plan.Entries.end(),
                      [](const TRuleChainPlan::TEntry& e) { return e.Course == TRuleChainPlan::kPending; });
}

}  // namespace

TRuleChainPlan::TRuleChainPlan() = default;
TRuleChainPlan::~TRuleChainPlan() = default;

void TRuleChainPlan::Make(const TMDORules& rules) {
  // Set first: a plan left half made keeps the plain walk.
  Stamp = rules.Stamp();
  Walks = false;
  Start = nullptr;
  Native.reset();
  Entries.clear();
  // The rules the chain can reach, depth first, in post-order; a rule met
  // again on the path it is on closes a cycle.
  enum : uint8_t { kUnseen, kOnPath, kDone };
  std::unordered_map<const TMDORule*, uint8_t> seen;
  std::vector<TMDORule*> postOrder;
  struct TFrame {
    TMDORule* Rule;
    int Link;
  };
  std::vector<TFrame> path;
  if (rules.RuleStart) {
    path.push_back({rules.RuleStart, 0});
    seen[rules.RuleStart] = kOnPath;
  }
  while (!path.empty()) {
    TFrame& top = path.back();
    if (top.Link == 2) {
      seen[top.Rule] = kDone;
      postOrder.push_back(top.Rule);
      path.pop_back();
      continue;
    }
    TMDORule* next = Successor(*top.Rule, top.Link++);
    if (!next) continue;
    uint8_t& state = seen[next];
    if (state == kOnPath) return;
    if (state == kUnseen) {
      state = kOnPath;
      path.push_back({next, 0});
    }
  }
  // The plain walk ends at a position met again, whichever rule holds it.
  std::unordered_set<int32_t> positions;
  for (const TMDORule* rule : postOrder)
    if (rule->Index >= 0 && !positions.insert(rule->Index).second) return;
  // The active rules in the chain's order: every rule before the rules it
  // leads to.
  std::unordered_map<const TMDORule*, int32_t> entryOf;
  for (auto it = postOrder.rbegin(); it != postOrder.rend(); ++it) {
    if (!IsOn(**it)) continue;
    entryOf[*it] = static_cast<int32_t>(Entries.size());
    Entries.push_back({.Rule = *it});
  }
  // Taken once every entry is in place.
  const auto entryAt = [&](const TMDORule* rule) -> const TEntry* {
    rule = Landing(rule);
    return rule ? &Entries[static_cast<size_t>(entryOf.at(rule))] : nullptr;
  };
  for (TEntry& e : Entries) {
    e.OnTrue = entryAt(Successor(*e.Rule, 0));
    e.OnFalse = entryAt(Successor(*e.Rule, 1));
    e.Course = CourseOf(*e.Rule);
    if (e.Course == kBare || e.Course == kTruth) {
      e.Program = static_cast<pi::TPiProc*>(e.Rule->EngineRun);
      e.Root = e.Program->TreeRoot;
    }
  }
  Start = entryAt(rules.RuleStart);
  Walks = true;
  if (Compiles(*this)) {
    try {
      Native = std::make_unique<TNativeChain>(*this);
    } catch (const Xbyak::Error&) {
      // No code made (no memory to map): the walk by the entries serves.
    }
  }
}

bool RulesChainPlanned(const TExpressionContext& context) {
  const TRuleChainPlan* plan = context.ChainPlan();
  return plan && context.ModelRules && plan->Stamp == context.ModelRules->Stamp() && plan->Walks;
}

void RulesChainRun(TExpressionContext& context, IRunDataSetControl& dsi, int64_t rowNumber, TStrDll* strDll) {
  const TMDORules* rules = context.ModelRules;
  if (!rules) return;
  TChainTarget target(context, dsi);
  // A stamp is never shared by two lists: a plan made for another list does
  // not serve either.
  if (TRuleChainPlan* plan = context.ChainPlan(); plan && plan->Stamp == rules->Stamp()) [[likely]] {
    if (plan->Native) {
      plan->Native->Run(target, rowNumber, strDll);
    } else if (!plan->Walks) {
      PlainWalk(*rules, target, rowNumber, strDll);
    } else if (PlannedWalk(*plan, target, rowNumber, strDll)) {
      plan->Make(*rules);
    }
    return;
  }
  // Made once the record has run the rules it reached, from their programs
  // as that left them.
  PlainWalk(*rules, target, rowNumber, strDll);
  context.ChainPlanKept().Make(*rules);
}

}  // namespace zavek
