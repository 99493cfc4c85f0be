// The streaming collections of a protocol read the logger files while a
// template walks them: value-control rows of the KO and base data sets, and
// the files of the service-tag and XSD checks.
#include "reports/ReportStreams.h"

#include <gtest/gtest.h>

#include <optional>

#include "TestSupport.h"
#include "logging/ErrorsReport.h"
#include "logging/Logger2OperInfo.h"
#include "logging/LoggingFakes.h"
#include "datafiles/BufferLibrary.h"
#include "platform/Cp1251.h"
#include "platform/FileIO.h"
#include "reports/ADataSet.h"
#include "reports/AFileChecks.h"
#include "reports/ARowErrors.h"
#include "reports/Report.h"
#include "reports/TemplateReport.h"
#include "vocabulary/RecordingShow.h"

namespace zavek::testing {
namespace {

std::string U(const std::string& cp1251) { return Cp1251ToUtf8(cp1251); }

class StreamFixture : public ::testing::Test {
 protected:
  // The order matters: the logger needs its folder and metadata before the operation is tied to
  // it, and the report must be initialised before objects are added to its resources. The stream
  // scope comes last, when everything its readers use is in place.
  void SetUp() override {
    ASSERT_TRUE(BufferLibraryLoad()) << BufferLibraryError();
    CatalogueForTests();
    logger.SetTempFolder(dir.Path());
    logger.FMetadata = &md;
    op.AddKO("KO", {dir.Path() + "/a.xml"});
    dsi = &op.AddDS("ACCOUNTS");
    loi.Init(&logger, &op);
    loi.FileNameKOListFill();
    // The error report is one shared instance, so anything left by an earlier test is dropped
    // before this one registers its errors.
    TErrorsReport::FreeInstance();
    od = &TErrorsReport::NewInstance().AddOperationData("U1", "");
    // Two kinds with two codes each make four known errors.
    for (auto p : {empNesootv, empNesootvS})
      for (int code : {1, 2}) od->AddError(code, "", "", p);
    report.Init(nullptr, llDECISION_MAKING, dir.Path() + "/");
    vars = &report.MDReport->Resource().AddNew<AReportPartVars>();
    // The readers publish their row counts through this pointer, and the tests read them back from
    // vars.
    report.SavedReportPartVars = vars;
    ds = &report.MDReport->Resource().AddNew<ADataSet>();
    ds->LOI = &loi;
    ds->DSI = dsi;
    part.ADS = ds;
    report.MDReport->ReportPart = &part;
    streams.emplace();
  }
  void TearDown() override {
    // The scope is closed first, while the logger, the report and the data set still exist.
    streams.reset();
    TErrorsReport::FreeInstance();
  }
  // Optional, so that the scope starts at the end of SetUp and ends in TearDown and not with the
  // fixture's own life.
  std::optional<TReportStreamsScope> streams;
  // A failed assertion here leaves only this helper. The calling test goes on with its failure
  // recorded.
  void WritePart(TLogger2PartType p, const std::string& text) { ASSERT_TRUE(WriteLogPart(loi, p, text)); }

