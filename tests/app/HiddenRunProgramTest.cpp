// "-CONSILENS -INI job.xml" as a script starts it: the program, run as a real
// process without a display, loads the job's CFG into its hidden main
// window, links the listed files of the sample delivery, computes their
// hashes when the job asks and runs the control.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include "AppTestSupport.h"
#include "app/ExitCodes.h"

namespace zavek {
namespace {

namespace fs = std::filesystem;

const fs::path kHiddenSample = fs::path(ZAVEK_TEST_DATA_DIR) / ".." / ".." / "resources" / "Sample";

// The display variables are gone for the time of a run.
class TNoDisplay {
 public:
  TNoDisplay() {
    for (size_t i = 0; i < kNames.size(); ++i) {
      if (const char* v = std::getenv(kNames[i])) FSaved[i] = v;
      unsetenv(kNames[i]);
    }
  }
  ~TNoDisplay() {
    for (size_t i = 0; i < kNames.size(); ++i)
      if (FSaved[i]) setenv(kNames[i], FSaved[i]->c_str(), 1);
  }
  TNoDisplay(const TNoDisplay&) = delete;
  TNoDisplay& operator=(const TNoDisplay&) = delete;

 private:
  static constexpr std::array<const char*, 3> kNames = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
  std::array<std::optional<std::string>, 3> FSaved;
};

class HiddenRunProgram : public ::testing::Test {
 protected:
  HiddenRunProgram() {
    fs::copy_file(kHiddenSample / "Sample.cfg", Data.File("Sample.cfg"));
    fs::copy(kHiddenSample / "delivery", Data.File("delivery"), fs::copy_options::recursive);
  }
  std::string Delivered(const std::string& Name) const { return Data.File("delivery/" + Name); }
  // The job with the CFG element (none: left out), the hash switch (none:
  // left out) and the files with their data sets.
  std::string Job(const std::optional<std::string>& Cfg, const std::optional<std::string>& Hash,
                  const std::vector<std::pair<std::string, std::string>>& Files) const {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Job>\n";
    if (Cfg) xml += "<ConfigFile>" + *Cfg + "</ConfigFile>\n";
    if (Hash) xml += "<HashCtrl>" + *Hash + "</HashCtrl>\n";
    xml += "<DATA>\n";
    for (size_t i = 0; i < Files.size(); ++i) {
      const std::string tag = "File" + std::to_string(i + 1);
      xml += "<" + tag + "><Path>" + Files[i].first + "</Path><DataSet>" + Files[i].second + "</DataSet></" + tag +
             ">\n";
    }
    xml += "</DATA>\n</Job>\n";
    const std::string file = Data.File("job.xml");
    WriteFileAtomic(file, xml);
    return file;
  }
  std::vector<std::pair<std::string, std::string>> SampleFiles() const {
    return {{Delivered("CL_20250301.XML"), "ko_clients"},
            {Delivered("ACC_20250301.TXT"), "ko_accounts"},
            {Delivered("RT_20250301.DBF"), "ko_rates"},
            {Delivered("RT_20250302.DBF"), "ko_rates"}};
  }
  TInstalledProgram::TRun Hidden(const std::string& JobFile, const std::vector<std::string>& More = {}) {
    TNoDisplay none;
    std::vector<std::string> args{"-CONSILENS", "-INI", JobFile, "-LSIS", "-LEIS", "-MTHROFF"};
    args.insert(args.end(), More.begin(), More.end());
    return program.Run(args);
  }
  // The session folders under the program's "Out".
  std::vector<fs::path> Sessions() const {
    std::vector<fs::path> out;
    if (!program.Exists("Out")) return out;
    for (const auto& e : fs::directory_iterator(program.File("Out")))
      if (e.is_directory()) out.push_back(e.path());
    return out;
  }
  static bool HasProtocol(const fs::path& Session) {
    for (const auto& e : fs::recursive_directory_iterator(Session))
      if (e.path().filename().string().rfind("Protocol", 0) == 0) return true;
    return false;
  }

