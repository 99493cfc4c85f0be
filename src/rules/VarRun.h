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
#include <string_view>
#include <vector>

#include "rules/RunSeams.h"
#include "rules/VarExecInfo.h"

namespace zavek {

class TStrDll;

// What a data-set control run keeps of its context's variables from record
// to record: an analytic table's selection, by position in the list, made
// for the context's field list as it was prepared then and for the facts of
// each variable as they were resolved then (their Resolution). It is made
// again whenever either was taken again, or the list is another.
struct TVarRunKept {
  // A data-set control run's course for a variable, by its position in the
  // list: an expression variable whose program runs as a tree takes its
  // program, value record and result type from here, made once for the
  // variable's facts as they were resolved then (their Resolution) and for
  // its program, record and kind; the others, and a variable whose course
  // no longer stands, run through the general evaluation, after which the
  // course is made again where the variable or its facts are other ones.
  struct alignas(64) TCourse {
    enum TKind : uint8_t { kGeneral, kNumberTree, kTextTree };
    static constexpr uint64_t kNever = UINT64_MAX;
    const TMDOVar* Var = nullptr;
    // The facts' resolution the tree course stands for; kNever for the
    // general course.
    uint64_t Stands = kNever;
    // The facts' resolution it was made for; 0: made again after the next
    // run.
    uint64_t Resolution = 0;
    const TPiProc* ForProgram = nullptr;
    const TVarExecInfo* ForRecord = nullptr;
    void* EngineProgram = nullptr;  // the engine's program, opaque here
    TVarExecInfoMulti* Record = nullptr;
    TKind Kind = kGeneral;
  };
  const TMDOVars* CoursesVars = nullptr;
  std::vector<TCourse> Courses;

  const TMDOVars* TableVars = nullptr;
  uint64_t TableFieldsPrepared = 0;
  std::vector<uint64_t> TableResolutions;
  std::vector<bool> TableSelected;
};

void RunVarALL_DataSetRowControl(TExpressionContext& context, IRunDataSetControl& dsi, int64_t rowNumber,
                                 TStrDll* strDll);
void RunVarALL(TExpressionContext& context, TStrDll* strDll);

// The version of the key valid on the record's date: ValueCurrency becomes
// its value field (fixed point / 10,000). False for a key outside 1..99,999,
// an empty slot or no version covering the date.
bool VarSpravFind(TMDOVar& var, const TVarExecInfoRec& rec, int32_t key);

// False where a string variable's text is sure not to read as a date, a
// time or a number other than zero (TextToDateTimeByWords with "." and ":"),
// so that the reading is spared: the words of a date or time are integers,
// the first one opening the text, and there are at least three of them, so
// two separators ("." ":" or blank) at least; a number is blanks, a sign,
// digits, the decimal separator and an exponent, and is not zero only with
// a digit 1 to 9. An integer word opens with a sign, a digit, "$", "x" or
// "X". True leaves the text to the reading.
bool VarTextMayReadAsDate(std::string_view text);

// The text of a date (rtDate, "dd.mm.yyyy"), time (rtTime, "hh:nn:ss") or
// date-time variable ("dd.mm.yyyy hh:nn:ss") as DateTimeToTextA writes it
// with the program's settings, into a buffer of kVarDateTimeTextSize bytes;
// returns the length. A value of the years 1 to 9999 (any value for a time)
// is written directly, the others by DateTimeToTextA.
inline constexpr int kVarDateTimeTextSize = 257;
int32_t VarDateTimeText(char* buf, enumResType rt, double value);

}  // namespace zavek
