#pragma once
// The compact run of a program's steps, inline so that the rule chain runs
// a rule's steps within its own walk: a chain of twenty rules over a record
// would otherwise pay a program's entry and exit twenty times over. The
// steps are made by PiProcExecuteValue (PiProcExecute.cpp) at a program's
// first run; RunMadeSteps is that function's run of them.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "Common/kernel/FixedConstsA.h"
#include "rules/PiCompare.h"
#include "rules/PiProc.h"

namespace zavek {
class TStrDll;
}  // namespace zavek

namespace zavek::pi::steps {

using LD = long double;

inline LD Get(const TPPOperand p) { return LoadX87(*p); }
inline void Put(TPPOperand p, LD v) {
  if (p) StoreX87(*p, v);
}
inline void Mark(bool* usage) {
  if (usage) *usage = true;
}
// A step's mark and result: its usage and result pointers are never null.
inline void MarkStep(bool* usage) { *usage = true; }
inline void PutStep(TPPOperand p, LD v) { StoreX87(*p, v); }

// The off-scale rule of the four arithmetic operations: when the result is
// off scale, an off-scale operand drops out and the other one passes
// unchanged.
inline LD OffScaleResult(LD r, LD a, LD b) {
  if (!IsOffScale(r)) return r;
  const bool sa = IsOffScale(a), sb = IsOffScale(b);
  if (sb && !sa) return a;
  if (sa && !sb) return b;
  if (sa && sb) return kExtendedInfinity.Value();
  return r;
}

inline std::string_view ArgText(const char* chars, const int32_t* len) {
  if (!chars || !len || *len <= 0) return {};
  return std::string_view(chars, static_cast<size_t>(*len));
}

// A text operand whose pointers are never null (a tree's node resolves an
// absent text to kNoLength).
inline constexpr int32_t kNoLength = 0;
__attribute__((always_inline)) inline std::string_view FixedText(const char* chars, const int32_t* len) {
  const int32_t n = *len;
  return n > 0 ? std::string_view(chars, static_cast<size_t>(n)) : std::string_view();
}

// A text result: the lexeme's own buffer becomes the result cell's text.
inline void PutText(TLexema& L, const char* text, int32_t len) {
  if (L.rezStr) *L.rezStr = text;
  if (L.rezLen) *L.rezLen = len;
}

// The truth values (0 or 1) the last two comparisons or logical operations
// of a run wrote, with their cells. The jumps, AND, OR and NOT that read
// such a cell next, and the run's result, take the value from here instead
// of loading the ten bytes stored just before: that store and load cost
// about as much as the comparison itself. The cells are written all the
// same; any other write to a cell drops what is kept of it, and the
// functions drop everything before they run.
struct TTruths {
  const TExtendedX87* Cell[2] = {nullptr, nullptr};
  int Value[2] = {-1, -1};

