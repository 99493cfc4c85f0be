// The window program the executable installs: it serves exactly the modes
// whose windows are registered, never the run without windows.
#include "ui/qt/QtWindowProgram.h"

#include <functional>

#include <gtest/gtest.h>

#include "app/ApplicationInit.h"
#include "app/ExitCodes.h"
#include "services/AppParams.h"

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
  // The mode's windows get the run parameters and the application object
  // they are run with.
  TAppParams params;
  TMDApplicationInit app;
  const TAppParams* got = nullptr;
  const TMDApplicationInit* gotApp = nullptr;
  program.SetModeWindows(wmCfgEdit,
                         [&](TAppParams& P, TMDApplicationInit* App, const std::function<void()>&, TStopSignals*) {
                           got = &P;
                           gotApp = App;
                           return ++ran, 42;
                         });
  program.SetModeWindows(
      wmNone, [&](TAppParams&, TMDApplicationInit*, const std::function<void()>&, TStopSignals*) { return ++ran, 1; });
  EXPECT_TRUE(program.Serves(wmCfgEdit));
  EXPECT_FALSE(program.Serves(wmNone));
  EXPECT_EQ(program.Run(wmCfgEdit, params, &app, {}, nullptr), 42);
  EXPECT_EQ(got, &params);
  EXPECT_EQ(gotApp, &app);
  EXPECT_EQ(program.Run(wmNone, params, nullptr, {}, nullptr), ecModeUnavailable);
  EXPECT_EQ(program.Run(wmInteractive, params, nullptr, {}, nullptr), ecModeUnavailable);
  EXPECT_EQ(ran, 1);
  // The test runner's application stays the one of the process.
  EXPECT_FALSE(program.HasApplication());
  program.SetModeWindows(wmCfgEdit, {});
  EXPECT_FALSE(program.Serves(wmCfgEdit));
}

// The start-up's hold on the run parameters ends where the mode's windows
// say they are ready, once, and a mode that never says so gets a callable
// that does nothing rather than an empty one.
TEST(QtWindowProgram, HandsTheEndOfTheStartUpToTheModesWindows) {
  int argc = 1;
  char name[] = "zavek";
  char* argv[] = {name, nullptr};
  TQtWindowProgram program(argc, argv);
  TAppParams params;
  int done = 0;
  bool doneBeforeReturn = false;
  program.SetModeWindows(wmInteractive, [&](TAppParams&, TMDApplicationInit*, const std::function<void()>& StartUpDone,
                                            TStopSignals*) {
    StartUpDone();
    doneBeforeReturn = done == 1;
    return 0;
  });
  EXPECT_EQ(program.Run(wmInteractive, params, nullptr, [&] { ++done; }, nullptr), 0);
  EXPECT_TRUE(doneBeforeReturn);
  program.SetModeWindows(wmCfgEdit, [](TAppParams&, TMDApplicationInit*, const std::function<void()>& StartUpDone,
                                        TStopSignals*) {
    StartUpDone();
    return 7;
  });
  EXPECT_EQ(program.Run(wmCfgEdit, params, nullptr, {}, nullptr), 7);
  EXPECT_EQ(done, 1);
}

}  // namespace
}  // namespace zavek
