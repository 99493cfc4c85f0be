// The stop signals: the first one reaches the program's handler outside
// signal context, a second one (or a first one with no handler) ends the
// process as if no handler were installed.
#include "platform/StopSignals.h"

#include <gtest/gtest.h>
#include <signal.h>

#include "platform/Event.h"

namespace zavek {
namespace {

TEST(StopSignals, TheFirstSignalOfEachKindReachesTheHandlerAndIsRemembered) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sig);
    TStopSignals signals;
    TEvent called;
    TStopSignalHandler handler(&signals, [&called] { called.SetEvent(); });
    EXPECT_FALSE(signals.Requested());
    ::raise(sig);
    called.Wait();
    EXPECT_TRUE(signals.Requested());
  }
}

TEST(StopSignalsDeathTest, ASecondSignalEndsTheProcessAtOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        TStopSignals signals;
        TEvent called;
        TStopSignalHandler handler(&signals, [&called] { called.SetEvent(); });
        ::raise(SIGTERM);
        called.Wait();
        ::raise(SIGTERM);
      },
      ::testing::KilledBySignal(SIGTERM), "");
}

TEST(StopSignalsDeathTest, ASignalWithNoHandlerEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        TStopSignals signals;
        ::raise(SIGINT);
        // The watcher ends the process; this thread only waits for it.
        TEvent never;
        never.Wait();
      },
      ::testing::KilledBySignal(SIGINT), "");
}

TEST(StopSignals, HandlersFoundAtInstallationComeBack) {
  struct sigaction before = {};
  ::sigaction(SIGTERM, nullptr, &before);
  { TStopSignals signals; }
  struct sigaction after = {};
  ::sigaction(SIGTERM, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
}  // namespace zavek
