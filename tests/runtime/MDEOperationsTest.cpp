// The execution-time operation list of one metadata.
#include <gtest/gtest.h>

#include <set>

#include "MDEOperationRig.h"

namespace zavek::test {
namespace {

TEST(MDEOperations, PositionLookupCountsFromOne) {
  TMDEOperations list;
  TMDEOperation* a = list.Add();
  TMDEOperation* b = list.Add();
  EXPECT_EQ(list.ODSByNPP(1), a);
  EXPECT_EQ(list.ODSByNPP(2, {fbiExceptionIfNull}), b);
  // With two operations, 0 and 3 lie just outside the valid range 1 to 2.
  for (int32_t n : {0, 3}) {
    EXPECT_EQ(list.ODSByNPP(n), nullptr);
    EXPECT_EQ(ErrorOf([&] { list.ODSByNPP(n, {fbiExceptionIfNull}); }),
              "Сбой получения операции по прядковому номеру.\r\nОперация с номером \"" + std::to_string(n) +
                  "\" не найдена.");
  }
  // Unlike ODSByNPP, OperIndexOf counts from zero: b is number 2 but index 1.
  EXPECT_EQ(list.OperIndexOf(b), 1);
  TMDEOperation stranger;
  EXPECT_EQ(list.OperIndexOf(&stranger), -1);
}

TEST(MDEOperations, StatisticsIdsAreNewEachSession) {
  TMDEOperations list;
  list.Add();
  list.Add();
  // The set lives across both rounds, so four ids must differ, not just the two of one session.
  std::set<std::string> seen;
  for (int round = 0; round < 2; ++round) {
    list.StatOperID_Set();
    for (int32_t i = 0; i < list.Count(); ++i) {
      EXPECT_EQ(list.Items(i)->OperID.rfind("ID", 0), 0u);
      EXPECT_EQ(list.Items(i)->OperID.size(), 34u);
      // insert reports false in second when the id was already seen.
      EXPECT_TRUE(seen.insert(list.Items(i)->OperID).second);
    }
  }
  list.StatOperID_Clear();
  EXPECT_TRUE(list.Items(0)->OperID.empty());
  EXPECT_TRUE(list.Items(1)->OperID.empty());
}

// A worker's duplicate carries the run state of the source's operations and
// keeps its own lists.
TEST(MDEOperations, DuplicateTakesTheRunStateOfTheSource) {
  TOutputRig r;
  // The values set here are distinctive, so finding them in the duplicate shows they were carried
  // over.
  r.Op->OperID = "IDsession";
  r.Op->SetStatIndex(4);
  r.DS->SetFileNameSave("out.txt");
  r.DS->FileSaveBadIsEmpty = false;
  r.DS->SetTypeOperationData(todESDasEVI);
  std::unique_ptr<TMDOMetadata> copy = r.Md->Duplicate();
  auto* ops = dynamic_cast<TMDEOperations*>(copy->OperationsExec());
  ASSERT_NE(ops, nullptr);
  ASSERT_EQ(ops->Count(), 1);
  TMDEOperation& d = *ops->Items(0);
  EXPECT_EQ(d.OperID, "IDsession");
  EXPECT_EQ(d.StatIndex(), 4);
  TMDEDataSet& ds = *d.DataSets().Items(0);
  EXPECT_NE(&ds, r.DS);
  // The copied run-time data set must point into the copy's own model; pointing at the source's
  // would tie the worker to another metadata.
  EXPECT_EQ(ds.DataSet, copy->Datasets().Items(0));
  EXPECT_EQ(ds.IdMDEDS, r.DS->IdMDEDS);
  EXPECT_EQ(ds.FileNameSave(), "out.txt");
  EXPECT_FALSE(ds.FileSaveBadIsEmpty);
  EXPECT_EQ(ds.TypeOperationData(), todESDasEVI);
  // The test sets the relation only on the data set, yet the duplicate's operation must report it
  // as its maximum.
  EXPECT_EQ(d.TypeOperationDataMax(), todESDasEVI);
  // Changing the copy afterwards must leave the source's file name alone, which shows the state is
  // not shared.
  ds.SetFileNameSave("other.txt");
  EXPECT_EQ(r.DS->FileNameSave(), "out.txt");
}

}  // namespace
}  // namespace zavek::test
