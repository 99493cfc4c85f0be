// The automation objects driven through the dispatcher as a bus would drive
// them, without a bus: paths, argument checks, failures, and the members'
// behaviour over the application object.
#include "automation/core/AutoServer.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "app/AppProject.h"
#include "app/ApplicationInit.h"
#include "app/MDAppProject.h"
#include "carriers/CarrierSession.h"
#include "carriers/MDCarrier.h"
#include "project/DataSet.h"
#include "project/OperationModes.h"
#include "project/Project.h"
#include "project/SessionMetadata.h"
#include "automation/core/ZavekAppFace.h"
#include "platform/FileIO.h"
#include "platform/Seam.h"
#include "services/AppINI.h"
#include "services/AppParams.h"
#include "services/ServicesTestSupport.h"
#include "services/FileRoutines.h"
#include "session/ControlSession.h"
#include "session/TestRunContext.h"

namespace zavek {
namespace {

constexpr const char* kApp = "org.zavek.ZAVEK.IZavekApp";
constexpr const char* kLogic = "org.zavek.ZAVEK.ILogicControl";
constexpr const char* kErrors = "org.zavek.ZAVEK.IClassFixedError";

// A main window that records what it was asked to do.
class TRecordingWindow final : public IAutoMainWindow {
 public:
  bool Visible() override { return visible; }
  void Show() override { log += "Show;"; }
  void Hide() override { log += "Hide;"; }
  void LinksAuto() override { log += "LinksAuto;"; }
  bool SelectFolder() override { log += "SelectFolder;"; return true; }
  void Reinitialise() override { log += "Reinitialise;"; }
  void RefreshTrees() override { log += "RefreshTrees;"; }
  void ClearTrees() override {
    log += "ClearTrees;";
    if (onClear) onClear();
  }
  uint32_t Handle() override { return 0x1234; }
  bool visible = false;
  std::string log;
  std::function<void()> onClear;
};

// A run that lets the test look at the server while it goes on, as a
// client on the pumped event loop would.
class TScriptedRun final : public IAutoControlRun {
 public:
  bool Run() override {
    if (during) during();
    return result;
  }
  int64_t FullSize() override { return 1000; }
  int64_t ProcessedSize() override { return 250; }
  int32_t ProtocolPercent() override { return 40; }
  std::string ProtocolNameDM() override { return dm; }
  std::vector<std::string> ProtocolNameDMApp() override { return {}; }
  std::function<void()> during;
  std::string dm;
  bool result = true;
};

class AutoServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetOutputDir(dir.Path() + "/");
    run.Folders().SetOutput(dir.Path() + "/");
  }
  void TearDown() override {
    ClearCurrentSessionDir();
    SetOutputDir({});
  }
  // The folders of the served run, where its sessions go.
  TRunFolders& Folders() { return run.Folders(); }
  TAutoServer& Server(TAutoSeams seams = {}) {
    seams.OnNewSession = [this](bool save) { events += save ? "NewSession(true);" : "NewSession(false);"; };
    server = std::make_unique<TAutoServer>([this, seams] {
      face = std::make_shared<TCZavekApp>(app, seams);
      return face;
    });
    // As the served program's: the face is made when a class first needs it.
    InstallAutoClasses(*server, [this] {
      server->ObjectAt(kAutoRootPath);
      return face;
    });
    app.OnBeginUpdate = [this](TMDApplicationInit&) { events += "BeginUpdate;"; };
    app.OnEndUpdate = [this](TMDApplicationInit&) { events += "EndUpdate;"; };
    return *server;
  }
  std::string PathOfCall(const char* iface, const char* member, TAutoArgs args = {}) {
    TAutoReply r = server->Call("/ZavekApp", iface, member, args);
    EXPECT_EQ(r.Status, asOk) << r.Message;
    return server->PathOf(std::get<TAutoObjectPtr>(r.Value));
  }

  std::string PathOfProperty(const char* property) {
    TAutoReply r = server->Get("/ZavekApp", kApp, property);
    EXPECT_EQ(r.Status, asOk) << r.Message;
    return server->PathOf(std::get<TAutoObjectPtr>(r.Value));
  }

  TTempFolder dir{"zavek_auto"};
  // The served application object in a run of the test's own: what the
  // client changes stays with it.
  testing::TTestRun run;
  TMDApplicationInit app{run};
  std::unique_ptr<TAutoServer> server;
  std::shared_ptr<TCZavekApp> face;
  std::string events;
};

