#pragma once
// A loaded Pi-code program: numbered memory cells (an 80-bit numeric slot and
// a string slot each), the instructions (lexemes) that read and write them,
// and the evaluation context their operands are bound to. Loading binds every
// operand once to a pointer: a cell, a field buffer of the context, or a
// variable's value; the interpreter then runs the lexemes per record without
// any lookup by name.
//
//   std::string msg;
//   auto proc = PiCodeLoad(text, msg, &ruleOwner, nullptr, false, ctx, &names);
//   const char* s; int32_t len;
//   TExtendedX87 r = PiProcExecute(*proc, s, len, &strDll);
//
// The data model lives in its own namespace so that it never meets the
// model's abstract program seam (which a bridge in the rule chain implements
// over it).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Common/kernel/DateTimeFormat.h"
#include "Common/kernel/ExtendedX87.h"
#include "Common/kernel/ValueVariant.h"
#include "vocabulary/CfgVocabulary.h"
#include "vocabulary/RunVocabulary.h"

namespace zavek {
class TExpressionContext;
class TMDODatasetField;
class TStrDll;
}  // namespace zavek

namespace zavek::pi {

struct TPiTree;
struct TPiNode;

// An operand: the 80-bit value a lexeme reads or writes.
using TPPOperand = TExtendedX87*;
// A string slot: the first character of a cell's text, or null.
using TStrSlot = const char*;

// ---- What a program reads of the objects its context owns. The model sits
// below this library; the rule chain implements these over its variables,
// constants and the rule or variable being compiled.

// A variable of the context as a program binds it. The pointers stay valid
// (and the buffers in place) for the life of every program bound to it.
class IPiVar {
 public:
  virtual ~IPiVar() = default;
  virtual const std::string& PiVarId() const = 0;
  virtual enumVarKind PiVarKind() const = 0;
  virtual TExtendedX87* PiValuePtr() = 0;  // ValueCurrency
  virtual bool* PiIsNonePtr() = 0;         // ValueIsNone
  virtual bool* PiUsagePtr() = 0;          // ExecVarUsage
  // The characters of its loaded value and their live length; both null
  // while the variable has no loaded form.
  virtual const char* PiLoadedChars() = 0;
  virtual int32_t* PiLoadedLenPtr() = 0;
  // The data field the loaded form reads (directory and mask variables);
  // empty for the other kinds or while not loaded.
  virtual std::string PiSourceField() = 0;
  // The type of its value, the variable loaded for the context first.
  virtual enumResType PiRezType(TExpressionContext& context) = 0;
};

struct TPiConstInfo {
  std::string Id;
  enumTypeConst TypeConst = tcNONE;
  std::string Value;  // GetValue: "$NOW" already read as the start moment
};

// The variables and constants of the context's owner.
class IPiCodeNames {
 public:
  virtual ~IPiCodeNames() = default;
  // Exact id first, then ignoring case. Absent: null, or with raise the
  // model's lookup failure.
  virtual IPiVar* PiVarByID(std::string_view id, bool raise) = 0;
  // Ignoring case. Absent: false, or with raise the model's lookup failure.
  virtual bool PiConstByID(std::string_view id, TPiConstInfo& info, bool raise) = 0;
};

// The rule or the variable being compiled: it learns which data-set fields
// and variables its expression uses.
class IPiCodeOwner {
 public:
  virtual ~IPiCodeOwner() = default;
  virtual void PiFieldsClear() = 0;                           // its ADataSetFields
  virtual void PiFieldUse(const TMDODatasetField* field) = 0;  // appended once
  virtual void PiVarUse(IPiVar* var) = 0;                     // AVarsRule or the child variables, once
};

// ---- The program

enum TPiCellClass : int32_t { pcTemp = 84, pcConst = 67, pcField = 70, pcVar = 86 };

// One instruction. Only BufferString is owned; every pointer is borrowed from
// the program, the context or a variable. What the dispatch and the numeric
// operations read comes first, in the first cache line of the lexeme: a
// record runs every lexeme of every rule, and the rest of the lexeme is only
// touched by the functions that need it.
struct alignas(64) TLexema {
  uint8_t oper = 0;
  enumResType rezType = rtNONE;
  int32_t gotonumberlex = 0;
  TPPOperand rez = nullptr;
  TPPOperand arg1 = nullptr;
  TPPOperand arg2 = nullptr;
  bool* pbool_isnone_arg1 = nullptr;
  bool* pbool_isnone_arg2 = nullptr;
  // The usage marks of Var1Arg..Var3Arg, taken once at load time.
  bool* Var1Usage = nullptr;
  bool* Var2Usage = nullptr;
  TExtendedX87 gotoflag;
  bool bool_isnone_arg1 = false, bool_isnone_arg2 = false;
  bool* Var3Usage = nullptr;
  TStrSlot* rezStr = nullptr;
  int32_t* rezLen = nullptr;  // the result cell's text length
  TStrSlot* arg1Str = nullptr;
  const int32_t** arg1Len = nullptr;  // the operand cell's length pointer slot
  TStrSlot* arg2Str = nullptr;
  const int32_t** arg2Len = nullptr;
  TStrSlot* arg3Str = nullptr;
  const char* copyfor1 = nullptr;
  TExtendedX87 DT1, DT2;
  // The first and second text arguments are constants; a date read from
  // such a text is kept in DT1 / DT2 after its first conversion.
  bool ConstText1 = false, ConstText2 = false;
  bool DateKept1 = false, DateKept2 = false;
  // The bound field's buffers.
  const char* ValueBuffStrPtr = nullptr;
  const char* ValueBuffFChPtr = nullptr;  // or the characters of the mode constant
  int32_t* ValueBuffLenPtr = nullptr;
  uint8_t* ValueIsNullPtr = nullptr;
  const char* ValueValIsNullStrPtr = nullptr;
  int32_t* ValueValIsNullLenPtr = nullptr;
  uint8_t* ValueIsEmptyPtr = nullptr;
  const char* ValueValIsEmptyStrPtr = nullptr;
  int32_t* ValueValIsEmptyLenPtr = nullptr;
  uint8_t* ValueIsNepredPtr = nullptr;
  const char* ValueValIsNepredStrPtr = nullptr;
  int32_t* ValueValIsNepredLenPtr = nullptr;
  EnumVariantValue* ValueVariantValuePtr = nullptr;
  TDecimalSepArrayOfBoolean* ValueDecimalSepArrPtr = nullptr;
  int32_t copyfor2 = -1, copyfor3 = -1, copyfor_point_zero = -1;
  const char* strfuncfor1 = nullptr;
  int32_t* lenptrstrfuncfor1 = nullptr;
  const char* strfuncfor2 = nullptr;
  int32_t* lenptrstrfuncfor2 = nullptr;
  int32_t* lenptrstrfuncfor3 = nullptr;
  // COPY: the source field's empty flag (strfuncfor2 in the original layout).
  const uint8_t* copyIsEmptyPtr = nullptr;
  IPiVar* Var1Arg = nullptr;
  IPiVar* Var2Arg = nullptr;
  IPiVar* Var3Arg = nullptr;
  EnumVariantValue VariantValue_2arg = vvNONE;
  // EQN's tolerance and EQS's length, read from the mode constant at the
  // first run (the constant's text stays as loaded).
  bool ModeKept = false;
  int32_t ModeCount = 0;
  TExtendedX87 ModeEps;
  // The own result buffer of a text result (string '+', COPY, CONCAT,
  // GETDATE, GETTIME): two such results in one expression never share one.
  std::string BufferString;

