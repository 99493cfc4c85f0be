/*
 * Holds the fixed table of operators and functions of the expression language and classifies
 * characters and tokens against it. Names are looked up to an operation number, and the number
 * leads back to its row by position, so table order and numbering have to agree; compile-time
 * checks enforce this. Character classes are computed into a 256-entry table at compile time, and
 * token kinds are found by ordered text tests that fall back on the operation names. Nothing here
 * changes at run time.
 */
#include "rules/OperationALE.h"

#include <array>

#include "platform/AsciiCase.h"

namespace zavek {

namespace {

// An empty second spelling means the row has none, and lookups must not match it. A new operation
// goes at the end with the next number, and kOperationCount grows with it.
constexpr TOperationALE kOperations[kOperationCount] = {
    {"*", "**", 1, 4, false, rtNumeric},
    {"/", "//", 2, 4, false, rtNumeric},
    {"+", "++", 3, 3, false, rtStrNum},
    {"-", "--", 4, 3, false, rtNumeric},
    {"<", "<<", 5, 2, false, rtNumeric},
    {">", ">>", 6, 2, false, rtNumeric},
    {">=", ">=", 7, 2, false, rtNumeric},
    {"<=", "<=", 8, 2, false, rtNumeric},
    {"=", "==", 9, 2, false, rtNumeric},
    {"<>", "!=", 10, 2, false, rtNumeric},
    {"&OR&", "||", 11, 0, false, rtNumeric},
    {"&AND&", "&&", 12, 0, false, rtNumeric},
    {"COPY", "COPY", 13, 5, true, rtNumeric},
    {"CHECKVALUE", "", 14, 5, true, rtNumeric},
    {"ISEMPTY", "", 15, 5, true, rtNumeric},
    {"ISNULL", "", 16, 5, true, rtNumeric},
    {"&NOT&", "!!", 17, 1, false, rtNumeric},
    {"&XOR&", "^^", 18, 0, false, rtNumeric},
    {"STRCOMP", "", 19, 5, true, rtNumeric},
    {"STRCOUNT", "", 20, 5, true, rtNumeric},
    {"STRPARTCOUNT", "", 21, 5, true, rtNumeric},
    {"STRLEN", "", 22, 5, true, rtNumeric},
    {"LTRCOMP", "", 23, 5, true, rtNumeric},
    {"DTDIFF", "", 24, 5, true, rtNumeric},
    {"DTRNDDIFF", "", 25, 5, true, rtNumeric},
    {"GETDATE", "", 26, 5, true, rtDate},
    {"GETTIME", "", 27, 5, true, rtTime},
    {"STRSML", "", 28, 5, true, rtNumeric},
    {"STRFMT", "", 29, 5, true, rtNumeric},
    {"STRFND", "", 30, 5, true, rtNumeric},
    {"GETSTR", "", 31, 5, true, rtString},
    {"INTLEN", "", 32, 5, true, rtNumeric},
    {"MNTLEN", "", 33, 5, true, rtNumeric},
    {"CONCAT", "STRCAT", 34, 5, true, rtString},
    {"ISNOSTATUTORY", "", 35, 5, true, rtNumeric},
    {"ABS", "", 36, 5, true, rtNumeric},
    {"EQN", "", 37, 5, true, rtNumeric},
    {"EQS", "", 38, 5, true, rtNumeric},
    {"EQSI", "", 39, 5, true, rtNumeric},
};

// OperationByNum indexes by number minus one, so a misplaced row would return the wrong operation.
// For example "!!" is number 17 and must sit at index 16.
constexpr bool NumbersFollowRows() {
  for (int i = 0; i < kOperationCount; ++i)
    if (kOperations[i].ONum != i + 1) return false;
  return true;
}
static_assert(NumbersFollowRows(), "an operation number is its row position plus one");
static_assert(kOperations[kOpNOT - 1].SIdOld == "!!" && kOperations[kOpCOPY - 1].SId == "COPY" &&
              kOperations[kOpCHECKVALUE - 1].SId == "CHECKVALUE");

// Letters of U+0000..U+00FF: the Latin letters, ª µ º and the Latin-1 letters
// 0xC0..0xFF without × (0xD7) and ÷ (0xF7).
constexpr bool IsLatin1Letter(unsigned b) {
  if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) return true;
  if (b == 0xAA || b == 0xB5 || b == 0xBA) return true;
  return b >= 0xC0 && b != 0xD7 && b != 0xF7;
}

constexpr std::array<uint8_t, 256> MakeClasses() {
  std::array<uint8_t, 256> t{};
  for (unsigned b = 0; b < 256; ++b) {
    const bool digit = b >= '0' && b <= '9';
    const bool letter = IsLatin1Letter(b);
    uint8_t c = 0;
    // A digit may open an operand but not a word, as ccWordFirst is given to letters only here.
    if (letter || digit) c |= ccLetterOrDigit | ccOperandFirst | ccOperandNext | ccWordNext;
    if (letter) c |= ccWordFirst;
    switch (b) {
      case '^': c |= ccOperandFirst; break;
      case '#': c |= ccOperandFirst | ccOperandNext; break;
      case '$': c |= ccOperandFirst | ccOperandNext | ccWordFirst | ccWordNext; break;
      case '_': c |= ccOperandNext | ccWordNext; break;
      // These continue an operand but can't open one: "F{1,3}" passes CheckOperandChars, "{1,3}"
      // fails on its first character.
      case '{': case '}': case ',': case '.': case ':': c |= ccOperandNext | ccWordNext; break;
      default: break;
    }
    t[b] = c;
  }
  return t;
}
constexpr std::array<uint8_t, 256> kClasses = MakeClasses();
// Pins the gaps in the letter range, so that widening it fails to compile. In CP1251 these four
// bytes are Ч, ч, Ё and ё.
static_assert(!(kClasses[0xD7] & ccLetterOrDigit) && !(kClasses[0xF7] & ccLetterOrDigit) &&
              !(kClasses[0xA8] & ccLetterOrDigit) && !(kClasses[0xB8] & ccLetterOrDigit) &&
              (kClasses[0xC0] & ccWordFirst) && (kClasses[0xFF] & ccWordFirst));

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

}  // namespace

