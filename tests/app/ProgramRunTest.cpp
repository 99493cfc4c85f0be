// The program as a whole, run as a real process in a folder of its own: the
// plain start, two instances, the exit status of refused starts and batch
// runs, and the batch run on the fixture delivery.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "AppTestSupport.h"
#include "app/ExitCodes.h"
#include "app/ProgramGuards.h"
#include "services/AppINI.h"
#include "services/ZavekLog.h"

namespace zavek {
namespace {

constexpr const char* kLogBusy =
    "Журнал выполнения программы занят другим процессом (возможно другим пользователем). Для запуска создайте "
    "отдельную копию каталога с программой. ";

class ProgramRun : public ::testing::Test {
 protected:
  // A parameters file in the program folder: the CFG (when given), the
  // files of data set KO_CL of operation 1 and a self-test block.
  std::string WriteParams(const std::string& cfg, const std::vector<std::string>& files,
                          const std::string& archive = {}, bool withTests = true) {
    TMDAppINIRoot root;
    root.CompleteDefaults();
    if (!cfg.empty()) root.Params().GetParamByCode(MPR_AUTO_METADATAFILE)->ValS = cfg;
    if (!files.empty()) {
      TMDSesINIDataSetKO& ds = root.AddOperations().OperationAdd(1).DataSetKOAdd("KO_CL");
      if (archive.empty()) {
        for (const std::string& f : files) ds.GetFiles().FileAdd(f);
      } else {
        TMDSesINIFiles& inner = ds.AddArchives().ArchAdd(archive).GetFiles();
        for (const std::string& f : files) inner.FileAdd(f);
      }
    }
    if (withTests) {
      root.AddTests().Comment = "Пакетный запуск";
      root.Tests()->TestAdd("T1", "ProtocolDM.txt", "Итого");
    }
    const std::string file = program.File("p.xml");
    root.SaveToFile(file);
    // A parameter not named in the file counts as not given: drop the CFG
    // entry when none was asked for.
    if (cfg.empty()) {
      std::string text = ReadWholeFile(file);
      const size_t at = text.find("MPR_AUTO_METADATAFILE");
      const size_t open = text.rfind("<PARAM>", at);
      const size_t close = text.find("</PARAM>", at) + std::string("</PARAM>").size();
      text.erase(open, close - open);
      WriteFileAtomic(file, text);
    }
    return file;
  }

  TInstalledProgram::TRun Batch(const std::string& params) {
    return program.Run({"-AUTO", "-INI", params, "-SILENT", "-NOSTOP"});
  }

  std::string ResultFile() const { return Cp1251ToUtf8(ReadWholeFile(program.File("ZAVEKTEST.xml"))); }

