#include "FormatMatcher.h"

#include <cstring>

#include "ErrorCodes.h"

namespace zavek::vadaz {

namespace {

// Restores a depth counter on every way out of a frame.
struct TDepthGuard {
  int& Depth;
  explicit TDepthGuard(int& d) : Depth(d) { ++Depth; }
  ~TDepthGuard() { --Depth; }
};

}  // namespace

void TFormatMatcher::Match(const TFormatProgram& program, std::string_view value, TMatchResult& result) {
  P = &program;
  V = reinterpret_cast<const unsigned char*>(value.data());
  N = int(value.size());
  FSteps = 0;
  FDepth = 0;
  FAborted = false;
  FTailPos = -1;
  if (program.SlotCount > 0 || !FSlots.empty()) FSlots.assign(size_t(program.SlotCount), TSpan{});
  FPresent = 0;
  FFarPos = -1;
  FFarCode = 0;
  FFarFmt = 0;
  FFarPresent = 0;

  bool matched = false;
  for (const TSequence& alt : program.Root) {
    if (MatchSequence(alt, 0, 0, nullptr)) {
      matched = true;
      break;
    }
    if (FAborted) break;
  }

  if (!result.Slots.empty()) result.Slots.clear();
  result.SlotCount = 0;
  if (matched) {
    result.Error = veNone;
    result.ValuePos = FTailPos >= 0 ? FTailPos : N;
    result.FormatPos = program.FormatLength;
    if (!FSlots.empty()) result.Slots = FSlots;
    result.Found = FPresent;
  } else if (N == 0 && !FAborted) {
    // An empty value that the format does not admit is left to the checks of
    // obligatory values: the format has nothing to say about it.
    result.Error = veNothingToReport;
    result.ValuePos = 0;
    result.FormatPos = 0;
    result.Found = 0;
  } else {
    result.Error = FAborted ? veValTooComplex : FFarCode;
    result.ValuePos = FFarPos + 1;
    result.FormatPos = FFarFmt;
    result.Found = FFarPresent;
    if (!FAborted && FFarCode == veValExtraCharacters) result.Slots = FFarSlots;
  }
  if (result.Slots.empty()) return;
  for (size_t i = 0; i < result.Slots.size(); ++i)
    if (result.Slots[i].Start >= 0) result.SlotCount = int(i) + 1;
  result.Slots.resize(size_t(result.SlotCount));
}

bool TFormatMatcher::Tick() {
  if (++FSteps > kStepLimit || FDepth > kDepthLimit) FAborted = true;
  return !FAborted;
}

void TFormatMatcher::Fail(int pos, int code, int fmtPos) {
  if (pos <= FFarPos) return;  // the first failure met at a position stands
  FFarPos = pos;
  FFarCode = (pos >= N && code != veValExtraCharacters) ? int(veValTooShort) : code;
  FFarFmt = fmtPos;
  FFarPresent = FPresent;
  if (code == veValExtraCharacters) FFarSlots = FSlots;
}

bool TFormatMatcher::MatchSequence(const TSequence& seq, size_t idx, int pos, const TCont* k) {
  if (idx == seq.size()) return Continue(pos, k);
  if (idx + 1 == seq.size()) return MatchNode(P->Nodes[size_t(seq[idx])], pos, k);
  const TCont next{TContKind::Sequence, &seq, idx + 1, nullptr, 0, 0, k};
  return MatchNode(P->Nodes[size_t(seq[idx])], pos, &next);
}

bool TFormatMatcher::Continue(int pos, const TCont* k) {
  TDepthGuard depth(FDepth);
  if (!Tick()) return false;
  if (!k) {
    if (pos == N) return true;
    Fail(pos, veValExtraCharacters, P->FormatLength + 1);
    return false;
  }
  switch (k->Kind) {
    case TContKind::Sequence:
      return MatchSequence(*k->Seq, k->Index, pos, k->Next);
    case TContKind::Repeat:
      // An iteration that took nothing ends the repetition once its least
      // count is reached; another would take nothing again.
      if (pos == k->StartPos && k->Count >= k->Node->Min) return Continue(pos, k->Next);
      return RepeatFrom(*k->Node, k->Count, pos, k->Next);
    case TContKind::CaptureEnd: {
      TSpan& slot = FSlots[size_t(k->Node->Slot - 1)];
      const TSpan saved = slot;
      if (saved.Start < 0) ++FPresent;
      slot = TSpan{k->StartPos, pos};
      if (Continue(pos, k->Next)) return true;
      if (saved.Start < 0) --FPresent;
      slot = saved;
      return false;
    }
  }
  return false;
}

// count iterations done; try one more (longest first), then stop
bool TFormatMatcher::RepeatFrom(const TNode& node, int count, int pos, const TCont* k) {
  TDepthGuard depth(FDepth);
  if (!Tick()) return false;
  if (node.Max == kUnbounded || count < node.Max) {
    const TCont again{TContKind::Repeat, nullptr, 0, &node, count + 1, pos, k};
    const TCont* after = &again;
    TCont captureEnd{TContKind::CaptureEnd, nullptr, 0, &node, 0, pos, &again};
    if (node.Kind == TNodeKind::Capture) after = &captureEnd;
    for (const TSequence& alt : node.Alternatives) {
      if (MatchSequence(alt, 0, pos, after)) return true;
      if (FAborted) return false;
    }
  }
  if (count >= node.Min) return Continue(pos, k);
  return false;
}

bool TFormatMatcher::MatchNode(const TNode& node, int pos, const TCont* k) {
  TDepthGuard depth(FDepth);
  if (!Tick()) return false;
  switch (node.Kind) {
    case TNodeKind::Class: {
      const int limit = node.Max == kUnbounded ? N - pos : std::min(node.Max, N - pos);
      int run = 0;
      while (run < limit && node.Accepts(V[pos + run])) ++run;
      if (run < node.Min) {
        Fail(pos + run, node.FailCode, node.FmtPos);
        return false;
      }
      for (int c = run; c >= node.Min; --c) {
        if (Continue(pos + c, k)) return true;
        if (FAborted) return false;
      }
      return false;
    }
    case TNodeKind::Literal: {
      const int len = int(node.Text.size());
      const char* text = node.Text.data();
      int reps = 0;
      int at = pos;
      const int most = node.Max == kUnbounded ? N : node.Max;
      while (reps < most) {
        int j = 0;
        while (j < len && at + j < N && V[at + j] == static_cast<unsigned char>(text[j])) ++j;
        if (j < len) {
          if (reps < node.Min) Fail(at + j, veValLiteralMismatch, node.TextPos[size_t(j)]);
          break;
        }
        at += len;
        ++reps;
      }
      if (reps < node.Min) return false;
      for (int c = reps; c >= node.Min; --c) {
        if (Continue(pos + c * len, k)) return true;
        if (FAborted) return false;
      }
      return false;
    }
    case TNodeKind::AnyRun:
      if (!node.StopText.empty()) {
        // a bare field ends where its closing text first appears (or takes
        // the rest, and the closing text then fails at the value's end)
        const std::string_view rest(reinterpret_cast<const char*>(V) + pos, size_t(N - pos));
        const size_t at = rest.find(node.StopText);
        return Continue(at == std::string_view::npos ? N : pos + int(at), k);
      }
      for (int c = pos; c <= N; ++c) {
        if (node.Tail) FTailPos = pos;
        if (Continue(c, k)) return true;
        if (FAborted) return false;
      }
      return false;
    case TNodeKind::Group:
    case TNodeKind::Capture: {
      if (node.Min != 1 || node.Max != 1) return RepeatFrom(node, 0, pos, k);
      // taken once: no repetition frame
      const TCont captureEnd{TContKind::CaptureEnd, nullptr, 0, &node, 0, pos, k};
      const TCont* after = node.Kind == TNodeKind::Capture ? &captureEnd : k;
      for (const TSequence& alt : node.Alternatives) {
        if (MatchSequence(alt, 0, pos, after)) return true;
        if (FAborted) return false;
      }
      return false;
    }
  }
  return false;
}

}  // namespace zavek::vadaz
