// What the main window decides from the run's parameters it is given: its
// close, the parameters a close keeps, the session set up by a work-mode
// choice, the protocols an automation client asks for, the upload result
// of a run; and what a CFG load records in the project.
#include <gtest/gtest.h>

#include "TestSupport.h"

#include "app/ApplicationInit.h"
#include "platform/FileIO.h"
#include "project/OperationModes.h"
#include "project/Project.h"
#include "project/SessionInfo.h"
#include "project/ProjectTestSupport.h"
#include "services/AppParams.h"
#include "ui/presenters/mainwindow/MainWindow.h"
#include "ui/presenters/mainwindow/MainWindowCommands.h"
#include "ui/presenters/mainwindow/WorkMode.h"
#include "ui/presenters/run/ControlParams.h"
#include "ui/presenters/run/MainWindowRunHost.h"

namespace zavek {
namespace {

// Feeds hand-built parameters, projects and hooks to the functions behind the window's close, the
// work-mode choice, the run and the CFG load, then checks the returned flags or the fields left in
// the project. Embedding marks an automation client's run, and it changes the outcome of the
// close, of keeping the parameters and of the protocol switches. The date prefix of the control
// parameters outlives a test, so the test that writes it restores it through a scope guard. Only
// the CFG load works on a real file, in a temporary folder.
TEST(MainWindowRunParams, AUserCloseIsRefusedUnderAutomationAndWhileTheParametersAreHeld) {
  struct Case {
    const char* name;
    bool embedding;
    bool held;
    bool allowed;
    bool tellClient;
  };
  // Automation outranks the hold: with both set the client is told, whereas a hold alone refuses
  // the close and tells nobody.
  const Case cases[] = {
      {"a person's run", false, false, true, false},
      {"the work-mode loop holds the parameters", false, true, false, false},
      {"an automation client owns the end", true, false, false, true},
      {"both", true, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TAppParams params;
    params.Embedding = c.embedding;
    // The hold is not released here; it ends with the row, since params is built anew for each
    // one.
    if (c.held) params.BeginUpdate();
    const mainwindow_close::TUserClose close = mainwindow_close::UserClose(params);
    EXPECT_EQ(close.Allowed, c.allowed);
    EXPECT_EQ(close.TellClient, c.tellClient);
  }
}

TEST(MainWindowRunParams, OnlyAConfirmedCloseOfAPersonsOwnSessionKeepsTheParameters) {
  struct Case {
    const char* name;
    bool confirmed;
    bool embedding;
    bool autoFile;
    TAppMode mode;
    bool carrierControl;
    bool keeps;
  };
  // Each row after the first changes exactly one input of the first, so any single condition is
  // shown to be enough to drop the parameters.
  const Case cases[] = {
      {"the user's own session", true, false, false, apmZAVEKKO, false, true},
      {"a forced close", false, false, false, apmZAVEKKO, false, false},
      {"automation", true, true, false, apmZAVEKKO, false, false},
      {"-AUTOFILE", true, false, true, apmZAVEKKO, false, false},
      {"another work mode", true, false, false, apmZAVEKOLM, false, false},
      {"carrier control", true, false, false, apmZAVEKKO, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TAppParams params;
    params.Embedding = c.embedding;
    params.AutoFile = c.autoFile;
    params.SetAppMode(c.mode);
    EXPECT_EQ(mainwindow_close::KeepsParameters(mainwindow_close::CloseStateOf(params, c.confirmed, c.carrierControl)),
              c.keeps);
  }
}

// The date prefix is process-wide; each case puts it back.
struct TDatePrefixKept {
  // Read when the guard is built, so the guard has to be declared before the test writes the
  // prefix. ControlParamsDatePrefixMode() gives access to the shared value itself, which is why
  // the destructor can assign through it.
  uint8_t Before = ControlParamsDatePrefixMode();
  ~TDatePrefixKept() { ControlParamsDatePrefixMode() = Before; }
};

TEST(MainWindowRunParams, AChoiceThatSetsASessionUpTakesTheDatePrefixAndTheInformationMessages) {
  struct Case {
    const char* name;
    int code;
    TAppMode mode;
    bool applied;
    uint8_t prefix;
  };
  // The prefix is 1 before each call, so 1 afterwards means untouched. The set-up sessions end at
  // 0 or 2, values that the starting one cannot be mistaken for.
  const Case cases[] = {
      {"a chapter's CFG", wmrChapterCfg, apmZAVEKKO, true, 0},
      {"a request's CFG", wmrRequestCfg, apmZAVEKOLM, true, 0},
      {"carrier control", wmrCarrierControl, apmZAVEKKO, true, 0},
      {"the CFG editor's work mode has no date prefix", wmrChapterCfg, apmZAVEKTORV, true, 2},
      {"no choice", wmrNone, apmZAVEKKO, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TDatePrefixKept kept;
    ControlParamsDatePrefixMode() = 1;
    TAppParams params;
    params.SetAppMode(c.mode);
    // The parameter is on while the project's own flag is off, so a flag found on afterwards was
    // taken from the parameters.
    params.ProtocolInformationOn = true;
    TTestProject project;
    project.OperationModes().FlagDateAddToTime = true;
    project.OperationModes().ProtocolInformOn = false;
    TMainWindowCommands::ApplyWorkModeChoice(c.code, &project, params);
    EXPECT_EQ(project.OperationModes().ProtocolInformOn, c.applied);
    EXPECT_EQ(ControlParamsDatePrefixMode(), c.prefix);
  }
  // Without a project nothing is set up.
  const TDatePrefixKept kept;
  // The same starting value as in the table: a null project must leave it at 1 even though the
  // code is one that sets a session up.
  ControlParamsDatePrefixMode() = 1;
  TAppParams params;
  TMainWindowCommands::ApplyWorkModeChoice(wmrChapterCfg, nullptr, params);
  EXPECT_EQ(ControlParamsDatePrefixMode(), 1);
}

TEST(MainWindowRunParams, OnlyAnAutomationClientsParametersDecideWhatTheProtocolsShow) {
  for (const bool embedding : {false, true}) {
    SCOPED_TRACE(embedding ? "automation" : "a person's run");
    TAppParams params;
    params.Embedding = embedding;
    // Two of the three switches are inverted on the way: ProtocolWarnOff set to true turns
    // ProtocolWarnOn false, and ProtocolNesOff does the same to ProtocolNesootvOn, while
    // ProtocolInformationOn keeps its sense. In a person's run the fresh modes keep their own
    // values, the first two on and the last off.
    params.ProtocolWarnOff = true;
    params.ProtocolNesOff = true;
    params.ProtocolInformationOn = true;
    TMDOperationModes modes;
    ApplyClientProtocolModes(modes, params);
    EXPECT_EQ(modes.ProtocolWarnOn, !embedding);
    EXPECT_EQ(modes.ProtocolNesootvOn, !embedding);
    EXPECT_EQ(modes.ProtocolInformOn, embedding);
  }
}

TEST(MainWindowRunParams, TheUploadResultShowsOnlyWithADatabaseConnection) {
  for (const bool connected : {false, true}) {
    SCOPED_TRACE(connected ? "connected" : "not connected");
    TMDApplicationInit app;
    TTestProject project;
    TAppParams params;
    app.Run().DBConnection().SetConnected(connected);
    int shown = 0;
    TMainWindowRunHost::TWindowSide side;
    // The hook holds a reference to shown, which is declared before the host and so outlives it.
    side.ShowUploadResult = [&] { ++shown; };
    TMainWindowRunHost host(app, project, params, std::move(side));
    host.ShowUploadResult();
    EXPECT_EQ(shown, connected ? 1 : 0);
  }
}

TEST(MainWindowRunParams, ALoadedCfgIsNamedWithItsHashAndStartsTheOrdinaryWork) {
  TTempFolder folder;
  const std::string cfg = folder.File("a.cfg");
  // Exactly three bytes with no line end, since one more byte would change the digest compared
  // below.
  WriteFileAtomic(cfg, "abc");
  TTestProject project;
  // Both fields start away from the values a load gives them, so the load is seen to reset the
  // mode and to bring the count of finished tasks from 3 to 0.
  project.MasterStep().StartMode = smAddFolder;
  project.MasterStep().NumberOfCompletedTasks = 3;
  RecordLoadedCfg(project, cfg);
  EXPECT_EQ(project.SessionInfo().CFGName, cfg);
  // SHA-512 of "abc".
  EXPECT_EQ(project.SessionInfo().HashValue.substr(0, 16), "ddaf35a193617aba");
  EXPECT_EQ(project.MasterStep().StartMode, smDefault3462);
  EXPECT_EQ(project.MasterStep().NumberOfCompletedTasks, 0);
  // A file that does not read leaves no stale hash.
  RecordLoadedCfg(project, folder.File("missing.cfg"));
  // The same project held the hash of a.cfg a moment ago, so an empty value shows that it was
  // overwritten; the unreadable file is not reported by an exception.
  EXPECT_EQ(project.SessionInfo().HashValue, "");
}

}  // namespace
}  // namespace zavek
