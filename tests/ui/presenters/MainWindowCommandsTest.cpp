// The main window's CFG commands against a scripted host: the recent list,
// the question about files loaded before, the restored file name after a
// failed load, the comparison's log entry on every way out, and the date
// prefix mode.
#include "ui/presenters/MainWindowCommands.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "vocabulary/Exceptions.h"

namespace zavek {
namespace {

// Plays the application around the commands. Tests set its answers through the public fields, run
// a command and read what was recorded. By default there are no earlier files, all paths exist and
// load, and questions are answered with yes.
class TFakeCommandsHost final : public IMainWindowCommandsHost {
 public:
  bool ConfigLoaded() override { return Configured; }
  bool HasLoadedFiles() override { return Files; }
  // Notes the flag as well as the call: the length of Sessions is the number of new sessions, and
  // its values tell whether the files were kept.
  void NewSession(bool KeepFiles) override { Sessions.push_back(KeepFiles); }
  bool FileExists(const std::string& Path) override { return !Missing.count(Path); }
  std::string ProjectCfgFile() override { return CfgFile; }
  void SetProjectCfgFile(const std::string& Path) override { CfgFile = Path; }
  bool TrialLoad(const std::string& Path) override { return !TrialFails.count(Path); }
  bool Load(const std::string& Path) override {
    // Thrown before the path is noted, so Loaded holds successful loads only. A failed check
    // leaves as an exception, where a failed trial load returns false.
    if (CheckFails.count(Path)) throw ExceptionCheckCFG("check failed");
    Loaded.push_back(Path);
    return true;
  }
  void ProjectChanged() override { ++Changes; }
  void CleanProject() override {
    // Emptying the project loses its CFG's name too, which is what a reload has to cope with.
    CfgFile.clear();
    ++Cleans;
  }
  // A balance, not a count of calls: zero at the end of a test means that each lock was released.
  void LockCfg() override { ++Locks; }
  void UnlockCfg() override { --Locks; }
  // Hands out the scripted choices one by one. An empty list means that the user cancelled, which
  // also ends a series of repeated questions.
  std::optional<std::string> ChooseReferenceCfg() override {
    if (Chosen.empty()) return std::nullopt;
    std::optional<std::string> next = Chosen.front();
    Chosen.erase(Chosen.begin());
    return next;
  }
  void CompareWith(const std::string& Current, const std::string& Reference) override {
    // A reference that cannot be read fails before the comparison is noted.
    if (BadReferences.count(Reference)) throw std::runtime_error("no metadata");
    Compared.push_back(Current + " / " + Reference);
  }
  bool Confirm(const std::string& Text) override {
    Asked.push_back(Text);
    return Answer;
  }
  void ShowError(const std::string& Text) override { Errors.push_back(Text); }
  void Log(const std::string& Text) override { Logged.push_back(Text); }

