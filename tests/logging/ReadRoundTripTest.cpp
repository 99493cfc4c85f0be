// What the agent writes the readers read back: records of every protocol
// part whose values hold the logger delimiters and other control bytes, under
// the default delimiters and under multi-byte ones, come back field for
// field; a file cut anywhere in its last record gives the records before it.
#include <gtest/gtest.h>

#include <filesystem>

#include "LoggingFakes.h"
#include "TestSupport.h"
#include "ValueReportFake.h"
#include "logging/ErrorsReport.h"
#include "logging/Logger2.h"
#include "logging/Logger2ReadDS.h"
#include "logging/Logger2Read.h"
#include "logging/LoggerAgent.h"
#include "logging/LoggerDelimiters.h"
#include "metadata/catalog/MDOErrors.h"
#include "metadata/model/MDORules.h"
#include "metadata/model/MDOVar.h"
#include "platform/Cp1251.h"
#include "platform/FileIO.h"

namespace zavek::testing {
namespace {

using TRecords = std::vector<std::vector<std::string>>;

// Every record of a logger file as the reader frame sees it.
class TRecordReader final : public TLogger2ReadBase {
 public:
  TRecordReader() : TLogger2ReadBase(4) {}
  TRecords Read(const std::string& file) {
    // Cleared on each call, so a reader can be used for several files without mixing their
    // records.
    Out.clear();
    ParseFile(file);
    return Out;
  }
  void RowRead(int64_t, int32_t FieldCount, int64_t) override {
    std::vector<std::string> rec;
    // Fields are numbered from 1, as the parser counts them, so the first lands at index 0 of the
    // record.
    for (int32_t k = 1; k <= FieldCount; ++k) rec.push_back(Field(k));
    Out.push_back(std::move(rec));
  }
  TRecords Out;
};

// The same file split by plain searches for the two delimiters.
TRecords Split(const std::string& text, const std::string& fld, const std::string& row) {
  TRecords out;
  for (size_t at = 0;;) {
    const size_t end = text.find(row, at);
    // Text without a closing row delimiter is left out, which is also what the reader must do with
    // a cut record.
    if (end == std::string::npos) return out;
    std::vector<std::string> rec;
    const std::string body = text.substr(at, end - at);
    for (size_t f = 0;;) {
      const size_t sep = body.find(fld, f);
      // Without a further delimiter the rest of the body is the last field. For the body "a\1"
      // this gives "a" and then an empty field, so a trailing empty field is kept.
      rec.push_back(body.substr(f, sep == std::string::npos ? std::string::npos : sep - f));
      if (sep == std::string::npos) break;
      f = sep + fld.size();
    }
    out.push_back(std::move(rec));
    // Skips the whole delimiter, which may be several bytes long.
    at = end + row.size();
  }
}

// Loads the delimiters from an ini file in a temporary folder. They are global and stay in force
// after the call, so a test that changes them has to load the default again.
void UseDelimiters(const std::string& iniText) {
  TTempFolder folder;
  WriteFileAtomic(folder.Path() + "/zavek.ini", iniText);
  LoggerDelimitersLoad(folder.Path(), false, false);
}

TEST(ReadRoundTrip, AgentRecordsOfEveryPartComeBackFieldForField) {
  CatalogueForTests();
  // These are the catalogue kinds registered below; they get a known level and limit flag so that
  // the result does not hang on the built-in settings.
  for (TReservedErrorKind k : {errPHYSICAL_INTEGRITY_FILE_NOTACCESS, errLOGICAL_INTEGRITY_FILES_FORMAT,
                               errXML_SERVICETAG_EMPTYFILE, errDSKO_RECORD_FORMAT_TXT_FIELDS_COUNT, errDS_VAR_ERROR})
    SetKind(k, eclContinue, true);
  // The literal is split after each hex escape, because B and C are hex digits and "\x01B" would
  // be read as one character. The length 11 counts the bytes: five letters and six control
  // characters.
  const std::string value("A\x01" "B\x02" "C\tD\r\nE\x1f", 11);
  // The ini text sets the delimiters, and fld and row are the bytes they must turn into. The first
  // case names no delimiter keys and so uses the defaults.
  struct Case {
    const char* name;
    const char* ini;
    std::string fld, row;
  } cases[] = {
      {"default", "[TuwMainWindow4]\r\n", "\x01", "\x02"},
      {"multi-byte", "[TuwMainWindow4]\r\nLoggerFieldDelim=\\1\\2\\3\r\nLoggerRowDelim=\\3\\2\\1\r\n", "\x01\x02\x03",
       "\x03\x02\x01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseDelimiters(c.ini);
    // Stops here if the settings did not take effect, since the comparisons below would then split
    // the files at the wrong bytes.
    ASSERT_EQ(L2FieldDelim(), c.fld);
    TTempFolder dir;
    TAppParams appParams;
    TMDOMetadata md{appParams};
    TFakeOperations ops;
    TLogger2 logger;
    logger.SetTempFolder(dir.Path());
    TFakeLoggerOperation op("OP1");
    TFakeKO& ko = op.AddKO("KO", {"/in/data.xml"});
    TFakeDS& ds = op.AddDS("ACCOUNTS");
    // The list must hold the operation before Start receives it, and the data sets are already
    // added when the log of the operation begins.
    ops.Ops = {&op};
    logger.Start(&md, &ops);
    logger.OperLogStart(&op, mcCOMPLETE_COMPOSITION);
    TLoggerAgent* agent = logger.AgentNew(&md, &op);
    TLogger2OperInfo& loi = *logger.LOIAct();
    // Done before the loggers of the single file, Log2FileST and Log2FileXSD, are used through
    // Files()[0].
    loi.FileNameKOListFill();
    ko.Files()[0].IsXML = true;
    ko.Pos = {0, 3, 17, 42};
    // From here one error goes to each protocol part, with the same awkward value in its message,
    // so each part's writer has to make it printable.
    agent->AddError_PI({.Writer = loi.PLogWriteBuff_PI,
                        .ErrorKind = errPHYSICAL_INTEGRITY_FILE_NOTACCESS,
                        .LogLevel = llDECISION_MAKING,
                        .MsgPrfx = empNesootvS,
                        .CriticalApply = true,
                        .FileName = "data.xml",
                        .IdStorage = "ST1",
                        .IdStorUnq = "U1",
                        .ErrMessage = value});
    agent->AddError_LF({.Writer = loi.PLogWriteBuff_LF,
                        .DataSet = ds,
                        .ErrorKind = errLOGICAL_INTEGRITY_FILES_FORMAT,
                        .LogLevel = llSPECIFICATION,
                        .MsgPrfx = empPredupr,
                        .CriticalApply = true,
                        .FileName = "data.xml",
                        .ErrMessage = value});
    TLogger2File& st = *ko.Files()[0].Log2FileST;
    // The writer passed to the agent below comes from this buffer, so it has to be created first.
    st.LogBuffCreate();
    agent->AddError_ST({.Writer = st.BuffWrite(),
                        .ErrorKind = errXML_SERVICETAG_EMPTYFILE,
                        .LogLevel = llDECISION_MAKING,
                        .MsgPrfx = empPreduprS,
                        .CriticalApply = true,
                        .ErrMsg1 = value,
                        .RowNumIsABS = true,
                        .ErrPosition = "%s"});
    agent->AddError_LI({.Writer = loi.PLogWriteBuff_LI,
                        .DataSet = ds,
                        .ErrorKind = errLOGICAL_INTEGRITY_FILES_FORMAT,
                        .LogLevel = llDEVELOPER,
                        .MsgPrfx = empNesootv,
                        .CriticalApply = true,
                        .FieldID = "F1",
                        .DataSetKOID = "KO",
                        .FieldKOID = "K1",
                        .ErrMessage = value});
    const TLoggerKOField field{"K1", value, "AB"};
    // Three records, for rows 3 to 5, so that the cut test below has two complete ones in front of
    // the last. The position of the set moves along with the row number given to the agent.
    for (int row = 3; row <= 5; ++row) {
      ko.Pos.RowNumber = row;
      agent->AddError_KO({.Operation = &op,
                          .DataSetKO = &ko,
                          .ErrorKind = errDSKO_RECORD_FORMAT_TXT_FIELDS_COUNT,
                          .LogLevel = llDECISION_MAKING,
                          .MsgPrfx = empNesootv,
                          .CriticalApply = true,
                          .RowNumberKO = row,
                          .ErrMessage = value,
                          .ErrMsgAdd1 = "add1",
                          .ErrMsgAdd2 = "add2",
                          .ErrMsgParts = value,
                          .FieldKO = &field});
    }
    const TLoggerDSField dsField{"F1", "F1", true, "K1", value, "", ""};
    agent->AddError_DS8({.DataSet = ds,
                         .Context = ds.Context(),
                         .ErrorKind = errDS_VAR_ERROR,
                         .LogLevel = llDECISION_MAKING,
                         .MsgPrfx = empPreduprS,
                         .CriticalApply = true,
                         .RowNumber = 3,
                         .ErrMessage = value,
                         .ErrMsgAdd1 = "add1",
                         .ErrMsgAdd2 = "add2",
                         .FieldDS = &dsField});
    TLogger2File& xsd = *ko.Files()[0].Log2FileXSD;
    xsd.LogBuffCreate();
    std::string xsdMsg = value;
    agent->AddError_XSD({.Writer = xsd.BuffWrite(),
                         .MsgPrfx = empNesootv,
                         .LineNumber = 12,
                         .ColumnNumber = 4,
                         .ErrorCode = 1871,
                         .ErrMsg = xsdMsg});
    // The two buffers created by hand are also released by hand, before the log of the operation
    // stops and the files are read.
    xsd.LogBuffFree(true);
    st.LogBuffFree(true);
    logger.OperLogStop();

    int files = 0;
    std::string koFile;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) {
      const std::string path = e.path().string();
      // The length is tested first, because size() - 4 is unsigned and would wrap for a shorter
      // path.
      if (path.size() < 4 || path.substr(path.size() - 4) != ".LOG") continue;
      SCOPED_TRACE(path);
      ++files;
      const std::string text = ReadWholeFile(path);
      const TRecords expected = Split(text, c.fld, c.row);
      // Two empty results would compare equal, so an empty file must fail here.
      ASSERT_FALSE(expected.empty());
      TRecordReader reader;
      EXPECT_EQ(reader.Read(path), expected);
      // Looks for the raw bytes 0x01 and 0x02 in both cases, also where a single one of them would
      // not form a delimiter.
      for (const auto& rec : expected)
        for (const std::string& f : rec)
          for (char b : {'\x01', '\x02'}) EXPECT_EQ(f.find(b), std::string::npos) << "a delimiter byte in a value";
      if (path.find("_5KO") != std::string::npos) koFile = path;
    }
    // The parts are PI, LF, ST, LI, KO, DS and XSD, one file for each.
    EXPECT_EQ(files, 7) << "one file of every part";

    ASSERT_FALSE(koFile.empty());
    const std::string text = ReadWholeFile(koFile);
    const TRecords all = Split(text, c.fld, c.row);
    ASSERT_EQ(all.size(), 3u);
    // Each control byte becomes a backslash and a letter or its decimal number: tab gives \t, 0x01
    // gives \1 and 0x1F gives \31. Thus no delimiter byte is left in the stored value.
    EXPECT_EQ(all[0][6], "A\\1B\\2C\\tD\\r\\nE\\31") << "the value, made printable";
    const TRecords before(all.begin(), all.end() - 1);
    // Starts the backward search one byte before the closing delimiter, so it finds the one before
    // it. With the three-byte delimiter the closing match is at size - 3 and the search begins at
    // size - 4.
    const size_t lastStart = text.rfind(c.row, text.size() - c.row.size() - 1) + c.row.size();
    // The first cut removes the last record completely and the last cut lacks just its final byte,
    // so under the long delimiter a partly written row delimiter is tried too.
    for (size_t cut = lastStart; cut < text.size(); ++cut) {
      SCOPED_TRACE(cut);
      // Overwrites the logger's own file, which is why this comes after the comparisons of the
      // complete files.
      WriteFileAtomic(koFile, text.substr(0, cut));
      TRecordReader reader;
      ASSERT_EQ(reader.Read(koFile), before);
    }
    logger.Stop();
  }
  // Restores the default delimiters for the tests that follow in the same process.
  UseDelimiters("[TuwMainWindow4]\r\n");
}

// The values a rule message's description refers to, as the run-time gives
// them to the agent.
class TPartValues final : public ILoggerDSValues {
 public:
  bool FieldForLog(std::string_view Id, TLoggerDSField& Out) override {
    // Answers true for any identifier, but gives a value just for ACC, so a wrong identifier would
    // show up as a gap in the message.
    Out.ValueStrOut = Id == "ACC" ? "40817" : "";
    return true;
  }
  // The view points into the member Const, so it is valid as long as this object lives.
  std::string_view ConstValueForLog(std::string_view) override { return Const; }
  std::string_view VarValueForLog(TMDOVar&, int32_t) override { return "7"; }
  std::string Const = Utf8ToCp1251("в рублях");
};

// A rule message whose description is made of parts: the agent writes the
// values of the parts beside the message, and the protocol shows the
// description with those values in place.
TEST(ReadRoundTrip, ARuleMessageShowsItsDescriptionWithTheValuesOfItsParts) {
  CatalogueForTests();
  UseDelimiters("[TuwMainWindow4]\r\n");
  TTempFolder dir;
  TAppParams appParams;
  TMDOMetadata md{appParams};
  TFakeOperations ops;
  TLogger2 logger;
  logger.SetTempFolder(dir.Path());
  TFakeLoggerOperation op("OP1");
  op.AddKO("KO", {"/in/data.txt"});
  TFakeDS& ds = op.AddDS("ACCOUNTS");
  TMDOError& e = ds.AddMessage(1612, Utf8ToCp1251("Счет FIELD[ACC] клиента VAR[V1] CONST[CUR]"), eclContinue);
  // Splits the description into the parts that the loop below walks through, so it has to run
  // first.
  e.Prep_Descr();
  TMDOVar var(nullptr);
  for (TErrorDescr_PartItem& part : e.DescrPartArr)
    if (part.Kind != edpkSTRING) part.Ptr = &var;  // bound, as the run-time binds them
  ops.Ops = {&op};
  logger.Start(&md, &ops);
  logger.OperLogStart(&op, mcCOMPLETE_COMPOSITION);
  TLoggerAgent* agent = logger.AgentNew(&md, &op);
  TPartValues values;
  // The agent keeps a plain pointer, so values must live until the agent has written its last
  // message.
  agent->DSValues = &values;
  logger.LOIAct()->FileNameKOListFill();
  TMDORule rule(nullptr);
  // The same code as in AddMessage above; it ties the rule to that description.
  rule.ErrorCode = 1612;
  rule.Index = 0;
  // The step has to be set before the call below, which registers the message as one of a rule
  // calculation.
  op.Step = ctsControlByDSCalcRULE;
  agent->AddError_DS_RUL8(ds, llDECISION_MAKING, 3, rule, ds.Context());
  // Collects the agent's information while the log of the operation is still open.
  logger.AgentGetInfo(*agent, true);
  logger.OperLogStop();

  ASSERT_EQ(logger.OperInfoCount(), 1);
  TLogger2OperInfo& loi = logger.OperInfo(0);
  // The report is a single global instance, so one left by an earlier test is dropped before a new
  // one is made. The operation is added under the same identifier as op.
  TErrorsReport::FreeInstance();
  TErrorsReport::NewInstance().AddOperationData("OP1", "");
  TValueReport report;
  std::vector<std::string> shown;
  {
    // The inner block ends the reader's life before the report instance and the logger it works
    // with are shut down.
    TLogger2Read_ControlValueByDS reader(loi, ds, report);
    while (reader.HasNext())
      if (const TLogReadDSRow* r = reader.MDSource())
        for (const auto& entry : r->Rules)
          for (const auto& m : entry.Messages) shown.push_back(Cp1251ToUtf8(m.ErrMessage));
  }
  TErrorsReport::FreeInstance();
  logger.Stop();
  // FIELD[ACC] became 40817, VAR[V1] became 7 and CONST[CUR] became the constant's text. The
  // closing full stop is not part of the description passed to AddMessage. Comparing the whole
  // vector also proves that the message is shown exactly once.
  EXPECT_EQ(shown, std::vector<std::string>{"Счет 40817 клиента 7 в рублях."});
}

}  // namespace
}  // namespace zavek::testing
