// The main window's CFG commands against a scripted host: the recent list,
// the question about files loaded before, the restored file name after a
// failed load, the comparison's log entry on every way out, and the date
// prefix mode.
#include "ui/presenters/mainwindow/MainWindowCommands.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "vocabulary/Exceptions.h"

namespace zavek {
namespace {

class TFakeCommandsHost final : public IMainWindowCommandsHost {
 public:
  bool ConfigLoaded() override { return Configured; }
  bool HasLoadedFiles() override { return Files; }
  void NewSession(bool KeepFiles) override {
    Sessions.push_back(KeepFiles);
    Steps.push_back("session");
  }
  // Failures are listed by path and everything else succeeds, so a test names only the paths that
  // must go wrong.
  bool FileExists(const std::string& Path) override { return !Missing.count(Path); }
  std::string ProjectCfgFile() override { return CfgFile; }
  void SetProjectCfgFile(const std::string& Path) override { CfgFile = Path; }
  bool TrialLoad(const std::string& Path) override { return !TrialFails.count(Path); }
  bool Load(const std::string& Path) override {
    // Thrown before the path is noted, so Loaded holds only the loads that went through.
    if (CheckFails.count(Path)) throw ExceptionCheckCFG("check failed");
    Loaded.push_back(Path);
    return true;
  }
  void SetWizardCfgPath(const std::string& Path) override { WizardCfg = Path; }
  void RecordLoadedCfg(const std::string& Path) override { Recorded.push_back(Path); }
  void ProjectChanged() override {
    ++Changes;
    Steps.push_back("changed");
  }
  void CleanProject() override {
    // The name is lost here, so a command that reloads the same file has to read it before it
    // empties the project.
    CfgFile.clear();
    ++Cleans;
  }
  void LockCfg() override {
    // A balance, not a count of calls: it is 1 while the lock is held once, and 0 at the end of a
    // test means that each lock was released.
    ++Locks;
    Steps.push_back("lock");
  }
  void UnlockCfg() override {
    --Locks;
    Steps.push_back("unlock");
  }
  std::optional<std::string> ChooseReferenceCfg() override {
    // An empty script stands for a cancelled dialog. Two scripted paths therefore give two choices
    // and then a cancel, which also ends a command that keeps asking.
    if (Chosen.empty()) return std::nullopt;
    std::optional<std::string> next = Chosen.front();
    Chosen.erase(Chosen.begin());
    return next;
  }
  void CompareWith(const std::string& Current, const std::string& Reference) override {
    if (BadReferences.count(Reference)) throw std::runtime_error("no metadata");
    Compared.push_back(Current + " / " + Reference);
  }
  void ForgetCurrentCfg() override { Steps.push_back("forget cfg"); }
  // The name is written into the step as it stands at the call, so "hash " with nothing after it
  // proves that the project had already lost its file name.
  void UpdateProjectCfgHash() override { Steps.push_back("hash " + CfgFile); }
  void FullClearProject() override { Steps.push_back("clear"); }
  void DetachWindowEvents() override { Steps.push_back("detach"); }
  void BindWindowEvents() override { Steps.push_back("bind"); }
  void ShowMetadataEditor() override {
    // Records the lock balance at the moment the editor opens; the step is added before the throw,
    // so a failing editor leaves the same entry as one that closes.
    Steps.push_back("editor locked " + std::to_string(Locks));
    if (EditorFails) throw std::runtime_error("editor failed");
  }
  bool Confirm(const std::string& Text) override {
    Asked.push_back(Text);
    return Answer;
  }
  void ShowError(const std::string& Text) override { Errors.push_back(Text); }
  void Log(const std::string& Text) override { Logged.push_back(Text); }