  bool Configured = false, Files = false, Answer = true;
  std::set<std::string> Missing, TrialFails, CheckFails, BadReferences;
  std::string CfgFile = "/prog/old.cfg";
  std::vector<bool> Sessions;
  std::vector<std::string> Loaded, Chosen, Compared, Asked, Errors, Logged;
  int Changes = 0, Locks = 0, Cleans = 0;
};

// Loading 1, 2 and 1 again leaves 1, 2: a repeated path moves to the front and is not listed
// twice. Adding 3 to 6 makes six different paths, and 2, by then the oldest, drops out.
TEST(MainWindowCommands, TheRecentListKeepsFiveEachOnceTheNewestFirst) {
  TFakeCommandsHost host;
  TMainWindowCommands commands(host);
  for (const char* cfg : {"/m/1.cfg", "/m/2.cfg", "/m/1.cfg"}) EXPECT_TRUE(commands.LoadCfg(cfg));
  EXPECT_EQ(commands.RecentCfgs(), (std::vector<std::string>{"/m/1.cfg", "/m/2.cfg"}));
  // The last path has spaces around it; the list and CurrentCfg below expect it without them.
  for (const char* cfg : {"/m/3.cfg", "/m/4.cfg", "/m/5.cfg", " /m/6.cfg "}) commands.LoadCfg(cfg);
  EXPECT_EQ(commands.RecentCfgs(),
            (std::vector<std::string>{"/m/6.cfg", "/m/5.cfg", "/m/4.cfg", "/m/3.cfg", "/m/1.cfg"}));
  EXPECT_EQ(commands.CurrentCfg(), "/m/6.cfg");
  // A path of nothing but spaces is refused.
  EXPECT_FALSE(commands.LoadCfg("  "));
}

// The question is asked only if there are files and no configuration was loaded yet. The last case
// shows the second condition: the files are there and the answer would be yes, yet nothing is
// asked and the files are not kept. One new session begins in all four cases.
TEST(MainWindowCommands, FilesLoadedBeforeAreKeptOnlyWhenTheUserSaysSo) {
  struct Case {
    const char* what;
    bool Configured, Files, Answer;
    bool asked, kept;
  };
  const Case cases[] = {
      {"files, yes", false, true, true, true, true},
      {"files, no", false, true, false, true, false},
      {"no files", false, false, true, false, false},
      {"the parameters file named the CFG", true, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TFakeCommandsHost host;
    host.Configured = c.Configured;
    host.Files = c.Files;
    host.Answer = c.Answer;
    TMainWindowCommands commands(host);
    EXPECT_TRUE(commands.LoadCfg("/m/a.cfg"));
    EXPECT_EQ(host.Asked.size(), c.asked ? 1u : 0u);
    // Stops the test here if the list is empty, since the next line reads its first element.
    ASSERT_EQ(host.Sessions.size(), 1u);
    EXPECT_EQ(host.Sessions[0], c.kept);
  }
}

// Breaks the load at three points in turn: the file's existence, the trial load and the check
// thrown by Load. The outcome is the same for all three: the old name is back, nothing is noted as
// loaded and no current CFG is set.
TEST(MainWindowCommands, AFailedLoadGivesThePreviousFileNameBack) {
  struct Case {
    const char* what;
    // A plain function pointer is enough, because the lambdas in the table capture nothing.
    void (*Break)(TFakeCommandsHost&);
    const char* error;  // the error shown, "" none
  };
  const Case cases[] = {
      {"missing", [](TFakeCommandsHost& h) { h.Missing.insert("/m/a.cfg"); },
       "Не найден файл с необходимыми метаданными \"/m/a.cfg\"."},
      {"trial load fails", [](TFakeCommandsHost& h) { h.TrialFails.insert("/m/a.cfg"); }, ""},
      {"check fails", [](TFakeCommandsHost& h) { h.CheckFails.insert("/m/a.cfg"); }, "check failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TFakeCommandsHost host;
    c.Break(host);
    TMainWindowCommands commands(host);
    EXPECT_FALSE(commands.LoadCfg("/m/a.cfg"));
    EXPECT_EQ(host.CfgFile, "/prog/old.cfg");
    EXPECT_TRUE(host.Loaded.empty());
    EXPECT_EQ(commands.CurrentCfg(), "");
    // True when the text is not empty. For a failed trial load the commands themselves are to show
    // no message.
    if (*c.error) {
      ASSERT_EQ(host.Errors.size(), 1u);
      EXPECT_EQ(host.Errors[0], c.error);
    } else {
      EXPECT_TRUE(host.Errors.empty());
    }
  }
}

// CleanProject wipes the name, so the command has to take it beforehand and use it for the load.
// The test would fail with an empty path in Loaded if the order were turned round.
TEST(MainWindowCommands, ReloadLoadsTheCfgTheProjectNamedBeforeItWasEmptied) {
  TFakeCommandsHost host;
  TMainWindowCommands commands(host);
  host.CfgFile = "/m/work.cfg";
  EXPECT_TRUE(commands.ReloadCfg());
  EXPECT_EQ(host.Cleans, 1);
  EXPECT_EQ(host.Loaded, std::vector<std::string>{"/m/work.cfg"});
  EXPECT_EQ(host.CfgFile, "/m/work.cfg");
  // A failed reload keeps the name for the next try.
  host.TrialFails.insert("/m/work.cfg");
  // The project has been emptied by then, so the name can only be there because the command put it
  // back.
  EXPECT_FALSE(commands.ReloadCfg());
  EXPECT_EQ(host.CfgFile, "/m/work.cfg");
  // Nothing loaded: nothing emptied.
  host.CfgFile.clear();
  EXPECT_FALSE(commands.ReloadCfg());
  // Still two, from the good and the failed reload; the call without a name stopped before the
  // cleaning.
  EXPECT_EQ(host.Cleans, 2);
}

TEST(MainWindowCommands, TheComparisonLogsItsEndOnEveryWayOutAndAsksAgainAfterABadReference) {
  {
    // A project that names no CFG: the path of the last load.
    TFakeCommandsHost host;
    host.CfgFile.clear();
    TMainWindowCommands commands(host);
    commands.SetCurrentCfg("/m/work.cfg");
    commands.CompareCfg();  // cancelled at once
    // The log names both files even after a cancel, the reference then being an empty string.
    EXPECT_EQ(host.Logged, std::vector<std::string>{"Завершено сравнение метаданных \"/m/work.cfg\" и \"\""});
    EXPECT_EQ(host.Locks, 0);
    EXPECT_TRUE(host.Compared.empty());
  }
  TFakeCommandsHost host;
  // The first choice fails with an exception, which is shown as an error and leads to a new
  // question; the second one is compared.
  host.Chosen = {"/ref/bad.cfg", "/ref/good.cfg"};
  host.BadReferences = {"/ref/bad.cfg"};
  // The CFG the project carries is compared, not a path of an older load.
  host.CfgFile = "/m/work.cfg";
  TMainWindowCommands commands(host);
  // Differs from the project's CFG on purpose: should the command prefer this path, the expected
  // comparison below would not match.
  commands.SetCurrentCfg("/m/stale.cfg");
  commands.CompareCfg();
  ASSERT_EQ(host.Errors.size(), 1u);
  EXPECT_EQ(host.Errors[0],
            "Произошел сбой загрузки файла метаданных\r\n/ref/bad.cfg.\r\nПодробная информация размещена в zavek.log.");
  EXPECT_EQ(host.Compared, std::vector<std::string>{"/m/work.cfg / /ref/good.cfg"});
  // back() may not be called on an empty list, hence the assertion first. Only the last entry is
  // checked, so others may come before it.
  ASSERT_FALSE(host.Logged.empty());
  EXPECT_EQ(host.Logged.back(), "Завершено сравнение метаданных \"/m/work.cfg\" и \"/ref/good.cfg\"");
  EXPECT_EQ(host.Locks, 0);
}

TEST(MainWindowCommands, ClearingTheSessionAsksFirstUnderTheLock) {
  for (bool yes : {true, false}) {
    TFakeCommandsHost host;
    host.Answer = yes;
    TMainWindowCommands commands(host);
    EXPECT_EQ(commands.ClearCurrentSession(), yes);
    EXPECT_EQ(host.Asked, std::vector<std::string>{"Вы уверены, что хотите очистить текущий сеанс?"});
    // With yes the list has one element whose value is false, a new session without the old files;
    // with no it is empty.
    EXPECT_EQ(host.Sessions, yes ? std::vector<bool>{false} : std::vector<bool>{});
    EXPECT_EQ(host.Locks, 0);
  }
}

// With the flag set the mode is 0 for KO and OLM but 2 for TORV; with the flag off it is 2 for KO
// as well.
TEST(MainWindowCommands, TheDatePrefixModeIsTwoInTheTorvModeWhateverTheFlag) {
  EXPECT_EQ(TMainWindowCommands::DatePrefixMode(true, apmZAVEKKO), 0);
  EXPECT_EQ(TMainWindowCommands::DatePrefixMode(true, apmZAVEKOLM), 0);
  EXPECT_EQ(TMainWindowCommands::DatePrefixMode(true, apmZAVEKTORV), 2);
  EXPECT_EQ(TMainWindowCommands::DatePrefixMode(false, apmZAVEKKO), 2);
}

}  // namespace
}  // namespace zavek
