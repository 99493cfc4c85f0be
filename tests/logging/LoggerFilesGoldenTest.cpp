// The logger files of a session, byte for byte: one record of every protocol
// part through the agent into the operation's files, and only the files that
// received records left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "GoldenFile.h"
#include "LoggingFakes.h"
#include "TestSupport.h"
#include "logging/Logger2.h"
#include "platform/Cp1251.h"
#include "platform/FileIO.h"

namespace zavek::testing {
namespace {

// Runs a real logger over fake operations in a temporary folder. A test calls StartWith, registers
// records through the agent, closes the operation's log and then compares the names and the bytes
// of the files left in the folder.
class GoldenSession : public ::testing::Test {
 protected:
  void SetUp() override {
    CatalogueForTests();
    for (TReservedErrorKind k : {errPHYSICAL_INTEGRITY_FILE_NOTACCESS, errLOGICAL_INTEGRITY_FILES_FORMAT,
                                 errXML_SERVICETAG_EMPTYFILE, errDSKO_RECORD_FORMAT_TXT_FIELDS_COUNT, errDS_VAR_ERROR})
      SetKind(k, eclContinue, true);
    // A limit of 0 never trips, so the number of records plays no part in what the files hold.
    md.OperationModes().ErrorLimit = 0;
    logger.SetTempFolder(dir.Path());
  }
  // The order matters: the logger needs the metadata and the operation list before the operation's
  // log can start, and the agent is made for an operation already started. The list keeps the
  // address of op, a local of the test, which is why the tests call logger.Stop() before they
  // return.
  void StartWith(TFakeLoggerOperation& op) {
    ops.Ops = {&op};
    logger.Start(&md, &ops);
    logger.OperLogStart(&op, mcCOMPLETE_COMPOSITION);
    agent = logger.AgentNew(&md, &op);
  }
  // A sorted set makes the comparison independent of the order in which the directory is listed.
  std::set<std::string> Files() const {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) names.insert(e.path().filename().string());
    return names;
  }
  // Walks over the files that exist, so a golden file with no written counterpart would go
  // unnoticed here. The tests compare Files() with the expected names first to close that gap.
  void ExpectGolden(const std::string& caseName) {
    for (const std::string& name : Files())
      ExpectGoldenBytes("logging/" + caseName + "/" + name, ReadWholeFile(dir.File(name)));
  }

