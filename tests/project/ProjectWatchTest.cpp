#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "ProjectTestSupport.h"
#include "TestSupport.h"
#include "platform/Hash.h"
#include "project/Project.h"
#include "services/ServicesTestSupport.h"

namespace zavek {
namespace {

using namespace std::chrono_literals;

void WriteInPlace(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A project on a CFG file in a temporary folder, current in an application,
// watched through the test thread's queue; dialogs answer with Answer.
struct TWatchedProject {
  TTempFolder Dir{"zavek_cfgwatch"};
  TMainThreadGuard Main;
  TTestProject Project;
  TFakeProjectApplication App{&Project};
  TRecordingDialogs Dialogs;
  std::string Cfg = Dir.File("control.cfg");

  explicit TWatchedProject(int answer = mrNone) : Dialogs(answer) {
    WriteInPlace(Cfg, "first version");
    Project.SetMetadataFileName(Cfg);
    Project.UpdateHASHForCFG();
  }
  // Lets the watcher's events reach the project: until the number of
  // questions was shown, or a short while when none is expected.
  void Settle(size_t questions = 0) {
    auto limit = std::chrono::steady_clock::now() + (questions ? 3000ms : 300ms);
    Main.Queue.ProcessUntil([&] {
      return (questions && Dialogs.Shown.size() >= questions) || std::chrono::steady_clock::now() > limit;
    });
    Main.Queue.ProcessMessagesFor(100ms);
  }
};

TEST(ProjectCfgWatch, KeepsTheSha512OfTheLoadedFile) {
  TWatchedProject w;
  EXPECT_EQ(w.Project.HashCfgFileInClass(), Sha512Hex("first version"));
  EXPECT_EQ(w.Project.HashCfgFileInClass().size(), 128u);
  EXPECT_TRUE(w.Project.CheckDifferentHASH());
  WriteInPlace(w.Cfg, "second version");
  EXPECT_FALSE(w.Project.CheckDifferentHASH());
}

TEST(ProjectCfgWatch, AChangeDuringLocksIsAskedOnceAtTheLastUnlock) {
  TWatchedProject w;
  w.Project.LockControlFile();
  w.Project.LockControlFile();
  WriteInPlace(w.Cfg, "changed behind our back");
  w.Project.UnLockControlFile();
  EXPECT_TRUE(w.Dialogs.Shown.empty()) << "a lock is still held";
  w.Project.UnLockControlFile();
  w.Settle();
  ASSERT_EQ(w.Dialogs.Shown.size(), 1u);
  const TTaskMessage& q = w.Dialogs.Shown[0];
  EXPECT_EQ(q.Title, "Конфигурационный файл изменён!");
  EXPECT_EQ(q.Caption, "Предупреждение");
  EXPECT_EQ(q.Text.rfind("После предыдущего сеанса контроля был изменён конфигурационный файл: " + w.Cfg + ".", 0), 0u);
  ASSERT_EQ(q.CustomButtons.size(), 2u);
  EXPECT_EQ(q.CustomButtons[0].Caption, "Продолжить");
  EXPECT_EQ(q.CustomButtons[1].Caption, "Перезапустить");
  // "Продолжить" accepts the changed file: later unlocks ask nothing.
  EXPECT_EQ(w.Project.HashCfgFileInClass(), Sha512Hex("changed behind our back"));
  EXPECT_EQ(w.Project.LockCount(), 0);
  w.Project.LockControlFile();
  w.Project.UnLockControlFile();
  w.Project.UnLockControlFile();  // never below zero
  EXPECT_EQ(w.Project.LockCount(), 0);
  EXPECT_EQ(w.Dialogs.Shown.size(), 1u);
}

TEST(ProjectCfgWatch, TheWatcherAsksForAChangeOfTheCfgAloneAndNotUnderALock) {
  TWatchedProject w;  // taking the hash started the watch on the CFG's folder
  WriteInPlace(w.Dir.File("sibling.cfg"), "another file");
  w.Settle();
  EXPECT_TRUE(w.Dialogs.Shown.empty());

  w.Project.LockControlFile();
  WriteInPlace(w.Cfg, "changed under a lock");
  w.Settle();
  EXPECT_TRUE(w.Dialogs.Shown.empty());
  w.Project.CheckLockCount();  // the window becomes active again: the difference is asked at once
  ASSERT_EQ(w.Dialogs.Shown.size(), 1u);
  EXPECT_EQ(w.Dialogs.Shown[0].Text.rfind("После предыдущего", 0), 0u);

  WriteInPlace(w.Cfg, "changed while watched");
  w.Settle(2);
  ASSERT_EQ(w.Dialogs.Shown.size(), 2u);
  EXPECT_EQ(w.Dialogs.Shown[1].Text.rfind("Во время текущего", 0), 0u);
}

TEST(ProjectCfgWatch, ADeletedCfgIsAskedByTheWatcherNotByAnUnlock) {
  TWatchedProject w(mrIgnore);  // "Выбрать другой"
  int chooseOther = 0;
  w.Main.Queue.SetHandler([&](TMessage& m) { chooseOther += m.Kind == kMsgChooseOtherCfg; });
  w.Project.LockControlFile();
  std::filesystem::remove(w.Cfg);
  w.Settle();  // the deletion arrives while locked
  w.Project.UnLockControlFile();  // a missing file counts as unchanged
  EXPECT_TRUE(w.Dialogs.Shown.empty());
  WriteInPlace(w.Dir.File("gone.cfg"), "x");
  std::filesystem::remove(w.Dir.File("gone.cfg"));
  w.Settle(1);
  ASSERT_GE(w.Dialogs.Shown.size(), 1u);
  EXPECT_EQ(w.Dialogs.Shown[0].Title, "Конфигурационный файл удалён!");
  EXPECT_EQ(w.Dialogs.Shown[0].CustomButtons[1].Caption, "Выбрать другой");
  w.Main.Queue.ProcessMessages();
  EXPECT_GE(chooseOther, 1);
}

// A question that cannot be put: the presenter fails with its own message.
class TFailingDialogs final : public DialogPresenter {
 public:
  TFailingDialogs() : FPrevious(&Dialogs()) { SetDialogPresenter(this); }
  ~TFailingDialogs() override { SetDialogPresenter(FPrevious); }
  int ShowTaskMessage(const TTaskMessage&) override {
    ++Asked;
    throw Exception("окно вопроса недоступно");
  }
  std::atomic<int> Asked{0};

 private:
  DialogPresenter* FPrevious;
};

// The watcher's events have nobody to report to, so a reload that fails
// leaves the session as it was and the failure in the program log.
TEST(ProjectCfgWatch, AReloadThatFailsReachesTheLogWithItsMessage) {
  TWatchedProject w;
  TFailingDialogs failing;
  TCapturedLog log;
  WriteInPlace(w.Cfg, "changed while watched");
  const auto limit = std::chrono::steady_clock::now() + 3000ms;
  w.Main.Queue.ProcessUntil([&] { return failing.Asked > 0 || std::chrono::steady_clock::now() > limit; });
  w.Main.Queue.ProcessMessagesFor(100ms);
  ASSERT_GT(failing.Asked, 0) << "the change was seen";
  EXPECT_TRUE(log.Has("Сбой перезагрузки конфигурационного файла \"" + w.Cfg + "\".\r\nокно вопроса недоступно"));
  EXPECT_EQ(w.Project.HashCfgFileInClass(), Sha512Hex("first version")) << "the known state is unchanged";
}

TEST(ProjectCfgWatch, WithoutAStoredHashNothingIsEverDifferent) {
  TWatchedProject w;
  TTestProject fresh;
  fresh.SetMetadataFileName(w.Cfg);
  WriteInPlace(w.Cfg, "changed");
  EXPECT_TRUE(fresh.CheckDifferentHASH());
}

TEST(ProjectCfgWatch, RestartingOnACfgThatNoLongerLoadsLeavesTheSessionAsItWas) {
  TParamsGuard params;
  TWatchedProject w(mrIgnore);  // "Перезапустить"
  w.Project.MasterStep().SetPathCfg("kept.cfg");
  WriteInPlace(w.Cfg, "not a metadata file");
  EXPECT_FALSE(w.Project.ReloadCFG(w.Cfg, true));
  EXPECT_TRUE(w.App.NewSessions.empty());
  EXPECT_EQ(w.Project.MasterStep().PathCfg(), "kept.cfg");
  EXPECT_EQ(w.Project.MetadataFileName(), w.Cfg);
  EXPECT_EQ(w.Project.HashCfgFileInClass(), Sha512Hex("not a metadata file"));
  EXPECT_EQ(w.Project.LockCount(), 0);
}

}  // namespace
}  // namespace zavek
