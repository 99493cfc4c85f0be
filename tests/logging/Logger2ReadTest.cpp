#include "logging/Logger2Read.h"

#include <gtest/gtest.h>

#include "LoggingFakes.h"
#include "TestSupport.h"
#include "logging/ErrorsReport.h"
#include "logging/Logger2OperInfo.h"
#include "platform/Cp1251.h"
#include "platform/FileIO.h"

namespace zavek::testing {
namespace {

class TReportOfLevel final : public ILogReadReport {
 public:
  explicit TReportOfLevel(enumLogLevel l) : L(l) {}
  enumLogLevel LogLevel() const override { return L; }
  const std::string& ReportFileName() const override { return Name; }
  int32_t PartsCount() const override { return 2; }
  bool LIShowRows() const override { return Shown; }
  void SetLIShowRows() override { Shown = true; }
  bool ValidateFixedMessage(enumErrorMsgPrefix p) const override { return p == empNesootv; }
  enumLogLevel L;
  std::string Name = "ProtocolDM.txt";
  bool Shown = false;
};

// Records in the logger format: fields ended by 0x01, records by 0x02.
std::string Rec(std::initializer_list<std::string> fields) {
  std::string r;
  for (const std::string& f : fields) r += f + "\x01";
  r.back() = '\x02';
  return r;
}

// One operation with its logger files in a temporary folder; a test writes
// the part it reads.
class ReadFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    logger.SetTempFolder(dir.Path());
    op.AddKO("KO", {"/in/a.xml"});
    op.AddDS("ACCOUNTS");
    loi.Init(&logger, &op);
    SetProtocolFolder("/out");
    TErrorsReport::FreeInstance();
    od = &TErrorsReport::NewInstance().AddOperationData("U1", "");
  }
  void TearDown() override {
    TErrorsReport::FreeInstance();
    SetProtocolFolder("");
  }
  void WritePart(TLogger2PartType part, const std::string& text) {
    for (auto it = loi.LogFileList().GetLogFilesIterator({part}, lfAll); it.MoveNext();) {
      WriteFileAtomic(it.Current().FileName(), text);
      return;
    }
    FAIL() << "no file of the part";
  }

  TTempFolder dir;
  TLogger2 logger;
  TFakeOperation op{"U1"};
  TLogger2OperInfo loi;
  TOperationData* od = nullptr;
};

