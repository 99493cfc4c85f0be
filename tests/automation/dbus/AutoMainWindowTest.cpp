// The main window behind the automation's IZavekApp members, without a bus:
// Show and Hide reach the window, the automatic linking and the refresh run
// on its linking page.
#include <gtest/gtest.h>

#include "automation/core/AutoObject.h"
#include "automation/dbus/AutoMainWindow.h"
#include "ui/qt/MainWindow4.h"
#include "ui/qt/MainWindowLinkingPage.h"

namespace zavek {
namespace {

TEST(AutoMainWindow, TheMembersReachTheRealWindow) {
  TMainWindowPresenter::THooks hooks;
  hooks.ShowWorkModeDialog = [](std::string&) { return 0; };
  TMainWindow4 window(hooks);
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

}  // namespace
}  // namespace zavek
