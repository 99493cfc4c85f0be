#pragma once
// A format string compiled into a tree of nodes. Compilation checks the whole
// format once; a faulty format yields an error number (1..99) and the 1-based
// position of the character at fault, and no program.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zavek::vadaz {

enum class TNodeKind : uint8_t {
  Literal,  // fixed text: one character, or a quoted text
  Class,    // one character of a set (#, @, ?, [..])
  AnyRun,   // * : any characters, as few as let the rest match
  Group,    // ( .. | .. )
  Capture,  // !n : what the body matches becomes parameter n
};

inline constexpr int kUnbounded = -1;
// The largest count a repetition may give.
inline constexpr int kMaxRepeat = 1000000;
// The deepest nesting of brackets.
inline constexpr int kMaxNesting = 32;
// The largest number of nodes of one format.
inline constexpr int kMaxNodes = 20000;
// Parameter numbers run from 1 to this.
inline constexpr int kMaxSlots = 256;

using TSequence = std::vector<int>;  // node indices

// Where a parameter lies in the value: [Start, End).
struct TSpan {
  int Start = -1;  // -1: not extracted
  int End = -1;
};

struct TNode {
  TNodeKind Kind = TNodeKind::Literal;
  int FmtPos = 0;  // 1-based position of the node's first character in the format
  int Min = 1;
  int Max = 1;     // kUnbounded: no upper limit
  bool Quantified = false;
  bool Tail = false;  // a plain * that ends a top-level alternative
  uint8_t FailCode = 0;                // value error when the character test fails
  std::array<uint8_t, 256> Set{};      // Class: 1 for each accepted byte
  std::string Text;                    // Literal
  std::vector<int> TextPos;            // Literal: format position of each character
  std::vector<TSequence> Alternatives;  // Group, Capture
  int Slot = 0;                         // Capture: 1-based parameter number
  bool BareField = false;               // Capture written as !n alone
  // AnyRun of a bare field followed by fixed text: the field ends at the first
  // place where that text appears.
  std::string StopText;

  bool Accepts(unsigned char c) const { return Set[c] != 0; }
};

// A format that never needs to go back on a choice: every element takes a
// fixed number of characters and every group chooses between alternatives of
// one width of which at most one can match (#{20}, #{5}(810|840|978)#{12},
// KS_!1(#{8})_!2(#{3}).XML). Such a format is walked once, byte by byte; the
// first test that fails is where the value goes wrong, and the result is what
// the general matcher would give.

// One character test: the byte must be in the set; otherwise the value error
// Code at format position FmtPos.
struct TByteTest {
  int Set = 0;  // index in TLinearPlan::Sets
  uint8_t Code = 0;
  int FmtPos = 0;
};

enum class TLinearStepKind : uint8_t {
  Run,     // Count characters of one set (Test)
  Bytes,   // Count tests from Tests[First]
  Choice,  // Alts alternatives of Count tests each, laid out from Tests[First]
  Open,    // a parameter begins (Slot)
  Close,   // the parameter opened by step Other ends
};

struct TLinearStep {
  TLinearStepKind Kind = TLinearStepKind::Run;
  TByteTest Test;  // Run
  int Count = 0;
  int First = 0;
  int Alts = 0;
  int Slot = 0;   // Open, Close: 1-based parameter number
  int Other = 0;  // Close: index of its Open step
  // Run of a set that is one range of bytes (#, [A-Z]): Lo..Lo+Span, tested
  // many characters at a time.
  bool Range = false;
  uint8_t Lo = 0;
  uint8_t Span = 0;
  std::array<uint8_t, 16> LoLanes{};  // Lo and Span in every lane
  std::array<uint8_t, 16> SpanLanes{};
  // Choice between fixed texts of at most 8 characters: each alternative's
  // characters as one word (Words[Word + a], laid out as in memory), compared
  // with the value's next 8 bytes under Mask while the value is long enough.
  bool Packed = false;
  int Word = 0;
  uint64_t Mask = 0;
};

// The whole-value check of a plan: a value of exactly the plan's width whose
// every character lies in its position's byte range (tested 16, 8 or 4 at a
// time) and whose every choice holds one of its texts matches, with the
// parameters at fixed places. Any other value takes the step walk, which
// also finds where a value goes wrong.
#if defined(__SSE2__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
inline constexpr bool kWholeValueCheck = true;
#else
inline constexpr bool kWholeValueCheck = false;
#endif

struct TRangeBlock {
  int At = 0;  // first character of the block
  std::array<uint8_t, 16> Lo{};
  std::array<uint8_t, 16> Span{};  // 255 where the block has no test
};

struct TWordCheck {
  int At = 0;     // where the 8 bytes are loaded
  int Shift = 0;  // bits to drop in front of the choice
  uint64_t Mask = 0;
  int Word = 0;   // the alternatives in TLinearPlan::Words
  int Alts = 0;
};

struct TLinearPlan {
  bool Usable = false;
  std::vector<TLinearStep> Steps;
  std::vector<TByteTest> Tests;
  std::vector<std::array<uint8_t, 256>> Sets;
  std::vector<uint64_t> Words;

  bool Whole = false;
  int Width = 0;
  int BlockBytes = 0;  // 16, 8 or 4
  std::vector<TRangeBlock> Blocks;
  std::vector<TWordCheck> WordChecks;
  std::vector<TSpan> WholeSlots;  // the parameters of a value that passes,
  int WholeSlotCount = 0;         // up to the highest one extracted
  int WholeFound = 0;
};

struct TFormatProgram {
  std::vector<TNode> Nodes;
  std::vector<TSequence> Root;  // top-level alternatives
  int SlotCount = 0;            // the highest parameter number used
  int FormatLength = 0;
  TLinearPlan Linear;           // Usable when the format needs no going back
};

struct TCompileResult {
  int Error = 0;     // 0 or 1..99
  int Position = 0;  // 1-based, with Error
};

// Compiles the format; parameter numbers above maxSlots are refused.
TCompileResult CompileFormat(std::string_view format, int maxSlots, TFormatProgram& program);

}  // namespace zavek::vadaz
