/*
 * Serialises an expression, its memory cells and its lexemes into lines, with each cell attribute
 * on a line of its own, joined by semicolons in cell order.
 */
#include "rules/PiCodeText.h"

namespace zavek {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

template <class Item>
void WriteJoined(std::string& out, const ModelMemoryList& memory, Item item) {
  for (size_t i = 0; i < memory.size(); ++i) {
    if (i) out += ';';
    item(out, memory[i]);
  }
  out += kLineEnd;
}

}  // namespace

std::string PiCodeTextWrite(std::string_view expression, const ModelMemoryList& memory, const LexemeList& lexemes) {
  std::string out;
  out.reserve(expression.size() + 32 * (memory.size() + lexemes.size()) + 16);
  out.append(expression).append(kLineEnd);
  out.append(std::to_string(memory.size())).append(kLineEnd);
  WriteJoined(out, memory, [](std::string& o, const TRecModelMemory& m) { o += m.Value_; });
  WriteJoined(out, memory, [](std::string& o, const TRecModelMemory& m) { o += m.Name_; });
  WriteJoined(out, memory, [](std::string& o, const TRecModelMemory& m) { o += m.Type_; });
  out.append(std::to_string(lexemes.size())).append(kLineEnd);
  for (const auto& l : lexemes) {
    // The order is part of the format: PiCodeOptimize reads the first four fields by position and
    // requires seven.
    const int fields[] = {l.Result_, l.Operand1_, l.Operate_, l.Operand2_, l.CopyArg1_, l.CopyArg2_, l.CopyArg3_};
    for (size_t i = 0; i < std::size(fields); ++i) {
      if (i) out += ';';
      out += std::to_string(fields[i]);
    }
    out += kLineEnd;
  }
  return out;
}

}  // namespace zavek