TEST_F(AutoServerTest, EveryMemberRowOfEveryClassHasCode) {
  TAutoServer& s = Server();
  for (const TAutoClass& c : AutoClasses()) {
    SCOPED_TRACE(c.Name);
    TAutoReply made = s.CreateObject(std::string("ZAVEK.") + c.Name);
    ASSERT_EQ(made.Status, asOk) << made.Message;
    TAutoObjectPtr object = std::get<TAutoObjectPtr>(made.Value);
    ASSERT_NE(object, nullptr);
    EXPECT_STREQ(object->Class().Name, c.Name);
    for (const TAutoMember* m : AutoMembersOf(c.Interface)) {
      SCOPED_TRACE(m->Name);
      const TAutoObject::THandler* h = object->Handler(m->Name);
      ASSERT_NE(h, nullptr);
      EXPECT_TRUE(m->Kind == kMethod ? bool(h->Call) : bool(h->Get));
      EXPECT_EQ(bool(h->Set), m->Kind == kReadWrite);
    }
  }
}

TEST_F(AutoServerTest, NamesObjectsByPathAndKeepsAnObjectsPath) {
  TAutoServer& s = Server();
  EXPECT_FALSE(s.RootMade());  // nothing before the first call
  TAutoReply root = s.CreateObject("ZAVEK.ZavekApp");
  ASSERT_EQ(root.Status, asOk);
  EXPECT_EQ(s.PathOf(std::get<TAutoObjectPtr>(root.Value)), "/ZavekApp");
  TAutoReply logic = s.Get("/ZavekApp", kApp, "LogicControl");
  ASSERT_EQ(logic.Status, asOk);
  std::string path = s.PathOf(std::get<TAutoObjectPtr>(logic.Value));
  EXPECT_EQ(path, "/obj/LogicControl/1");
  EXPECT_EQ(s.PathOf(std::get<TAutoObjectPtr>(s.Get("/ZavekApp", kApp, "LogicControl").Value)), path);
  EXPECT_EQ(PathOfCall(kApp, "ErrorListFromBD"), "/obj/CClassFixedError/1");
  EXPECT_EQ(PathOfCall(kApp, "ErrorListFromBD"), "/obj/CClassFixedError/1");
  EXPECT_EQ(s.PathOf(nullptr), "/");
  EXPECT_EQ(s.CreateObject("ZAVEK.Nothing").Status, asFailed);
  EXPECT_EQ(s.CreateObject("Other.ZavekApp").Status, asFailed);
}

TEST_F(AutoServerTest, RefusesBadCallsWithTheirKind) {
  TAutoServer& s = Server();
  struct Case { const char* path; const char* iface; const char* member; TAutoArgs args; TAutoStatus status; };
  const Case cases[] = {
      {"/obj/LogicControl/9", kLogic, "Orrery", {}, asUnknownObject},
      {"/ZavekApp", kLogic, "Orrery", {}, asUnknownInterface},
      {"/ZavekApp", "org.other.IZavekApp", "Show", {}, asUnknownInterface},
      {"/ZavekApp", kApp, "Nothing", {}, asUnknownMember},
      {"/ZavekApp", kApp, "Status", {}, asUnknownMember},  // a bus property, not a method
      {"/ZavekApp", kApp, "LoadCFGFile", {int32_t{1}}, asInvalidArgs},
      {"/ZavekApp", kApp, "LoadCFGFile", {}, asInvalidArgs},
      {"/ZavekApp", kApp, "NewSession", {std::string("0")}, asInvalidArgs},
      {"/ZavekApp", kApp, "ItemDataSet", {int64_t{0}}, asInvalidArgs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + c.iface + "." + c.member);
    EXPECT_EQ(s.Call(c.path, c.iface, c.member, c.args).Status, c.status);
  }
  EXPECT_EQ(s.Set("/ZavekApp", kApp, "Status", int32_t{5}).Status, asReadOnly);
  EXPECT_EQ(s.Set("/ZavekApp", kApp, "WorkMode", std::string("2")).Status, asInvalidArgs);
}

TEST(AutoCheckArgs, FillsAnOptionalTrailingArgumentWithItsDefault) {
  std::vector<TAutoArg> declared = AutoMemberArgs(*FindAutoMember("IDataSetKO", "AddFile"));
  TAutoArgs two{std::string("a.txt"), true};
  ASSERT_TRUE(AutoCheckArgs(declared, two));
  ASSERT_EQ(two.size(), 3u);
  EXPECT_EQ(AutoText(two[2]), "");
  TAutoArgs three{std::string("a.txt"), false, std::string("x.zip")};
  EXPECT_TRUE(AutoCheckArgs(declared, three));
  TAutoArgs one{std::string("a.txt")};
  EXPECT_FALSE(AutoCheckArgs(declared, one));
  TAutoArgs four{std::string("a"), true, std::string("b"), std::string("c")};
  EXPECT_FALSE(AutoCheckArgs(declared, four));
}