  TInstalledProgram program;
};

// The plain start opens the main window; without a display it says so,
// after the start-up has restored what the program carries.
TEST_F(ProgramRun, PlainStartRunsTheStartUpRestoresCarriedFilesAndLeavesNoLock) {
  TScopedEnvironment noDisplay({{"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}, {"QT_QPA_PLATFORM", nullptr}});
  const auto run = program.Run({});
  EXPECT_EQ(run.Status, ecStartFailed) << run.Err;
  EXPECT_NE((run.Err + run.Out).find("не найден дисплей"), std::string::npos) << run.Err;
  for (const char* dir : {"Temp", "Out", "Data", "Metadata", "Sprav", "Statinfo", "Forms", "Forms/MDS", "Metadata/KO"})
    EXPECT_TRUE(program.Exists(dir)) << dir;
  EXPECT_TRUE(program.Exists("Forms/logtempl.dat"));
  EXPECT_TRUE(program.Exists("Sprav/GLMX.txt"));
  EXPECT_FALSE(program.Exists("Temp/_Lock.tmp"));
  const std::string log = program.Log();
  EXPECT_NE(log.find("Восстановлен файл: "), std::string::npos);
  EXPECT_NE(log.find("СТОП."), std::string::npos);
}

// A person who started the program from a console reads its last words:
// with "-CONSOLE" the program waits for Enter before it ends.
TEST_F(ProgramRun, AConsoleStartWaitsForEnterBeforeItEnds) {
  TScopedEnvironment noDisplay({{"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}, {"QT_QPA_PLATFORM", nullptr}});
  int terminal = -1;
  const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (chdir(program.Folder().c_str()) != 0) _exit(120);
    const std::string exe = program.File("zavek");
    execl(exe.c_str(), exe.c_str(), "-CONSOLE", static_cast<char*>(nullptr));
    _exit(121);
  }
  std::string seen;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (seen.find("Для продолжения нажмите Enter...") == std::string::npos &&
         std::chrono::steady_clock::now() < deadline) {
    pollfd fd{terminal, POLLIN, 0};
    if (poll(&fd, 1, 200) <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(terminal, buffer, sizeof buffer);
    if (n <= 0) break;
    seen.append(buffer, static_cast<size_t>(n));
  }
  EXPECT_NE(seen.find("Для продолжения нажмите Enter..."), std::string::npos) << seen;
  // Still there, waiting for the person.
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, WNOHANG), 0);
  ASSERT_EQ(write(terminal, "\n", 1), 1);
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  close(terminal);
}

TEST_F(ProgramRun, SecondInstanceIsRefusedAndLeavesTheFirstAlone) {
  // Without a display the refusal is a console answer, not a window that
  // waits for a person.
  TScopedEnvironment noDisplay({{"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}, {"QT_QPA_PLATFORM", nullptr}});
  // The test process is the first instance: it holds the installation, the
  // folder and the log of the program folder.
  TProgramGuards first(program.Folder());
  ASSERT_EQ(first.Acquire(), gaAcquired);
  TZavekLog log(program.File("zavek.log"), program.File("zavek_CUT.LOG"));
  log.LogStart();
  log.LogMsg("Первый экземпляр работает.");
  const std::string before = ReadWholeFile(program.File("zavek.log"));

  const auto plain = program.Run({});
  EXPECT_EQ(plain.Status, ecAlreadyRunning);
  EXPECT_NE(plain.Err.find("Программа уже запущена."), std::string::npos) << plain.Err;

  // A batch run skips the installation guards and stops at the held log.
  const std::string params = WriteParams(AppData("delivery.cfg"), {});
  const auto batch = Batch(params);
  EXPECT_EQ(batch.Status, ecAlreadyRunning);
  EXPECT_NE(batch.Err.find(kLogBusy), std::string::npos) << batch.Err;

  EXPECT_EQ(ReadWholeFile(program.File("zavek.log")), before);
  EXPECT_TRUE(program.Exists("Temp/_Lock.tmp"));  // still the first one's
  log.LogStop();
  first.Release();
  EXPECT_FALSE(program.Exists("Temp/_Lock.tmp"));
}

// A lock that cannot be taken says why: another copy holding the log is told
// as such, while a folder where nothing may be written names the file and the
// system's reason, and never sends the user looking for a second copy.
TEST_F(ProgramRun, LockThatCannotBeTakenNamesItsCause) {
  if (!TInstalledProgram::CanMountReadOnly()) GTEST_SKIP() << "no read-only mount can be made here";
  enum TBlock { bHeld, bReadOnly };
  enum TStart {
    sBatch,           // the earlier log is emptied first
    sBatchContinued,  // "-LOGCONTINUE": the earlier log is opened as it is
    sPlain,           // the installation's lock comes before the log
  };
  struct Case {
    const char* name;
    TBlock block;
    TStart start;
    int status;
    const char* told;  // the cause told, after the program folder
  };
  const Case cases[] = {
      {"another copy holds the log", bHeld, sBatch, ecAlreadyRunning,
       "zavek.log\" используется другой копией программы."},
      {"read-only folder, the earlier log emptied", bReadOnly, sBatch, ecStartFailed,
       "zavek.log\", созданного ранее.\r\n30 - Read-only file system"},
      {"read-only folder, the earlier log continued", bReadOnly, sBatchContinued, ecStartFailed,
       "zavek.log\" с журналом работы программы.\r\n30 - Read-only file system"},
      {"read-only folder, a plain start", bReadOnly, sPlain, ecStartFailed,
       "{91E43ACC-329A-47D0-92A3-704680D30158}.lock\".\r\n30 - Read-only file system"},
  };
  const std::string params = WriteParams(AppData("delivery.cfg"), {});
  {
    // Folders and a log of an earlier run (the plain start without a display).
    TScopedEnvironment noDisplay({{"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}, {"QT_QPA_PLATFORM", nullptr}});
    ASSERT_EQ(program.Run({}).Status, ecStartFailed);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args;
    if (c.start != sPlain) args = {"-AUTO", "-INI", params, "-SILENT", "-NOSTOP"};
    if (c.start == sBatchContinued) args.push_back("-LOGCONTINUE");
    const std::string before = ReadWholeFile(program.File("zavek.log"));
    TInstalledProgram::TRun run;
    if (c.block == bHeld) {
      TZavekLog held(program.File("zavek.log"), program.File("zavek_CUT.LOG"));
      held.LogStart();
      run = program.Run(args);
      held.LogStop();
    } else {
      run = program.RunWithReadOnlyFolder(program.Folder(), args);
      EXPECT_EQ(ReadWholeFile(program.File("zavek.log")), before);
    }
    EXPECT_EQ(run.Status, c.status) << run.Err;
    EXPECT_NE(run.Err.find(program.Folder() + c.told), std::string::npos) << run.Err;
    EXPECT_EQ(run.Err.find(kLogBusy) != std::string::npos, c.block == bHeld) << run.Err;
  }
}

// The read-only runs skip where no mount can be made. Root alone does not
// decide it: with the right to mount taken away, as a chroot or a container
// may leave root, the probe answers no, since the very mount it tries fails.
TEST(ReadOnlyMountProbe, AnswersNoWhereRootMayNotMount) {
  EXPECT_FALSE(TInstalledProgram::ProbeReadOnlyMount({"setpriv", "--bounding-set", "-sys_admin", "--"}));
  EXPECT_FALSE(TInstalledProgram::ProbeReadOnlyMount({"/nonexistent/launcher"}));
  if (::geteuid() != 0) {
    EXPECT_FALSE(TInstalledProgram::CanMountReadOnly());
  }
}

TEST_F(ProgramRun, RefusedStartsEndWithTheirOwnStatus) {
  struct Case {
    std::vector<std::string> Args;
    int Status;
  };
  const Case cases[] = {
      // The parameters file named does not exist: the command line is refused.
      {{"-AUTO", "-INI", program.File("missing.xml"), "-SILENT", "-NOSTOP"}, ecStartFailed},
      // A hidden control run whose job (here a batch parameters file) names
      // no data: the run fails.
      {{"-CONSILENS", "-INI", WriteParams(AppData("delivery.cfg"), {})}, ecBatchFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Args[0]);
    const auto run = program.Run(c.Args);
    EXPECT_EQ(run.Status, c.Status) << run.Err;
    EXPECT_FALSE(program.Exists("Temp/_Lock.tmp"));
  }
}

TEST_F(ProgramRun, BatchWithoutCfgParameterFailsAndSaysSoInTheResultFile) {
  const auto run = Batch(WriteParams("", {}));
  EXPECT_EQ(run.Status, ecBatchFailed) << run.Err;
  const std::string result = ResultFile();
  // The XML writer keeps each CR of the text as a character reference.
  EXPECT_NE(result.find("Ошибка запуска ЗаВеК в пакетном режиме.&#13;\nСбой инициализации пакетного режима.&#13;\nНе "
                        "указан файл метаданных для сеанса контроля в пакетном режиме."),
            std::string::npos)
      << result;
  const std::string log = program.Log();
  EXPECT_NE(log.find("СТАРТ инициализации сеанса контроля в пакетном режиме."), std::string::npos);
  EXPECT_NE(log.find("СТАРТ блока тестов. Пакетный запуск."), std::string::npos);
  EXPECT_NE(log.find("СТОП."), std::string::npos);  // the environment was closed down
}

TEST_F(ProgramRun, FailedSelfTestBlockStillClosesTheEnvironment) {
  // A folder in place of the result file: the block cannot write it.
  std::filesystem::create_directories(program.File("ZAVEKTEST.xml/inside"));
  const auto run = Batch(WriteParams("", {}));
  EXPECT_EQ(run.Status, ecSelfTestFailed) << run.Err;
  const std::string log = program.Log();
  EXPECT_NE(log.find("Сбой выполнения тестов."), std::string::npos);
  EXPECT_NE(log.find("СТОП."), std::string::npos);
}

TEST_F(ProgramRun, MissingDataFileFailsTheBatchWithTheWrappedText) {
  const auto run = Batch(WriteParams(AppData("delivery.cfg"), {program.File("CL_9.TXT")}));
  EXPECT_EQ(run.Status, ecBatchFailed) << run.Err;
  EXPECT_NE(ResultFile().find("Сбой инициализации пакетного режима.&#13;\nУказанный как основной файл"),
            std::string::npos);
}

// A pipe named as the parameters file, as the CFG or as a data file is no
// file: the batch run refuses it with the text of a file that is not there
// and ends, where opening it would have waited for a writer that never
// comes.
TEST_F(ProgramRun, APipeNamedAsTheParametersTheCfgOrADataFileEndsTheBatch) {
  const std::string pipe = program.File("pipe");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  std::filesystem::copy_file(AppData("CL_1.TXT"), program.File("CL_1.TXT"));
  struct Case {
    const char* what;
    std::function<std::string()> params;  // writes the parameters, gives their name
    const char* told;                     // in the log, or in the result file when empty
    const char* result;
  };
  const Case cases[] = {
      {"the parameters", [&] { return pipe; }, "Не указан файл метаданных", ""},
      {"the CFG", [&] { return WriteParams(pipe, {program.File("CL_1.TXT")}); }, "Файл не найден \"", ""},
      {"a data file", [&] { return WriteParams(AppData("delivery.cfg"), {pipe}); }, "",
       "Сбой инициализации пакетного режима.&#13;\nУказанный как основной файл"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto run = Batch(c.params());
    const std::string log = program.Log();
    EXPECT_EQ(run.Status, ecBatchFailed) << run.Err << log;
    if (*c.told) {
      EXPECT_NE(log.find(c.told), std::string::npos) << log;
    }
    if (*c.result) {
      EXPECT_NE(ResultFile().find(c.result), std::string::npos) << ResultFile();
    }
    EXPECT_EQ(log.find("СТАРТ сеанса контроля"), std::string::npos) << log;
  }
}

TEST_F(ProgramRun, BatchRunsTheSessionOnTheFixtureDelivery) {
  std::filesystem::copy_file(AppData("CL_1.TXT"), program.File("CL_1.TXT"));
  const auto run = Batch(WriteParams(AppData("delivery.cfg"), {program.File("CL_1.TXT")}));
  const std::string log = program.Log();
  EXPECT_NE(log.find("СТАРТ инициализации сеанса контроля в пакетном режиме."), std::string::npos);
  EXPECT_NE(log.find("ФИНИШ инициализации сеанса контроля в пакетном режиме."), std::string::npos) << log;
  // The session ran its stages on the linked file.
  EXPECT_NE(log.find("Контроль состава и формата представления электронной информации файлов набора данных "
                     "\"Клиенты\". Операция КОНВ. СТАРТ."),
            std::string::npos)
      << log;
  const std::string result = ResultFile();
  EXPECT_NE(result.find("<ResultPath>" + program.Folder() + "Out/"), std::string::npos) << result;
  // Success only when the session left no error information behind.
  EXPECT_EQ(run.Status, result.find("<ResultInfo>") == std::string::npos ? ecSuccess : ecBatchFailed) << result;
}

// A silent batch run makes no GUI application: with no display at all and
// a platform plug-in that does not exist, where a GUI application would
// abort, the run ends well.
TEST_F(ProgramRun, SilentBatchNeedsNoDisplay) {
  std::filesystem::copy_file(AppData("CL_1.TXT"), program.File("CL_1.TXT"));
  const std::string params = WriteParams(AppData("delivery.cfg"), {program.File("CL_1.TXT")}, {}, false);
  TScopedEnvironment noDisplay({{"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}, {"QT_QPA_PLATFORM", "none-such"}});
  const auto run = program.Run({"-AUTO", "-INI", params, "-SILENT", "-NOSTOP"});
  EXPECT_EQ(run.Status, ecSuccess) << run.Err << program.Log();
  EXPECT_EQ(run.Err.find("none-such"), std::string::npos) << run.Err;
  EXPECT_NE(program.Log().find("Операция КОНВ. СТАРТ."), std::string::npos);
}

TEST_F(ProgramRun, TheCfgEditorWithoutADisplaySaysSoInsteadOfEndingAbruptly) {
  TScopedEnvironment noDisplay({{"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}, {"QT_QPA_PLATFORM", nullptr}});
  const auto run = program.Run({"-LCE", program.File("any.cfg")});
  EXPECT_EQ(run.Status, ecStartFailed) << run.Err;
  EXPECT_NE((run.Err + run.Out).find("не найден дисплей"), std::string::npos) << run.Err;
  EXPECT_FALSE(program.Exists("Temp/_Lock.tmp"));
}

// Without "-SILENT" the batch run shows its progress window; with no display
// the window draws offscreen, the log says so, and the session's statistics
// file is written as the window ends the session.
TEST_F(ProgramRun, WithoutSilentTheBatchRunShowsTheProgressWindowOffscreen) {
  std::filesystem::copy_file(AppData("CL_1.TXT"), program.File("CL_1.TXT"));
  const std::string params = WriteParams(AppData("delivery.cfg"), {program.File("CL_1.TXT")}, {}, false);
  TScopedEnvironment noDisplay({{"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}, {"QT_QPA_PLATFORM", nullptr}});
  // Without "-NOSTOP" too: a window nobody sees closes at the end by itself.
  const auto waiting = program.Run({"-AUTO", "-INI", params});
  EXPECT_EQ(waiting.Status, ecSuccess) << waiting.Err << program.Log();
  std::filesystem::remove_all(program.File("Out"));
  const auto run = program.Run({"-AUTO", "-INI", params, "-NOSTOP"});
  const std::string log = program.Log();
  EXPECT_EQ(run.Status, ecSuccess) << run.Err << log;
  EXPECT_NE(log.find("Дисплей не найден: окно хода контроля строится без вывода на экран (offscreen)."),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Ход сеанса контроля показывается в окне \"Индикация процесса контроля\"."),
            std::string::npos)
      << log;
  EXPECT_EQ((run.Err + run.Out + log).find("Окно хода контроля в этой сборке отсутствует"), std::string::npos);
  EXPECT_NE(log.find("Операция КОНВ. СТАРТ."), std::string::npos) << log;
  std::vector<std::filesystem::path> sessions;
  for (const auto& e : std::filesystem::directory_iterator(program.File("Out"))) sessions.push_back(e.path());
  ASSERT_EQ(sessions.size(), 1u) << log;
  EXPECT_TRUE(std::filesystem::exists(sessions[0] / "StatInfo.xml")) << log;
}

// The file packed in the archive is checked: the user reads its records in
// the protocol, and "Temp", where the member was unpacked, is gone.
TEST_F(ProgramRun, PackedTarIsUnpackedIntoTempWhichGoesAtTheEnd) {
  const auto run = Batch(WriteParams(AppData("delivery.cfg"), {"CL_1.TXT"}, AppData("delivery.tar.gz")));
  const std::string log = program.Log();
  EXPECT_EQ(run.Status, ecSuccess) << log;
  EXPECT_NE(log.find("ФИНИШ инициализации сеанса контроля в пакетном режиме."), std::string::npos) << log;
  EXPECT_EQ(log.find("Невозможно извлечь файл"), std::string::npos) << log;
  EXPECT_FALSE(program.Exists("Temp"));
  std::vector<std::filesystem::path> sessions;
  for (const auto& e : std::filesystem::directory_iterator(program.File("Out"))) sessions.push_back(e.path());
  ASSERT_EQ(sessions.size(), 1u) << log;
  const std::string protocol = Cp1251ToUtf8(ReadWholeFile((sessions[0] / "ProtocolDM.txt").string()));
  for (const char* line : {"Файл «CL_1.TXT»\r\nЗАКЛЮЧЕНИЕ. Файлы доступны.",
                           "\t1. Файл \"CL_1.TXT\" (размер в байтах: 84).",
                           "Всего проверено записей: 2, прошли контроль: 0, не прошли контроль: 2.",
                           "Выявлены несоответствия в 2 строках: 2 существенных несоответствия."})
    EXPECT_NE(protocol.find(line), std::string::npos) << line << "\n" << protocol;
}

}  // namespace
}  // namespace zavek