  TLexema() : pbool_isnone_arg1(&bool_isnone_arg1), pbool_isnone_arg2(&bool_isnone_arg2) {}
  TLexema(const TLexema&) = delete;
  TLexema& operator=(const TLexema&) = delete;
};
static_assert(offsetof(TLexema, Var2Usage) + sizeof(bool*) <= 64, "the dispatch fields fill one cache line");

// What a step or a tree's node reads of its operands: their values, their
// none flags, and their usage marks or the program's sink for an operand
// that is no variable (so that they mark without a test).
struct TPiOperands {
  const TExtendedX87* A = nullptr;
  const TExtendedX87* B = nullptr;
  const bool* NoneA = nullptr;
  const bool* NoneB = nullptr;
  bool* UseA = nullptr;
  bool* UseB = nullptr;
};

// A lexeme as the compact run takes it: for the numeric and logical kinds
// what the interpreter reads through the lexeme, resolved once, with the
// operation fixed in the kind; a text '+' and the functions run the
// interpreter's own body over their lexeme.
struct TPiStep : TPiOperands {
  uint8_t Kind = 0;
  // A comparison's accepted signs: bit 0 for less, 1 for equal, 2 for
  // greater.
  uint8_t Accept = 0;
  // The next step reads this one's result: 1 as its first operand, 2 as
  // its second, 3 as both.
  uint8_t Fuse = 0;
  // A comparison followed by a jump on its result: the value the jump is
  // taken on (steps::kJumpOnZero ..), 0 for none. The comparison takes
  // the jump itself.
  uint8_t JumpNext = 0;
  int32_t Jump = 0;       // the jump's target step
  TPPOperand Rez = nullptr;  // the program's sink for a lexeme without one
  const char* Chars = nullptr;  // STRLEN's text and its live length
  const int32_t* Len = nullptr;
  long double Flag = 0;  // the jump's condition value
  // A comparison whose second operand is a constant of the program: a
  // first operand beyond these bounds (and not off scale) is clearly apart
  // from it by every tolerance. Doubles rounded outwards, so that they load
  // in one instruction.
  double BandLo = 0, BandHi = 0;
  bool Band = false;
  bool BandAbove = false, BandBelow = false;  // the step's result beyond each bound
  TLexema* Lex = nullptr;  // the text '+' and the functions run over it
};

// What a run reads of its program before and after the steps or the tree
// comes first, in the program's first cache line: a rule chain runs many
// programs per record, one after another.
struct alignas(64) TPiProc {
  // The tree's root (PiTree.h), or null: the program runs its steps.
  const TPiNode* TreeRoot = nullptr;
  // The usage marks of the variables the rule registered; a run clears them.
  std::vector<bool*> RuleVarUsage;
  // Set with the steps (made or not): where the last lexeme keeps its
  // result text, so that a run that ends there reads no lexeme.
  TStrSlot* LastRezStr = nullptr;
  const int32_t* LastRezLen = nullptr;
  int32_t i_Lex = 0;
  int32_t StepCount = 0;
  // The compact form of the lexemes, made at the first run: 0 not yet
  // tried, 1 made, -1 the program keeps the interpreter.
  int8_t StepsState = 0;
  // Set with the steps: the result is a text (a string expression, or a
  // text last lexeme).
  bool TextResult = false;
  // Set with the steps: some lexeme is a STRFMT, whose format error the
  // rule chain looks for after a fulfilled rule.
  bool HasStrFmt = false;
  // Set with the tree: its root is a comparison or a logical operation (its
  // value 0 or 1), and the last lexeme's cell has no text a run could give.
  bool TreeTruth = false;
  bool TreeNoText = false;
  // Both, and no marks to clear and no text result: a run is the root's
  // truth alone.
  bool TreeBare = false;
  // Where the steps mark an operand that is no variable; never read. In
  // the first line, which a run touches anyway, so that the marks of a
  // chain's programs take no line of their own.
  bool MarkSink = false;

