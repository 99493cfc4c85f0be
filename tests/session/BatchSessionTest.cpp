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
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MDOOperationModes.h"
#include "runtime/MDEIndex.h"
#include "session/FailedBlocks.h"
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
    PrepareSilentSession(dir, logger, folders);
    // A batch start; the dialogs read the program's switch.
    GetAppParams().ExecAUTO = true;
  }
  void TearDown() override {
    GetAppParams().ExecAUTO = savedAuto;
    GetAppParams().LogUndepSave = savedUndep;
  }

  void Load(const char* cfg) {
    const std::string path = TestDataPath(cfg);
    tambrix.SetMetadata(test::LoadPreparedMetadata(path, tambrix.RunParams()));
    tambrix.SetFileNameLoaded(path);
  }
  TMDEOperations& Ops() { return *dynamic_cast<TMDEOperations*>(tambrix.Metadata()->OperationsExec()); }
  // Copies the fixture data file into the test's folder and delivers it to
  // the external data set.
  void Deliver(int32_t op, const char* ko, const char* fixture, const std::string& name) {
    const std::string path = dir.File(name);
    if (!fs::exists(path)) fs::copy_file(TestDataPath(fixture), path);
    TMDEFileInfo* f = Ops().Items(op)->DataSetsKO().DSKOByDSKOId(ko)->Files.Add();
    f->Attrs()->SetFullName(path);
    f->Attrs()->SetFileName(name);
    f->Attrs()->FileSize = static_cast<int64_t>(fs::file_size(path));
  }

  // The run's context is made as the session starts: the program's
  // parameters as the test left them, the test's output folder, and
  // "-LSIS", which keeps the statistics file.
  std::string Run() {
    TTestRun run(services, &logger, folders.Choice());
    run.Params().LogStatSave = true;
    std::string log = RunSilentSession(tambrix, run, result);
    sessionDir = run.Folders().SessionPath();
    return log;
  }
  std::string SessionDir() const { return sessionDir; }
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
  bool savedUndep = GetAppParams().LogUndepSave;
  TRunFolders folders;
  std::string sessionDir;
  TTempFolder dir{"batch"};
  TMetadataTAMBRIX tambrix{GetAppParams()};
  TLogger2 logger;
  TSessionServices services = [] {
    TSessionServices s = SessionServicesDefaults();
    s.RunKinds = nullptr;  // the session's own single-threaded run
    return s;
  }();
  bool result = false;
};

