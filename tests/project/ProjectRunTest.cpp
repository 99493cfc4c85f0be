#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ProjectTestSupport.h"
#include "GoldenFile.h"
#include "TestSupport.h"
#include "metadata/cfg/MDCreater.h"
#include "metadata/cfg/MDReader.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "metadata/model/MDOMetadata.h"
#include "project/Project.h"
#include "services/FileRoutines.h"
#include "services/ServicesTestSupport.h"
#include "session/SessionSeams.h"

namespace zavek {

namespace {

int CountEntries(const TCapturedLog& log, const std::string& part) {
  int n = 0;
  for (const auto& e : log.Entries) n += e.Text.find(part) != std::string::npos;
  return n;
}

// The output folder in a temporary folder for the test's sessions.
struct TOutputGuard {
  TTempFolder Dir{"zavek_out"};
  std::string Previous = OutputDir();
  TOutputGuard() { SetOutputDir(Dir.Path() + "/"); }
  ~TOutputGuard() { SetOutputDir(Previous); }
};

TEST(ProjectRun, WithoutReadyOperationsTheRunIsRefused) {
  TParamsGuard params;
  TOutputGuard out;
  TMainThreadGuard main;
  TRecordingDialogs dialogs;
  TCapturedLog log;
  TMDProject project;
  CreateSessionDirectory(true);
  EXPECT_FALSE(project.Run(false));
  const std::string text =
      "Нет готовых для выполнения операций.\r\n(Возможные причины: не ко всем наборам операции привязаны файлы с "
      "данными).";
  ASSERT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_EQ(dialogs.Shown[0].Text, text);
  EXPECT_GE(CountEntries(log, text), 1);
  EXPECT_FALSE(project.MasterStep().IsRunControl);
}

TEST(ProjectRun, ResultsAreSavedOnTheFirstAndThirdCall) {
  TParamsGuard params;
  TOutputGuard out;
  TMainThreadGuard main;
  TMDProject project;
  CreateSessionDirectory(true);
  const std::string saved = OutputDir() + CurrentSessionDir() + "Project.xml";
  std::vector<bool> written;
  for (int call = 0; call < 3; ++call) {
    std::filesystem::remove(saved);
    project.CalcResult();
    written.push_back(std::filesystem::exists(saved));
  }
  EXPECT_EQ(written, (std::vector<bool>{true, false, true}));
}

TEST(ProjectRun, EveryLinkedFileWithoutHashIsLogged) {
  TCapturedLog log;
  TMDProject project;
  TLinkedFiles files;
  TMDDatasetURL& k1 = AddLinkedDSKO(project, "K1");
  TMDDatasetURL& k2 = AddLinkedDSKO(project, "K2");
  files.Link(k1, "/d/a.txt");
  files.Link(k1, "/d/b.txt", "ab12");
  files.Link(k2, "/d/c.txt");
  TMDFile& last = files.Link(k2, "/d/e.txt");
  EXPECT_FALSE(project.CheckHashInSession(false));
  EXPECT_EQ(CountEntries(log, "не была посчитана хэш-сумма."), 0);
  EXPECT_FALSE(project.CheckHashInSession(true));
  EXPECT_EQ(CountEntries(log, "не была посчитана хэш-сумма."), 3);
  EXPECT_TRUE(log.Has("файл \"/d/c.txt\" не была посчитана хэш-сумма."));
  for (auto& f : files.Files) f->SetHashCalc("ab12");
  EXPECT_TRUE(project.CheckHashInSession(true));
  last.SetHashCalc("");
  EXPECT_FALSE(project.SessionFace().CheckHashInSession(false));
}

TEST(ProjectRun, WithoutEnabledOperationsYesChecksAllAndNoDeclines) {
  struct Case {
    int answer;
    bool result, prepared, enabled;
  };
  for (const Case& c : {Case{mrNo, false, false, false}, Case{mrYes, false, true, true}}) {
    SCOPED_TRACE(c.answer);
    TParamsGuard params;
    TMainThreadGuard main;
    TRecordingDialogs dialogs(c.answer);
    TMDProject project;
    TMDDSLink& link = project.Links().AddNew<TMDDSLink>();
    link.EnabledLink = false;
    // "Да" prepares; the copy of a project whose one operation reads
    // nothing then fails to load, which the preparation reports.
    EXPECT_EQ(project.PrepareRun(), c.result);
    EXPECT_EQ(project.IsPrepared(), c.prepared);
    EXPECT_EQ(link.EnabledLink, c.enabled);
    ASSERT_GE(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Shown[0].Text, "Не выбрано ни одной операции для проверки! Проверить все?");
    if (c.prepared) {
      EXPECT_EQ(dialogs.Shown.back().Text.rfind("TMDProject.PrepareRun: ", 0), 0u);
    }
    std::error_code ec;
    std::filesystem::remove(TMDProject::CfgCopyFileName(), ec);
  }
}

// A project built from the fixture CFG of two operations, its metadata
// loaded in the facade.
struct TBuiltProject {
  TParamsGuard Params;
  TCapturedLog Log;
  TMDProject Project;
  TFakeProjectApplication App{&Project};
  TBuiltProject() {
    InstallMDCreater();
    EXPECT_TRUE(Project.LoadMetadataTambrix(TestDataPath("project/twojoins.cfg"), true, false));
    Project.BuildMDTambrix();
  }
  ~TBuiltProject() { SetDefaultMDCreaterFactory(nullptr); }
};

TEST(ProjectRun, TheRunTimeObjectsNeedTheFacadeAndOneOperationPerEnabledLink) {
  TBuiltProject b;
  ASSERT_EQ(b.Project.CountListLink(), 2);
  // The designer's operations no longer match the loaded copy.
  b.Project.Links().AddNew<TMDDSLink>();
  struct Case {
    TMetadataTAMBRIX* facade;
    const char* message;
  };
  const Case cases[] = {
      {nullptr, "Неопределен экземпляр TMetadataTAMBRIX"},
      {&b.Project.MDTambrix(),
       "Ошибка! Загружен CFG файл с количеством операций отличным от количества подготовленных проектировщиком"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      b.Project.PrepareMDTambrixForRun(c.facade);
      ADD_FAILURE() << "no failure";
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST(ProjectRun, UnknownFilesAreThoseOfTheDefaultPlaceholderAndTheVirtualOperations) {
  TBuiltProject b;
  TMDProject& p = b.Project;
  TLinkedFiles files;
  auto& placeholder = p.DefaultLink().ListDatasetURL().AddNew<TMDDatasetKOURLFake>();
  files.Link(placeholder, "/d/doc.pdf", "aa");
  files.Link(placeholder, "/d/gone.pdf");
  files.Files.pop_back();  // its file went: the link has no source file

  auto& v = p.ListDS().AddNew<TMDDatasetBase>();
  v.SetMDName("V1");
  v.IsVirtual = true;
  TMDDSLink& link = p.Links().AddNew<TMDDSLink>();
  link.IsVirtual = true;
  auto& side = link.ListDatasetURL().AddNew<TMDVirtualDatasetKOURL>();
  side.Init(v);
  files.Link(side, "/d/v1.txt");

  p.InitFilesUnknown();
  const TMDEFileInfos& unknown = p.MDTambrix().Metadata()->FilesUnknown();
  ASSERT_EQ(unknown.Count(), 2);
  EXPECT_EQ(unknown[0]->Attrs()->FullName(), "/d/doc.pdf");
  EXPECT_EQ(unknown[1]->Attrs()->FullName(), "/d/v1.txt");
}

}  // namespace
}  // namespace zavek
