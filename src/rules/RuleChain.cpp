#include "rules/RuleChain.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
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

// The ten bytes of a truth value, as a step stores them. Copied on either
// side of the branch the walk takes on the outcome anyway: fewer
// instructions than the bytes made from the truth without a branch.
const TExtendedX87 kTruthOne(1), kTruthZero(0);
inline void StoreTruth(TExtendedX87& cell, bool truth) { cell = truth ? kTruthOne : kTruthZero; }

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
    level = FLevels == kLevelsEVI ? err.LogLevelEVI : err.LogLevelESD;
    return true;
  }
  ILoggerAgentDS& Agent() {
    if (!FAgent) FAgent = &DataSet.LAgent();
    return *FAgent;
  }
  // Once RuleLevel gave true.
  ILoggerAgentDS& AgentAsked() const { return *FAgent; }

 private:
  enum : uint8_t { kLevelsNotAsked, kLevelsEVI, kLevelsESD, kLevelsNone };
  [[gnu::noinline]] void AskLevels() {
    switch (DataSet.TypeOperationData()) {
      case todEVIasEVI: FLevels = kLevelsEVI; break;
      case todESDasESD:
      case todESDasEVI: FLevels = kLevelsESD; break;
      default: FLevels = kLevelsNone; return;
    }
    Agent();
  }
  ILoggerAgentDS* FAgent = nullptr;
  TExpressionContext::TDenseErrors FErrors;
  uint8_t FLevels = kLevelsNotAsked;
  bool FErrorsTaken = false;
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
// operation) run for the rule: the truth is its result, kept with the text
// the run gives. Raises the program's failure, with nothing of the rule
// changed.
__attribute__((always_inline)) inline bool RunTruthTree(TMDORule& rule, pi::TPiProc& program, TStrDll* strDll) {
  bool truth;
  if (program.TreeBare) {
    // No marks to clear and no text to give.
    truth = pi::tree::RunTreeBare(program, strDll);
    rule.ResultStrPtr = nullptr;
  } else {
    const char* text = nullptr;
    int32_t len = 0;
    truth = pi::tree::RunTreeTruth(program, text, len, strDll);
    KeepText(rule, program, text, len);
  }
  StoreTruth(rule.ResultCurrency, truth);
  return truth;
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
  TMDOError* err = target.Error(rule.ErrorCode);
  if (!err)
    throw Exception(StrFormat("Код сообщения %d правила \"%s\" отсутствует в списке сообщений контекста.",
                              rule.ErrorCode, Cp1251ToUtf8(rule.ID).c_str()));
  enumLogLevel level;
  if (!target.RuleLevel(*err, level)) return;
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

void RulesChainRun(TExpressionContext& context, IRunDataSetControl& dsi, int64_t rowNumber, TStrDll* strDll) {
  const TMDORules* rules = context.ModelRules;
  if (!rules) return;
  TChainVisits visits;
  TChainTarget target(context, dsi);
  for (TMDORule* rule = rules->RuleStart; rule;) {
    // Index: the rule's position, set by the list's Prep.
    if (!visits.Visit(rule->Index)) return;
    bool fulfilled = false;
    if (rule->IsActive == raActiveOn) {
      // The common rule: its program a tree with a truth at its root, over
      // no value set, its variables' failures not asked for. It gives no
      // criticality of its own, so a finding registers as the rule's
      // message or an exclusion.
      pi::TPiProc* const program = static_cast<pi::TPiProc*>(rule->EngineRun);
      if (program && program->TreeTruth && !program->HasStrFmt && !rule->PRecVarSetAssign &&
          rule->VarErrorRS != rveON) [[likely]] {
        try {
          fulfilled = RunTruthTree(*rule, *program, strDll);
        } catch (...) {
          // A failed run is not a finding and carries no message of its own.
        }
        if (fulfilled) RegisterFulfilled(context, target, rowNumber, *rule, eclContinue, strDll);
      } else {
        fulfilled = RuleCheckRowGeneral(context, target, rowNumber, *rule, strDll);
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

}  // namespace zavek
