// The project's share of a finished session's output info: the records of
// the documents of arbitrary structure and of the virtual data sets, the
// description of the operations, and the list of sessions.
#include <cstdio>

#include <gtest/gtest.h>

#include <string>

#include "ProjectTestSupport.h"
#include "TestSupport.h"
#include "platform/Cp1251.h"
#include "platform/FileIO.h"
#include "project/ModelFiles.h"
#include "reports/OutInfo.h"
#include "reports/OutInfoSessions.h"
#include "services/FileRoutines.h"
#include "services/RunFolders.h"
#include "services/ServicesTestSupport.h"

namespace zavek {
namespace {

// The caption is the name plus a Russian word, so the two always differ. Setting isVirtual marks
// the data set alone; its external side comes from VirtualOperation.
TMDDatasetBase& AddDS(TMDProject& p, const std::string& name, bool isVirtual = false) {
  auto& ds = p.ListDS().AddNew<TMDDatasetBase>();
  ds.SetMDName(name);
  ds.SetMDCaption(name + " набор");
  ds.IsVirtual = isVirtual;
  return ds;
}

// A link from a new external data set into the requested one; the external
// reference is returned.
TMDDatasetURL& Operation(TMDProject& p, TMDDatasetBase& ds, const std::string& ko) {
  // The link exists before the requested side joins it: it is reached through the new reference's
  // ParentDSLink.
  TMDDatasetURL& ref = AddLinkedDSKO(p, ko);
  ref.InstanceId = ko;
  ref.ParentDSLink()->AddDS(ds);
  return ref;
}

// The virtual operation of a virtual data set; its external side.
TMDDatasetURL& VirtualOperation(TMDProject& p, TMDDatasetBase& ds) {
  // Both sides are initialised from the same data set, since a virtual operation has no external
  // data set of its own in the project.
  TMDDSLink& link = p.Links().AddNew<TMDDSLink>();
  link.IsVirtual = true;
  auto base = std::make_unique<TMDVirtualDatasetURL>();
  base->Init(ds);
  auto ko = std::make_unique<TMDVirtualDatasetKOURL>();
  ko->Init(ds);
  // The reference is taken before the pointer is moved into the list. The move hands over
  // ownership and leaves the object where it is, so the returned reference stays good while the
  // link holds it.
  TMDDatasetURL& side = *ko;
  link.ListDatasetURL().Add(std::move(base));
  link.ListDatasetURL().Add(std::move(ko));
  return side;
}

// Gives the record one external identifier. The returned record lets a caller append more, as the
// K2, K3 case below does.
TFLDataset& Record(TFLOutInfo& info, const std::string& id, const std::string& ko, bool isVirtual) {
  TFLDataset& d = info.DATASETS->AddDataset();
  d.ID = id;
  d.ISVIRTUAL = isVirtual;
  d.DATASETSKO->AddDatasetKO().ID = ko;
  return d;
}

// Folder() ends in a slash, because file names are appended to it as they are.
struct TSessionFolder {
  TTempFolder Dir{"zavek_outinfo"};
  std::string Folder() const { return Dir.Path() + "/"; }
  std::string ProjectFile() const { return Folder() + "Project.xml"; }
};

// The info holds only the V1 record, so the description has to come from Project.xml. In the first
// case that file holds K1 -> R1 with a file, K2 -> R2 without one and the virtual link. The text
// names the two that have files, while NotPassedDSCnt is 2, the number of ordinary operations.
TEST(ProjectOutInfo, VirtualOnlyRecordsRebuildTheDescriptionFromTheProjectFile) {
  RegisterProjectClasses();
  struct Case {
    const char* name;
    bool withOperations;
    const char* descr;
    int notPassed;
    bool firstDisabled;
  };
  const Case cases[] = {
      {"operations missing", true, "K1 -> R1;V1_KO -> V1", 2, true},
      {"all virtual", false, "V1_KO -> V1", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TSessionFolder session;
    TLinkedFiles files;
    TTestProject saved;
    if (c.withOperations) {
      TMDDatasetBase& r1 = AddDS(saved, "R1");
      TMDDatasetBase& r2 = AddDS(saved, "R2");
      files.Link(Operation(saved, r1, "K1"), "/d/k1.txt");
      Operation(saved, r2, "K2");  // no files: contributes nothing
    }
    // The virtual link is added last: it has index 2 after the two ordinary links and index 0
    // alone, which the checks by index below rely on.
    TMDDatasetBase& v1 = AddDS(saved, "V1", true);
    files.Link(VirtualOperation(saved, v1), "/d/v1.txt");
    SaveModelToXmlFile(session.ProjectFile(), saved, "TMDProject");

    TFLOutInfo info;
    Record(info, "V1", "V1_KO", true);
    // This project is empty, so nothing in the expected text can come from its own links.
    TTestProject project;
    EXPECT_EQ(project.GetOutInfoOperationsDescr(info, session.Folder()), c.descr);
    EXPECT_EQ(info.NotPassedDSCnt, c.notPassed);

    // The flags are checked in a project loaded afresh from the file, which shows that the call
    // wrote the disabled link back to Project.xml.
    TTestProject back;
    ASSERT_EQ(LoadModelFromXmlFile(session.ProjectFile(), back), "");
    if (c.withOperations) {
      EXPECT_FALSE(back.GetDSLink(0)->EnabledLink) << "it contributed to the rebuilt description";
      EXPECT_TRUE(back.GetDSLink(1)->EnabledLink) << "it had no files";
      EXPECT_TRUE(back.GetDSLink(2)->EnabledLink) << "virtual links stay";
    } else {
      EXPECT_TRUE(back.GetDSLink(0)->EnabledLink);
    }
  }
}

// Records are joined by a semicolon and the external identifiers of one record by a comma, so R2
// with K2 and K3 reads "K2, K3 -> R2".
TEST(ProjectOutInfo, RecordsWithExternalDataSetsGiveTheDescriptionAlone) {
  TSessionFolder session;
  TFLOutInfo info;
  Record(info, "R1", "K1", false);
  Record(info, "R2", "K2", false).DATASETSKO->AddDatasetKO().ID = "K3";
  TTestProject project;
  // No Project.xml is read: the folder has none and none is asked for.
  EXPECT_EQ(project.GetOutInfoOperationsDescr(info, session.Folder()), "K1 -> R1;K2, K3 -> R2");
  EXPECT_FALSE(FileExists(session.ProjectFile()));
  EXPECT_EQ(info.NotPassedDSCnt, 0);
}

// Three outcomes are told apart: false when the default link has no external placeholder, an
// exception when the info is null, and true with a record added when files are linked.
TEST(ProjectOutInfo, DefaultLinkFilesAddTheArbitraryDocumentsRecord) {
  TTestProject project;
  TFLOutInfo info;
  EXPECT_FALSE(project.AppendInfoDefaultLinkIntoOutinfoXML(&info)) << "no external placeholder yet";
  try {
    project.AppendInfoDefaultLinkIntoOutinfoXML(nullptr);
    ADD_FAILURE();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Error: AppendInfoDefaultLinkIntoOutinfoXML(OutInfo: TFLOutInfo)");
  }

  auto& placeholder = project.DefaultLink().ListDatasetURL().AddNew<TMDDatasetKOURLFake>();
  TLinkedFiles files;
  files.Link(placeholder, "/d/doc1.pdf");
  files.Link(placeholder, "/d/doc2.pdf");
  // A record is already there, so the added one must come second, at index 1, and leave R1 in
  // place.
  Record(info, "R1", "K1", false);
  ASSERT_TRUE(project.AppendInfoDefaultLinkIntoOutinfoXML(&info));
  ASSERT_EQ(info.DATASETS->Count(), 2);
  const TFLDataset& d = *info.DATASETS->GetItemDataset(1);
  EXPECT_EQ(d.ID, "DEFAULT_DATASETBASE");
  EXPECT_EQ(d.OPERATIONNUMB, "-1");
  EXPECT_EQ(d.CHARSET, "");
  EXPECT_EQ(Cp1251ToUtf8(d.DATASETNAME), "Произвольные электронные документы (устаревшее)");
  EXPECT_EQ(d.FLAGFINISH, 1);
  ASSERT_EQ(d.DATASETSKO->Count(), 1);
  // Items gives the base type. A cast to a reference throws on a wrong type, so a record of
  // another class fails the test here.
  const auto& ko = dynamic_cast<const TFLItemDatasetKO&>(*d.DATASETSKO->Items(0));
  EXPECT_EQ(ko.ID, "DEFAULT_DATASETKO");
  ASSERT_EQ(ko.FILESOS->Count(), 2);
  EXPECT_EQ(dynamic_cast<const TFLItemDSKOFileOs&>(*ko.FILESOS->Items(1)).FILENAME, "/d/doc2.pdf");
}

// The list is the one beside the program, wherever the output folder is:
// the sessions page and its rescans read that one.
TEST(ProjectOutInfo, EachSavedSessionIsAddedToTheSessionsListBesideTheProgram) {
  // SaveOutInfo reads the session's OutInfo.xml, appends the default documents to it and adds one
  // entry to the sessions list.
  TParamsGuard params;
  TTempFolder out("zavek_outlist");
  TRunFolders folders;
  folders.SetOutput(out.Path() + "/");
  // The list lies outside the temporary folder and would outlast a test run; an old one would
  // spoil the count of 1 below.
  std::remove((ProgramFolder() + "SessionsDSInfo.xml").c_str());
  folders.CreateSession(true);
  const std::string folder = folders.SessionPath();
  {
    // OutInfo.xml is written before the save, and its R1 record must still be first afterwards,
    // with the default documents second.
    TFLOutInfo info;
    Record(info, "R1", "K1", false);
    info.Save(folder + "OutInfo.xml");
  }
  TTestProject project;
  auto& placeholder = project.DefaultLink().ListDatasetURL().AddNew<TMDDatasetKOURLFake>();
  TLinkedFiles files;
  files.Link(placeholder, "/d/doc1.pdf", "ab");
  project.SaveOutInfo(folders);

  TFLOutInfo info;
  EXPECT_EQ(info.Load(folder + "OutInfo.xml"), "");
  ASSERT_EQ(info.DATASETS->Count(), 2);
  EXPECT_EQ(info.DATASETS->GetItemDataset(1)->ID, "DEFAULT_DATASETBASE");
  TFLCollectOutSessionDSInfo sessions;
  EXPECT_EQ(sessions.Load(ProgramFolder() + "SessionsDSInfo.xml"), "");
  ASSERT_EQ(sessions.Count(), 1);
  // The session name ends in one extra character, the folder separator, which the list's entry
  // does not carry.
  std::string name = folders.Session();
  name.pop_back();
  EXPECT_EQ(sessions.GetItemSession(0)->DateTimeInfo, name);
  // The default documents add a record to the info but no operation to this text.
  EXPECT_EQ(sessions.GetItemSession(0)->OperationDescr, "K1 -> R1");

  // Saving the same session again appends a second entry; the list does not merge entries by
  // session.
  project.SaveOutInfo(folders);
  TFLCollectOutSessionDSInfo again;
  EXPECT_EQ(again.Load(ProgramFolder() + "SessionsDSInfo.xml"), "");
  EXPECT_EQ(again.Count(), 2);
  EXPECT_FALSE(FileExists(folders.Output() + "SessionsDSInfo.xml"));
  std::remove((ProgramFolder() + "SessionsDSInfo.xml").c_str());
}

}  // namespace
}  // namespace zavek
