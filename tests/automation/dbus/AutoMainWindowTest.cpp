// The main window behind the automation's IZavekApp members, without a bus:
// Show and Hide reach the window, the automatic linking and the refresh run
// on its linking page.
#include <gtest/gtest.h>

#include "app/AppProject.h"
#include "app/ApplicationInit.h"
#include "app/MDAppProject.h"
#include "automation/core/AutoObject.h"
#include "automation/dbus/AutoMainWindow.h"
#include "ui/qt/MainWindow4.h"
#include "project/Project.h"
#include "services/RunFolders.h"
#include "ui/qt/MainWindowLinkingPage.h"

namespace zavek {
namespace {

TEST(AutoMainWindow, TheMembersReachTheRealWindow) {
  TMainWindowPresenter::THooks hooks;
  hooks.ShowWorkModeDialog = [](std::string&) { return 0; };
  TMainWindow4 window(GetAppParams(), ProgramFolders(), hooks);
  window.SetWorkModeAtFirstShow(false);
  TAutoMainWindow face(window);
  EXPECT_FALSE(face.Visible());
  EXPECT_EQ(face.Handle(), 0u) << "no native window before the first show";
  face.Show();
  EXPECT_TRUE(face.Visible());
  EXPECT_NE(face.Handle(), 0u);
  face.RefreshTrees();
  face.LinksAuto();
  EXPECT_EQ(window.LinkingPage()->Page().LinkedFileCount(), 0) << "nothing to link without a CFG";
  face.Hide();
  EXPECT_FALSE(face.Visible());
}

// A CFG loaded by a client is named in the title, as a load from the
// window names it.
TEST(AutoMainWindow, TheRefreshAfterACfgLoadNamesTheCfgInTheTitle) {
  const TAppProjectFactory restore = SetAppProjectFactory([](TAppParams& Params) { return std::make_unique<TMDAppProject>(Params); });
  TMDApplicationInit app;
  TMainWindowPresenter::THooks hooks;
  hooks.ShowWorkModeDialog = [](std::string&) { return 0; };
  TMainWindow4 window(app, hooks);
  window.SetWorkModeAtFirstShow(false);
  TAutoMainWindow face(window);
  dynamic_cast<TMDAppProject&>(*app.GetCurrProject()).Project().SetMetadataFileName("/data/cfg/Sample.cfg");
  face.RefreshTrees();
  EXPECT_EQ(window.windowTitle().toStdString(), "Кальвента (Режим ПЛ). ЗаВеК ПЛ. (Штатная конфигурация /data/cfg/Sample.cfg)");
  SetAppProjectFactory(restore);
}

}  // namespace
}  // namespace zavek
