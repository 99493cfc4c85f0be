// What the main window keeps for the next start, offscreen through the real
// window: a close confirmed with "Да" leaves the session's "Project.xml" and
// "ReestrQuery.xml" in the program folder, and a start that reads them back
// shows the same project, carriers and links; any other close writes
// nothing; the first page's "Save" writes them and the parameters file at
// once; a file that cannot be written is told and the window closes anyway.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <QtGui/QAction>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>

#include "KeptProgramFiles.h"
#include "QtTestSupport.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "Common/strdll/StrDll.h"
#include "app/AppProject.h"
#include "app/ApplicationInit.h"
#include "app/FileViewer.h"
#include "app/MDAppProject.h"
#include "app/ProgramStartUp.h"
#include "carriers/MDCarrier.h"
#include "platform/Cp1251.h"
#include "platform/FileIO.h"
#include "project/Project.h"
#include "project/SessionMetadata.h"
#include "services/AppParams.h"
#include "services/ProgramIdentity.h"
#include "session/TestRunContext.h"
#include "ui/presenters/common/FakeServices.h"
#include "ui/presenters/mainwindow/MainWindowActions.h"
#include "ui/qt/MainWindow4.h"
#include "ui/qt/MainWindowCommandsHost.h"
#include "ui/qt/MainWindowLinkingPage.h"
#include "ui/qt/MainWindowMenus.h"

namespace zavek {
namespace {

namespace fs = std::filesystem;

const std::string kKeptSample = std::string(ZAVEK_TEST_DATA_DIR) + "/../../resources/Sample/";

bool ProgramFileExists(const char* Name) { return fs::exists(ProgramFolder() + Name); }

// The sample CFG and a delivery of three of its files and a zip holding the
// fourth; the program folder's service files come back as they were.
struct TKeptSessionStart {
  TKeptSessionStart() {
    if (!CoverDllBound()) BindCoverDll();
    // The reader, checker and rule engine a CFG load needs, as at start-up.
    static const bool installed = (ProgramServicesInstall(), true);
    (void)installed;
    SetProgramVersionText(kProgramVersionText);
    for (const char* name : {"ACC_20250301.TXT", "CL_20250301.XML", "RT_20250301.DBF"})
      fs::copy_file(kKeptSample + "delivery/" + name, Delivery.File(name));
    fs::copy_file(std::string(ZAVEK_TEST_DATA_DIR) + "/ui/linking/rates.zip", Delivery.File("rates.zip"));
  }
  ~TKeptSessionStart() {
    SetProgramVersionText("0.0.0.0");
    SetAppProjectFactory(Previous);
  }
  // The sample loaded into the current project and the delivery linked.
  static void LoadAndLink(TMainWindow4& Window, const std::string& Delivery) {
    IAppProject* project = ApplicationInitInstance()->GetCurrProject();
    ASSERT_TRUE(project->LoadMetadataTambrix(kKeptSample + "Sample.cfg"));
    project->BuildMDTambrix();
    ASSERT_TRUE(Window.OpenFolder(Delivery));
    Window.WaitTreeFill();
    ASSERT_EQ(Window.LinksAuto(), 4);
    Window.WaitTreeFill();
  }