  void Wrote(const TExtendedX87* p, int v) {
    if (p) WroteCell(p, v);
  }
  void WroteCell(const TExtendedX87* p, int v) {
    if (Cell[0] != p) {
      Cell[1] = Cell[0];
      Value[1] = Value[0];
      Cell[0] = p;
    }
    Value[0] = v;
  }
  void Drop(const TExtendedX87* p) {
    if (Cell[0] == p) Value[0] = -1;
    if (Cell[1] == p) Value[1] = -1;
  }
  void Clear() { Value[0] = Value[1] = -1; }
  // The kept value of the cell, -1 when none is kept.
  int Find(const TExtendedX87* p) const { return p == Cell[0] ? Value[0] : p == Cell[1] ? Value[1] : -1; }
  __attribute__((always_inline)) bool IsZero(const TExtendedX87* p) const {
    const int t = Find(p);
    return t >= 0 ? t == 0 : EqualsZero(*p);
  }
};

// The interpreter's bodies the steps call (PiProcExecute.cpp): a function
// lexeme (true when the run stops at it) and a text '+'.
bool ExecFunctionLexeme(TPiProc& P, TLexema& L, TStrDll* strDll);
void ExecTextAdd(TLexema& L);
// The bodies of the functions whose inputs are bound buffers and that never
// stop a run (a tree's node calls its function's straight, without the
// switch over the operations): each writes its result cell, text and marks
// as ExecFunctionLexeme does for its lexeme.
using TFunctionBody = void (*)(TPiProc& P, TLexema& L);
void ExecCopy(TPiProc& P, TLexema& L);
void ExecCheckValue(TPiProc& P, TLexema& L);
void ExecIsEmpty(TPiProc& P, TLexema& L);
void ExecIsNull(TPiProc& P, TLexema& L);
void ExecStrComp(TPiProc& P, TLexema& L);
void ExecStrCount(TPiProc& P, TLexema& L);
void ExecStrPartCount(TPiProc& P, TLexema& L);
void ExecLtrComp(TPiProc& P, TLexema& L);
void ExecDtDiff(TPiProc& P, TLexema& L);
void ExecDtRndDiff(TPiProc& P, TLexema& L);
void ExecGetDate(TPiProc& P, TLexema& L);
void ExecGetTime(TPiProc& P, TLexema& L);
void ExecStrSml(TPiProc& P, TLexema& L);
void ExecStrFnd(TPiProc& P, TLexema& L);
void ExecConcat(TPiProc& P, TLexema& L);
void ExecIsNoStatutory(TPiProc& P, TLexema& L);
void ExecEqs(TPiProc& P, TLexema& L);
void ExecEqsi(TPiProc& P, TLexema& L);
// The result of a run that ended before its last step, and the failure of a
// run, as the interpreter gives them.
long double RunResultAt(TPiProc& P, int32_t lastRun, const TTruths& truths, const char*& resultText,
                        int32_t& resultLen);
[[noreturn]] void RaiseRunFailure(const TPiProc& P);
// The start of a program's run: the marks of the variables it registered
// cleared, the position at its first step.
inline void StartRun(TPiProc& P) {
  for (bool* usage : P.RuleVarUsage) *usage = false;
  P.i_Lex = 0;
}

enum TPiStepKind : uint8_t {
  skJump = 1, skMul, skDiv, skAdd, skSub, skCompare, skSame, skDiffer, skOr, skAnd, skNot, skStrLen,
  skTextAdd,   // a text '+': the interpreter's body over the lexeme
  skFunction,  // any other function: the interpreter's body over the lexeme
};
// The last function code a lexeme may carry, STRFMT's, and those of the
// functions of a rule's usual shapes.
constexpr uint8_t kLastFunctionOper = 39;
constexpr uint8_t kOpStrFmt = 29;
constexpr uint8_t kOpCopy = 13, kOpStrComp = 19, kOpDtDiff = 24, kOpConcat = 34;
// A function's entry in one of the tables by code below.
template <typename TFunction>
struct TFunctionEntry {
  uint8_t Oper;
  TFunction Function;
};
// A table by code from a list of entries, and which codes it holds: a
// constant expression tests the second, since a function's address compared
// with null is no constant where the compiler checks for null pointers (the
// sanitizer's build).
template <typename TFunction, size_t N>
constexpr std::array<TFunction, kLastFunctionOper + 1> FunctionsByCode(const TFunctionEntry<TFunction> (&list)[N]) {
  std::array<TFunction, kLastFunctionOper + 1> t{};
  for (const TFunctionEntry<TFunction>& e : list) t[e.Oper] = e.Function;
  return t;
}
template <typename TFunction, size_t N>
constexpr std::array<bool, kLastFunctionOper + 1> CodesListed(const TFunctionEntry<TFunction> (&list)[N]) {
  std::array<bool, kLastFunctionOper + 1> t{};
  for (const TFunctionEntry<TFunction>& e : list) t[e.Oper] = true;
  return t;
}
// The body of each function above by its code; null for the others, which
// ExecFunctionLexeme's switch runs.
inline constexpr TFunctionEntry<TFunctionBody> kFunctionBodyList[] = {
    {kOpCopy, ExecCopy},
    {14, ExecCheckValue},
    {15, ExecIsEmpty},
    {16, ExecIsNull},
    {kOpStrComp, ExecStrComp},
    {20, ExecStrCount},
    {21, ExecStrPartCount},
    {23, ExecLtrComp},
    {kOpDtDiff, ExecDtDiff},
    {25, ExecDtRndDiff},
    {26, ExecGetDate},
    {27, ExecGetTime},
    {28, ExecStrSml},
    {30, ExecStrFnd},
    {kOpConcat, ExecConcat},
    {35, ExecIsNoStatutory},
    {38, ExecEqs},
    {39, ExecEqsi},
};
inline constexpr std::array<TFunctionBody, kLastFunctionOper + 1> kFunctionBodies = FunctionsByCode(kFunctionBodyList);
inline constexpr std::array<bool, kLastFunctionOper + 1> kHasFunctionBody = CodesListed(kFunctionBodyList);
// The bodies above that also give the value they write to their lexeme's
// result cell (which the lexeme must have): a tree's node takes it as it
// is, without loading the ten bytes just stored. COPY, STRCOMP and DTDIFF,
// the functions of a rule's usual shapes; null for the others.
using TFunctionValue = long double (*)(TPiProc& P, TLexema& L);
long double CopyValue(TPiProc& P, TLexema& L);
long double StrCompValue(TPiProc& P, TLexema& L);
long double DtDiffValue(TPiProc& P, TLexema& L);
// COPY and CONCAT over the operands a tree's node resolved for them
// (TPiNode): the same value, cell, text and marks as their lexeme's body.
long double CopyNode(TPiProc& P, const TPiNode& n);
// CONCAT leaves its marks where all fall on the sink (Marks false).
template <bool Marks>
long double ConcatNode(TPiProc& P, const TPiNode& n);
inline constexpr TFunctionEntry<TFunctionValue> kFunctionValueList[] = {
    {kOpCopy, CopyValue},
    {kOpStrComp, StrCompValue},
    {kOpDtDiff, DtDiffValue},
};
inline constexpr std::array<TFunctionValue, kLastFunctionOper + 1> kFunctionValues = FunctionsByCode(kFunctionValueList);
inline constexpr std::array<bool, kLastFunctionOper + 1> kHasFunctionValue = CodesListed(kFunctionValueList);
// A comparison's jump after it (TPiStep::JumpNext): taken on a truth value
// of 0, of 1, or on neither (the jump's value is no truth value).
enum : uint8_t { kJumpOnZero = 1, kJumpOnOne = 2, kJumpOnNeither = 3 };

// The comparisons of PiCompare.h over values already loaded, each
// magnitude taken once: two equal values are both off scale or neither, and
// two values apart count as clearly apart only when neither is off scale.
// The quick forms give kUndecided where the kernel must weigh the pair
// (close, off scale or not a number); the kernel reads the cells, which
// hold the same ten bytes.
constexpr int8_t kUndecided = -2;
__attribute__((always_inline)) inline int8_t CompareQuick(LD a, LD b) {
  const LD fa = std::fabs(a), fb = std::fabs(b);
  if (InScale(fa) && InScale(fb)) {
    if (a == b) return 0;
    if (BeyondTolerances(std::fabs(a - b), std::max(fa, fb))) return a > b ? 1 : -1;
  }
  return kUndecided;
}
// 1 the same, 0 not, kUndecided for the kernel.
__attribute__((always_inline)) inline int8_t SameQuick(LD a, LD b) {
  const LD fa = std::fabs(a), fb = std::fabs(b);
  if (InScale(fa) && InScale(fb)) {
    if (a == b) return 1;
    if (BeyondTolerances(std::fabs(a - b), std::max(fa, fb))) return 0;
  }
  return kUndecided;
}
__attribute__((always_inline)) inline int8_t CompareLoaded(LD a, LD b, const TExtendedX87& x, const TExtendedX87& y) {
  const int8_t c = CompareQuick(a, b);
  return c != kUndecided ? c : X87CompareValue(x, y);
}
__attribute__((always_inline)) inline bool SameLoaded(LD a, LD b, const TExtendedX87& x, const TExtendedX87& y) {
  const int8_t c = SameQuick(a, b);
  return c != kUndecided ? c != 0 : X87SameValue(x, y);
}

__attribute__((always_inline)) inline LD StepArith(uint8_t kind, LD a, LD b) {
  LD r;
  switch (kind) {
    case skMul: r = a * b; break;
    case skDiv: r = a / b; break;
    case skAdd: r = a + b; break;
    default: r = a - b; break;
  }
  return OffScaleResult(r, a, b);
}

// A comparison step over its operands' values (the cells hold the same).
// Inline, as are the helpers above: a call takes its two 80-bit operands
// through the stack, a store and a load each.
__attribute__((always_inline)) inline bool StepCompare(const TPiStep& S, LD a, LD b) {
  if (*S.NoneA || *S.NoneB) return true;
  if (S.Kind == skCompare) return (S.Accept >> (CompareLoaded(a, b, *S.A, *S.B) + 1)) & 1;
  return SameLoaded(a, b, *S.A, *S.B) == (S.Kind == skSame);
}

// The same over the second operand's cell: against a constant (Band), a
// first operand outside the constant's bounds is decided without loading
// the constant or weighing tolerances; the constant is never none.
__attribute__((always_inline)) inline bool StepCompareCell(const TPiStep& S, LD a) {
  if (S.Band) {
    if (*S.NoneA) return true;
    if (InScale(std::fabs(a))) {
      if (a > S.BandHi) return S.BandAbove;
      if (a < S.BandLo) return S.BandBelow;
    }
  }
  return StepCompare(S, a, LoadX87(*S.B));
}

// An arithmetic step, and the step after it when that one reads its
// result: the value goes on in a register (a further step reads it from its
// cell). Straight code, so that the compiler keeps the value where it is.
template <uint8_t Kind>
__attribute__((always_inline)) inline void RunArith(const TPiStep*& at, TTruths& truths) {
  const TPiStep& S = *at;
  const LD r = StepArith(Kind, LoadX87(*S.A), LoadX87(*S.B));
  PutStep(S.Rez, r);
  truths.Drop(S.Rez);
  MarkStep(S.UseA);
  MarkStep(S.UseB);
  const uint8_t fuse = S.Fuse;
  if (!fuse) return;
  const TPiStep& N = *++at;
  const LD a = fuse & 1 ? r : LoadX87(*N.A);
  if (N.Kind <= skSub) {
    PutStep(N.Rez, StepArith(N.Kind, a, fuse & 2 ? r : LoadX87(*N.B)));
    truths.Drop(N.Rez);
  } else {
    const bool t = fuse & 2 ? StepCompare(N, a, r) : StepCompareCell(N, a);
    PutStep(N.Rez, t ? 1 : 0);
    truths.WroteCell(N.Rez, t ? 1 : 0);
  }
  MarkStep(N.UseA);
  MarkStep(N.UseB);
}

// The compact run: the interpreter's results, cell writes, usage marks and
// kept truth values. An arithmetic step hands its value on in a register
// to the step fused after it instead of that step loading the ten bytes
// just stored. Returns the index
// of the last step as RunLexemes does.
__attribute__((always_inline)) inline int32_t RunSteps(TPiProc& P, const TPiStep* steps, int32_t n, TTruths& truths,
                                                        TStrDll* strDll) {
  const TPiStep* at = steps;
  const TPiStep* const end = steps + n;
  while (at < end) {
    const TPiStep& S = *at;
    switch (S.Kind) {
      case skJump: {
        const int t = truths.Find(S.A);
        if ((t >= 0 ? static_cast<LD>(t) : LoadX87(*S.A)) == S.Flag) {
          at = steps + S.Jump;
          continue;
        }
        break;
      }
      case skMul: RunArith<skMul>(at, truths); break;
      case skDiv: RunArith<skDiv>(at, truths); break;
      case skAdd: RunArith<skAdd>(at, truths); break;
      case skSub: RunArith<skSub>(at, truths); break;
      case skCompare:
      case skSame:
      case skDiffer: {
        const bool t = StepCompareCell(S, LoadX87(*S.A));
        PutStep(S.Rez, t ? 1 : 0);
        truths.WroteCell(S.Rez, t ? 1 : 0);
        MarkStep(S.UseA);
        MarkStep(S.UseB);
        if (S.JumpNext) {
          // The jump after it, on this truth value (AND, OR).
          if (S.JumpNext == (t ? kJumpOnOne : kJumpOnZero)) {
            at = steps + at[1].Jump;
            continue;
          }
          at += 2;
          continue;
        }
        break;
      }
      case skOr:
      case skAnd: {
        const bool t = S.Kind == skOr ? !(truths.IsZero(S.A) && truths.IsZero(S.B))
                                      : !(truths.IsZero(S.A) || truths.IsZero(S.B));
        PutStep(S.Rez, t ? 1 : 0);
        truths.WroteCell(S.Rez, t ? 1 : 0);
        MarkStep(S.UseA);
        MarkStep(S.UseB);
        break;
      }
      case skNot: {
        const bool t = truths.IsZero(S.A);
        PutStep(S.Rez, t ? 1 : 0);
        truths.WroteCell(S.Rez, t ? 1 : 0);
        MarkStep(S.UseA);
        break;
      }
      case skStrLen:
        PutStep(S.Rez, static_cast<LD>(ArgText(S.Chars, S.Len).size()));
        truths.Drop(S.Rez);
        MarkStep(S.UseA);
        break;
      case skTextAdd:
        // The numeric cell is not written, so the kept truths stay.
        ExecTextAdd(*S.Lex);
        break;
      default:  // skFunction
        // As in the interpreter: a failure reports this position, and a
        // function may write any cell, so nothing kept survives it.
        P.i_Lex = S.Jump;
        truths.Clear();
        // A function with a body of its own runs it (the steps hold codes up
        // to kLastFunctionOper alone); the switch takes the others.
        if (const TFunctionBody body = kFunctionBodies[S.Lex->oper]) {
          body(P, *S.Lex);
        } else if (ExecFunctionLexeme(P, *S.Lex, strDll)) {
          return S.Jump;
        }
        break;
    }
    ++at;
  }
  return n - 1;
}

// RunResult for a compact run that ended at its last step, from what the
// program keeps of that lexeme.
inline long double StepsResult(TPiProc& P, const TTruths& truths, const char*& resultText, int32_t& resultLen) {
  P.i_Lex = P.StepCount - 1;
  if (P.LastRezStr && *P.LastRezStr) {
    resultText = *P.LastRezStr;
    resultLen = P.LastRezLen && *P.LastRezLen >= 0 ? *P.LastRezLen : static_cast<int32_t>(std::strlen(resultText));
  }
  if (!P.LastRez) return 0;
  const int t = truths.Find(P.LastRez);
  return t >= 0 ? static_cast<LD>(t) : LoadX87(*P.LastRez);
}

// A run of a program whose steps are made (StepsState > 0): the same
// result, text, cells and marks as PiProcExecuteValue.
__attribute__((always_inline)) inline long double RunMadeSteps(TPiProc& P, const char*& resultText,
                                                               int32_t& resultLen, TStrDll* strDll) {
  resultText = nullptr;
  resultLen = 0;
  StartRun(P);
  TTruths truths;
  int32_t lastRun = -1;
  try {
    lastRun = RunSteps(P, P.Steps.data(), P.StepCount, truths, strDll);
  } catch (...) {
    RaiseRunFailure(P);
  }
  if (lastRun == P.StepCount - 1) [[likely]]
    return StepsResult(P, truths, resultText, resultLen);
  return RunResultAt(P, lastRun, truths, resultText, resultLen);
}

}  // namespace zavek::pi::steps
