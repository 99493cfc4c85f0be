#include "rules/PiTree.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

#include "rules/PiCompare.h"
#include "rules/PiFunctions.h"

namespace zavek::pi {

namespace {

using steps::LD;

bool IsTruthKind(uint8_t kind) { return kind >= steps::skCompare && kind <= steps::skNot; }
bool IsBinaryKind(uint8_t kind) { return kind >= steps::skMul && kind <= steps::skAnd; }

// The functions whose inputs are the bound buffers of fields, variables and
// constants alone, never a cell a step writes, and that never stop a run:
// those with a body of their own (steps::kFunctionBodies), which a node
// calls straight.
bool FunctionTaken(uint8_t oper) { return oper < steps::kFunctionBodies.size() && steps::kFunctionBodies[oper]; }

// The kernel's weighing of a pair the quick comparison leaves open, over
// the ten bytes of each value: a leaf's own cell, or the register's value
// stored as a step would have stored it.
[[gnu::noinline]] int8_t CompareKernel(LD a, LD b, const TExtendedX87* x, const TExtendedX87* y, bool same) {
  TExtendedX87 u, v;
  if (!x) {
    StoreX87(u, a);
    x = &u;
  }
  if (!y) {
    StoreX87(v, b);
    y = &v;
  }
  return same ? static_cast<int8_t>(X87SameValue(*x, *y)) : X87CompareValue(*x, *y);
}

[[gnu::noinline]] bool ZeroKernel(LD x) {
  TExtendedX87 u;
  StoreX87(u, x);
  return EqualsZeroLoaded(x, u);
}

// An operand of a logical node: its exact value tested against the short
// cut's value, and whether it counts as 0.
struct TLogical {
  bool Exact;  // exactly 0 (AND) or exactly 1 (OR)
  bool Zero;
};

__attribute__((always_inline)) inline TLogical LogicalOperand(TPiProc& P, const TPiNode* child,
                                                              const TExtendedX87* leaf, LD shortCut,
                                                              TStrDll* strDll) {
  if (child && IsTruthKind(child->Kind)) {
    const bool t = child->Truth(P, *child, strDll);
    return {static_cast<LD>(t) == shortCut, !t};
  }
  const LD x = child ? child->Value(P, *child, strDll) : LoadX87(*leaf);
  if (x == 0) return {x == shortCut, true};
  if (ClearlyApart(x, 0)) return {x == shortCut, false};
  return {x == shortCut, child ? ZeroKernel(x) : EqualsZeroLoaded(x, *leaf)};
}

__attribute__((always_inline)) inline LD OperandValue(TPiProc& P, const TPiNode* child, const TExtendedX87* leaf,
                                                      TStrDll* strDll) {
  return child ? child->Value(P, *child, strDll) : LoadX87(*leaf);
}

// The two operands in the order their steps ran.
__attribute__((always_inline)) inline void Operands(TPiProc& P, const TPiNode& n, TStrDll* strDll, LD& a, LD& b) {
  if (n.RightFirst) {
    b = OperandValue(P, n.Right, n.B, strDll);
    a = OperandValue(P, n.Left, n.A, strDll);
  } else {
    a = OperandValue(P, n.Left, n.A, strDll);
    b = OperandValue(P, n.Right, n.B, strDll);
  }
}

// A comparison of the kind given over its operands' values, and the cells
// that hold them (null for a value in a register).
__attribute__((always_inline)) inline bool SettleAs(const TPiNode& n, uint8_t kind, LD a, LD b,
                                                    const TExtendedX87* x, const TExtendedX87* y) {
  if (*n.NoneA || *n.NoneB) return true;
  if (kind == steps::skCompare) {
    int8_t c = steps::CompareQuick(a, b);
    if (c == steps::kUndecided) c = CompareKernel(a, b, x, y, false);
    return (n.Accept >> (c + 1)) & 1;
  }
  int8_t s = steps::SameQuick(a, b);
  if (s == steps::kUndecided) s = CompareKernel(a, b, x, y, true);
  return (s != 0) == (kind == steps::skSame);
}
__attribute__((always_inline)) inline bool Settle(const TPiNode& n, LD a, LD b) {
  return SettleAs(n, n.Kind, a, b, n.Left ? nullptr : n.A, n.Right ? nullptr : n.B);
}

// A first operand within a constant's bounds: the general comparison.
[[gnu::noinline]] bool SettleInBand(const TPiNode& n, LD a) { return Settle(n, a, LoadX87(*n.B)); }

// A comparison against a constant: a first operand beyond its bounds
// decides. Marks: the operands' marks fall on a variable, so they are set;
// a node whose marks both fall on the program's sink leaves them (nothing
// reads the sink) and reads no line of its node but the first.
template <bool Marks = true>
__attribute__((always_inline)) inline bool Band(const TPiNode& n, LD a) {
  if constexpr (Marks) {
    *n.UseA = true;
    *n.UseB = true;
  }
  if (*n.NoneA) return true;
  if (InScale(std::fabs(a))) {
    // One branch for either side: which side is the data's own choice.
    const bool above = a > n.BandHi;
    if (above || a < n.BandLo) return above ? n.BandAbove : n.BandBelow;
    // The constant itself, as a text's comparison or a count often gives
    // it: equal, with no tolerance to weigh.
    if (a == LoadX87(*n.B)) return n.BandEqual;
  }
  return SettleInBand(n, a);
}

// The same for a value that is a whole number far inside 2^62 in
// magnitude, weighed against the bounds in whole numbers (TPiWholeBand):
// its float need not be made unless the bounds leave it open.
__attribute__((always_inline)) inline bool WholeBand(const TPiNode& n, int64_t v) {
  if (*n.NoneA) return true;
  const bool above = v > n.Whole.Above;
  if (above || v < n.Whole.Below) return above ? n.BandAbove : n.BandBelow;
  if (n.Whole.HasEqual && v == n.Whole.Equal) return n.BandEqual;
  return SettleInBand(n, static_cast<LD>(v));
}

// A comparison's bounds and constant in whole numbers, for the whole
// values below 2^62 in magnitude: v > Above exactly when v > BandHi, v <
// Below exactly when v < BandLo. A bound beyond 2^62 stays there; none is
// not a number (no operand would be beyond it).
TPiWholeBand WholeBandOf(const TPiNode& n) {
  constexpr LD kFar = 0x1p62L;
  const auto within = [&](LD x, LD nan) { return std::isnan(x) ? nan : std::max(-kFar, std::min(kFar, x)); };
  TPiWholeBand w;
  w.Above = static_cast<int64_t>(std::floor(within(n.BandHi, kFar)));
  w.Below = static_cast<int64_t>(std::ceil(within(n.BandLo, -kFar)));
  const LD c = LoadX87(*n.B);
  w.HasEqual = std::fabs(c) < kFar && c == std::floor(c);
  if (w.HasEqual) w.Equal = static_cast<int64_t>(c);
  return w;
}

// The place of a finite value of ten bytes in the order of the values:
// its magnitude's exponent and fraction to either side of the zeros, which
// share one place. A value the hardware keeps with its integer bit (or a
// zero or denormal, which has none) takes its place by its magnitude.
constexpr unsigned __int128 kZeroPlace = static_cast<unsigned __int128>(1) << 80;
inline unsigned __int128 PlaceOf(uint16_t signExp, uint64_t frac) {
  const unsigned __int128 magnitude = static_cast<unsigned __int128>(signExp & 0x7FFFu) << 64 | frac;
  return signExp & 0x8000u ? kZeroPlace - magnitude : kZeroPlace + magnitude;
}
// Exponents from this one on (magnitudes from 2^1023, infinities, not a
// number) leave the places to Band, which weighs the scale's end.
constexpr unsigned kPlacedExponentEnd = 16383 + 1023;

TPiBandKeys BandKeysOf(const TPiNode& n) {
  const auto place = [](float bound) {
    const TExtendedX87 x(static_cast<LD>(bound));
    return PlaceOf(x.AsExtRec80.SignExp, x.AsExtRec80.Frac);
  };
  TPiBandKeys k;
  k.Lo = std::isnan(n.BandLo) ? 0 : place(n.BandLo);
  k.Hi = std::isnan(n.BandHi) ? ~static_cast<unsigned __int128>(0) : place(n.BandHi);
  return k;
}

// ---- The nodes' evaluations, one per shape, chosen when the tree is made.

// A leaf against a constant: the leaf's ten bytes weighed against the
// bounds' places by integer comparisons, where an x87 load of ten bytes
// costs several times as much; a leaf within the bounds, or beyond the
// places' range, takes Band's course.
template <bool Marks>
bool TruthBandLeaf(TPiProc&, const TPiNode& n, TStrDll*) {
  uint64_t frac;
  uint16_t signExp;
  std::memcpy(&frac, n.A->AsBytes, sizeof frac);
  std::memcpy(&signExp, n.A->AsBytes + sizeof frac, sizeof signExp);
  const unsigned exponent = signExp & 0x7FFFu;
  if (exponent < kPlacedExponentEnd && (exponent == 0 || frac >> 63)) [[likely]] {
    if constexpr (Marks) {
      *n.UseA = true;
      *n.UseB = true;
    }
    if (*n.NoneA) return true;
    const unsigned __int128 place = PlaceOf(signExp, frac);
    const bool above = place > n.Keys.Hi;
    if (above || place < n.Keys.Lo) return above ? n.BandAbove : n.BandBelow;
  }
  return Band<Marks>(n, LoadX87(*n.A));
}

template <bool Marks>
bool TruthBandNode(TPiProc& P, const TPiNode& n, TStrDll* strDll) {
  return Band<Marks>(n, n.Left->Value(P, *n.Left, strDll));
}

// A comparison of two leaves, its kind fixed; without marks where both
// fall on the sink.
template <uint8_t Kind, bool Marks>
bool TruthCompareLeaves(TPiProc&, const TPiNode& n, TStrDll*) {
  const LD a = LoadX87(*n.A), b = LoadX87(*n.B);
  if constexpr (Marks) {
    *n.UseA = true;
    *n.UseB = true;
  }
  return SettleAs(n, Kind, a, b, n.A, n.B);
}

template <uint8_t Kind>
auto CompareLeavesOf(bool marks) {
  return marks ? TruthCompareLeaves<Kind, true> : TruthCompareLeaves<Kind, false>;
}

bool TruthCompare(TPiProc& P, const TPiNode& n, TStrDll* strDll) {
  LD a, b;
  Operands(P, n, strDll, a, b);
  *n.UseA = true;
  *n.UseB = true;
  return Settle(n, a, b);
}

bool TruthLogical(TPiProc& P, const TPiNode& n, TStrDll* strDll) {
  const bool isOr = n.Kind == steps::skOr;
  const LD shortCut = isOr ? 1 : 0;
  bool za, zb;
  if (n.RightFirst) {
    zb = LogicalOperand(P, n.Right, n.B, shortCut, strDll).Zero;
    za = LogicalOperand(P, n.Left, n.A, shortCut, strDll).Zero;
  } else {
    const TLogical a = LogicalOperand(P, n.Left, n.A, shortCut, strDll);
    za = a.Zero;
    // The jump around the second operand: its steps do not run, and the
    // first operand decides.
    zb = n.ShortCut && a.Exact ? za : LogicalOperand(P, n.Right, n.B, shortCut, strDll).Zero;
  }
  *n.UseA = true;
  *n.UseB = true;
  return isOr ? !(za && zb) : !(za || zb);
}

bool TruthNot(TPiProc& P, const TPiNode& n, TStrDll* strDll) {
  const bool z = LogicalOperand(P, n.Left, n.A, 0, strDll).Zero;
  *n.UseA = true;
  return z;
}

LD ValueOfTruth(TPiProc& P, const TPiNode& n, TStrDll* strDll) { return n.Truth(P, n, strDll) ? 1 : 0; }

// A leaf's value as a whole number of magnitude below 2^52, read from its
// ten bytes; false for any other value (a negative zero among them). Two
// such numbers add and subtract exactly in either form, so that the sum or
// difference of two whole leaves needs no x87 load of ten bytes.
__attribute__((always_inline)) inline bool WholeLeaf(const TExtendedX87& x, int64_t& v) {
  uint64_t frac;
  uint16_t signExp;
  std::memcpy(&frac, x.AsBytes, sizeof frac);
  std::memcpy(&signExp, x.AsBytes + sizeof frac, sizeof signExp);
  if (signExp == 0 && frac == 0) {
    v = 0;
    return true;
  }
  // Exponents below the bias wrap to large powers.
  const unsigned power = (signExp & 0x7FFFu) - 16383u;
  if (power > 51 || !(frac >> 63) || (frac << (power + 1)) != 0) return false;
  const auto magnitude = static_cast<int64_t>(frac >> (63 - power));
  v = signExp & 0x8000u ? -magnitude : magnitude;
  return true;
}

// Two whole numbers, each below 2^62 in magnitude and none a negative zero,
// combine exactly in the x87's 64 bits; Far: either may reach 2^62 (a
// node's whole value), so that a sum or difference is held below it as
// well, where two leaves (below 2^52) need no such test.
template <uint8_t Kind, bool Far>
__attribute__((always_inline)) inline bool WholeCombine(int64_t a, int64_t b, int64_t& r) {
  constexpr int64_t kFar = int64_t{1} << 62;
  if constexpr (Kind == steps::skAdd || Kind == steps::skSub) {
    r = Kind == steps::skAdd ? a + b : a - b;
    return !Far || (r < kFar && r > -kFar);
  } else {
    return !__builtin_mul_overflow(a, b, &r) && r < kFar && r > -kFar && (r != 0 || (a >= 0 && b >= 0));
  }
}

// The sum, difference or product of two whole leaves as a whole number
// below 2^62 in magnitude, exactly what the x87 arithmetic gives; false
// where it would not be one (a division, a product beyond that or a zero
// product of a negative factor, which the x87 gives as a negative zero).
template <uint8_t Kind>
__attribute__((always_inline)) inline bool WholeArith(const TPiNode& n, int64_t& r) {
  if constexpr (Kind == steps::skDiv) {
    return false;
  } else {
    int64_t a, b;
    return WholeLeaf(*n.A, a) && WholeLeaf(*n.B, b) && WholeCombine<Kind, false>(a, b, r);
  }
}

template <uint8_t Kind, bool Marks>
__attribute__((always_inline)) inline LD ArithLeaves(const TPiNode& n) {
  if (int64_t r; WholeArith<Kind>(n, r)) {
    if constexpr (Marks) {
      *n.UseA = true;
      *n.UseB = true;
    }
    return static_cast<LD>(r);
  }
  const LD a = LoadX87(*n.A), b = LoadX87(*n.B);
  if constexpr (Marks) {
    *n.UseA = true;
    *n.UseB = true;
  }
  return steps::StepArith(Kind, a, b);
}

template <uint8_t Kind, bool Marks>
LD ValueArithLeaves(TPiProc&, const TPiNode& n, TStrDll*) {
  return ArithLeaves<Kind, Marks>(n);
}

// Arithmetic over a node below on either side or both, its kind fixed.
template <uint8_t Kind, bool Marks>
__attribute__((always_inline)) inline LD ArithOverNode(TPiProc& P, const TPiNode& n, TStrDll* strDll) {
  LD a, b;
  Operands(P, n, strDll, a, b);
  if constexpr (Marks) {
    *n.UseA = true;
    *n.UseB = true;
  }
  return steps::StepArith(Kind, a, b);
}

template <uint8_t Kind, bool Marks>
LD ValueArith(TPiProc& P, const TPiNode& n, TStrDll* strDll) {
  return ArithOverNode<Kind, Marks>(P, n, strDll);
}

__attribute__((always_inline)) inline int64_t StrLenCount(const TPiNode& n) {
  *n.UseA = true;
  return static_cast<int64_t>(steps::FixedText(n.Call.Text1, n.Call.Len1).size());
}
__attribute__((always_inline)) inline LD StrLen(const TPiNode& n) { return static_cast<LD>(StrLenCount(n)); }

LD ValueStrLen(TPiProc&, const TPiNode& n, TStrDll*) { return StrLen(n); }

// A comparison against a constant over a node of two leaves or a STRLEN,
// the node below evaluated in place: the comparison's marks and the
// arithmetic's fall on the sink, STRLEN's own mark is set as its evaluation
// sets it.
template <uint8_t Kind>
bool TruthBandArithLeaves(TPiProc&, const TPiNode& n, TStrDll*) {
  if (int64_t r; WholeArith<Kind>(*n.Left, r)) return WholeBand(n, r);
  return Band<false>(n, ArithLeaves<Kind, false>(*n.Left));
}
bool TruthBandStrLen(TPiProc&, const TPiNode& n, TStrDll*) { return WholeBand(n, StrLenCount(*n.Left)); }
// The same over arithmetic with a node below, that node called.
template <uint8_t Kind>
bool TruthBandArith(TPiProc& P, const TPiNode& n, TStrDll* strDll) {
  return Band<false>(n, ArithOverNode<Kind, false>(P, *n.Left, strDll));
}

// The same over arithmetic of a node of two leaves (Inner) and a leaf
// ("A * 2 - B", "A + B + D"), none of them with a mark on a variable: where
// all three leaves hold whole numbers and every result is one below 2^62
// in magnitude, the value is made and weighed in whole numbers; anything
// else takes the course above.
template <uint8_t Kind, uint8_t Inner>
bool TruthBandArithOverWhole(TPiProc& P, const TPiNode& n, TStrDll* strDll) {
  const TPiNode& arith = *n.Left;
  if (int64_t a, b, r; WholeArith<Inner>(*arith.Left, a) && WholeLeaf(*arith.B, b) &&
                       WholeCombine<Kind, true>(a, b, r)) [[likely]]
    return WholeBand(n, r);
  return Band<false>(n, ArithOverNode<Kind, false>(P, arith, strDll));
}

// A comparison against a constant over a leaf divided by a leaf that holds
// a positive power of two ("C / 4 > 100"): the x87 quotient is the
// dividend's fraction under an exponent lowered by the power's, exactly,
// as long as it stays a normal value (or the dividend is a zero, which
// keeps its bytes), and is weighed by its place as a leaf is
// (TruthBandLeaf). Any other pair, and a quotient within the bounds, takes
// the division's course.
bool TruthBandLeafByPower(TPiProc&, const TPiNode& n, TStrDll*) {
  const TPiNode& div = *n.Left;
  uint64_t frac, divisorFrac;
  uint16_t signExp, divisorSignExp;
  std::memcpy(&frac, div.A->AsBytes, sizeof frac);
  std::memcpy(&signExp, div.A->AsBytes + sizeof frac, sizeof signExp);
  std::memcpy(&divisorFrac, div.B->AsBytes, sizeof divisorFrac);
  std::memcpy(&divisorSignExp, div.B->AsBytes + sizeof divisorFrac, sizeof divisorSignExp);
  const int exponent = signExp & 0x7FFF;
  // A positive normal power of two: its integer bit alone, sign clear.
  if (divisorFrac == uint64_t{1} << 63 && divisorSignExp != 0 && divisorSignExp < 0x7FFF) [[likely]] {
    const int quotient = exponent - (divisorSignExp - 16383);
    const bool zero = exponent == 0 && frac == 0;
    if (zero || (exponent != 0 && exponent != 0x7FFF && frac >> 63 && quotient >= 1 &&
                 quotient < static_cast<int>(kPlacedExponentEnd))) [[likely]] {
      if (*n.NoneA) return true;
      const uint16_t quotientSignExp =
          zero ? signExp : static_cast<uint16_t>((signExp & 0x8000u) | static_cast<unsigned>(quotient));
      const unsigned __int128 place = PlaceOf(quotientSignExp, frac);
      const bool above = place > n.Keys.Hi;
      if (above || place < n.Keys.Lo) return above ? n.BandAbove : n.BandBelow;
    }
  }
  return Band<false>(n, ArithLeaves<steps::skDiv, false>(div));
}

using TTruthEval = bool (*)(TPiProc&, const TPiNode&, TStrDll*);

// A node's truth by the evaluation given, in place; null: its own, called.
template <TTruthEval Eval>
__attribute__((always_inline)) inline bool TruthBy(TPiProc& P, const TPiNode& n, TStrDll* strDll) {
  if constexpr (Eval == nullptr)
    return n.Truth(P, n, strDll);
  else
    return Eval(P, n, strDll);
}

// An AND or OR with its short cut over two truths, whose own marks fall on
// no variable: the first truth alone decides when the short cut is taken.
// The truths below of the usual shapes are evaluated in place.
template <bool IsAnd, TTruthEval Left, TTruthEval Right>
bool TruthLogicalOf(TPiProc& P, const TPiNode& n, TStrDll* strDll) {
  if constexpr (IsAnd)
    return TruthBy<Left>(P, *n.Left, strDll) && TruthBy<Right>(P, *n.Right, strDll);
  else
    return TruthBy<Left>(P, *n.Left, strDll) || TruthBy<Right>(P, *n.Right, strDll);
}

// A NOT of a truth whose own mark falls on no variable.
template <TTruthEval Below>
bool TruthNotOf(TPiProc& P, const TPiNode& n, TStrDll* strDll) {
  return !TruthBy<Below>(P, *n.Left, strDll);
}

// The truths an AND, OR or NOT evaluates in place, and null for any other.
constexpr TTruthEval kInPlace[] = {TruthBandLeaf<false>, TruthBandStrLen,
                                   TruthLogicalOf<true, TruthBandLeaf<false>, TruthBandLeaf<false>>, nullptr};
constexpr size_t kInPlaceCount = sizeof kInPlace / sizeof kInPlace[0];

// The place of a node's truth among them; the last, null, for any other.
size_t InPlaceIndex(TTruthEval eval) {
  size_t i = 0;
  while (i + 1 < kInPlaceCount && kInPlace[i] != eval) ++i;
  return i;
}

template <size_t... I>
constexpr auto LogicalEvaluations(std::index_sequence<I...>) {
  constexpr size_t n = kInPlaceCount;
  return std::array<std::array<TTruthEval, n * n>, 2>{
      {{TruthLogicalOf<false, kInPlace[I / n], kInPlace[I % n]>...},
       {TruthLogicalOf<true, kInPlace[I / n], kInPlace[I % n]>...}}};
}
// By AND, then the places of the first and the second truth.
constexpr auto kLogicalEvaluations = LogicalEvaluations(std::make_index_sequence<kInPlaceCount * kInPlaceCount>());

template <size_t... I>
constexpr auto NotEvaluations(std::index_sequence<I...>) {
  return std::array<TTruthEval, kInPlaceCount>{TruthNotOf<kInPlace[I]>...};
}
constexpr auto kNotEvaluations = NotEvaluations(std::make_index_sequence<kInPlaceCount>());

// A function with a body of its own, called straight: no switch over the
// operations between the node and the function's work. The value as the
// body gives it, or from the cell it wrote.
template <size_t Oper>
__attribute__((always_inline)) inline LD Call(TPiProc& P, const TPiNode& n) {
  P.i_Lex = n.Pos;
  if constexpr (steps::kHasFunctionValue[Oper]) {
    return steps::kFunctionValues[Oper](P, *n.Lex);
  } else {
    steps::kFunctionBodies[Oper](P, *n.Lex);
    return LoadX87(*n.Lex->rez);
  }
}

template <size_t Oper>
LD ValueCall(TPiProc& P, const TPiNode& n, TStrDll*) {
  return Call<Oper>(P, n);
}

// A comparison against a constant over a function's call, the call made in
// place: the comparison's marks fall on the sink.
template <size_t Oper>
bool TruthBandCall(TPiProc& P, const TPiNode& n, TStrDll*) {
  return Band<false>(n, Call<Oper>(P, *n.Left));
}

// ---- The functions on a course of their own: the body over the operands
// the node resolved, with the value, cell, text and marks of the lexeme's
// body.

using steps::FixedText;
using steps::kNoLength;

// STRCOMP's sign. It never fails, so it leaves the failure position as it
// is: a function that may fail sets its own. Marks: its operands' marks
// fall on a variable, so they are set (those on the sink are left).
template <bool Marks>
__attribute__((always_inline)) inline int StrCompSign(const TPiNode& f) {
  const int c = CompareTexts(FixedText(f.Call.Text1, f.Call.Len1), FixedText(f.Call.Text2, f.Call.Len2), false);
  StoreWholeX87(*f.Call.Rez, c);
  if constexpr (Marks) {
    *f.UseA = true;
    *f.UseB = true;
  }
  return c;
}

template <bool Marks>
LD ValueStrComp(TPiProc&, const TPiNode& n, TStrDll*) {
  return static_cast<LD>(StrCompSign<Marks>(n));
}

// A comparison against a constant over STRCOMP: its truth for the sign,
// found when the tree was made.
template <bool Marks>
bool TruthSignStrComp(TPiProc&, const TPiNode& n, TStrDll*) {
  const int c = StrCompSign<Marks>(*n.Left);
  if (*n.NoneA) return true;
  return (n.SignTruths >> (c + 1)) & 1;
}

// DTDIFF of two bound dates in a unit of fixed length: whole days in
// integers, handed on as such (whole), the cell written; any other pair
// takes the body's general course, which may fail at the node's position,
// and its value is handed on (other).
template <bool Marks, typename TWhole, typename TOther>
__attribute__((always_inline)) inline auto DtDiffDays(TPiProc& P, const TPiNode& f, TWhole whole, TOther other) {
  if (int64_t r; WholeDaysDiffIn(*f.A, *f.B, f.Call.Count, r)) [[likely]] {
    StoreWholeX87(*f.Call.Rez, r);
    if constexpr (Marks) {
      *f.UseA = true;
      *f.UseB = true;
    }
    return whole(r);
  }
  P.i_Lex = f.Pos;
  return other(steps::DtDiffValue(P, *f.Lex));
}

template <bool Marks>
LD ValueDtDiffDays(TPiProc& P, const TPiNode& n, TStrDll*) {
  return DtDiffDays<Marks>(P, n, [](int64_t r) { return static_cast<LD>(r); }, [](LD v) { return v; });
}
template <bool Marks>
bool TruthBandDtDiffDays(TPiProc& P, const TPiNode& n, TStrDll*) {
  return DtDiffDays<Marks>(
      P, *n.Left, [&](int64_t r) { return WholeBand(n, r); }, [&](LD v) { return Band<false>(n, v); });
}

// COPY and CONCAT, which may fail at the node's position.
LD CopyAt(TPiProc& P, const TPiNode& f) {
  P.i_Lex = f.Pos;
  return steps::CopyNode(P, f);
}
template <bool Marks>
LD ConcatAt(TPiProc& P, const TPiNode& f) {
  P.i_Lex = f.Pos;
  return steps::ConcatNode<Marks>(P, f);
}

using TOwnCourse = LD (*)(TPiProc&, const TPiNode&);

template <TOwnCourse Body>
LD ValueOwn(TPiProc& P, const TPiNode& n, TStrDll*) {
  return Body(P, n);
}

// A comparison against a constant over such a function, its marks on the
// sink.
template <TOwnCourse Body>
bool TruthBandOwn(TPiProc& P, const TPiNode& n, TStrDll*) {
  return Band<false>(n, Body(P, *n.Left));
}

// The in-place evaluation over arithmetic of each kind, or over a call of
// each function, for the node below's own evaluation; null for none.
template <uint8_t... Kind>
TTruthEval BandOverArith(const TPiNode& below) {
  TTruthEval found = nullptr;
  ((found = below.Value == ValueArithLeaves<Kind, false> ? TruthBandArithLeaves<Kind>
            : below.Value == ValueArith<Kind, false>     ? TruthBandArith<Kind>
                                                         : found),
   ...);
  return found;
}
template <size_t... Oper>
TTruthEval BandOverCall(const TPiNode& below) {
  TTruthEval found = nullptr;
  ((found = below.Value == ValueCall<Oper> ? TruthBandCall<Oper> : found), ...);
  return found;
}

// The in-place evaluation over arithmetic of each kind whose first operand
// is arithmetic of two leaves of each kind and whose second is a leaf, the
// steps in their order; null for none.
template <uint8_t Kind, uint8_t... Inner>
TTruthEval BandOverWholeOf(const TPiNode& below) {
  TTruthEval found = nullptr;
  if (below.Value != ValueArith<Kind, false> || !below.Left || below.Right || below.RightFirst) return found;
  ((found = below.Left->Value == ValueArithLeaves<Inner, false> ? TruthBandArithOverWhole<Kind, Inner> : found),
   ...);
  return found;
}
template <uint8_t... Kind>
TTruthEval BandOverWhole(const TPiNode& below) {
  TTruthEval found = nullptr;
  ((found = found ? found : BandOverWholeOf<Kind, steps::skMul, steps::skAdd, steps::skSub>(below)), ...);
  return found;
}

// The evaluations that weigh a whole value against the bounds in whole
// numbers (TPiWholeBand).
template <uint8_t... Kind>
bool WeighsWholeOverWhole(TTruthEval e) {
  return ((e == TruthBandArithOverWhole<Kind, steps::skMul> || e == TruthBandArithOverWhole<Kind, steps::skAdd> ||
           e == TruthBandArithOverWhole<Kind, steps::skSub>) ||
          ...);
}
bool WeighsWhole(TTruthEval e) {
  return e == TruthBandStrLen || e == TruthBandDtDiffDays<true> || e == TruthBandDtDiffDays<false> ||
         e == TruthBandArithLeaves<steps::skMul> || e == TruthBandArithLeaves<steps::skAdd> ||
         e == TruthBandArithLeaves<steps::skSub> || WeighsWholeOverWhole<steps::skMul, steps::skAdd, steps::skSub>(e);
}

// A comparison against a constant over the node below: in place where that
// node is arithmetic, a STRLEN or a call that gives its value.
TTruthEval BandOverNode(const TPiNode& below, bool marks) {
  if (marks) return TruthBandNode<true>;
  if (below.Value == ValueStrLen) return TruthBandStrLen;
  if (below.Value == ValueArithLeaves<steps::skDiv, false>) return TruthBandLeafByPower;
  if (TTruthEval e = BandOverWhole<steps::skMul, steps::skAdd, steps::skSub>(below)) return e;
  if (TTruthEval e = BandOverArith<steps::skMul, steps::skDiv, steps::skAdd, steps::skSub>(below)) return e;
  if (TTruthEval e = BandOverCall<steps::kOpCopy, steps::kOpStrComp, steps::kOpDtDiff>(below)) return e;
  if (below.Value == ValueStrComp<true>) return TruthSignStrComp<true>;
  if (below.Value == ValueStrComp<false>) return TruthSignStrComp<false>;
  if (below.Value == ValueDtDiffDays<true>) return TruthBandDtDiffDays<true>;
  if (below.Value == ValueDtDiffDays<false>) return TruthBandDtDiffDays<false>;
  if (below.Value == ValueOwn<CopyAt>) return TruthBandOwn<CopyAt>;
  if (below.Value == ValueOwn<ConcatAt<true>>) return TruthBandOwn<ConcatAt<true>>;
  if (below.Value == ValueOwn<ConcatAt<false>>) return TruthBandOwn<ConcatAt<false>>;
  return TruthBandNode<false>;
}

// The truths of a comparison against a constant for the signs -1, 0 and 1
// of the node below, as its band gives them for an operand that is not
// none.
uint8_t SignTruthsOf(const TPiNode& n) {
  static const bool kNotNone = false;
  TPiNode probe = n;
  probe.NoneA = &kNotNone;
  uint8_t truths = 0;
  for (int c = -1; c <= 1; ++c)
    if (Band<false>(probe, static_cast<LD>(c))) truths |= static_cast<uint8_t>(1u << (c + 1));
  return truths;
}

template <uint8_t Kind>
auto ArithOf(bool leaves, bool marks) {
  if (leaves) return marks ? ValueArithLeaves<Kind, true> : ValueArithLeaves<Kind, false>;
  return marks ? ValueArith<Kind, true> : ValueArith<Kind, false>;
}

template <size_t Oper>
constexpr auto EvaluationOf() -> decltype(TPiNode::Value) {
  if constexpr (steps::kHasFunctionBody[Oper])
    return ValueCall<Oper>;
  else
    return nullptr;
}

// A function node's evaluation by the function's code: its body's own (a
// tree takes no function without one, FunctionTaken).
template <size_t... Oper>
constexpr auto FunctionEvaluations(std::index_sequence<Oper...>) {
  return std::array<decltype(TPiNode::Value), sizeof...(Oper)>{EvaluationOf<Oper>()...};
}
constexpr auto kFunctionEvaluations =
    FunctionEvaluations(std::make_index_sequence<steps::kFunctionBodies.size()>());

auto FunctionEvaluation(uint8_t oper) -> decltype(TPiNode::Value) { return kFunctionEvaluations[oper]; }

// The evaluation of a function on a course of its own (its operands
// resolved, Rez set), or its body's; marks: a mark of its operands (CONCAT's
// third too) falls on a variable.
auto FunctionEvaluationOf(const TPiNode& n, bool marks, const bool* sink) -> decltype(TPiNode::Value) {
  if (n.Call.Rez) {
    switch (n.Lex->oper) {
      case steps::kOpStrComp: return marks ? ValueStrComp<true> : ValueStrComp<false>;
      case steps::kOpDtDiff: return marks ? ValueDtDiffDays<true> : ValueDtDiffDays<false>;
      case steps::kOpCopy: return ValueOwn<CopyAt>;
      case steps::kOpConcat:
        return marks || n.UseC != sink ? ValueOwn<ConcatAt<true>> : ValueOwn<ConcatAt<false>>;
      default: break;
    }
  }
  return FunctionEvaluation(n.Lex->oper);
}

// The evaluation of a node's shape; sink is where the steps mark an operand
// that is no variable.
void ChooseEvaluation(TPiNode& n, const bool* sink) {
  const bool leaves = !n.Left && !n.Right;
  // Either operand's mark falls on a variable (a unary node has no second).
  const bool marks = n.UseA != sink || (n.UseB && n.UseB != sink);
  switch (n.Kind) {
    case steps::skCompare:
    case steps::skSame:
    case steps::skDiffer:
      if (n.Band)
        n.Truth = n.Left ? BandOverNode(*n.Left, marks) : marks ? TruthBandLeaf<true> : TruthBandLeaf<false>;
      else if (!leaves)
        n.Truth = TruthCompare;
      else
        n.Truth = n.Kind == steps::skSame     ? CompareLeavesOf<steps::skSame>(marks)
                  : n.Kind == steps::skDiffer ? CompareLeavesOf<steps::skDiffer>(marks)
                                              : CompareLeavesOf<steps::skCompare>(marks);
      break;
    case steps::skAnd:
    case steps::skOr:
      n.Truth = TruthLogical;
      if (n.ShortCut && !n.RightFirst && n.Left && n.Right && IsTruthKind(n.Left->Kind) &&
          IsTruthKind(n.Right->Kind) && n.UseA == sink && n.UseB == sink)
        n.Truth = kLogicalEvaluations[n.Kind == steps::skAnd][InPlaceIndex(n.Left->Truth) * kInPlaceCount +
                                                              InPlaceIndex(n.Right->Truth)];
      break;
    case steps::skNot:
      n.Truth = n.Left && IsTruthKind(n.Left->Kind) && n.UseA == sink ? kNotEvaluations[InPlaceIndex(n.Left->Truth)]
                                                                      : TruthNot;
      break;
    case steps::skMul: n.Value = ArithOf<steps::skMul>(leaves, marks); break;
    case steps::skDiv: n.Value = ArithOf<steps::skDiv>(leaves, marks); break;
    case steps::skAdd: n.Value = ArithOf<steps::skAdd>(leaves, marks); break;
    case steps::skSub: n.Value = ArithOf<steps::skSub>(leaves, marks); break;
    case steps::skStrLen: n.Value = ValueStrLen; break;
    default: n.Value = FunctionEvaluationOf(n, marks, sink); break;
  }
  if (n.Truth == TruthSignStrComp<true> || n.Truth == TruthSignStrComp<false>) n.SignTruths = SignTruthsOf(n);
  if (WeighsWhole(n.Truth)) n.Whole = WholeBandOf(n);
  if (n.Truth == TruthBandLeaf<true> || n.Truth == TruthBandLeaf<false> || n.Truth == TruthBandLeafByPower)
    n.Keys = BandKeysOf(n);
  if (n.Truth) n.Value = ValueOfTruth;
}

}  // namespace

namespace {

// A step's value waiting in its result cell for the step that reads it.
struct TWaiting {
  const TExtendedX87* Cell;
  const TPiNode* Node;
  bool operator==(const TWaiting&) const = default;
};

// A jump around the second operand of the AND or OR at Target: what waited
// when it was met.
struct TOpenJump {
  int32_t Target;
  std::vector<TWaiting> Before;
};

class TTreeBuilder {
 public:
  explicit TTreeBuilder(TPiProc& p) : P(p) {}

