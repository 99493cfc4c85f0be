#pragma once
// The tree form of a program: its steps as nodes whose operands are either
// read in place (a field's, a variable's or a constant's value) or given by
// the node below, in a register. A rule such as "A + B > 150" or
// "A > 10 AND B < 50" then runs with no cell written and no step loop: the
// values of the steps' result cells were only ever read by the next step.
//
// The tree is made from the steps at a program's first run, where every
// step's result is read exactly once by a later step (or is the program's
// result) and every jump is the short cut of an AND or OR around its second
// operand. Any other program keeps its steps. The tree gives the steps'
// result, marks, text and failure position bit for bit; only the result
// cells of its arithmetic, comparison and logical nodes stay unwritten
// (Unwritten), which nothing but the next step ever read. A function node
// runs its function's body (steps::kFunctionBodies, or the same body that
// also gives its value, steps::kFunctionValues) over its lexeme, which
// writes its cell as before; STRCOMP, DTDIFF, COPY and CONCAT run theirs
// over the operands their node resolved once (TPiCallOperands).
#include <cstdint>
#include <cstring>
#include <vector>

#include "rules/PiProc.h"
#include "rules/PiSteps.h"

namespace zavek::pi {

// STRLEN's text and its live length (Text1, Len1), or what the body of a
// function on a course of its own (STRCOMP, DTDIFF, COPY, CONCAT) reads of
// its lexeme that stays the same from record to record, resolved when the
// tree is made. Its node's A and B are its date operands, NoneA its none
// flag and UseA, UseB and UseC its marks, with the sink for a mark that
// falls on no variable; an absent text reads as an empty one.
struct TPiCallOperands {
  TExtendedX87* Rez = nullptr;
  const char* Text1 = nullptr;
  const char* Text2 = nullptr;
  const char* Text3 = nullptr;
  const int32_t* Len1 = nullptr;
  const int32_t* Len2 = nullptr;
  const int32_t* Len3 = nullptr;
  // COPY: its part's first place and length; DTDIFF: Count is its unit's
  // count in a day.
  int32_t Start = 0, Count = 0;
};

// A comparison against a constant over a node whose value is a whole
// number far inside 2^62 in magnitude (STRLEN's, DTDIFF's of whole days):
// its bounds and constant as whole numbers, so that such a value is
// weighed against them in integers. Below and Above: a value below Below
// is below the bounds (BandLo), one above Above above them (BandHi).
struct TPiWholeBand {
  int64_t Below = 0, Above = 0;
  int64_t Equal = 0;  // the constant, when it is a whole number (HasEqual)
  bool HasEqual = false;
};

// A comparison against a constant over a leaf: its bounds (BandLo,
// BandHi) as places in the order of the values of ten bytes (see
// TruthBandLeaf), so that a leaf beyond them is told by integer
// comparisons of its bytes; a bound that is not a number as a place no
// value passes.
struct TPiBandKeys {
  unsigned __int128 Lo = 0, Hi = 0;
};

// The operands a node reads in place are the step's (TPiOperands): a
// node's operand given by a node below (Left, Right) leaves A or B unread.
// A node is three cache lines: what a comparison against a constant, a
// comparison or arithmetic of leaves and the node above read comes first, so
// that the common shapes, whose operands' marks fall on no variable, read
// one line of their node; a function's fixed operands come last.
struct alignas(64) TPiNode {
  // The node's evaluation, chosen for its shape when the tree is made: a
  // comparison's or logical node's truth, and any node's value.
  bool (*Truth)(TPiProc& P, const TPiNode& n, TStrDll* strDll) = nullptr;
  long double (*Value)(TPiProc& P, const TPiNode& n, TStrDll* strDll) = nullptr;
  const TExtendedX87* A = nullptr;
  const TExtendedX87* B = nullptr;
  const TPiNode* Left = nullptr;  // the node that gives the first operand, or null: read A
  const bool* NoneA = nullptr;
  // A comparison against a constant: the step's bounds (BandLo, BandHi)
  // widened outwards to floats, so that a first operand beyond them is beyond
  // the step's own.
  float BandLo = 0, BandHi = 0;
  uint8_t Kind = 0;    // the step's kind (steps::TPiStepKind)
  uint8_t Accept = 0;  // a comparison's accepted signs, as the step's
  // The right operand's steps ran before the left operand's: a function
  // below either side runs in the steps' order.
  bool RightFirst = false;
  // An AND or OR whose first operand alone decides when it is exactly 0
  // (AND) or 1 (OR): the jump around the second operand.
  bool ShortCut = false;
  bool Band = false, BandAbove = false, BandBelow = false;  // as the step's
  // A comparison against a constant: its result for a first operand equal
  // to the constant, within the bounds and exactly.
  bool BandEqual = false;

  const TPiNode* Right = nullptr;
  const bool* NoneB = nullptr;
  bool* UseA = nullptr;
  bool* UseB = nullptr;
  TLexema* Lex = nullptr;  // a function's lexeme
  bool* UseC = nullptr;    // CONCAT's third mark, as UseA and UseB
  const uint8_t* Empty = nullptr;  // COPY: the field's empty flag
  int32_t Pos = 0;  // a function's step: the position its failure reports
  // A comparison against a constant over a function whose value is -1, 0
  // or 1 (STRCOMP): its result for each, bit 0 for -1.
  uint8_t SignTruths = 0;

