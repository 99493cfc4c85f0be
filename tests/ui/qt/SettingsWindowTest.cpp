// Smoke tests of the settings dialog on the offscreen platform.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>

#include "QtTestSupport.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "project/SessionInfo.h"
#include "ui/presenters/FakeServices.h"
#include "ui/qt/SettingsWindow.h"

namespace zavek {
namespace {

using test::Child;

class TSmokeSettingsHost final : public ISettingsHost {
 public:
  std::string ResultsFolder() override { return Results; }
  void SetResultsFolder(const std::string& F) override { Results = F; }
  std::string ServiceFolder() override { return Service; }
  void SetServiceFolder(const std::string& F) override { Service = F; }
  TProcessPriority Priority() override { return ppNormal; }
  bool SetPriority(TProcessPriority, std::string&) override { return true; }
  bool FolderWritable(const std::string&, std::string&) override { return true; }
  void ClearSessionHashes() override {}
  bool TestArchiver(const std::string&, const std::string&, const std::string&, std::string&) override { return true; }
  std::string Results = "/srv/out/", Service = "/srv/tmp/";
};

TEST(SettingsWindowSmoke, TheInspectionLevelListsThreePagesAndApplyStoresTheTypedText) {
  TSettingsPresenter::ForgetAppliedFolders();
  TMDProject project;
  TSmokeSettingsHost host;
  test::TFakeServices fakes;
  TSettingsPresenter::TOptions options;
  options.ShowPageList = true;
  TSettingsPresenter presenter(project, host, options);
  TSettingsWindow window(presenter, fakes.Services);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_EQ(window.windowTitle().toStdString(), "Настройки");
  EXPECT_EQ(Child<QListWidget>(window, "PageList")->count(), 3);
  Child<QLineEdit>(window, "LabeledKOName")->setText("Банк");
  fakes.Files.Answer = "/srv/tmp2";
  Child<QListWidget>(window, "PageList")->setCurrentRow(1);
  Child<QLineEdit>(window, "leDirTmp")->setText("/srv/tmp2");
  test::ClickButton(window, "bApply");
  EXPECT_EQ(project.SessionInfo().KOName, "Банк");
  EXPECT_EQ(host.Service, "/srv/tmp2/");
  EXPECT_FALSE(window.isVisible());
  TSettingsPresenter::ForgetAppliedFolders();
}

TEST(SettingsWindowSmoke, OtherLevelsShowTheContextAloneWithoutTheHiddenField) {
  TMDProject project;
  TSmokeSettingsHost host;
  test::TFakeServices fakes;
  TSettingsPresenter::TOptions options;
  options.ShowIdIvsTorv = false;
  TSettingsPresenter presenter(project, host, options);
  TSettingsWindow window(presenter, fakes.Services);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_EQ(window.windowTitle().toStdString(), "Информация о контексте проверки");
  EXPECT_EQ(window.findChild<QListWidget*>("PageList"), nullptr);
  EXPECT_EQ(window.findChild<QLineEdit*>("cxTextEditIdIvsTorv"), nullptr);
}

}  // namespace
}  // namespace zavek
