#include <gtest/gtest.h>

#include <map>

#include "TestSupport.h"
#include "platform/AsciiCase.h"
#include "platform/StrFormat.h"
#include "rules/RuleParser.h"

namespace zavek {
namespace {

// A name space of fields, variables and constants with the widths the
// maximum-length rule reads.
class TFakeContext : public IExpressionItemContext {
 public:
  TFakeContext() {
    for (auto [name, width] : {std::pair{"A", 20}, {"B", 10}, {"ORDER", 5}, {"BAND", 5}}) {
      Fields.FieldAdd("DS", "", name, Fields.Count() + 1, nullptr, nullptr, nullptr, tfSTRING);
      Widths[name] = width;
    }
  }
  const void* ItemById(std::string_view id, TExpressionItemKind& kind, std::string& errMsg) override {
    kind = eikUnknown;
    errMsg.clear();
    if (Fields.FieldCountByName(id) > 0) {
      if (!Fields.FieldNameValid(id, errMsg, {})) return nullptr;
      kind = eikFieldContextInfo;
      return Fields.FieldContextInfoByName(id);
    }
    for (auto [list, k] : {std::pair{&Vars, eikVar}, {&Consts, eikConst}})
      for (const auto& v : *list)
        if (AsciiSameText(v, id)) {
          kind = k;
          return &v;
        }
    errMsg = StrFormat("Обнаружен неизвестный идентификатор \"%s\".", std::string(id).c_str());
    return nullptr;
  }
  const TArrayOfString& HdrVarsPrfxs() const override { return Prefixes; }
  int32_t ItemMaxLength(const TExpressionItem& item, const std::string* substringLength) override {
    if (item.ItemKind == eikConst) return 3;
    if (substringLength) return std::stoi(*substringLength);
    return Widths.at(static_cast<const TExpressionContextFieldInfo*>(item.ItemPtr)->FieldId);
  }
  bool ConstIsAccount(std::string_view id) override { return id == "ACC"; }

  TExpressionContextFields Fields;
  std::map<std::string, int> Widths;
  TArrayOfString Vars{"V1"};
  TArrayOfString Consts{"C1", "ACC"};
  TArrayOfString Prefixes{"HDR"};
};

constexpr const char* kNotAfterOperator =
    "После элемента \"знак операции\" не ожидается элемент \"унарный логический оператор отрицания\".";

TEST(RuleSyntaxCheck, PositionsAndMessagesOfTheInfixCheck) {
  struct Case {
    const char* expr;
    bool concatOnly;
    int pos, len;  // 0, 0 for a passing expression
    const char* msg;
  } cases[] = {
      {"A + B*2", false, 0, 0, ""},
      {"V1", false, 0, 0, ""},
      {"ORDER = 1 AND BAND = 2", false, 0, 0, ""},
      {"STRCOMP(A,B) = 1", false, 0, 0, ""},
      {"A{1,5} = B", false, 0, 0, ""},
      {"A = 1 AND NOT B", false, 0, 0, ""},
      {"A = (NOT B)", false, 0, 0, ""},
      {"NOT A = B", false, 0, 0, ""},
      {"HDR_X = 1", false, 0, 0, ""},
      {"CHECKVALUE(A,ACC,B)", false, 0, 0, ""},
      {"   ", false, -1, -1, "Выражение пусто."},
      {"A NOT", false, 5, 0,
       "После элемента \"унарный логический оператор отрицания\" не ожидается элемент \"окончание выражения\"."},
      {"A = 1,5", false, 6, 1, "Ошибка преобразования текста \"1,5\" в вещественное число"},
      {"A +", false, -1, -1, "Избыточное количество операторов в выражении"},
      {"-1 + A", false, -1, -1, "Избыточное количество операторов в выражении"},
      {"A * / B", false, -1, -1, "Избыточное количество операторов в выражении"},
      {"A B", false, -1, -1, "Недостаточное количество операторов в выражении"},
      {" (A", false, 2, 1, "Непарная открывающая скобка."},
      {"A)", false, 2, 1, "Непарная закрывающая скобка."},
      {"ISEMPTY(STRLEN(A))", false, 9, 6, "Обнаружена вложенная функция \"STRLEN\" в позиции 9."},
      {"A = NOT B", false, 5, 3, kNotAfterOperator},
      {"A * NOT B", false, 5, 3, kNotAfterOperator},
      {"A = NOT NOT B", false, 5, 3, kNotAfterOperator},
      {"A*B", true, 1, 3, "Ошибка указания идентификатора: \"A*B\". Недопустимый символ \"*\"."},
      {"X1 = 1", false, 1, 2, "Обнаружен неизвестный идентификатор \"X1\"."},
      {"A ANDB", false, 3, 4, "Обнаружен неизвестный идентификатор \"ANDB\"."},
      {"A and B", false, 3, 3, "Обнаружен неизвестный идентификатор \"and\"."},
      {"1.5.3 = A", false, 1, 5, "Ошибка указания численной константы: \"1.5.3\"."},
      {"CHECKVALUE(HDR_X)", false, -1, -1,
       "Ошибка синтаксиса CHECKVALUE: первый аргумент имеет недопустимое значение: \"HDR_X\""},
      {"CHECKVALUE(A,B)", false, -1, -1,
       "Ошибка синтаксиса CHECKVALUE: второй аргумент должен быть строковой константой: \"B\""},
      {"CHECKVALUE(A,C1,B)", false, -1, -1,
       "Ошибка синтаксиса CHECKVALUE: при вызове функции с тремя аргументами второй аргумент должен иметь тип "
       "значения: \"номер счета бухгалтерского учета\""},
  };
  TFakeContext context;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expr);
    int32_t pos = 7, len = 7;
    std::string msg = "stale";
    EXPECT_EQ(RuleSyntaxCheckInfix(c.expr, c.concatOnly, pos, len, msg, &context), *c.msg == 0);
    EXPECT_EQ(msg, c.msg);
    EXPECT_EQ(pos, c.pos);
    EXPECT_EQ(len, c.len);
  }
}

