// A new program version started as a user starts it: the program, run as a
// real process in a program folder of its own with an older version stored,
// keeps its settings, operation modes and project on disk; it stores the
// running version and puts back to their defaults only the window's stored
// numbers that do not parse.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <optional>

#include "AppTestSupport.h"
#include "app/MDAppProject.h"
#include "platform/Cp1251.h"
#include "platform/Process.h"
#include "project/ModelFiles.h"
#include "project/Project.h"

namespace zavek {
namespace {

constexpr const char* kOldVersion = "0.0.0.1";
constexpr const char* kChangedLine = "Версия программы изменилась: \"0.0.0.1\" -> \"";

// The window has shown itself after the version change: its first show binds
// the statistics library, which the program folder lacks until then.
bool Shown(const std::string& Log) {
  const size_t changed = Log.find(kChangedLine);
  return changed != std::string::npos &&
         Log.find("не обнаружен. Выполнено восстановление файла.", changed) != std::string::npos;
}

// The program's windows draw offscreen for the time of a run.
class TOffscreen {
 public:
  TOffscreen() {
    if (const char* v = std::getenv("QT_QPA_PLATFORM")) FSaved = v;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  ~TOffscreen() {
    if (FSaved)
      setenv("QT_QPA_PLATFORM", FSaved->c_str(), 1);
    else
      unsetenv("QT_QPA_PLATFORM");
  }
  TOffscreen(const TOffscreen&) = delete;
  TOffscreen& operator=(const TOffscreen&) = delete;

 private:
  std::optional<std::string> FSaved;
};

TEST(VersionChangeProgram, TheSettingsModesAndProjectStayAndOnlyUnparsableNumbersGoBack) {
  TInstalledProgram program;
  // The user's file as written by hand: a note, the window's section with a
  // number that does not parse, and a section of another window.
  const std::string ini = Utf8ToCp1251(
      "; настройки пользователя\r\n"
      "[TuwMainWindow4]\r\n"
      "Version=" + std::string(kOldVersion) + "\r\n"
      "Header3s2=abc\r\n"
      "Header3s3=150\r\n"
      "LastCFGLoad=/данные/a.cfg?/данные/b.cfg\r\n"
      "\r\n"
      "[TuwProjectManager]\r\n"
      "LastOpenedFile=/данные/проект.cfg\r\n");
  WriteFileAtomic(program.File("zavek.ini"), ini);
  // The project's classes by name, as the program's start-up registers them.
  RegisterProjectClasses();
  TAppParams runParams;
  TMDAppProject saved(runParams);
  saved.Project().OperationModes().MaxErrors = 77;
  SaveModelToXmlFile(program.File("OperationModes.xml"), saved.Project().OperationModes());
  SaveModelToXmlFile(program.File("Project.xml"), saved.Project(), "TMDProject");
  const std::string modes = ReadWholeFile(program.File("OperationModes.xml"));
  const std::string project = ReadWholeFile(program.File("Project.xml"));

  // The plain start: the main window opens. It is ended once it has stored
  // the version and shown itself, as a user's session ends whenever it may.
  {
    TOffscreen offscreen;
    TChildProcessOptions options;
    options.WorkingFolder = program.Folder();
    options.OutputFile = program.File(".out");
    options.NoInput = true;
    TChildProcess run(program.File("zavek"), {}, options);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!Shown(program.Log()) && !run.WaitFor(50) && std::chrono::steady_clock::now() < until) {
    }
    ASSERT_TRUE(run.Running()) << "the start ended on its own:\n" << program.Log() << ReadWholeFile(program.File(".out"));
    ASSERT_TRUE(Shown(program.Log())) << program.Log();
    ::kill(run.Pid(), SIGKILL);
    run.Wait();
  }

  const std::string log = program.Log();
  const std::string changed = kChangedLine;
  const size_t at = log.find(changed);
  ASSERT_NE(at, std::string::npos) << log;
  const std::string running = log.substr(at + changed.size(), log.find('"', at + changed.size()) - at - changed.size());
  EXPECT_NE(running, kOldVersion);
  EXPECT_FALSE(running.empty());

  ASSERT_TRUE(program.Exists("OperationModes.xml"));
  ASSERT_TRUE(program.Exists("Project.xml"));
  EXPECT_EQ(ReadWholeFile(program.File("OperationModes.xml")), modes);
  EXPECT_EQ(ReadWholeFile(program.File("Project.xml")), project);
  // The running version and the default in place of what did not parse;
  // every other byte as the user left it.
  ASSERT_TRUE(program.Exists("zavek.ini"));
  std::string expected = ini;
  expected.replace(expected.find(kOldVersion), std::string(kOldVersion).size(), running);
  expected.replace(expected.find("Header3s2=abc"), 13, "Header3s2=200");
  EXPECT_EQ(Cp1251ToUtf8(ReadWholeFile(program.File("zavek.ini"))), Cp1251ToUtf8(expected));
}

}  // namespace
}  // namespace zavek