TEST_F(AutoServerTest, MissingPartsFailAsUnavailableAndFailuresCarryTheirMessage) {
  TAutoServer& s = Server();
  for (const char* member : {"Show", "LinksAuto", "MDBDataBase", "PrepareTables", "MDProject", "CfgFileName"}) {
    TAutoReply r = s.Call("/ZavekApp", kApp, member, {});
    EXPECT_EQ(r.Status, asFailed) << member;
    EXPECT_NE(r.Message.find("недоступна в этой сборке"), std::string::npos) << r.Message;
  }
  // Members answering directly give false instead of a failure.
  TAutoReply folder = s.Call("/ZavekApp", kApp, "SelectFolder", {});
  EXPECT_EQ(folder.Status, asOk);
  EXPECT_FALSE(AutoBool(folder.Value));
  std::string errors = PathOfCall(kApp, "ErrorListFromBD");
  TAutoReply outside = s.Call(errors, kErrors, "FixedError", {int32_t{0}});
  EXPECT_EQ(outside.Status, asFailed);
  EXPECT_FALSE(outside.Message.empty());
  // Handle is 0 without a main window.
  EXPECT_EQ(AutoInt(s.Call("/ZavekApp", kApp, "Handle", {}).Value), 0);
}

TEST_F(AutoServerTest, ErrorListCountsRepeatsAndJoinsItsTexts) {
  TAutoServer& s = Server();
  std::string errors = PathOfCall(kApp, "ErrorListFromBD");
  struct Case { std::vector<const char*> adds; int32_t count; int32_t lastCount; const char* text; };
  const Case cases[] = {
      {{"A", "A", "A"}, 1, 3, "A"},
      {{"A", "B", "A"}, 3, 1, "A\r\nB\r\nA"},
      {{"A", "B"}, 2, 1, "A\r\nB"},
      {{}, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_EQ(s.Call(errors, kErrors, "Clear", {}).Status, asOk);
    for (const char* a : c.adds) ASSERT_EQ(s.Call(errors, kErrors, "Add", {std::string(a), std::string("E")}).Status, asOk);
    EXPECT_EQ(AutoInt(s.Get(errors, kErrors, "Count").Value), c.count);
    EXPECT_EQ(AutoText(s.Get(errors, kErrors, "Text").Value), c.text);
    if (c.count > 0) {
      TAutoReply last = s.Call(errors, kErrors, "FixedError", {c.count - 1});
      ASSERT_EQ(last.Status, asOk);
      EXPECT_EQ(std::get<FixedErrorSQL>(last.Value).ErrorCount, c.lastCount);
      EXPECT_EQ(std::get<FixedErrorSQL>(last.Value).ErrorClassName, "E");
    }
  }
}

TEST_F(AutoServerTest, WorkModeZeroAndFourKeepTheModeButRenewAVisibleWindow) {
  TRecordingWindow window;
  window.visible = true;
  TAutoSeams seams;
  seams.MainWindow = &window;
  TAutoServer& s = Server(seams);
  struct Case { int32_t set; int32_t read; };
  const Case cases[] = {{2, 2}, {0, 2}, {1, 1}, {4, 1}, {3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    window.log.clear();
    ASSERT_EQ(s.Set("/ZavekApp", kApp, "WorkMode", c.set).Status, asOk);
    EXPECT_EQ(AutoInt(s.Get("/ZavekApp", kApp, "WorkMode").Value), c.read);
    EXPECT_EQ(window.log, "Reinitialise;");
  }
  window.visible = false;
  window.log.clear();
  ASSERT_EQ(s.Set("/ZavekApp", kApp, "WorkMode", int32_t{2}).Status, asOk);
  EXPECT_EQ(window.log, "");
  EXPECT_EQ(AutoInt(s.Call("/ZavekApp", kApp, "Handle", {}).Value), 0x1234);
}

TEST_F(AutoServerTest, NewSessionClearingAllRunsItsStepsInOrderAndDropsTheSessionObjects) {
  TAutoServer& s = Server();
  std::string logic = PathOfProperty("LogicControl");
  ASSERT_EQ(s.Set(logic, kLogic, "Started", true).Status, asOk);
  Folders().CreateSession(false);
  ASSERT_FALSE(Folders().Session().empty());
  events.clear();
  ASSERT_EQ(s.Call("/ZavekApp", kApp, "NewSession", {int32_t{0}}).Status, asOk);
  EXPECT_EQ(events, "BeginUpdate;NewSession(false);EndUpdate;");
  EXPECT_EQ(UpdateNestingCount(), 0);
  EXPECT_EQ(Folders().Session(), "");
  EXPECT_EQ(AutoInt(s.Get("/ZavekApp", kApp, "Status").Value), soUnknown);
  EXPECT_EQ(s.Get(logic, kLogic, "Started").Status, asUnknownObject);
  std::string fresh = PathOfProperty("LogicControl");
  EXPECT_NE(fresh, logic);
  EXPECT_FALSE(AutoBool(s.Get(fresh, kLogic, "Started").Value));
  events.clear();
  ASSERT_EQ(s.Call("/ZavekApp", kApp, "NewSession", {int32_t{1}}).Status, asOk);
  EXPECT_EQ(events, "NewSession(true);");
}

// A client's new session and its self-test object's batch run clean the
// project under a window that shows it: the window lets its rows go while
// the project still holds what they name (they would be drawn from freed
// objects), follows no model event while the run goes, and shows the
// project again at the end.
TEST_F(AutoServerTest, TheWindowLetsItsRowsGoBeforeAClientsSessionCleansTheProject) {
  TRecordingWindow window;
  window.visible = true;
  TAutoSeams seams;
  seams.MainWindow = &window;
  TAutoServer& s = Server(seams);
  const TAppProjectFactory previous = SetAppProjectFactory([](TAppParams& Params) { return std::make_unique<TMDAppProject>(Params); });
  app.NewProject();
  SetAppProjectFactory(previous);
  // What the window shows stands for the project's content: the session's
  // CFG name, which the project's cleaning empties.
  auto project = [this] { return dynamic_cast<TMDAppProject*>(app.GetCurrProject()); };
  auto fill = [&] { project()->Project().SessionInfo().CFGName = "shown.cfg"; };
  auto cfgNamed = [&] { return project() && !project()->Project().SessionInfo().CFGName.empty(); };
  std::vector<bool> namedWhenCleared;
  int updatesWhenCleared = -1;
  window.onClear = [&] {
    namedWhenCleared.push_back(cfgNamed());
    updatesWhenCleared = UpdateNestingCount();
  };
  for (int32_t clear : {0, 1}) {
    SCOPED_TRACE(clear);
    fill();
    window.log.clear();
    namedWhenCleared.clear();
    ASSERT_EQ(s.Call("/ZavekApp", kApp, "NewSession", {clear}).Status, asOk);
    EXPECT_EQ(window.log, "ClearTrees;RefreshTrees;");
    EXPECT_EQ(namedWhenCleared, std::vector<bool>{true});
    EXPECT_FALSE(cfgNamed());
  }

  // The batch run of a CFG that is refused after the project was cleaned.
  // A program started by hand serves its clients too: the run works on the
  // served application object's project all the same.
  TParamsGuard params;
  TParamsGuard::P().Embedding = false;
  const std::string refused = dir.File("refused.cfg");
  WriteFileAtomic(refused, std::string("\x00\x01 not a CFG", 12));
  TMDAppINIParam& file = *AppINIRoot().Params().GetParamByCode(MPR_AUTO_METADATAFILE);
  file.ValS = refused;
  file.FIsSetted = true;
  fill();
  const std::string autoTest = PathOfCall(kApp, "AutoTest");
  window.log.clear();
  namedWhenCleared.clear();
  events.clear();
  EXPECT_EQ(s.Call(autoTest, "org.zavek.ZAVEK.IAppAutoControl", "AutoTestRun", {false}).Status, asOk);
  file.ValS.clear();
  file.FIsSetted = false;
  EXPECT_EQ(window.log, "ClearTrees;RefreshTrees;");
  EXPECT_EQ(namedWhenCleared, std::vector<bool>{true});
  EXPECT_EQ(updatesWhenCleared, 1) << "the window follows no model event while the run goes";
  EXPECT_FALSE(cfgNamed()) << "the run cleaned the project";
  EXPECT_EQ(UpdateNestingCount(), 0);
}

// ClearEvents takes the main window's handlers off the model, as the
// metadata editor's mode does, and leaves the progress and update events.
TEST_F(AutoServerTest, ClearEventsTakesTheWindowsHandlersOffTheModelAndKeepsTheUpdates) {
  TAutoServer& s = Server();
  // The program's own project, as the start-up installs it.
  const TAppProjectFactory previous = SetAppProjectFactory([](TAppParams& Params) { return std::make_unique<TMDAppProject>(Params); });
  app.NewProject();
  SetAppProjectFactory(previous);
  TMDProject& project = dynamic_cast<TMDAppProject&>(*app.GetCurrProject()).Project();
  project.OnLoadCFGFile = [](TMDProject&) {};
  project.OnBuildTambrix = [](TMDProject&) {};
  TMDCollectCarrier& carriers = app.CarrierSession().CollectCarrier();
  carriers.OnAddCarrier = [](auto&&...) {};
  carriers.OnDeleteCarrier = [](auto&&...) {};
  ASSERT_EQ(s.Call("/ZavekApp", kApp, "ClearEvents", {}).Status, asOk);
  EXPECT_FALSE(project.OnLoadCFGFile);
  EXPECT_FALSE(project.OnBuildTambrix);
  EXPECT_FALSE(carriers.OnAddCarrier);
  EXPECT_FALSE(carriers.OnDeleteCarrier);
  ASSERT_EQ(s.Call("/ZavekApp", kApp, "NewSession", {int32_t{0}}).Status, asOk);
  EXPECT_EQ(events, "BeginUpdate;EndUpdate;") << "no new-session handler left, the update events kept";
}

TEST_F(AutoServerTest, AnUnbalancedEndUpdateKeepsTheCountAtZero) {
  TAutoServer& s = Server();
  ASSERT_EQ(s.Call("/ZavekApp", kApp, "EndUpdate", {}).Status, asOk);
  EXPECT_EQ(UpdateNestingCount(), 0);
  ASSERT_EQ(s.Call("/ZavekApp", kApp, "BeginUpdate", {}).Status, asOk);
  ASSERT_EQ(s.Call("/ZavekApp", kApp, "BeginUpdate", {}).Status, asOk);
  EXPECT_EQ(UpdateNestingCount(), 2);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(s.Call("/ZavekApp", kApp, "EndUpdate", {}).Status, asOk);
  EXPECT_EQ(UpdateNestingCount(), 0);
}

TEST_F(AutoServerTest, LoadCFGFileAnswersFalseForAnEmptyMissingOrRefusedFile) {
  TAutoServer& s = Server();
  std::string cfg = dir.File("ok.cfg");
  WriteFileAtomic(cfg, "# CFG");
  struct Case { std::string file; bool loaded; };
  const Case cases[] = {{"", false}, {dir.File("missing.cfg"), false}, {cfg, true}, {dir.File("missing.cfg"), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TAutoReply r = s.Call("/ZavekApp", kApp, "LoadCFGFile", {c.file});
    ASSERT_EQ(r.Status, asOk);
    EXPECT_EQ(AutoBool(r.Value), c.loaded);
  }
}

TEST_F(AutoServerTest, StartRepliesWithTheRunsResultAndRefusesASecondStartWhileItRuns) {
  TScriptedRun run;
  TAutoSeams seams;
  seams.ControlRun = &run;
  TAutoServer& s = Server(seams);
  std::string logic = PathOfProperty("LogicControl");
  TAutoReply second, newSession, workMode, apply, sizes;
  run.during = [&] {
    app.Run().LogicControlStatus() = 2;
    EXPECT_EQ(AutoInt(s.Get(logic, kLogic, "Status").Value), 2);
    EXPECT_EQ(AutoInt64(s.Get(logic, kLogic, "FullSize").Value), 1000);
    EXPECT_EQ(AutoInt64(s.Get(logic, kLogic, "ProcessedSize").Value), 250);
    EXPECT_EQ(AutoInt(s.Get(logic, kLogic, "ProtocolPercent").Value), 40);
    second = s.Call(logic, kLogic, "Start", {true});
    newSession = s.Call("/ZavekApp", kApp, "NewSession", {int32_t{0}});
    workMode = s.Set("/ZavekApp", kApp, "WorkMode", int32_t{2});
    apply = s.Call("/ZavekApp", kApp, "ApplyParams", {});
    app.Run().LogicControlStatus() = 5;
  };
  TAutoReply first = s.Call(logic, kLogic, "Start", {false});
  ASSERT_EQ(first.Status, asOk) << first.Message;
  EXPECT_TRUE(AutoBool(first.Value));
  for (const TAutoReply* r : {&second, &newSession, &workMode, &apply}) {
    EXPECT_EQ(r->Status, asFailed);
    EXPECT_NE(r->Message.find("Идёт контроль данных"), std::string::npos) << r->Message;
  }
  EXPECT_EQ(AutoInt(s.Get(logic, kLogic, "Status").Value), 5);
  EXPECT_NE(Folders().Session(), "");
  EXPECT_EQ(AutoText(s.Get(logic, kLogic, "PathToReport").Value), Folders().Output() + Folders().Session());
}

// Without a window to open over, the viewer opens nothing: the user is told
// why and the client gets a failure, not success.
TEST_F(AutoServerTest, ShowProtocolFailsWhenTheViewerOpensNothing) {
  TScriptedRun run;
  TAutoSeams seams;
  seams.ControlRun = &run;
  TAutoServer& s = Server(seams);
  std::string logic = PathOfProperty("LogicControl");
  TRecordingDialogs dialogs;
  EXPECT_EQ(s.Call(logic, kLogic, "ShowProtocol", {}).Status, asOk) << "no protocol yet: nothing to show";
  EXPECT_TRUE(dialogs.Shown.empty());
  run.dm = dir.File("ProtocolDM.txt");
  WriteFileAtomic(run.dm, "protocol");
  TAutoReply r = s.Call(logic, kLogic, "ShowProtocol", {});
  EXPECT_EQ(r.Status, asFailed);
  EXPECT_NE(r.Message.find("Протокол контроля \"" + run.dm + "\" не открыт в просмотрщике."), std::string::npos)
      << r.Message;
  ASSERT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_EQ(dialogs.Shown[0].Text, "Отсутствует TApplication.MainForm, просмотр протоколов не доступен.");
}

// A session folder holds one run: a second Start after the first replied
// is refused before anything runs or is written, and NewSession opens the
// way to the next run in a folder of its own.
TEST_F(AutoServerTest, ASecondStartInTheSameSessionIsRefusedUntilNewSession) {
  TScriptedRun run;
  TAutoSeams seams;
  seams.ControlRun = &run;
  TAutoServer& s = Server(seams);
  int runs = 0;
  run.during = [&] { ++runs; };
  ASSERT_EQ(s.Call(PathOfProperty("LogicControl"), kLogic, "Start", {false}).Status, asOk);
  const std::string first = Folders().Session();
  TAutoReply again = s.Call(PathOfProperty("LogicControl"), kLogic, "Start", {false});
  EXPECT_EQ(again.Status, asFailed);
  EXPECT_EQ(again.Message, "Контроль данных в сеансе \"" + Folders().Output() + first +
                               "\" уже выполнен: для нового контроля вызовите NewSession.");
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(Folders().Session(), first);
  ASSERT_EQ(s.Call("/ZavekApp", kApp, "NewSession", {int32_t{1}}).Status, asOk);
  run.result = false;
  TAutoReply next = s.Call(PathOfProperty("LogicControl"), kLogic, "Start", {false});
  EXPECT_EQ(next.Status, asOk) << next.Message;
  EXPECT_FALSE(AutoBool(next.Value));
  EXPECT_EQ(runs, 2);
  EXPECT_NE(Folders().Session(), first);
}

// What a client set through AppParam reaches the project once it applies
// the parameters, and what a session forced is gone in the next one.
TEST_F(AutoServerTest, ApplyParamsReachesTheProjectAndNewSessionForgetsWhatTheSessionBeforeChanged) {
  TAutoServer& s = Server();
  const TAppProjectFactory restore = SetAppProjectFactory([](TAppParams& Params) { return std::make_unique<TMDAppProject>(Params); });
  app.NewProject();
  auto* current = dynamic_cast<TMDAppProject*>(app.GetCurrProject());
  ASSERT_NE(current, nullptr);
  TMDOperationModes& modes = current->Project().OperationModes();
  TAppParams& p = run.Params();
  struct Case { bool WarnOff, NesOff, InfoOn; };
  for (const Case c : {Case{true, true, true}, Case{false, false, false}, Case{true, false, true}}) {
    SCOPED_TRACE(::testing::Message() << c.WarnOff << c.NesOff << c.InfoOn);
    p.ProtocolWarnOff = c.WarnOff;
    p.ProtocolNesOff = c.NesOff;
    p.ProtocolInformationOn = c.InfoOn;
    ASSERT_EQ(s.Call("/ZavekApp", kApp, "ApplyParams", {}).Status, asOk);
    EXPECT_EQ(modes.ProtocolWarnOn, !c.WarnOff);
    EXPECT_EQ(modes.ProtocolNesootvOn, !c.NesOff);
    EXPECT_EQ(modes.ProtocolInformOn, c.InfoOn);
  }
  // The parameters file's list is whole again.
  TMDAppINIRoot& root = AppINIRoot();
  root.Clear();
  ASSERT_EQ(root.Params().GetParamByCode(MPR_AUTO_METADATAFILE), nullptr);
  ASSERT_EQ(s.Call("/ZavekApp", kApp, "ApplyParams", {}).Status, asOk);
  TMDAppINIParam* param = root.Params().GetParamByCode(MPR_AUTO_METADATAFILE);
  ASSERT_NE(param, nullptr);

  // A forced value and the changed rules of the session before: the next
  // session has its own.
  const std::string own = param->ValS;
  param->SetValueByForce("forced.cfg");
  modes.ListRuleChanged.push_back({"R1", "changed"});
  modes.ProtocolRuleChangedCount = 1;
  ASSERT_EQ(s.Call("/ZavekApp", kApp, "NewSession", {int32_t{1}}).Status, asOk);
  EXPECT_EQ(param->ValS, own);
  EXPECT_TRUE(modes.ListRuleChanged.empty());
  EXPECT_EQ(modes.ProtocolRuleChangedCount, 0);
  SetAppProjectFactory(restore);
}

TEST_F(AutoServerTest, AppParamsReadAndWriteTheRunParameters) {
  TAutoServer& s = Server();
  std::string params = PathOfCall(kApp, "AppParam");
  const char* iface = "org.zavek.ZAVEK.IAppParams";
  TAppParams& p = run.Params();
  const bool silentBefore = p.ModeSilent, specBefore = p.ProtocolSPOff;
  ASSERT_EQ(s.Set(params, iface, "MThreadsCntCount", int32_t{3}).Status, asOk);
  EXPECT_EQ(p.MThreadsCntCount(), 3);
  EXPECT_EQ(AutoInt(s.Get(params, iface, "MThreadsCntCount").Value), 3);
  ASSERT_EQ(s.Set(params, iface, "ModeSilent", !silentBefore).Status, asOk);
  EXPECT_EQ(p.ModeSilent, !silentBefore);
  ASSERT_EQ(s.Set(params, iface, "ProtocolSpecificationOff", !specBefore).Status, asOk);
  EXPECT_EQ(p.ProtocolSPOff, !specBefore);
  std::vector<std::pair<std::string, TAutoValue>> all;
  ASSERT_EQ(s.GetAll(params, iface, all).Status, asOk);
  EXPECT_EQ(all.size(), 19u);
}

TEST(ProtocolViewerList, NamesTheProtocolAndEachAppendixInItsFolder) {
  std::vector<std::string> list = TCLogicControl::ProtocolViewerList("/out/s/ProtocolDM.txt", {"A1.txt", "A2.txt"});
  EXPECT_EQ(list, (std::vector<std::string>{"FILENAME\x1D/out/s/ProtocolDM.txt", "FILENAME\x1D/out/s/A1.txt",
                                            "FILENAME\x1D/out/s/A2.txt"}));
  EXPECT_EQ(TCLogicControl::ProtocolViewerList("/out/s/ProtocolDM.txt", {}).size(), 1u);
}

// Two clients' sessions in one process, each application object in a run
// context of its own: the work mode, the switches and the thread settings
// one client sets stay with its own runs, and the program's parameters see
// neither.
TEST(AutoServerRuns, TwoServersInOneProcessShareNoRunParameters) {
  struct TServed {
    testing::TTestRun run;
    TMDApplicationInit app{run};
    std::shared_ptr<TCZavekApp> face = std::make_shared<TCZavekApp>(app, TAutoSeams{});
    TAutoServer server{[this] { return face; }};
    TServed() { InstallAutoClasses(server, [this] { return face; }); }
    std::string Params() {
      TAutoReply r = server.Call("/ZavekApp", kApp, "AppParam", {});
      EXPECT_EQ(r.Status, asOk) << r.Message;
      return server.PathOf(std::get<TAutoObjectPtr>(r.Value));
    }
  };
  const TAppMode programMode = GetAppParams().AppMode();
  const bool programThreadsOff = GetAppParams().MThreadsOFF;
  TServed a, b;
  ASSERT_EQ(a.server.Set("/ZavekApp", kApp, "WorkMode", int32_t{1}).Status, asOk);
  ASSERT_EQ(b.server.Set("/ZavekApp", kApp, "WorkMode", int32_t{2}).Status, asOk);
  constexpr const char* kParams = "org.zavek.ZAVEK.IAppParams";
  ASSERT_EQ(a.server.Set(a.Params(), kParams, "MThreadsOFF", !programThreadsOff).Status, asOk);
  ASSERT_EQ(b.server.Set(b.Params(), kParams, "MThreadsOFF", programThreadsOff).Status, asOk);
  // The automatic thread count lives in each run's pipeline settings.
  ASSERT_EQ(a.server.Set(a.Params(), kParams, "IsAutoThreadCount", false).Status, asOk);
  ASSERT_EQ(b.server.Set(b.Params(), kParams, "IsAutoThreadCount", true).Status, asOk);
  EXPECT_FALSE(a.run.MTE().IsAutoThreadCount());
  EXPECT_TRUE(b.run.MTE().IsAutoThreadCount());
  EXPECT_FALSE(AutoBool(a.server.Get(a.Params(), kParams, "IsAutoThreadCount").Value));
  EXPECT_TRUE(AutoBool(b.server.Get(b.Params(), kParams, "IsAutoThreadCount").Value));

  EXPECT_EQ(AutoInt(a.server.Get("/ZavekApp", kApp, "WorkMode").Value), 1);
  EXPECT_EQ(AutoInt(b.server.Get("/ZavekApp", kApp, "WorkMode").Value), 2);
  EXPECT_EQ(a.run.Params().AppMode(), apmZAVEKTORV);
  EXPECT_EQ(b.run.Params().AppMode(), apmZAVEKOLM);
  EXPECT_EQ(AutoBool(a.server.Get(a.Params(), kParams, "MThreadsOFF").Value), !programThreadsOff);
  EXPECT_EQ(AutoBool(b.server.Get(b.Params(), kParams, "MThreadsOFF").Value), programThreadsOff);
  EXPECT_EQ(&a.app.Run(), &a.run);
  EXPECT_EQ(GetAppParams().AppMode(), programMode);
  EXPECT_EQ(GetAppParams().MThreadsOFF, programThreadsOff);
}

// One client's session of a served program: an application object in a run
// of the test's own, its server, and the logic control the client made;
// Out: the run's output folder (none: the one the run starts at).
struct TServedLogic {
  explicit TServedLogic(const std::string& Out = {}) {
    if (!Out.empty()) run.Folders().SetOutput(Out);
  }
  testing::TTestRun run;
  TMDApplicationInit app{run};
  std::shared_ptr<TCZavekApp> face = std::make_shared<TCZavekApp>(app, TAutoSeams{});
  TAutoServer server{[this] { return face; }};
  std::string logic = [this] {
    InstallAutoClasses(server, [this] { return face; });
    TAutoReply made = server.CreateObject("ZAVEK.LogicControl");
    EXPECT_EQ(made.Status, asOk) << made.Message;
    return server.PathOf(std::get<TAutoObjectPtr>(made.Value));
  }();
  std::string Report() { return AutoText(server.Get(logic, kLogic, "PathToReport").Value); }
  int32_t Status() { return AutoInt(server.Get(logic, kLogic, "Status").Value); }
};

// Two clients' sessions in one process: each served application object
// makes its session folder in its own run, the report path a client reads
// names its own, and the program's current session folder stays as it was.
TEST(AutoServerRuns, EachServedRunMakesAndNamesItsOwnSessionFolder) {
  TTempFolder dir{"zavek_autoruns"};
  const std::string programSession = CurrentSessionDir();
  TServedLogic a(dir.File("Out")), b(dir.File("Out"));
  EXPECT_EQ(a.Report(), dir.File("Out") + "/") << "no session folder yet";
  ASSERT_EQ(a.server.Call(a.logic, kLogic, "CreateDirectorySession", {}).Status, asOk);
  EXPECT_EQ(b.Report(), dir.File("Out") + "/") << "the other run made none";
  ASSERT_EQ(b.server.Call(b.logic, kLogic, "CreateDirectorySession", {}).Status, asOk);
  EXPECT_NE(a.Report(), b.Report());
  EXPECT_EQ(a.Report(), a.run.Folders().SessionPath());
  EXPECT_EQ(b.Report(), b.run.Folders().SessionPath());
  EXPECT_TRUE(DirectoryExists(a.Report()));
  EXPECT_TRUE(DirectoryExists(b.Report()));
  ASSERT_EQ(a.server.Call("/ZavekApp", kApp, "NewSession", {int32_t{0}}).Status, asOk);
  EXPECT_EQ(a.Report(), dir.File("Out") + "/") << "a new session forgets its run's folder";
  EXPECT_EQ(b.Report(), b.run.Folders().SessionPath());
  EXPECT_NE(b.run.Folders().Session(), "");
  EXPECT_EQ(CurrentSessionDir(), programSession);
}

// Two clients' sessions in one process: the Status each client reads is the
// stage of its own run's session, whichever session changes its stage.
TEST(AutoServerRuns, EachClientReadsTheStatusOfItsOwnRun) {
  TServedLogic a, b;
  a.run.LogicControlStatus() = soLCExecute;
  EXPECT_EQ(a.Status(), soLCExecute);
  EXPECT_EQ(b.Status(), soLCUnknown);
  b.run.LogicControlStatus() = soLCProtStop;
  EXPECT_EQ(a.Status(), soLCExecute);
  EXPECT_EQ(b.Status(), soLCProtStop);
}

// An application object in a run context of its own, in the database work
// mode while the program's parameters say the organisations' one: the
// project it makes is made for its run's parameters, and the statistics
// viewer a client opens is told its run's work mode.
TEST(AutoServerRuns, AServedApplicationsObjectsFollowItsRunsParameters) {
  struct TRecordingStatistics final : IAutoStatistics {
    void ShowTreeStatistic(const std::string&, TAppMode mode) override { Modes.push_back(mode); }
    std::vector<TAppMode> Modes;
  } statistics;
  TScopedInstall<TAppProjectFactory> factory(
      &SetAppProjectFactory, [](TAppParams& Params) { return std::make_unique<TMDAppProject>(Params); });
  ASSERT_EQ(GetAppParams().AppMode(), apmZAVEKKO);
  testing::TTestRun run;
  run.Params().SetAppMode(apmZAVEKOLM);
  TMDApplicationInit app{run};
  auto* current = dynamic_cast<TMDAppProject*>(app.GetCurrProject());
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(&current->Project().RunParams(), &run.Params());
  EXPECT_EQ(current->Project().AddNewDatasetBase().OutDirect, odrFileDB) << "the run's work mode";

  TAutoSeams seams;
  seams.Statistics = &statistics;
  std::shared_ptr<TCZavekApp> face = std::make_shared<TCZavekApp>(app, seams);
  TAutoServer server{[&face] { return face; }};
  InstallAutoClasses(server, [&face] { return face; });
  TAutoReply made = server.CreateObject("ZAVEK.LogicControl");
  ASSERT_EQ(made.Status, asOk) << made.Message;
  const std::string logic = server.PathOf(std::get<TAutoObjectPtr>(made.Value));
  EXPECT_EQ(server.Call(logic, kLogic, "Orrery", {}).Status, asOk);
  EXPECT_EQ(statistics.Modes, std::vector<TAppMode>{apmZAVEKOLM});
}

}  // namespace
}  // namespace zavek
