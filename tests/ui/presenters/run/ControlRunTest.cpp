// The control run from the control page: each failing check asks what it
// asks and no later step runs; the clean-up unlocks the CFG and switches
// the watchers on after every exit from the lock on; the clash lists; the
// two failures the run reports itself; the questions after the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "ScriptedDialogs.h"
#include "database/MetaDBInfo.h"
#include "ui/presenters/run/ControlRun.h"
#include "vocabulary/Exceptions.h"

namespace zavek {
namespace {

using test::TScriptedDialogs;

class TFakeRunHost final : public IControlRunHost {
 public:
  std::vector<std::string> Steps;
  std::set<std::string> Failing;  // the checks that fail (by step name)
  TAppMode fMode = apmZAVEKOLM;
  bool fEmbedding = false, fSilent = false, fControlSilens = false, fApplies = false, fWritesToDB = false;
  bool fUpload = false, fWorkAsKO = false, fDiscrepancies = false;
  int fParams = 1, fStatus = 0;
  std::vector<std::string> Clashes;
  std::function<void()> RunBody;
  int Retries = 0;  // template failures before it succeeds

  bool Step(const std::string& s) {
    Steps.push_back(s);
    return !Failing.count(s);
  }
  bool Ran(const std::string& s) const { return std::find(Steps.begin(), Steps.end(), s) != Steps.end(); }