  TInstalledProgram program;
  TTempFolder Data{"zavek_hidden_job"};
};

TEST_F(HiddenRunProgram, HashesThenControlWriteASessionWithoutADisplay) {
  const auto run = Hidden(Job(Data.File("Sample.cfg"), "on", SampleFiles()));
  const std::string log = program.Log();
  EXPECT_EQ(run.Status, ecSuccess) << run.Err << log;
  EXPECT_NE(log.find("без вывода на экран (offscreen)"), std::string::npos) << log;
  EXPECT_NE(log.find("Загрузка указанного файла cfg "), std::string::npos) << log;
  EXPECT_EQ(log.find("не была посчитана хэш-сумма"), std::string::npos) << log;
  const size_t hashed = log.find("Хэш-суммы посчитаны");
  const size_t control = log.find("Начинаем логический контроль данных");
  ASSERT_NE(hashed, std::string::npos) << log;
  ASSERT_NE(control, std::string::npos) << log;
  EXPECT_LT(hashed, control);
  const auto sessions = Sessions();
  ASSERT_EQ(sessions.size(), 1u) << log;
  EXPECT_TRUE(HasProtocol(sessions[0])) << sessions[0];
}

// The hidden run's protocols take the command line's switches, not the
// CFG's, as a batch run's do: with "-DW" they hold no warning although the
// sample's CFG shows warnings.
TEST_F(HiddenRunProgram, TheProtocolsFollowTheCommandLinesWarningSwitch) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool warnings;
  };
  const Case cases[] = {{"as the CFG says", {}, true}, {"-DW", {"-DW"}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = Sessions().size();
    const auto run = Hidden(Job(Data.File("Sample.cfg"), "on", SampleFiles()), c.args);
    ASSERT_EQ(run.Status, ecSuccess) << run.Err << program.Log();
    const auto sessions = Sessions();
    ASSERT_EQ(sessions.size(), before + 1);
    // Session folders are named by their start time: the last is the new one.
    const fs::path session = *std::max_element(sessions.begin(), sessions.end());
    int warnings = 0;
    for (const auto& e : fs::directory_iterator(session)) {
      const std::string name = e.path().filename().string();
      if (name.rfind("ProtocolDM", 0) != 0 || !name.ends_with(".txt")) continue;
      const std::string text = Cp1251ToUtf8(ReadWholeFile(e.path().string()));
      for (size_t at = text.find("ПРЕДУПРЕЖДЕНИЕ."); at != std::string::npos; at = text.find("ПРЕДУПРЕЖДЕНИЕ.", at + 1))
        ++warnings;
    }
    EXPECT_EQ(warnings > 0, c.warnings) << warnings;
  }
}

TEST_F(HiddenRunProgram, NamedMissingCfgFailsAndWritesNoSession) {
  const auto run = Hidden(Job(Data.File("Missing.cfg"), "on", SampleFiles()));
  const std::string log = program.Log();
  EXPECT_EQ(run.Status, ecBatchFailed) << run.Err << log;
  EXPECT_NE(log.find("Не найден файл конфигуратор!"), std::string::npos) << log;
  // No fall-back to the default metadata.
  EXPECT_EQ(log.find("Default.cfg"), std::string::npos) << log;
  EXPECT_TRUE(Sessions().empty());
}

TEST_F(HiddenRunProgram, WithoutHashSwitchFilesAreLinkedToTheirDataSetsAndNothingRuns) {
  // Every data set of the sample takes any file name: each file goes to the
  // data set the job names, not to the first that would take it.
  const auto run = Hidden(Job(Data.File("Sample.cfg"), std::nullopt, SampleFiles()));
  const std::string log = program.Log();
  EXPECT_EQ(run.Status, ecSuccess) << run.Err << log;
  // The log masks the paths: the links are counted per data set.
  auto linked = [&log](const std::string& Caption) {
    const std::string line = "\" привязан к набору данных \"" + Caption + "\".";
    int n = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(linked("Файл клиентов (XML)"), 1) << log;
  EXPECT_EQ(linked("Файл счетов (текст)"), 1) << log;
  EXPECT_EQ(linked("Файл курсов валют (DBF)"), 2) << log;
  EXPECT_EQ(log.find("Не найден датасет"), std::string::npos) << log;
  EXPECT_EQ(log.find("Хэш-суммы посчитаны"), std::string::npos) << log;
  EXPECT_EQ(log.find("Начинаем логический контроль данных"), std::string::npos) << log;
  EXPECT_TRUE(Sessions().empty());
}

// "-CONSOLE" makes the program's standard output its console: the loaded
// metadata is told there, and only with the switch.
TEST_F(HiddenRunProgram, TheConsoleSwitchTellsTheLoadedMetadataOnStandardOutput) {
  const std::string job = Job(Data.File("Sample.cfg"), std::nullopt, SampleFiles());
  const std::string line = "Метаданные успешно загружены\n";
  for (const bool console : {true, false}) {
    SCOPED_TRACE(console ? "-CONSOLE" : "no switch");
    const auto run = Hidden(job, console ? std::vector<std::string>{"-CONSOLE"} : std::vector<std::string>{});
    EXPECT_EQ(run.Status, ecSuccess) << run.Err << program.Log();
    EXPECT_EQ(run.Out.find(line) != std::string::npos, console) << run.Out;
    EXPECT_EQ(run.Err.find("Метаданные успешно загружены"), std::string::npos) << run.Err;
  }
}

TEST_F(HiddenRunProgram, ABrokenJobOrAMissingDataFileFailsTheRun) {
  WriteFileAtomic(Data.File("broken.xml"), "<Job><ConfigFile>x</Job>");
  auto files = SampleFiles();
  files.push_back({Delivered("RT_20250309.DBF"), "ko_rates"});
  struct Case {
    const char* what;
    std::string job;
    const char* logged;
  };
  const Case cases[] = {
      {"not well-formed", Data.File("broken.xml"), "Ошибка чтения файла задания"},
      {"a listed file missing", Job(Data.File("Sample.cfg"), "on", files), "Не нaйден файл"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto run = Hidden(c.job);
    const std::string log = program.Log();
    EXPECT_EQ(run.Status, ecBatchFailed) << run.Err << log;
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    EXPECT_EQ(log.find("Начинаем логический контроль данных"), std::string::npos) << log;
    EXPECT_TRUE(Sessions().empty());
  }
}

// A pipe named as the job file, as its CFG or as one of its data files is no
// file: the run refuses it with the text it gives a missing one and ends,
// where opening it would have waited for a writer that never comes.
TEST_F(HiddenRunProgram, APipeNamedAsTheJobItsCfgOrADataFileIsRefused) {
  const std::string pipe = Data.File("pipe");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  auto files = SampleFiles();
  files[1].first = pipe;
  struct Case {
    const char* what;
    std::function<std::string()> job;  // writes the job, gives its name
    const char* logged;
  };
  const Case cases[] = {
      {"the job file", [&] { return pipe; }, "Ошибка чтения файла задания"},
      {"the CFG", [&] { return Job(pipe, "on", SampleFiles()); }, "Не найден файл конфигуратор!"},
      {"a data file", [&] { return Job(Data.File("Sample.cfg"), "on", files); }, "Не нaйден файл"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto run = Hidden(c.job());
    const std::string log = program.Log();
    EXPECT_EQ(run.Status, ecBatchFailed) << run.Err << log;
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    EXPECT_EQ(log.find("Начинаем логический контроль данных"), std::string::npos) << log;
    EXPECT_TRUE(Sessions().empty());
  }
}

}  // namespace
}  // namespace zavek
