/*
 * Pins down the operation table and the small lexical helpers that classify names, tokens, whole
 * texts and single characters. The table's row number is the common key: it is checked against
 * position, spelling and element kind, so inserting or moving a row shows up in several tests at
 * once. The helpers are called directly on literal inputs, with no rig or shared state.
 */
#include <gtest/gtest.h>

#include "platform/Cp1251.h"
#include "rules/OperationALE.h"

namespace zavek {
namespace {

TEST(OperationALE, TableHasItsRowsInNumberOrder) {
  const auto table = OperationTable();
  ASSERT_EQ(table.size(), 39u);
  int functions = 0;
  for (size_t i = 0; i < table.size(); ++i) {
    // Row numbers start at 1, one above the position in the table.
    EXPECT_EQ(table[i].ONum, static_cast<int>(i) + 1);
    EXPECT_EQ(table[i].OLenSId(), static_cast<int>(table[i].SId.size()));
    // Priority 5 and the function flag have to go together: a row with one and not the other
    // fails.
    EXPECT_EQ(table[i].SiFu, table[i].OPri == 5) << table[i].SId;
    functions += table[i].SiFu;
  }
  EXPECT_EQ(functions, 25);
  EXPECT_EQ(OperationByNum(11).SId, "&OR&");
  EXPECT_EQ(OperationByNum(17).SId, "&NOT&");
  EXPECT_EQ(OperationByNum(26).retType, rtDate);
  EXPECT_EQ(OperationByNum(34).SIdOld, "STRCAT");
  // Every function kind maps onto its row: kind + 10 up to ISNULL, + 12 after.
  for (int k = etFunctionCopy; k <= etFunctionEQSI; ++k) {
    // The larger offset steps over rows 17 and 18, the operators !! and ^^, which stand among the
    // functions. EQSI, for example, is kind 27 and row 27 + 12 = 39.
    const int num = k <= etFunctionIsNull ? k + 10 : k + 12;
    if (k != etFunctionCopy) {
      EXPECT_EQ(enumElementTypeInfos[k].Code, OperationByNum(num).SId);
    }
  }
}

// The lookup takes the doubled Polish spellings and function names in either case, including the
// old name strcat for row 34. Infix signs and the table's own &AND& are unknown to it and give -1.
TEST(OperationALE, NumbersByPolishSpellingAndFunctionName) {
  struct Case {
    const char* name;
    int num;
  } cases[] = {{"**", 1},     {"//", 2},      {"++", 3},   {"--", 4},      {"<<", 5},     {">>", 6},
               {">=", 7},     {"<=", 8},      {"==", 9},   {"!=", 10},     {"||", 11},    {"&&", 12},
               {"copy", 13},  {"CheckValue", 14}, {"!!", 17}, {"^^", 18},  {"STRCOMP", 19}, {"MNTLEN", 33},
               {"CONCAT", 34}, {"strcat", 34}, {"EQSI", 39}, {"*", -1},    {"<>", -1},    {"&AND&", -1},
               {"AND", -1},   {"", -1}};
  for (const auto& c : cases) EXPECT_EQ(OperationNumberByName(c.name), c.num) << c.name;
}

// A function is recognised by its name together with its brackets: ISEMPTY alone and the unclosed
// ABS( get other kinds.
TEST(OperationALE, ElementKindsOfTokens) {
  struct Case {
    const char* token;
    enumElementType kind;
  } cases[] = {{"ISEMPTY(A)", etFunctionIsEmpty}, {"||", etOperateBinary},      {"!!", etOperateUnary},
               {"ABC", etOperand},                {"A{1,5}", etFunctionCopy},   {"STRCAT(A,B)", etFunctionCONCAT},
               {"concat(a,b)", etFunctionCONCAT}, {"EQSI(A,B)", etFunctionEQSI}, {"STRCOMP(A,B)", etFunctionPOS},
               {"ISEMPTY", etOperateBinary},            {"ABS(", etOperand}};
  for (const auto& c : cases) EXPECT_EQ(ElementKindOfToken(c.token), c.kind) << c.token;
}

// Two operator characters at the start, after blanks, decide it; a single sign, as in -5, does
// not.
TEST(OperationALE, PolishFormByItsFirstCharacters) {
  struct Case {
    const char* text;
    bool polish;
  } cases[] = {{"-5", false}, {"--5 A", true}, {"++ A B", true}, {"  ++ A B  ", true}, {"A+B", false},
               {"+", false},  {"!! A", true},  {"^^ A B", true}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(IsPolishExpression(c.text), c.polish) << c.text;
}

TEST(OperationALE, OperandCharactersReadAsLatin1) {
  char bad = 0;
  EXPECT_TRUE(CheckOperandChars(Utf8ToCp1251("Поле_1.A{1,5}"), bad));
  EXPECT_TRUE(CheckOperandChars("^5", bad));
  EXPECT_TRUE(CheckOperandChars("#F#", bad));
  // Ч, ч, Ё and ё are no letters; the last offender is reported.
  for (const char* letter : {"Ч", "ч", "Ё", "ё"}) {
    EXPECT_FALSE(CheckOperandChars("A" + Utf8ToCp1251(letter), bad)) << letter;
    EXPECT_EQ(std::string(1, bad), Utf8ToCp1251(letter));
  }
  EXPECT_FALSE(CheckOperandChars("_A?B(", bad));
  EXPECT_EQ(bad, '(');
  // The caret passes at the start of an operand, as in ^5 above, but not at its end.
  EXPECT_FALSE(CheckOperandChars("A^", bad));
  EXPECT_EQ(bad, '^');
  EXPECT_TRUE(IsCharOf('$', ccWordFirst));
  EXPECT_FALSE(IsCharOf('#', ccWordNext));
  EXPECT_FALSE(IsCharOf('5', ccWordFirst));
}

}  // namespace
}  // namespace zavek
