// The creation run: its result and status line for an empty choice or one
// without files, a
// missing session file, over-long paths the user stops at, and a break while
// a file is packed.
#include "LayoutFixture.h"

#include <algorithm>

#include "carrierlayout/CreateCarrierRun.h"
#include "project/DataSet.h"
#include "reports/TemplateReport.h"
#include "project/ModelFiles.h"
#include "platform/Path.h"
#include "project/ProjectTestSupport.h"
#include "services/FileRoutines.h"
#include "services/ServicesTestSupport.h"
#include "session/TestRunContext.h"

namespace zavek::test {
namespace {

class TRecordingObserver final : public ICarrierCreateObserver {
 public:
  void SetStatus(const std::string& Text) override { Statuses.push_back(Text); }
  bool ConfirmLongPaths(const TLongPathList& List) override {
    Shown = List.size();
    return GoOn;
  }
  std::vector<std::string> Statuses;
  size_t Shown = 0;
  bool GoOn = true;
};

class CreateRunTest : public LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    R.OutFolder = Tmp.File("_OutCD/");
    R.MediaType = estCD;
  }
  // A ticked session whose folder holds the two files a session must have;
  // its project links the files given.
  void Choose(const std::string& Name, const std::vector<TSourceFile>& Files, bool WithRegister = true) {
    std::filesystem::create_directories(Tmp.File(Name));
    WriteFileAtomic(Tmp.File(Name + "/Project.xml"), "<TMDProject/>");
    if (WithRegister) WriteFileAtomic(Tmp.File(Name + "/ReestrQuery.xml"), "<TMDCarrierSession/>");
    R.Sessions.push_back({Tmp.Path() + "/", Name, {}});
    R.LoadSession = [this, Files](TMDLocationItemProjects& Item) { AddDataSet(Item, Files, tdESD, "K"); };
  }
  bool OutFolderEmpty() const {
    return !std::filesystem::exists(R.OutFolder) || std::filesystem::is_empty(R.OutFolder);
  }

  TRecordingObserver Observer;
  TCarrierCreateRun R{Host, Observer, Temp};
};

// Nothing to lay out is no carrier: the run warns, gives -1 and never says
// it made one.
TEST_F(CreateRunTest, NoSessionOrNoFileInTheSessionsIsRefused) {
  struct Case {
    const char* name;
    bool session;
    const char* text;
  } cases[] = {
      {"no session", false, kCarrierNoSession},
      {"a session without files", true, kCarrierNoFiles},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCarrierCreateRun run{Host, Observer, Temp};
    run.OutFolder = R.OutFolder;
    run.MediaType = estCD;
    if (c.session) {
      Choose("s1", {});
      run.Sessions = R.Sessions;
      run.LoadSession = R.LoadSession;
    }
    TRecordingDialogs dialogs;
    TCapturedLog log;
    EXPECT_EQ(run.Execute(), -1);
    EXPECT_EQ(run.Status(), c.text);
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Shown[0].Text, c.text);
    EXPECT_TRUE(log.Has(c.text));
    EXPECT_TRUE(OutFolderEmpty());
  }
}

TEST_F(CreateRunTest, SessionWithoutItsRegisterIsAProblem) {
  Choose("s1", {{"a.dat", 10}}, false);
  EXPECT_EQ(R.Execute(), 1);
  EXPECT_EQ(R.Status(), kCarrierProblems);
  EXPECT_TRUE(OutFolderEmpty());
}

TEST_F(CreateRunTest, LaysOutAndWritesTheServiceFolders) {
  Choose("s1", {{"a.dat", 10}, {"b.dat", 20}});
  EXPECT_EQ(R.Execute(), 1);
  EXPECT_EQ(R.Status(), kCarrierDone);
  EXPECT_TRUE(std::filesystem::exists(R.RootDir() + "CD1/" + Src.substr(1) + "a.dat.zip"));
  EXPECT_EQ(R.RootDir().substr(0, R.OutFolder.size()), R.OutFolder);
}

// A file is packed in the service folder of the run on its way to a carrier;
// the program's service folder, which is not the run's, sees nothing of it.
TEST_F(CreateRunTest, FilesArePackedInTheRunsServiceFolderAndNotInTheProgramsOne) {
  const TProgramTempGuard programTemp(Tmp.File("ProgramTemp/"));
  Choose("s1", {{"a.dat", 10}, {"b.dat", 20}});
  EXPECT_EQ(R.Execute(), 1);
  ASSERT_EQ(Host.Zipper.Archives.size(), 2u);
  for (const std::string& archive : Host.Zipper.Archives) EXPECT_EQ(archive.rfind(Temp, 0), 0u) << archive;
  EXPECT_FALSE(std::filesystem::exists(Tmp.File("ProgramTemp")));
}

// The service folders failing (here the integrity tool, when the hash list
// of the written inventory is made; a full disk alike) leave no carrier: a
// carrier without its inventory and hash list is not reported as made, and
// its run folder goes.
TEST_F(CreateRunTest, AServiceFolderThatCannotBeWrittenMakesNoCarrier) {
  struct TFailingTool final : IFileHashTool {
    std::string CalcFileHashByTool(const std::string&, uint8_t) override {
      throw std::runtime_error("the integrity tool failed");
    }
  } failing;
  Host.Tool = &failing;
  TMDReport inventory;
  inventory.LoadReportText("<html></html>");
  Host.ED = &inventory;
  Choose("s1", {{"a.dat", 10}});
  TCapturedLog log;
  EXPECT_EQ(R.Execute(), 1);
  EXPECT_EQ(R.Status(), kCarrierProblems);
  EXPECT_TRUE(log.Has("Формирование служебных файлов. ОШИБКА ПРИ ФОРМИРОВАНИИ."));
  EXPECT_TRUE(OutFolderEmpty());
}

