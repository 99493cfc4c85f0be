// The hidden run's job file and its steps over a fake main window: the
// switches and data read, the CFG named but missing, a missing data file,
// no hashes without "ON", hashes before the control run with "on", and a
// job that is not well-formed. The window's run parameters are the fake's
// own, so a switch read from or written to any others shows.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "app/ExitCodes.h"
#include "platform/FileIO.h"
#include "services/AppParams.h"
#include "ui/presenters/run/HiddenRunJob.h"

namespace zavek {
namespace {

class TFakeHiddenHost final : public IHiddenRunHost {
 public:
  TAppParams& Params() override { return Own; }
  void NewSession() override { Steps.push_back("new"); }
  bool FileExists(const std::string& Path) override { return Path.find("missing") == std::string::npos; }
  std::string DefaultCfg() override { return "/prog/Metadata/Default.cfg"; }
  bool LoadCfg(const std::string& Path, std::string& Error) override {
    Steps.push_back("cfg " + Path);
    Error = LoadError;
    return LoadError.empty();
  }
  void ApplyBatchSettings(const THiddenRunProtocolSwitches& s) override {
    Steps.push_back(std::string("switches warn ") + (s.WarnOn ? "on" : "off") + " nesootv " + (s.NesootvOn ? "on" : "off"));
  }
  bool AddAndLink(int Index, const THiddenRunItem& Item) override {
    Steps.push_back("link " + std::to_string(Index) + " " + Item.Path + " " + Item.DataSet + " " + Item.HashEntry);
    return Item.DataSet != "NONE";
  }
  void ComputeHashes() override { Steps.push_back("hashes"); }
  bool RunControl() override {
    Steps.push_back("control");
    return true;
  }
  void Console(const std::string& Text) override { Steps.push_back("console " + Text); }
  TAppParams Own;
  std::vector<std::string> Steps;
  std::string LoadError;
};

struct HiddenRun : ::testing::Test {
  TFakeHiddenHost Host;
  TCapturedLog Log;
};

const char* kHiddenJob =
    "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
    "<Job>\n"
    "  <ConfigFile>/cfg/KO.cfg</ConfigFile>\n"
    "  <HashCtrl>on</HashCtrl>\n"
    "  <HashCtrl_Err_Show>Off</HashCtrl_Err_Show>\n"
    "  <DATA>\n"
    "    <F1><Path>/in/a.xml</Path><DataSet>ko_cl</DataSet><HashEntry>AB12</HashEntry></F1>\n"
    "    <!-- a note -->\n"
    "    <F2><DataSet>none</DataSet><Path>/other/b.xml</Path></F2>\n"
    "  </DATA>\n"
    "  <ConfigFile>/cfg/second.cfg</ConfigFile>\n"
    "</Job>\n";

TEST_F(HiddenRun, TheJobReadsItsSwitchesAndFilesUpperCasedWhereThatCounts) {
  const THiddenRunJob job = ReadHiddenRunJob(kHiddenJob);
  EXPECT_EQ(job.ConfigFile, "/cfg/KO.cfg");  // the first of a name
  EXPECT_TRUE(job.HashOn());
  EXPECT_EQ(job.HashCtrlErrShow, "OFF");
  EXPECT_FALSE(job.HasBatchResShow);
  ASSERT_EQ(job.Data.size(), 2u);
  EXPECT_EQ(job.Data[0].DataSet, "KO_CL");
  EXPECT_EQ(job.Data[0].HashEntry, "AB12");
  EXPECT_EQ(job.Data[1].Path, "/other/b.xml");
  EXPECT_EQ(job.Data[1].HashEntry, "");
}

// The loaded CFG takes the command line's protocol switches before anything
// is linked; the job's switches go into the window's run parameters, which
// the hash calculation and the control run read.
TEST_F(HiddenRun, OnComputesTheHashesBeforeTheControlRun) {
  Host.Own.LogicControlShowFormTrue = true;
  Host.Own.ProtocolWarnOff = true;
  EXPECT_EQ(RunHiddenJob(ReadHiddenRunJob(kHiddenJob), Host), ecSuccess);
  EXPECT_EQ(Host.Steps, (std::vector<std::string>{"new", "cfg /cfg/KO.cfg", "switches warn off nesootv on",
                                                  "link 0 /in/a.xml KO_CL AB12",
                                                  "link 1 /other/b.xml NONE ", "hashes", "control", "new"}));
  EXPECT_TRUE(Host.Own.ConfigLoaded);
  EXPECT_TRUE(Host.Own.HashControl);
  EXPECT_FALSE(Host.Own.HashCtrl_Err_Show);
  EXPECT_FALSE(Host.Own.LogicControlShowFormTrue);  // no BATCH_RES_SHOW clears it
  EXPECT_TRUE(Log.Has("Загрузка указанного файла cfg /cfg/KO.cfg"));
  EXPECT_TRUE(Log.Has("Расчёт хэш-суммы \"ON\""));
  EXPECT_TRUE(Log.Has("Не найден датасет \"NONE\". Файл \"/other/b.xml\" будет исключен из логического контроля."));
  EXPECT_TRUE(Log.Has("Хэш-суммы посчитаны"));
}

TEST_F(HiddenRun, OutcomesOfTheJobsThatStopEarlyOrLinkOnly) {
  struct Case {
    const char* name;
    const char* job;
    int status;
    const char* logged;
    std::vector<std::string> steps;
  };
  const std::string kOn = "switches warn on nesootv on";
  const Case cases[] = {
      {"no switch: linked only",
       "<J><ConfigFile>/cfg/KO.cfg</ConfigFile><DATA><F><Path>/in/a</Path><DataSet>K</DataSet></F></DATA></J>",
       ecSuccess, "Даные найдены, формируем DATASET", {"new", "cfg /cfg/KO.cfg", kOn, "link 0 /in/a K ", "new"}},
      {"named CFG missing", "<J><ConfigFile>/cfg/missing.cfg</ConfigFile><HashCtrl>ON</HashCtrl><DATA/></J>",
       ecBatchFailed, "Не найден файл конфигуратор!", {"new", "new"}},
      {"no CFG named", "<J><DATA/></J>", ecSuccess,
       "Не указан конфигуратор метаданных. Загружен кофигуратор по умолчанию Default.cfg",
       {"new", "cfg /prog/Metadata/Default.cfg", kOn, "new"}},
      {"no DATA", "<J><HashCtrl>ON</HashCtrl></J>", ecBatchFailed,
       "Не найдена ветка с именем DATA, работа программы прекращена!", {"new", "cfg /prog/Metadata/Default.cfg", kOn, "new"}},
      {"a data file missing",
       "<J><HashCtrl>ON</HashCtrl><DATA><F><Path>/in/missing</Path><DataSet>K</DataSet></F>"
       "<F><Path>/in/b</Path><DataSet>K</DataSet></F></DATA></J>",
       ecBatchFailed, "Не нaйден файл \"/in/missing\".",
       {"new", "cfg /prog/Metadata/Default.cfg", kOn, "link 0 /in/missing K ", "link 1 /in/b K ", "new"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Host.Steps.clear();
    EXPECT_EQ(RunHiddenJob(ReadHiddenRunJob(c.job), Host), c.status);
    EXPECT_TRUE(Log.Has(c.logged));
    EXPECT_EQ(Host.Steps, c.steps);
  }
}

TEST_F(HiddenRun, AJobThatIsNotWellFormedOrACfgThatDoesNotLoadFails) {
  TTempFolder dir;
  WriteFileAtomic(dir.File("job.xml"), "<Job><ConfigFile>/cfg/KO.cfg</Job>");
  EXPECT_EQ(RunHiddenJob(dir.File("job.xml"), Host), ecBatchFailed);
  EXPECT_TRUE(Log.Has("Ошибка чтения файла задания"));
  EXPECT_TRUE(Host.Steps.empty());
  Host.LoadError = "Секция SESSIONINFO не найдена";
  WriteFileAtomic(dir.File("job.xml"), "<Job><HashCtrl>ON</HashCtrl><DATA/></Job>");
  EXPECT_EQ(RunHiddenJob(dir.File("job.xml"), Host), ecBatchFailed);
  EXPECT_TRUE(Log.Has("Секция SESSIONINFO не найдена"));
  EXPECT_EQ(Host.Steps.back(), "new");
}

TEST_F(HiddenRun, AnEntityOrAnExternalDtdIsNeverFetchedOrExpanded) {
  const THiddenRunJob job = ReadHiddenRunJob(
      "<!DOCTYPE J SYSTEM \"http://example.invalid/j.dtd\" [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
      "<J><ConfigFile>&x;</ConfigFile></J>");
  EXPECT_TRUE(job.HasConfigFile);
  EXPECT_EQ(job.ConfigFile.find("root"), std::string::npos);
}

}  // namespace
}  // namespace zavek
