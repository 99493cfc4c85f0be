#include "FormatMatcher.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "ErrorCodes.h"

namespace zavek::vadaz {

namespace {

// The end of the run of bytes in the step's range from pos, at most to limit.
// Windows of 16, 8 or 4 bytes are tested at once, never reaching past limit;
// the last window may overlap bytes already found in the range.
int RangeRunEnd(const unsigned char* v, int pos, int limit, const TLinearStep& step) {
  const unsigned lo = step.Lo;
  const unsigned span = step.Span;
#if defined(__SSE2__)
  if (limit - pos >= 4) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(step.LoLanes.data()));
    const __m128i width = _mm_loadu_si128(reinterpret_cast<const __m128i*>(step.SpanLanes.data()));
    const int w = limit - pos >= 16 ? 16 : limit - pos >= 8 ? 8 : 4;
    const unsigned full = w == 16 ? 0xFFFFu : (1u << w) - 1;
    // bit i: byte i of the window at `at` is in the range
    auto inRange = [&](int at) {
      __m128i raw;
      if (w == 16) {
        raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + at));
      } else if (w == 8) {
        raw = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(v + at));
      } else {
        int32_t four;
        std::memcpy(&four, v + at, sizeof four);
        raw = _mm_cvtsi32_si128(four);
      }
      const __m128i x = _mm_sub_epi8(raw, low);
      return unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(x, width), x))) & full;
    };
    for (; limit - pos >= w; pos += w) {
      const unsigned in = inRange(pos);
      if (in != full) return pos + __builtin_ctz(~in);
    }
    if (pos == limit) return pos;
    const int at = limit - w;
    const unsigned in = inRange(at);
    return in != full ? at + __builtin_ctz(~in) : limit;
  }
#endif
  while (pos < limit && unsigned(v[pos] - lo) <= span) ++pos;
  return pos;
}

#if defined(__SSE2__)
// The whole-value check of the plan on a value of the plan's width.
bool WholeValueFits(const TLinearPlan& plan, const unsigned char* v) {
  auto inRange = [](__m128i raw, const TRangeBlock& b) {
    const __m128i x = _mm_sub_epi8(raw, _mm_loadu_si128(reinterpret_cast<const __m128i*>(b.Lo.data())));
    const __m128i width = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b.Span.data()));
    return unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(x, width), x)));
  };
  if (plan.BlockBytes == 16) {
    for (const TRangeBlock& b : plan.Blocks)
      if (inRange(_mm_loadu_si128(reinterpret_cast<const __m128i*>(v + b.At)), b) != 0xFFFFu) return false;
  } else {
    // a short value: the lanes past the block always pass
    for (const TRangeBlock& b : plan.Blocks) {
      __m128i raw;
      if (plan.BlockBytes == 8) {
        raw = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(v + b.At));
      } else {
        int32_t four;
        std::memcpy(&four, v + b.At, sizeof four);
        raw = _mm_cvtsi32_si128(four);
      }
      if (inRange(raw, b) != 0xFFFFu) return false;
    }
  }
  for (const TWordCheck& w : plan.WordChecks) {
    uint64_t next;
    std::memcpy(&next, v + w.At, sizeof next);
    next = (next >> w.Shift) & w.Mask;
    // every alternative compared, so that which one the value holds costs
    // no mispredicted branch
    const uint64_t* words = plan.Words.data() + w.Word;
    bool any = false;
    for (int a = 0; a < w.Alts; ++a) any |= words[a] == next;
    if (!any) return false;
  }
  return true;
}
#endif

// Restores a depth counter on every way out of a frame.
struct TDepthGuard {
  int& Depth;
  explicit TDepthGuard(int& d) : Depth(d) { ++Depth; }
  ~TDepthGuard() { --Depth; }
};

}  // namespace

