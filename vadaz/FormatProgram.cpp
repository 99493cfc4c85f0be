/*
 * Turns the text of a format into the program that TFormatMatcher runs, in two passes.
 * CompileFormat first has TCompiler parse the text into nodes, which refer to each other by their
 * index in Nodes, with the top-level alternatives in Root. TLinearPlanner then reads the finished
 * tree and, where counts are fixed and choices can be settled without going back, lays out a flat
 * list of steps in Linear. A fault in the text leaves the parser as a thrown TFault and reaches
 * the caller as a code and a position. A format that cannot be planned is no error: it keeps an
 * empty plan.
 */
#include "FormatProgram.h"

#include <algorithm>
#include <cstring>

#include "ErrorCodes.h"

namespace zavek::vadaz {

namespace {

void SetBit(TNode& n, unsigned char c) { n.Set[c] = 1; }

// The counter is wider than a byte on purpose: with hi at 255 an unsigned char would wrap to 0 and
// the loop would not end.
void SetRange(TNode& n, unsigned lo, unsigned hi) {
  for (unsigned c = lo; c <= hi; ++c) SetBit(n, static_cast<unsigned char>(c));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Carries a fault out of any depth of the parse to CompileFormat, which adds 1 to the position:
// the stray ')' of "ab)" is thrown with 2 and reported as 3.
struct TFault {
  int Error;
  int Position;  // 0-based offset in the format
};

// Recursive descent over the format. Every method either advances FPos or
// throws a TFault naming the character at fault.
class TCompiler {
 public:
  TCompiler(std::string_view format, int maxSlots, TFormatProgram& program)
      : F(format), FMaxSlots(maxSlots), P(program) {}

  void Run() {
    P.Root = ParseAlternatives(0);
    if (FPos < F.size()) throw TFault{veFmtStrayCloseGroup, int(FPos)};  // a ')' with no '('
    // Done for the top-level alternatives alone: a '*' that ends a group may still have format
    // after it.
    for (const TSequence& alt : P.Root) MarkTail(alt);
    P.FormatLength = int(F.size());
  }

 private:
  std::string_view F;
  int FMaxSlots;
  TFormatProgram& P;
  size_t FPos = 0;

  // Callers keep the returned index while they parse on, since an index stays good as Nodes grows
  // and a reference need not.
  int NewNode(TNodeKind kind, size_t at) {
    if (P.Nodes.size() >= size_t(kMaxNodes)) throw TFault{veFmtTooComplex, int(at)};
    P.Nodes.emplace_back();
    P.Nodes.back().Kind = kind;
    P.Nodes.back().FmtPos = int(at) + 1;
    return int(P.Nodes.size()) - 1;
  }

  // alternatives up to a ')' or the end (the ')' is left for the caller)
  std::vector<TSequence> ParseAlternatives(int depth) {
    // The caller has already stepped past the '(', so FPos - 1 names the bracket that went too
    // deep. The limit also bounds the recursion of the parser.
    if (depth > kMaxNesting) throw TFault{veFmtTooDeep, int(FPos) - 1};
    std::vector<TSequence> alts;
    alts.push_back(ParseSequence(depth));
    while (FPos < F.size() && F[FPos] == '|') {
      ++FPos;
      alts.push_back(ParseSequence(depth));
    }
    return alts;
  }

  TSequence ParseSequence(int depth) {
    TSequence seq;
    while (FPos < F.size()) {
      const char c = F[FPos];
      if (c == '|' || c == ')') break;
      if (c == '{') {
        if (seq.empty()) throw TFault{veFmtRepeatWithoutElement, int(FPos)};
        // The count belongs to the last atom alone. Each plain character is still its own node
        // here, so in "ab{2}" just the 'b' is repeated; this is why literals are merged after the
        // loop.
        ParseRepeat(P.Nodes[seq.back()]);
        continue;
      }
      seq.push_back(ParseAtom(depth));
    }
    seq = MergeLiterals(seq);
    // Has to follow the merge, so that a bare field gets the whole fixed text after it: in "!1ab"
    // it stops at "ab", not at the first 'a'. A text with a least count of 0 may be absent and
    // therefore cannot close the field.
    for (size_t i = 0; i + 1 < seq.size(); ++i) {
      const TNode& field = P.Nodes[size_t(seq[i])];
      const TNode& next = P.Nodes[size_t(seq[i + 1])];
      if (field.Kind == TNodeKind::Capture && field.BareField && next.Kind == TNodeKind::Literal && next.Min >= 1)
        P.Nodes[size_t(field.Alternatives[0][0])].StopText = next.Text;
    }
    return seq;
  }

  int ParseAtom(int depth) {
    const size_t at = FPos;
    const char c = F[FPos];
    switch (c) {
      case '(': {
        ++FPos;
        const int node = NewNode(TNodeKind::Group, at);
        ParseGroupBody(node, at, depth);
        return node;
      }
      case '[':
        return ParseSet();
      case ']':
      case '}':
        throw TFault{veFmtStrayClose, int(at)};
      case '\'':
        return ParseQuoted();
      case '!':
        return ParseCapture(depth);
      case '*':
        ++FPos;
        return NewNode(TNodeKind::AnyRun, at);
      case '#': {
        ++FPos;
        const int node = NewNode(TNodeKind::Class, at);
        SetRange(P.Nodes[node], '0', '9');
        P.Nodes[node].FailCode = veValDigitExpected;
        return node;
      }
      case '@': {
        ++FPos;
        const int node = NewNode(TNodeKind::Class, at);
        TNode& n = P.Nodes[node];
        // The letters are single windows-1251 bytes in several separate stretches, so FindRange
        // finds no single range for this set and a plan tests it through its table.
        SetRange(n, 'A', 'Z');
        SetRange(n, 'a', 'z');
        SetRange(n, 0xC0, 0xFF);  // А..я
        SetBit(n, 0xA8);          // Ё
        SetBit(n, 0xB8);          // ё
        n.FailCode = veValLetterExpected;
        return node;
      }
      case '?': {
        ++FPos;
        const int node = NewNode(TNodeKind::Class, at);
        SetRange(P.Nodes[node], 0, 255);
        P.Nodes[node].FailCode = veValTooShort;  // fails only where the value has ended
        return node;
      }
      case '\0':
        throw TFault{veFmtNulCharacter, int(at)};
      default: {
        ++FPos;
        const int node = NewNode(TNodeKind::Literal, at);
        P.Nodes[node].Text.assign(1, c);
        P.Nodes[node].TextPos.assign(1, int(at) + 1);
        return node;
      }
    }
  }

  // after '(' : alternatives and the closing ')'
  void ParseGroupBody(int node, size_t open, int depth) {
    auto alts = ParseAlternatives(depth + 1);
    if (FPos >= F.size()) throw TFault{veFmtUnclosedGroup, int(open)};
    // Just the wholly empty "()" is refused. "(|a)" has two alternatives, the first of them empty,
    // and passes.
    if (alts.size() == 1 && alts[0].empty()) throw TFault{veFmtEmptyGroup, int(open)};
    ++FPos;  // ')'
    // The node is looked up by index again, because parsing the body has added nodes since it was
    // made.
    P.Nodes[node].Alternatives = std::move(alts);
  }

  int ParseSet() {
    const size_t open = FPos++;
    const int node = NewNode(TNodeKind::Class, open);
    bool negate = false;
    if (FPos < F.size() && F[FPos] == '^') {
      negate = true;
      ++FPos;
    }
    bool any = false;
    bool first = true;
    while (true) {
      if (FPos >= F.size()) throw TFault{veFmtUnclosedSet, int(open)};
      const unsigned char lo = static_cast<unsigned char>(F[FPos]);
      // A ']' directly after "[" or "[^" is a member of the set, not its end: "[]a]" accepts ']'
      // and 'a'.
      if (lo == ']' && !first) break;
      if (lo == 0) throw TFault{veFmtNulCharacter, int(FPos)};
      first = false;
      // A '-' makes a range only between two characters, the second not ']': "[a-]" is the set of
      // 'a' and '-'. The ends compare as unsigned bytes, so ranges above 0x7F work too.
      if (FPos + 2 < F.size() && F[FPos + 1] == '-' && F[FPos + 2] != ']') {
        const unsigned char hi = static_cast<unsigned char>(F[FPos + 2]);
        if (hi == 0) throw TFault{veFmtNulCharacter, int(FPos + 2)};
        if (hi < lo) throw TFault{veFmtBadRange, int(FPos)};
        SetRange(P.Nodes[node], lo, hi);
        FPos += 3;
      } else {
        SetBit(P.Nodes[node], lo);
        ++FPos;
      }
      any = true;
    }
    ++FPos;  // ']'
    TNode& n = P.Nodes[node];
    if (!any) throw TFault{veFmtEmptySet, int(open)};
    // Set entries are 0 or 1, so the xor swaps members and non-members. "[^0-9]" thus accepts the
    // other 246 byte values, 0 among them.
    if (negate)
      for (auto& w : n.Set) w = uint8_t(w ^ 1);
    n.FailCode = veValNotInSet;
    return node;
  }

  int ParseQuoted() {
    const size_t open = FPos++;
    const int node = NewNode(TNodeKind::Literal, open);
    TNode& n = P.Nodes[node];
    while (true) {
      if (FPos >= F.size()) throw TFault{veFmtUnclosedQuote, int(open)};
      const char c = F[FPos];
      if (c == '\'') {
        // A doubled quote stands for one quote and is placed at the first of the pair: 'it''s'
        // gives the text it's with positions 2, 3, 4 and 6. Text and TextPos must grow together,
        // as the matcher looks up the position of a failed character by its index in the text.
        if (FPos + 1 < F.size() && F[FPos + 1] == '\'') {
          n.Text.push_back('\'');
          n.TextPos.push_back(int(FPos) + 1);
          FPos += 2;
          continue;
        }
        ++FPos;
        break;
      }
      if (c == '\0') throw TFault{veFmtNulCharacter, int(FPos)};
      n.Text.push_back(c);
      n.TextPos.push_back(int(FPos) + 1);
      ++FPos;
    }
    if (n.Text.empty()) throw TFault{veFmtEmptyQuote, int(open)};
    return node;
  }

  // !n(...) | !n{q} | !n
  int ParseCapture(int depth) {
    const size_t at = FPos++;
    long slot = 0;
    const size_t digits = FPos;
    while (FPos < F.size() && IsDigit(F[FPos])) {
      // Once the number has passed kMaxSlots, further digits are skipped but not added, so a long
      // row of them cannot overflow it.
      if (slot <= kMaxSlots) slot = slot * 10 + (F[FPos] - '0');
      ++FPos;
    }
    if (FPos == digits) throw TFault{veFmtSlotNumberExpected, int(at)};
    if (slot < 1 || slot > FMaxSlots) throw TFault{veFmtSlotOutOfRange, int(digits)};
    const int node = NewNode(TNodeKind::Capture, at);
    P.Nodes[node].Slot = int(slot);
    // The highest number used, not a count of parameters: "!3(#)" alone makes it 3. The matcher
    // sizes its slot array by it and indexes that array with Slot - 1.
    if (P.SlotCount < slot) P.SlotCount = int(slot);
    // This form returns without being marked as counted, so "!1(#){3}" is allowed; each repetition
    // overwrites the slot, which ends up holding the last one.
    if (FPos < F.size() && F[FPos] == '(') {
      const size_t open = FPos++;
      ParseGroupBody(node, open, depth);
      return node;
    }
    // !n{q}: n characters of any kind; !n alone: any characters, as few as
    // let the rest of the format match (a field that ends where the next
    // fixed text begins).
    int body;
    if (FPos < F.size() && F[FPos] == '{') {
      body = NewNode(TNodeKind::Class, FPos);
      SetRange(P.Nodes[body], 0, 255);
      P.Nodes[body].FailCode = veValTooShort;
      ParseRepeat(P.Nodes[body]);
      // The body was made at the '{'; moving its position makes a value that is too short point at
      // the '!' of the parameter.
      P.Nodes[body].FmtPos = int(at) + 1;
    } else {
      body = NewNode(TNodeKind::AnyRun, at);
      // Lets ParseSequence recognize the field later and give its body a closing text.
      P.Nodes[node].BareField = true;
    }
    P.Nodes[node].Alternatives.assign(1, TSequence{body});
    P.Nodes[node].Quantified = true;  // a further {..} would be a second count
    return node;
  }

  // {n} {n,} {,m} {n,m}
  void ParseRepeat(TNode& n) {
    const size_t open = FPos++;
    if (n.Kind == TNodeKind::AnyRun) throw TFault{veFmtRepeatOfAnyRun, int(open)};
    if (n.Quantified) throw TFault{veFmtDoubleRepeat, int(open)};
    // Reads digits into v and tells whether there were any, which sets "{,5}" apart from "{0,5}".
    // The limit is tested after each digit, so v cannot overflow.
    auto number = [&](long& v) {
      const size_t start = FPos;
      v = 0;
      while (FPos < F.size() && IsDigit(F[FPos])) {
        v = v * 10 + (F[FPos] - '0');
        if (v > kMaxRepeat) throw TFault{veFmtRepeatTooLarge, int(start)};
        ++FPos;
      }
      return FPos > start;
    };
    long lo = 0, hi = 0;
    const bool hasLo = number(lo);
    bool hasHi;
    bool comma = false;
    if (FPos < F.size() && F[FPos] == ',') {
      comma = true;
      ++FPos;
      hasHi = number(hi);
    } else {
      hasHi = hasLo;
      hi = lo;
    }
    if (FPos >= F.size() || F[FPos] != '}' || (!hasLo && !hasHi) || (!comma && !hasLo))
      throw TFault{veFmtBadRepeat, int(open)};
    ++FPos;
    // By now "{3}" has given 3 and 3, "{,5}" gives 0 to 5 and "{2,}" gives 2 to kUnbounded, while
    // "{}" and "{,}" have been refused above.
    if (!hasLo) lo = 0;
    if (hasHi && lo > hi) throw TFault{veFmtRepeatMinAboveMax, int(open)};
    n.Min = int(lo);
    n.Max = hasHi ? int(hi) : kUnbounded;
    n.Quantified = true;
  }

  // Adjacent single literals without a count become one text, so that a run
  // of fixed characters is compared in one step.
  TSequence MergeLiterals(const TSequence& seq) {
    TSequence out;
    for (int idx : seq) {
      TNode& n = P.Nodes[idx];
      // A counted literal neither joins the text before it nor takes in the text after it, since
      // its count would then cover the wrong characters: "ab{2}c" stays three nodes.
      if (!out.empty() && n.Kind == TNodeKind::Literal && !n.Quantified) {
        TNode& prev = P.Nodes[out.back()];
        if (prev.Kind == TNodeKind::Literal && !prev.Quantified) {
          prev.Text += n.Text;
          prev.TextPos.insert(prev.TextPos.end(), n.TextPos.begin(), n.TextPos.end());
          continue;  // the merged node stays unused in Nodes
        }
      }
      out.push_back(idx);
    }
    return out;
  }

  void MarkTail(const TSequence& alt) {
    if (alt.empty()) return;
    TNode& last = P.Nodes[alt.back()];
    // The matcher notes where such a run begins and reports that as the length matched: "#*" on
    // "5abc" gives 1.
    if (last.Kind == TNodeKind::AnyRun) last.Tail = true;
  }
};

// Finds whether a compiled program can be walked without going back, and
// lays out its steps. The general matcher nests a frame per element and
// counts a step per attempt; a plan is made only where that matcher stays far
// from its depth and step limits on every value, so that both always give
// the same result.
class TLinearPlanner {
 public:
  explicit TLinearPlanner(TFormatProgram& program) : P(program), L(program.Linear) {}

  void Run() {
    L = TLinearPlan{};
    long frames = 1;  // the final check that the value has ended
    const bool ok = P.Root.size() == 1 ? EmitSequence(P.Root[0], frames) : EmitChoice(P.Root, frames);
    // A refusal can come halfway through the layout, so what was emitted is thrown away. frames
    // estimates how deep the general matcher would nest, FTicks the attempts its choices would
    // add.
    if (!ok || frames > kFrameBudget || FTicks + frames > kTickBudget) {
      L = TLinearPlan{};
      return;
    }
    L.Usable = true;
    if (kWholeValueCheck) PlanWholeValue();
  }

 private:
  // Well below the matcher's limits (TFormatMatcher::kDepthLimit, kStepLimit).
  static constexpr long kFrameBudget = 5000;
  static constexpr long kTickBudget = 1000000;
  // These bound the size of the plan: the tests or steps in all, the tests of one alternative, and
  // the alternatives of one choice.
  static constexpr size_t kMaxTests = 4096;
  static constexpr size_t kMaxAltTests = 256;
  static constexpr size_t kMaxAlts = 64;

  TFormatProgram& P;
  TLinearPlan& L;
  long FTicks = 0;
  int FSingleton[256] = {};  // set index + 1 of a one-character set

  // "{3}" is fixed and "{2,3}" is not. "{0}" counts as fixed too, so the emitters have to cope
  // with elements that take no characters.
  static bool Fixed(const TNode& n) { return n.Max != kUnbounded && n.Min == n.Max; }

  int AddSet(const std::array<uint8_t, 256>& set) {
    for (size_t i = 0; i < L.Sets.size(); ++i)
      if (L.Sets[i] == set) return int(i);
    L.Sets.push_back(set);
    return int(L.Sets.size()) - 1;
  }

  // The cache stores the index plus one, so its initial 0 can mean "not made yet". It spares
  // AddSet's comparison with the stored sets for each repeated character.
  int SingletonSet(unsigned char c) {
    if (FSingleton[c] == 0) {
      std::array<uint8_t, 256> set{};
      set[c] = 1;
      FSingleton[c] = AddSet(set) + 1;
    }
    return FSingleton[c] - 1;
  }

  // The frames of a counted group or parameter around a body of bodyFrames.
  static long CountedFrames(const TNode& n, long bodyFrames) {
    // Mirrors the calls TFormatMatcher nests, and must change with them. Taken once, a node costs
    // its own frame, the body and, for a parameter, the capture end. Otherwise RepeatFrom and
    // Continue add two per repetition: "(#){3}" costs 3 + 3 * (2 + 2) = 15.
    const long extra = n.Kind == TNodeKind::Capture ? 1 : 0;
    if (n.Min == 1) return 1 + bodyFrames + extra;
    return 3 + long(n.Min) * (2 + bodyFrames + extra);
  }

  bool EmitSequence(const TSequence& seq, long& frames) {
    for (int idx : seq)
      if (!EmitNode(P.Nodes[size_t(idx)], frames)) return false;
    return true;
  }

  bool EmitNode(const TNode& n, long& frames) {
    if (!Fixed(n)) return false;
    switch (n.Kind) {
      case TNodeKind::AnyRun:
        return false;
      case TNodeKind::Class:
        // One frame for MatchNode and one for the Continue it calls, counted even when "{0}"
        // leaves no step to emit.
        frames += 2;
        if (n.Min > 0) {
          TLinearStep step;
          step.Kind = TLinearStepKind::Run;
          step.Test = TByteTest{AddSet(n.Set), n.FailCode, n.FmtPos};
          step.Count = n.Min;
          FindRange(n.Set, step);
          L.Steps.push_back(step);
        }
        return true;
      case TNodeKind::Literal: {
        frames += 2;
        const size_t first = L.Tests.size();
        if (!LiteralTests(n, L.Tests, kMaxTests)) return false;
        if (L.Tests.size() == first) return true;
        // Fixed characters next to each other are one step.
        if (!L.Steps.empty() && L.Steps.back().Kind == TLinearStepKind::Bytes &&
            size_t(L.Steps.back().First + L.Steps.back().Count) == first) {
          L.Steps.back().Count += int(L.Tests.size() - first);
          return true;
        }
        TLinearStep step;
        step.Kind = TLinearStepKind::Bytes;
        step.First = int(first);
        step.Count = int(L.Tests.size() - first);
        L.Steps.push_back(step);
        return true;
      }
      case TNodeKind::Group:
      case TNodeKind::Capture: {
        if (n.Min == 0) {
          frames += 3;
          return true;
        }
        // Each repetition is laid out again; they are all alike.
        long body = 0;
        for (int r = 0; r < n.Min; ++r) {
          long once = 0;
          const size_t open = L.Steps.size();
          if (n.Kind == TNodeKind::Capture) {
            TLinearStep step;
            step.Kind = TLinearStepKind::Open;
            step.Slot = n.Slot;
            L.Steps.push_back(step);
          }
          const bool ok =
              n.Alternatives.size() == 1 ? EmitSequence(n.Alternatives[0], once) : EmitChoice(n.Alternatives, once);
          if (!ok) return false;
          if (n.Kind == TNodeKind::Capture) {
            TLinearStep step;
            step.Kind = TLinearStepKind::Close;
            step.Slot = n.Slot;
            // The walk keeps the start of a parameter under the index of its Open step, so nested
            // parameters do not overwrite each other's starts.
            step.Other = int(open);
            L.Steps.push_back(step);
          }
          if (r == 0) body = once;
          // Tested after each repetition, so a huge count stops early: "(#){1000000}" would need
          // over 4000000 frames and is refused after its first layout.
          if (frames + CountedFrames(n, body) > kFrameBudget || L.Steps.size() > kMaxTests ||
              L.Tests.size() > kMaxTests)
            return false;
        }
        frames += CountedFrames(n, body);
        return true;
      }
    }
    return false;
  }

  // A choice walked without going back: alternatives of one width, so that
  // the rest of the format starts at the same place whichever matched, and no
  // two of which can match the same characters, so that the general matcher,
  // going back, never finds a second way through (repeated overlapping
  // choices would make it run into its step limit).
  bool EmitChoice(const std::vector<TSequence>& alts, long& frames) {
    if (alts.size() < 2 || alts.size() > kMaxAlts) return false;
    const size_t first = L.Tests.size();
    size_t width = 0;
    long widest = 0;
    for (size_t a = 0; a < alts.size(); ++a) {
      const size_t start = L.Tests.size();
      long altFrames = 0;
      if (!SequenceTests(alts[a], L.Tests, start + kMaxAltTests, altFrames)) return false;
      const size_t w = L.Tests.size() - start;
      if (a == 0) width = w;
      // "(ab|cd)" has width 2 and passes; "(ab|c)" is refused, as the rest would start at
      // different places, and so are alternatives that take nothing.
      if (w != width || w == 0) return false;
      // Just one alternative is nested at a time, so depth takes the largest, while the attempts
      // of all of them add up in FTicks.
      widest = std::max(widest, altFrames);
      // every attempt of an alternative, and once more when going back
      FTicks += 2 * (altFrames + 1);
    }
    if (L.Tests.size() > kMaxTests) return false;
    // "(AB|AC)" passes through its second position. "(#A|1A)" is refused, because "1A" fits both.
    for (size_t a = 0; a < alts.size(); ++a)
      for (size_t b = a + 1; b < alts.size(); ++b)
        if (!Disjoint(first + a * width, first + b * width, width)) return false;
    TLinearStep step;
    step.Kind = TLinearStepKind::Choice;
    step.First = int(first);
    step.Count = int(width);
    step.Alts = int(alts.size());
    PackChoice(step);
    L.Steps.push_back(step);
    frames += 1 + widest;
    return true;
  }

  // The whole-value check, when every position of the plan is fixed, tests
  // one range of bytes or belongs to a choice of short texts.
  void PlanWholeValue() {
    constexpr int kMaxWidth = 256;
    // One entry per byte of the value, so lo.size() is the position where the next step begins.
    // Nothing in L is written before the last early return; giving up here leaves the step plan
    // usable.
    std::vector<uint8_t> lo, span;
    std::vector<TWordCheck> words;
    std::vector<TSpan> slots(size_t(P.SlotCount));
    std::vector<int> opened(L.Steps.size(), 0);
    auto add = [&](const TByteTest& t) {
      TLinearStep range;
      FindRange(L.Sets[size_t(t.Set)], range);
      if (!range.Range) return false;
      lo.push_back(range.Lo);
      span.push_back(range.Span);
      return true;
    };
    for (size_t i = 0; i < L.Steps.size(); ++i) {
      const TLinearStep& step = L.Steps[i];
      if (step.Kind == TLinearStepKind::Run && (!step.Range || step.Count > kMaxWidth)) return;
      if (step.Kind == TLinearStepKind::Choice && !step.Packed) return;
      if (lo.size() + size_t(step.Count) > size_t(kMaxWidth)) return;
      const int pos = int(lo.size());
      switch (step.Kind) {
        case TLinearStepKind::Run:
          lo.insert(lo.end(), size_t(step.Count), step.Lo);
          span.insert(span.end(), size_t(step.Count), step.Span);
          break;
        case TLinearStepKind::Bytes:
          for (int k = 0; k < step.Count; ++k)
            if (!add(L.Tests[size_t(step.First + k)])) return;
          break;
        case TLinearStepKind::Choice: {
          TWordCheck w;
          w.At = pos;  // placed below, once the width is known
          w.Mask = step.Mask;
          w.Word = step.Word;
          w.Alts = step.Alts;
          words.push_back(w);
          // Range 0 to 255 lets any byte pass here; the word check alone decides these positions.
          lo.insert(lo.end(), size_t(step.Count), 0);
          span.insert(span.end(), size_t(step.Count), 255);
          break;
        }
        case TLinearStepKind::Open:
          opened[i] = pos;
          break;
        case TLinearStepKind::Close:
          slots[size_t(step.Slot - 1)] = TSpan{opened[size_t(step.Other)], pos};
          break;
      }
    }
    const int width = int(lo.size());
    // The smallest block loads 4 bytes and a word check loads 8, so a shorter value would be read
    // past its end.
    if (width < 4 || (!words.empty() && width < 8)) return;
    L.BlockBytes = width >= 16 ? 16 : width >= 8 ? 8 : 4;
    // For a width of 20 the blocks start at 0 and at 4, the second moved back from 16.
    for (int at = 0;; at += L.BlockBytes) {
      // the last block ends with the value and may overlap the one before
      if (at + L.BlockBytes > width) at = width - L.BlockBytes;
      TRangeBlock b;
      b.At = at;
      // A span of 255 passes any byte, so lanes beyond a block of 8 or 4 bytes cannot fail the
      // check.
      b.Span.fill(255);
      for (int k = 0; k < L.BlockBytes; ++k) {
        b.Lo[size_t(k)] = lo[size_t(at + k)];
        b.Span[size_t(k)] = span[size_t(at + k)];
      }
      L.Blocks.push_back(b);
      if (at + L.BlockBytes >= width) break;
    }
    // The 8-byte load is moved back to stay inside the value, and the shift makes up for it: with
    // width 10 and a choice at 8, bytes 2 to 9 are loaded and shifted by 48 bits, which brings
    // byte 8 to the bottom.
    for (TWordCheck& w : words) {
      const int pos = w.At;
      w.At = std::min(pos, width - 8);
      w.Shift = 8 * (pos - w.At);
    }
    L.WordChecks = std::move(words);
    L.WholeFound = 0;
    L.WholeSlotCount = 0;
    // Must agree with what SetResult derives from a walk: found counts the filled slots, the slot
    // count is the highest of them. "!3(#)" gives 1 and 3.
    for (size_t i = 0; i < slots.size(); ++i)
      if (slots[i].Start >= 0) {
        ++L.WholeFound;
        L.WholeSlotCount = int(i) + 1;
      }
    slots.resize(size_t(L.WholeSlotCount));
    L.WholeSlots = std::move(slots);
    L.Width = width;
    L.Whole = true;
  }

  // Takes the first unbroken run of members and gives up if another member follows it, leaving
  // step.Range as it was. The digits give Lo '0' and Span 9, so one unsigned comparison, byte - Lo
  // <= Span, tests both ends.
  static void FindRange(const std::array<uint8_t, 256>& set, TLinearStep& step) {
    int lo = 0;
    while (lo < 256 && !set[size_t(lo)]) ++lo;
    int hi = lo;
    while (hi + 1 < 256 && set[size_t(hi + 1)]) ++hi;
    for (int c = hi + 1; c < 256; ++c)
      if (set[size_t(c)]) return;
    if (lo == 256) return;
    step.Range = true;
    step.Lo = uint8_t(lo);
    step.Span = uint8_t(hi - lo);
    step.LoLanes.fill(step.Lo);
    step.SpanLanes.fill(step.Span);
  }

  // The one character of a one-character set; -1 for any other set.
  int SingleChar(int setIndex) const {
    const auto& set = L.Sets[size_t(setIndex)];
    int found = -1;
    for (int c = 0; c < 256; ++c)
      if (set[size_t(c)]) {
        if (found >= 0) return -1;
        found = c;
      }
    return found;
  }

  void PackChoice(TLinearStep& step) {
    // Longer alternatives do not fit a 64-bit word. Here, and where a position accepts several
    // characters, the step stays unpacked and is walked test by test.
    if (step.Count > 8) return;
    std::vector<uint64_t> words;
    for (int a = 0; a < step.Alts; ++a) {
      // Bytes past the width stay 0, as they are in the masked value the word is compared with.
      // Both sides are loaded with memcpy, so their byte order agrees.
      unsigned char bytes[8] = {};
      for (int j = 0; j < step.Count; ++j) {
        const int c = SingleChar(L.Tests[size_t(step.First + a * step.Count + j)].Set);
        if (c < 0) return;
        bytes[j] = static_cast<unsigned char>(c);
      }
      uint64_t w;
      std::memcpy(&w, bytes, sizeof w);
      words.push_back(w);
    }
    unsigned char ones[8] = {};
    std::memset(ones, 0xFF, size_t(step.Count));
    std::memcpy(&step.Mask, ones, sizeof step.Mask);
    step.Packed = true;
    step.Word = int(L.Words.size());
    L.Words.insert(L.Words.end(), words.begin(), words.end());
  }

  // Some position where the two alternatives accept no common character.
  bool Disjoint(size_t a, size_t b, size_t width) const {
    for (size_t j = 0; j < width; ++j) {
      const auto& x = L.Sets[size_t(L.Tests[a + j].Set)];
      const auto& y = L.Sets[size_t(L.Tests[b + j].Set)];
      bool common = false;
      for (size_t c = 0; c < 256 && !common; ++c) common = x[c] && y[c];
      if (!common) return true;
    }
    return false;
  }

  bool LiteralTests(const TNode& n, std::vector<TByteTest>& out, size_t limit) {
    const size_t len = n.Text.size();
    // Dividing the room left avoids overflow in Min * len, and the inner min keeps the subtraction
    // from wrapping. With 6 tests left, a text of 3 characters may be repeated twice.
    if (len != 0 && size_t(n.Min) > (limit - std::min(limit, out.size())) / len) return false;
    for (int r = 0; r < n.Min; ++r)
      for (size_t j = 0; j < len; ++j)
        out.push_back(TByteTest{SingletonSet(static_cast<unsigned char>(n.Text[j])), veValLiteralMismatch,
                                n.TextPos[j]});
    return true;
  }

  // The character tests of one alternative: fixed elements and groups of
  // one alternative only.
  bool SequenceTests(const TSequence& seq, std::vector<TByteTest>& out, size_t limit, long& frames) {
    for (int idx : seq) {
      const TNode& n = P.Nodes[size_t(idx)];
      if (!Fixed(n)) return false;
      switch (n.Kind) {
        case TNodeKind::Class: {
          frames += 2;
          if (size_t(n.Min) > limit - std::min(limit, out.size())) return false;
          const int set = AddSet(n.Set);
          for (int r = 0; r < n.Min; ++r) out.push_back(TByteTest{set, n.FailCode, n.FmtPos});
          break;
        }
        case TNodeKind::Literal:
          frames += 2;
          if (!LiteralTests(n, out, limit)) return false;
          break;
        case TNodeKind::Group: {
          if (n.Alternatives.size() != 1) return false;
          if (n.Min == 0) {
            frames += 3;
            break;
          }
          long body = 0;
          for (int r = 0; r < n.Min; ++r) {
            long once = 0;
            if (!SequenceTests(n.Alternatives[0], out, limit, once)) return false;
            if (r == 0) body = once;
            if (out.size() > limit || CountedFrames(n, body) > kFrameBudget) return false;
          }
          frames += CountedFrames(n, body);
          break;
        }
        // A parameter needs Open and Close steps, which a list of byte tests cannot hold, and "*"
        // has no fixed width, so either makes the choice unplannable.
        default:
          return false;
      }
    }
    return true;
  }
};

}  // namespace

TCompileResult CompileFormat(std::string_view format, int maxSlots, TFormatProgram& program) {
  program = TFormatProgram{};
  if (format.empty()) return {veFmtEmpty, 1};
  try {
    TCompiler(format, maxSlots, program).Run();
  } catch (const TFault& f) {
    // The parse may have added nodes before the fault; the caller gets an empty program, not part
    // of one.
    program = TFormatProgram{};
    return {f.Error, f.Position + 1};
  }
  // Runs last because it needs the merged literals and the final counts of the tree.
  TLinearPlanner(program).Run();
  return {};
}

}  // namespace zavek::vadaz
