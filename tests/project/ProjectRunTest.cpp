#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ProjectTestSupport.h"
#include "TestSupport.h"
#include "project/Project.h"
#include "project/ProjectLinks.h"
#include "services/FileRoutines.h"
#include "services/ServicesTestSupport.h"
#include "session/SessionSeams.h"

namespace zavek {

namespace {

// Links with files whose hashes the test chooses; EnableAll is counted.
struct TFakeLinks final : IProjectLinks {
  int Enabled = 0;
  int EnableAllCalls = 0;
  std::vector<TLinkedFile> Files;
  int EnabledCount() override { return Enabled; }
  void EnableAll() override {
    ++EnableAllCalls;
    Enabled = 2;
  }
  std::vector<TLinkedFile> LinkedFiles() override { return Files; }
};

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
  TFakeLinks links;
  links.Files = {{"/d/a.txt", ""}, {"/d/b.txt", "ab12"}, {"/d/c.txt", ""}, {"/d/e.txt", ""}};
  project.Links = &links;
  EXPECT_FALSE(project.CheckHashInSession(false));
  EXPECT_EQ(CountEntries(log, "не была посчитана хэш-сумма."), 0);
  EXPECT_FALSE(project.CheckHashInSession(true));
  EXPECT_EQ(CountEntries(log, "не была посчитана хэш-сумма."), 3);
  EXPECT_TRUE(log.Has("файл \"/d/c.txt\" не была посчитана хэш-сумма."));
  links.Files = {{"/d/b.txt", "ab12"}};
  EXPECT_TRUE(project.CheckHashInSession(true));
  EXPECT_TRUE(project.SessionFace().CheckHashInSession(true));
}

TEST(ProjectRun, WithoutEnabledOperationsYesChecksAllAndNoDeclines) {
  struct Case {
    int answer;
    bool result, prepared;
    int enableAll;
  };
  for (const Case& c : {Case{mrNo, false, false, 0}, Case{mrYes, false, true, 1}}) {
    SCOPED_TRACE(c.answer);
    TParamsGuard params;
    TMainThreadGuard main;
    TRecordingDialogs dialogs(c.answer);
    TMDProject project;
    TFakeLinks links;
    project.Links = &links;
    // "Да" prepares; the copy of a project without operations then fails
    // to load, which the preparation reports.
    EXPECT_EQ(project.PrepareRun(), c.result);
    EXPECT_EQ(project.IsPrepared(), c.prepared);
    EXPECT_EQ(links.EnableAllCalls, c.enableAll);
    ASSERT_GE(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Shown[0].Text, "Не выбрано ни одной операции для проверки! Проверить все?");
    if (c.prepared) {
      EXPECT_EQ(dialogs.Shown.back().Text.rfind("TMDProject.PrepareRun: ", 0), 0u);
    }
    std::error_code ec;
    std::filesystem::remove(TMDProject::CfgCopyFileName(), ec);
  }
}

}  // namespace
}  // namespace zavek
