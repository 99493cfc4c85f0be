// The database-settings file choice and the memory window.
#include <gtest/gtest.h>

#include "ui/presenters/common/FakeServices.h"
#include "ui/presenters/mainwindow/MemoryAvailable.h"
#include "ui/presenters/cfgtree/SelectFileDB.h"

namespace zavek {
namespace {

using namespace std::chrono_literals;

// The relative form is taken from the folder of the CFG given to the constructor: for
// "/prog/Metadata/My.cfg" that is "/prog/Metadata/", so "/prog/Metadata/Db/set.xml" shows as
// "Db/set.xml". Switching back restores the absolute path, and Result hands it out only when
// called with true.
TEST(SelectFileDB, TheChosenFileAbsoluteOrFromTheCfgsFolder) {
  test::TNoFiles files;
  TSelectFileDBPresenter select("/prog/Metadata/My.cfg", files);
  select.ChooseFile();  // cancelled: nothing chosen
  EXPECT_EQ(select.EditText(), "");
  files.Answer = "/prog/Metadata/Db/set.xml";
  select.ChooseFile();
  EXPECT_EQ(select.EditText(), "/prog/Metadata/Db/set.xml");
  select.SetRelative(true);
  EXPECT_EQ(select.EditText(), "Db/set.xml");
  select.SetRelative(false);
  EXPECT_EQ(select.Result(true), "/prog/Metadata/Db/set.xml");
  EXPECT_EQ(select.Result(false), "");
}

TEST(MemoryAvailable, ATickASecondKeepsTheLowestValuesAndStopsOnClose) {
  test::TManualClock clock;
  test::TFakeSystemProbe probe;
  probe.Physical = 8ull << 30;
  probe.Virtual = 100ull << 30;
  // The five extra bytes show that the disk figure drops the remainder: the view still reads "20
  // Gb".
  probe.Disk = (20ull << 30) + 5;
  TMemoryAvailablePresenter memory(probe, clock);
  int refreshes = 0;
  // Set before Open, because Open itself does the first refresh: the count is already 1 before a
  // second has passed.
  memory.OnRefresh = [&] { ++refreshes; };
  EXPECT_EQ(memory.Drives(), (std::vector<std::string>{"/", "/home"}));
  memory.Open();
  EXPECT_EQ(memory.View().MinPhisic, "      8.00 Gb");
  EXPECT_EQ(memory.View().DiskSpace, "20 Gb");
  probe.Physical = 2ull << 30;
  clock.Advance(999ms);
  EXPECT_EQ(refreshes, 1);  // not before the second is up
  clock.Advance(1ms);
  EXPECT_EQ(memory.View().PhisicalMemory, "      2.00 Gb");
  EXPECT_EQ(memory.View().MinPhisic, "      2.00 Gb");
  probe.Physical = 12ull << 30;
  // Choosing a drive causes no refresh of its own; the next tick asks the probe for it. Open and
  // three ticks therefore make exactly 4.
  memory.SetDrive(1);
  clock.Advance(1000ms);
  EXPECT_EQ(memory.View().MinPhisic, "      2.00 Gb");  // the lowest stays
  EXPECT_EQ(probe.Asked.back(), "/home");
  memory.SetDrive(-1);
  clock.Advance(1000ms);
  EXPECT_EQ(memory.View().DiskSpace, "");
  EXPECT_EQ(refreshes, 4);
  memory.Close();
  // Close must take the timer away, otherwise the clock would go on calling the presenter.
  EXPECT_EQ(clock.RunningTimers(), 0);
  clock.Advance(5000ms);
  EXPECT_EQ(refreshes, 4);
}

}  // namespace
}  // namespace zavek
