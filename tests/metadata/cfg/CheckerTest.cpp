// The checker's frame: the report and its exceptions, the log and error-list
// reports, and the small rules the section checks share.
#include <gtest/gtest.h>

#include <set>

#include "CheckerTestSupport.h"
#include "TestSupport.h"
#include "platform/Seam.h"
#include "vocabulary/Exceptions.h"
#include "services/ZavekLog.h"

namespace zavek {
namespace {

using namespace checkertest;

const char kCountMsg[] =
    "Раздел OLMDATASETMETADATA\\DATASET\\FIELDS. Набор \"D1\". Атрибут \"6.1 Количество полей\". Значение \"5\", "
    "указанное в заголовке секции, не соответствует их реальному количеству \"4\".";

// A log sink that also notes whether the program log was switched on when
// each entry came.
class TLogSeen final : public ILogSink {
 public:
  TLogSeen() : FPrevious(&LogSink()) { SetLogSink(this); }
  ~TLogSeen() override { SetLogSink(FPrevious); }
  void WriteEntry(const std::string& text, bool, int) override { Entries.push_back({text, IsLogEnabled()}); }
  struct TEntry {
    std::string Text;
    bool Enabled;
  };
  std::vector<TEntry> Entries;

 private:
  ILogSink* FPrevious;
};

class TErrorListSeen final : public IClassFixedError {
 public:
  void Add(const std::string& text, const std::string& className) override { Items.push_back(className + ": " + text); }
  int32_t Count() const override { return static_cast<int32_t>(Items.size()); }
  std::string Strings(int32_t index) const override { return Items.at(static_cast<size_t>(index)); }
  std::vector<std::string> Items;
  TScopedInstall<IClassFixedError*> Installed{&SetErrorListFromBD, this};
};

TEST(Checker, ASoundStructurePassesWithoutMessages) {
  TCheckRoot md;
  AddDataset(md, "D1", 3);
  TMDChecker checker;
  EXPECT_EQ(ErrorOf([&] { checker.Check(&md, false); }), "(no exception)");
  EXPECT_TRUE(checker.CheckErrs().empty());
}

TEST(Checker, AFindingRefusesTheStructureWithTheNumberedReport) {
  TCheckRoot md;
  AddDataset(md, "D1", 4)->Fields().SetCountInCFG(5);
  TLogSeen log;
  TErrorListSeen errorList;
  TMDChecker checker;
  const std::string report = std::string("Логический контроль метаданных выявил ошибки в количестве: 1\r\n1. ") + kCountMsg;
  EXPECT_EQ(ErrorOf([&] { checker.Check(&md, false); }),
            "Сбой контроля модели метаданных.\r\nСбой контроля метаданных.\r\n" + report);
  ASSERT_EQ(log.Entries.size(), 1u);
  EXPECT_EQ(log.Entries[0].Text, report);
  EXPECT_EQ(errorList.Items, std::vector<std::string>{"Exception: " + report});
}

TEST(Checker, EqualFindingsAreNumberedApartAndTheSearchDetailComesFirst) {
  TCheckRoot md;
  AddDataset(md, "", 1)->Name = "A";
  AddDataset(md, "", 1)->Name = "B";
  const std::string noId = "Раздел OLMDATASETMETADATA\\DATASET. Атрибут \"4.1 Идентификатор описания загружаемого набора "
                           "данных\". Значение не определено.";
  TCapturedLog log;
  TMDChecker checker;
  checker.SetMDVerFindWarning("version 31 chosen");
  EXPECT_EQ(ErrorOf([&] { checker.Check(&md, false); }),
            "Сбой контроля модели метаданных.\r\nСбой контроля метаданных.\r\n"
            "\r\nДетальная информация процедуры подбора актуальной версии метаданных:\r\n"
            "version 31 chosen\r\n\r\n"
            "Логический контроль метаданных выявил ошибки в количестве: 2\r\n1. " +
                noId + "\r\n2. " + noId);
  EXPECT_EQ(checker.Com().MDVerFindWarning(), "version 31 chosen");
}

TEST(Checker, TheWorkModeRefusalHidesTheListButLogsItEvenWithTheLogOff) {
  TCheckRoot md;
  AddDataset(md, "D1", 4)->Fields().SetCountInCFG(5);
  TLogSeen log;
  TErrorListSeen errorList;
  LogDisable();
  TMDChecker checker;
  checker.SetMDError({tmNone, tmErrorForUser});
  bool refused = false;
  try {
    checker.Check(&md, false);
  } catch (const ExceptionCheckCFG& e) {
    refused = true;
    EXPECT_STREQ(e.what(), "Загрузка выбранной конфигурации метаданных в режиме ПЛ не допускается.");
  }
  EXPECT_TRUE(refused);
  ASSERT_EQ(log.Entries.size(), 1u);
  EXPECT_TRUE(log.Entries[0].Enabled);
  EXPECT_NE(log.Entries[0].Text.find(kCountMsg), std::string::npos);
  EXPECT_FALSE(IsLogEnabled());
  EXPECT_EQ(errorList.Items, std::vector<std::string>{
                                 "ExceptionCheckCFG: Загрузка выбранной конфигурации метаданных в режиме ПЛ не допускается."});
}

TEST(Checker, FailuresInsideASectionCarryOneLinePerEnclosingSection) {
  TCheckRoot md;
  TMDODataset* ds = AddDataset(md, "D1", 1);
  AddError(ds->Errors(), 1001, "see VAR[V1,X]");  // a reference index that is no number
  TMDChecker checker;
  EXPECT_EQ(ErrorOf([&] { checker.Check(&md, false); }),
            "Сбой контроля модели метаданных.\r\nСбой контроля метаданных.\r\n"
            "Сбой контроля раздела \"OLMDATASETMETADATA\".\r\n"
            "Сбой контроля раздела \"OLMDATASETMETADATA\\DATASET\".\r\n"
            "Сбой контроля раздела \"OLMDATASETMETADATA\\DATASET\\ERRORS\".\r\n"
            "'X' is not a valid integer value");
  EXPECT_EQ(ErrorOf([&] { checker.Check(nullptr, false); }),
            "Сбой контроля модели метаданных.\r\nНе указана контролируемая модель.");
}

TEST(CheckerRules, CompareVersionsReturnsThePositionOfTheFirstDifference) {
  struct Case {
    const char* a;
    const char* b;
    int out;
  } cases[] = {
      {"1.17.6.300", "1.17.6.267", 3},  {"1.17.6.267", "1.17.6.300", -3}, {"1.17.6", "1.17.6.267", 0},
      {"2.0.0.0", "1.17.7.101", 0},     {"1.18.0.0", "1.17.7.101", 1},   {"1.17.7.101", "1.17.7.101", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " " + c.b);
    EXPECT_EQ(TMDChecker::CompareVersions(c.a, c.b), c.out);
  }
  EXPECT_EQ(ErrorOf([] { TMDChecker::CompareVersions("1.x", "1.2"); }), "'x' is not a valid integer value");
}

TEST(CheckerDataset, RequestDatesReadDayMonthYearOnly) {
  TCheckRoot md;
  TMDODataset* ds = AddDataset(md, "D1", 1);
  ds->RequestInfo().Date = "31.12.2020";
  ds->RequestInfo().PointDateFact = "2020-12-31";
  TMDODatasetInstance* inst = AddInstance(*ds, "I1");
  inst->RequestInfo().Date = "32.12.2020";
  inst->RequestInfo().PointDatePlan = "01.01.2021";
  EXPECT_EQ(Findings(md),
            (std::vector<std::string>{
                "Раздел OLMDATASETMETADATA\\DATASET\\REQUESTINFO. Набор \"D1\". Атрибут \"Фактическая дата "
                "предоставления информации.\". Значение \"2020-12-31\". Некорректное значение.",
                "Раздел OLMDATASETMETADATA\\DATASET\\INSTANCES\\INSTANCE\\REQUESTINFO. Набор \"I1\". Атрибут \"Дата "
                "заявки.\". Значение \"32.12.2020\". Некорректное значение."}));
}

TEST(CheckerRules, OutputDirectionsByWorkMode) {
  struct Case {
    TAppMode mode;
    enumOutDirect in;
    const char* version;
    bool ok;
    enumOutDirect out;
  } cases[] = {
      {apmZAVEKKO, odrDB, "1.17.7.101", true, odrFile},
      {apmZAVEKKO, oudUNKNOWN, "1.17.7.101", false, odrFile},
      {apmZAVEKOLM, odrAll, "1.17.7.101", true, odrDBAll},
      {apmZAVEKOLM, odrTable, "1.17.7.101", false, odrTable},
      {apmZAVEKTORV, odrTable, "1.17.7.101", true, odrTable},
      {apmZAVEKTORV, odrDB, "1.17.7.101", true, odrDB},
      {apmZAVEKOLM, odrDBStandAlone, "1.17.6.300", true, odrDB},
      {apmZAVEKOLM, odrDBStandAlone, "1.17.7.101", false, odrDBStandAlone},
      {apmZAVEKOLM, odrDBStandAlone, "1.17.6.266", false, odrDBStandAlone},
      // A later first part compares as equal to both bounds: outside the range.
      {apmZAVEKOLM, odrDBStandAlone, "2.0.0.0", false, odrDBStandAlone},
      {apmZAVEKOLM, oudNONE, "1.17.7.101", false, oudNONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.in) + " " + c.version);
    enumOutDirect od = c.in;
    EXPECT_EQ(TMDChecker::CheckOutDirect(od, c.mode, c.version), c.ok);
    EXPECT_EQ(od, c.out);
  }
}

TEST(CheckerRules, RepeatMasksNeedIntegerBoundsInEveryBrace) {
  struct Case {
    const char* mask;
    bool valid;
  } cases[] = {
      {"\\d{2}", true},  {"\\d{1,3}||\\d{5}", true}, {" \\d{$A} ", true}, {"\\d{a}", false},
      {"\\d", false},    {"{2,}", false},            {"\\d{2}x", false},  {"\\d{2}||{,5}", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    EXPECT_EQ(TMDChecker::IsRepeatMaskValid(c.mask), c.valid);
  }
}

TEST(CheckerRules, FieldReferencesCountOnlyWhenClosed) {
  const std::set<int32_t> fields{1, 2};
  const auto exists = [&](int32_t npp) { return fields.count(npp) > 0; };
  struct Case {
    const char* format;
    bool out;
  } cases[] = {
      {"!1;!2;", true}, {"!1", false}, {"!9;", false}, {"no refs", false}, {"\"!1\";", true}, {"!;!2;", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(TMDChecker::FieldRefsExist(exists, c.format), c.out);
  }
}

TEST(CheckerRules, ConstantValuesByType) {
  struct Case {
    enumTypeConst type;
    const char* text;
    bool valid;
  } cases[] = {
      {tcDATE, "31.12.2020", true},         {tcDATE, "31.02.2020", false},
      {tcTIME, "23:59:59", true},           {tcTIME, "23:59:59:999", true},
      {tcTIME, "24:00:00", false},          {tcDATETIME, "01.02.2020 10:11:12", true},
      {tcREAL, "1.5", true},                {tcREAL, "1,5", false},
      {tcINT, "9223372036854775807", true}, {tcINT, "9223372036854775808", false},
      {tcINT, "-9223372036854775808", true}, {tcINT, "$FF", true},
      {tcSTRING, "", true},                 {tcNONE, "1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TMDChecker::CheckConstValue(c.type, c.text), c.valid);
  }
}

TEST(CheckerRules, InitialValuesAndTheirConstants) {
  TCheckRoot md;
  TMDODataset* ds = AddDataset(md, "D1", 1);
  TMDOConst* c = ds->Consts().Add();
  c->Id = "$C";
  c->TypeConst = tcINT;
  c->SetValue("7");
  TMDODatasetField& f = *ds->Fields().Items(0);
  struct Case {
    enumTypeField type;
    const char* init;
    bool out;
    const char* message;  // recorded by the rule itself, or empty
  } cases[] = {
      {tfDATE, "$NOW", true, ""},
      {tfDATE, "$EMPTY", true, "Неизвестный параметр инициализации $EMPTY"},
      {tfINT, "$C", true, ""},
      {tfREAL, "$C", true, "Не совпадение типов. Тип поля F1.REAL не совпадает с типом костанты $C.INT"},
      {tfINT, "12", true, ""},
      {tfINT, "1.5", false, ""},
      {tfREAL, "1.5", true, ""},
      {tfSTRING, "any", true, ""},
      {tfNONE, "1", false, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.init);
    f.TypeField = k.type;
    f.InitValue = k.init;
    TMDChecker checker;
    EXPECT_EQ(checker.CheckFieldInitValue(f, ds->Consts()), k.out);
    EXPECT_EQ(checker.CheckErrs(), *k.message ? std::vector<std::string>{k.message} : std::vector<std::string>{});
  }
}

TEST(CheckerDataset, InitialDatesFollowTheMasksOfTheirOwnDataSet) {
  TCheckRoot md;
  for (const char* id : {"D1", "D2", "D3"}) {
    TMDODataset* ds = AddDataset(md, id, 1);
    TMDODatasetField& f = *ds->Fields().Items(0);
    f.TypeField = tfDATE;
    f.Width.clear();
    f.InitValue = "20201231";
  }
  md.Datasets().Items(0)->DateFormat = "yyyymmdd";
  md.Datasets().Items(1)->DateFormat.clear();  // keeps the format of the data set before
  const std::string d = "Раздел OLMDATASETMETADATA\\DATASET";
  EXPECT_EQ(Findings(md),
            (std::vector<std::string>{
                d + ". Набор \"D2\". Атрибут \"4.7 Маска запрашиваемого формата даты\". Значение не определено.",
                d + "\\FIELDS. Набор \"D3\". Поле \"1;F1\". Атрибут \"6.9 Значение для инициализации поля\". Указанное "
                    "значение \"20201231\" для инициализации поля не соответствует типу поля \"DATE\"."}));
}

TEST(CheckerDataset, AMaskThatDoesNotPrepareIsReportedWithTheRulesMessage) {
  TCheckRoot md;
  TMDODataset* ds = AddDataset(md, "D1", 1);
  ds->TimeFormat = "hh:nn:hh";  // the hours twice
  const std::vector<std::string> found = Findings(md);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].rfind("Раздел OLMDATASETMETADATA\\DATASET. Набор \"D1\". Атрибут \"4.8 Маска запрашиваемого "
                           "формата времени\". Некорректная маска \"hh:nn:hh\". ",
                           0),
            0u)
      << found[0];
}

TEST(CheckerRules, SetVariablesAreCountedWordByWord) {
  TMDOVars vars(nullptr);
  AddVar(vars, "S1", vkVarExpression, "")->FlagSetValue = fsvSetOn;
  AddVar(vars, "S2", vkVarExpression, "")->FlagSetValue = fsvSetOn;
  AddVar(vars, "V", vkVarExpression, "");
  EXPECT_FALSE(TMDChecker::HasSetVar(vars, "V  + 1"));
  EXPECT_TRUE(TMDChecker::HasSetVar(vars, "V + S1"));
  EXPECT_TRUE(TMDChecker::AtMostOneSetVar(vars, "S1 + V"));
  EXPECT_FALSE(TMDChecker::AtMostOneSetVar(vars, "S1 + S1"));
  EXPECT_FALSE(TMDChecker::AtMostOneSetVar(vars, "S1 + S2"));
}

}  // namespace
}  // namespace zavek