  // The last line: a function's operands, or a comparison's bounds in
  // whole numbers or as places in the order of the values.
  union {
    TPiCallOperands Call;
    TPiWholeBand Whole;
    TPiBandKeys Keys;
  };

  TPiNode() : Call() {}
};
static_assert(sizeof(TPiNode) == 192, "a node is three cache lines");

struct TPiTree {
  // Every node after the nodes below it; the root, the last step, last.
  std::vector<TPiNode> Nodes;
  // Per cell of the program: the result of a node the tree never writes.
  std::vector<bool> Unwritten;
};

// Makes the tree of a program whose steps are made (TPiProc::Tree, with its
// root and kind in TreeRoot, TreeTruth, TreeNoText and TreeBare), or leaves
// none.
void PiTreeMake(TPiProc& proc);

namespace tree {

// A truth node's shape as the rule chain's machine code takes it: the
// shapes whose evaluation it makes itself (a comparison against a constant
// over a leaf or over arithmetic of leaves, AND, OR, NOT) and those it may
// call, whose evaluations never raise; kOther for every other node.
// kBandStrLen: a comparison against a constant over STRLEN (Left), weighed
// in whole numbers (TPiWholeBand).
struct TTruthShape {
  enum TKind : uint8_t { kOther, kBandLeaf, kBandArith, kBandArithOver, kBandStrLen, kAnd, kOr, kNot, kCall };
  TKind Kind = kOther;
  bool Marks = false;  // kBandLeaf: it sets its operands' marks
  // kBandArith: the kind (steps::TPiStepKind) of the arithmetic of two
  // leaves below (Left); kBandArithOver: of the arithmetic below, whose
  // first operand is arithmetic of two leaves of kind Inner and whose second
  // is a leaf.
  uint8_t Arith = 0;
  uint8_t Inner = 0;
};
TTruthShape TruthShapeOf(const TPiNode& n);

// A node's value, and a comparison's or logical node's truth.
inline long double NodeValue(TPiProc& P, const TPiNode& n, TStrDll* strDll) { return n.Value(P, n, strDll); }
inline bool NodeTruth(TPiProc& P, const TPiNode& n, TStrDll* strDll) { return n.Truth(P, n, strDll); }

// What a run of the steps does around them: the marks of the variables the
// program registered cleared, the failure wrapped, the last step's position
// and text.
template <typename TEval>
__attribute__((always_inline)) inline auto RunAround(TPiProc& P, const char*& resultText, int32_t& resultLen,
                                                     TEval eval) {
  resultText = nullptr;
  resultLen = 0;
  steps::StartRun(P);
  decltype(eval()) r;
  try {
    r = eval();
  } catch (...) {
    steps::RaiseRunFailure(P);
  }
  P.i_Lex = P.StepCount - 1;
  if (!P.TreeNoText && P.LastRezStr && *P.LastRezStr) [[unlikely]] {
    resultText = *P.LastRezStr;
    resultLen = P.LastRezLen && *P.LastRezLen >= 0 ? *P.LastRezLen : static_cast<int32_t>(std::strlen(resultText));
  }
  return r;
}

// A run of a program that has its tree (TreeRoot): the steps' result.
inline long double RunTree(TPiProc& P, const char*& resultText, int32_t& resultLen, TStrDll* strDll) {
  const TPiNode& root = *P.TreeRoot;
  return RunAround(P, resultText, resultLen, [&] { return NodeValue(P, root, strDll); });
}

// The same for a tree whose root is a truth (TreeTruth): the result as a
// truth. The root as the program holds it, or as a caller that keeps it
// (the rule chain's plan) passes it.
inline bool RunTreeTruth(TPiProc& P, const TPiNode& root, const char*& resultText, int32_t& resultLen,
                         TStrDll* strDll) {
  return RunAround(P, resultText, resultLen, [&] { return NodeTruth(P, root, strDll); });
}
inline bool RunTreeTruth(TPiProc& P, const char*& resultText, int32_t& resultLen, TStrDll* strDll) {
  return RunTreeTruth(P, *P.TreeRoot, resultText, resultLen, strDll);
}

// A run of a program whose tree is a truth with no marks to clear, no text
// to give and no text result (TreeBare): its root's truth.
inline bool RunTreeBare(TPiProc& P, const TPiNode& root, TStrDll* strDll) {
  bool truth;
  try {
    truth = root.Truth(P, root, strDll);
  } catch (...) {
    // A function's failure: it set the position it reports.
    steps::RaiseRunFailure(P);
  }
  P.i_Lex = P.StepCount - 1;
  return truth;
}
inline bool RunTreeBare(TPiProc& P, TStrDll* strDll) { return RunTreeBare(P, *P.TreeRoot, strDll); }

}  // namespace tree
}  // namespace zavek::pi
