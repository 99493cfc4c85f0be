#pragma once
// The rule chain of a data set: for the record the context's field buffers
// hold, each rule's program runs on the record and a fulfilled rule (a
// non-zero result: the rule describes a violation) is registered as a
// finding, or excludes the record when its message code is -1. After each
// rule the chain follows the rule's pre-resolved ActionTrue / ActionFalse
// link or stops. Variables are evaluated for the same record first.
//
//   RunVarALL_DataSetRowControl(context, dataSet, row, &strDll);
//   RulesChainRun(context, dataSet, row, &strDll);
//
// The walk over the rules is planned once a record has run them (see
// TRuleChainPlan), and the plan serves the following records of the run.
#include <cstdint>
#include <memory>
#include <vector>

#include "vocabulary/RunVocabulary.h"
#include "rules/RunSeams.h"

namespace zavek {

namespace pi {
struct TPiNode;
struct TPiProc;
}  // namespace pi

class TMDORule;
class TMDORules;
class TStrDll;
class TNativeChain;  // the plan's walk as machine code

// The chain's walk as it stands for a run: what the walk would otherwise
// read and test again at every rule of every record, although nothing
// changes it while the records of a data set are controlled. The reachable
// active rules in the chain's order, each with the course its run takes and
// its successors as positions (an inactive rule passed over along its false
// link); no rule can recur, since a chain whose links form a cycle, or
// whose rules share a position, keeps the plain walk.
//
// Made by RulesChainRun after a record's plain walk and kept in the
// context (TExpressionContext::ChainPlan), it serves while the rule list's
// stamp is the one it was made from: every change of the list or of its
// rules through their methods renews the stamp (TMDORules::Changed), and a
// context bound to another list finds another stamp.
struct TRuleChainPlan {
  enum TCourse : uint8_t {
    // The program's tree has a truth at its root, over no value set, with
    // no STRFMT and the variables' failures not asked for: bare (no marks,
    // no text) or with marks and text.
    kBare,
    kTruth,
    // Anything else: the rule as RuleCheckRow runs it.
    kGeneral,
    // The same, for a rule whose program has not run yet: once it has, the
    // plan is made again so that the rule can take its own course.
    kPending,
  };
  struct TEntry {
    TMDORule* Rule = nullptr;
    pi::TPiProc* Program = nullptr;  // the tree courses only
    const pi::TPiNode* Root = nullptr;
    // The entries that follow, in Entries; none ends the chain.
    const TEntry* OnTrue = nullptr;
    const TEntry* OnFalse = nullptr;
    TCourse Course = kGeneral;
  };
  uint64_t Stamp = 0;  // the list's stamp it was made from
  bool Walks = false;  // false: the chain keeps the plain walk
  const TEntry* Start = nullptr;
  std::vector<TEntry> Entries;
  // Whether Make may compile the walk to machine code; kept by Make. Off:
  // the walk by the entries always.
  bool NativeAllowed = true;
  // The walk compiled by Make, or none.
  std::unique_ptr<TNativeChain> Native;
  bool RunsNative() const { return Native != nullptr; }

  TRuleChainPlan();
  ~TRuleChainPlan();
  // The entries point at one another.
  TRuleChainPlan(const TRuleChainPlan&) = delete;
  TRuleChainPlan& operator=(const TRuleChainPlan&) = delete;

  // Made from the rules and programs as they stand.
  void Make(const TMDORules& rules);
};

// A rule that recurs for the same record (a cycle of ActionTrue/ActionFalse
// links) ends the chain there instead of running for ever.
void RulesChainRun(TExpressionContext& context, IRunDataSetControl& dsi, int64_t rowNumber, TStrDll* strDll);
// Runs one rule and registers its finding; true when it is fulfilled.
bool RuleCheckRow(TExpressionContext& context, IRunDataSetControl& dsi, int64_t rowNumber, TMDORule& rule,
                  TStrDll* strDll);
// Evaluates one rule for the current record and fills its result fields.
// Raises nothing: a failed run is simply not fulfilled (or, over a value set,
// keeps what earlier elements reached).
bool RuleExecute(TExpressionContext& context, TMDORule& rule, enumErrorCriticalLevel& critical, TStrDll* strDll);
// The deferred failures of the variables the rule read (with VarErrorRS on).
bool RuleVarErrorsCheck(TMDORule& rule, enumErrorCriticalLevel& critical);
// Whether the context's next record walks its chain by the plan.
bool RulesChainPlanned(const TExpressionContext& context);

}  // namespace zavek