__attribute__((always_inline)) inline void TFormatMatcher::SetResult(const TFormatProgram& program, bool matched,
                                                                     TMatchResult& result) {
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

void TFormatMatcher::MatchLinear(const TFormatProgram& program, std::string_view value, TMatchResult& result) {
  const TLinearPlan& plan = program.Linear;
  const unsigned char* v = reinterpret_cast<const unsigned char*>(value.data());
  const int n = int(value.size());
#if defined(__SSE2__)
  if (plan.Whole && n == plan.Width && WholeValueFits(plan, v)) {
    // what SetResult gives for a match with the parameters at their places
    result.Error = veNone;
    result.ValuePos = n;
    result.FormatPos = program.FormatLength;
    result.Found = plan.WholeFound;
    if (plan.WholeSlotCount > 0)
      result.Slots = plan.WholeSlots;
    else if (!result.Slots.empty())
      result.Slots.clear();
    result.SlotCount = plan.WholeSlotCount;
    return;
  }
#endif
  WalkLinear(program, value, result);
}

// One pass over the plan. Where a test fails, nothing could have been tried
// farther into the value, so that test is the error the general matcher
// reports; in a choice the alternative that got farthest, the first of equals.
// Kept out of line, so that a value that passes the whole-value check pays
// for none of the walk's set-up.
__attribute__((noinline)) void TFormatMatcher::WalkLinear(const TFormatProgram& program, std::string_view value,
                                                          TMatchResult& result) {
  const TLinearPlan& plan = program.Linear;
  const unsigned char* v = reinterpret_cast<const unsigned char*>(value.data());
  const int n = int(value.size());
  P = &program;
  V = v;
  N = n;
  FAborted = false;
  FTailPos = -1;
  if (program.SlotCount > 0 || !FSlots.empty()) FSlots.assign(size_t(program.SlotCount), TSpan{});
  if (FOpenPos.size() < plan.Steps.size()) FOpenPos.resize(plan.Steps.size());
  FPresent = 0;

  const TByteTest* tests = plan.Tests.data();
  const std::array<uint8_t, 256>* sets = plan.Sets.data();
  int pos = 0;
  const TByteTest* failed = nullptr;
  const TLinearStep* const first = plan.Steps.data();
  const TLinearStep* const last = first + plan.Steps.size();
  for (const TLinearStep* at = first; at != last; ++at) {
    const TLinearStep& step = *at;
    switch (step.Kind) {
      case TLinearStepKind::Run: {
        const int64_t end = int64_t(pos) + step.Count;
        const int limit = end < n ? int(end) : n;
        if (step.Range) {
          pos = RangeRunEnd(v, pos, limit, step);
        } else {
          const uint8_t* set = sets[step.Test.Set].data();
          while (pos < limit && set[v[pos]]) ++pos;
        }
        if (pos < end) failed = &step.Test;
        break;
      }
      case TLinearStepKind::Bytes: {
        const TByteTest* t = tests + step.First;
        for (int i = 0; i < step.Count; ++i, ++pos)
          if (pos >= n || !sets[t[i].Set][v[pos]]) {
            failed = &t[i];
            break;
          }
        break;
      }
      case TLinearStepKind::Choice: {
        if (step.Packed && n - pos >= 8) {
          uint64_t next;
          std::memcpy(&next, v + pos, sizeof next);
          next &= step.Mask;
          const uint64_t* w = plan.Words.data() + step.Word;
          bool any = false;
          for (int a = 0; a < step.Alts; ++a) any |= w[a] == next;
          if (any) {
            pos += step.Count;
            break;
          }
        }
        // Which alternative got farthest, and where it failed.
        int best = -1;
        for (int a = 0; a < step.Alts; ++a) {
          const TByteTest* t = tests + step.First + a * step.Count;
          int j = 0;
          while (j < step.Count && pos + j < n && sets[t[j].Set][v[pos + j]]) ++j;
          if (j == step.Count) {
            best = -1;
            failed = nullptr;
            break;
          }
          if (j > best) {
            best = j;
            failed = &t[j];
          }
        }
        if (failed)
          pos += best;
        else
          pos += step.Count;
        break;
      }
      case TLinearStepKind::Open:
        FOpenPos[size_t(at - first)] = pos;
        break;
      case TLinearStepKind::Close: {
        TSpan& slot = FSlots[size_t(step.Slot - 1)];
        if (slot.Start < 0) ++FPresent;
        slot = TSpan{FOpenPos[size_t(step.Other)], pos};
        break;
      }
    }
    if (failed) break;
  }

  const bool matched = !failed && pos == n;
  if (!matched) {
    FFarPos = pos;
    FFarPresent = FPresent;
    if (failed) {
      FFarCode = pos >= n ? int(veValTooShort) : failed->Code;
      FFarFmt = failed->FmtPos;
    } else {
      FFarCode = veValExtraCharacters;
      FFarFmt = program.FormatLength + 1;
      FFarSlots = FSlots;
    }
  }
  SetResult(program, matched, result);
}

void TFormatMatcher::MatchGeneral(const TFormatProgram& program, std::string_view value, TMatchResult& result) {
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
  SetResult(program, matched, result);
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
