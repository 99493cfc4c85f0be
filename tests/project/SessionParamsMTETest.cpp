/*
 * Checks how thread, worker, buffer and affinity settings travel between a project's own record
 * and the program's run parameters. Values come into the record from the program, and on the way
 * back a value is written if its automatic flag is off. The last test runs the other link: a
 * fitting lowers the program's worker count, and the restore then consults the current project's
 * flag.
 */
#include "project/SessionParamsMTE.h"

#include <gtest/gtest.h>

#include <climits>

#include "ProjectTestSupport.h"
#include "TestSupport.h"
#include "project/Project.h"
#include "session/MTEParams.h"

namespace zavek {
namespace {

// Leaves the automatic flags as TMTEValues sets them, which is on; a test that needs a value of
// its own has to switch the matching flag off.
TMTEValues Computed() {
  TMTEValues v;
  v.SysCoreCount = 8;
  v.ThreadCount = 6;
  v.ThreadWorkerCount = 12;
  v.BuffSizeInMb = 64;
  v.MTWTCpuAffMask = 0xFF;
  v.MTSTCpuAffMask = 0x0F;
  v.ThreadCountMin = 1;
  v.ThreadCountMax = 8;
  return v;
}

TEST(SessionParamsMTE, ADefaultObjectFillsItselfFirstAndWritesOnlyTheFlags) {
  TMDSessionPatamsMTE s;
  EXPECT_TRUE(s.IsDefaultValue());
  TMTEValues run = Computed();
  run.IsAutoThreadCount = false;
  run.ThreadCount = 3;  // in force, differs from nothing the project chose
  // The untouched record copies run first, taking the switched-off flag and the 3, and then saves
  // them back. Without that first copy its own flag, still on, would replace the one in run.
  s.SaveMTEParams(run);
  EXPECT_FALSE(s.IsDefaultValue());
  EXPECT_EQ(s.SysCoreCount, 8);
  EXPECT_FALSE(run.IsAutoThreadCount);  // the flag it took is written back
  EXPECT_EQ(run.ThreadCount, 3);
}

TEST(SessionParamsMTE, OnlyValuesWhoseFlagIsOffAreWritten) {
  TMDSessionPatamsMTE s;
  s.InitMTEParams(Computed());
  s.IsAutoThreadCount = false;
  s.ThreadCount = 2;
  s.BuffSizeInMb = 999;  // its flag stays on
  TMTEValues run = Computed();
  s.SaveMTEParams(run);
  EXPECT_FALSE(run.IsAutoThreadCount);
  EXPECT_EQ(run.ThreadCount, 2);
  EXPECT_EQ(run.BuffSizeInMb, 64);
}

TEST(SessionParamsMTE, MaskBitsWrapAtThirtyTwo) {
  TMDSessionPatamsMTE s;
  s.MTWTCpuAffMask = 0;
  s.SetItemMTWTCpuAffMask(31, true);
  // Bit 31 is the sign bit of the 32-bit mask, so setting it alone gives the lowest negative
  // value.
  EXPECT_EQ(s.MTWTCpuAffMask, INT32_MIN);
  s.SetItemMTWTCpuAffMask(32, true);
  // Index 32 wraps to bit 0 and adds 1, leaving bit 31 as it was.
  EXPECT_EQ(s.MTWTCpuAffMask, INT32_MIN + 1);
  EXPECT_TRUE(s.GetItemMTWTCpuAffMask(0));
  s.SetItemMTSTCpuAffMask(3, false);
  // With all bits set the mask is -1; clearing bit 3, worth 8, gives -9. Index 35 below wraps to
  // the same bit, 35 - 32 = 3.
  EXPECT_EQ(s.MTSTCpuAffMask, -9);
  EXPECT_FALSE(s.GetItemMTSTCpuAffMask(35));
}

// A machine of the given cores with 1 GB free.
TMTEHostSource Machine(int32_t Cores) {
  // Cores is captured by value, so the returned source stays usable after this call has ended.
  return [Cores] { return TMTEHostFacts{Cores, 1000000000ULL, 1000000000ULL}; };
}

TEST(SessionParamsMTE, AProjectTakesTheComputedDefaultsAndWritesBackOnlyItsOwnChoices) {
  const TAppParams params;
  TMTEParams p(params, {Machine(4), {}, 0});
  TMDSessionPatamsMTE s;
  InitFromProgramMTE(s, p);
  EXPECT_EQ(s.SysCoreCount, 4);
  EXPECT_EQ(s.ThreadCount, 4);
  EXPECT_EQ(s.ThreadWorkerCount, 8);
  EXPECT_EQ(s.BuffSizeInMb, 32);
  EXPECT_EQ(s.ThreadCountMax, 16);
  EXPECT_TRUE(s.IsAutoThreadCount);

  s.IsAutoThreadCount = false;
  s.ThreadCount = 3;
  s.ThreadWorkerCount = 5;  // its flag stays on: the program's count stays
  SaveToProgramMTE(s, p);
  EXPECT_FALSE(p.IsAutoThreadCount());
  EXPECT_EQ(p.ThreadCount(), 3);
  EXPECT_TRUE(p.IsAutofThreadWorkerCount());
  EXPECT_EQ(p.ThreadWorkerCount(), 8);
  EXPECT_EQ(p.BuffSizeInMb(), 0) << "the buffer follows the fitting";
}

// The fitting lowers the worker count of the 1 GB machine; the restore takes
// the automatic flag back from the current project unless its settings are
// the defaults.
TEST(SessionParamsMTE, TheRestoreKeepsTheCurrentProjectsOwnWorkerChoice) {
  TTestProject project;
  const TMTEParams program(project.RunParams(), {Machine(8), {}, 0});
  TFakeProjectApplication app(&project);
  TMTEFitInput in;
  in.DataSetCount = 1;
  in.DataSetKOCount = 1;
  in.AppMode = apmZAVEKOLM;
  struct Case {
    const char* name;
    bool projectDefault;
    bool autoWorkers;  // after the restore
  };
  const Case cases[] = {{"default project settings", true, true}, {"the project's own choice", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMDSessionPatamsMTE& own = project.SessionPatamsMTE();
    // The project outlives the loop pass, so its settings go back to the defaults before each
    // case.
    own.InitMTEParams(TMTEValues{});
    if (!c.projectDefault) {
      // Filling the record from the program makes it differ from the defaults; otherwise the
      // restore would disregard the flag cleared next.
      InitFromProgramMTE(own, program);
      own.IsAutofThreadWorkerCount = false;
    }
    TMTEParams p(GetAppParams(), {Machine(8), &CurrentProjectMTEAutoFlags});
    TCapturedLog log;
    p.Fit(in);
    // If the fitting had not lowered the count, there would be nothing to restore and the check
    // below would prove nothing.
    ASSERT_TRUE(p.IsShortedThreadWorkerCount());
    p.RestoreThreadsCount();
    EXPECT_EQ(p.IsAutofThreadWorkerCount(), c.autoWorkers);
  }
}

}  // namespace
}  // namespace zavek