  bool Configured = false, Files = false, Answer = true, EditorFails = false;
  std::set<std::string> Missing, TrialFails, CheckFails, BadReferences;
  std::string CfgFile = "/prog/old.cfg";
  // Starts with a name so that a test can tell a path that was emptied from one that was never
  // touched.
  std::string WizardCfg = "/prog/old.cfg";
  std::vector<std::string> Recorded;
  std::vector<bool> Sessions;
  std::vector<std::string> Loaded, Chosen, Compared, Asked, Errors, Logged, Steps;
  int Changes = 0, Locks = 0, Cleans = 0;
};

TEST(MainWindowCommands, TheRecentListKeepsFiveEachOnceTheNewestFirst) {
  TFakeCommandsHost host;
  TMainWindowCommands commands(host);
  // The third load repeats the first path: the list goes from 1 to 2, 1 and then to 1, 2, so a
  // repeat moves to the front and adds no second entry.
  for (const char* cfg : {"/m/1.cfg", "/m/2.cfg", "/m/1.cfg"}) EXPECT_TRUE(commands.LoadCfg(cfg));
  EXPECT_EQ(commands.RecentCfgs(), (std::vector<std::string>{"/m/1.cfg", "/m/2.cfg"}));
  // Loading 3, 4 and 5 fills the list to 5, 4, 3, 1, 2. The sixth file pushes out 2, the one
  // loaded longest ago, and is stored without the blanks around it.
  for (const char* cfg : {"/m/3.cfg", "/m/4.cfg", "/m/5.cfg", " /m/6.cfg "}) commands.LoadCfg(cfg);
  EXPECT_EQ(commands.RecentCfgs(),
            (std::vector<std::string>{"/m/6.cfg", "/m/5.cfg", "/m/4.cfg", "/m/3.cfg", "/m/1.cfg"}));
  EXPECT_EQ(commands.CurrentCfg(), "/m/6.cfg");
  // A path of blanks alone is empty once trimmed, and the load is refused.
  EXPECT_FALSE(commands.LoadCfg("  "));
}

TEST(MainWindowCommands, FilesLoadedBeforeAreKeptOnlyWhenTheUserSaysSo) {
  struct Case {
    const char* what;
    bool Configured, Files, Answer;
    bool asked, kept;
  };
  // The last two rows answer yes and still keep nothing: without loaded files, or with the CFG
  // already configured, no question is asked and the answer has no effect.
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
    // Must stop the test when it fails, since the next line reads the first element.
    ASSERT_EQ(host.Sessions.size(), 1u);
    EXPECT_EQ(host.Sessions[0], c.kept);
  }
}

TEST(MainWindowCommands, AFailedLoadGivesThePreviousFileNameBack) {
  struct Case {
    const char* what;
    void (*Break)(TFakeCommandsHost&);
    const char* error;  // the error shown, "" none
  };
  // Each row breaks a different host call: the existence check, the trial load that returns false,
  // and the load that throws. Only the trial load fails without the command showing an error.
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
    EXPECT_EQ(host.WizardCfg, "") << "the session names no CFG after a failed load";
    EXPECT_TRUE(host.Recorded.empty());
    // Looks at the first character, so the empty string selects the branch that expects no error.
    if (*c.error) {
      ASSERT_EQ(host.Errors.size(), 1u);
      EXPECT_EQ(host.Errors[0], c.error);
    } else {
      EXPECT_TRUE(host.Errors.empty());
    }
  }
}

// A load is the start of a session of the CFG: the session records the file
// (and so "Очистить текущий сеанс" and "Настройки" are offered at once).
TEST(MainWindowCommands, ALoadedCfgIsRecordedAsTheSessionsCfg) {
  TFakeCommandsHost host;
  TMainWindowCommands commands(host);
  EXPECT_TRUE(commands.LoadCfg(" /m/a.cfg "));
  EXPECT_EQ(host.WizardCfg, "/m/a.cfg");
  EXPECT_EQ(host.Recorded, std::vector<std::string>{"/m/a.cfg"});
}

TEST(MainWindowCommands, AFailureOtherThanTheCheckIsLoggedWithTheLoadError) {
  TFakeCommandsHost host;
  host.Missing.insert("/m/a.cfg");
  TMainWindowCommands commands(host);
  EXPECT_FALSE(commands.LoadCfg("/m/a.cfg"));
  ASSERT_EQ(host.Logged.size(), 1u);
  // A search from the back limited to position 0 can match only at the start, so the result 0
  // means that the entry begins with this text.
  EXPECT_EQ(host.Logged[0].rfind("ОШИБКА: MER_00006 - ", 0), 0u) << host.Logged[0];
  EXPECT_NE(host.Logged[0].find("\r\nНе найден файл с необходимыми метаданными \"/m/a.cfg\"."), std::string::npos);
}

TEST(MainWindowCommands, ReloadLoadsTheCfgTheProjectNamedBeforeItWasEmptied) {
  TFakeCommandsHost host;
  TMainWindowCommands commands(host);
  host.CfgFile = "/m/work.cfg";
  EXPECT_TRUE(commands.ReloadCfg());
  EXPECT_EQ(host.Cleans, 1);
  EXPECT_EQ(host.Loaded, std::vector<std::string>{"/m/work.cfg"});
  // The fake empties the name in CleanProject and its Load does not set it, so the command itself
  // must have put it back.
  EXPECT_EQ(host.CfgFile, "/m/work.cfg");
  // A failed reload keeps the name for the next try.
  host.TrialFails.insert("/m/work.cfg");
  EXPECT_FALSE(commands.ReloadCfg());
  EXPECT_EQ(host.CfgFile, "/m/work.cfg");
  // Nothing loaded: nothing emptied.
  host.CfgFile.clear();
  EXPECT_FALSE(commands.ReloadCfg());
  // The count was 1 after the first reload and 2 after the failed one; the call without a name
  // must leave it there.
  EXPECT_EQ(host.Cleans, 2);
}

