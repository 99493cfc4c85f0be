#pragma once
// The АЛ expression language: its operation table, the character classes of
// operands and words, and the small classifiers the translator and the syntax
// control share. The operation numbers of the table are the opcodes of the
// Pi-code: the translator writes them, the loader and the interpreter dispatch
// on them, so a row never moves.
//
//   const TOperationALE& row = OperationByNum(12);      // AND
//   OperationNumberByName("STRCAT");                     // 34, as CONCAT
//   ElementKindOfToken("ISEMPTY(A)");                    // etFunctionIsEmpty
//
// Expression texts are windows-1251 bytes.
#include <cstdint>
#include <span>
#include <string_view>

#include "vocabulary/RunVocabulary.h"

namespace zavek {

struct TOperationALE {
  std::string_view SId;     // infix spelling; word operators marked "&AND&"
  std::string_view SIdOld;  // Polish (old) spelling, empty where none
  int32_t ONum;             // 1..39, the row position plus one
  int32_t OPri;             // infix priority, higher binds tighter; 5 for functions
  bool SiFu;                // a function, called with brackets
  enumResType retType;
  constexpr int32_t OLenSId() const { return static_cast<int32_t>(SId.size()); }
  constexpr int32_t OLenSIdOld() const { return static_cast<int32_t>(SIdOld.size()); }
};

inline constexpr int kOperationCount = 39;
inline constexpr int kOpNOT = 17;
inline constexpr int kOpCOPY = 13;
inline constexpr int kOpCHECKVALUE = 14;

// All rows, in ONum order.
std::span<const TOperationALE, kOperationCount> OperationTable();
// The row of an operation number 1..39.
const TOperationALE& OperationByNum(int num);

// The operation number of a Polish spelling or a function name (its SId or its
// SIdOld), ignoring the case of ASCII letters; -1 for anything else, the
// infix operator spellings and the marked words included.
int OperationNumberByName(std::string_view name);

// The row of a function word (SId or SIdOld of a function row, exact bytes),
// nullptr when the word names no function.
const TOperationALE* FunctionIndex(std::string_view word);

// Character classes. A byte is a letter when the character of the same code
// point U+0000..U+00FF is one: of the Russian letters, Ч and ч (0xD7, 0xF7
// read as × and ÷) and Ё, ё (0xA8, 0xB8) are not.
enum TCharClass : uint8_t {
  ccOperandFirst = 1,
  ccOperandNext = 2,
  ccWordFirst = 4,
  ccWordNext = 8,
  ccLetterOrDigit = 16,
};
uint8_t CharClass(char c);
inline bool IsCharOf(char c, TCharClass cls) { return (CharClass(c) & cls) != 0; }

// Every byte an operand character (the first by the first-character class).
// On false, bad is the last offending byte of the text.
bool CheckOperandChars(std::string_view text, char& bad);

// The element kind of a Polish token or of the text of a call.
enumElementType ElementKindOfToken(std::string_view token);

// Polish prefix form or infix form (the model's rule, defined there).
bool IsPolishExpression(std::string_view expression);

// The text without bytes up to the blank (control characters and blanks) at
// both ends.
std::string_view TrimText(std::string_view text);

}  // namespace zavek
