#include "FormatProgram.h"

#include "ErrorCodes.h"

namespace zavek::vadaz {

namespace {

void SetBit(TNode& n, unsigned char c) { n.Set[c] = 1; }

void SetRange(TNode& n, unsigned lo, unsigned hi) {
  for (unsigned c = lo; c <= hi; ++c) SetBit(n, static_cast<unsigned char>(c));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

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
    for (const TSequence& alt : P.Root) MarkTail(alt);
    P.FormatLength = int(F.size());
  }

 private:
  std::string_view F;
  int FMaxSlots;
  TFormatProgram& P;
  size_t FPos = 0;

  int NewNode(TNodeKind kind, size_t at) {
    if (P.Nodes.size() >= size_t(kMaxNodes)) throw TFault{veFmtTooComplex, int(at)};
    P.Nodes.emplace_back();
    P.Nodes.back().Kind = kind;
    P.Nodes.back().FmtPos = int(at) + 1;
    return int(P.Nodes.size()) - 1;
  }

  // alternatives up to a ')' or the end (the ')' is left for the caller)
  std::vector<TSequence> ParseAlternatives(int depth) {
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
        ParseRepeat(P.Nodes[seq.back()]);
        continue;
      }
      seq.push_back(ParseAtom(depth));
    }
    seq = MergeLiterals(seq);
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
    if (alts.size() == 1 && alts[0].empty()) throw TFault{veFmtEmptyGroup, int(open)};
    ++FPos;  // ')'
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
      if (lo == ']' && !first) break;
      if (lo == 0) throw TFault{veFmtNulCharacter, int(FPos)};
      first = false;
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
      if (slot <= kMaxSlots) slot = slot * 10 + (F[FPos] - '0');
      ++FPos;
    }
    if (FPos == digits) throw TFault{veFmtSlotNumberExpected, int(at)};
    if (slot < 1 || slot > FMaxSlots) throw TFault{veFmtSlotOutOfRange, int(digits)};
    const int node = NewNode(TNodeKind::Capture, at);
    P.Nodes[node].Slot = int(slot);
    if (P.SlotCount < slot) P.SlotCount = int(slot);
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
      P.Nodes[body].FmtPos = int(at) + 1;
    } else {
      body = NewNode(TNodeKind::AnyRun, at);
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
    if (last.Kind == TNodeKind::AnyRun) last.Tail = true;
  }
};

}  // namespace

TCompileResult CompileFormat(std::string_view format, int maxSlots, TFormatProgram& program) {
  program = TFormatProgram{};
  if (format.empty()) return {veFmtEmpty, 1};
  try {
    TCompiler(format, maxSlots, program).Run();
  } catch (const TFault& f) {
    program = TFormatProgram{};
    return {f.Error, f.Position + 1};
  }
  return {};
}

}  // namespace zavek::vadaz
