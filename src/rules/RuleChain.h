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
#include <cstdint>

#include "vocabulary/RunVocabulary.h"
#include "rules/RunSeams.h"

namespace zavek {

class TMDORule;
class TStrDll;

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

}  // namespace zavek
