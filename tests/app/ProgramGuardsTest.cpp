/*
 * Checks what a starting program asks before it goes on: an installation lock and a folder lock,
 * enough free disk space, a sleep inhibitor and the switches on the command line. The guards work
 * on real files in a temporary folder, taken by Acquire and given back by Release, and refusals
 * are read from a dialog recorder. Free space comes from a callback, so no disk has to be full.
 */
#include "app/ProgramGuards.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "app/ProgramRun.h"
#include "platform/FileIO.h"
#include "services/ServicesTestSupport.h"

namespace zavek {
namespace {

class Guards : public ::testing::Test {
 protected:
  std::string Folder() const { return dir.Path() + "/"; }
  TTempFolder dir{"zavek_guards"};
  TRecordingDialogs dialogs;
};

TEST_F(Guards, HoldBothLocksAndRemoveTheFolderLockOnRelease) {
  // A file left by a run that ended without clean-up is no lock.
  std::filesystem::create_directories(dir.File("Temp"));
  WriteFileAtomic(dir.File("Temp/_Lock.tmp"), "stale bytes of an earlier run");
  TProgramGuards guards(Folder());
  ASSERT_EQ(guards.Acquire(), gaAcquired);
  // Lock as UTF-16 little-endian, 8 bytes; the length is passed because the string would otherwise
  // end at its first zero byte.
  EXPECT_EQ(ReadWholeFile(dir.File("Temp/_Lock.tmp")), std::string("L\0o\0c\0k\0", 8));
  EXPECT_TRUE(IsFileLockHeld(guards.InstanceLockPath()));
  guards.Release();
  EXPECT_FALSE(std::filesystem::exists(dir.File("Temp/_Lock.tmp")));
  EXPECT_FALSE(IsFileLockHeld(guards.InstanceLockPath()));
  EXPECT_TRUE(dialogs.Shown.empty());
}

TEST_F(Guards, SecondHolderIsRefusedWithItsMessageAndHoldsNothing) {
  struct Case {
    bool HoldInstance;  // else only the folder lock is held
    TGuardResult Result;
    const char* Text;
  };
  const Case cases[] = {
      {true, gaInstanceRunning, "Программа уже запущена."},
      {false, gaFolderHeld, "ЗаВеК из этой директории уже запущен под учетной записью другого пользователя."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    dialogs.Shown.clear();
    TProgramGuards first(Folder());
    ASSERT_EQ(first.Acquire(), gaAcquired);
    // The other user's run holds only the folder: free the installation.
    TLockedFile folderOnly;
    if (!c.HoldInstance) {
      first.Release();
      ASSERT_EQ(folderOnly.Open(dir.File("Temp/_Lock.tmp"), true), TLockedFile::orOpened);
    }
    TProgramGuards second(Folder());
    EXPECT_EQ(second.Acquire(), c.Result);
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Shown[0].Text, c.Text);
    EXPECT_EQ(dialogs.Shown[0].Kind, tmkInformation);
    // The refused one took nothing: once the holder is gone, a third starts.
    second.Release();
    // Releasing a refused guard must leave the holder's file in place.
    EXPECT_TRUE(std::filesystem::exists(dir.File("Temp/_Lock.tmp")));
    // Runs in both cases, so the folder case releases first a second time, and the instance case
    // closes a file it never opened.
    first.Release();
    folderOnly.Close();
    // Not released by hand: its destructor has to free both locks, or the next case's
    // first.Acquire fails.
    TProgramGuards third(Folder());
    EXPECT_EQ(third.Acquire(), gaAcquired);
  }
}

TEST_F(Guards, FreeSpaceNeedIsThreeHundredMebibytes) {
  struct Case {
    int64_t Free;
    bool Passes;
  };
  // 300 * 1024 * 1024 = 314572800 passes and one byte less does not; 1 << 40 needs the 64-bit
  // type.
  const Case cases[] = {{314572800, true}, {314572799, false}, {0, false}, {int64_t(1) << 40, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Free);
    dialogs.Shown.clear();
    TCapturedLog log;
    EXPECT_EQ(CheckStartFreeSpace(Folder(), [&](const std::string&) { return c.Free; }), c.Passes);
    if (c.Passes) {
      EXPECT_TRUE(dialogs.Shown.empty());
      continue;
    }
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Shown[0].Kind, tmkError);
    EXPECT_EQ(dialogs.Shown[0].Text, "Недостаточно свободного пространства на диске «" + dir.Path() +
                                         "» \r\n(необходимо не менее 300Мб). Работа ЗаВеК прекращена.");
  }
}

TEST(SleepInhibitor, NeverStopsTheProgram) {
  // Where logind runs it holds the inhibitor; elsewhere it is simply off.
  TSleepInhibitor inhibitor;
  // This folder exists where systemd is the running init. There the test makes no claim, since
  // logind may still refuse.
  if (!std::filesystem::exists("/run/systemd/system")) {
    EXPECT_FALSE(inhibitor.Active());
  }
}

}  // namespace
}  // namespace zavek

namespace zavek {
namespace {

TEST(StartSwitches, ASwitchIsADashOrSlashAndItsNameInAnyCase) {
  struct Case {
    std::vector<std::string> Args;
    bool Present;
  };
  // One leading sign is dropped and the whole rest compared, so --AUTO leaves -AUTO and fails, as
  // does the longer AUTOX.
  const Case cases[] = {
      {{"-AUTO"}, true},   {{"/auto"}, true},  {{"x", "-Auto"}, true}, {{"AUTO"}, false},
      {{"-AUTOX"}, false}, {{"-"}, false},     {{"--AUTO"}, false},    {{}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Args.empty() ? "" : c.Args.back());
    EXPECT_EQ(HasSwitch(c.Args, "AUTO"), c.Present);
  }
}

}  // namespace
}  // namespace zavek
