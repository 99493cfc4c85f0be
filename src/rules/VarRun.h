#pragma once
// Evaluation of a context's variables for the record its field buffers hold:
// directory lookups, expressions, mask extraction and value sets. The data-set
// control form registers each variable's own message and the failures of
// evaluation through the data set's logger agent; the other form only flags
// the variables. Everything a variable reads was bound when it was loaded
// (its execution record); per record only key, element and value texts are
// copied, and messages are formatted only for failures.
//
//   RunVarALL_DataSetRowControl(context, dataSet, dataSet.GetRowCountSaved() + 1, &strDll);
//   RulesChainRun(context, dataSet, dataSet.GetRowCountSaved() + 1, &strDll);
#include <cstdint>

#include "rules/RunSeams.h"
#include "rules/VarExecInfo.h"

namespace zavek {

class TStrDll;

void RunVarALL_DataSetRowControl(TExpressionContext& context, IRunDataSetControl& dsi, int64_t rowNumber,
                                 TStrDll* strDll);
void RunVarALL(TExpressionContext& context, TStrDll* strDll);

// The version of the key valid on the record's date: ValueCurrency becomes
// its value field (fixed point / 10,000). False for a key outside 1..99,999,
// an empty slot or no version covering the date.
bool VarSpravFind(TMDOVar& var, const TVarExecInfoRec& rec, int32_t key);

// A numeric variable's value as its text is kept: the general format with 18
// digits. A whole number of up to 15 digits (the common value of a count or
// a sum in kopecks) is written directly, as the general format writes it;
// the rest goes through that format. Returns the length written into buf,
// which holds at least 64 bytes.
int32_t VarNumberText(char* buf, const TExtendedX87& value);

}  // namespace zavek
