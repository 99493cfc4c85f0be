// What the main window records in the current project and decides from it:
// a new session emptied, the control page's archive marks, what the user's
// choices of a folder, a request's CFG and prepared carriers record, the
// pages and the caption by the kind of session.
#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "carriers/MDCarrier.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDOOperationModes.h"
#include "platform/DialogPresenter.h"
#include "project/DataSet.h"
#include "project/Project.h"
#include "project/ProjectTestSupport.h"
#include "project/SessionMetadata.h"
#include "services/AppParams.h"
#include "ui/presenters/mainwindow/MainWindow.h"

namespace zavek {
namespace {

using namespace mainwindow_project;

// Calls the decision functions of mainwindow_project directly, with no window around them. Apart
// from the first test, each builds a fresh TTestProject, sets a few of its fields and compares the
// answer or the changed field with what is expected. Functions that take a project pointer are
// also called with null, the state with no project, and must give a plain answer there. The first
// test also writes the two process-wide upload date prefixes, so it holds a keeper for its whole
// body. An empty Running value stands for a program without an application object.
constexpr std::optional<enumSessionType> kNoApplication = std::nullopt;

TEST(MainWindowProject, ANewSessionEmptiesTheCarriersItIsGivenAndTheUploadDates) {
  const TDatePrefixesKeeper keep;
  TTempFolder dir("zavek_session");
  TMDCarrierSession session;
  TMDCollectCarrier& carriers = session.CollectCarrier();
  for (const char* name : {"A", "B"}) {
    ASSERT_TRUE(std::filesystem::create_directory(dir.File(name)));
    carriers.AddCarrier("", "", dir.File(name) + "/", false, true, "*.*", nullptr);
  }
  ASSERT_EQ(carriers.Count(), 2);
  // Both prefixes start away from 01.01.1900, so the values read after the first call can only
  // come from ClearSession.
  GlobalDateOraclePrefix() = "31.12.2024";
  GlobalDateMSSQLPrefix() = "31.12.2024";
  std::vector<std::string> logged;
  const TLog log = [&](const std::string& Line) { logged.push_back(Line); };

  // The session of a carrier control keeps its carriers.
  ClearSession(nullptr, nullptr, log);
  // With null for the carriers the two carriers stay, yet the dates are reset: the date reset does
  // not depend on a list being passed.
  EXPECT_EQ(carriers.Count(), 2);
  EXPECT_EQ(GlobalDateOraclePrefix(), "01.01.1900");
  EXPECT_EQ(GlobalDateMSSQLPrefix(), "01.01.1900");

  ClearSession(&carriers, nullptr, log);
  EXPECT_EQ(carriers.Count(), 0);
  // The log gathers lines from both calls, so an empty one means that neither had anything to
  // report.
  EXPECT_TRUE(logged.empty());
}

// The control page shows the archives named as a data file beside them; a
// project without its metadata is left to the run.
TEST(MainWindowProject, TheControlPageMarksArchiveNamesOnlyOfAProjectWithItsMetadata) {
  TAppParams params;
  TTestProject project;
  auto& ds = project.ListDS().AddNew<TMDDatasetBase>();
  // Starts as true because the call is expected to clear it; from false the last check would pass
  // with no work done.
  ds.ArchiveNameMatchesDirName = true;
  PrepareControlPage(nullptr, nullptr);
  PrepareControlPage(&project, nullptr);
  EXPECT_TRUE(ds.ArchiveNameMatchesDirName) << "without metadata nothing is marked";
  project.MDTambrix().SetMetadata(std::make_unique<TMDOMetadata>(params));
  PrepareControlPage(&project, nullptr);
  EXPECT_FALSE(ds.ArchiveNameMatchesDirName) << "no linked archive clashes";
}

TEST(MainWindowProject, TheUsersChoicesRecordWhereTheProjectStartsFrom) {
  {
    TTestProject project;
    project.OperationModes().SetCurrentPathDSKO("/data/in/");
    // The cancel comes first, while StartMode is still smNone; after mrOk it could no longer show
    // that a cancel records nothing.
    EXPECT_EQ(FolderChosen(project, mrCancel), std::nullopt);
    EXPECT_EQ(project.MasterStep().StartMode, smNone);
    EXPECT_EQ(FolderChosen(project, mrOk), "/data/in/");
    EXPECT_EQ(project.MasterStep().StartMode, smAddFolder);
  }
  for (bool fromRequest : {false, true}) {
    SCOPED_TRACE(fromRequest);
    TTestProject project;
    // Starts in carrier control so that both outcomes show: a request's CFG overwrites the mode
    // with smAddFolder, any other CFG leaves it.
    project.MasterStep().StartMode = smAddCarrierByZAVEK;
    CfgLoaded(&project, fromRequest);
    EXPECT_EQ(project.MasterStep().StartMode, fromRequest ? smAddFolder : smAddCarrierByZAVEK);
  }
  CfgLoaded(nullptr, true);

  struct Case {
    int Result;
    std::optional<enumSessionType> Running;
    enumSessionType Session;
  };
  // The session type is replaced only when the answer is mrOk and a session is running. Starting
  // from stLvlOLM, mrOk with stLvlTORV gives stLvlTORV; mrOk with no application, or mrCancel,
  // leaves stLvlOLM.
  const Case cases[] = {{mrOk, stLvlTORV, stLvlTORV}, {mrOk, kNoApplication, stLvlOLM}, {mrCancel, stLvlTORV, stLvlOLM}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Result);
    TTestProject project;
    project.MasterStep().SessionType = stLvlOLM;
    CarriersChosen(project, c.Result, c.Running);
    EXPECT_EQ(project.MasterStep().SessionType, c.Session);
  }
}

// The organisations' files (and a program without an application object)
// resume on the page they were left on and may make carriers; a carrier
// under control makes none.
TEST(MainWindowProject, ThePagesFollowTheKindOfSession) {
  struct Case {
    const char* Name;
    bool Project;
    std::optional<enumSessionType> Running;
    bool CarrierControl;
    int StartPage;
    bool CarriersPage;
  };
  // The two answers are independent. Carrier control for the organisations still resumes on page 2
  // but hides the carriers page, while a null project starts on page 0 and still shows it.
  const Case cases[] = {
      {"no application", true, kNoApplication, false, 2, true},
      {"organisations", true, stLvlKO, false, 2, true},
      {"organisations, carrier control", true, stLvlKO, true, 2, false},
      {"OLM", true, stLvlOLM, false, 0, false},
      {"TORV", true, stLvlTORV, false, 0, false},
      {"no project", false, stLvlKO, false, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TTestProject project;
    // A page other than 0, so that resuming differs from starting at the first page.
    project.MasterStep().PageIndex = 2;
    if (c.CarrierControl) project.MasterStep().StartMode = smAddCarrierByZAVEK;
    TMDProject* shown = c.Project ? &project : nullptr;
    EXPECT_EQ(StartPage(shown, c.Running), c.StartPage);
    EXPECT_EQ(CarriersPageShown(shown, c.Running), c.CarriersPage);
  }
}

TEST(MainWindowProject, TheWorkEndsOnlyAfterAControlRun) {
  TTestProject project;
  EXPECT_FALSE(WorkEnds(nullptr));
  EXPECT_FALSE(WorkEnds(&project));
  project.MasterStep().IsRunControl = true;
  EXPECT_TRUE(WorkEnds(&project));
}

TEST(MainWindowProject, TheCaptionNamesTheCarrierUnderControlElseTheSessionsCfg) {
  struct Case {
    const char* Name;
    const char* MetadataFile;
    const char* PathCfg;
    const char* PathCarrier;
    bool CarrierControl;
    const char* Path;
    // Empty when there is no caption mode to restore.
    std::optional<TMainWindowMode> Restored;
  };
  // The carrier path counts only under carrier control, then comes the session's PathCfg, then the
  // loaded path passed in. In the third row the carrier path is ignored and PathCfg is empty, so
  // /cfg/Loaded.cfg is shown; the metadata file name is never shown itself, but with it set the
  // mode is still mwmStandard.
  const Case cases[] = {
      {"nothing of its own", "", "", "", false, "/cfg/Loaded.cfg", std::nullopt},
      {"the session's CFG", "/cfg/KO.cfg", "/cfg/Started.cfg", "", false, "/cfg/Started.cfg", mwmStandard},
      {"a carrier path outside carrier control", "/cfg/KO.cfg", "", "/media/BDXL01", false, "/cfg/Loaded.cfg",
       mwmStandard},
      {"the carrier under control", "/cfg/KO.cfg", "/cfg/Started.cfg", "/media/BDXL01", true, "/media/BDXL01",
       mwmCarrier},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TTestProject project;
    project.SetMetadataFileName(c.MetadataFile);
    project.MasterStep().SetPathCfg(c.PathCfg);
    project.MasterStep().SetPathCarrier(c.PathCarrier);
    if (c.CarrierControl) project.MasterStep().StartMode = smAddCarrierByZAVEK;
    EXPECT_EQ(CaptionPath(&project, "/cfg/Loaded.cfg"), c.Path);
    EXPECT_EQ(RestoredCaptionMode(&project), c.Restored);
  }
  EXPECT_EQ(CaptionPath(nullptr, "/cfg/Loaded.cfg"), "/cfg/Loaded.cfg");
  EXPECT_EQ(RestoredCaptionMode(nullptr), std::nullopt);
}

}  // namespace
}  // namespace zavek
