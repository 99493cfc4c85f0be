// A real batch session: silent, single-threaded, in the OLM work mode with
// result files, the extended log and the statistics file, over fixture CFGs
// and data files, with the real parser, file visor and registration. The
// integrity stages, the table protocol and the project stand above the
// session and are absent here.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "SessionFakes.h"
#include "logging/ErrorsReport.h"
#include "session/MTEParams.h"

namespace zavek::testing {
namespace {

namespace fs = std::filesystem;

// The log with what changes from run to run masked: the clock at the start
// of every line, the resource texts behind the stage lines, the test's
// temporary folder and the date and time in the result's name. (The log
// masks the letters and digits of paths itself.)
std::string Masked(const std::string& log) {
  static const std::regex kClock(R"((^|\n)\d{4}\.\d{2}\.\d{2} \d{2}:\d{2}:\d{2} )");
  static const std::regex kResources(R"((СТАРТ|ФИНИШ|завершено)\. [^\r\n]*)");
  static const std::regex kFolder(R"("/[^/"]+/[^/"]+/)");
  static const std::regex kStamp(R"(\d{8} \d{6}_)");
  std::string out = std::regex_replace(log, kClock, "$1<clock> ");
  out = std::regex_replace(out, kResources, "$1. <resources>");
  out = std::regex_replace(out, kFolder, "\"<folder>/");
  return std::regex_replace(out, kStamp, "<stamp>_");
}

class BatchSession : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareSilentSession(dir, logger);
    // A batch start: "-LSIS" keeps the statistics file.
    GetAppParams().LogStatSave = true;
    GetAppParams().ExecAUTO = true;
  }
  void TearDown() override {
    GetAppParams().ExecAUTO = savedAuto;
    SetOutputDir(savedOut);
    SetMTETestBlockSize(0);
  }

  void Load(const char* cfg) {
    const std::string path = TestDataPath(cfg);
    tambrix.SetMetadata(test::LoadPreparedMetadata(path));
    tambrix.SetFileNameLoaded(path);
  }
  TMDEOperations& Ops() { return *dynamic_cast<TMDEOperations*>(tambrix.Metadata()->OperationsExec()); }
  // Copies the fixture data file into the test's folder and delivers it to
  // the external data set.
  void Deliver(int32_t op, int32_t ko, const char* fixture, const std::string& name) {
    const std::string path = dir.File(name);
    fs::copy_file(TestDataPath(fixture), path);
    TMDEFileInfo* f = Ops().Items(op)->DataSetsKO().Items(ko)->Files.Add();
    f->Attrs()->SetFullName(path);
    f->Attrs()->SetFileName(name);
    f->Attrs()->FileSize = static_cast<int64_t>(fs::file_size(path));
  }

  std::string Run() { return RunSilentSession(tambrix, services, logger, result); }
  std::string SessionDir() const { return OutputDir() + CurrentSessionDir(); }
  // The session folder's files whose names match.
  std::vector<std::string> Outputs(const std::string& pattern) const {
    std::vector<std::string> out;
    const std::regex re(pattern);
    for (const auto& e : fs::directory_iterator(SessionDir()))
      if (std::regex_match(e.path().filename().string(), re)) out.push_back(e.path().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  TParamsScope params;
  bool savedAuto = GetAppParams().ExecAUTO;
  std::string savedOut = OutputDir();
  TTempFolder dir{"batch"};
  TMetadataTAMBRIX tambrix;
  TLogger2 logger;
  TSessionServices services = [] {
    TSessionServices s = SessionServices();
    s.RunKinds = nullptr;  // the session's own single-threaded run
    return s;
  }();
  bool result = false;
};

TEST_F(BatchSession, ConversionWritesResultStatisticsAndTheGoldenLog) {
  Load("session/conv.cfg");
  Deliver(0, 0, "session/CL_conv.TXT", "CL_1.TXT");
  const std::string log = Run();
  EXPECT_TRUE(result);

  EXPECT_TRUE(FileExists(SessionDir() + "WorkMetadata.cfg"));
  EXPECT_EQ(ReadWholeFile(SessionDir() + "WorkMetadata.cfg"), ReadWholeFile(TestDataPath("session/conv.cfg")));
  const auto results = Outputs(R"(\d{8} \d{6}_CLIENTS_CONV_0\.TXT)");
  ASSERT_EQ(results.size(), 1u) << log;
  EXPECT_EQ(ReadWholeFile(results[0]).substr(0, 32), "ID#$NAME#$NOTE#$AMOUNT#$OPENED\r\n");
  EXPECT_TRUE(FileExists(SessionDir() + "ProtocolStatInfo.txt"));
  // The analytic table's records, filled while the records were saved,
  // converted to text after the operation.
  const auto tables = Outputs(R"(\d{8} \d{6}_CLIENTS_CONV_0_TABLE_T\.TXT)");
  ASSERT_EQ(tables.size(), 1u) << log;
  EXPECT_EQ(Cp1251ToUtf8(ReadWholeFile(tables[0])), "G|N\r\nИванов|2\r\nПетров|1\r\nСидоров|1\r\n");

  const std::string golden = ReadWholeFile(TestDataPath("session/conv.log"));
  if (getenv("ZAVEK_WRITE_GOLDEN")) WriteFileAtomic(TestDataPath("session/conv.log"), Masked(log));
  EXPECT_EQ(Masked(log), golden) << log;
}

}  // namespace
}  // namespace zavek::testing