TEST(RuleSyntaxCheck, WordsKeepTheirPlaceInTheUntrimmedText) {
  TRuleParser parser;
  ASSERT_TRUE(parser.Parse("  A<>B OR ORDER", false));
  std::vector<std::pair<std::string, int>> words;
  for (const auto& w : parser.Words()) words.emplace_back(w.Text, w.TextPos);
  const std::vector<std::pair<std::string, int>> expected = {{"A", 3},  {"<>", 4},    {"B", 6},
                                                             {"OR", 8}, {"ORDER", 11}, {"", 15}};
  EXPECT_EQ(words, expected);
  EXPECT_EQ(parser.Words()[1].WordKind, cALEOper);
  EXPECT_EQ(parser.Words()[4].WordKind, cALEId);
}

TEST(RuleSyntaxCheck, MaximumResultLength) {
  TFakeContext context;
  EXPECT_EQ(RuleMaxResultLength("A{1,5}+B", &context, true), 15);
  EXPECT_EQ(RuleMaxResultLength("A+B+C1", &context, true), 33);
  EXPECT_EQ(RuleMaxResultLength("A+B", &context, false), 23);
  EXPECT_EQ(RuleMaxResultLength("++ A B", &context, true), 0);
  EXPECT_EQ(RuleMaxResultLength("A+", &context, true), 0);
}

TEST(RuleSyntaxCheck, PolishFormGetsTheLighterCheck) {
  TFakeContext context;
  std::string msg;
  EXPECT_TRUE(RuleSyntaxCheck("&& !! A B", msg, &context, false));
  EXPECT_FALSE(RuleSyntaxCheck("++  A B", msg, &context, false));
  EXPECT_EQ(msg, "В выражении обнаружено более 1-го пробела рядом.");
  EXPECT_FALSE(RuleSyntaxCheck("++ A Q", msg, &context, false));
  EXPECT_EQ(msg, "Обнаружен неизвестный идентификатор \"Q\".");
  EXPECT_TRUE(RuleSyntaxCheck("== ISEMPTY(A) 1.5", msg, &context, false));
  EXPECT_FALSE(RuleSyntaxCheck("++ A B V1", msg, &context, false));
  EXPECT_EQ(msg, "Некорректно составленное выражение.");
  EXPECT_EQ(PolishUnknownIdentifier("++ A{1,5} $0F", &context), "");
  EXPECT_EQ(PolishUnknownIdentifier("++ A 99999999999999999", &context), "99999999999999999");
}

TEST(RuleSyntaxCheck, DesignerListsAndDirectory) {
  TExpressionContextDesigner designer;
  designer.Fields.FieldAdd("KO1", "IDX1", "F", 1, nullptr, nullptr, nullptr);
  designer.Fields.FieldAdd("KO1", "IDX2", "F", 1, nullptr, nullptr, nullptr);
  designer.Vars = {"V"};
  designer.Consts = {"C"};
  TExpressionSprDesigner spr;
  ASSERT_TRUE(ExpressionSprDesignerBuild("IDX1:F + V * C + V", &designer, &spr, false));
  ASSERT_EQ(spr.Fields.size(), 1u);
  EXPECT_EQ(spr.Fields[0].IndexId, "IDX1");
  EXPECT_EQ(spr.Vars, (TArrayOfString{"V", "V"}));
  EXPECT_EQ(spr.Consts, (TArrayOfString{"C"}));
  int32_t pos = 9, len = 9;
  std::string msg = "kept";
  EXPECT_FALSE(RuleSyntaxCheckDesigner("F = 1", pos, len, msg, &designer, false));
  EXPECT_EQ(msg, "Поле \"F\" в текущем контексте имеет неоднозначную адресацию.");
  EXPECT_EQ(pos, 1);
  // A Polish expression is not checked: the outputs stay as they were.
  pos = len = 9;
  msg = "kept";
  EXPECT_FALSE(RuleSyntaxCheckDesigner("++ V C", pos, len, msg, &designer, false));
  EXPECT_EQ(msg, "kept");
  EXPECT_EQ(pos, 9);
}

TEST(RuleSyntaxCheck, IdentifierParts) {
  EXPECT_EQ(IdStripBrackets("A{1,5}"), "A");
  EXPECT_EQ(IdStripBrackets("A[2]"), "A");
  EXPECT_EQ(IdStripBrackets("A}{"), "A}{");
  EXPECT_EQ(IdStripParens("ISEMPTY(A)"), "ISEMPTY");
  EXPECT_EQ(IdStripParens("A("), "A(");
}

TEST(RuleSyntaxCheck, WordKindNames) {
  EXPECT_EQ(WordKindName(cALEEnd), "окончание выражения");
  EXPECT_EQ(WordKindName(cALEPoint), "запятая");
  EXPECT_EQ(WordKindName(cALEFigureBrRight), "закрывающая фигурная скобка");
  EXPECT_EQ(WordKindName(15), "Error");
}

}  // namespace
}  // namespace zavek
