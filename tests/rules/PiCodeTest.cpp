/*
 * Exercises Pi code from text to result: the optimiser that puts jumps into a program's text, the
 * loader that binds cells and reports faults, the comparison helpers, the interpreter and the
 * functions it calls. Most programs come from an expression given to the rig's Compile or Eval;
 * where an exact layout or a broken one matters, the lines are written by hand and joined by
 * PiText. A program is usually compiled once and then run over several field or variable values,
 * since state kept from one record to the next is what these tests look for. The replaced
 * allocation operators feed one counter, which a single test reads around its loop.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "PiTestRig.h"
#include "TestSupport.h"
#include "rules/PiCodeOptimize.h"
#include "rules/PiCompare.h"
#include "rules/PiCodeSupport.h"
#include "rules/PiFunctions.h"
#include "Common/strdll/StrDll.h"

// Every allocation of the test binary is counted, so that a test can show a
// loop that allocates nothing.
namespace {
std::atomic<long> gAllocations{0};
}  // namespace
// The standard array and no-throw array forms end in the operators replaced here, so their calls
// are counted as well. The counter rises before the outcome is known, which means a failed request
// counts too.
void* operator new(std::size_t n) {
  ++gAllocations;
  // A request for zero bytes must still yield a non-null pointer, while malloc(0) may return null;
  // asking for one byte keeps that case from ending in bad_alloc.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// Kept out of line: inlined into a delete expression, the compiler would
// see a free of what it takes for a new-expression's memory.
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
// The sized form must be replaced together with the plain one, because the compiler may call
// either for the same object. The size is not needed: free knows the block.
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }
// The library's no-throw forms (std::stable_sort's scratch buffer) must come
// from the same heap as the frees above.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  ++gAllocations;
  return std::malloc(n ? n : 1);
}
// Called when a constructor throws inside a no-throw new expression, so it has to match the malloc
// of the form above.
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace zavek::pi::test {
namespace {

// In a cell, a field or a variable this value stands for "unknown", and the interpreter tests
// expect it as a result too, for example from 5 / 0.
const long double kInf = std::numeric_limits<long double>::infinity();

// Lines joined with CR LF, each line ended.
std::string PiText(std::initializer_list<const char*> lines) {
  std::string out;
  // The last line gets its CR LF as well: {"a", "b"} becomes "a\r\nb\r\n". A line given as ""
  // stays in the text as an empty line, which keeps the later ones at their places.
  for (const char* l : lines) out.append(l).append("\r\n");
  return out;
}

// ---- optimiser

TEST(PiCodeOptimize, OrGetsAJumpOverItsRightOperand) {
  // (A > 1) OR (B < 2): cell 10 = A > 1, cell 11 = B < 2, cell 12 = 10 OR 11.
  std::vector<std::string> lines = {"(A > 1) OR (B < 2)", "13", "", "", "", "3",
                                    "10;0;6;1;-1;-1;-1", "11;2;5;3;-1;-1;-1", "12;10;11;11;-1;-1;-1"};
  PiCodeOptimize(lines);
  const std::vector<std::string> expected = {"(A > 1) OR (B < 2)", "13", "", "", "", "4", "10;0;6;1;-1;-1;-1",
                                             "-1;3;0;1001;10;1;-1", "11;2;5;3;-1;-1;-1", "12;10;11;11;-1;-1;-1"};
  EXPECT_EQ(lines, expected);
}

TEST(PiCodeOptimize, NestedOrAndTakeLabelsOfTheirOwn) {
  // (A OR B) AND C with A, B, C cells 0, 1, 2 that no line computes.
  std::vector<std::string> lines = {"x", "5", "", "", "", "2", "3;0;11;1;-1;-1;-1", "4;3;12;2;-1;-1;-1"};
  PiCodeOptimize(lines);
  // Targets count the inserted lines too: the first jump goes to place 1, the OR, and the second
  // to place 3, the AND. The deciding value is 1 for the OR and 0 for the AND. With C computed by
  // no line, the second jump has nothing to pass over and is still written.
  const std::vector<std::string> expected = {"x", "5", "", "", "", "4",
                                             "-1;1;0;1002;0;1;-1",  // A decides the OR
                                             "3;0;11;1;-1;-1;-1",   // the OR, labelled 1002
                                             "-1;3;0;1001;3;0;-1",  // the OR's result decides the AND
                                             "4;3;12;2;-1;-1;-1"};
  EXPECT_EQ(lines, expected);
}

TEST(PiCodeOptimize, RefusesWhatItCannotPlace) {
  struct Case {
    std::vector<std::string> lexemes;
    const char* message;
  };
  // The first lexeme has six parts instead of seven. The next two are whole but carry the
  // operations 0 and 40, which the optimiser refuses, and the fourth has a part that is no
  // integer.
  const Case cases[] = {
      {{"0;1;5;2;-1;-1"}, "Ошибка структуры кода (5.2.2015)"},
      {{"0;1;0;2;-1;-1;-1"}, "Ошибка при оптимизации кода (5.1.2015)"},
      {{"0;1;40;2;-1;-1;-1"}, "Ошибка при оптимизации кода (5.1.2015)"},
      {{"0;x;5;2;-1;-1;-1"}, "'x' is not a valid integer value"},
      // A line that reads its own result is placed once, not for ever.
      {{"0;0;3;0;-1;-1;-1"}, "(no exception)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lexemes[0]);
    std::vector<std::string> lines = {"e", "3", "", "", "", std::to_string(c.lexemes.size())};
    lines.insert(lines.end(), c.lexemes.begin(), c.lexemes.end());
    const auto before = lines;
    const std::string error = ErrorOf([&] { PiCodeOptimize(lines); });
    EXPECT_EQ(error, c.message);
    // A refusal leaves the caller's lines exactly as they were, so the optimiser may not edit them
    // in place before it knows that all of them can be placed.
    if (error != "(no exception)") {
      EXPECT_EQ(lines, before);
    }
  }
}

TEST(PiCodeOptimize, RunsOnceOnATranslatorsText) {
  std::vector<std::string> lines = {"x", "5", "", "", "", "2", "3;0;11;1;-1;-1;-1", "4;3;12;2;-1;-1;-1"};
  PiCodeOptimize(lines);
  // The first pass wrote jumps, whose operation is 0, and the optimiser refuses that operation in
  // its input. An optimised text must therefore not be passed through it again.
  EXPECT_EQ(ErrorOf([&] { PiCodeOptimize(lines); }), "Ошибка при оптимизации кода (5.1.2015)");
}

// ---- loading

TEST(PiCodeLoad, StructureFaultsComeBackAsMessages) {
  TPiRig rig;
  rig.AddField("A", tfINT);
  struct Case {
    std::string text;
    const char* message;
  };
  // Each row breaks one thing in a text of the order expression, cell count, values, names,
  // classes, lexeme count, lexemes. A single ";" already makes two entries, so for one cell it is
  // one name too many (70), and "F;T" is one class too many (80). In the (90) row the right
  // operand is cell 7 of a program with two cells, 0 and 1.
  const Case cases[] = {
      {PiText({"A", "1", "A", "", "F"}), "Ошибка структуры кода (1)"},
      {PiText({"A", "0", "A", "", "F", "1", "0;0;3;0;-1;-1;-1"}), "Ошибка структуры кода (2)"},
      {PiText({"A", "x", "A", "", "F", "1", "0;0;3;0;-1;-1;-1"}), "Ошибка структуры кода (2)"},
      {PiText({"A", "2", "A", ";", "F;T", "1", "0;0;3;0;-1;-1;-1"}), "Ошибка структуры кода (3)"},
      {PiText({"A", "1", "A", ";", "F", "1", "0;0;3;0;-1;-1;-1"}), "Ошибка структуры кода (70)"},
      {PiText({"A", "1", "A", "", "F;T", "1", "0;0;3;0;-1;-1;-1"}), "Ошибка структуры кода (80)"},
      // The six-line texts: no lexeme counted, and one counted but missing.
      {PiText({"A", "1", "A", "", "F", "0"}), "Ошибка структуры кода (4)"},
      {PiText({"A", "1", "A", "", "F", "1"}), "Ошибка структуры кода (5)"},
      // Lines the loader refuses rather than read outside its arrays.
      // Fewer names and classes than cells read as empty ones.
      {PiText({"A", "2", "A;0", "", "", "1", "1;0;3;1;-1;-1;-1"}), "(no message)"},
      {PiText({"A", "2", "A;0", ";", "F;T", "1", "1;0;3;7;-1;-1;-1"}), "Ошибка структуры кода (90)"},
      {PiText({"A", "2", "A;0", ";", "F;T", "1", "-7;0;3;0;-1;-1;-1"}), "(no message)"},
      // A result written into a field's cell.
      {PiText({"A", "2", "A;0", ";", "F;T", "1", "0;0;3;1;-1;-1;-1"}), "Ошибка структуры кода (93)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string msg;
    // Structure faults arrive in msg and not as an exception, so a caller has to look at msg even
    // though it has got a program back.
    TPiProcPtr p = PiCodeLoad(c.text, msg, nullptr, nullptr, false, rig.Ctx(), &rig.Names);
    ASSERT_TRUE(p);  // the program built so far is the caller's to free
    EXPECT_EQ(msg.empty() ? "(no message)" : msg, c.message);
  }
}

// The form of a cell's value decides what the cell becomes, ahead of its class letter. All six
// cells are marked "C" here, yet they end up as a function, a number, infinity, a field, another
// function and a name.
TEST(PiCodeLoad, CellValuesByTheirForm) {
  TPiRig rig;
  rig.AddField("A", tfINT);
  auto p = rig.Load(PiText({"e", "6", "strcomp(A,A);12.50;INF#;A;STRCOMP(A,\"x;y\");$NOW", ";;;;;", "C;C;C;C;C;C",
                            "1", "1;1;3;2;-1;-1;-1"}));
  // The cell holds the function's operation number negated: STRCOMP is operation 19, as in the
  // lexemes of the argument test further down.
  EXPECT_EQ(p->MMod[0].Value(), -19);  // a function cell, whatever the case
  EXPECT_EQ(p->MMod[1].Value(), 12.5L);
  EXPECT_EQ(p->MMod[2].Value(), kInf);
  EXPECT_EQ(p->MVarClass[3], pcField);  // marked "C", but a field's name
  // The semicolon inside the quotes belongs to the argument. Splitting the values there would give
  // seven cells instead of six and shift $NOW out of cell 5.
  EXPECT_EQ(p->MOverFunExpr[4], "STRCOMP(A,\"x;y\")");
  EXPECT_EQ(p->MVarName[5], "$NOW");

  // "inf#" and "12,50" are names, and no field has them.
  for (const char* v : {"inf#", "12,50"}) {
    SCOPED_TRACE(v);
    EXPECT_NE(ErrorOf([&] { rig.Load(PiText({"e", "1", v, "", "C", "1", "0;0;3;0;-1;-1;-1"})); }),
              "(no exception)");
  }
}

TEST(PiCodeLoad, PlusTypesItsResultByItsOperands) {
  TPiRig rig;
  rig.AddField("S", tfSTRING);
  rig.AddField("N", tfINT);
  rig.AddField("D", tfDATE);
  rig.AddField("T", tfTIME);
  struct Case {
    const char* expression;
    enumResType type;
  };
  // One text operand makes the sum a text, even after a numeric product (N*2+S). A date plus a
  // time gives a date with time, while a number plus a date stays numeric.
  const Case cases[] = {{"S+N", rtString}, {"D+T", rtDtTm}, {"N+N", rtNumeric}, {"N*2+S", rtString}, {"1+D", rtNumeric}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    EXPECT_EQ(PiProcResultType(rig.Compile(c.expression).get()), c.type);
  }
  // A program without lexemes has no operand to take a type from; it counts as text.
  TPiProc empty;
  EXPECT_EQ(PiProcResultType(&empty), rtString);
}

TEST(PiCodeLoad, RegistersFieldsAndVariablesOnceInTheControlPart) {
  TPiRig rig;
  rig.AddField("A", tfINT);
  rig.AddField("B", tfINT);
  TRigVar& v = rig.AddVar("$V");
  TRigOwner rule;
  rule.PiFieldUse(nullptr);  // left from an earlier load: cleared
  // A and $V each occur twice in the expression but are registered once, which leaves two fields
  // and one variable. The entry placed beforehand would make it three fields if the load did not
  // clear the owner first.
  auto p = rig.Compile("A + $V > B + $V + A", false, &rule);
  EXPECT_EQ(rule.Clears, 1);
  EXPECT_EQ(rule.Fields.size(), 2u);
  ASSERT_EQ(rule.Vars.size(), 1u);
  EXPECT_EQ(rule.Vars[0], &v);

  TRigOwner other;
  // With this part type the same kind of expression registers neither fields nor variables with
  // its owner.
  rig.Ctx().LogPartType = lptControlByKO;
  rig.Compile("A + $V > B", false, &other);
  EXPECT_TRUE(other.Fields.empty());
  EXPECT_TRUE(other.Vars.empty());
}

TEST(PiCodeLoad, ConstantCellsTakeTheirValues) {
  TPiRig rig;
  rig.AddConst("$I", tcINT, "123456789");
  rig.AddConst("$R", tcREAL, "2.5");
  rig.AddConst("$D", tcDATE, "02.01.1900");
  rig.AddConst("$S", tcSTRING, "abc");
  rig.AddConst("$BAD", tcREAL, "2,5");
  EXPECT_EQ(rig.Eval("$I + 0"), 123456789.0L);
  EXPECT_EQ(rig.Eval("$R * 2"), 5.0L);
  // Dates are day numbers counted from 30.12.1899, so 02.01.1900 is 3.
  EXPECT_EQ(rig.Eval("$D + 0"), 3.0L);
  EXPECT_EQ(rig.Eval("STRLEN($S)"), 3.0L);
  // A constant used twice is held once, and both lexemes read those characters.
  auto twice = rig.Compile("STRLEN($S) + STRLEN($S)");
  EXPECT_EQ(twice->AConstValsZaVeK.size(), 1u);
  // The lexemes hold addresses of the constant's characters, not copies. Equal addresses show that
  // the second use found the held constant instead of adding another.
  EXPECT_EQ(twice->PCod[0].strfuncfor1, twice->PCod[1].strfuncfor1);
  EXPECT_EQ(ErrorOf([&] { rig.Eval("$BAD + 1"); }),
            "Ошибка вычисления константы \"$BAD\" со значением \"2,5\":\r\n"
            "Ошибка преобразования текста \"2,5\" в число с плавающей точкой.");
}

TEST(PiCodeLoad, RefusesArgumentsItCannotBind) {
  TPiRig rig;
  rig.AddField("A", tfSTRING);
  rig.AddField("N", tfINT);
  rig.AddConst("$D", tcSTRING, "31.02.2020");
  rig.AddConst("$D8", tcSTRING, "1.1.2020 1:2:3.4.5");
  rig.AddConst("$MM", tcSTRING, "MM");
  rig.AddConst("$LOWD", tcSTRING, "d");
  rig.AddConst("$E", tcSTRING, "");
  rig.AddConst("$Z", tcSTRING, "0");
  rig.AddConst("$H", tcSTRING, "2.5");
  rig.AddVar("$SPR", vkVarSprav);
  rig.AddVar("$NL").Loaded = false;
  struct Case {
    const char* cell;  // the function cell's value
    int oper;
    const char* message;
  };
  // The rows go from the argument list's shape to single arguments. A unit must be one character
  // and of the right case: "MM" fails by its length, "d" by its value. A constant is checked while
  // loading, before any record is run: 31.02.2020 is no calendar day, EQN refuses a tolerance of
  // "0", and EQS refuses the count "2.5" because it wants an integer.
  const Case cases[] = {
      {"STRCOMP(A)", 19, "Некорректный список аргументов функции: \"STRCOMP(A)\"."},
      {"STRCOMP()", 19, "Некорректный список аргументов функции: \"STRCOMP()\"."},
      {"STRCOMP(A, )", 19, "Некорректный аргумент функции: \"STRCOMP(A, )\"."},
      {"CONCAT(A,A)", 34, "Некорректный список аргументов функции: \"CONCAT(A,A)\"."},
      {"DTDIFF(A,A,$MM)", 24, "Некорректная длина аргумента функции: \"MM\"."},
      {"DTDIFF(A,A,$LOWD)", 24, "Непредусмотренное значение аргумента функции: \"d\"."},
      {"DTDIFF(A,A,$E)", 24, "Непредусмотренное значение аргумента функции: \"\"."},
      {"DTDIFF(A,A,X)", 24, "Некорректный аргумент функции: \"X\"."},
      {"DTDIFF($D,A,$E)", 24,
       "Некорректный аргумент функции. Значение строковой константы $D=\"31.02.2020\" не может быть "
       "преобразовано к типу ДАТА."},
      {"DTDIFF($D8,A,$E)", 24,
       "Некорректный аргумент функции. Значение строковой константы $D8=\"1.1.2020 1:2:3.4.5\" не может быть "
       "преобразовано к типу ДАТА."},
      {"EQN(N,N,$Z)", 37,
       "Некорректный аргумент функции. Значение строковой константы $Z=\"0\" не может быть преобразовано к типу "
       "INT или REAL."},
      {"EQS(A,A,$H)", 38,
       "Некорректный аргумент функции. Значение строковой константы $H=\"2.5\" не может быть преобразовано к типу "
       "INT."},
      {"CHECKVALUE(A,$NOCONST)", 14, "Некорректный аргумент функции: \"$NOCONST\"."},
      {"STRLEN($SPR)", 22,
       "В качестве аргумента функции могут быть использованы либо переменная с маской для извлечения значения из "
       "составного поля либо переменная строкового типа, полученная через выражение ($SPR)."},
      {"STRLEN($NL)", 22, "Переменная \"$NL\" не загружена: её значение не может быть аргументом выражения."},
      {"STRLEN(9)", 22, "Некорректный аргумент функции (поле): 9.\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    // The result goes to cell 0 and the fifth part, 1, names the cell holding the function's text.
    // The operands are -1, as a function takes its arguments from that text.
    const std::string line = "0;-1;" + std::to_string(c.oper) + ";-1;1;-1;-1";
    const std::string error =
        ErrorOf([&] { rig.Load(PiText({"e", "2", (std::string("0;") + c.cell).c_str(), ";", "T;C", "1", line.c_str()})); });
    // Only the beginning is compared, because the loader may add more text after the message. An
    // error shorter than the expected one still fails.
    EXPECT_EQ(error.substr(0, std::strlen(c.message)), c.message);
  }
  // GETSTR reads a variable cell only.
  EXPECT_EQ(ErrorOf([&] { rig.Load(PiText({"e", "2", "0;A", ";", "T;F", "1", "0;1;31;-1;-1;-1;-1"})); }),
            "Некорректно задан аргумент для функции GETSTR.");
}

TEST(PiCodeLoad, FirstOperationOfAText) {
  // Blanks around the number are accepted: " 13 " reads as 13.
  EXPECT_EQ(PiCodeFirstOperation(PiText({"e", "2", "0;A", ";", "T;F", "1", "0;-1; 13 ;-1;1;1;5"})), 13);
  // The first text counts one lexeme but ends before it; the second has a lexeme of two parts, so
  // there is no third part to read the operation from.
  for (const auto& text : {PiText({"e", "2", "0;A", ";", "T;F", "1"}), PiText({"e", "1", "0", "", "T", "1", "0;1"})}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ErrorOf([&] { PiCodeFirstOperation(text); }), "Ошибка структуры кода (6)");
  }
}

TEST(PiCodeLoad, StringModeBindsTheFieldsCharacters) {
  TPiRig rig;
  rig.AddField("A");
  rig.AddConst("$C", tcSTRING, "xy");
  auto p = rig.Compile("A + $C", true);
  // The field gets its text only after the program was compiled, so the result shows that the
  // characters are read at run time and not taken over while loading.
  rig.Field("A").Set("ab");
  std::string text;
  rig.Run(*p, &text);
  EXPECT_EQ(text, "abxy");
}

// ---- interpreter

TEST(PiCompare, InlineAnswersAgreeWithTheKernel) {
  // Values around the tolerances, the powers of two, zero, one and the
  // off-scale values, each with its next neighbours.
  std::vector<long double> base = {0.0L, 1.0L, 2.0L, 0.5L, 12.5L, 1e-17L, 1e-18L, 1e-19L, 1e-30L, 1e-4940L, 1e17L,
                                   1e19L, 1e300L, 1e308L * 10, 123456789.123456789L, kInf,
                                   std::numeric_limits<long double>::quiet_NaN(),
                                   // the edge of the double range: the largest double, the tie above it
                                   static_cast<long double>(std::numeric_limits<double>::max()),
                                   0x1.fffffffffffff8p1023L, 0x1p1024L,
                                   // the doubles the quick tests weigh first, just above the
                                   // tolerances; a pair one of them apart or less takes the exact test
                                   kPiAbsoluteToleranceAbove, 1.0L + kPiRelativeToleranceAbove,
                                   1e10L + 1e10L * kPiRelativeToleranceAbove};
  // The inline tests work with their own copies of the two tolerances. If a copy drifted from the
  // kernel's value, the quick answers and the exact ones would part near the limit.
  EXPECT_EQ(kPiAbsoluteTolerance, X87AbsoluteTolerance.Value());
  EXPECT_EQ(kPiRelativeTolerance, X87RelativeTolerance.Value());
  std::vector<long double> values;
  // Every base value is taken with both signs and five variants, which makes 230 values and 52,900
  // pairs. The neighbours and the small additions land on both sides of a limit, where a wrong
  // strict or non-strict comparison would show.
  for (long double b : base)
    for (long double v : {b, -b}) {
      values.push_back(v);
      values.push_back(std::nextafter(v, kInf));
      values.push_back(std::nextafter(v, -kInf));
      values.push_back(v + v * 1e-19L);
      values.push_back(v + 1e-17L);
    }
  for (long double a : values) {
    const TExtendedX87 x(a);
    // Off scale means that the value is not finite as a double, though it may be finite with 80
    // bits, like 1e309. The tie above the largest double rounds up to infinity and is off scale,
    // while its lower neighbour rounds down to the largest double and is not.
    EXPECT_EQ(IsOffScale(a), !std::isfinite(static_cast<double>(a))) << static_cast<double>(a);
    EXPECT_EQ(EqualsZero(x), X87SameValue(x, TExtendedX87())) << static_cast<double>(a);
    EXPECT_EQ(EqualsOne(x), X87SameValue(x, TExtendedX87(1))) << static_cast<double>(a);
    for (long double b : values) {
      const TExtendedX87 y(b);
      // ASSERT and not EXPECT: the first differing pair ends the test instead of printing
      // thousands of lines.
      ASSERT_EQ(CompareValues(x, y), X87CompareValue(x, y)) << static_cast<double>(a) << " " << static_cast<double>(b);
      ASSERT_EQ(SameValues(x, y), X87SameValue(x, y)) << static_cast<double>(a) << " " << static_cast<double>(b);
    }
  }
}

TEST(PiCompare, WholeNumbersStoreAsTheX87StoreDoes) {
  // (1 << 53) + 1 has no exact double, so a way through double would lose its last bit. The
  // smallest int64_t has no positive counterpart in its type, so its magnitude cannot be had by
  // plain negation.
  for (int64_t v : {int64_t{0}, int64_t{1}, int64_t{-1}, int64_t{2}, int64_t{-3}, int64_t{300}, int64_t{-2000},
                    int64_t{40817}, int64_t{99999999}, int64_t{1} << 52, (int64_t{1} << 53) + 1,
                    std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min() + 1,
                    std::numeric_limits<int64_t>::min()}) {
    TExtendedX87 byX87, byWords;
    StoreX87(byX87, static_cast<long double>(v));
    // The filler makes a byte that StoreWholeX87 leaves unwritten visible; on zeroed memory it
    // could pass for a correct zero.
    std::memset(byWords.AsBytes, 0xA5, sizeof byWords.AsBytes);
    StoreWholeX87(byWords, v);
    EXPECT_EQ(std::memcmp(byX87.AsBytes, byWords.AsBytes, sizeof byX87.AsBytes), 0) << v;
  }
}

TEST(PiProcExecute, NoneAndUnknownOperands) {
  TPiRig rig;
  rig.AddField("X", tfINT);
  rig.AddField("Y", tfINT);
  rig.Field("X").SetNone();
  // Against a field set to none each comparison holds, even pairs that exclude each other such as
  // X < 5 and X >= 5.
  for (const char* e : {"X < 5", "X > 5", "X = 5", "X <> 5", "X >= 5", "X <= 5"}) {
    SCOPED_TRACE(e);
    EXPECT_EQ(rig.Eval(e), 1.0L);
  }
  struct Case {
    long double x, y;
    const char* expression;
    long double result;
  };
  // An unknown operand is left out and not read as 0: unknown * 5 gives 5. Only two unknowns give
  // an unknown. In logic the unknown counts as true, so NOT gives 0. XOR is narrower: 1 with 0
  // gives 1, but 2 with 0 gives 0.
  const Case cases[] = {
      {kInf, 5, "X + Y", 5},      {5, kInf, "X * Y", 5},      {kInf, kInf, "X * Y", kInf},
      {5, 0, "X / Y", kInf},      {kInf, 0, "X OR Y", 1},     {kInf, 1, "NOT X", 0},
      {2, 0, "X XOR Y", 0},       {1, 0, "X XOR Y", 1},       {kInf, kInf, "X = Y", 1},
      {0, 0, "X AND Y", 0},       {3, 4, "X - Y", -1},
      // A tiny value is false exactly when the tolerant equality finds it 0.
      {1e-30L, 0, "X OR Y", X87SameValue(TExtendedX87(1e-30L), TExtendedX87()) ? 0.0L : 1.0L},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    rig.Field("X").Set("x", c.x);
    rig.Field("Y").Set("y", c.y);
    EXPECT_EQ(rig.Eval(c.expression), c.result);
  }
  EXPECT_EQ(rig.Eval("5 / 0"), kInf);
}

// NOT, OR and the jumps take a comparison's result without reading its cell
// again; a cell the comparison wrote and arithmetic then rewrote must be
// read afresh (hand-written code may reuse a cell; the translator does not).
TEST(PiProcExecute, ACellRewrittenAfterAComparisonIsReadAfresh) {
  TPiRig rig;
  rig.AddField("X", tfINT);
  rig.Field("X").Set("7", 7);
  const struct {
    const char* lexeme;  // reads cell 3 after "t3 = X > 1" and "t3 = t3 - 1"
    long double result;
  } cases[] = {{"0;3;17;-1;-1;-1;-1", 1}, {"0;3;11;3;-1;-1;-1", 0}, {"0;3;12;2;-1;-1;-1", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lexeme);
    // With X = 7 the comparison writes 1 into cell 3 and the subtraction turns it into 0. NOT then
    // gives 1, OR of the cell with itself 0, and AND with the constant 0. A remembered comparison
    // result of 1 would give 0, 1 and 1 instead.
    auto p = rig.Load(PiText({"x", "4", "0;X;1;0", "TmpVar0;;;TmpVar1", "T;F;C;T", "3", "3;1;6;2;-1;-1;-1",
                              "3;3;4;2;-1;-1;-1", c.lexeme}));
    EXPECT_EQ(rig.Run(*p), c.result);
  }
}

// EQS compares at most the mode's count of characters, cut to the longer
// text of each record: a short record must not shorten the next one's
// comparison. EQN's tolerance stays the mode constant's on every record.
TEST(PiProcExecute, TheModeConstantHoldsForEveryRecord) {
  TPiRig rig;
  rig.AddField("A");
  rig.AddField("B");
  rig.AddField("N", tfREAL);
  rig.AddField("M", tfREAL);
  rig.AddConst("$N2", tcINT, "2");
  rig.AddConst("$EPS", tcREAL, "0.5");
  auto eqs = rig.Compile("EQS(A,B,$N2)");
  auto eqn = rig.Compile("EQN(N,M,$EPS)");
  const struct {
    const char *a, *b;
    long double n, m;
    // The order matters: "A" and "A" cut the count of 2 down to 1. If that cut stayed, "AB" and
    // "AC" would be compared by their first letter and give 1 instead of 0. For EQN the
    // differences are 0.4, 0.6, 0.25 and 1 against a tolerance of 0.5.
    long double eqs, eqn;
  } records[] = {{"A", "A", 1, 1.4L, 1, 1}, {"AB", "AC", 1, 1.6L, 0, 0}, {"ABX", "ABY", 2, 2.25L, 1, 1},
                 {"X", "Y", 3, 2, 0, 0}};
  // The second round puts the first record after the last one, so whatever a whole pass leaves
  // behind must not change an answer either.
  for (int round = 0; round < 2; ++round)
    for (const auto& r : records) {
      SCOPED_TRACE(std::string(r.a) + " " + r.b);
      rig.Field("A").Set(r.a);
      rig.Field("B").Set(r.b);
      rig.Field("N").Set("n", r.n);
      rig.Field("M").Set("m", r.m);
      EXPECT_EQ(rig.Run(*eqs), r.eqs);
      EXPECT_EQ(rig.Run(*eqn), r.eqn);
    }
}

// A constant date is read once; a variable's text and a field's value
// beside it are read for every record, and a text that is no date fails
// every time.
TEST(PiProcExecute, AConstantDateHoldsWhileTheArgumentsBesideItChange) {
  TPiRig rig;
  rig.AddField("D", tfDATE);
  TRigVar& v = rig.AddVar("$V");
  rig.AddConst("$D2", tcSTRING, "01.01.2021");
  rig.AddConst("$UD", tcSTRING, "D");
  auto byText = rig.Compile("DTDIFF($V,$D2,$UD)");
  auto byValue = rig.Compile("DTDIFF($D2,D,$UD)");
  const struct {
    const char* v;
    long double d;
    bool fails;
    long double byText, byValue;
  } records[] = {{"05.01.2021", 44197, false, 4, 0}, {"11.01.2021", 44200, false, 10, 3},
                 {"no date", 44190, true, 0, 7}, {"01.01.2021", 44197, false, 0, 0}};
  for (int round = 0; round < 2; ++round)
    for (const auto& r : records) {
      SCOPED_TRACE(r.v);
      v.SetText(r.v);
      rig.Field("D").Set("", r.d);
      if (r.fails)
        EXPECT_THROW(rig.Run(*byText), std::exception);
      else
        EXPECT_EQ(rig.Run(*byText), r.byText);
      EXPECT_EQ(rig.Run(*byValue), r.byValue);
    }
}

TEST(PiProcExecute, OrSkipsItsRightOperandWhenTheLeftDecides) {
  TPiRig rig;
  rig.AddField("A", tfINT);
  TRigVar& left = rig.AddVar("$L");
  TRigVar& right = rig.AddVar("$R");
  TRigOwner rule;
  auto p = rig.Compile("($L > 1) OR ($R < 2)", false, &rule);
  right.Usage = true;  // a mark from an earlier record is cleared
  left.Value = 5;
  // 5 > 1 settles the OR, so the jump passes over the comparison with $R. Usage therefore tells
  // which variables a run really read, not which ones the expression names.
  EXPECT_EQ(rig.Run(*p), 1.0L);
  EXPECT_TRUE(left.Usage);
  EXPECT_FALSE(right.Usage);
  left.Value = 0;
  right.Value = 5;
  // 0 > 1 is false, so the right side has to be worked out: 5 < 2 is false as well, and $R is now
  // marked as used.
  EXPECT_EQ(rig.Run(*p), 0.0L);
  EXPECT_TRUE(right.Usage);
}

TEST(PiProcExecute, RunsRecordsWithoutAllocating) {
  TPiRig rig;
  rig.AddField("A", tfINT);
  rig.AddField("B");
  rig.AddConst("$C", tcSTRING, "xyz");
  rig.AddConst("$E", tcSTRING, "");
  rig.AddConst("$D1", tcSTRING, "31.12.2020 23:59");
  rig.AddConst("$U", tcSTRING, "m");
  auto numeric = rig.Compile("(A * 2 + 1 > 5 AND STRCOMP(B,$C) = 0) OR DTDIFF($D1,B,$U) > 1 OR STRLEN(B) < A");
  auto text = rig.Compile("CONCAT(B,$C,B) + B{1,2}", true);
  const char* values[] = {"01.01.2021 00:01", "xyz", "", "02.01.2021"};
  const char* s = nullptr;
  int32_t len = 0;
  for (const char* v : values) {  // the first records may grow the work buffers
    rig.Field("A").SetNumber("3");
    rig.Field("B").Set(v);
    PiProcExecute(*numeric, s, len, nullptr);
    PiProcExecute(*text, s, len, nullptr);
  }
  const long before = gAllocations.load();
  for (int i = 0; i < 1000; ++i) {
    // A alternates between 7 and 1, which makes A * 2 + 1 either 15 or 3, on both sides of the 5
    // it is compared with. The Set calls lie inside the measured stretch, so they may not allocate
    // either; a SCOPED_TRACE here would spoil the count.
    rig.Field("A").Set(i % 2 ? "1" : "7", i % 2 ? 1 : 7);
    rig.Field("B").Set(values[i % 4]);
    PiProcExecute(*numeric, s, len, nullptr);
    PiProcExecute(*text, s, len, nullptr);
  }
  EXPECT_EQ(gAllocations.load() - before, 0);
}

TEST(PiProcExecute, EmptyProgramGivesZeroAndNoText) {
  TPiProc p;
  const char* text = "x";
  EXPECT_EQ(PiProcExecute(p, text, nullptr).Value(), 0.0L);
  // The text pointer is overwritten even when there is no text, so a caller cannot go on reading
  // the text of an earlier run.
  EXPECT_EQ(text, nullptr);
}

TEST(PiProcExecute, StringPlusWithoutASecondTextGivesTheFirstItself) {
  TPiRig rig;
  rig.AddField("A");
  auto p = rig.Load(PiText({"A+1", "3", "0;A;1", ";;", "T;F;C", "1", "0;1;3;2;-1;-1;-1"}), true);
  rig.Field("A").Set("ab");
  const char* s = nullptr;
  PiProcExecute(*p, s, nullptr);
  // The result is the address of the field's own buffer, not a copy, because the number cell
  // brings no text to append. It shows that field's characters only until the field is set again.
  EXPECT_EQ(s, rig.Field("A").Buff.data());
}

// ---- functions

TEST(PiFunctions, TextAndDateResults) {
  TPiRig rig;
  rig.AddField("P");
  rig.AddField("T");
  rig.AddConst("$N2", tcSTRING, "2");
  rig.AddConst("$N3", tcSTRING, "3");
  rig.AddConst("$D1", tcSTRING, "31.12.2020 23:59");
  rig.AddConst("$D2", tcSTRING, "01.01.2021 00:01");
  rig.AddConst("$UD", tcSTRING, "D");
  rig.AddConst("$Um", tcSTRING, "m");
  struct Case {
    const char* expression;
    const char* p;
    const char* t;
    long double result;
  };
  // Matches of STRCOUNT do not overlap: "AA" is found twice in "AAAA", not three times. STRFND
  // counts positions from 1. A closing separator opens one more, empty part, so "A;B;" has 3.
  // STRCOMP gives -1 in both directions when one side is empty. The two dates lie two minutes
  // apart across midnight: DTDIFF counts 0 whole days, DTRNDDIFF 1.
  const Case cases[] = {
      {"STRCOUNT(P,T)", "AA", "AAAA", 2},
      {"STRFND(T,P)", "CA", "ABCABC", 3},
      {"STRFND(T,P)", "", "", 1},
      {"STRPARTCOUNT(P,T)", ";", "A;B;", 3},
      {"STRPARTCOUNT(P,T)", ";", "A;B;C", 3},
      {"STRPARTCOUNT(P,T)", ";", ";", 2},
      {"STRPARTCOUNT(P,T)", ";", "AB", 1},
      {"STRPARTCOUNT(P,T)", ";", "", 0},
      {"STRCOMP(P,T)", "", "", 0},
      {"STRCOMP(P,T)", "", "a", -1},
      {"STRCOMP(P,T)", "a", "", -1},
      {"STRCOMP(P,T)", "a", "A", -1},
      {"STRCOMP(P,T)", "Ж", "Ё", 1},
      {"EQS(P,T,$N2)", "ABCD", "ABXY", 1},
      {"EQS(P,T,$N3)", "AB", "ABC", 0},
      {"EQS(P,T,$N2)", "AB", "ABC", 1},
      {"EQS(P,T,$N2)", "", "", -1},
      {"EQSI(P,T,$N2)", "ab", "ABC", 1},
      {"LTRCOMP(P,T)", "Ёлка!", "елка", 0},
      {"LTRCOMP(P,T)", "A  B!C", "a bc", 0},
      {"STRSML(P,T)", "ИВАН", "иванов", 1},
      {"STRSML(P,T)", "ИВАНОВ", "ИВАН", 0},
      {"STRLEN(T)", "", "абв", 3},
      {"DTDIFF($D1,$D2,$UD)", "", "", 0},
      {"DTDIFF($D1,$D2,$Um)", "", "", 2},
      {"DTDIFF($D2,$D1,$Um)", "", "", 2},
      {"DTRNDDIFF($D1,$D2,$UD)", "", "", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.expression) + " " + c.p + " / " + c.t);
    // The functions work on bytes. In CP1251 a Cyrillic letter is one byte, so STRLEN of "абв" is
    // 3; the UTF-8 text of this source would give 6.
    rig.Field("P").Set(Utf8ToCp1251(c.p));
    rig.Field("T").Set(Utf8ToCp1251(c.t));
    EXPECT_EQ(rig.Eval(c.expression), c.result);
  }
  rig.Field("P").Set("A B C");
  rig.Field("T").Set("A B D");
  // Two of the three words agree, hence 2/3. The fraction has no exact binary form, so it is
  // compared with a margin.
  EXPECT_NEAR(static_cast<double>(rig.Eval("STRSML(P,T)")), 2.0 / 3.0, 1e-15);
}

TEST(PiFunctions, NumberTextLengths) {
  TPiRig rig;
  rig.AddField("N", tfREAL);
  rig.AddConst("$H", tcSTRING, ".5");
  rig.AddConst("$P", tcSTRING, "0.01");
  // The text is measured as written: ".5" has nothing before the point and so an integer length of
  // 0, whereas "0.00" has 1.
  EXPECT_EQ(rig.Eval("INTLEN($H)"), 0.0L);
  EXPECT_EQ(rig.Eval("MNTLEN($H)"), 1.0L);
  rig.Field("N").SetNumber("0.00");
  EXPECT_EQ(rig.Eval("INTLEN(N)"), 1.0L);
  // Closing zeros of the fraction do not count, so nothing is left of "00".
  EXPECT_EQ(rig.Eval("MNTLEN(N)"), 0.0L);
  rig.Field("N").SetNumber("-12.345");
  // The minus sign counts as a character: "-12" is 3 long.
  EXPECT_EQ(rig.Eval("INTLEN(N)"), 3.0L);
  EXPECT_EQ(rig.Eval("MNTLEN(N)"), 3.0L);
  EXPECT_EQ(rig.Eval("ABS(N)"), 12.345L);
  EXPECT_EQ(rig.Eval("EQN(N,N,$P)"), 1.0L);
}

TEST(PiFunctions, CopyReadsOnlyTheFieldsCurrentValue) {
  TPiRig rig;
  rig.AddField("F");
  auto p = rig.Compile("F{2,4}", true);
  rig.Field("F").Set("ABCDEFGH");
  std::string text;
  rig.Run(*p, &text);
  // F{2,4} takes four characters starting from the second, counted from 1. With "XYZ" only two are
  // left, and the copy ends at the value's current length.
  EXPECT_EQ(text, "BCDE");
  rig.Field("F").Set("XYZ");  // the buffer still holds "DEFGH" after it
  rig.Run(*p, &text);
  EXPECT_EQ(text, "YZ");
  auto n = rig.Compile("F{1,4}+0");
  rig.Field("F").Set("12/3");
  // The copied text "12/3" is read as a number up to the first character that does not belong to
  // one, which gives 12. A field without a value counts as 0.
  EXPECT_EQ(rig.Run(*n), 12.0L);
  rig.Field("F").SetNone();
  EXPECT_EQ(rig.Run(*n), 0.0L);
}

TEST(PiFunctions, TwoTextResultsInOneExpressionStayApart) {
  TPiRig rig;
  rig.AddField("A");
  rig.AddField("B");
  rig.AddConst("$E", tcSTRING, "");
  auto p = rig.Compile("CONCAT(A,A,$E) + CONCAT(B,B,$E)", true);
  rig.Field("A").Set("x");
  rig.Field("B").Set("y");
  std::string text;
  rig.Run(*p, &text);
  // Each call needs a place of its own for its result. With a shared one the second CONCAT would
  // overwrite the first before the plus joins them, giving "yyyy".
  EXPECT_EQ(text, "xxyy");
}

TEST(PiFunctions, DateFailuresAndTheNextRecord) {
  TPiRig rig;
  rig.AddField("A", tfDATE);
  rig.AddConst("$D", tcSTRING, "01.01.2021");
  rig.AddConst("$U", tcSTRING, "D");
  TRigVar& v = rig.AddVar("$V");
  // A field takes part with its 80-bit value.
  rig.Field("A").Set("", 44199.0L);  // 03.01.2021
  // The empty text passed to Set plays no part: 44199 less 44197, the day number of 01.01.2021,
  // gives 2.
  EXPECT_EQ(rig.Eval("DTDIFF(A,$D,$U)"), 2.0L);

  auto q = rig.Compile("DTDIFF($V,$D,$U)");
  v.SetText("garbage");
  EXPECT_EQ(ErrorOf([&] { rig.Run(*q); }),
            "Ошибка калькулятора при вычисления выражения \"DTDIFF($V,$D,$U)\".\r\n"
            "Ошибка функции DTDIFF.\r\nНевозможно преобразовать аргумент к типу ДАТА");
  // The same program runs on after the exception, so a failed record may not leave anything in it
  // that spoils the next one.
  v.SetText("03.01.2021");
  EXPECT_EQ(rig.Run(*q), 2.0L);
  // An empty text: the variable's value, unless it is unknown.
  v.SetText("");
  v.Value = kInf;
  EXPECT_EQ(ErrorOf([&] { rig.Run(*q); }),
            "Ошибка калькулятора при вычисления выражения \"DTDIFF($V,$D,$U)\".\r\n"
            "Ошибка функции DTDIFF.\r\nНеизвестное значение аргумента 1");
  v.Value = TExtendedX87(44200.0L);
  EXPECT_EQ(rig.Run(*q), 3.0L);
}

TEST(PiFunctions, FieldStateAndVariableText) {
  TPiRig rig;
  rig.AddField("A", tfINT);
  rig.AddField("B");
  TRigVar& v = rig.AddVar("$V");
  rig.AddConst("$GZ", tcSTRING, "GZERO");
  TRigField& a = rig.Field("A");
  std::strcpy(a.EmptyStr, "-");
  a.EmptyLen = 1;
  a.Set("-");
  // The flag is cleared by hand so that only the comparison of the text with EmptyStr can give the
  // 1.
  a.IsEmpty = 0;
  EXPECT_EQ(rig.Eval("ISEMPTY(A)"), 1.0L);  // the empty-equivalent text
  a.Set("5", 5);
  EXPECT_EQ(rig.Eval("ISEMPTY(A)"), 0.0L);
  a.IsNull = 1;
  EXPECT_EQ(rig.Eval("ISNULL(A)"), 1.0L);
  // The GZERO check passes for 5 and fails for 0: it asks for a value greater than zero.
  EXPECT_EQ(rig.Eval("CHECKVALUE(A,$GZ)"), 1.0L);
  a.Set("0", 0);
  EXPECT_EQ(rig.Eval("CHECKVALUE(A,$GZ)"), 0.0L);
  // A third argument is the check's extra text: the account's bank code.
  rig.AddConst("$ACC", tcSTRING, "ACCOUNT");
  auto acc = rig.Compile("CHECKVALUE(B,$ACC,A)");
  EXPECT_EQ(acc->PCod[0].VariantValue_2arg, vvACCOUNT);
  // The extra text is bound by address, so A's characters are read from its buffer at each run.
  EXPECT_EQ(acc->PCod[0].strfuncfor2, a.Buff.data());

  auto s = rig.Compile("GETSTR($V)", true);
  v.SetText("abc");
  std::string text;
  rig.Run(*s, &text);
  EXPECT_EQ(text, "abc");
  v.IsNone = true;
  rig.Run(*s, &text);
  // A variable set to none gives this fixed text, although its earlier text "abc" was never
  // replaced.
  EXPECT_EQ(text, "(nil)");

  auto d = rig.Compile("GETDATE(B)", true);
  auto t = rig.Compile("GETTIME(B)", true);
  rig.Field("B").Set("01.02.2020 12:00");
  // The function returns a number and a text together: 43862 is the day number of 01.02.2020, and
  // 12:00 below is half a day, 0.5.
  EXPECT_EQ(rig.Run(*d, &text), 43862.0L);
  EXPECT_EQ(text, "01.02.2020");
  EXPECT_EQ(rig.Run(*t, &text), 0.5L);
  EXPECT_EQ(text, "12:00");
  rig.Field("B").Set("01.02.2020");
  EXPECT_EQ(rig.Run(*t, &text), 0.0L);
  EXPECT_EQ(text, "01.02.2020");  // no separator: the whole text
}

TEST(PiFunctions, FormatErrorStopsARuleButNotAVariable) {
  if (!CoverDllBound()) {
    ASSERT_TRUE(BindCoverDll());
  }
  TStrDll dll;
  TPiRig rig;
  rig.AddField("A");
  rig.AddConst("$F", tcSTRING, "(");  // a bracket not closed: format error 2
  rig.Field("A").Set("12");
  // Both programs are loaded from one translated text, so the owner passed to Load, a rule or a
  // variable, is the only difference between them.
  const std::string pi = rig.Translate("STRFMT(A,$F)+7");
  TRigOwner rule;
  auto inRule = rig.Load(pi, false, &rule);
  const char* s = nullptr;
  // The error number 2 becomes the result and the addition is not reached. For a variable the run
  // goes on with that number, and 2 + 7 gives 9.
  EXPECT_EQ(PiProcExecute(*inRule, s, &dll).Value(), 2.0L);
  EXPECT_EQ(inRule->i_Lex, 0);  // the format lexeme was the last one run
  TRigOwner var;
  auto inVar = rig.Load(pi, false, nullptr, &var);
  EXPECT_EQ(PiProcExecute(*inVar, s, &dll).Value(), 9.0L);
}

TEST(PiFunctions, HelpersOnTheirOwn) {
  char text[] = "A  B!C  ";
  int32_t len = 8;
  LetterCompareNormalize(text, len);
  // The text is changed in place and len is lowered from 8 to 6: the doubled inner space becomes
  // one and the "!" goes, but the two spaces at the end stay.
  EXPECT_EQ(std::string(text, len), "A BC  ");
  // The case of the unit matters: "M" counts months here, while "m" counted minutes in the table
  // above. An unknown unit gives 0 and no error.
  EXPECT_EQ(DateTimeDiffByUnit(0, 31 + 29, 'M'), 2);
  EXPECT_EQ(DateTimeDiffByUnit(0, 1, 'q'), 0);
  EXPECT_EQ(CollateCompare("abc", "ABC", true), 0);
  EXPECT_EQ(CollateCompare("ab", "abc", false), -1);
  // In CP1251 the byte of Ё, A8, is lower than those of Е and Ж, C5 and C6. A plain byte
  // comparison would put Ё before both; the alphabet wants it between them.
  EXPECT_EQ(CollateCompare("\xC5", "\xA8", false), -1);  // Е before Ё
  EXPECT_EQ(CollateCompare("\xA8", "\xC6", false), -1);  // Ё before Ж
}

}  // namespace
}  // namespace zavek::pi::test