TEST(MainWindowCommands, TheComparisonLogsItsEndOnEveryWayOutAndAsksAgainAfterABadReference) {
  {
    // A project that names no CFG: the path of the last load.
    TFakeCommandsHost host;
    host.CfgFile.clear();
    TMainWindowCommands commands(host);
    // With no name in the project, this path is the one the log entry has to show.
    commands.SetCurrentCfg("/m/work.cfg");
    commands.CompareCfg();  // cancelled at once
    // A cancelled choice still logs the end, with an empty pair of quotes in place of the
    // reference.
    EXPECT_EQ(host.Logged, std::vector<std::string>{"Завершено сравнение метаданных \"/m/work.cfg\" и \"\""});
    EXPECT_EQ(host.Locks, 0);
    EXPECT_TRUE(host.Compared.empty());
  }
  TFakeCommandsHost host;
  // The first choice makes CompareWith throw, so one error is shown and the command asks again;
  // the second choice is compared.
  host.Chosen = {"/ref/bad.cfg", "/ref/good.cfg"};
  host.BadReferences = {"/ref/bad.cfg"};
  // The CFG the project carries is compared, not a path of an older load.
  host.CfgFile = "/m/work.cfg";
  TMainWindowCommands commands(host);
  commands.SetCurrentCfg("/m/stale.cfg");
  commands.CompareCfg();
  ASSERT_EQ(host.Errors.size(), 1u);
  EXPECT_EQ(host.Errors[0],
            "Произошел сбой загрузки файла метаданных\r\n/ref/bad.cfg.\r\nПодробная информация размещена в zavek.log.");
  EXPECT_EQ(host.Compared, std::vector<std::string>{"/m/work.cfg / /ref/good.cfg"});
  ASSERT_FALSE(host.Logged.empty());
  // Only the last entry is compared, so entries logged earlier in the comparison do not matter
  // here.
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
    // The braces with false make a list of one element: one new session that keeps no files. After
    // a no, no session is started.
    EXPECT_EQ(host.Sessions, yes ? std::vector<bool>{false} : std::vector<bool>{});
    EXPECT_EQ(host.Locks, 0);
  }
}

// The metadata editor's mode empties the session and the project around the
// editor and, whether the editor closes or fails, binds the window's events
// again, empties the project again and releases the CFG lock before the
// next session; a failure is logged and told, never passed on.
TEST(MainWindowCommands, TheEditorModeRestoresTheWindowAndTheLockAlsoWhenTheEditorFails) {
  for (bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "the editor fails" : "the editor closes");
    TFakeCommandsHost host;
    host.EditorFails = fails;
    TMainWindowCommands commands(host);
    ASSERT_TRUE(commands.LoadCfg("/m/work.cfg"));
    // Drops the steps of the load above, which starts a session too, so that the list below holds
    // the editor mode alone.
    host.Steps.clear();
    EXPECT_EQ(commands.RunCfgEditorMode(), !fails);
    // The lock taken before the editor is released at the first "unlock"; the closing "lock",
    // "session", "unlock" is a separate pair around the new session. The list is the same for both
    // runs, so the clean-up cannot depend on how the editor ended.
    EXPECT_EQ(host.Steps, (std::vector<std::string>{"forget cfg", "session", "lock", "hash ", "clear", "detach",
                                                    "changed", "editor locked 1", "bind", "forget cfg", "hash ",
                                                    "clear", "changed", "unlock", "lock", "session", "unlock"}));
    EXPECT_EQ(host.Locks, 0);
    EXPECT_EQ(host.CfgFile, "");
    EXPECT_EQ(commands.CurrentCfg(), "");
    // The window shows the bare exception text, while the log entry wraps the same text in a
    // sentence.
    EXPECT_EQ(host.Errors, fails ? std::vector<std::string>{"editor failed"} : std::vector<std::string>{});
    EXPECT_EQ(host.Logged, fails ? std::vector<std::string>{"В ходе работы программы возникло необработанное "
                                                            "исключение: editor failed."}
                                 : std::vector<std::string>{});
  }
}

// In the KO mode the flag decides, true giving 0 and false giving 2; in the TORV mode even true
// gives 2.
TEST(MainWindowCommands, TheDatePrefixModeIsTwoInTheTorvModeWhateverTheFlag) {
  EXPECT_EQ(TMainWindowCommands::DatePrefixMode(true, apmZAVEKKO), 0);
  EXPECT_EQ(TMainWindowCommands::DatePrefixMode(true, apmZAVEKOLM), 0);
  EXPECT_EQ(TMainWindowCommands::DatePrefixMode(true, apmZAVEKTORV), 2);
  EXPECT_EQ(TMainWindowCommands::DatePrefixMode(false, apmZAVEKKO), 2);
}

}  // namespace
}  // namespace zavek