TEST_F(ReadFixture, PhysicalIntegrityIndexesFilesAndLinksDMMessages) {
  od->AddError(502, "старое", "", empNesootvS);
  WritePart(lptControlPhysicalIntegrityFiles,
            Rec({"", "502", "0", "1", "a.xml", "ST1", "U1", Utf8ToCp1251("Значение a")}) +
                Rec({"", "503", "2", "6", "b.xml", "", "", "b1"}) +  //
                Rec({"", "502", "0", "1", "a.xml", "ST1", "U1", "a2"}) +
                Rec({"", "504", "1", "6", "", "", "", "all"}));
  TLogger2Read_ControlPhysicalIntegrityFiles pi;
  pi.Init(loi);
  ASSERT_EQ(pi.LogInfoArrCount(), 4);
  const TLogger2Read_ControlPhysicalIntegrityFilesItem first = pi.GetLogInfoArrItem(0);
  EXPECT_EQ(first.ErrCode, "502");
  EXPECT_EQ(first.LogLevel, llDECISION_MAKING);
  EXPECT_EQ(first.MsgPrefix, empNesootvS);
  EXPECT_EQ(first.IdStorage, "ST1");
  EXPECT_EQ(first.IdStorUnq, "U1");
  EXPECT_EQ(Cp1251ToUtf8(first.ErrMessage), "Значение a");
  ASSERT_NE(pi.GetFileInfoRowsByFName("a.xml"), nullptr);
  EXPECT_EQ(*pi.GetFileInfoRowsByFName("a.xml"), (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(*pi.GetFileInfoRowsByFName(""), (std::vector<int32_t>{3}));
  EXPECT_EQ(pi.GetFileInfoRowsByFName("c.xml"), nullptr);
  EXPECT_EQ(pi.GetLogInfoMessageByFName("b.xml"), "b1\r\nall");
  EXPECT_EQ(ErrorOf([&] { pi.GetLogInfoArrItem(4); }),
            "Некорректный номер элемента в списке сообщений физического контроля (4).");
  // The DM record with a prefix links and renames its report item.
  const TErrorReportItem& item = *od->DictByPrefix(empNesootvS)->at(502);
  EXPECT_EQ(item.Attachment(), "/out/ProtocolDM.txt");
  EXPECT_TRUE(item.SearchByDescr);
  EXPECT_EQ(item.Description, "a2");
}

TEST_F(ReadFixture, LogicalIntegrityOfFilesKeepsTheDataSetAndWholeOperationMessages) {
  od->AddError(509, "", "", empPredupr);
  WritePart(lptControlLogicalIntegrityFiles,
            Rec({"", "509", "1", "2", "1", "a.xml", "mine"}) + Rec({"", "509", "1", "2", "2", "a.xml", "other"}) +
                Rec({"", "509", "0", "2", "", "", "operation"}));
  TLogger2Read_ControlLogicalIntegrityFiles lf;
  TReportOfLevel dm(llDECISION_MAKING);
  lf.Init(loi, op.DS[0].get(), &dm);  // the data set is number "1"
  ASSERT_EQ(lf.LogInfoArrCount(), 2);
  EXPECT_EQ(lf.GetLogInfoArrItem(0).ErrMessage, "mine");
  EXPECT_EQ(lf.GetLogInfoArrItem(1).DSID, "");
  EXPECT_EQ(lf.GetLogInfoMessageByFName("a.xml"), "mine\r\noperation");
  EXPECT_EQ(od->DictByPrefix(empPredupr)->at(509)->Attachment(), "/out/ProtocolDM.txt");
  EXPECT_EQ(ErrorOf([&] { lf.GetLogInfoArrItem(-1); }), "Сбой получения элемента журнала логического контроля файлов.");
}

TEST_F(ReadFixture, LogicalIntegrityKeepsItsDataSetAndTheLevelsOfTheReport) {
  od->AddError(509, "", "", empNesootv);
  const std::string text = Rec({"", "509", "2", "0", "ACCOUNTS", "F1", "KO", "K1", "dv"}) +
                           Rec({"", "509", "0", "0", "ACCOUNTS", "F2", "KO", "K2", "dm"}) +
                           Rec({"", "509", "0", "0", "CLIENTS", "F2", "KO", "K2", "not ours"});
  WritePart(lptControlLogicalIntegrity, text);
  TReportOfLevel dm(llDECISION_MAKING), dv(llDEVELOPER);
  TLogger2Read_ControlLogicalIntegrity li;
  li.Init(loi, "ACCOUNTS", dm);
  ASSERT_EQ(li.LogInfoArrCount(), 1);
  EXPECT_EQ(li.GetLogInfoArrItem(0).ErrMessage, "dm");
  EXPECT_EQ(li.GetLogInfoArrItem(0).FieldKOId, "K2");
  EXPECT_EQ(li.GetLogInfoArrItem(0).FileName, "ProtocolDM.txt");
  EXPECT_TRUE(dm.Shown);
  EXPECT_EQ(od->DictByPrefix(empNesootv)->at(509)->Attachment(), "/out/ProtocolDMP3.txt");
  TLogger2Read_ControlLogicalIntegrity liDV;
  liDV.Init(loi, "ACCOUNTS", dv);
  EXPECT_EQ(liDV.LogInfoArrCount(), 2);
  EXPECT_EQ(ErrorOf([&] { li.GetLogInfoArrItem(1); }), "Некорректный номер индекса массива сообщений (1)");
}

TEST_F(ReadFixture, MissingFilesGiveNothingAndAShiftedRecordNamesTheFile) {
  TLogger2Read_ControlPhysicalIntegrityFiles none;
  none.Init(loi);
  EXPECT_EQ(none.LogInfoArrCount(), 0);

  WritePart(lptControlPhysicalIntegrityFiles, Rec({"", "50x2", "0", "1", "a.xml", "", "", "m"}));
  TLogger2Read_ControlPhysicalIntegrityFiles pi;
  const std::string err = ErrorOf([&] { pi.Init(loi); });
  EXPECT_EQ(err.rfind("Сбой чтения служебного файла протокола (" + dir.Path(), 0), 0u) << err;
  EXPECT_NE(err.find("Сбой чтения строки протокола (файл: "), std::string::npos) << err;
}

}  // namespace
}  // namespace zavek::testing