  std::string MDExpression;
  std::vector<TExtendedX87> MMod;
  std::vector<TStrSlot> CVArr;
  // Per cell: its text length (-1: up to the terminating zero) and the
  // pointer to the live length the string slot goes with.
  std::vector<int32_t> CVLen;
  std::vector<const int32_t*> CVLenPtr;
  int32_t lenMMod_1 = -1;
  std::unique_ptr<TLexema[]> PCod;
  int32_t lenPCod_1 = -1;
  std::vector<std::string> MVarName;
  std::vector<int32_t> MVarClass;
  std::vector<std::string> MOverFunExpr;
  // The work texts of LTRCOMP and STRSML, given their room at the first
  // function that needs them: a program that never does keeps its small
  // parts together, and the programs of a chain lie close in memory.
  std::string StrTemp1, strTemp2;
  TExpressionContext* FContext = nullptr;
  IPiCodeOwner* fMDRule = nullptr;
  IPiCodeOwner* fMDVar = nullptr;
  IPiCodeNames* FNames = nullptr;
  int32_t STRPARTCOUNT_poz_pev_razd = 0;
  bool SignStrExpression = false;
  // Kept constant texts and their upper-cased ids; a deque-like list of
  // owned strings, so their characters never move.
  std::vector<std::unique_ptr<std::string>> AConstValsZaVeK;
  std::vector<std::string> AConstNamesZaVeK;
  // The date-time separators of the context's data set.
  char DateSep = '.', TimeSep = ':', DtTmSep = ' ';
  std::vector<TPiStep> Steps;
  const TExtendedX87* LastRez = nullptr;
  // Where a step without a result cell puts its value; never read.
  TExtendedX87 RezSink;
  // The tree form of the steps (PiTree.h), made with them where the
  // program's shape allows; null otherwise.
  std::unique_ptr<TPiTree> Tree;

  TPiProc();
  TPiProc(const TPiProc&) = delete;
  TPiProc& operator=(const TPiProc&) = delete;
  ~TPiProc();
};
static_assert(offsetof(TPiProc, MarkSink) < 64, "what a run reads around its steps fills the first cache line");
using TPiProcPtr = std::unique_ptr<TPiProc>;

// rtString for a string expression or a program without lexemes; otherwise
// the result type of the last lexeme.
inline enumResType PiProcResultType(const TPiProc* proc) {
  if (!proc || proc->SignStrExpression || proc->lenPCod_1 < 0 || !proc->PCod) return rtString;
  return proc->PCod[proc->lenPCod_1].rezType;
}
// Releases the program (nothing for null) and sets the reference to null.
void PiProcFree(TPiProcPtr& proc);

// Use registration (only in a context of the data-set control part).
void PiProcFieldUseRegister(TPiProc& proc, std::string_view fieldName);
void PiProcVarUseRegister(TPiProc& proc, IPiVar* var);
// Kept constant texts: one copy per constant id (ignoring case).
const char* PiProcConstTextAdd(TPiProc& proc, std::string_view constId, std::string_view text, int32_t& len);
bool PiProcConstTextFind(const TPiProc& proc, std::string_view constId, const char*& chars, int32_t& len);

}  // namespace zavek::pi
