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

class GoldenSession : public ::testing::Test {
 protected:
  void SetUp() override {
    CatalogueForTests();
    for (TReservedErrorKind k : {errPHYSICAL_INTEGRITY_FILE_NOTACCESS, errLOGICAL_INTEGRITY_FILES_FORMAT,
                                 errXML_SERVICETAG_EMPTYFILE, errDSKO_RECORD_FORMAT_TXT_FIELDS_COUNT, errDS_VAR_ERROR})
      SetKind(k, eclContinue, true);
    md.OperationModes().ErrorLimit = 0;
    logger.SetTempFolder(dir.Path());
  }
  void StartWith(TFakeLoggerOperation& op) {
    ops.Ops = {&op};
    logger.Start(&md, &ops);
    logger.OperLogStart(&op, mcCOMPLETE_COMPOSITION);
    agent = logger.AgentNew(&md, &op);
  }
  std::set<std::string> Files() const {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) names.insert(e.path().filename().string());
    return names;
  }
  void ExpectGolden(const std::string& caseName) {
    for (const std::string& name : Files())
      ExpectGoldenBytes("logging/" + caseName + "/" + name, ReadWholeFile(dir.File(name)));
  }

  TTempFolder dir;
  TMDOMetadata md;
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
  loi.FileNameKOListFill();
  ko.Files()[0].IsXML = true;
  ko.Pos = {0, 3, 17, 42};
  const std::string msg = Utf8ToCp1251("Значение не соответствует формату");

  agent->AddError_PI(loi.PLogWriteBuff_PI, errPHYSICAL_INTEGRITY_FILE_NOTACCESS, llDECISION_MAKING, empNesootvS,
                     true, "data.xml", "ST1", "U1", msg);
  agent->AddError_LF(loi.PLogWriteBuff_LF, errLOGICAL_INTEGRITY_FILES_FORMAT, llSPECIFICATION, empPredupr, true,
                     "data.xml", msg, ds);
  TLogger2File& st = *ko.Files()[0].Log2FileST;
  st.LogBuffCreate();
  agent->AddError_ST(st.BuffWrite(), errXML_SERVICETAG_EMPTYFILE, llDECISION_MAKING, empPreduprS, true, msg, "",
                     true, "%s", 0, inBlockCurr, 0, inBlockCurr);
  agent->AddError_LI(loi.PLogWriteBuff_LI, errLOGICAL_INTEGRITY_FILES_FORMAT, llDEVELOPER, empNesootv, true, ds, "F1",
                     "KO", "K1", std::string_view("A\x01" "B\tC\x1f", 6));
  // A 0x01 B gives A\1B, a tab "\t", byte 31 "\31".
  const TLoggerKOField field{"K1", std::string_view("A\x01" "B\tC\x1f", 6), "AB"};
  agent->AddError_KO(&op, &ko, errDSKO_RECORD_FORMAT_TXT_FIELDS_COUNT, llDECISION_MAKING, empNesootv, true, 3, msg,
                     "add1", "add2", "\x01\x02", &field, nullptr);
  const TLoggerDSField dsField{"F1", "F1", true, "K1", std::string_view("A\x01" "B", 3), "", ""};
  agent->AddError_DS8(ds, errDS_VAR_ERROR, llDECISION_MAKING, empPreduprS, true, 3, msg, "add1", "add2", &dsField,
                      ds.Context(), -1);
  TLogger2File& xsd = *ko.Files()[0].Log2FileXSD;
  xsd.LogBuffCreate();
  std::string xsdMsg = "Element 'ROW': missing child.\r\n";
  agent->AddError_XSD(xsd.BuffWrite(), errNONE, llDECISION_MAKING, empNesootv, 12, 4, -1072897500, xsdMsg);
  xsd.LogBuffFree(true);
  st.LogBuffFree(true);
  logger.OperLogStop();

  EXPECT_EQ(Files(), (std::set<std::string>{"L2_1_1_CONV_1PI.LOG", "L2_2_1_CONV_2LF.LOG", "L2_3_1_CONV_3ST.LOG",
                                            "L2_4_1_CONV_7XD.LOG", "L2_5_1_CONV_4LI.LOG", "L2_6_1_CONV_5KO.LOG",
                                            "L2_7_1_CONV_6DS_ACCOUNTS.LOG"}));
  ExpectGolden("every_part");
  logger.Stop();
}

TEST_F(GoldenSession, SetsAndFilesNameTheirLoggerFiles) {
  TFakeLoggerOperation op("OP2");
  TFakeKO& a = op.AddKO("A", {"/in/x.xml", "/in/y.xml"});
  op.AddKO("B", {"/in/x.xml", "/in/y.xml"});
  StartWith(op);
  logger.LOIAct()->FileNameKOListFill();
  TLogger2File& st = *a.Files()[0].Log2FileST;
  st.LogBuffCreate();
  agent->AddError_ST(st.BuffWrite(), errXML_SERVICETAG_EMPTYFILE, llDECISION_MAKING, empNesootv, true, "x", "", false,
                     "Row =5(", 5, inBlockPrev, 6, inBlockCurr);
  st.LogBuffFree(true);
  a.Pos = {1, 9, -1, 11};
  agent->AddError_KO(&op, &a, errDSKO_RECORD_FORMAT_TXT_FIELDS_COUNT, llDECISION_MAKING, empNesootv, true, 9, "m", "",
                     "", "", nullptr, nullptr);
  logger.OperLogStop();
  EXPECT_EQ(Files(), (std::set<std::string>{"L2_3_1_CONV_3ST_A_x.LOG", "L2_12_1_CONV_5KO_A.LOG"}));
  ExpectGolden("two_sets");
  logger.Stop();
}

}  // namespace
}  // namespace zavek::testing
