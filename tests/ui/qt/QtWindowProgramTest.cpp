// The window program the executable installs: it serves exactly the modes
// whose windows are registered, never the run without windows.
#include "ui/qt/QtWindowProgram.h"

#include <gtest/gtest.h>

#include "app/ExitCodes.h"

namespace zavek {
namespace {

TEST(QtWindowProgram, ServesTheModesWhoseWindowsAreRegisteredAndNoOther) {
  int argc = 1;
  char name[] = "zavek";
  char* argv[] = {name, nullptr};
  TQtWindowProgram program(argc, argv);
  for (TWindowMode m : {wmNone, wmInteractive, wmCfgEdit, wmAutoWindow, wmConsilens, wmEmbedding})
    EXPECT_FALSE(program.Serves(m)) << WindowModeName(m);
  int ran = 0;
  program.SetModeWindows(wmCfgEdit, [&] { return ++ran, 42; });
  program.SetModeWindows(wmNone, [&] { return ++ran, 1; });
  EXPECT_TRUE(program.Serves(wmCfgEdit));
  EXPECT_FALSE(program.Serves(wmNone));
  EXPECT_EQ(program.Run(wmCfgEdit), 42);
  EXPECT_EQ(program.Run(wmNone), ecModeUnavailable);
  EXPECT_EQ(program.Run(wmInteractive), ecModeUnavailable);
  EXPECT_EQ(ran, 1);
  // The test runner's application stays the one of the process.
  EXPECT_FALSE(program.HasApplication());
  program.SetModeWindows(wmCfgEdit, {});
  EXPECT_FALSE(program.Serves(wmCfgEdit));
}

}  // namespace
}  // namespace zavek
