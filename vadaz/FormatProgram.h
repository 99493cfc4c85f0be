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

struct TFormatProgram {
  std::vector<TNode> Nodes;
  std::vector<TSequence> Root;  // top-level alternatives
  int SlotCount = 0;            // the highest parameter number used
  int FormatLength = 0;
};

struct TCompileResult {
  int Error = 0;     // 0 or 1..99
  int Position = 0;  // 1-based, with Error
};

// Compiles the format; parameter numbers above maxSlots are refused.
TCompileResult CompileFormat(std::string_view format, int maxSlots, TFormatProgram& program);

}  // namespace zavek::vadaz
