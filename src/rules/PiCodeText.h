#pragma once
// The Pi-code text: the form in which a translated expression reaches the
// loader. Line 0 the expression as given, then the memory cells (count,
// values, names, type letters) and the lexemes (count, one per line); every
// line, the last included, ends in CR LF. The loader reads lexeme k on line
// 6 + k, so the layout is fixed byte for byte.
#include <string>
#include <string_view>
#include <vector>

namespace zavek {

// One memory cell: 'T' temporary ("0", "TmpVar<n>"), 'V' variable, 'F' field,
// 'C' constant (value the operand text, name empty).
struct TRecModelMemory {
  std::string Value_;
  std::string Name_;
  char Type_ = 'C';
};
using ModelMemoryList = std::vector<TRecModelMemory>;

// One three-address lexeme: cell indexes, -1 for none; Operate_ the operation
// number; CopyArg2_ and CopyArg3_ of COPY the start and the length.
struct TRecLexeme {
  int Result_ = -1;
  int Operand1_ = -1;
  int Operate_ = 0;
  int Operand2_ = -1;
  int CopyArg1_ = -1;
  int CopyArg2_ = -1;
  int CopyArg3_ = -1;
};
using LexemeList = std::vector<TRecLexeme>;

std::string PiCodeTextWrite(std::string_view expression, const ModelMemoryList& memory, const LexemeList& lexemes);

}  // namespace zavek