  test::TKeptProgramFiles Kept{ProgramFolder()};
  TTempFolder Delivery{"zavek_kept"};
  TAppProjectFactory Previous = SetAppProjectFactory([](TAppParams& Params) { return std::make_unique<TMDAppProject>(Params); });
};

TMDProject& ProjectOf(TMDApplicationInit& App) { return dynamic_cast<TMDAppProject&>(*App.GetCurrProject()).Project(); }

std::vector<std::string> CarrierFileNames(TMDApplicationInit& App) {
  std::vector<std::string> names;
  TMDCollectCarrier& carriers = App.CarrierSession().CollectCarrier();
  for (int c = 0; c < carriers.Count(); ++c)
    for (int f = 0; f < carriers.GetItemCarrier(c).Count(); ++f)
      names.push_back(carriers.GetItemCarrier(c).GetItemFile(f)->Name());
  std::sort(names.begin(), names.end());
  return names;
}

// The names the right tree shows under its data sets.
std::vector<std::string> LinkedNamesShown(const TLinkingTreeRows& Rows) {
  std::vector<std::string> names;
  for (const TLinkingTreeRows::TNode* top : Rows.Top())
    for (const TLinkingTreeRows::TNode* child : top->Children) names.push_back(Rows.Text(TLinkingTreeRows::KeyOf(child), 1));
  std::sort(names.begin(), names.end());
  return names;
}

// The session linked on the first page, closed with "Да" on the sessions
// page: both files hold it, and the next start's window shows the same
// carrier, every file linked under its data set, and the page the user left.
TEST(MainWindowCloseSmoke, AConfirmedCloseKeepsTheSessionThatTheNextStartShowsAgain) {
  TKeptSessionStart start;
  std::vector<std::string> files;
  int dataSets = 0;
  {
    TMDApplicationInit app;
    app.NewProject();
    TMainWindow4 window(app);
    window.SetWorkModeAtFirstShow(false);
    window.show();
    TKeptSessionStart::LoadAndLink(window, start.Delivery.Path());
    files = CarrierFileNames(app);
    dataSets = ProjectOf(app).CountDataSet();
    // Past the control page the question says the work is done.
    window.Pages()->setCurrentIndex(2);
    test::TScriptedDialogs dialogs;
    dialogs.Expect("Завершить работу программы?", mrYes);
    EXPECT_TRUE(window.close());
    EXPECT_EQ(dialogs.Seen.at(0).Title, "Завершить работу программы?");
    EXPECT_EQ(dialogs.Seen.at(0).Text, "Контроль данных и подготовка наборов завершены.");
    EXPECT_TRUE(ProgramClosing().load()) << "outside tools are stopped";
  }
  ASSERT_EQ(files.size(), 4u);
  ASSERT_TRUE(ProgramFileExists("Project.xml"));
  ASSERT_TRUE(ProgramFileExists("ReestrQuery.xml"));
  const std::string carriers = Cp1251ToUtf8(ReadWholeFile(ProgramFolder() + "ReestrQuery.xml"));
  EXPECT_NE(carriers.find("<TMDCarrierSession"), std::string::npos) << "the root is named after the class";
  for (const std::string& name : files) EXPECT_NE(carriers.find(name), std::string::npos) << name;

  // The next start reads both back; its window shows every file linked.
  TMDApplicationInit app;
  test::TScriptedDialogs quiet;
  EXPECT_TRUE(app.Init(true)) << app.FilesErrorLoad();
  EXPECT_EQ(CarrierFileNames(app), files);
  EXPECT_EQ(ProjectOf(app).CountDataSet(), dataSets);
  EXPECT_EQ(ProjectOf(app).MasterStep().PageIndex, 2) << "the page the user left";
  TMainWindow4 window(app);
  window.SetWorkModeAtFirstShow(false);
  window.show();
  window.RefreshTrees();
  window.WaitTreeFill();
  TLinkingPage& page = window.LinkingPage()->Page();
  EXPECT_EQ(LinkedNamesShown(page.Main()), files) << "each link finds its file among the carriers read back";
  EXPECT_EQ(page.Source().RowCount(kRootRow), 1) << "the one carrier";
  EXPECT_EQ(page.Source().RowCount(page.Source().Row(kRootRow, 0)), 0) << "no file left free";
  EXPECT_TRUE(quiet.Seen.empty()) << (quiet.Seen.empty() ? "" : quiet.Seen[0].Text);
}

// Every close but the user's confirmed one of an interactive ПЛ session
// keeps nothing; the first row shows that the others could have. Under
// automation and while the run parameters are in an update (the work-mode
// dialog's loop) the window does not even ask; under automation it records
// the request for the client.
TEST(MainWindowCloseSmoke, OnlyAConfirmedCloseOfTheUsersOwnSessionWritesTheFiles) {
  struct TCase {
    const char* Name;
    int Answer;  // mrNone: nothing is asked
    bool Automation, AutoFile, InUpdate;
    TAppMode Mode;
    bool CarrierControl;
    bool Writes;
  };
  const TCase cases[] = {
      {"confirmed", mrYes, false, false, false, apmZAVEKKO, false, true},
      {"not confirmed", mrNo, false, false, false, apmZAVEKKO, false, false},
      {"under automation", mrNone, true, false, false, apmZAVEKKO, false, false},
      {"in an update of the run parameters", mrNone, false, false, true, apmZAVEKKO, false, false},
      {"started with -AUTOFILE", mrYes, false, true, false, apmZAVEKKO, false, false},
      {"in the ОЛМ work mode", mrYes, false, false, false, apmZAVEKOLM, false, false},
      {"in carrier control", mrYes, false, false, false, apmZAVEKKO, true, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TKeptSessionStart start;
    // The start of the case: a run of its own that the application object
    // and the window share.
    testing::TTestRun run;
    run.Params().Embedding = c.Automation;
    run.Params().AutoFile = c.AutoFile;
    run.Params().SetAppMode(c.Mode);
    TMDApplicationInit app(run);
    app.NewProject();
    if (c.CarrierControl) ProjectOf(app).MasterStep().StartMode = smAddCarrierByZAVEK;
    TMainWindow4 window(app);
    window.SetWorkModeAtFirstShow(false);
    window.show();
    if (c.InUpdate) run.Params().BeginUpdate();
    test::TScriptedDialogs dialogs;
    if (c.Answer != mrNone) dialogs.Expect("Закрыть приложение?", c.Answer);
    EXPECT_EQ(window.close(), c.Answer == mrYes);
    EXPECT_EQ(window.isVisible(), c.Answer != mrYes);
    if (c.Answer == mrNone) {
      EXPECT_TRUE(dialogs.Seen.empty());
    }
    if (c.InUpdate) run.Params().EndUpdate();
    EXPECT_EQ(ProgramFileExists("Project.xml"), c.Writes);
    EXPECT_EQ(ProgramFileExists("ReestrQuery.xml"), c.Writes);
    EXPECT_EQ(ProgramClosing().load(), c.Writes);
    // The automation client is told that the user wanted to close.
    EXPECT_EQ(app.CloseRequest(), c.Automation);
    ProgramClosing() = false;
  }
}

// "Завершить работу" after a run is the user's answer: the window closes
// without the closing question and keeps the session.
TEST(MainWindowCloseSmoke, TheWorkEndCommandClosesWithoutAskingAndKeepsTheSession) {
  TKeptSessionStart start;
  test::TFakeServices fakes;
  TMDApplicationInit app;
  app.NewProject();
  TMainWindow4 window(app);
  window.SetWorkModeAtFirstShow(false);
  TMainWindowMenus* menus = InstallMainWindowMenus(window, new TMainWindowCommandsInstall(window, fakes.Services));
  window.show();
  // A run made, with no file left unhashed.
  ProjectOf(app).MasterStep().IsRunControl = true;
  window.Pages()->setCurrentIndex(2);
  menus->UpdateActions();
  auto* workEnd = window.findChild<QAction*>(MainWindowAction(mwaWorkEnd).Name);
  ASSERT_NE(workEnd, nullptr);
  ASSERT_TRUE(workEnd->isEnabled());
  test::TScriptedDialogs dialogs;
  workEnd->trigger();
  EXPECT_FALSE(window.isVisible());
  EXPECT_TRUE(dialogs.Seen.empty()) << (dialogs.Seen.empty() ? "" : dialogs.Seen[0].Text);
  EXPECT_TRUE(ProgramFileExists("Project.xml"));
  EXPECT_TRUE(ProgramFileExists("ReestrQuery.xml"));
}

// A file that cannot be written (a folder holds its name) is told with the
// system's reason; the other file is still kept and the window closes.
TEST(MainWindowCloseSmoke, AFileThatCannotBeWrittenIsToldAndTheWindowStillCloses) {
  TKeptSessionStart start;
  fs::create_directories(ProgramFolder() + "ReestrQuery.xml/inside");
  TMDApplicationInit app;
  app.NewProject();
  TMainWindow4 window(app);
  window.SetWorkModeAtFirstShow(false);
  window.show();
  test::TScriptedDialogs dialogs;
  dialogs.Expect("Закрыть приложение?", mrYes).Expect("Сбой сохранения модели в файл.", mrOk);
  EXPECT_TRUE(window.close());
  EXPECT_FALSE(window.isVisible());
  ASSERT_EQ(dialogs.Seen.size(), 2u);
  EXPECT_NE(dialogs.Seen[1].Text.find("ReestrQuery.xml"), std::string::npos) << dialogs.Seen[1].Text;
  EXPECT_GT(dialogs.Seen[1].Text.size(), std::string("Сбой сохранения модели в файл. ").size() + 10)
      << "the system's reason follows: " << dialogs.Seen[1].Text;
  EXPECT_TRUE(ProgramFileExists("Project.xml"));
}

// "Save" keeps the session and writes the parameters file; the program goes
// on (nothing is marked as closing).
TEST(MainWindowCloseSmoke, SaveOnTheFirstPageWritesTheSessionAndTheParametersFile) {
  TKeptSessionStart start;
  TMDApplicationInit app;
  app.NewProject();
  TMainWindow4 window(app);
  window.SetWorkModeAtFirstShow(false);
  window.show();
  TKeptSessionStart::LoadAndLink(window, start.Delivery.Path());
  fs::remove(ProgramFolder() + "ZAVEKINI.xml");
  auto* save = test::Child<QToolButton>(*window.LinkingPage(), "Save");
  ASSERT_TRUE(save->isVisible());
  save->click();
  EXPECT_TRUE(ProgramFileExists("Project.xml"));
  EXPECT_TRUE(ProgramFileExists("ReestrQuery.xml"));
  EXPECT_TRUE(ProgramFileExists("ZAVEKINI.xml"));
  EXPECT_FALSE(ProgramClosing().load());
  EXPECT_TRUE(window.isVisible());

  TMDApplicationInit next;
  EXPECT_TRUE(next.Init(true)) << next.FilesErrorLoad();
  EXPECT_EQ(CarrierFileNames(next), CarrierFileNames(app));
}

}  // namespace
}  // namespace zavek
