#include "logging/LoggerReportPartIndex.h"

#include <gtest/gtest.h>

#include "LoggingFakes.h"
#include "TestSupport.h"
#include "logging/ErrorsReport.h"
#include "platform/Cp1251.h"
#include "platform/FileIO.h"
#include "platform/FileSystem.h"

namespace zavek::testing {
namespace {

class TPart final : public IReportPartOfIndex {
 public:
  TPart(enumReportPartKinds k, ILoggerOperation* op) : K(k), Op(op) {}
  enumReportPartKinds Kind() const override { return K; }
  ILoggerOperation* Operation() const override { return Op; }
  enumReportPartKinds K;
  ILoggerOperation* Op;
};

// A reserved error of the base-set part that is an error, as the index lists it.
const TReservedError& ReservedOfBaseSet() {
  for (const TReservedError& r : ReservedErrors.Items)
    if (r.L2PartType == lptControlByDS && r.ErrorState == esError && r.ErrorCode >= 500 && r.ErrorCode < 659)
      return r;
  throw std::runtime_error("no such reserved error");
}

// One operation with one data set; the session statistics over it count the
// given codes of the data set's entry (reserved ones included).
class IndexFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    CatalogueForTests();
    TErrorsReport::FreeInstance();
  }
  void TearDown() override { TErrorsReport::FreeInstance(); }

  TFakeDS& Build(const std::vector<int32_t>& dsCodes) {
    TFakeDS& ds = op.AddDS("ACCOUNTS");
    for (int32_t c : dsCodes) ds.AddMessage(c, "Правило", eclContinue);
    ops.Ops = {&op};
    L2.StatsInfos.Init(&md, &ReservedErrors.Items);
    L2.StatsInfos.Stat02Create(&ops);
    return ds;
  }
  void Count(int32_t code) {
    const int32_t entry = op.DS[0]->Ctx->StatIndex;
    const auto& errors = L2.StatsInfos.Stat02InfoByIndex(entry).Errors;
    for (size_t i = 0; i < errors.size(); ++i)
      if (errors[i]->ErrorCode == code) {
        L2.StatsInfos.Stat02InfoCalc(entry, static_cast<int32_t>(i), empNesootv, false, -1);
        return;
      }
    FAIL() << "no message " << code;
  }
  std::string Read(const std::string& path) { return Cp1251ToUtf8(ReadWholeFile(path)); }

  TTempFolder dir;
  TAppParams AppParams;
  TMDOMetadata md{AppParams};
  TLogger2 L2;
  TFakeLoggerOperation op{"OP1"};
  TFakeOperations ops;
};

TEST_F(IndexFixture, ColumnsRowsAndAppendixLinks) {
  Build({12, 13});
  const int32_t r = ReservedOfBaseSet().ErrorCode;
  Count(12);
  Count(r);
  TOperationData& od = TErrorsReport::NewInstance().AddOperationData("OP1", "");
  od.AddError(12, "Правило", "", empNesootv);
  od.AddError(r, "Зарезервированная", "", empNesootv);

  TPart part(rpkPart3, &op);
  TLoggerReportPartIndex index;
  const std::string appendix = dir.Path() + "/P3.txt";
  index.Init(&L2, &part, appendix);
  EXPECT_EQ(index.PartFileName(), dir.Path() + "/P3_index.xls");
  index.RowStatPrepare();
  EXPECT_EQ(index.Columns(), (std::vector<int32_t>{r, 12})) << "counted errors only, reserved ones first";

  index.RegisterErrCode(12, empNesootv, "a.xml\t5\t17\t40");
  index.RegisterErrCode(r, empNesootv, "ignored: the row has begun");
  index.RegisterErrCode(13, empNesootv, "");  // no column: ignored
  index.WriteRow();
  index.RowStatClear();
  index.RegisterErrCode(12, empNesootv, "b.xml\t6\t\t41");
  index.WriteRow();
  index.RowStatClear();
  index.BufferClose();

  char header[64];
  std::snprintf(header, sizeof header, "\t%5d\t%5d\r\n", r, 12);
  EXPECT_EQ(Read(index.PartFileName()), std::string("Имя файла\tЗапись №\tRecID\t№ строки в файле") + header +
                                            "a.xml\t5\t17\t40\tX\tX\t\r\nb.xml\t6\t\t41\t\tX\t\r\n");
  EXPECT_EQ(od.NSDictionary.count(12) + od.PRDictionary.count(12) + od.SPRDictionary.count(12) +
                od.NSSDictionary.count(12) + od.INFDictionary.count(12),
            1u);
  TErrorReportItem* item = od.DictByPrefix(empNesootv)->at(12).get();
  EXPECT_EQ(item->Attachment(), appendix);
  EXPECT_FALSE(item->SearchByDescr);
}

// Codes far apart in one data set: the lookup is as wide as the columns, not
// as the span of the codes.
TEST_F(IndexFixture, CodesFarApartInOneDataSet) {
  Build({1, 2000000000});
  Count(1);
  Count(2000000000);
  TErrorsReport::NewInstance().AddOperationData("OP1", "");
  TErrorsReport::NewInstance().CurOperData->AddError(1, "", "", empNesootv);
  TErrorsReport::NewInstance().CurOperData->AddError(2000000000, "", "", empNesootv);
  TPart part(rpkPart3, &op);
  TLoggerReportPartIndex index;
  index.Init(&L2, &part, dir.Path() + "/P3.txt");
  index.RowStatPrepare();
  index.RegisterErrCode(2000000000, empNesootv, "f\t1\t\t1");
  index.WriteRow();
  index.BufferClose();
  EXPECT_NE(Read(index.PartFileName()).find("f\t1\t\t1\t\tX\t\r\n"), std::string::npos);
}

TEST_F(IndexFixture, OtherPartsHaveNoColumnsAndAnEmptyIndexIsDeleted) {
  Build({12});
  Count(12);
  TPart part(rpkPart1, &op);
  TLoggerReportPartIndex index;
  index.Init(&L2, &part, dir.Path() + "/P1.txt");
  index.RowStatPrepare();
  EXPECT_TRUE(index.Columns().empty());
  index.FileDel();
  EXPECT_FALSE(IsExistingFile(index.PartFileName()));
  // Without a writer nothing is registered or written.
  index.RegisterErrCode(12, empNesootv, "x");
  index.WriteRow();
}

TEST(ReportPartIndex, AnAppendixNameIsNeeded) {
  TLoggerReportPartIndex index;
  EXPECT_EQ(ErrorOf([&] { index.Init(nullptr, nullptr, ""); }), "Не определено имя файла для индексного приложения.");
}

}  // namespace
}  // namespace zavek::testing
