#pragma once
// Matching a value against a compiled format. The whole value must match the
// whole format; alternatives are tried in order, counted elements take as
// many characters as let the rest match (longest first), "*" and bare fields
// as few. When no way through exists, the error reported is the one met
// farthest into the value, so a wrong value is refused where it goes wrong.
#include <string_view>
#include <vector>

#include "FormatProgram.h"

namespace zavek::vadaz {

struct TMatchResult {
  int Error = 0;       // 0, 100 or 101..
  int ValuePos = 0;    // 1-based error position in the value; after success
                       // the length up to a final "*"
  int FormatPos = 0;   // 1-based position in the format
  int Found = 0;       // parameters found (also on errors: on the way that got farthest)
  // the extracted parameters (slot 1 at index 0); valid after success and
  // after error 101
  std::vector<TSpan> Slots;
  int SlotCount = 0;   // the highest slot extracted
};

class TFormatMatcher {
 public:
  // Step and depth limits keep a pathological format from running away.
  static constexpr long kStepLimit = 4000000;
  static constexpr int kDepthLimit = 6000;

  // The program's linear plan when it has one, else the general matcher.
  void Match(const TFormatProgram& program, std::string_view value, TMatchResult& result) {
    if (program.Linear.Usable)
      MatchLinear(program, value, result);
    else
      MatchGeneral(program, value, result);
  }

 private:
  enum class TContKind { Sequence, Repeat, CaptureEnd };
  struct TCont {
    TContKind Kind;
    const TSequence* Seq;
    size_t Index;
    const TNode* Node;
    int Count;
    int StartPos;
    const TCont* Next;
  };

  const TFormatProgram* P = nullptr;
  const unsigned char* V = nullptr;
  int N = 0;
  long FSteps = 0;
  int FDepth = 0;
  bool FAborted = false;
  int FTailPos = -1;
  std::vector<TSpan> FSlots;
  int FPresent = 0;
  // farthest failure
  int FFarPos = -1;
  int FFarCode = 0;
  int FFarFmt = 0;
  int FFarPresent = 0;
  std::vector<TSpan> FFarSlots;  // taken for error 101
  std::vector<int> FOpenPos;     // linear plan: where each open parameter began

  void MatchGeneral(const TFormatProgram& program, std::string_view value, TMatchResult& result);
  void MatchLinear(const TFormatProgram& program, std::string_view value, TMatchResult& result);
  void WalkLinear(const TFormatProgram& program, std::string_view value, TMatchResult& result);
  void SetResult(const TFormatProgram& program, bool matched, TMatchResult& result);

  bool MatchSequence(const TSequence& seq, size_t idx, int pos, const TCont* k);
  bool Continue(int pos, const TCont* k);
  bool MatchNode(const TNode& node, int pos, const TCont* k);
  bool RepeatFrom(const TNode& node, int count, int pos, const TCont* k);
  void Fail(int pos, int code, int fmtPos);
  bool Tick();
};

}  // namespace zavek::vadaz