std::span<const TOperationALE, kOperationCount> OperationTable() { return std::span(kOperations); }

// num must lie in 1..kOperationCount; the -1 of a failed name lookup has to be filtered out before
// the call.
const TOperationALE& OperationByNum(int num) { return kOperations[num - 1]; }

int OperationNumberByName(std::string_view name) {
  for (const auto& row : kOperations) {
    // Operators are known here by their second spelling only: "||" gives 11, "&OR&" gives -1.
    // Functions match by either, in any letter case.
    if (!row.SIdOld.empty() && AsciiSameText(name, row.SIdOld)) return row.ONum;
    if (row.SiFu && AsciiSameText(name, row.SId)) return row.ONum;
  }
  return -1;
}

const TOperationALE* FunctionIndex(std::string_view word) {
  // Without this test an empty word would equal the empty second spelling of CHECKVALUE. Unlike
  // OperationNumberByName, the match is case-sensitive.
  if (word.empty()) return nullptr;
  for (const auto& row : kOperations)
    if (row.SiFu && (word == row.SId || word == row.SIdOld)) return &row;
  return nullptr;
}

// A plain char may be signed, and a byte from 0x80 up would then index below the table.
uint8_t CharClass(char c) { return kClasses[static_cast<unsigned char>(c)]; }

// Scans to the end, so bad receives the last offending character: "A^B*" gives '*'. Empty text
// passes, and success leaves bad untouched.
bool CheckOperandChars(std::string_view text, char& bad) {
  bool ok = true;
  for (size_t i = 0; i < text.size(); ++i) {
    if (!IsCharOf(text[i], i == 0 ? ccOperandFirst : ccOperandNext)) {
      ok = false;
      bad = text[i];
    }
  }
  return ok;
}

enumElementType ElementKindOfToken(std::string_view token) {
  const std::string up = AsciiUpperCopy(token);
  // Tested before any function name, so "STRLEN(F{1,3})" is etFunctionCopy.
  if (Contains(up, "{") && Contains(up, ",") && Contains(up, "}")) return etFunctionCopy;
  const bool brackets = Contains(up, "(") && Contains(up, ")");
  // The first functions match their name anywhere, with both brackets.
  static constexpr std::pair<std::string_view, enumElementType> kByName[] = {
      {"CHECKVALUE", etFunctionCheckValue}, {"ISEMPTY", etFunctionIsEmpty},       {"ISNULL", etFunctionIsNull},
      {"STRCOMP", etFunctionPOS},           {"STRCOUNT", etFunctionStrCount},     {"STRPARTCOUNT", etFunctionSTRPARTCOUNT},
  };
  // List order decides for nested calls: "ISNULL(ISEMPTY(X))" gives etFunctionIsEmpty.
  if (brackets)
    for (const auto& [name, kind] : kByName)
      if (Contains(up, name)) return kind;
  // The others by their name and its opening bracket, with a closing one.
  static constexpr std::pair<std::string_view, enumElementType> kByCall[] = {
      {"STRLEN(", etFunctionSTRLEN},   {"LTRCOMP(", etFunctionLTRCOMP},   {"DTDIFF(", etFunctionDTDIFF},
      {"DTRNDDIFF(", etFunctionDTRNDDIFF}, {"GETDATE(", etFunctionGETDATE}, {"GETTIME(", etFunctionGETTIME},
      {"STRSML(", etFunctionSTRSML},   {"STRFMT(", etFunctionSTRFMT},     {"STRFND(", etFunctionSTRFND},
      {"GETSTR(", etFunctionGETSTR},   {"INTLEN(", etFunctionINTLEN},     {"MNTLEN(", etFunctionMNTLEN},
      {"CONCAT(", etFunctionCONCAT},   {"STRCAT(", etFunctionCONCAT},     {"ISNOSTATUTORY(", etFunctionIsNoStatutory},
      {"ABS(", etFunctionABS},         {"EQN(", etFunctionEQN},           {"EQS(", etFunctionEQS},
      {"EQSI(", etFunctionEQSI},
  };
  // The opening bracket in each entry keeps "EQSI(" from matching "EQS(".
  if (Contains(up, ")"))
    for (const auto& [call, kind] : kByCall)
      if (Contains(up, call)) return kind;
  const int num = OperationNumberByName(up);
  if (num == kOpNOT) return etOperateUnary;
  if (num == -1) return etOperand;
  return etOperateBinary;
}

std::string_view TrimText(std::string_view text) {
  // Trims control characters along with spaces; text made only of them gives an empty view. The
  // result points into the caller's buffer, which must outlive it.
  size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
  return text.substr(b, e - b);
}

}  // namespace zavek
