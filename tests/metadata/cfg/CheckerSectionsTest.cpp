// The section checks of a data set: its fields, the shared checks of
// variables, constants, rules and messages at every level, the references in
// message texts, analytic table fields and index key expressions.
#include <gtest/gtest.h>

#include <functional>

#include "CheckerTestSupport.h"
#include "TestSupport.h"

namespace zavek {
namespace {

using namespace checkertest;
using Msgs = std::vector<std::string>;

// Fields are named by number and Id joined with a semicolon, so "1;F1" is the first field of D1.
// The text ends inside an opened quote, which the attribute's title has to close.
const std::string kFld = "Раздел OLMDATASETMETADATA\\DATASET\\FIELDS. Набор \"D1\". Поле \"1;F1\". Атрибут \"";
// The state-code messages write "Атрибут:".
const std::string kFldColon = "Раздел OLMDATASETMETADATA\\DATASET\\FIELDS. Набор \"D1\". Поле \"1;F1\". Атрибут: \"";

// ---- fields

TEST(CheckerFields, EachStepReportsItsFaultOnAFieldThatOtherwisePasses) {
  // The cases start from the field AddDataset makes, an optional string with a width, and change
  // only what they need. That is why the DATE case is refused for a width it never sets, and why a
  // numeric case also gives a Dimension. The NUL code is built with std::string(1, '\0') because
  // the literal "\0" would convert to an empty string.
  struct Case {
    const char* name;
    // The comma operator joins several assignments into one statement. Width and WidthRec hold the
    // same value as text and as a pair, and since nothing is read from a file here, a case that
    // changes the width to a number sets both: "10.2" goes with {10, 2}.
    std::function<void(TMDODatasetField&)> spoil;
    // One change may give several findings, in this order. An INT field with $NOW is told first
    // that the constant is not allowed and then that the value does not fit the type, and the
    // second finding for $EMPTY comes without the section prefix. A forbidden list of A, X, X that
    // holds the state code X twice still gives one finding.
    Msgs out;
  } cases[] = {
      {"date with width", [](auto& f) { f.TypeField = tfDATE; },
       {kFld + "6.6 Разрядность поля\". Значение не допустимо."}},
      {"string without width", [](auto& f) { f.Width.clear(); },
       {kFld + "6.6 Разрядность поля\". Значение не определено."}},
      {"width 2.2", [](auto& f) { f.TypeField = tfREAL, f.Width = "2.2", f.WidthRec = {2, 2}, f.Dimension = 2; },
       {kFld + "6.6 Разрядность поля\". Некорректное значение."}},
      {"width 10.2", [](auto& f) { f.TypeField = tfREAL, f.Width = "10.2", f.WidthRec = {10, 2}, f.Dimension = 2; },
       {}},
      {"int without dimension", [](auto& f) { f.TypeField = tfINT; },
       {kFld + "6.7 Размерность поля\". Некорректное значение."}},
      {"string with dimension", [](auto& f) { f.Dimension = 2; },
       {kFld + "6.7 Размерность поля\". Значение должно быть пустым."}},
      {"mask \\d{3}", [](auto& f) { f.Maska = "\\d{3}"; }, {}},
      {"mask \\d", [](auto& f) { f.Maska = "\\d"; },
       {kFld + "6.8 Маска формата внешнего представления значения поля\". Значение \"\\d\". Некорректное значение."}},
      {"optional string from $NOW", [](auto& f) { f.InitValue = "$NOW"; },
       {kFld + "6.9 Значение для инициализации поля\". Использование константы \"$NOW\" не допустимо."}},
      {"optional int from $NOW", [](auto& f) { f.TypeField = tfINT, f.Dimension = 0, f.InitValue = "$NOW"; },
       {kFld + "6.9 Значение для инициализации поля\". Использование константы \"$NOW\" не допустимо.",
        kFld + "6.9 Значение для инициализации поля\". Указанное значение \"$NOW\" для инициализации поля не "
               "соответствует типу поля \"INT\"."}},
      {"obligatory date from $NOW",
       [](auto& f) { f.TypeField = tfDATE, f.Width.clear(), f.InitValue = "$NOW", f.EmptyValue = false; },
       {kFld + "6.9 Значение для инициализации поля\". Значение для инициализации поля неприменимо к обязательным "
               "полям."}},
      {"int from $EMPTY", [](auto& f) { f.TypeField = tfINT, f.Dimension = 0, f.InitValue = "$EMPTY"; },
       {kFld + "6.9 Значение для инициализации поля\". Использование константы \"$EMPTY\" не допустимо.",
        "Неизвестный параметр инициализации $EMPTY"}},
      {"obligatory and ignored", [](auto& f) { f.EmptyValue = false, f.IgnoreInDS = efafSetOn; },
       {"Раздел OLMDATASETMETADATA\\DATASET\\FIELDS. Набор \"D1\". Поле \"F1\". Атрибут \"6.22 Признак необходимости "
        "игнорирования поля при формировании загружаемого набора данных.\". У обязательного поля ошибочно установлен "
        "признак игнорирования. Только необязательные поля могут быть проигнорированы."}},
      {"ignore flag missing", [](auto& f) { f.IgnoreInDS = efafNONE; },
       {"Раздел OLMDATASETMETADATA\\DATASET\\FIELDS. Набор \"D1\". Поле \"F1\". Атрибут \"6.22 Признак необходимости "
        "игнорирования поля при формировании загружаемого набора данных.\". Значение не определено."}},
      {"obligatory admits the NUL state code",
       [](auto& f) { f.EmptyValue = false, f.SetLegalValue = {"1", std::string(1, '\0'), "2"}; },
       {kFldColon + "6.13 Допустимость отсутствия описания поля в предоставленной ПЛ расшифровке\". Невозможно "
                    "указание кода состояния \"значение неизвестно\" как допустимого для обязательного поля."}},
      {"optional refuses its state code", [](auto& f) { f.ValIsNull = "X", f.NeDopZnach = {"A", "X", "X"}; },
       {kFldColon + "6.13 Допустимость отсутствия описания поля в предоставленной ПЛ расшифровке\". Невозможно "
                    "указание кода состояния \"значение неизвестно\" как недопустимого для необязательного поля."}},
      {"optional refuses other values", [](auto& f) { f.ValIsNull = "X", f.NeDopZnach = {"A", "B"}; }, {}},
      {"both value lists", [](auto& f) { f.SetLegalValue = {"A"}, f.NeDopZnach = {"B"}; },
       {kFld + "6.12 Набор недопустимых значений поля\". Недопустимо одновременное указание перечня допустимых "
               "значений и перечня недопустимых значений."}},
      {"codes not needed on an int", [](auto& f) {
         // Both attributes get the same text and are reported separately. The Oracle finding shows
         // it with a backslash before the semicolon, the MS SQL one as it was set.
         f.TypeField = tfINT, f.Dimension = 0, f.ValNepredORACLE = "A;B", f.ValNepredMSSQL = "A;B";
       },
       {kFld + "6.18 Значение, интерпретируемое как отсутствие необходимости в наличии значения для СУБД Oracle\". "
               "Значение \"A\\;B\" неприменимо для поля типа \"INT\" в качестве кода, интерпретируемого как состояние "
               "параметра (поля) «значение не нужно».",
        kFld + "6.19 Значение, интерпретируемое как отсутствие необходимости в наличии значения для СУБД MS SQL\". "
               "Значение \"A;B\" неприменимо для поля типа \"INT\" в качестве кода, интерпретируемого как состояние "
               "параметра (поля) «значение не нужно»."}},
      {"no type", [](auto& f) { f.TypeField = tfNONE, f.Width.clear(); },
       {kFld + "6.5 Тип поля\". Некорректное значение."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCheckRoot md;
    // Items counts from 0 while the reported field number counts from 1, so Items(0) is "1;F1".
    c.spoil(*AddDataset(md, "D1", 1)->Fields().Items(0));
    EXPECT_EQ(Findings(md), c.out);
  }
}

TEST(CheckerFields, NumbersAndIdentifiersWithinOneDataSet) {
  TCheckRoot md;
  TMDODataset* ds = AddDataset(md, "D1", 0);
  // Identifiers are compared with case, so "a" does not repeat "A" but the third field does. The
  // two empty ones are each reported as missing and not as repetitions of each other.
  for (const char* id : {"A", "a", "A", "", ""}) AddField(*ds, id);
  ds->Fields().Items(4)->Name.clear();
  // The second field now bears the number 3, as does the third. Only the second is out of order,
  // so the fault does not spread to the fields after it.
  ds->Fields().Items(1)->NPP = 3;
  AddDataset(md, "D2", 0);
  AddField(*md.Datasets().Items(1), "A");  // another data set: no repetition
  const std::string p = "Раздел OLMDATASETMETADATA\\DATASET\\FIELDS. Набор \"D1\". Поле \"";
  EXPECT_EQ(Findings(md), (Msgs{p + "3;a\". Атрибут \"6.2 Порядковый номер поля\". Не по порядку.",
                                  p + "3;A\". Атрибут \"6.3 Идентификатор поля\". Значение \"A\". Обнаружено повторение.",
                                  p + "4;\". Атрибут \"6.3 Идентификатор поля\". Значение не определено.",
                                  p + "5;\". Атрибут \"6.3 Идентификатор поля\". Значение не определено.",
                                  p + "5;\". Атрибут \"6.4 Наименование поля\". Значение не определено."}));
}

// ---- variables, constants, rules and messages

TEST(CheckerLists, VariablesTheirKindsAndExpressions) {
  TCheckRoot md;
  TMDODataset* ds = AddDataset(md, "D1", 1);
  // $NOW is refused as a variable's identifier, whatever the variable's kind. The second one is
  // also a repetition, and its header kind is not accepted at the data set level, so it gives
  // three findings against one for the first.
  AddVar(ds->Vars(), "$NOW", vkVarMetalang, "\\d{2}");
  AddVar(ds->Vars(), "$NOW", vkVarHeader, "");
  AddVar(ds->Vars(), "E", vkVarExpression, "F1 + 1");
  // The metalanguage text \d passes here, although the same text is refused as a field mask. Only
  // the field reference fails: the finding quotes it whole, as F9[1], while the rule engine's part
  // names F9 without the index.
  AddVar(ds->Vars(), "M", vkVarMetalang, "\\d")->IdFieldDatCmp = "F9[1]";
  const std::string p = "Раздел OLMDATASETMETADATA\\DATASET\\VARS. Объект \"D1\". ";
  EXPECT_EQ(Findings(md),
            (Msgs{p + "Атрибут \"Идентификатор переменной\". Поле \"1;$NOW\". Значение не определено либо недопустимо.",
                  p + "Атрибут \"Идентификатор переменной\". Поле \"2;$NOW\". Значение не определено либо недопустимо.",
                  p + "Атрибут \"Идентификатор переменной\". Значение \"$NOW\". Обнаружено повторение.",
                  p + "Var \"$NOW\". Атрибут \"Вид правила получения значения переменной\". Некорректное значение.",
                  // The rule engine's own message, which ends with its own point.
                  p + "Var \"M\". Атрибут \"Идентификатор поля набора данных.\". Значение \"F9[1]\". Поле \"F9\" в "
                      "текущем контексте не найдено.."}));
}

TEST(CheckerLists, DirectoryVariablesNameTheDirectorysOwnFields) {
  TCheckRoot md;
  TMDODataset* ds = AddDataset(md, "D1", 1);
  // The variable ties two sides together: the IdFieldDat members name fields of the data set, here
  // F1, and the IdFieldSpr members name fields of the directory chosen by IdSprav.
  TMDOVar* v = AddVar(ds->Vars(), "S", vkVarSprav, "");
  v->IdSprav = vsGLMX;
  v->IdFieldDatCmp = "F1";
  v->IdFieldDatDate = "F1";
  v->IdFieldSprVal = "CODEOB1";  // searchable
  v->IdFieldSprCmp = "LIST";     // comparable
  v->IdFieldSprDBeg = "D_BEG";
  v->IdFieldSprDEnd = "D_END";
  // The clean pass comes first, so that the three findings below can only come from the three
  // values changed after it.
  EXPECT_EQ(Findings(md), Msgs{});
  v->IdFieldSprVal = "BAL";
  v->IdFieldSprCmp = "codeob1";
  v->IdFieldSprDEnd = "DATE_OUT";  // the other directory's
  const std::string p = "Раздел OLMDATASETMETADATA\\DATASET\\VARS. Объект \"D1\". Var \"S\". Атрибут \"";
  // The same root is checked a second time, and findings follow the order value, search field, end
  // date. The start date D_BEG was left alone and stays unreported.
  EXPECT_EQ(Findings(md),
            (Msgs{p + "Идентификатор поля справочника для получения значения переменной\". Значение \"BAL\". "
                      "Недопустимый идентификатор справочника.",
                  p + "Идентификатор поля справочника для поиска\". Значение \"codeob1\". Задано неизвестное поле "
                      "справочника для сравнения.",
                  p + "Идентификатор поля справочника c конечной датой актуальности записи\". Значение \"DATE_OUT\". "
                      "Задано неизвестное поле справочника c конечной датой."}));
}

TEST(CheckerLists, SyntaxMessagesAreTheRuleEnginesAndOnlyTheDataSetLevelCanSilenceThem) {
  TCheckRoot md;
  TMDODataset* ds = AddDataset(md, "D1", 1);
  // The expression breaks off after NOT, so parsing it fails; the rule below has no expression at
  // all, and the table's rule fails in the same way as this variable.
  AddVar(ds->Vars(), "V", vkVarExpression, "A NOT");
  AddRule(ds->Rules(), "R1", "");
  TMDOTable* t = ds->Tables().Add();
  t->Id = "T1", t->Name = "t";
  ds->Tables().SetCountInCFG(1);
  // The table's rule may reuse the identifier R1 of the data set's rule: rules are compared within
  // their own list, and no repetition is expected.
  AddRule(t->Rules(), "R1", "F1 NOT");
  const Msgs all = Findings(md);
  // An assertion that stops the test, because the lines below index all[0] to all[2] and would
  // read past the end of a shorter list.
  ASSERT_EQ(all.size(), 3u) << ::testing::PrintToString(all);
  // rfind with position 0 tests whether the text starts with the given prefix. What follows is the
  // rule engine's own wording, which this test leaves open.
  EXPECT_EQ(all[0].rfind("Раздел OLMDATASETMETADATA\\DATASET\\VARS. Объект \"D1\". Var \"V\". Атрибут \"Правило "
                         "получения значения переменной\". Значение \"A NOT\". ",
                         0),
            0u)
      << all[0];
  EXPECT_EQ(all[1], "Раздел OLMDATASETMETADATA\\DATASET\\RULES. Объект \"D1\". Правило №\"1\". Атрибут \"Выражение "
                    "правила\". Значение не определено.");
  EXPECT_EQ(all[2].rfind("Раздел OLMDATASETMETADATA\\DATASET\\TABLES\\TABLE\\RULES. Объект \"T1\". Правило №\"1\". "
                         "Атрибут \"Выражение правила\". Значение \"F1 NOT\". ",
                         0),
            0u)
      << all[2];
  // With expression control turned off, both data set findings go, the one for the empty
  // expression included, while the table's finding stays word for word the same.
  EXPECT_EQ(Findings(md, true), Msgs{all[2]});
}

TEST(CheckerLists, RuleIdentifiersAndTransitions) {
  TCheckRoot md;
  TMDORules& rules = AddDataset(md, "D1", 1)->Rules();
  // These two rules have no identifier, which is why findings name a rule by its number. Unlike
  // empty field identifiers, the second empty one here counts as a duplicate as well as missing.
  AddRule(rules, "", "F1 = 1");
  AddRule(rules, "", "F1 = 1");
  // The lower-case "stop" is accepted as an action and is not looked up as the identifier of a
  // rule.
  AddRule(rules, "R3", "F1 = 1")->ActionTrue = "stop";
  TMDORule* r4 = AddRule(rules, "R4", "F1 = 1");
  // A transition may only lead forward to an active rule. R5 is added after R4 and so passes the
  // order test, but it is inactive. The finding for the true branch comes first, although the
  // false branch is set first here.
  r4->ActionFalse = "R5";  // later but inactive
  r4->ActionTrue = "R3";   // earlier
  AddRule(rules, "R5", "F1 = 1")->IsActive = raActiveOff;
  // A rule that names itself gets a finding of its own, separate from the one for a jump to an
  // earlier rule.
  AddRule(rules, "R6", "F1 = 1")->ActionFalse = "R6";
  const std::string p = "Раздел OLMDATASETMETADATA\\DATASET\\RULES. Объект \"D1\". Правило №\"";
  EXPECT_EQ(Findings(md),
            (Msgs{p + "1\". Атрибут \"Идентификатор правила\". Значение не определено.",
                  p + "2\". Атрибут \"Идентификатор правила\". Значение не определено.",
                  p + "2\". Атрибут \"Идентификатор правила\". Значение \"\". Обнаружен дубликат.",
                  p + "4\". Атрибут \"Действие по результату \"Истина\"\". Значение \"R3\". Переход на правила "
                      "предыдущее в списке запрещен.",
                  p + "4\". Атрибут \"Действие по результату \"Ложь\"\". Значение \"R5\". Переход на неактивное правило "
                      "запрещен.",
                  p + "6\". Атрибут \"Действие по результату \"Ложь\"\". Значение \"R6\". Переход правила на себя "
                      "запрещен."}));
}

// The range runs from the smallest to the largest code, both counted. From 1001 to 1999 there are
// 999 codes and the list passes; from 1001 to 2000 there are 1000 and it is reported. The largest
// code less -1 is 2147483648, one more than int32_t can hold. Code 1000 is still reserved, as the
// reserved range includes both of its ends.
TEST(CheckerLists, MessageCodesAndTheirRange) {
  struct Case {
    std::vector<int32_t> codes;
    Msgs out;
  } cases[] = {
      {{1001, 1999}, {}},
      {{1001, 2000},
       {"Раздел OLMDATASETMETADATA\\DATASET\\ERRORS. Экземпляр \"D1\". Превышен допустимый диапазон кодов ошибок для "
        "данного списка (c \"1001\" по \"2000\"). Лимит на диапазон \"1000\" кодов."}},
      // The range of -1 and the largest code does not wrap around.
      {{-1, 2147483647},
       {"Раздел OLMDATASETMETADATA\\DATASET\\ERRORS. Экземпляр \"D1\". Атрибут \"Код сообщения\". Некорректное значение.",
        "Раздел OLMDATASETMETADATA\\DATASET\\ERRORS. Экземпляр \"D1\". Превышен допустимый диапазон кодов ошибок для "
        "данного списка (c \"-1\" по \"2147483647\"). Лимит на диапазон \"1000\" кодов."}},
      {{1500, 1500, 1000},
       {"Раздел OLMDATASETMETADATA\\DATASET\\ERRORS. Экземпляр \"D1\". Атрибут \"Код сообщения\". Значение \"1500\". "
        "Обнаружено повторение.",
        "Раздел OLMDATASETMETADATA\\DATASET\\ERRORS. Экземпляр \"D1\". Атрибут \"Код сообщения\". Значение \"1000\". Код "
        "ошибки не должен принадлежать диапазону кодов для зарезервированных ошибок (c \"0\" по \"1000\")."}},
  };
  for (const Case& c : cases) {
    // The last code is different in each case, so it is enough to tell the cases apart in a
    // failure.
    SCOPED_TRACE(c.codes.back());
    TCheckRoot md;
    TMDODataset* ds = AddDataset(md, "D1", 1);
    for (int32_t code : c.codes) AddError(ds->Errors(), code);
    // Findings about single codes come in the order in which the codes were added, and the one
    // about the whole range follows them.
    EXPECT_EQ(Findings(md), c.out);
  }
}

TEST(CheckerLists, CodeSharedByAVariableAndARule) {
  TCheckRoot md;
  TMDODataset* ds = AddDataset(md, "D1", 1);
  AddError(ds->Errors(), 1500);
  // A message with code 1500 exists, so the variable and the rule each pass the test for unknown
  // codes. The fault is that both use it, and it is reported under ERRORS, after the unknown 1600
  // of W under VARS.
  AddVar(ds->Vars(), "V", vkVarExpression, "F1")->ErrorCode = 1500;
  AddVar(ds->Vars(), "W", vkVarExpression, "F1")->ErrorCode = 1600;
  AddRule(ds->Rules(), "R1", "F1 = 1")->ErrorCode = 1500;
  EXPECT_EQ(Findings(md),
            (Msgs{"Раздел OLMDATASETMETADATA\\DATASET\\VARS. Набор \"D1\". Var \"W\". Атрибут \"6.14 Код сообщения\". "
                  "Значение \"1600\". Неизвестный код.",
                  "Раздел OLMDATASETMETADATA\\DATASET\\ERRORS. Экземпляр \"D1\". Атрибут \"Код сообщения\". Значение "
                  "\"1500\". Обнаружена использование сообщения одновременно в переменной и правиле контроля."}));
}

TEST(CheckerLists, ConstantValuesMustReadAsTheirType) {
  TCheckRoot md;
  TMDOConsts& consts = AddDataset(md, "D1", 1)->Consts();
  // Both texts have the shape of a date, but February has no 31st day, so the second shows that
  // the value is checked against the calendar and not just against a pattern.
  for (const char* v : {"31.12.2020", "31.02.2020"}) {
    TMDOConst* c = consts.Add();
    // GetCount already includes the constant just added, so the identifiers come out as C1 and C2.
    c->Id = "C" + std::to_string(consts.GetCount());
    c->TypeConst = tcDATE;
    c->SetValue(v);
  }
  consts.SetCountInCFG(2);
  EXPECT_EQ(Findings(md), Msgs{"Раздел OLMDATASETMETADATA\\DATASET\\CONSTS. Объект \"D1\". Атрибут \"Значение "
                                 "константы\" у элемента \"2;C2\". Ошибка преобразования текста \"31.02.2020\" в Дата."});
}

TEST(CheckerLists, ReferencesInMessageTextsResolveInTheirLevel) {
  TCheckRoot md;
  TMDODataset* ds = AddDataset(md, "D1", 1);
  // FIELD[F1] names a field of the data set and CONST[$NOW] resolves although no constant was
  // added. VAR[$H_X] is accepted through the prefix given to the check below, which leaves V1 as
  // the only unknown name in this text.
  AddError(ds->Errors(), 1001, "FIELD[F1] VAR[V1] VAR[$H_X] CONST[$NOW]");
  AddError(ds->Errors(), 1002, "VAR[$H_Y] VAR[V2] FIELD[F2] CONST[C9]");
  TMDChecker checker;
  // The section check is called directly so that the test can supply the accepted header prefixes
  // itself. "H_" is written without the dollar sign and covers both $H_X and $H_Y.
  checker.CheckDatasetSubSections(*ds, {"H_"}, false);
  const std::string p = "Раздел OLMDATASETMETADATA\\DATASET\\ERRORS. Набор \"D1\". Код \"";
  EXPECT_EQ(checker.CheckErrs(),
            (Msgs{p + "1001\". Атрибут \"9.4 Текст сообщения\". Обнаружен неизвестный идентификатор переменной \"V1\".",
                  p + "1002\". Атрибут \"9.4 Текст сообщения\". Обнаружен неизвестный идентификатор переменной \"V2\".",
                  p + "1002\". Атрибут \"9.4 Текст сообщения\". Обнаружен неизвестный идентификатор поля \"F2\".",
                  p + "1002\". Атрибут \"9.4 Текст сообщения\". Обнаружен неизвестный идентификатор константы \"C9\"."}));
  EXPECT_FALSE(ds->Errors().Item(0)->DescrComplex);  // the split is undone
  // The list of constants, unlike the split message texts, is not expected to be free of what the
  // check works with: it still reports virtual constants afterwards.
  EXPECT_TRUE(ds->Consts().HasVirtual());
}

// ---- analytic tables and indexes

TMDOTableField* AddTableField(TMDOTable& t, const char* id, enumTypeField type, const char* expr, enumAggrKind aggr,
                              const char* aggrText) {
  TMDOTableField* f = t.Fields().Add();
  // The count is taken after Add, so numbering starts at 1 and follows the order of the calls.
  f->NPP = t.Fields().GetCount();
  f->Id = id;
  f->Name = "n";
  f->TypeField = type;
  f->Expression = expr;
  // The kind and its text are set independently, with no parsing between them, so a caller has to
  // pass a pair that belongs together, such as akMAX with "MAX".
  f->AggrKind = aggr;
  f->AggrExpression = aggrText;
  // The declared count is brought up to date on each call, so a table filled through this helper
  // gives no count finding.
  t.Fields().SetCountInCFG(t.Fields().GetCount());
  return f;
}

TEST(CheckerTables, AggregatesTheirArgumentsAndTypes) {
  TCheckRoot md;
  // Two fields are needed so that the argument F2 of SUMMAXFOR resolves and only ZZ is reported.
  TMDODataset* ds = AddDataset(md, "D1", 2);
  TMDOTable* t = ds->Tables().Add();
  t->Id = "T1", t->Name = "t";
  ds->Tables().SetCountInCFG(1);
  // The variable is there to be used in the expression of field D. Its directory references stay
  // empty, and whatever is found about them is filtered out below.
  AddVar(t->Vars(), "V", vkVarSprav, "");
  t->Vars().Items(0)->IdSprav = vsGLMX;
  AddTableField(*t, "A", tfREAL, "F1", akSUMMAXFOR, "SUMMAXFOR(F2,ZZ)");
  AddTableField(*t, "B", tfREAL, "F1", akUNKNOWN, "AVG");
  // CNT fails twice: it takes no expression, and its result does not fit a REAL field.
  AddTableField(*t, "C", tfREAL, "F1", akCNT, "CNT");
  AddTableField(*t, "D", tfSTRING, "F1 + V", akNONE, "");
  // MAX on a DATE field is the case that passes, so E must not appear among the expected findings.
  AddTableField(*t, "E", tfDATE, "F1", akMAX, "MAX");
  // One field with three faults: the identifier repeats the first field's, SUM is given an
  // argument, and SUM does not fit a STRING. The argument finding quotes the full text "SUM(F1)",
  // the type finding only the name "SUM".
  AddTableField(*t, "A", tfSTRING, "F1", akSUM, "SUM(F1)");
  const Msgs all = Findings(md);
  const std::string p = "Раздел OLMDATASETMETADATA\\DATASET\\TABLES\\TABLE\\FIELDS. Таблица \"T1\". ";
  Msgs fields;
  // Only findings that start with the table's field section are kept, with that prefix cut off.
  // The complete list is printed on failure, so a finding dropped here can still be seen.
  for (const std::string& m : all)
    if (m.rfind(p, 0) == 0) fields.push_back(m.substr(p.size()));
  EXPECT_EQ(fields,
            (Msgs{"Поле \"A\". Атрибут \"19.7 Функция агрегации значения\". Значение \"SUMMAXFOR(F2,ZZ)\". Аргумент "
                  "\"ZZ\" не соотвествует никакому полю.",
                  "Поле \"B\". Атрибут \"19.7 Функция агрегации значения\". Значение \"AVG\". Некорректная групповая "
                  "операция.",
                  "Поле \"C\". Атрибут \"19.6 Правило получения значения поля\". Значение \"F1\". Для агрегатора CNT "
                  "использование выражений не допускается.",
                  "Поле \"C\". Атрибут \"19.7 Функция агрегации значения\". Значение \"CNT\". Указанная групповая "
                  "операция не допускается для полей типа \"REAL\".",
                  "Поле \"D\". Атрибут \"19.6 Правило получения значения поля\". Значение \"F1 + V\". Для строковых "
                  "полей использование VARS в выражениях не допускается.",
                  "Атрибут \"19.3 Идентификатор поля\". Значение \"A\". Обнаружено повторение.",
                  "Поле \"A\". Атрибут \"19.7 Функция агрегации значения\". Значение \"SUM(F1)\". Некорректное число "
                  "аргументов функции.",
                  "Поле \"A\". Атрибут \"19.7 Функция агрегации значения\". Значение \"SUM\". Указанная групповая "
                  "операция не допускается для полей типа \"STRING\"."}))
      << ::testing::PrintToString(all);
}

TEST(CheckerIndexes, KeyExpressionsTheirRulesAndTheirEffect) {
  struct Case {
    const char* name;
    // An empty second string makes the expression unconditional; otherwise it names a rule of the
    // same index.
    std::vector<std::pair<const char*, const char*>> keys;  // expression, rule
    // The texts leave out the section, data set and index, which are put in front before the
    // comparison. One unconditional expression is allowed, so three give two findings. The missing
    // rule RX used twice gives one finding per use, then one for the repeated link at expression
    // 2, and last the lack of an active expression, since a missing rule activates nothing.
    Msgs out;
  } cases[] = {
      {"none", {}, {"В индексе отсутствуют активные выражения для вычисления ключевых значений."}},
      {"inactive rule only", {{"F1", "ROFF"}}, {"В индексе отсутствуют активные выражения для вычисления ключевых значений."}},
      {"active rule", {{"F1", "RON"}}, {}},
      {"two unconditional", {{"F1", ""}, {"F1", ""}, {"F1", ""}},
       {"Атрибут \"25.3 Ключевое выражение\". В индексе допустимо только одно безусловное выражение.",
        "Атрибут \"25.3 Ключевое выражение\". В индексе допустимо только одно безусловное выражение."}},
      {"one missing rule twice", {{"F1", "RX"}, {"F1", "RX"}},
       {"Атрибут \"25.4 Идентификатор правила\". Значение \"RX\". Правило с указанным идентификатором не создано в "
        "текущем индексе.",
        "Атрибут \"25.4 Идентификатор правила\". Значение \"RX\". Правило с указанным идентификатором не создано в "
        "текущем индексе.",
        "Индексное выражение № 2. Атрибут \"25.4 Идентификатор правила\". Значение \"RX\". Указанное правило "
        "ассоциировано с более чем одним индексным выражением.",
        "В индексе отсутствуют активные выражения для вычисления ключевых значений."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCheckRoot md;
    TMDODataset* ds = AddDataset(md, "D1", 1);
    TMDOIndex* ix = ds->Indexes().Add();
    ix->Id = "I1";
    ds->Indexes().SetCountInCFG(1);
    // Each case gets the same two rules, one active and one inactive, so the outcome depends only
    // on the expressions. In the case without expressions the active rule alone does not make the
    // index usable.
    AddRule(ix->Rules(), "RON", "F1 = 1");
    AddRule(ix->Rules(), "ROFF", "F1 = 1")->IsActive = raActiveOff;
    for (const auto& [expr, rule] : c.keys) {
      TMDOIndexKeyExpression* k = ix->KeyExpressions().Add();
      k->NPP = ix->KeyExpressions().GetCount();
      k->Expression = expr;
      k->RuleID = rule;
    }
    // Set after the loop, so the declared count also matches, at zero, when a case has no
    // expressions.
    ix->KeyExpressions().SetCountInCFG(ix->KeyExpressions().GetCount());
    Msgs expected;
    for (const std::string& m : c.out)
      expected.push_back("Раздел OLMDATASETMETADATA\\DATASET\\INDEXES\\INDEX\\KEYEXPRESSIONS. Набор \"D1\". Индекс "
                         "\"I1\". " + m);
    EXPECT_EQ(Findings(md), expected);
  }
}

}  // namespace
}  // namespace zavek
