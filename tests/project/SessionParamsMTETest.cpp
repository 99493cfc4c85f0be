#include "project/SessionParamsMTE.h"

#include <gtest/gtest.h>

#include <climits>

namespace zavek {
namespace {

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
  EXPECT_EQ(s.MTWTCpuAffMask, INT32_MIN);
  s.SetItemMTWTCpuAffMask(32, true);
  EXPECT_EQ(s.MTWTCpuAffMask, INT32_MIN + 1);
  EXPECT_TRUE(s.GetItemMTWTCpuAffMask(0));
  s.SetItemMTSTCpuAffMask(3, false);
  EXPECT_EQ(s.MTSTCpuAffMask, -9);
  EXPECT_FALSE(s.GetItemMTSTCpuAffMask(35));
}

}  // namespace
}  // namespace zavek
