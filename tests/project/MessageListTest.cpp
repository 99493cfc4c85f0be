#include "project/MessageList.h"

#include <gtest/gtest.h>

namespace zavek {
namespace {

TEST(ProjectMessages, IncreasingCodeTakesTheFirstFreeOneFromTheStart) {
  TMDCollectErrors errors;
  for (int32_t code : {1000, 1001, 1003}) errors.AddNewErrorIncreaseCode(code);
  EXPECT_EQ(errors.AddNewErrorIncreaseCode(1000)->CodeError, 1002);
  EXPECT_EQ(errors.AddNewErrorIncreaseCode(1000)->CodeError, 1004);
  EXPECT_EQ(errors.AddNewError()->CodeError, 0);
  EXPECT_EQ(errors.AddNewError()->CodeError, 0);  // no search without increase
}

TEST(ProjectMessages, RowsOrderCriticalitiesByKindAndLeaveInformationEmpty) {
  TMDCollectErrors errors;
  TCfgRows rows;
  errors.GetResultMetadataInfo(rows);
  EXPECT_TRUE(rows.empty());  // no items, no section

  errors.SetMDCaption("OLMDATASETMETADATA\\DATASET\\ERRORS");
  TMDError* e = errors.AddNewErrorIncreaseCode(1100);
  e->Description = "a;b";
  e->HintCorrection = "fix";
  e->CriticalErrorESD = eclInformation;
  e->CriticalErrorESD2 = eclSkipFile;
  e->CriticalErrorEVI = eclContinue;
  e->CriticalErrorEVI2 = eclStopOper;
  e->LevelLogESD = llDECISION_MAKING;
  e->LevelLogEVI = llDEVELOPER;
  errors.GetResultMetadataInfo(rows);
  EXPECT_EQ(rows, (TCfgRows{"", "OLMDATASETMETADATA\\DATASET\\ERRORS;1", "1;1100;a\\;b;fix;;5;1;3;1;3"}));
}

}  // namespace
}  // namespace zavek
