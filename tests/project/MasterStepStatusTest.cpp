#include "project/MasterStepStatus.h"

#include <gtest/gtest.h>

namespace zavek {
namespace {

TEST(MasterStepStatus, AnotherLevelStartsAtPageOneTheSameLevelChangesNothing) {
  TMDMasterStepStatus s;
  s.StartMode = smAddFolder;
  s.PageIndex = 4;
  s.UpdateAppMode(stLvlKO);
  EXPECT_EQ(s.PageIndex, 4);
  EXPECT_EQ(s.StartMode, smAddFolder);
  s.UpdateAppMode(stLvlOLM);
  EXPECT_EQ(s.PageIndex, 1);
  EXPECT_EQ(s.StartMode, smNone);
  EXPECT_TRUE(s.IsWorkAsOLM());
}

TEST(MasterStepStatus, CarrierPathShowsOnlyForACarrierStartAndResetKeepsTheLevel) {
  TMDMasterStepStatus s;
  s.StartMode = smAddFolder;
  s.SetPathCarrier("/media/c");
  EXPECT_EQ(s.PathCarrier(), "");
  s.StartMode = smAddCarrierByZAVEK;
  EXPECT_EQ(s.PathCarrier(), "/media/c");

  s.UpdateAppMode(stLvlTORV);
  s.NumberOfCompletedTasks = 3;
  s.IsRunControl = true;
  s.SetPathCfg("a.cfg");
  s.Reset();
  EXPECT_TRUE(s.IsWorkAsTORV());
  EXPECT_EQ(s.NumberOfCompletedTasks, 3);
  EXPECT_EQ(s.PageIndex, 0);
  EXPECT_FALSE(s.IsRunControl);
  EXPECT_EQ(s.PathCfg(), "");
}

}  // namespace
}  // namespace zavek
