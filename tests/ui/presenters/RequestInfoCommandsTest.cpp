// The request data sets of the linking page: "Добавить" keeps a set only
// after OK, "Изменить" opens the request of the set the reference names,
// "Удалить" asks first and then takes the set, its link and its file links.
#include "ui/presenters/RequestInfoCommands.h"

#include <gtest/gtest.h>

#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "carriers/MDCarrier.h"
#include "carriers/MDFile.h"
#include "carriers/MasterFileLink.h"
#include "platform/FileIO.h"
#include "project/DSLink.h"
#include "project/DataSet.h"
#include "project/DataSetList.h"
#include "project/DatasetURL.h"
#include "project/FieldAttribute.h"
#include "project/InstanceList.h"
#include "project/Project.h"
#include "project/SessionMetadata.h"

namespace zavek {
namespace {

// The external reference of a request data set's link (the one the page's
// right tree shows).
TMDDatasetURL& ExternalSide(TMDDSLink& Link) {
  // Looks by type and not by position, so callers need not know where in the link the external
  // reference stands.
  for (int i = 0; i < Link.ListDatasetURL().Count(); ++i)
    if (auto* ko = dynamic_cast<TMDVirtualDatasetKOURL*>(Link.GetDSURL(i))) return *ko;
  // Throwing fails the calling test at once, so the reference returned is one that exists.
  throw std::runtime_error("no external reference");
}

TEST(RequestInfoCommands, AnAddedRequestStaysOnlyAfterOk) {
  TMDProject project;
  test::TScriptedDialogs dialogs;
  // 2 is what a cancelled dialog returns and 0 stands for any other result that is not 1; both
  // must take back the set and its link.
  for (int answer : {2, 0}) {
    SCOPED_TRACE(answer);
    EXPECT_EQ(AddRequestDataSet(project, [&](TMDItemInstance& i) {
                // The dialog edits the request of a set that is already in the project, so
                // refusing has to remove the whole set and not merely skip a write.
                i.RequestInfo().RequestNumber = "не сохранится";
                return answer;
              }),
              nullptr);
    EXPECT_EQ(project.ListDS().Count(), 0);
    EXPECT_EQ(project.Links().Count(), 0);
  }

  std::string seenRequestId;
  TMDDatasetBase* added = AddRequestDataSet(project, [&](TMDItemInstance& i) {
    // Copied out during the call, as this is the moment under test: the request must have its name
    // before the user edits it.
    seenRequestId = i.RequestInfo().RequestID;
    i.SetMDCaption("Выписки по счетам");
    i.RequestInfo().RequestNumber = "12-04/2025";
    return 1;
  });
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(seenRequestId, "VDATASET001_RI");  // the dialog sees the new request already named
  EXPECT_EQ(added->MDName(), "VDATASET001");
  EXPECT_TRUE(added->IsVirtual);
  EXPECT_EQ(added->ItemInstance().UsingVersion, uvDECISION_MAKING);
  EXPECT_EQ(added->ItemInstance().TypeDataset, tdUnkStruct);
  EXPECT_EQ(added->ItemInstance().RequestInfo().MDName(), "VDATASET001_RI");
  EXPECT_EQ(added->ItemInstance().RequestInfo().RequestNumber, "12-04/2025");
  ASSERT_EQ(project.Links().Count(), 1);
  TMDDSLink& link = *project.Links().GetItemLink(0);
  EXPECT_TRUE(link.IsVirtual);
  ASSERT_EQ(link.ListDatasetURL().Count(), 2);
  EXPECT_NE(dynamic_cast<TMDVirtualDatasetURL*>(link.GetDSURL(0)), nullptr);
  // The external reference leads to the very set that was returned, while the link's first
  // reference is a plain virtual one.
  EXPECT_EQ(ExternalSide(link).GetDataset(), added);
  // The next request takes the next free name.
  EXPECT_EQ(AddRequestDataSet(project, [](TMDItemInstance&) { return 1; })->MDName(), "VDATASET002");
}

TEST(RequestInfoCommands, EditOpensTheRequestOfTheNamedSetAndTellsOk) {
  TMDProject project;
  TMDDatasetBase* set = AddRequestDataSet(project, [](TMDItemInstance& i) {
    i.RequestInfo().RequestNumber = "7";
    return 1;
  });
  // The commands take the reference the user selected, and the set is found from it.
  TMDDatasetURL& shown = ExternalSide(*project.Links().GetItemLink(0));
  // The request is opened for both answers; the result merely tells whether it was closed with OK.
  for (int answer : {1, 2}) {
    std::string seen;
    EXPECT_EQ(EditRequestDataSet(project, shown,
                                 [&](TMDItemInstance& i) {
                                   seen = i.RequestInfo().RequestNumber;
                                   return answer;
                                 }),
              answer == 1);
    EXPECT_EQ(seen, "7");
  }
  // A reference whose set has gone opens nothing.
  TMDVirtualDatasetKOURL stale;
  // Init fills the reference from a real set, and the next line changes just the name, so the
  // lookup fails for the name alone.
  stale.Init(*set);
  stale.DatasetID = "VDATASET999";
  int shownDialogs = 0;
  // The result would be true if the dialog were reached, because the callback returns 1; the
  // counter confirms that it was not.
  EXPECT_FALSE(EditRequestDataSet(project, stale, [&](TMDItemInstance&) { return ++shownDialogs, 1; }));
  EXPECT_EQ(shownDialogs, 0);
}

TEST(RequestInfoCommands, DeleteAsksByCaptionAndTakesTheSetItsLinkAndItsFileLinks) {
  TTempFolder dir{"zavek_request_delete"};
  // The carrier file is a real one on disk, in a folder made for this test.
  WriteFileAtomic(dir.File("K_1.TXT"), "x");
  TMDCarrierSession session;
  TMDCarrier& carrier = session.CollectCarrier().AddCarrier("", "", dir.Path() + "/", false, true, "*.*", nullptr);
  TMDFile* file = carrier.AddFile(dir.File("K_1.TXT"), "", "", true, 1, dir.Path() + "/", "", false);
  ASSERT_NE(file, nullptr);

  TMDProject project;
  AddRequestDataSet(project, [](TMDItemInstance& i) {
    i.SetMDCaption("Выписки по счетам");
    return 1;
  });
  // A second request that must survive, to show that the deletion takes the chosen set and not
  // simply all of them.
  TMDDatasetBase* kept = AddRequestDataSet(project, [](TMDItemInstance&) { return 1; });
  TMDDatasetURL& shown = ExternalSide(*project.Links().GetItemLink(0));
  // Adding the file to the reference also registers the link with the file itself, so the two
  // sides must be released together on deletion.
  shown.CollectFilesMaster().AddFile(file, nullptr);
  ASSERT_EQ(file->LinkList().size(), 1u);

  {
    // This script lives for the refused attempt alone; the accepted one below gets its own.
    test::TScriptedDialogs dialogs;
    dialogs.Expect("Удалить набор данных \"Выписки по счетам\"?", mrNo);
    EXPECT_FALSE(DeleteRequestDataSet(project, shown));
    EXPECT_EQ(project.ListDS().Count(), 2);
    EXPECT_EQ(project.Links().Count(), 2);
    EXPECT_EQ(file->LinkList().size(), 1u);
  }
  test::TScriptedDialogs dialogs;
  dialogs.Expect("Удалить набор данных \"Выписки по счетам\"?", mrYes);
  // The reference belongs to the link being deleted, so shown must not be used after this call.
  EXPECT_TRUE(DeleteRequestDataSet(project, shown));
  EXPECT_EQ(project.ListDS().Count(), 1);
  // Compared by address: the remaining set is the same object as before, not a rebuilt one.
  EXPECT_EQ(project.ListDS().Items(0), kept);
  EXPECT_EQ(project.Links().Count(), 1);
  EXPECT_EQ(ExternalSide(*project.Links().GetItemLink(0)).GetDataset(), kept);
  // The carrier file no longer points at the link that went.
  EXPECT_TRUE(file->LinkList().empty());
}

}  // namespace
}  // namespace zavek
