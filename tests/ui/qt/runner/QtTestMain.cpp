// The main of the window tests: as every test executable's, in a program
// folder of the process's own; besides, a home of its own inside that folder
// (HOME, XDG_CONFIG_HOME, XDG_RUNTIME_DIR, the runtime folder 0700), so no
// test reads or writes the settings of the person running them, and the
// program's GUI application on the offscreen platform unless another one is
// asked for. A listing of the tests (--gtest_list_tests) makes no GUI
// application: the test command lists them before any window may be shown.
// The window tests of one binary share that folder: a main window closed with
// "Да" keeps the session there and marks the program as closing, so each test
// gets the folder's service files back as it found them and the mark taken
// off (TKeptProgramFiles). The classes of the project and its carriers are
// registered by name, as the program's start-up does before any window, so
// that a window closed in any test can keep its session.
#include <stdlib.h>     // setenv
#include <sys/stat.h>   // mkdir

#include <gmock/gmock.h>

#include <optional>
#include <string>

#include "KeptProgramFiles.h"
#include "OwnProgramFolder.h"
#include "app/FileViewer.h"
#include "carriers/CarrierClasses.h"
#include "project/ModelFiles.h"
#include "ui/qt/GuiApplication.h"

namespace {

void MakePrivateFolder(const std::string& path, mode_t mode) {
  ::mkdir(path.c_str(), mode);
  ::chmod(path.c_str(), mode);
}

void UsePrivateHome(const std::string& folder) {
  const std::string home = folder + "/home";
  MakePrivateFolder(home, 0700);
  MakePrivateFolder(home + "/.config", 0700);
  MakePrivateFolder(folder + "/runtime", 0700);
  ::setenv("HOME", home.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", (folder + "/runtime").c_str(), 1);
}

class TKeptBetweenTests final : public testing::EmptyTestEventListener {
 public:
  explicit TKeptBetweenTests(std::string Folder) : FFolder(std::move(Folder)) {}
  void OnTestStart(const testing::TestInfo&) override { FKept.emplace(FFolder); }
  void OnTestEnd(const testing::TestInfo&) override {
    FKept.reset();
    zavek::ProgramClosing() = false;
  }

 private:
  std::string FFolder;
  std::optional<zavek::test::TKeptProgramFiles> FKept;
};

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = zavek::test::EnterOwnProgramFolder(argc, argv);
  testing::InitGoogleMock(&argc, argv);
  if (folder.empty()) return RUN_ALL_TESTS();  // the listing
  UsePrivateHome(folder);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  testing::UnitTest::GetInstance()->listeners().Append(new TKeptBetweenTests(folder));
  zavek::RegisterProjectClasses();
  zavek::RegisterCarrierClasses();
  int status;
  {
    zavek::TGuiApplication gui(argc, argv);
    status = RUN_ALL_TESTS();
  }
  zavek::test::LeaveOwnProgramFolder(folder);
  return status;
}