  // Declared first and so destroyed last, after the logger that writes into the folder.
  TTempFolder dir;
  TAppParams AppParams;
  // Built from AppParams, which must therefore be declared before it.
  TMDOMetadata md{AppParams};
  TFakeOperations ops;
  TLogger2 logger;
  TLoggerAgent* agent = nullptr;
};

TEST_F(GoldenSession, OneRecordOfEveryPart) {
  TFakeLoggerOperation op("OP1");
  TFakeKO& ko = op.AddKO("KO", {"/in/data.xml"});
  TFakeDS& ds = op.AddDS("ACCOUNTS");
  StartWith(op);
  TLogger2OperInfo& loi = *logger.LOIAct();
  // Taken after StartWith, because it refers to the operation whose log is running. The PI, LF and
  // LI records below get their writers from it.
  loi.FileNameKOListFill();
  ko.Files()[0].IsXML = true;
  ko.Pos = {0, 3, 17, 42};
  // The agent is called directly here, so the text is handed over already converted to code page
  // 1251.
  const std::string msg = Utf8ToCp1251("Значение не соответствует формату");

  agent->AddError_PI({.Writer = loi.PLogWriteBuff_PI,
                      .ErrorKind = errPHYSICAL_INTEGRITY_FILE_NOTACCESS,
                      .LogLevel = llDECISION_MAKING,
                      .MsgPrfx = empNesootvS,
                      .CriticalApply = true,
                      .FileName = "data.xml",
                      .IdStorage = "ST1",
                      .IdStorUnq = "U1",
                      .ErrMessage = msg});
  agent->AddError_LF({.Writer = loi.PLogWriteBuff_LF,
                      .DataSet = ds,
                      .ErrorKind = errLOGICAL_INTEGRITY_FILES_FORMAT,
                      .LogLevel = llSPECIFICATION,
                      .MsgPrfx = empPredupr,
                      .CriticalApply = true,
                      .FileName = "data.xml",
                      .ErrMessage = msg});
  TLogger2File& st = *ko.Files()[0].Log2FileST;
  // The service-tag file belongs to one delivered file, and its buffer is created here before
  // BuffWrite() is passed as the writer. LogBuffFree further down ends its use before the
  // operation's log is stopped.
  st.LogBuffCreate();
  agent->AddError_ST({.Writer = st.BuffWrite(),
                      .ErrorKind = errXML_SERVICETAG_EMPTYFILE,
                      .LogLevel = llDECISION_MAKING,
                      .MsgPrfx = empPreduprS,
                      .CriticalApply = true,
                      .ErrMsg1 = msg,
                      .RowNumIsABS = true,
                      .ErrPosition = "%s"});
  // The message carries bytes 1, 9 and 31 to show how they are written to the file. Its length of
  // 6 is given explicitly: A, 0x01, B, tab, C, 0x1f.
  agent->AddError_LI({.Writer = loi.PLogWriteBuff_LI,
                      .DataSet = ds,
                      .ErrorKind = errLOGICAL_INTEGRITY_FILES_FORMAT,
                      .LogLevel = llDEVELOPER,
                      .MsgPrfx = empNesootv,
                      .CriticalApply = true,
                      .FieldID = "F1",
                      .DataSetKOID = "KO",
                      .FieldKOID = "K1",
                      .ErrMessage = std::string_view("A\x01"
                                                     "B\tC\x1f",
                                                     6)});
  // A 0x01 B gives A\1B, a tab "\t", byte 31 "\31".
  const TLoggerKOField field{"K1", std::string_view("A\x01" "B\tC\x1f", 6), "AB"};
  // ErrMsgParts consists of bytes 1 and 2, the default field and row delimiters, so the golden
  // file also pins what becomes of delimiter bytes inside a value.
  agent->AddError_KO({.Operation = &op,
                      .DataSetKO = &ko,
                      .ErrorKind = errDSKO_RECORD_FORMAT_TXT_FIELDS_COUNT,
                      .LogLevel = llDECISION_MAKING,
                      .MsgPrfx = empNesootv,
                      .CriticalApply = true,
                      .RowNumberKO = 3,
                      .ErrMessage = msg,
                      .ErrMsgAdd1 = "add1",
                      .ErrMsgAdd2 = "add2",
                      .ErrMsgParts = "\x01\x02",
                      .FieldKO = &field});
  // The length of 3 covers A, 0x01 and B; the split literal keeps B out of the hex escape.
  const TLoggerDSField dsField{"F1", "F1", true, "K1", std::string_view("A\x01" "B", 3), "", ""};
  agent->AddError_DS8({.DataSet = ds,
                       .Context = ds.Context(),
                       .ErrorKind = errDS_VAR_ERROR,
                       .LogLevel = llDECISION_MAKING,
                       .MsgPrfx = empPreduprS,
                       .CriticalApply = true,
                       .RowNumber = 3,
                       .ErrMessage = msg,
                       .ErrMsgAdd1 = "add1",
                       .ErrMsgAdd2 = "add2",
                       .FieldDS = &dsField});
  // Like the service-tag file, this one needs its own buffer before a record can be written.
  TLogger2File& xsd = *ko.Files()[0].Log2FileXSD;
  xsd.LogBuffCreate();
  // The text ends with a line break, so the golden file pins how such an ending is stored.
  std::string xsdMsg = "Element 'ROW': missing child.\r\n";
  agent->AddError_XSD({.Writer = xsd.BuffWrite(),
                       .MsgPrfx = empNesootv,
                       .LineNumber = 12,
                       .ColumnNumber = 4,
                       .ErrorCode = -1072897500,
                       .ErrMsg = xsdMsg});
  xsd.LogBuffFree(true);
  st.LogBuffFree(true);
  logger.OperLogStop();

  // The leading number does not follow the order of registration: the XD file has number 4
  // although its record was written last, after LI, KO and DS.
  EXPECT_EQ(Files(), (std::set<std::string>{"L2_1_1_CONV_1PI.LOG", "L2_2_1_CONV_2LF.LOG", "L2_3_1_CONV_3ST.LOG",
                                            "L2_4_1_CONV_7XD.LOG", "L2_5_1_CONV_4LI.LOG", "L2_6_1_CONV_5KO.LOG",
                                            "L2_7_1_CONV_6DS_ACCOUNTS.LOG"}));
  ExpectGolden("every_part");
  logger.Stop();
}

// Both sets deliver files named x and y, so the part alone cannot tell the logger files apart. The
// service-tag file therefore carries the set and the file, 3ST_A_x, and the KO file carries its
// set, 5KO_A; with one set and one file the names above have no such endings.
TEST_F(GoldenSession, SetsAndFilesNameTheirLoggerFiles) {
  TFakeLoggerOperation op("OP2");
  TFakeKO& a = op.AddKO("A", {"/in/x.xml", "/in/y.xml"});
  op.AddKO("B", {"/in/x.xml", "/in/y.xml"});
  StartWith(op);
  logger.LOIAct()->FileNameKOListFill();
  TLogger2File& st = *a.Files()[0].Log2FileST;
  st.LogBuffCreate();
  agent->AddError_ST({.Writer = st.BuffWrite(),
                      .ErrorKind = errXML_SERVICETAG_EMPTYFILE,
                      .LogLevel = llDECISION_MAKING,
                      .MsgPrfx = empNesootv,
                      .CriticalApply = true,
                      .ErrMsg1 = "x",
                      .ErrPosition = "Row =5(",
                      .RowNumNL1 = 5,
                      .InBlock1 = inBlockPrev,
                      .RowNumNL2 = 6});
  st.LogBuffFree(true);
  a.Pos = {1, 9, -1, 11};
  agent->AddError_KO({.Operation = &op,
                      .DataSetKO = &a,
                      .ErrorKind = errDSKO_RECORD_FORMAT_TXT_FIELDS_COUNT,
                      .LogLevel = llDECISION_MAKING,
                      .MsgPrfx = empNesootv,
                      .CriticalApply = true,
                      .RowNumberKO = 9,
                      .ErrMessage = "m"});
  logger.OperLogStop();
  // Two files remain, yet the second has number 12: numbers are also used up by logger files that
  // receive no record and are not left in the folder.
  EXPECT_EQ(Files(), (std::set<std::string>{"L2_3_1_CONV_3ST_A_x.LOG", "L2_12_1_CONV_5KO_A.LOG"}));
  ExpectGolden("two_sets");
  logger.Stop();
}

}  // namespace
}  // namespace zavek::testing
