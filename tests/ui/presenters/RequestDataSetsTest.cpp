// "Сделать копию" of a request data set: OK adds the copy with its request
// and its virtual link; any other answer leaves the project as it was.
#include "ui/presenters/RequestDataSets.h"

#include <gtest/gtest.h>

#include "project/DSLink.h"
#include "project/DataSet.h"
#include "project/DataSetList.h"
#include "project/FieldAttribute.h"
#include "project/InstanceList.h"
#include "project/Project.h"

namespace zavek {
namespace {

// Prepares a project with one virtual data set carrying a filled request, and copies it through
// DuplicateRequestDataSet. The callback plays the request dialog: it gets the instance of the new
// copy, and its return value decides whether the copy stays. 1 keeps it, and the tests try 2 and 0
// as refusals.
struct RequestDataSets : ::testing::Test {
  RequestDataSets() : Source(Project.AddNewDatasetBase()) {
    Source.IsVirtual = true;
    Source.SetMDName("VDATASET001");
    Source.SetMDCaption("Сведения о клиентах");
    Source.ItemInstance().TypeDataset = tdUnkStruct;
    TMDRequestInfo& r = Source.ItemInstance().RequestInfo();
    r.RequestNumber = "12-04/2025";
    r.RequestDate = "01.04.2025";
    r.FilePathInfo = "/srv/requests/12";
    // The one request text here that the copy must drop; the second test expects an empty comment.
    r.Comment = "не копируется";
  }
  // Must stay declared before Source, since members are initialised in this order and Source is
  // created by the project.
  TMDProject Project;
  TMDDatasetBase& Source;
};

TEST_F(RequestDataSets, ACancelledCopyLeavesNoTrace) {
  for (int answer : {2, 0}) {
    const int sets = Project.ListDS().Count(), links = Project.Links().Count();
    int shown = 0;
    // The comma expression counts the call and then returns the answer.
    EXPECT_EQ(DuplicateRequestDataSet(Project, Source, [&](TMDItemInstance&) { return ++shown, answer; }), nullptr);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Project.ListDS().Count(), sets);
    EXPECT_EQ(Project.Links().Count(), links);
    // A refused copy does not use up its name, so 002 is still the next free one.
    EXPECT_EQ(Project.GenVirtualDSName(), "VDATASET002");
  }
}

TEST_F(RequestDataSets, ACopyTakesTheRequestAndGetsAVirtualLink) {
  std::string seenNumber;
  TMDDatasetBase* copy = DuplicateRequestDataSet(Project, Source, [&](TMDItemInstance& Instance) {
    // Read inside the dialog to prove that the request is copied before the user sees it, not
    // after OK.
    seenNumber = Instance.RequestInfo().RequestNumber;
    return 1;
  });
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Project.ListDS().Count(), 2);
  EXPECT_EQ(seenNumber, "12-04/2025");
  EXPECT_EQ(copy->MDName(), "VDATASET002");
  EXPECT_EQ(copy->GetMDCaption(), "Сведения о клиентах - копия");
  EXPECT_TRUE(copy->IsVirtual);
  EXPECT_EQ(copy->ItemInstance().TypeDataset, tdUnkStruct);
  const TMDRequestInfo& r = copy->ItemInstance().RequestInfo();
  EXPECT_EQ(r.RequestID, "VDATASET002_RI");
  EXPECT_EQ(r.RequestDate, "01.04.2025");
  EXPECT_EQ(r.FilePathInfo, "/srv/requests/12");
  EXPECT_EQ(r.Comment, "");
  ASSERT_EQ(Project.Links().Count(), 1);
  TMDDSLink* link = Project.Links().GetItemLink(0);
  ASSERT_NE(link, nullptr);
  EXPECT_TRUE(link->IsVirtual);
  EXPECT_EQ(link->ListDatasetURL().Count(), 2);
}

}  // namespace
}  // namespace zavek
