#include "session/RunContext.h"

#include <gtest/gtest.h>

#include "SessionFakes.h"
#include "services/FileRoutines.h"
#include "services/RunFolders.h"
#include "session/MTEParams.h"
#include "session/OperationRun.h"

namespace zavek::testing {
namespace {

// The program's run works on what start-up filled; a run of its own on
// copies that nothing else reaches.
TEST(RunContext, TheProgramsRunBorrowsAndARunOfItsOwnCopies) {
  TAppParams program;
  program.MThreadsCntON = true;
  program.SetMThreadsCntCount(2);
  TSessionServices services;
  TMTESettingsSlot programSettings;
  TRunFolders programFolders;
  TRunContext borrowed(program, services, programSettings, programFolders);
  EXPECT_EQ(&borrowed.Params(), &program);
  EXPECT_EQ(&borrowed.Services(), &services);
  EXPECT_EQ(&borrowed.MTE(), &programSettings.Get(program)) << "the program's pipeline settings";
  EXPECT_EQ(borrowed.MTE().ThreadCount(), 2) << "made over the program's parameters";

  TFakeRunKinds kinds;
  services.RunKinds = &kinds;
  TRunContext own(program.Snapshot(), {}, services);
  own.Params().SetMThreadsCntCount(7);
  own.Services().RunKinds = nullptr;
  EXPECT_EQ(program.MThreadsCntCount(), 2);
  EXPECT_EQ(services.RunKinds, &kinds);
  EXPECT_NE(&own.MTE(), &borrowed.MTE()) << "its own, over its own parameters";
  EXPECT_EQ(own.MTE().ThreadCount(), 7);
  EXPECT_EQ(&own.MTE(), &own.MTE());
  TMTEParams* const first = &own.MTE();
  TMTEParams* const programs = &borrowed.MTE();
  own.Params().SetMThreadsCntCount(5);
  own.RenewMTE({});
  EXPECT_NE(&own.MTE(), first) << "made anew over its parameters";
  EXPECT_EQ(own.MTE().ThreadCount(), 5);
  EXPECT_EQ(&borrowed.MTE(), programs) << "the program's settings stay";
  EXPECT_EQ(borrowed.MTE().ThreadCount(), 2);

  // Two runs over the program's settings read them as they now stand.
  TRunContext second(program, services, programSettings, programFolders);
  program.SetMThreadsCntCount(3);
  second.RenewMTE({});
  EXPECT_EQ(&borrowed.MTE(), &second.MTE());
  EXPECT_EQ(borrowed.MTE().ThreadCount(), 3);

  TMTEParams given(program);
  own.Services().MTE = &given;
  EXPECT_EQ(&own.MTE(), &given) << "settings the services name hold";

  TRunContext defaults(program.Snapshot(), {});
  ASSERT_TRUE(defaults.Services().SilentShowNew);
  EXPECT_EQ(defaults.Services().SilentShowNew()->GetSessionShowMode(), ssmNo);
  EXPECT_EQ(defaults.Logger(), nullptr);
}

// The program's run works in the program's folders; a run of its own starts
// at the program's output and service folders and makes its session folders
// apart: two sessions, two folders, and neither run sees the other's.
TEST(RunContext, EachRunOfItsOwnMakesAndKeepsItsOwnSessionFolder) {
  TTempFolder dir{"runfolders"};
  TAppParams program;
  TSessionServices services;
  TMTESettingsSlot programSettings;
  TRunFolders programFolders;
  programFolders.SetOutput(dir.File("Out"));
  programFolders.SetTemp(dir.File("Temp"));
  programFolders.CreateSession(false);
  TRunContext borrowed(program, services, programSettings, programFolders);
  EXPECT_EQ(&borrowed.Folders(), &programFolders);

  TRunContext a(program.Snapshot(), programFolders.Choice()), b(program.Snapshot(), programFolders.Choice());
  for (TRunContext* own : {&a, &b}) {
    EXPECT_EQ(own->Folders().Output(), dir.File("Out") + "/");
    EXPECT_EQ(own->Folders().Temp(), dir.File("Temp") + "/");
    EXPECT_EQ(own->Folders().Session(), "") << "no session folder of the program's";
  }
  a.Folders().CreateSession(false);
  EXPECT_EQ(b.Folders().Session(), "");
  b.Folders().CreateSession(false);
  const std::string first = a.Folders().Session();
  EXPECT_NE(first, b.Folders().Session()) << "made in one millisecond or not";
  EXPECT_NE(first, programFolders.Session());
  a.Folders().CreateSession(false);
  EXPECT_EQ(a.Folders().Session(), first) << "every caller of one session gets one folder";
  EXPECT_TRUE(DirectoryExists(a.Folders().SessionPath()));
  EXPECT_TRUE(DirectoryExists(b.Folders().SessionPath()));

  a.Folders().SetOutput(dir.File("Other"));
  a.Folders().ClearSession();
  EXPECT_EQ(b.Folders().Output(), dir.File("Out") + "/");
  EXPECT_EQ(programFolders.Output(), dir.File("Out") + "/");
  EXPECT_NE(b.Folders().Session(), "") << "the other run keeps its folder";
  EXPECT_EQ(borrowed.Folders().Session(), programFolders.Session());
}

// Two runs in one process, one with threads switched off: each session
// runs its operations as its own parameters say, whichever ran before.
class TwoRuns : public SessionRig {};

TEST_F(TwoRuns, EachSessionSeesItsOwnSwitches) {
  TTestRun other(services, &logger);
  run.Params().MThreadsOFF = true;
  other.Params().MThreadsOFF = false;
  MD().OperationModes().FlagXSDControl = fxsdSetOff;
  for (TRunContext* c : {static_cast<TRunContext*>(&run), static_cast<TRunContext*>(&other),
                         static_cast<TRunContext*>(&run)}) {
    runs.Runs.clear();
    RunOperation(*Ops().Items(0), MD(), logger, *c);
    const bool threads = !c->Params().MThreadsOFF;
    const std::vector<std::string> expected =
        threads ? std::vector<std::string>{"create", "init", "threads", "free"} : std::vector<std::string>{"simple"};
    EXPECT_EQ(runs.Runs, expected);
  }
  EXPECT_TRUE(run.Params().MThreadsOFF);
}

}  // namespace
}  // namespace zavek::testing