TEST_F(BatchSession, ConversionWritesResultStatisticsAndTheGoldenLog) {
  Load("session/conv.cfg");
  Deliver(0, "KO_CL", "session/CL_conv.TXT", "CL_1.TXT");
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

// Two joins of set A with set B through B's index: the index is built by
// the first operation and looked up by both.
TEST_F(BatchSession, JoinBuildsTheIndexOnceAndBothOperationsLookItUp) {
  Load("session/join.cfg");
  for (int32_t op = 0; op < 2; ++op) {
    Deliver(op, "KA", "session/A_join.TXT", "A_1.TXT");
    Deliver(op, "KB", "session/B_join.TXT", "B_1.TXT");
  }
  auto show = std::make_shared<TFakeShow>();
  services.SilentShowNew = [show] { return show; };
  const std::string log = Run();
  EXPECT_TRUE(result) << log;

  int indexed = 0;
  for (const std::string& c : show->Calls) indexed += c.rfind("Caption:Индексирование файла: ", 0) == 0 ? 1 : 0;
  EXPECT_EQ(indexed, 1) << "B's one file is read for the index once";
  for (int32_t op = 0; op < 2; ++op) {
    SCOPED_TRACE(op);
    const std::string base = R"(\d{8} \d{6}_D_JOIN_)" + std::to_string(op);
    const auto results = Outputs(base + R"(\.TXT)");
    const auto negative = Outputs(base + R"(_NEGATIVE\.TXT)");
    ASSERT_EQ(results.size(), 1u) << log;
    ASSERT_EQ(negative.size(), 1u) << log;
    EXPECT_EQ(Cp1251ToUtf8(ReadWholeFile(results[0])),
              "DKEY#$DNAME#$DVAL\r\n1#$Анна#$первый\r\n2#$Борис#$второй\r\n");
    // A record whose key set B does not hold goes to the NEGATIVE file whole,
    // with the field the operation does not use.
    EXPECT_EQ(Cp1251ToUtf8(ReadWholeFile(negative[0])), "KEY|NAME|AFLAG\r\n3|Вера|1\r\n");
  }
}

// Damaged XML files through the whole session: garbage behind the last
// record of one file is kept in its "_FAILED_" file and reported, the
// records before it are converted; a UTF-16BE file is refused with its two
// findings and the session goes on.
TEST_F(BatchSession, DamagedXmlFilesAreKeptAsideAndReported) {
  GetAppParams().LogUndepSave = true;  // the findings' texts reach the log unmasked
  Load("session/xmlconv.cfg");
  Deliver(0, "KO_X", "session/tail.xml", "a.xml");
  Deliver(0, "KO_X", "session/utf16be.xml", "b.xml");
  const std::string log = Run();
  EXPECT_TRUE(result) << log;

  const auto results = Outputs(R"(\d{8} \d{6}_OUT_CONV_0\.TXT)");
  ASSERT_EQ(results.size(), 1u) << log;
  EXPECT_EQ(ReadWholeFile(results[0]), "V\r\na\r\nb\r\n");
  const std::string rule(53, '-');
  const auto glued = Outputs(R"(a\.xml_FAILED_\d{2}_\d{2}_\d{2}_\d{3}\.TXT)");
  ASSERT_EQ(glued.size(), 1u) << log;
  EXPECT_EQ(ReadWholeFile(glued[0]),
            Utf8ToCp1251("\r\n" + rule + "\r\nНачало сбойного фрагмента:\r\nGARBAGE here\r\n</TABLE>\r\n</TRANSPORT>" +
                         "\r\nКонец сбойного фрагмента. Конец файла.\r\n" + rule));
  EXPECT_TRUE(Contains(log, "Всего сформировано файлов с отклонёнными записями с существенным нарушением структуры: 1, "
                            "общий размер: 216 байт."))
      << log;
  // The refused file's two findings: the decision-maker's without a
  // technical part, the developer's with the reason.
  EXPECT_TRUE(Contains(log, "b.xml\", ОШИБКА(код:605): Зарегистрирован сбой обработки данных.")) << log;
  EXPECT_TRUE(Contains(log, "b.xml\", ОШИБКА(код:605): Техническая информация об ошибке:\r\n\t**Сбой чтения заголовка "
                            "файла. Кодировка файла \"UTF-16BE(юникод)\" не поддерживается."))
      << log;
  EXPECT_TRUE(Contains(log, "СУЩЕСТВЕННЫХ НЕСООТВЕТСТВИЙ с кодом 605")) << log;
}

// The XSD validation of a session's XML files through the session's own
// host: every file is validated against the file setting's schema, a file
// with errors counts as bad, and the logical control is left off here.
TEST_F(BatchSession, XmlFilesAreValidatedAgainstTheSettingsSchema) {
  Load("session/xmlconv.cfg");
  TMDOMetadata& md = *tambrix.Metadata();
  md.OperationModes().FlagXSDControl = fxsdSetOn;
  md.OperationModes().FlagLogicControl = eflcSetOff;
  Ops().Items(0)->FirstDataSetKO()->FileSetting->XSDFileNames = {TestDataPath("session/xsd/persons.xsd")};
  Deliver(0, "KO_X", "session/xsd/good.xml", "good.xml");
  Deliver(0, "KO_X", "session/xsd/bad.xml", "bad.xml");
  const std::string log = Run();
  EXPECT_TRUE(result) << log;
  EXPECT_EQ(logger.AllCountFilesXSD(), 2);
  EXPECT_EQ(logger.BadCountFilesXSD(), 1);
  EXPECT_GE(logger.SAXErrorCount(), 2) << "the age out of range and the zero identifier";
}

}  // namespace
}  // namespace zavek::testing
