/*
 * Rebuilds the lexeme list backwards: a line taken goes to the front of the output, then the lines
 * computing its operands go in front of it, so they run first. OR and AND also get a jump that
 * names its target by label until the order is final. The work is done on a copy, so an exception
 * leaves the caller's lines as they were.
 */
#include "rules/PiCodeOptimize.h"

#include <deque>
#include <utility>

#include "Common/kernel/StrUtilsA.h"
#include "platform/Exception.h"
#include "platform/StrFormat.h"

namespace zavek::pi {

namespace {

constexpr const char* kNotPlaced = "Ошибка при оптимизации кода (5.1.2015)";
constexpr const char* kBadLine = "Ошибка структуры кода (5.2.2015)";
constexpr std::string_view kTargetMark = "@@@";
// A walk places one line per level, so a deeper walk means a text no
// translator writes; it is refused before the stack runs out.
constexpr int kMaxDepth = 4000;

struct TOutLine {
  std::string Text;
  int32_t Label = 0;  // 0: not a jump target
};

struct TReorder {
  explicit TReorder(std::vector<std::string>& w) : W(w) {}
  std::vector<std::string>& W;
  std::deque<TOutLine> O;
  int32_t Counter = 1000;

  // The root walk takes every line still left, last to first; a nested one only those whose result
  // is target, and it goes on past the first match. Placed lines are blanked, not erased, so the
  // indexes of the outer walks hold.
  void Walk(int32_t target, bool root, int depth) {
    if (depth > kMaxDepth) throw Exception(kNotPlaced);
    static const TByteSet kSemicolon(";");
    for (size_t i = W.size(); i-- > 0;) {
      if (W[i].empty()) continue;
      const std::string line = W[i];
      if (StrWordCount(line, kSemicolon) != 7) throw Exception(kBadLine);
      int32_t f[4];
      for (int k = 0; k < 4; ++k) f[k] = StrToIntA(StrExtractWord(k + 1, line, kSemicolon, false));
      const int32_t result = f[0], operand1 = f[1], operate = f[2], operand2 = f[3];
      if (!root && result != target) continue;
      const bool binary = (operate >= 1 && operate <= 10) || operate == 18;
      const bool orAnd = operate == 11 || operate == 12;
      const bool function = (operate >= 13 && operate <= 16) || (operate >= 19 && operate <= 39);
      // A line with another operation number stays in W, and PiCodeOptimize then raises
      // kNotPlaced.
      if (!binary && !orAnd && operate != 17 && !function) continue;
      // Taken out of the walk before its operands are walked for: a line
      // that reads its own result cell cannot place itself again.
      W[i].clear();
      // The front now fills in reverse: this line, the right operand, the jump, the left operand.
      // With one line per operand the output is left, jump, right, OR, and the jump's target
      // becomes 3.
      if (orAnd) {
        ++Counter;
        O.push_front({line, Counter});
        // Formatted before the walks below, since a nested OR or AND advances Counter.
        const std::string jump = StrFormat(operate == 11 ? "-1;@@@;0;%d;%d;1;-1" : "-1;@@@;0;%d;%d;0;-1", Counter,
                                           operand1);
        Walk(operand2, false, depth + 1);
        O.push_front({jump, 0});
        Walk(operand1, false, depth + 1);
      } else {
        O.push_front({line, 0});
        if (binary || operate == 17) Walk(operand1, false, depth + 1);
        if (binary) Walk(operand2, false, depth + 1);
      }
    }
  }
};

int32_t LabelLineIndex(const std::deque<TOutLine>& o, int32_t label) {
  for (size_t i = 0; i < o.size(); ++i)
    if (o[i].Label == label) return static_cast<int32_t>(i);
  return -1;
}

}  // namespace

void PiCodeOptimize(std::vector<std::string>& lines) {
  if (lines.size() < 6) throw Exception(kBadLine);
  std::vector<std::string> w(lines.begin() + 6, lines.end());
  TReorder r(w);
  r.Walk(0, true, 0);
  for (const auto& line : w)
    if (!line.empty()) throw Exception(kNotPlaced);
  static const TByteSet kSemicolon(";");
  // Targets are resolved only now, because every push to the front shifted the indexes; field 4 of
  // a jump holds its label.
  for (auto& out : r.O) {
    const size_t at = out.Text.find(kTargetMark);
    if (at == std::string::npos) continue;
    const int32_t label = StrToIntA(StrExtractWord(4, out.Text, kSemicolon, false));
    out.Text.replace(at, kTargetMark.size(), std::to_string(LabelLineIndex(r.O, label)));
  }
  lines[5] = std::to_string(r.O.size());
  lines.resize(std::max(lines.size(), 6 + r.O.size()));
  for (size_t i = 0; i < r.O.size(); ++i) lines[6 + i] = std::move(r.O[i].Text);
}

}  // namespace zavek::pi
