// The protocols plugged into a real control session: a silent batch run of
// a CFG fixture with the level protocols, the table protocol and the output
// info installed the way start-up installs them.
#include "reports/SessionReports.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <regex>

#include "logging/Logger2Read.h"
#include "reports/OutInfo.h"
#include "reports/Report.h"
#include "reports/TableReport.h"
#include "reports/UserInfo.h"
#include "runtime/MDEIndex.h"
#include "services/LibraryLoad.h"
#include "session/SessionFakes.h"

namespace zavek::testing {
namespace {

namespace fs = std::filesystem;

TEST(UserInfo, SecurityIdentifiersInTheirTextForm) {
  struct Case {
    TSecurityId sid;
    const char* text;  // nullptr: refused
  };
  TSecurityId wide;
  wide.Authority = {0x01, 0, 0, 0, 0, 0x2a};
  wide.SubAuthorities = {7};
  TSecurityId revision2 = UnixUserSid(5);
  revision2.Revision = 2;
  TSecurityId tooLong;
  tooLong.SubAuthorities.assign(16, 1);
  TSecurityId nt;
  nt.Authority = {0, 0, 0, 0, 0, 5};
  nt.SubAuthorities = {21, 1, 2, 3, 500};
  const Case cases[] = {
      {UnixUserSid(1000), "S-1-22-1-1000"},
      {UnixUserSid(4294967295u), "S-1-22-1-4294967295"},
      {nt, "S-1-5-21-1-2-3-500"},
      {wide, "S-1-0x01000000002a-7"},
      {TSecurityId{}, "S-1-0"},
      {revision2, nullptr},
      {tooLong, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "refused");
    std::string text = "kept";
    EXPECT_EQ(GetTextualSid(c.sid, text), c.text != nullptr);
    EXPECT_EQ(text, c.text ? c.text : "kept");
  }
  std::string user, sid;
  GetCurrentUserNameAndSid(user, sid);
  EXPECT_EQ(sid, "S-1-22-1-" + std::to_string(getuid()));
  if (!user.empty()) {
    EXPECT_TRUE(std::regex_match(user, std::regex(R"(\S+ \(.*\))"))) << user;
  }
}

class SessionReports : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareSilentSession(dir, logger, folders);
    GetAppParams().ExecAUTO = true;
    fs::create_directories(dir.File("forms"));
    for (enumReportPartKinds kind : {rpkMain, rpkPart1, rpkPart2, rpkPart3, rpkPart4, rpkPart5})
      ASSERT_TRUE(RestoreFileFromResource(dir.File("forms/" + std::string(ReportTemplateName(kind)))));
    ASSERT_TRUE(RestoreFileFromResource(dir.File("forms/tabtempl.dat")));
    services = SessionServicesDefaults();
    InstallSessionReports(services, tableReport, dir.File("forms") + "/");
    services.RunKinds = nullptr;  // the session's own single-threaded run
  }
  void TearDown() override {
    GetAppParams().ExecAUTO = savedAuto;
    SetProtocolFolder("");
  }

  void LoadConversion() {
    const std::string cfg = TestDataPath("session/conv.cfg");
    tambrix.SetMetadata(test::LoadPreparedMetadata(cfg, tambrix.RunParams()));
    tambrix.SetFileNameLoaded(cfg);
    const std::string path = dir.File("CL_1.TXT");
    fs::copy_file(TestDataPath("session/CL_conv.TXT"), path);
    auto& ops = *dynamic_cast<TMDEOperations*>(tambrix.Metadata()->OperationsExec());
    TMDEFileInfo* f = ops.Items(0)->DataSetsKO().DSKOByDSKOId("KO_CL")->Files.Add();
    f->Attrs()->SetFullName(path);
    f->Attrs()->SetFileName("CL_1.TXT");
    f->Attrs()->FileSize = static_cast<int64_t>(fs::file_size(path));
    // The presentation of the data (ЭСД read as ЭСД), which the project's
    // facade works out in a project run.
    ops.Items(0)->DataSets().Items(0)->SetTypeOperationData(todESDasESD);
  }

  TParamsScope params;
  bool savedAuto = GetAppParams().ExecAUTO;
  TRunFolders folders;
  TTempFolder dir{"sessrep"};
  // The session reads the process's run parameters: its metadata is loaded
  // for them.
  TMetadataTAMBRIX tambrix{GetAppParams()};
  TLogger2 logger;
  TSessionTableReport tableReport;
  TSessionServices services;
  bool result = false;
};

