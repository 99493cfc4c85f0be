// The main window's run host over a project: which linked files count as
// hashed, the sizes the free-space guard is asked about, the marks an
// earlier control left, the upload flag and the upload question's text.
#include <gtest/gtest.h>

#include "app/ApplicationInit.h"
#include "carriers/MDFile.h"
#include "project/DataSet.h"
#include "project/Project.h"
#include "project/ProjectTestSupport.h"
#include "ui/presenters/run/MainWindowRunHost.h"

namespace zavek {
namespace {

// The first file's hash "aa" is good in each case, so the second file alone decides the result. A
// stored hash is not enough: blanks, the text of a stopped calculation (trailing blanks included)
// and a good hash on a file marked corrupted all give false.
TEST(MainWindowRunHost, EveryLinkedFileNeedsAHashThatIsNeitherEmptyNorAStoppedCalculation) {
  struct Case {
    const char* name;
    std::string hash;
    bool corrupted;
    bool all;
  };
  const Case cases[] = {
      {"a hash", "c0ffee", false, true},
      {"blanks only", "   ", false, false},
      {"a stopped calculation", "Операция прервана пользователем  ", false, false},
      {"corrupted", "c0ffee", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTestProject project;
    TLinkedFiles files;
    TMDDatasetURL& ref = AddLinkedDSKO(project, "K1");
    files.Link(ref, "/d/a.txt", "aa");
    files.Link(ref, "/d/b.txt", c.hash).SetCorrupted(c.corrupted);
    EXPECT_EQ(ControlRunAllHashCalculated(project), c.all);
    // Both files stay listed in each case; an unusable hash changes the answer above, not the
    // list.
    EXPECT_EQ(ControlRunLinkedFiles(project).size(), 2u);
  }
}

TEST(MainWindowRunHost, SizesSplitArchiveMembersFromPlainFilesAndKeepTheLargestMember) {
  TTestProject project;
  TLinkedFiles files;
  TMDDatasetURL& ref = AddLinkedDSKO(project, "K1");
  files.Link(ref, "/d/a.txt").SetFileSize(100);
  TMDFile& m1 = files.Link(ref, "/d/[x.zip]/m1.txt");
  m1.SetFileSize(30);
  m1.SetUseArchExtrsManager(true);
  TMDFile& m2 = files.Link(ref, "/d/[x.zip]/m2.txt");
  m2.SetFileSize(70);
  m2.SetUseArchExtrsManager(true);
  // The same file linked a second time counts once.
  ref.CollectFilesMaster().AddFile(&m2, nullptr);
  // The members give 30 + 70 = 100 and the plain file another 100, 200 together. Were m2 counted
  // for each of its links, the archive sum would be 170 and the total 270.
  const TControlRunSizes s = ControlRunSizes(project);
  EXPECT_EQ(s.Sizes.FilesSize, 100);
  EXPECT_EQ(s.Sizes.ArchFilesSize, 100);
  EXPECT_EQ(s.Sizes.TotalFilesSize, 200);
  // The largest single member, not the members' sum.
  EXPECT_EQ(s.MaxArchFileSize, 70);
}

// The logical control's mark selects the file: where it is set, both marks go. A file with only
// the general mark is left alone, because that mark did not come from the logical control.
TEST(MainWindowRunHost, OnlyTheMarksOfAnEarlierLogicalControlAreCleared) {
  TMDApplicationInit app;
  TTestProject project;
  TLinkedFiles files;
  TMDDatasetURL& ref = AddLinkedDSKO(project, "K1");
  TMDFile& both = files.Link(ref, "/d/a.txt");
  both.SetCorrupted(true);
  both.SetCorruptedLControl(true);
  TMDFile& physical = files.Link(ref, "/d/b.txt");
  physical.SetCorrupted(true);
  const TAppParams params;
  TMainWindowRunHost host(app, project, params, {});
  host.ClearCorruptedMarks();
  EXPECT_FALSE(both.Corrupted());
  EXPECT_FALSE(both.CorruptedLControl());
  EXPECT_TRUE(physical.Corrupted()) << "a physical fault stays";
}

// The session type is decisive by itself: stLvlKO gives false although its data set writes FILEDB.
// Otherwise one data set with another direction is enough for false, and an empty project gives
// true because nothing breaks the condition.
TEST(MainWindowRunHost, TheUploadFlagNeedsEveryDataSetToWriteFileAndDatabase) {
  struct Case {
    const char* name;
    enumSessionType session;
    std::vector<enumOutDirect> directions;
    bool upload;
  };
  const Case cases[] = {
      {"organisations' files", stLvlKO, {odrFileDB}, false},
      {"all FILEDB", stLvlOLM, {odrFileDB, odrFileDB}, true},
      {"one FILE", stLvlOLM, {odrFileDB, odrFile}, false},
      {"no data set", stLvlOLM, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMDApplicationInit app;
    TTestProject project;
    project.MasterStep().SessionType = c.session;
    // One new data set per listed direction. The project is made anew for each case, so earlier
    // data sets cannot affect the answer.
    for (enumOutDirect d : c.directions) project.AddNewDatasetBase().OutDirect = d;
    const TAppParams params;
    TMainWindowRunHost host(app, project, params, {});
    EXPECT_EQ(host.UploadFlagFromProject(), c.upload);
  }
}

// The argument is the path of the protocol file, while the text quotes its folder: the last part,
// "/ProtocolDM.txt", is cut off.
TEST(MainWindowRunHost, TheUploadTextNamesBothCountsAndTheSessionFolder) {
  EXPECT_EQ(ControlRunUploadText(1000, 990, "/out/2026.12.19 10.00.00.000/ProtocolDM.txt"),
            "Из 1000 записей информации ПЛ в БД АС Олмера будет загружено 990 записей. Для загрузки выберите сессию "
            "\"/out/2026.12.19 10.00.00.000\" в соответствующем окне АС Олмера.");
}

}  // namespace
}  // namespace zavek
