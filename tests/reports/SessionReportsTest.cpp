// The protocols plugged into a real control session: a silent batch run of
// a CFG fixture with the level protocols, the table protocol and the output
// info installed the way start-up installs them.
#include "reports/SessionReports.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <regex>
#include <span>

#include "logging/Logger2Read.h"
#include "reports/OutInfo.h"
#include "reports/Report.h"
#include "reports/TableReport.h"
#include "reports/UserInfo.h"
#include "runtime/MDEIndex.h"
#include "services/LibraryLoad.h"
#include "session/MTEParams.h"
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

// Loads the CFG fixture and delivers the file at Path ("CL_1.TXT") to its
// first operation's clients' set; the operation.
TMDEOperation& LoadWithClients(TMetadataTAMBRIX& Tambrix, const char* Cfg, const std::string& Path) {
  const std::string cfg = TestDataPath(Cfg);
  Tambrix.SetMetadata(test::LoadPreparedMetadata(cfg, Tambrix.RunParams()));
  Tambrix.SetFileNameLoaded(cfg);
  auto& ops = *dynamic_cast<TMDEOperations*>(Tambrix.Metadata()->OperationsExec());
  TMDEFileInfo* f = ops.Items(0)->DataSetsKO().DSKOByDSKOId("KO_CL")->Files.Add();
  f->Attrs()->SetFullName(Path);
  f->Attrs()->SetFileName("CL_1.TXT");
  f->Attrs()->FileSize = static_cast<int64_t>(fs::file_size(Path));
  // The presentation of the data (ЭСД read as ЭСД), which the project's
  // facade works out in a project run.
  ops.Items(0)->DataSets().Items(0)->SetTypeOperationData(todESDasESD);
  return *ops.Items(0);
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
    const std::string path = dir.File("CL_1.TXT");
    fs::copy_file(TestDataPath("session/CL_conv.TXT"), path);
    LoadWithClients(tambrix, "session/conv.cfg", path);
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

// One run of session/pipe.cfg over clients with findings past the error
// limit, single-threaded or through the pipeline with small blocks.
struct TPipeSetting {
  const char* Name;
  bool ThreadsOff;
  int32_t Threads, Workers;
};

// The decision-making protocol and its appendices of the run, by name, with
// the clock's times and the run's own folders masked.
std::map<std::string, std::string> DecisionProtocols(const TSessionServices& Services, const TPipeSetting& S) {
  TTempFolder dir{"sessrep_pipe"};
  TLogger2 logger;
  TRunFolders folders;
  PrepareSilentSession(dir, logger, folders);
  TTestRun run(Services, &logger, folders.Choice());
  TAppParams& p = run.Params();
  p.MThreadsOFF = S.ThreadsOff;
  p.MThreadsCntON = p.MTWorkersCntON = !S.ThreadsOff;
  p.SetMThreadsCntCount(S.Threads);
  p.SetMTWorkersCntCount(S.Workers);
  // Blocks of 1 KB: about a hundred of them, more than the pass copies.
  TMTEParams mte(p, {{}, {}, 1024});
  run.Services().MTE = &mte;
  TRunKindsProbe kinds(logger, run);
  run.Services().RunKinds = &kinds;
  TMetadataTAMBRIX tambrix{p};
  const std::string path = dir.File("CL_1.TXT");
  WriteFileAtomic(path, ClientRecords(1, 3000));
  LoadWithClients(tambrix, "session/pipe.cfg", path).TODMaxUpdate();
  tambrix.Metadata()->OperationModes().ErrorLimit = 10;
  bool result = false;
  const std::string log = RunSilentSession(tambrix, run, result);
  EXPECT_TRUE(result) << log;
  EXPECT_EQ(kinds.Pipelined, S.ThreadsOff ? 0 : 1);
  std::map<std::string, std::string> out;
  static const std::regex kTime("[0-9]{2}:[0-9]{2}:[0-9]{2}");
  for (const auto& e : fs::directory_iterator(run.Folders().SessionPath())) {
    const std::string name = e.path().filename().string();
    if (!name.starts_with("ProtocolDM") || !name.ends_with(".txt")) continue;
    std::string bytes = ReadWholeFile(e.path().string());
    for (const std::string& folder : {dir.Path(), run.Folders().SessionPath()})
      for (size_t at; (at = bytes.find(folder)) != std::string::npos;) bytes.replace(at, folder.size(), "<dir>");
    out[name] = std::regex_replace(bytes, kTime, "<time>");
  }
  return out;
}

// The pipeline writes the single-threaded run's decision-making protocol
// and appendices byte for byte, however many pass copies share the blocks.
// Past the error limit an appendix announces how many records it lists:
// first as the run counted them, then rewritten with the count its listing
// gave and padded to the first line's length, so that the line keeps the
// run's count's length.
TEST_F(SessionReports, ThePipelineWritesTheSingleThreadedRunsDecisionProtocols) {
  const TPipeSetting settings[] = {
      {"single-threaded", true, 0, 0},
      {"8 threads and 8 workers", false, 8, 8},
      {"8 threads and 16 workers", false, 8, 16},
      {"2 threads and 12 workers", false, 2, 12},
  };
  const std::map<std::string, std::string> single = DecisionProtocols(services, settings[0]);
  ASSERT_TRUE(single.count("ProtocolDMP1.txt")) << Cp1251ToUtf8(single.begin()->second);
  // The records shown are fewer than those with findings: the line was
  // rewritten.
  const std::string line = Cp1251ToUtf8(single.at("ProtocolDMP1.txt"));
  EXPECT_TRUE(Contains(line, "Сведения о выявленных несоответствиях в части 20 строк приведены ниже.")) << line;
  for (const TPipeSetting& s : std::span(settings).subspan(1)) {
    SCOPED_TRACE(s.Name);
    const std::map<std::string, std::string> got = DecisionProtocols(services, s);
    EXPECT_EQ(got.size(), single.size());
    for (const auto& [name, bytes] : single) {
      const auto it = got.find(name);
      ASSERT_NE(it, got.end()) << name;
      if (it->second == bytes) continue;
      size_t at = 0;
      while (at < bytes.size() && at < it->second.size() && bytes[at] == it->second[at]) ++at;
      const size_t from = at > 80 ? at - 80 : 0;
      ADD_FAILURE() << name << " differs at byte " << at << "\n got:      "
                    << ::testing::PrintToString(Cp1251ToUtf8(it->second.substr(from, 160))) << "\n expected: "
                    << ::testing::PrintToString(Cp1251ToUtf8(bytes.substr(from, 160)));
    }
  }
}

}  // namespace
}  // namespace zavek::testing