// Two runs' services installed with forms folders of their own: each run's
// table protocols come from its own folder, whichever was installed last.
TEST(SessionReportsInstall, EachServicesKeepTheFormsFolderTheyWereInstalledWith) {
  TSessionServices a = SessionServicesDefaults(), b = SessionServicesDefaults();
  TSessionTableReport tablesA, tablesB;
  InstallSessionReports(a, tablesA, "/forms/a/");
  InstallSessionReports(b, tablesB, "/forms/b/");
  auto* reportA = dynamic_cast<TSessionTableReport*>(a.TableReport);
  auto* reportB = dynamic_cast<TSessionTableReport*>(b.TableReport);
  ASSERT_NE(reportA, nullptr);
  ASSERT_NE(reportB, nullptr);
  EXPECT_NE(reportA, reportB);
  EXPECT_EQ(reportA->FormsFolder, "/forms/a/");
  EXPECT_EQ(reportB->FormsFolder, "/forms/b/");
}

TEST_F(SessionReports, BatchSessionWritesTheProtocolsOfEveryLevelAndItsOutputInfo) {
  LoadConversion();
  TTestRun run(services, &logger, folders.Choice());
  const std::string log = RunSilentSession(tambrix, run, result);
  const std::string sessionDir = run.Folders().SessionPath();
  ASSERT_TRUE(result) << log;
  EXPECT_TRUE(Contains(log, "ПРОТОКОЛЫ СФОРМИРОВАНЫ.")) << log;

  // The OLM work mode makes all three levels; the session parameters name
  // each main file with its folder and its appendices without.
  const TMDOSessionParams& sp = tambrix.Metadata()->SessionParams();
  struct Level {
    const char* file;
    const std::string& name;
    const std::vector<std::string>& appendices;
  };
  const Level levels[] = {{"ProtocolDM.txt", sp.ProtocolNameDM, sp.ProtocolNameDMApp},
                          {"ProtocolSP.txt", sp.ProtocolNameSP, sp.ProtocolNameSPApp},
                          {"ProtocolDV.txt", sp.ProtocolNameDV, sp.ProtocolNameDVApp}};
  for (const Level& l : levels) {
    SCOPED_TRACE(l.file);
    EXPECT_EQ(l.name, sessionDir + l.file);
    EXPECT_TRUE(FileExists(l.name));
    EXPECT_GT(fs::file_size(l.name), 0u);
    for (const std::string& app : l.appendices) {
      EXPECT_EQ(app.find('/'), std::string::npos) << app;
      EXPECT_TRUE(FileExists(sessionDir + app)) << app;
    }
  }
  // The main protocol has the session's document with its external set.
  const std::string dm = Cp1251ToUtf8(ReadWholeFile(sp.ProtocolNameDM));
  EXPECT_TRUE(Contains(dm, "2.1. Электронный документ (информация)")) << dm;
  EXPECT_TRUE(Contains(dm, "Информация представлена в наборах данных: Файл клиентов.")) << dm;

  // The table protocol of the finished data set's analytic table.
  int tableReports = 0;
  for (const auto& e : fs::directory_iterator(sessionDir))
    tableReports += std::regex_match(e.path().filename().string(), std::regex(R"(.*_TABLE_T_REP\.TXT)")) ? 1 : 0;
  EXPECT_EQ(tableReports, 1);

  TFLOutInfo info;
  ASSERT_EQ(info.Load(sessionDir + "OutInfo.xml"), "");
  EXPECT_EQ(info.METADATAINFO->VERSION, tambrix.Metadata()->Version);
  EXPECT_EQ(info.SESSIONINFO->SID, "S-1-22-1-" + std::to_string(getuid()));
  EXPECT_EQ(info.SESSIONINFO->HASHGOST, "2012");
  EXPECT_EQ(info.SESSIONINFO->HASHLENGTH, "256");
  EXPECT_FALSE(info.SESSIONINFO->ISKOSESSION) << "the OLM work mode";
  ASSERT_EQ(info.DATASETS->Count(), 1);
  const TFLDataset& ds = *info.DATASETS->GetItemDataset(0);
  EXPECT_EQ(ds.ID, "CLIENTS");
  EXPECT_EQ(ds.OPERATIONNUMB, "1");
  EXPECT_EQ(ds.FLAGFINISH, 1);
  for (int level = 0; level < 3; ++level) {
    SCOPED_TRACE(level);
    const TFLItemProtocol* p = info.PROTOCOLS->GetItemProtocol(level);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->MAINFILE, levels[level].file);
    EXPECT_EQ(p->APPFILES->APPFILE()->FileList, levels[level].appendices);
  }
}

}  // namespace
}  // namespace zavek::testing