  // Members are destroyed in reverse order, so the folder declared first goes last, after the
  // objects that work with files in it.
  TTempFolder dir;
  TAppParams AppParams;
  // Built from AppParams, which therefore has to be declared before it.
  TMDOMetadata md{AppParams};
  TLogger2 logger;
  TFakeLoggerOperation op{"U1"};
  TFakeDS* dsi = nullptr;
  TLogger2OperInfo loi;
  TOperationData* od = nullptr;
  TReport report;
  AReportPartVars* vars = nullptr;
  ADataSet* ds = nullptr;
  AReportPart part;
};

TEST_F(StreamFixture, KORowsFillOneRowObjectPerSourceRecord) {
  // Only the row number, the field and the message vary. A record without a field is an error of
  // the whole row, one with a field is an error of that field.
  auto ko = [](const char* row, const char* field, const char* msg) {
    return Rec({"", "1", "0", "0", row, field, "v", "", msg, "", "", "", "0", "", "", "0"});
  };
  // Three records make two rows: the two for row 7 are joined into one with a row error and a
  // field error, and row 8 has a row error only. Hence "7:1/1 8:1/0".
  WritePart(lptControlByKO, ko("7", "", "r7") + ko("7", "F1", "f7") + ko("8", "", "r8"));
  auto& coll = report.MDReport->Resource().AddNew<ADSKORowErrorsColl>();
  coll.LOI = &loi;
  coll.DSI = dsi;
  std::string seen;
  {
    // The inner scope ends the iterator before the collection is counted again. Row pointers must
    // not be used after that, because the collection is emptied.
    TMDSourceIteratorRef it = coll.GetCommonIterator();
    while (it->HasNext()) {
      auto* row = static_cast<ADSKORowErrors*>(it->MDSource());
      seen += row->RowNumber() + ":" + std::to_string(row->DSKORowErrorColl().Count()) + "/" +
              std::to_string(row->DSKOFldErrorColl().Count()) + " ";
    }
    EXPECT_EQ(coll.Count(), 1) << "one row object, refilled";
  }
  EXPECT_EQ(seen, "7:1/1 8:1/0 ");
  EXPECT_EQ(coll.Count(), 0) << "emptied with its iterator";
  // The count is of the rows shown, not of the objects in the collection, which held just one.
  EXPECT_EQ(vars->ROWSDSKOSHOWCOUNT, "2");
  EXPECT_TRUE(report.fDSKOShowRows);
}

TEST_F(StreamFixture, DSRowsSkipRecordsOfOnlyVariableMessagesAndLowerTheCounts) {
  auto rec = [](const char* saved, const char* stage, const char* field) {
    return Rec({"", "2", "0", "0", saved, std::string("0|") + saved + "||0", "m", "", "V1", "-1", stage, "", "", "",
                "0", "1", field, "v", ""});
  };
  WritePart(lptControlByDS, rec("1", "VR", "") + rec("2", "FC", "F1"));
  // Both counters start above one, so that a single withdrawn record shows as a drop: 5 to 4 here
  // and 3 to 2 in the data set.
  vars->ROWSERRCOUNT = "5";
  ds->DSCounterErrorN = 3;
  auto& coll = report.MDReport->Resource().AddNew<ADSRowErrorsColl>();
  coll.LOI = &loi;
  coll.DSI = dsi;
  std::vector<std::string> rows;
  // The reader may hand back null for a record that is not to be shown, so the result is tested
  // before use. The record for row 1, with stage VR and no field, does not appear, and row 2 is
  // left.
  for (TMDSourceIteratorRef it = coll.GetCommonIterator(); it->HasNext();)
    if (auto* row = static_cast<ADSRowErrors*>(it->MDSource())) rows.push_back(row->RowNumber);
  EXPECT_EQ(rows, std::vector<std::string>{"2"});
  EXPECT_EQ(vars->ROWSERRCOUNT, "4");
  EXPECT_EQ(vars->ROWSDSSHOWCOUNT, "1");
  EXPECT_EQ(ds->DSCounterErrorN, 2) << "the withdrawn variable message";
}

TEST_F(StreamFixture, ServiceTagFilesCarryTheirCountersAndGatheredMessages) {
  auto st = [](TReservedErrorKind k, const char* row) {
    return Rec({"", Code(k), "0", "0", "", "", "1", "%s", row, "0", "0", "2", "0"});
  };
  // Both records carry the same code and differ only in the row, so they are expected as one
  // message that lists 5 and 7.
  WritePart(lptControlServiseTags, st(errXML_SERVICETAG_PARAMVS_CONTENT_LEN, "5") +
                                       st(errXML_SERVICETAG_PARAMVS_CONTENT_LEN, "7"));
  // The counter is set on the logger's own file entries, which shows that the streamed file takes
  // it from there and not from the records.
  for (auto it = loi.LogFileList().GetLogFilesIterator({lptControlServiseTags}, lfAll); it.MoveNext();)
    it.Current().CounterSTParamLenAll = 10;
  // The presentation is changed on the same data set between passes, so a new iterator has to look
  // at its current value.
  for (const auto tod : {todUNKNOWN, todESDasESD}) {
    dsi->Tod = tod;
    std::vector<std::string> seen;
    for (TMDSourceIteratorRef it = ds->STFiles().GetCommonIterator(); it->HasNext();) {
      auto* f = static_cast<ASTFile*>(it->MDSource());
      if (f->FileName != "a.xml") continue;  // the other part files of the operation have no records
      EXPECT_EQ(f->FileNumber, "1");
      EXPECT_EQ(f->CounterSTParamLenAll, 10);
      ASSERT_EQ(f->STFileMessagesPart2().Count(), 1);
      seen.push_back(U(static_cast<ASTFileMessage*>(f->STFileMessagesPart2().Get(0))->ErrMessage));
    }
    if (tod == todUNKNOWN) {
      EXPECT_TRUE(seen.empty()) << "no data presentation, no files";
    } else {
      ASSERT_EQ(seen.size(), 1u);
      EXPECT_NE(seen[0].find("(в части 'len' для строк(и) 5, 7)."), std::string::npos) << seen[0];
    }
  }
}

// While the service-tag and XSD appendices read their logger files, the
// session display names the protocol's level and what is read.
TEST_F(StreamFixture, TheDisplayNamesTheServiceTagAndXSDReads) {
  WriteFileAtomic(dir.Path() + "/a.xml", std::string(10, 'x'));
  WritePart(lptControlServiseTags, Rec({"", Code(errXML_SERVICETAG_PARAMVS_CONTENT_LEN), "0", "0", "", "", "1", "%s",
                                        "5", "0", "0", "2", "0"}));
  WritePart(lptControlXSD, Rec({"12", "5", "1871", "missing"}));
  auto& xsd = report.MDReport->Resource().AddNew<AXSDFiles>(ds);
  xsd.LOI = &loi;
  xsd.DSI = dsi;
  dsi->Tod = todESDasESD;
  auto show = std::make_shared<TRecordingShow>();
  md.SessionParams().SetFSessionShow(show);
  // The objects are of no interest here. Walking to the end is what makes the reader open its
  // files and report to the display.
  for (TMDSourceIteratorRef it = ds->STFiles().GetCommonIterator(); it->HasNext();) it->MDSource();
  for (TMDSourceIteratorRef it = xsd.GetCommonIterator(); it->HasNext();) it->MDSource();
  // The display is detached before the check, so the session parameters no longer refer to it.
  md.SessionParams().SetFSessionShow(nullptr);
  // The whole list is compared, so one caption for each read is expected, in the order of the two
  // loops, and no other recorded call.
  EXPECT_EQ(show->Calls, (std::vector<std::string>{
                             "caption Формирование протокола для \"обоснования решения\". По служебным параметрам.",
                             "caption Формирование протокола для \"обоснования решения\". По ошибкам SAX-парсера."}));
}

TEST_F(StreamFixture, XSDFilesListTheirErrorsWithTheValidatedFileSize) {
  WriteFileAtomic(dir.Path() + "/a.xml", std::string(1234, 'x'));
  WritePart(lptControlXSD, Rec({"12", "5", "1871", "missing"}) + Rec({"$10", "0x2", "7", "hex"}));
  auto& files = report.MDReport->Resource().AddNew<AXSDFiles>(ds);
  files.LOI = &loi;
  files.DSI = dsi;
  // The same records give no file for todEVIasEVI and one file for todESDasEVI, so the
  // presentation decides whether this collection has anything to list.
  for (const auto tod : {todEVIasEVI, todESDasEVI}) {
    dsi->Tod = tod;
    int count = 0;
    for (TMDSourceIteratorRef it = files.GetCommonIterator(); it->HasNext();) {
      auto* f = static_cast<AXSDFile*>(it->MDSource());
      ++count;
      EXPECT_EQ(f->FileName, "a.xml");
      EXPECT_EQ(f->FileSize, 1234);
      EXPECT_EQ(f->FileCounter, 1);
      ASSERT_EQ(f->XSDFileMessagesPart().Count(), 2);
      auto* m = static_cast<AXSDErrMessage*>(f->XSDFileMessagesPart().Get(0));
      EXPECT_EQ(m->LineNumber, 12);
      EXPECT_EQ(m->ColumnNumber, 5);
      EXPECT_EQ(m->ErrCode, 1871);
      EXPECT_EQ(m->ErrMessage, "missing");
      auto* hex = static_cast<AXSDErrMessage*>(f->XSDFileMessagesPart().Get(1));
      EXPECT_EQ(hex->LineNumber, 16);
      EXPECT_EQ(hex->ColumnNumber, 2);
    }
    EXPECT_EQ(count, tod == todEVIasEVI ? 0 : 1);
  }
  // The loop above leaves the presentation at todESDasEVI, which is needed for this record to be
  // read at all.
  WritePart(lptControlXSD, Rec({"x", "5", "1", "bad"}));
  // Creating the iterator and walking it are both inside the guarded call, so the test does not
  // depend on which of them meets the bad number.
  const std::string err = ErrorOf([&] {
    TMDSourceIteratorRef it = files.GetCommonIterator();
    while (it->HasNext()) it->MDSource();
  });
  EXPECT_NE(err.find("Сбой подготовки ошибок по служебным параметрам XML файла.\r\nСбой чтения файла с ошибками "
                     "контроля служебных параметров: \""),
            std::string::npos)
      << err;
  // The innermost reason has to survive the wrapping, since it is the part that names the faulty
  // value.
  EXPECT_NE(err.find("'x' is not a valid integer value"), std::string::npos) << err;
}

}  // namespace
}  // namespace zavek::testing
