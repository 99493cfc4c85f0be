// The request data sets: "Добавить" and "Сделать копию" add a data set with
// its request and its virtual link after OK, and any other answer leaves the
// project as it was; "Удалить" takes the set, its link and its file links
// away after "Да" only.
#include "ui/presenters/mainwindow/RequestDataSets.h"

#include <gtest/gtest.h>

#include "carriers/MDCarrier.h"
#include "carriers/MDFile.h"
#include "carriers/MasterFileLink.h"
#include "project/DSLink.h"
#include "project/DatasetURL.h"
#include "project/DataSet.h"
#include "project/DataSetList.h"
#include "project/FieldAttribute.h"
#include "project/InstanceList.h"
#include "project/Project.h"
#include "project/SessionMetadata.h"
#include "project/ProjectTestSupport.h"

namespace zavek {
namespace {

// Drives the adding, copying and deleting of request data sets with lambdas in place of the dialog
// and the question, so the test picks every answer. The fixture starts each test with one virtual
// set, VDATASET001, that carries request data but has no link. Adding and copying hand an already
// prepared instance to the lambda and return the new set for the answer 1, null for the others
// tried. Deleting starts from a URL of the link, asks its question and then removes what hangs on
// the set.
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
    // Present in the source only so that its absence from the copy can be checked.
    r.Comment = "не копируется";
  }
  // Must stay above Source: members are initialised in order of declaration, and Source is bound
  // to a set that Project creates.
  TTestProject Project;
  TMDDatasetBase& Source;
};

TEST_F(RequestDataSets, ACancelledCopyLeavesNoTrace) {
  // The request dialog returns 2 from its Cancel and 0 from a Save stopped by a blank field;
  // neither may keep the copy.
  for (int answer : {2, 0}) {
    const int sets = Project.ListDS().Count(), links = Project.Links().Count();
    int shown = 0;
    // The comma counts the call and then returns the answer, so the checks cover a copy that
    // really was offered.
    EXPECT_EQ(DuplicateRequestDataSet(Project, Source, [&](TMDItemInstance&) { return ++shown, answer; }), nullptr);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Project.ListDS().Count(), sets);
    EXPECT_EQ(Project.Links().Count(), links);
    // The next free name is still 002, so the dropped copy has not used up a number.
    EXPECT_EQ(Project.GenVirtualDSName(), "VDATASET002");
  }
}

TEST_F(RequestDataSets, ACopyTakesTheRequestAndGetsAVirtualLink) {
  std::string seenNumber;
  TMDDatasetBase* copy = DuplicateRequestDataSet(Project, Source, [&](TMDItemInstance& Instance) {
    // Read inside the dialog call, which shows that the request is copied before the user sees it
    // and not after OK.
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
  // The identifier is not copied: it is built from the new set's name and the suffix _RI.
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

TEST_F(RequestDataSets, ANewRequestIsNamedAfterItsSetAndCancelLeavesNoTrace) {
  for (int answer : {2, 0}) {
    EXPECT_EQ(AddRequestDataSet(Project, [&](TMDItemInstance&) { return answer; }), nullptr);
    // The one set left is the fixture's Source.
    EXPECT_EQ(Project.ListDS().Count(), 1);
    EXPECT_EQ(Project.Links().Count(), 0);
  }
  std::string shownId;
  TMDDatasetBase* added = AddRequestDataSet(Project, [&](TMDItemInstance& Instance) {
    shownId = Instance.RequestInfo().RequestID;
    // Typed while the dialog is open; the check on added below finds it, so the lambda works on
    // the instance that is kept.
    Instance.RequestInfo().RequestNumber = "7";
    return 1;
  });
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(shownId, "VDATASET002_RI");
  EXPECT_EQ(added->MDName(), "VDATASET002");
  EXPECT_TRUE(added->IsVirtual);
  EXPECT_EQ(added->ItemInstance().UsingVersion, uvDECISION_MAKING);
  EXPECT_EQ(added->ItemInstance().TypeDataset, tdUnkStruct);
  EXPECT_EQ(added->ItemInstance().RequestInfo().RequestNumber, "7");
  ASSERT_EQ(Project.Links().Count(), 1);
  TMDDSLink* link = Project.Links().GetItemLink(0);
  ASSERT_EQ(link->ListDatasetURL().Count(), 2);
  // The URL at index 1 leads back to the request set; the deletion test picks its URL by the same
  // index.
  EXPECT_EQ(RequestDataSetOf(Project, *link->GetDSURL(1)), added);
}

TEST_F(RequestDataSets, DeletingARequestTakesItsLinkAndFreesItsFilesOnlyAfterYes) {
  TMDDatasetBase* added = AddRequestDataSet(Project, [](TMDItemInstance&) { return 1; });
  ASSERT_NE(added, nullptr);
  added->SetMDCaption("Запрос 7");
  TMDDSLink* link = Project.Links().GetItemLink(0);
  TMDDatasetURL* ko = link->GetDSURL(1);
  TMDCarrierSession carriers;
  TMDCarrier& carrier = carriers.CollectCarrier().AddCarrier("", "", "/d/", false, true, "*.*", nullptr);
  TMDFile* file = carrier.AddFile("/d/a.xml", "", "", true, 1, "/d/", "", false);
  ko->CollectFilesMaster().AddFile(file, nullptr);
  // Adding the file to the URL's collection is what marks it as linked. Without this check the
  // final IsLink() being false would prove nothing.
  ASSERT_TRUE(file->IsLink());

  std::vector<std::string> asked;
  auto answer = [&](bool Yes) {
    // Yes is captured by value because the inner lambda outlives the call that made it; asked is
    // shared, so both answers record into one list.
    return [&asked, Yes](const std::string& Question) { return asked.push_back(Question), Yes; };
  };
  EXPECT_FALSE(DeleteRequestDataSet(Project, *ko, answer(false)));
  EXPECT_EQ(Project.ListDS().Count(), 2);
  EXPECT_EQ(Project.Links().Count(), 1);
  EXPECT_TRUE(file->IsLink());

  // link and ko are not to be used after this call, as the link is gone from the project. file
  // belongs to the carrier and can still be asked.
  EXPECT_TRUE(DeleteRequestDataSet(Project, *ko, answer(true)));
  // Two equal entries, one from the refusal and one from the consent; the question quotes the
  // caption, not the VDATASET name.
  EXPECT_EQ(asked, (std::vector<std::string>(2, "Удалить набор данных \"Запрос 7\"?")));
  EXPECT_EQ(Project.ListDS().Count(), 1);
  EXPECT_EQ(Project.Links().Count(), 0);
  EXPECT_FALSE(file->IsLink());
}

}  // namespace
}  // namespace zavek
