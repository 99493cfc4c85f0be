#include "logging/ReportSTAnlInfo.h"

#include <gtest/gtest.h>

#include "LoggingFakes.h"
#include "TestSupport.h"
#include "logging/ErrorsReport.h"
#include "platform/Cp1251.h"
#include "platform/FileSystem.h"

namespace zavek::testing {
namespace {

// A 3ST record with file rows: kind, level, prefix, two texts, the
// position format and its first row.
std::string ST(TReservedErrorKind k, const std::string& level, const std::string& prefix, const std::string& msg1,
               const std::string& row, const std::string& msg2 = "") {
  return Rec({"", Code(k), level, prefix, msg1, msg2, "1", "%s", row, "0", "0", "2", "0"});
}

struct TRun {
  TSTFileMessages msgs;
  bool fileMode = false;
  bool filesWhileOpen = false;
  bool filesLeft = false;
};

TRun Analyse(const std::string& text, int64_t threshold) {
  TTempFolder dir;
  const std::string log = dir.Path() + "/L2_1_1_CONV_3ST.LOG";
  WriteFileAtomic(log, text);
  TAppParams appParams;
  TMDOMetadata md{appParams};
  TLogger2 L2;
  L2.FMetadata = &md;
  TFakeLoggerOperation op{"U1"};
  TRun run;
  TReportSTAnlInfo info(dir.Path());
  info.FileModeThreshold = threshold;
  info.Init(static_cast<int64_t>(text.size()));
  info.StoreStart();
  TLogger2Read_ControlServiceTags reader(L2);
  reader.Init(log, &op, nullptr,
              [&](TLogger2Read_ControlServiseTagsItem& i) { info.ItemProcess(i, llDECISION_MAKING, run.msgs); });
  reader.Execute();
  info.StoreFinish();
  for (const std::string& f : info.FileNames()) run.filesWhileOpen = run.filesWhileOpen || IsExistingFile(f);
  info.MakeMessages(reader.Has608InFileHeader(), "a.xml", run.msgs);
  info.DeleteFiles();
  run.fileMode = info.StoreMode() == stisInFile;
  for (const std::string& f : info.FileNames()) run.filesLeft = run.filesLeft || IsExistingFile(f);
  return run;
}

std::vector<std::string> Utf8(const std::vector<std::string>& v) {
  std::vector<std::string> out;
  for (const std::string& s : v) out.push_back(Cp1251ToUtf8(s));
  return out;
}

TEST(ReportSTAnlInfo, RowFindingsGatherIntoOneSentenceInMemoryAndInFiles) {
  CatalogueForTests();
  TErrorsReport::FreeInstance();
  const std::string text =
      ST(errXML_SERVICETAG_PARAMVS_CONTENT_LEN, "0", "0", "", "5") + ST(errXML_SERVICETAG_EMPTYFILE, "0", "0", "пуст", "0") +
      ST(errXML_SERVICETAG_PARAMVS_CONTENT_LEN, "0", "0", "", "7") + ST(err_HEADER_READ, "0", "1", "нет", "0") +
      ST(errXML_SERVICETAG_PARAMVS_CONTENT_LEN, "0", "0", "", "9") +
      ST(errXML_SERVICETAG_PARAMVS_CONTENT_RECID, "2", "0", "", "11") +  // deeper than the report
      ST(errXML_SERVICETAG_CONTENT_ROW_ERROR, "0", "1", "row", "12");
  struct Case {
    const char* name;
    int64_t threshold;
    bool fileMode;
  } cases[] = {{"in memory", TReportSTAnlInfo::kFileModeThreshold, false}, {"in files", 10, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TRun run = Analyse(Utf8ToCp1251(text), c.threshold);
    EXPECT_EQ(run.fileMode, c.fileMode);
    EXPECT_EQ(run.filesWhileOpen, c.fileMode);
    EXPECT_FALSE(run.filesLeft) << "the XMLST files are always deleted";
    EXPECT_EQ(Utf8(run.msgs.Part1), std::vector<std::string>{"НЕСООТВЕТСТВИЕ. пуст"});
    EXPECT_EQ(Utf8(run.msgs.Part2),
              std::vector<std::string>{"НЕСООТВЕТСТВИЕ. Требования к составу служебных параметров 'RecID', 'len' и "
                                       "'nRec' электронного документа (информации) не соблюдены в полном объеме (в "
                                       "части 'len' для строк(и) 5, 7, 9)."});
    EXPECT_EQ(Utf8(run.msgs.Part3),
              (std::vector<std::string>{"СУЩЕСТВЕННОЕ НЕСООТВЕТСТВИЕ. Состав и структура строк электронного документа "
                                        "(информации) не соответствуют установленным требованиям (строки:row (12)).",
                                        "СУЩЕСТВЕННОЕ НЕСООТВЕТСТВИЕ. нет"}));
  }
  TErrorsReport::FreeInstance();
}

TEST(ReportSTAnlInfo, KindsOfOneSentenceJoinTheirPieces) {
  CatalogueForTests();
  const TRun run = Analyse(ST(errXML_SERVICETAG_PARAMVS_CONTENT_LEN, "0", "0", "", "5") +
                               ST(errXML_SERVICETAG_PARAMVS_CONTENT_RECID, "0", "0", "", "3") +
                               ST(errXML_HDR_DUPLICATE_ELEMENTS, "0", "1", "Doc", "0", "1, 2"),
                           TReportSTAnlInfo::kFileModeThreshold);
  ASSERT_EQ(run.msgs.Part2.size(), 1u);
  EXPECT_NE(Cp1251ToUtf8(run.msgs.Part2[0]).find("(в части 'RecID' для строк(и) 3; в части 'len' для строк(и) 5)."),
            std::string::npos)
      << Cp1251ToUtf8(run.msgs.Part2[0]);
  ASSERT_EQ(run.msgs.Part3.size(), 1u);
  EXPECT_NE(Cp1251ToUtf8(run.msgs.Part3[0]).find("Doc(1, 2). Файл исключен из результатов контроля."),
            std::string::npos)
      << "a duplicate in the file header excludes the file: " << Cp1251ToUtf8(run.msgs.Part3[0]);
}

}  // namespace
}  // namespace zavek::testing