  std::unique_ptr<TPiTree> Build();

 private:
  TPiProc& P;
  std::vector<const TExtendedX87*> Written;  // every step's result cell
  std::vector<TWaiting> Waiting;
  std::vector<TOpenJump> Open;

  bool IsWritten(const TExtendedX87* cell) const {
    return std::find(Written.begin(), Written.end(), cell) != Written.end();
  }
  // The node whose value waits in the cell, taken; null for a cell no
  // step writes (read in place). False for a cell a step writes whose value
  // is not waiting: the read would see another record's value or a value
  // read before.
  bool Take(const TExtendedX87* cell, const TPiNode*& node) {
    for (size_t k = Waiting.size(); k-- > 0;)
      if (Waiting[k].Cell == cell) {
        node = Waiting[k].Node;
        Waiting.erase(Waiting.begin() + static_cast<std::ptrdiff_t>(k));
        return true;
      }
    node = nullptr;
    return !IsWritten(cell);
  }
  bool Jump(int32_t i, const TPiStep& S);
  bool Node(int32_t i, const TPiStep& S, TPiNode& node);
};

bool TTreeBuilder::Jump(int32_t i, const TPiStep& S) {
  const int32_t t = S.Jump;
  if (t <= i || t >= P.StepCount) return false;
  const TPiStep& target = P.Steps[static_cast<size_t>(t)];
  const bool andJump = target.Kind == steps::skAnd && S.Flag == 0;
  const bool orJump = target.Kind == steps::skOr && S.Flag == 1;
  if ((!andJump && !orJump) || target.A != S.A) return false;
  // Jumps nest: one inside another's second operand ends inside it.
  if (!Open.empty() && t >= Open.back().Target) return false;
  // The tested value waits for the AND or OR, or is read in place.
  const bool waits = std::any_of(Waiting.begin(), Waiting.end(), [&](const TWaiting& w) { return w.Cell == S.A; });
  if (!waits && IsWritten(S.A)) return false;
  Open.push_back({t, Waiting});
  return true;
}

// A double's bound widened to a float: at most (FloatBelow) or at least
// (FloatAbove) the double; beyond the floats' range the largest float or an
// infinity, and NaN stays NaN (no operand is beyond it).
float FloatBelow(double d) {
  constexpr float kMax = std::numeric_limits<float>::max(), kInf = std::numeric_limits<float>::infinity();
  if (std::isnan(d)) return std::numeric_limits<float>::quiet_NaN();
  if (d >= kMax) return kMax;
  if (d < -kMax) return -kInf;
  float f = static_cast<float>(d);
  if (static_cast<double>(f) > d) f = std::nextafter(f, -kInf);
  return f;
}
float FloatAbove(double d) { return -FloatBelow(-d); }

// A text operand's pointers, an absent text's (either null) those of an
// empty one.
void ResolveText(const char* chars, const int32_t* len, const char*& t, const int32_t*& n) {
  t = chars && len ? chars : "";
  n = chars && len ? len : &kNoLength;
}

// A function whose body reads nothing of its lexeme that changes between
// records but the buffers its pointers name takes a course of its own:
// its operands resolved here (Rez set), the node's marks its own.
void ResolveCall(const TLexema& L, bool* sink, TPiNode& node) {
  static const uint8_t kNotEmpty = 0;
  // The text functions write their result cell's text slots, which the
  // loader binds with the cell.
  if (!L.rezStr || !L.rezLen) return;
  switch (L.oper) {
    case steps::kOpStrComp:
      ResolveText(L.strfuncfor1, L.lenptrstrfuncfor1, node.Call.Text1, node.Call.Len1);
      ResolveText(L.strfuncfor2, L.lenptrstrfuncfor2, node.Call.Text2, node.Call.Len2);
      break;
    case steps::kOpConcat:
      ResolveText(L.strfuncfor1, L.lenptrstrfuncfor1, node.Call.Text1, node.Call.Len1);
      ResolveText(L.strfuncfor2, L.lenptrstrfuncfor2, node.Call.Text2, node.Call.Len2);
      ResolveText(L.copyfor1, L.lenptrstrfuncfor3, node.Call.Text3, node.Call.Len3);
      node.UseC = L.Var3Usage ? L.Var3Usage : sink;
      break;
    case steps::kOpCopy:
      // The field's current value from the part's first place on (a place
      // before the first is the first).
      ResolveText(L.ValueBuffStrPtr, L.ValueBuffLenPtr, node.Call.Text1, node.Call.Len1);
      node.Empty = L.copyIsEmptyPtr ? L.copyIsEmptyPtr : &kNotEmpty;
      node.Call.Start = std::max(L.copyfor2, 0);
      node.Call.Count = L.copyfor3;
      break;
    case steps::kOpDtDiff:
      // Two dates bound at loading (a text operand is read by the body
      // each record) and a unit of fixed length.
      if (!L.arg1 || !L.arg2 || !L.ValueBuffFChPtr) return;
      node.Call.Count = UnitsPerDay(L.ValueBuffFChPtr[0]);
      if (!node.Call.Count) return;
      break;
    default: return;
  }
  node.Call.Rez = L.rez;
}

bool TTreeBuilder::Node(int32_t i, const TPiStep& S, TPiNode& node) {
  node.Kind = S.Kind;
  node.Accept = S.Accept;
  node.Band = S.Band;
  node.BandAbove = S.BandAbove;
  node.BandBelow = S.BandBelow;
  // Equal: the same, and neither greater nor less.
  node.BandEqual = S.Kind == steps::skCompare ? (S.Accept >> 1) & 1 : S.Kind == steps::skSame;
  node.BandLo = FloatBelow(S.BandLo);
  node.BandHi = FloatAbove(S.BandHi);
  node.A = S.A;
  node.B = S.B;
  node.NoneA = S.NoneA;
  node.NoneB = S.NoneB;
  node.UseA = S.UseA;
  node.UseB = S.UseB;
  if (S.Kind == steps::skStrLen) ResolveText(S.Chars, S.Len, node.Call.Text1, node.Call.Len1);
  node.Lex = S.Lex;
  node.Pos = i;
  if (S.Kind == steps::skFunction && !FunctionTaken(S.Lex->oper)) return false;
  if (S.Kind == steps::skFunction && S.Lex->rez) ResolveCall(*S.Lex, &P.MarkSink, node);
  if (S.Kind == steps::skTextAdd || !S.Lex->rez) return false;
  const bool jumpedTo = !Open.empty() && Open.back().Target == i;
  if (jumpedTo) {
    // Between the jump and here only the second operand's steps ran: what
    // waited at the jump waits still, with the second operand's value.
    const std::vector<TWaiting>& before = Open.back().Before;
    if (Waiting.size() < before.size() || Waiting.size() > before.size() + 1 ||
        !std::equal(before.begin(), before.end(), Waiting.begin()))
      return false;
    if (Waiting.size() > before.size() && Waiting.back().Cell != S.B) return false;
    node.ShortCut = true;
    Open.pop_back();
  }
  if (IsBinaryKind(S.Kind) || S.Kind == steps::skNot) {
    const bool two = S.Kind != steps::skNot;
    // A value read twice is taken once: the second read finds it gone and
    // refuses the tree; a field read twice is read in place twice.
    if (!Take(S.A, node.Left) || (two && !Take(S.B, node.Right))) return false;
    if (!two) node.B = nullptr;
    if (node.Left && node.Right) node.RightFirst = node.Right->Pos < node.Left->Pos;
  }
  return !(S.Band && node.Right);
}

std::unique_ptr<TPiTree> TTreeBuilder::Build() {
  const int32_t n = P.StepCount;
  if (P.StepsState <= 0 || n <= 0 || static_cast<int32_t>(P.Steps.size()) != n || P.HasStrFmt)
    return nullptr;
  for (const TPiStep& S : P.Steps)
    if (S.Kind != steps::skJump && S.Lex->rez) Written.push_back(S.Lex->rez);
  auto tree = std::make_unique<TPiTree>();
  // Reserved once: the nodes point at one another.
  tree->Nodes.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    const TPiStep& S = P.Steps[static_cast<size_t>(i)];
    if (S.Kind == steps::skJump) {
      if (!Jump(i, S)) return nullptr;
      continue;
    }
    TPiNode node;
    if (!Node(i, S, node)) return nullptr;
    // A value still waiting in the cell would be lost.
    if (std::any_of(Waiting.begin(), Waiting.end(), [&](const TWaiting& w) { return w.Cell == S.Lex->rez; }))
      return nullptr;
    ChooseEvaluation(node, &P.MarkSink);
    tree->Nodes.push_back(node);
    Waiting.push_back({S.Lex->rez, &tree->Nodes.back()});
  }
  // One value left, the last step's: the program's result.
  if (!Open.empty() || Waiting.size() != 1 || P.Steps.back().Kind == steps::skJump ||
      Waiting.front().Node != &tree->Nodes.back() || P.LastRez != P.Steps.back().Lex->rez)
    return nullptr;
  tree->Unwritten.assign(P.MMod.size(), false);
  for (const TPiNode& node : tree->Nodes)
    if (node.Kind != steps::skFunction && !P.MMod.empty() && node.Lex->rez >= P.MMod.data() &&
        node.Lex->rez < P.MMod.data() + P.MMod.size())
      tree->Unwritten[static_cast<size_t>(node.Lex->rez - P.MMod.data())] = true;
  return tree;
}

// The functions that give a text in their result cell's string slot: COPY,
// GETDATE, GETTIME, CONCAT.
bool GivesText(uint8_t oper) { return oper == 13 || oper == 26 || oper == 27 || oper == 34; }

}  // namespace