  TAppMode Mode() override { return fMode; }
  bool Embedding() override { return fEmbedding; }
  bool ModeSilent() override { return fSilent; }
  bool ControlSilens() override { return fControlSilens; }
  bool AlwaysShowSignMsgs() override { return true; }
  bool ProgramDirsWritable() override { return Step("dirs"); }
  bool ReferenceFileAccessible(const std::string& p) override { return Step(p); }
  void LockControlFile() override { Step("lock"); }
  void UnlockControlFile() override { Step("unlock"); }
  void WatchersOff() override { Step("watchers off"); }
  void WatchersOn() override { Step("watchers on"); }
  void RefreshSessions() override { Step("sessions"); }
  bool CarrierCheckApplies() override { return fApplies; }
  bool AllHashCalculated() override { return Step("hashes"); }
  void PrepareArchiveNames() override { Step("archive names"); }
  std::vector<std::string> ClashingArchives() override { return Clashes; }
  void LogCarrierClashes() override { Step("clash log"); }
  bool InventoryTemplateED() override {
    if (Retries > 0) {
      --Retries;
      Steps.push_back("ED");
      return false;
    }
    return Step("ED");
  }
  bool InventoryTemplateExpansion() override { return Step("expansion"); }
  bool ProtocolTemplatesExist() override { return Step("templates"); }
  std::string ErrorListText() override { return "Файл не найден: Forms/invtempled.dat"; }
  void ClearErrorList() override { Steps.push_back("clear errors"); }
  void ClearCorruptedMarks() override { Step("corrupted"); }
  bool HasFilesToControl() override { return Step("files"); }
  bool FreeSpaceForControl() override { return Step("free space"); }
  void CreateSessionFolder() override { Step("session folder"); }
  bool ShowDialogLogicControl() override { return true; }
  int ControlParams() override {
    Step("params");
    return fParams;
  }
  bool WritesToDB() override { return fWritesToDB; }
  int AppStatus() override { return fStatus; }
  void LogDBConnectFailure() override { Step("db log"); }
  bool UploadFlagFromProject() override { return fUpload; }
  void Run() override {
    Step("run");
    if (RunBody) RunBody();
  }
  bool WorkAsKO() override { return fWorkAsKO; }
  void ShowControlPage() override { Step("control page"); }
  bool SubstantialDiscrepancies() override { return fDiscrepancies; }
  void WorkEnd() override { Step("work end"); }
  std::string UploadText() override { return "Из 10 записей информации ПЛ в БД АС Олмера будет загружено 8 записей."; }
  void ShowUploadResult() override { Step("upload result"); }
  void ClearUploadInfo() override { Step("clear upload"); }
  void Log(const std::string& t) override { Steps.push_back("log: " + t); }
};

const std::vector<std::string> kCleanUp{"sessions", "watchers on", "unlock"};

bool EndsWithCleanUp(const std::vector<std::string>& steps) {
  return steps.size() >= 3 && std::equal(kCleanUp.begin(), kCleanUp.end(), steps.end() - 3);
}

TEST(ControlRun, EachFailingCheckStopsTheStepsAfterIt) {
  struct Case {
    const char* failing;
    const char* question;  // nullptr: none
    int answer;
    bool locked;
  };
  for (const Case& c : {Case{"dirs", nullptr, 0, false}, Case{"Sprav/F202_R.txt", nullptr, 0, false},
                        Case{"Sprav/GLMX.txt", nullptr, 0, false},
                        Case{"ED", "Файл не найден: Forms/invtempled.dat", mrCancel, true},
                        Case{"expansion", "Файл не найден", mrCancel, true},
                        Case{"templates", "Файл не найден", mrCancel, true},
                        Case{"files", "Отсутствуют файлы для контроля!", mrOk, true},
                        Case{"free space", nullptr, 0, true}}) {
    SCOPED_TRACE(c.failing);
    TFakeRunHost host;
    host.Failing = {c.failing};
    TScriptedDialogs dialogs;
    if (c.question) dialogs.Expect(c.question, c.answer);
    RunLogicControl(host);
    const auto failed = std::find(host.Steps.begin(), host.Steps.end(), c.failing);
    ASSERT_NE(failed, host.Steps.end());
    EXPECT_FALSE(host.Ran("run"));
    EXPECT_FALSE(host.Ran("session folder"));
    EXPECT_EQ(host.Ran("lock"), c.locked);
    if (c.locked) {
      EXPECT_TRUE(EndsWithCleanUp(host.Steps));
      // Nothing but the clean-up after the failing check.
      EXPECT_EQ(host.Steps.end() - failed, 4);
    } else {
      EXPECT_EQ(host.Steps.back(), c.failing);
    }
  }
}

TEST(ControlRun, TheRunGoesThroughItsStepsInOrder) {
  TFakeRunHost host;
  RunLogicControl(host);
  const std::vector<std::string> expected{"dirs",  "Sprav/F202_R.txt", "Sprav/GLMX.txt", "lock",           "watchers off",
                                          "clear errors", "ED",        "expansion",      "templates",      "corrupted",
                                          "files", "free space",       "params",         "session folder", "run",
                                          "clear upload", "sessions",  "watchers on",    "unlock"};
  EXPECT_EQ(host.Steps, expected);
}

TEST(ControlRun, ATemplateRetriedAndTheDialogCancelled) {
  {
    TFakeRunHost host;
    host.Retries = 1;
    TScriptedDialogs dialogs;
    dialogs.Expect("Невозможно выполнить операцию", mrRetry);
    RunLogicControl(host);
    EXPECT_TRUE(host.Ran("run"));
    EXPECT_EQ(std::count(host.Steps.begin(), host.Steps.end(), "clear errors"), 2);
  }
  // Anything but "Старт" in "Параметры контроля" abandons the run and
  // makes no session folder.
  TFakeRunHost host;
  host.fParams = 2;
  RunLogicControl(host);
  EXPECT_FALSE(host.Ran("run"));
  EXPECT_FALSE(host.Ran("session folder"));
  EXPECT_TRUE(EndsWithCleanUp(host.Steps));
}

TEST(ControlRun, FailuresOfTheRunAreShownAndTheCleanUpRuns) {
  struct Case {
    const char* name;
    std::function<void()> raise;
    const char* shown;  // nullptr: the failure leaves the run
  };
  for (const Case& c : {Case{"database", [] { throw ESQLBDException("connection refused"); },
                             "Ошибка подключения к серверу БД\r\nconnection refused"},
                        Case{"load model", [] { throw TErrorLoadXMLException("Ошибка загрузки модели"); },
                             "Ошибка загрузки модели"},
                        Case{"other", [] { throw std::runtime_error("boom"); }, nullptr}}) {
    SCOPED_TRACE(c.name);
    TFakeRunHost host;
    host.RunBody = c.raise;
    TScriptedDialogs dialogs;
    if (c.shown) {
      dialogs.Expect(c.shown, mrOk);
      RunLogicControl(host);
    } else {
      EXPECT_THROW(RunLogicControl(host), std::runtime_error);
    }
    EXPECT_TRUE(EndsWithCleanUp(host.Steps));
    EXPECT_FALSE(host.Ran("clear upload"));
  }
}

TEST(ControlRun, TheCarrierPreCheckWarnsAndTheRunGoesOn) {
  {
    TFakeRunHost host;
    host.fApplies = true;
    host.Failing = {"hashes"};
    TScriptedDialogs dialogs;
    dialogs.Expect("Расчет ХЕШ-сумм был произведен не для всех файлов. Создание носителя будет невозможно.", mrOk);
    RunLogicControl(host);
    EXPECT_FALSE(host.Ran("archive names"));
    EXPECT_TRUE(host.Ran("run"));
  }
  TFakeRunHost host;
  host.fApplies = true;
  for (int i = 1; i <= 8; ++i) host.Clashes.push_back("/data/A" + std::to_string(i) + ".TXT.zip");
  TScriptedDialogs dialogs;
  dialogs.Expect("В именах архивов существует конфликт с именами файлов данных.", mrOk);
  RunLogicControl(host);
  ASSERT_EQ(dialogs.Seen.size(), 1u);
  const std::string& text = dialogs.Seen[0].Text;
  EXPECT_NE(text.find("\"A6.TXT\",\r\n\"A7.TXT\"\r\n...\r\nсовпадают"), std::string::npos) << text;
  EXPECT_EQ(text.find("A8"), std::string::npos);
  EXPECT_NE(text.find("\"/data/A7.TXT.zip\"\r\n...\r\nчто"), std::string::npos) << text;
  EXPECT_TRUE(host.Ran("clash log"));
  EXPECT_TRUE(host.Ran("run"));
}

TEST(ControlRun, TheQuestionsAfterTheRunFollowTheModeAndTheUploadFlag) {
  struct Case {
    const char* name;
    TAppMode mode;
    bool silent, discrepancies;
    std::vector<std::pair<const char*, int>> questions;
    bool workEnd;
  };
  for (const Case& c :
       {Case{"ОЛМ, partial upload refused", apmZAVEKOLM, false, true,
             {{"Произвести частичную загрузку данных?", mrNo}}, false},
        Case{"ОЛМ, go to the upload", apmZAVEKOLM, false, false, {{"Перейти к загрузке?", mrYes}}, true},
        Case{"ТОРВ asks nothing", apmZAVEKTORV, false, true, {}, false},
        Case{"silent ends the work at once", apmZAVEKTORV, true, true, {}, true}}) {
    SCOPED_TRACE(c.name);
    TFakeRunHost host;
    host.fMode = c.mode;
    host.fSilent = c.silent;
    host.fUpload = true;
    host.fDiscrepancies = c.discrepancies;
    TScriptedDialogs dialogs;
    for (const auto& q : c.questions) dialogs.Expect(q.first, q.second);
    RunLogicControl(host);
    EXPECT_EQ(host.Ran("work end"), c.workEnd);
  }
  // Automation with a database that did not connect: logged, no run.
  TFakeRunHost host;
  host.fEmbedding = true;
  host.fWritesToDB = true;
  host.fStatus = 8;
  TScriptedDialogs dialogs;
  dialogs.Expect("Ошибка подключения к БД", mrOk);
  RunLogicControl(host);
  EXPECT_TRUE(host.Ran("db log"));
  EXPECT_FALSE(host.Ran("run"));
  EXPECT_FALSE(host.Ran("session folder"));
}

}  // namespace
}  // namespace zavek