TEST_F(CreateRunTest, StoppingAtTheOverLongPathsLaysOutNothing) {
  R.OutFolder = Tmp.File(std::string(250, 'o') + "/");
  Choose("s1", {{"a.dat", 10}});
  Observer.GoOn = false;
  EXPECT_EQ(R.Execute(), 1);
  EXPECT_EQ(Observer.Shown, 1u);
  EXPECT_EQ(R.Status(), "Носитель формируется...");
  EXPECT_TRUE(OutFolderEmpty());
}

TEST_F(CreateRunTest, BreakWhilePackingFinishesTheFileAndRemovesTheRun) {
  Choose("s1", {{"a.dat", 10}, {"b.dat", 20}, {"c.dat", 30}});
  // The first file is placed, the break comes while the second is packed.
  Host.Zipper.AfterZip = [this] {
    if (Host.Zipper.Packed.size() == 2) {
      EXPECT_TRUE(std::filesystem::exists(R.RootDir() + "CD1"));
      R.Cancel();
    }
  };
  EXPECT_EQ(R.Execute(), -1);
  EXPECT_EQ(Host.Zipper.Packed.size(), 2u);
  EXPECT_TRUE(Host.Zipper.Broken);
  EXPECT_EQ(R.Status(), kCarrierBrokenOff);
  EXPECT_FALSE(std::filesystem::exists(R.RootDir()));
}

// A session as a finished control run leaves it: the project saves itself
// and the carriers of its files into the session folder, and the carrier
// run reads both back from there. Each operation reads one requested data
// set from one external data set linked to one file; a data set whose row
// is not ticked leaves its operation's files out.
class SavedSessionTest : public CreateRunTest {
 protected:
  void SetUp() override {
    CreateRunTest::SetUp();
    RegisterProjectClasses();
    std::filesystem::create_directories(Tmp.File("Out/"));
  }
  // The session folder (in Session) of a run whose operations read the data
  // sets named.
  void SaveSession(const std::vector<std::string>& DataSets) {
    TTestProject project;
    project.SessionInfo().KOName = "Банк Ромашка";
    TMDCarrierSession carriers;
    TMDCarrier& carrier = carriers.CollectCarrier().AddCarrier("A1", "", Src, false, false, {}, nullptr);
    for (const std::string& name : DataSets) {
      auto& base = project.ListDS().AddNew<TMDDatasetBase>();
      base.SetMDName(name);
      auto& ko = project.ListDSKO().AddNew<TMDDataSetKO>();
      ko.SetMDName("KO_" + name);
      ko.TypeDatasetKO = tdESD;
      TMDDSLink& link = project.Links().AddNew<TMDDSLink>();
      link.AddDS(base);
      TMDDatasetURL& ref = *link.GetDSURL(link.AddDS(ko));
      const std::string file = name + ".dat";
      WriteRandom(Src + file, 100);
      TMDFile* f = carrier.AddFile(Src + file, "", "", true, 100, Src, "", false);
      ASSERT_NE(f, nullptr);
      f->SetHashCalc("hash-" + file);
      ref.CollectFilesMaster().AddFile(f, nullptr);
    }
    TFakeProjectApplication app(&project);
    app.Carriers = &carriers;
    zavek::testing::TTestRun run;
    run.Folders().SetOutput(Tmp.File("Out/"));
    run.Folders().CreateSession(true);
    Session = run.Folders().Session();
    project.CalcResult(run);
    ASSERT_TRUE(std::filesystem::exists(run.Folders().SessionPath() + "Project.xml"));
    ASSERT_TRUE(std::filesystem::exists(run.Folders().SessionPath() + "ReestrQuery.xml"));
  }
  std::string Session;
  TMainThreadGuard Main;
};

TEST_F(SavedSessionTest, TheTickedDataSetsOfASavedSessionGoOnTheCarrier) {
  struct Case {
    const char* name;
    std::vector<std::string> unchecked;
    std::vector<std::string> packed;
  } cases[] = {
      {"every data set ticked", {}, {"ACCOUNTS.dat.zip", "RATES.dat.zip"}},
      {"one data set not ticked", {"ACCOUNTS"}, {"RATES.dat.zip"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SaveSession({"ACCOUNTS", "RATES"});
    TCarrierCreateRun run{Host, Observer, Temp};
    run.OutFolder = Tmp.File(std::string("_OutCD") + c.name + "/");
    run.MediaType = estCD;
    run.Sessions.push_back({Tmp.File("Out/"), ExcludeTrailingPathDelimiter(Session), c.unchecked});
    TRecordingDialogs dialogs;
    EXPECT_EQ(run.Execute(), 1);
    EXPECT_EQ(run.Status(), kCarrierDone);
    std::vector<std::string> packed;
    for (const auto& e : std::filesystem::recursive_directory_iterator(run.RootDir()))
      if (e.is_regular_file() && e.path().extension() == ".zip") packed.push_back(e.path().filename().string());
    std::sort(packed.begin(), packed.end());
    EXPECT_EQ(packed, c.packed);
    EXPECT_TRUE(std::filesystem::exists(run.RootDir() + "CD1/inf"));
  }
}

}  // namespace
}  // namespace zavek::test
