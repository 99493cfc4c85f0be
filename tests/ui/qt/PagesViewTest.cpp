// Smoke tests of the sessions and carriers pages on the offscreen platform,
// the carrier deleted into a private desktop trash.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>

#include "QtTestSupport.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "platform/FileIO.h"
#include "services/RunFolders.h"
#include "ui/presenters/common/FakeServices.h"
#include "ui/qt/PagesView.h"

namespace zavek {
namespace {

namespace fs = std::filesystem;

// Runs the carriers page over a real folder tree in a temporary directory. The host below answers
// most calls with fixed values and passes the move to trash on to the Qt host, so the deletion
// really happens on disk. The test points XDG_DATA_HOME into the temporary directory before
// anything is deleted, drives the page through its tree and button, then looks for the carrier in
// the trash and restores the variable.
class TTrashCarriersHost final : public ICarriersPageHost {
 public:
  // Inside the initializers' parentheses Out and Real name the parameters, which hide the members.
  // Real is kept as a reference, so the Qt host has to outlive this one.
  TTrashCarriersHost(std::string Out, TQtCarriersHost& Real) : Out(std::move(Out)), Real(Real) {}
  std::string OutCDFolder() override { return Out; }
  bool FolderFilesAccessible(const std::string&) override { return true; }
  bool MoveToTrash(const std::string& Folder) override { return Real.MoveToTrash(Folder); }
  std::optional<std::string> ChooseTarget(const std::string&) override { return std::nullopt; }
  std::string ResourcesText() override { return {}; }
  std::string OutputFolder() override { return {}; }
  std::string ServiceFile() override { return {}; }
  void NewSession() override {}
  void LockControlFile() override {}
  void UnLockControlFile() override {}
  void BeginProgress(int32_t, const std::string&) override {}
  void IncProgress() override {}
  void EndProgress() override {}
  std::string Out;
  TQtCarriersHost& Real;
};

TEST(CarriersPageView, DeleteMovesTheCarrierIntoThePrivateTrash) {
  TTempFolder dir;
  const std::string data = dir.File("data");
  const char* old = std::getenv("XDG_DATA_HOME");
  // Copied before setenv, which may invalidate the pointer getenv returned; old itself is used
  // later just as a null test.
  const std::string previous = old ? old : "";
  ::setenv("XDG_DATA_HOME", data.c_str(), 1);
  fs::create_directories(dir.File("_OutCD/02.01.2023 10.20.30/CD1/inf"));
  WriteFileAtomic(dir.File("_OutCD/02.01.2023 10.20.30/CD1/inf/HInfo.dat"), "info");
  test::TFakeServices fakes;
  TQtCarriersHost real(fakes.Services, ProgramFolders(), {}, {});
  TTrashCarriersHost host(dir.File("_OutCD/"), real);
  TCarriersPagePresenter presenter(host);
  presenter.Refresh();
  TCarriersPageView view(presenter);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  EXPECT_EQ(view.Tree()->model()->data(view.Tree()->model()->index(0, 0)).toString().toStdString(),
            "02.01.2023 10:20:30");
  // A carrier row first: then its commands are offered, on the buttons and
  // in the tree's menu.
  auto* remove = test::Child<QPushButton>(view, "ButtonDelCarrier");
  ASSERT_NE(remove, nullptr);
  // With no current row the delete command has nothing to act on, so the button has to go grey.
  view.Tree()->setCurrentIndex({});
  EXPECT_FALSE(remove->isEnabled());
  view.Tree()->setCurrentIndex(view.Tree()->model()->index(0, 0));
  EXPECT_TRUE(remove->isEnabled());
  std::vector<std::string> menu;
  for (QAction* a : view.CarrierMenu()->actions()) menu.push_back(a->text().toStdString());
  EXPECT_EQ(menu, (std::vector<std::string>{"Удалить носитель", "Переместить носитель"}));
  view.UpdateCommands(true);
  EXPECT_FALSE(remove->isEnabled()) << "not while the program updates";
  view.UpdateCommands(false);
  test::TScriptedDialogs dialogs;
  // Two dialogs are answered in this order: the confirmation, then the success message.
  dialogs.Expect("Вы уверены, что хотите удалить носитель", mrYes).Expect("Носитель успешно удален!", mrOk);
  test::ClickButton(view, "ButtonDelCarrier");
  // The session folder goes as a whole, not just CD1 inside it: the trash entry bears the
  // session's name and keeps the path below it.
  EXPECT_FALSE(fs::exists(dir.File("_OutCD/02.01.2023 10.20.30")));
  EXPECT_TRUE(fs::exists(data + "/Trash/files/02.01.2023 10.20.30/CD1/inf/HInfo.dat"));
  EXPECT_EQ(view.Tree()->model()->rowCount(), 0);
  // A variable that was unset is removed again rather than left as an empty string.
  if (old) ::setenv("XDG_DATA_HOME", previous.c_str(), 1);
  else ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace zavek