namespace tree {

namespace {

template <uint8_t... Kind>
bool ShapeOfArith(TTruthEval e, TTruthShape& shape) {
  return ((e == TruthBandArithLeaves<Kind> ? (shape = {.Kind = TTruthShape::kBandArith, .Arith = Kind}, true)
                                            : false) ||
          ...);
}

template <uint8_t Kind, uint8_t... Inner>
bool ShapeOfArithOverOf(TTruthEval e, TTruthShape& shape) {
  return ((e == TruthBandArithOverWhole<Kind, Inner>
               ? (shape = {.Kind = TTruthShape::kBandArithOver, .Arith = Kind, .Inner = Inner}, true)
               : false) ||
          ...);
}
template <uint8_t... Kind>
bool ShapeOfArithOver(TTruthEval e, TTruthShape& shape) {
  return (ShapeOfArithOverOf<Kind, steps::skMul, steps::skAdd, steps::skSub>(e, shape) || ...);
}

template <size_t N>
bool Among(TTruthEval e, const std::array<TTruthEval, N>& evaluations) {
  return std::find(evaluations.begin(), evaluations.end(), e) != evaluations.end();
}

}  // namespace

TTruthShape TruthShapeOf(const TPiNode& n) {
  const TTruthEval e = n.Truth;
  TTruthShape shape;
  if (e == TruthBandLeaf<true> || e == TruthBandLeaf<false>)
    return {.Kind = TTruthShape::kBandLeaf, .Marks = e == TruthBandLeaf<true>};
  // A quotient by a power of two is the x87's quotient, which the course of
  // a division of two leaves gives as well.
  if (e == TruthBandLeafByPower) return {.Kind = TTruthShape::kBandArith, .Arith = steps::skDiv};
  if (ShapeOfArith<steps::skMul, steps::skDiv, steps::skAdd, steps::skSub>(e, shape)) return shape;
  if (ShapeOfArithOver<steps::skMul, steps::skDiv, steps::skAdd, steps::skSub>(e, shape)) return shape;
  if (e == TruthBandStrLen) return {.Kind = TTruthShape::kBandStrLen};
  // An AND or OR of two truths by their own evaluations, each called or
  // made in place; a NOT of one.
  if (Among(e, kLogicalEvaluations[1])) return {.Kind = TTruthShape::kAnd};
  if (Among(e, kLogicalEvaluations[0])) return {.Kind = TTruthShape::kOr};
  if (Among(e, kNotEvaluations)) return {.Kind = TTruthShape::kNot};
  if (e == TruthCompareLeaves<steps::skCompare, false> || e == TruthCompareLeaves<steps::skCompare, true> ||
      e == TruthCompareLeaves<steps::skSame, false> || e == TruthCompareLeaves<steps::skSame, true> ||
      e == TruthCompareLeaves<steps::skDiffer, false> || e == TruthCompareLeaves<steps::skDiffer, true> ||
      e == TruthSignStrComp<true> || e == TruthSignStrComp<false>)
    return {.Kind = TTruthShape::kCall};
  return shape;
}

}  // namespace tree

void PiTreeMake(TPiProc& proc) {
  proc.Tree = TTreeBuilder(proc).Build();
  proc.TreeRoot = proc.Tree ? &proc.Tree->Nodes.back() : nullptr;
  proc.TreeTruth = proc.TreeRoot && IsTruthKind(proc.TreeRoot->Kind);
  // No node gives a text and the slot holds none since loading: no run
  // gives one.
  proc.TreeNoText = proc.TreeRoot && !(proc.LastRezStr && *proc.LastRezStr) &&
                    std::none_of(proc.Tree->Nodes.begin(), proc.Tree->Nodes.end(), [](const TPiNode& n) {
                      return n.Kind == steps::skFunction && GivesText(n.Lex->oper);
                    });
  proc.TreeBare =
      proc.TreeTruth && proc.TreeNoText && proc.RuleVarUsage.empty() && !proc.TextResult && !proc.HasStrFmt;
}

}  // namespace zavek::pi
