// The root sections: operation modes, the database output and the work
// mode, the list of data sets with each data set's own attributes, and the
// instances of a data set.
#include <gtest/gtest.h>

#include <functional>

#include "CheckerTestSupport.h"
#include "TestSupport.h"
#include "metadata/model/MDODBWriteInfo.h"
#include "metadata/model/MDOInstances.h"
#include "metadata/model/MDOOperationModes.h"
#include "vocabulary/Exceptions.h"
#include "services/ZavekLog.h"

namespace zavek {
namespace {

using namespace checkertest;
using Msgs = std::vector<std::string>;

// The prefix ends inside an opened quote, so an expected text built on it goes on with the
// attribute's number and title and closes the quote itself. It names D1 and fits only a data set
// added under that Id.
const std::string kDs = "Раздел OLMDATASETMETADATA\\DATASET. Набор \"D1\". Атрибут \"";

// Findings are compared as a whole list, so a case fails both when the spoilt setting goes
// unreported and when anything else in the fresh root is reported. With ErrorLimit = -1 the list
// must hold the one text about attribute 1.1.
TEST(CheckerRoot, OperationModeFlagsMustHoldOneOfTheirCodes) {
  struct Case {
    const char* name;
    std::function<void(TMDOOperationModes&)> spoil;
    const char* attr;
  } cases[] = {
      {"negative error limit", [](auto& m) { m.ErrorLimit = -1; }, "1.1 Число ошибок по каждому коду, выводимых в протокол"},
      {"empty DBMS", [](auto& m) { m.SUBD = tsubdNONE; }, "1.3 СУБД, используемая на рабочем месте АС Олмера"},
      {"unreadable hash length", [](auto& m) { m.SetHashSumLEN(hsLenUNKNOWN); }, "1.8 Длина хэш-значения"},
      {"unreadable header flag", [](auto& m) { m.FlagReadHeaderInEnd = frheUNKNOWN; },
       "1.14 Флаг дочитывания заголовка Xml-файла после секции данных."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCheckRoot md;
    c.spoil(md.OperationModes());
    EXPECT_EQ(Findings(md), Msgs{std::string("Раздел \"OPERATIONMODES\". Атрибут \"") + c.attr + "\". Некорректное значение."});
  }
}

TEST(CheckerRoot, TheLoadingWorkModeRefusesDatabaseOutputAndLogsTheWholeList) {
  TCheckRoot md(apmZAVEKKO);
  TMDODataset* ds = AddDataset(md, "D1", 4);
  // A declared count of 5 against the 4 passed to AddDataset supplies a second finding, which
  // shows that the check goes on past the refusal and throws only once the list is complete.
  ds->Fields().SetCountInCFG(5);
  ds->SetOutDirect(odrDB);
  TCapturedLog log;
  // The log is switched off beforehand, yet the warning and the list of errors must still reach
  // it, and the switch must be found off again after the throw.
  LogDisable();
  // Declared outside the try block because its findings are read after the exception has been
  // caught.
  TMDChecker checker;
  bool refused = false;
  try {
    checker.Check(&md, false);
  } catch (const ExceptionCheckCFG& e) {
    // Without this flag a check that returned normally would skip the catch block, and the
    // comparison of the text with it, unnoticed.
    refused = true;
    // The exception carries the bare sentence, while the same finding in CheckErrs has the section
    // name in front.
    EXPECT_STREQ(e.what(), "Загрузка выбранной конфигурации метаданных в режиме ПЛ не допускается.");
  }
  EXPECT_TRUE(refused);
  EXPECT_FALSE(IsLogEnabled());
  // The switch is not a member of the checker or the root, so it is turned on again here for the
  // code that runs later.
  LogEnable();
  // The directions were read before the data sets were adjusted: the
  // refusal stands although D1 now writes files.
  EXPECT_EQ(ds->OutDirect(), odrFile);
  EXPECT_EQ(checker.CheckErrs().front(),
            "Раздел \"DBWRITEINFO\". Загрузка выбранной конфигурации метаданных в режиме ПЛ не допускается.");
  EXPECT_EQ(checker.CheckErrs().size(), 2u);
  EXPECT_TRUE(log.Has("Значение параметра OutDirect \"DB\" у набора данных \"D1\" является устаревшим либо "
                      "недопустимым и было считано как \"FILE\"."));
  // The total comes first, then the findings numbered from 1 on lines parted by \r\n. The expected
  // text stops inside the first finding.
  EXPECT_TRUE(log.Has("Логический контроль метаданных выявил ошибки в количестве: 2\r\n1. Раздел \"DBWRITEINFO\"."));
}

TEST(CheckerRoot, DatabaseDescriptionFileMustExist) {
  TCheckRoot md(apmZAVEKOLM);
  AddDataset(md, "D1", 1);
  // The path must not exist on the machine that runs the test, and it comes back in the finding
  // exactly as set.
  md.DBWriteInfo().SetMetaDB_XML("/nonexistent/db.xml");
  EXPECT_EQ(Findings(md), Msgs{"Раздел \"DBWRITEINFO\". Атрибут \"Путь к файлу настроек импорта данных в БД\". Файл "
                               "\"/nonexistent/db.xml\" отсутствует."});
}

TEST(CheckerRoot, DataSetListVersionCountAndIdentifiersShareOneSpace) {
  TCheckRoot md;
  md.Version.clear();
  AddDataset(md, "D1", 1);
  AddInstance(*AddDataset(md, "D2", 1), "D1");  // an instance may not take a data set's Id
  AddDataset(md, "D2", 1)->Name = "D1";         // a repeated Id and a repeated name
  // Three data sets are added and four declared; in this finding the first number is the actual
  // count and the second the declared one.
  md.Datasets().SetCountInCFG(4);
  const std::string list = "Раздел OLMDATASETMETADATA. ";
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  // The order is part of the expectation: the instance inside the second data set is reported
  // before the third data set, whose Id is reported before its name.
  EXPECT_EQ(Findings(md),
            (Msgs{list + "Атрибут \"2.1 Версия структуры метаданных\". Значение не определено.",
                  list + "Атрибут \"2.2 Количество загружаемых наборов данных\". Значение \"3\" не соответствует "
                         "метаданным \"4\".",
                  list + "Объект \"D1\". Атрибут \"11.1 Идентификатор экземпляра\". Дублирование идентификатора.",
                  list + "Объект \"D2\". Атрибут \"4.1 Идентификатор описания загружаемого набора данных\". "
                         "Дублирование идентификатора.",
                  "Раздел OLMDATASETMETADATA\\DATASET. Набор \"D2\". Атрибут \"4.2 Описание загружаемого набора "
                  "данных\". Дублирование наименования \"D1\"."}));
}

TEST(CheckerRoot, DataSetAttributes) {
  // An empty list of messages means that the change must pass, as UTF-16 does where UTF-8 is
  // refused. The replacement ";" fails because it is the field delimiter AddDataset leaves in
  // place, and the equal delimiters are reported as the escaped text \r\n, not as the two control
  // characters.
  struct Case {
    const char* name;
    std::function<void(TMDODataset&)> spoil;
    Msgs out;
  } cases[] = {
      {"no variant of use", [](auto& d) { d.UsingVersion = uvNONE; },
       {kDs + "4.3 Вариант использования загружаемого набора данных\". Некорректное значение."}},
      {"equal delimiters", [](auto& d) { d.DelimFields = d.DelimRecords; },
       {"Раздел OLMDATASETMETADATA\\DATASET. Набор \"D1\". Атрибуты \"4.6 Разделитель полей выходного файла\" и "
        "\"4.5 Разделитель строк/записей выходного файла\". Значение \"\\r\\n\". Cовпадение недопустимо."}},
      {"UTF-8 output", [](auto& d) { d.PageCode = pcUTF8; }, {kDs + "4.11 Кодировка выходного файла\". Некорректное значение."}},
      {"UTF-16 output", [](auto& d) { d.PageCode = pcUTF16LE; }, {}},
      {"two framing characters", [](auto& d) { d.FramingValue = "''"; },
       {kDs + "4.14 Значение для обрамления текстовых полей ЗНД.\". Обрамляющий символ должен быть один."}},
      {"replacement equals the field delimiter", [](auto& d) { d.DelimChangeValue = ";"; },
       {kDs + "4.15 Значение для замены символов в значении поля ЗНД, совпадающих с разделителем полей ЗНД.\". "
              "Значение не может быть применено, так как эквивалентно разделителю полей."}},
      {"no decimal separator", [](auto& d) { d.DecimalSep = '\0'; },
       {kDs + "4.10 Разделитель целой и дробной части вещественного числа в выходном файле\". Значение не "
              "определено."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCheckRoot md;
    c.spoil(*AddDataset(md, "D1", 1));
    EXPECT_EQ(Findings(md), c.out);
  }
}

// The check may rewrite the direction as well as report it. TABLE is kept but reported in
// apmZAVEKOLM, becomes FILE without a finding in apmZAVEKKO, and odrAll becomes odrDBAll in
// apmZAVEKTORV.
TEST(CheckerRoot, OutputDirectionsFollowTheWorkMode) {
  const std::string tableMsg = kDs + "4.13 Направление вывода выходных данных\". Некорректное значение. Значение "
                                     "\"TABLE\" либо неизвестно, либо неприменимо для данного режима работы ЗавеК.";
  struct Case {
    TAppMode mode;
    enumOutDirect in;
    // Passed on to Findings; with it set, the same TABLE direction in apmZAVEKOLM gives no
    // finding.
    bool withoutExpressionControl;
    enumOutDirect out;
    Msgs msgs;
  } cases[] = {
      {apmZAVEKOLM, odrTable, false, odrTable, {tableMsg}},
      {apmZAVEKOLM, odrTable, true, odrTable, {}},
      {apmZAVEKTORV, odrAll, false, odrDBAll, {}},
      {apmZAVEKKO, odrTable, false, odrFile, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.in));
    TCheckRoot md(c.mode);
    TMDODataset* ds = AddDataset(md, "D1", 1);
    ds->SetOutDirect(c.in);
    EXPECT_EQ(Findings(md, c.withoutExpressionControl), c.msgs);
    // Read after Findings, since the checked data set itself is changed, not a copy.
    EXPECT_EQ(ds->OutDirect(), c.out);
  }
}

TEST(CheckerInstances, CountIdentifiersAndTheirOwnLists) {
  TCheckRoot md;
  TMDODataset* ds = AddDataset(md, "D1", 1);
  AddInstance(*ds, "I1");
  TMDODatasetInstance* second = AddInstance(*ds, "I1");
  TMDODatasetInstance* third = AddInstance(*ds, "");
  third->Name = "third";
  // Two instances declared against three added; here the declared number comes first in the
  // finding.
  ds->Instances().SetCountInCFG(2);
  // The expression uses no field, so the code 17, for which no message was added, is the only
  // fault of this variable.
  AddVar(second->Vars(), "V1", vkVarExpression, "1 = 1")->ErrorCode = 17;
  TMDOConst* c = third->Consts().Add();
  // The constant is added directly to the list, so the declared count has to be set to match it,
  // or a count finding could join the list.
  third->Consts().SetCountInCFG(1);
  c->NPP = 1;
  c->Id = "C1";
  c->TypeConst = tcINT;
  c->SetValue("x");
  const std::string inst = "Раздел OLMDATASETMETADATA\\DATASET\\INSTANCES";
  // An instance's own lists are checked in turn with its Id: the variable of the second I1 comes
  // before its repeated Id, and the constant of the third after its missing Id. The second I1 is
  // reported twice, within its data set and again at the end in the Id space shared by the whole
  // list of data sets.
  EXPECT_EQ(Findings(md),
            (Msgs{inst + ". Атрибут \"10.1 Количество экземпляров\". Значение \"2\" не соответствует метаданным \"3\".",
                  inst + "\\INSTANCE\\VARS. Экземпляр \"I1\". Var \"V1\". Атрибут \"6.14 Код сообщения\". Значение "
                         "\"17\". Неизвестный код.",
                  inst + ". Набор \"I1\". Атрибут \"11.1 Идентификатор экземпляра\". Дублирование идентификатора.",
                  inst + "\\INSTANCE. Атрибут \"11.1 Идентификатор экземпляра\". Значение не определено.",
                  inst + "\\INSTANCE\\CONSTS. Объект \"\". Атрибут \"Значение константы\" у элемента \"1;C1\". Ошибка "
                         "преобразования текста \"x\" в Целое число.",
                  "Раздел OLMDATASETMETADATA. Объект \"I1\". Атрибут \"11.1 Идентификатор экземпляра\". Дублирование "
                  "идентификатора."}));
}

}  // namespace
}  // namespace zavek
