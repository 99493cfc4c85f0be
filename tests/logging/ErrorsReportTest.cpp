/*
 * Tests how TErrorsReport turns gathered error counts into items per operation. The fixture builds
 * one fake operation with one data set and sets up the statistics over them; Count raises errors
 * there, and a test can then call MakeReport to carry them into the report and read its
 * dictionaries. The report is a single shared instance, so it is freed before and after each test.
 */
#include "logging/ErrorsReport.h"

#include <gtest/gtest.h>

#include "LoggingFakes.h"
#include "TestSupport.h"

namespace zavek::testing {
namespace {

class ErrorsReportFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    CatalogueForTests();
    TReservedError& r = ReservedErrors.Items[errDSKO_RECORD_FORMAT_TXT_FIELDS_COUNT];
    r.L2PartType = lptControlByKO;
    r.NoSubErrors = 0;
    op.AddKO("KO", {"x.txt"});
    TFakeDS& ds = op.AddDS("ACCOUNTS");
    ds.AddMessage(612, "Правило 612", eclContinue);
    ops.Ops = {&op};
    stats.Init(&md, &ReservedErrors.Items);
    stats.Stat02Create(&ops);
    TErrorsReport::FreeInstance();
  }
  void TearDown() override { TErrorsReport::FreeInstance(); }
  // Raises the same error n times under one field name, then clears the name so that later counts
  // do not carry it.
  void Count(int32_t entry, int32_t idx, enumErrorMsgPrefix p, int n, const char* field = "") {
    TLoggerStat02InfoError& m = stats.Message(entry, idx);
    m.CurrFieldName = field;
    for (int i = 0; i < n; ++i) stats.Stat02InfoCalc(entry, idx, p, false, -1);
    m.CurrFieldName.clear();
  }

  // Declaration order matters: md is built from AppParams, and stats, which is given the addresses
  // of md and ops, is destroyed before them.
  TAppParams AppParams;
  TMDOMetadata md{AppParams};
  TFakeLoggerOperation op{"OP1"};
  TFakeOperations ops;
  TLoggerStatsInfos stats;
};

TEST_F(ErrorsReportFixture, OnlyOneReportExists) {
  EXPECT_EQ(&TErrorsReport::NewInstance(), &TErrorsReport::NewInstance());
  EXPECT_EQ(ErrorOf([] { TErrorsReport r; }), "Ошибка: Попытка создания экземпляра TErrorsReport");
}

TEST_F(ErrorsReportFixture, ItemsPerPrefixWithFieldChildren) {
  const int32_t ds = op.DS[0]->Ctx->StatIndex, m612 = op.DS[0]->Errors()->Item(0)->StatIndex;
  Count(ds, m612, empNesootv, 3);
  Count(ds, m612, empPredupr, 2);
  Count(ds, m612, empZakluch, 4);
  Count(ds, m612, empNONE, 1);
  // Two fields of one error: F1 counts 2 and F2 counts 1, so the parent item below shows 3.
  const int32_t k = errDSKO_RECORD_FORMAT_TXT_FIELDS_COUNT;
  Count(op.StatIndex(), k, empNesootv, 2, "F1");
  Count(op.StatIndex(), k, empNesootv, 1, "F2");

  TErrorsReport& r = TErrorsReport::NewInstance();
  r.AddOperationData("OP1", "Операция");
  r.MakeReport(stats);
  TOperationData& od = *r.CurOperData;
  ASSERT_EQ(od.NSDictionary.count(612), 1u);
  EXPECT_EQ(od.NSDictionary[612]->Count(), 3);
  EXPECT_EQ(od.PRDictionary[612]->Count(), 2);
  // Neither the 4 empZakluch counts nor the single empNONE one reaches this dictionary.
  EXPECT_TRUE(od.INFDictionary.empty());
  const int32_t code = ReservedErrors.Items[k].ErrorCode;
  TErrorReportItem& item = *od.NSDictionary[code];
  ASSERT_EQ(item.Childs().size(), 2u);
  EXPECT_EQ(item.Childs().at("F1")->Count(), 2);
  EXPECT_EQ(item.Childs().at("F2")->VirtualErrorCode, "F2");
  EXPECT_EQ(item.Count(), 3);
  EXPECT_EQ(ErrorOf([&] { od.AddError(1, "", "", empNONE); }),
            "Ошибка определения справочника ошибок по заданному префиксу: .");

  // Refinements: the field caption before the colon names the child; a
  // correction by field; a missing item marks the operation.
  r.ChangeStatErrorItemDescr(code, empNesootv, "F1", "Поле 1: лишнее", true);
  EXPECT_EQ(item.Childs().at("F1")->Description, "Поле 1");
  // The change is signed: -1 on F1 takes the parent's total from 3 to 2, seen through the
  // reference taken above.
  r.DecErrorsCount(code, "F1", empNesootv, -1);
  EXPECT_EQ(item.Count(), 2);
  TCapturedLog log;
  r.AddAttach(999, empNesootv, "app.txt", true);
  EXPECT_TRUE(od.WasGenerationError);
  EXPECT_TRUE(log.Has("Не удалось прикрепить ссылку на приложение для ошибки: 999 - НЕСООТВЕТСТВИЕ."));
}

TEST_F(ErrorsReportFixture, ZeroCountsIgnoreDecreases) {
  struct Case {
    int64_t start, change, expected;
  };
  // Each case starts from a new item: 0 then -1 stays 0, 2 then -1 gives 1, and 0 then 3 gives 3.
  for (const Case c : {Case{0, -1, 0}, Case{2, -1, 1}, Case{0, 3, 3}}) {
    TErrorReportItem item(612, "d", "", empNesootv);
    item.IncCount(c.start);
    item.IncCount(c.change);
    EXPECT_EQ(item.Count(), c.expected);
  }
}

TEST_F(ErrorsReportFixture, UnknownOperationLeavesNoneCurrent) {
  TErrorsReport& r = TErrorsReport::NewInstance();
  r.AddOperationData("OP1", "");
  // An unknown id clears the current operation but keeps the data of OP1, which can be selected
  // again below.
  r.SetCurOperDataByOperId("NOPE");
  EXPECT_EQ(r.CurOperData, nullptr);
  r.AddAttach(612, empNesootv, "x", true);  // nothing happens
  r.SetCurOperDataByOperId("OP1");
  EXPECT_NE(r.CurOperData, nullptr);
}

}  // namespace
}  // namespace zavek::testing
