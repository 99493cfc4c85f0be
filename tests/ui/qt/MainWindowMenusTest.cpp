// The main window's menus and tool bar on the offscreen platform: every
// command stands in its menu, the rules follow the window's real state (a
// request data set added, focused, copied with a cancel and deleted), the
// date prefix follows the work-mode choice, and the debug start drops the
// metadata folder's CFGs down from the work-mode button.
#include <gtest/gtest.h>

#include <filesystem>

#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtGui/QImage>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>

#include "QtTestSupport.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "Common/strdll/StrDll.h"
#include "app/AppProject.h"
#include "app/ApplicationInit.h"
#include "app/MDAppProject.h"
#include "carriers/MDCarrier.h"
#include "carriers/MDFile.h"
#include "project/SessionMetadata.h"
#include "app/ProgramStartUp.h"
#include "datafiles/BufferLibrary.h"
#include "platform/DialogPresenter.h"
#include "platform/FileIO.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "project/DataSet.h"
#include "project/DataSetList.h"
#include "project/OperationModes.h"
#include "project/Project.h"
#include "project/MasterStepStatus.h"
#include "project/SessionInfo.h"
#include "services/AppParams.h"
#include "services/FileRoutines.h"
#include "session/TestRunContext.h"
#include "ui/presenters/common/FakeServices.h"
#include "ui/presenters/mainwindow/RequestDataSets.h"
#include "ui/presenters/mainwindow/WorkMode.h"
#include "ui/presenters/run/ControlParams.h"
#include "ui/qt/DialogHost.h"
#include "ui/qt/MainWindow4.h"
#include "ui/qt/MainWindowCommandsHost.h"
#include "ui/qt/MainWindowLinkingPage.h"
#include "ui/qt/MainWindowMenus.h"
#include "ui/qt/QtText.h"
#include "ui/qt/RowsModel.h"

namespace zavek {
namespace {

namespace fs = std::filesystem;

// The application object with a project of the window's kind, for the
// test's length, in a run of the test's own: the windows are made with its
// parameters, which the test changes as a start would.
struct TMenusApp {
  TMenusApp() { App.NewProject(); }
  ~TMenusApp() { SetAppProjectFactory(Previous); }
  TAppParams& Params() { return Run.Params(); }
  TAppProjectFactory Previous = SetAppProjectFactory([](TAppParams& Params) { return std::make_unique<TMDAppProject>(Params); });
  testing::TTestRun Run;
  TMDApplicationInit App{Run};
};

QAction* MenusWindowAction(TMainWindow4& Window, TMainWindowActionId Id) {
  return Window.findChild<QAction*>(MainWindowAction(Id).Name);
}

TEST(MainWindowMenusSmoke, EveryCommandStandsInItsMenuAndTheToolBar) {
  TMenusApp app;
  test::TFakeServices fakes;
  TMainWindow4 window(app.App);
  window.SetWorkModeAtFirstShow(false);
  TMainWindowMenus* menus = InstallMainWindowMenus(window, new TMainWindowCommandsInstall(window, fakes.Services));
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  const QList<QAction*> bar = window.menuBar()->actions();
  ASSERT_EQ(bar.size(), static_cast<qsizetype>(MainWindowMenus().size()));
  for (size_t m = 0; m < MainWindowMenus().size(); ++m) {
    const TMainWindowMenu& expected = MainWindowMenus()[m];
    QMenu* menu = bar[static_cast<qsizetype>(m)]->menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), Qt8(expected.Caption));
    // No command of the layout is missing on the window.
    const QList<QAction*> entries = menu->actions();
    ASSERT_EQ(entries.size(), static_cast<qsizetype>(expected.Entries.size())) << expected.Caption;
    for (size_t i = 0; i < expected.Entries.size(); ++i) {
      QAction* got = entries[static_cast<qsizetype>(i)];
      if (!expected.Entries[i]) {
        EXPECT_TRUE(got->isSeparator()) << expected.Caption << " " << i;
        continue;
      }
      const TMainWindowAction& a = MainWindowAction(*expected.Entries[i]);
      EXPECT_EQ(got->objectName(), QString::fromLatin1(a.Name));
      EXPECT_EQ(got->text(), Qt8(a.Caption));
    }
  }
  EXPECT_EQ(menus->ToolBar()->actions().size(), static_cast<qsizetype>(MainWindowToolBar().size()));
  EXPECT_EQ(MenusWindowAction(window, mwaReloadCfg)->toolTip(), Qt8("Перечитать открытый CFG файл"));
  EXPECT_FALSE(MenusWindowAction(window, mwaReloadCfg)->icon().isNull());
  // Without the debug start no drop-down.
  EXPECT_EQ(menus->CfgDropDown(), nullptr);
  EXPECT_EQ(menus->DirDropDown(), nullptr);
  EXPECT_EQ(window.findChild<QToolButton*>("ButtonOpenDirDropDown"), nullptr);
}

// The right tree's row of the first request data set.
QModelIndex MenusRequestRow(TMainWindow4& Window) {
  QTreeView* tree = Window.LinkingPage()->MainTree();
  return tree->model()->rowCount() > 0 ? tree->model()->index(0, 0) : QModelIndex();
}

TEST(MainWindowMenusSmoke, TheRequestCommandsFollowTheFocusedRowAndACancelledCopyLeavesNoTrace) {
  TMenusApp app;
  test::TFakeServices fakes;
  TMainWindow4 window(app.App);
  window.SetWorkModeAtFirstShow(false);
  TMainWindowMenus* menus = InstallMainWindowMenus(window, new TMainWindowCommandsInstall(window, fakes.Services));
  int dialogs = 0, answer = 1;
  menus->ShowRequestInfo = [&](TMDItemInstance&) { return ++dialogs, answer; };
  std::vector<std::string> asked;
  menus->Confirm = [&](const std::string& Question) { return asked.push_back(Question), true; };
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  TMDProject& project = *window.CurrentProject();
  auto enabled = [&](TMainWindowActionId Id) {
    menus->UpdateActions();
    return MenusWindowAction(window, Id)->isEnabled();
  };
  // An empty session: no tree to add to, nothing to clear, the work not
  // ended.
  EXPECT_FALSE(enabled(mwaRequestAdd));
  EXPECT_FALSE(enabled(mwaClearSession));
  EXPECT_TRUE(enabled(mwaWorkMode));
  EXPECT_FALSE(MenusWindowAction(window, mwaWorkEnd)->isVisible());
  // The settings' hint tells the session's organisation.
  project.SessionInfo().KOName = "АО Банк";
  menus->UpdateActions();
  EXPECT_EQ(MenusWindowAction(window, mwaSettings)->toolTip(), Qt8("Наименование ПО: АО Банк"));

  // A request of the project shows on the right tree; "Добавить" adds the
  // next after OK.
  TMDDatasetBase* first = AddRequestDataSet(project, [](TMDItemInstance&) { return 1; });
  ASSERT_NE(first, nullptr);
  first->SetMDCaption("Запрос 1");
  window.RefreshTrees();
  window.WaitTreeFill();
  ASSERT_TRUE(enabled(mwaRequestAdd));
  EXPECT_FALSE(enabled(mwaRequestEdit));
  MenusWindowAction(window, mwaRequestAdd)->trigger();
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(project.ListDS().Count(), 2);
  window.WaitTreeFill();

  QTreeView* tree = window.LinkingPage()->MainTree();
  // The tree's own menu offers them too.
  EXPECT_TRUE(tree->actions().contains(MenusWindowAction(window, mwaRequestDuplicate)));
  tree->setCurrentIndex(MenusRequestRow(window));
  ASSERT_NE(menus->FocusedRequest(), nullptr);
  EXPECT_TRUE(enabled(mwaRequestEdit));
  EXPECT_TRUE(enabled(mwaRequestDelete));
  EXPECT_TRUE(enabled(mwaRequestDuplicate));

  answer = 2;
  MenusWindowAction(window, mwaRequestDuplicate)->trigger();
  EXPECT_EQ(dialogs, 2);
  EXPECT_EQ(project.ListDS().Count(), 2);
  EXPECT_EQ(project.Links().Count(), 2);

  // A double click on the request's own row opens it as "Изменить" does.
  const int opened = dialogs;
  tree->setCurrentIndex(MenusRequestRow(window));
  emit tree->doubleClicked(MenusRequestRow(window));
  EXPECT_EQ(dialogs, opened + 1);
  EXPECT_EQ(project.ListDS().Count(), 2) << "a cancelled edit changes nothing";

  const std::string caption = RequestDataSetOf(project, *menus->FocusedRequest())->GetMDCaption();
  MenusWindowAction(window, mwaRequestDelete)->trigger();
  window.WaitTreeFill();
  EXPECT_EQ(asked, std::vector<std::string>{"Удалить набор данных \"" + caption + "\"?"});
  EXPECT_EQ(project.ListDS().Count(), 1);
  EXPECT_EQ(project.Links().Count(), 1);
  EXPECT_EQ(tree->model()->rowCount(), 1);
}

// Panel 3 of the status bar pictures the database connection as the
// application object's run holds it.
TEST(MainWindowMenusSmoke, TheStatusBarPicturesTheDatabaseConnection) {
  TMenusApp app;
  test::TFakeServices fakes;
  TMainWindow4 window(app.App);
  window.SetWorkModeAtFirstShow(false);
  TMainWindowMenus* menus = InstallMainWindowMenus(window, new TMainWindowCommandsInstall(window, fakes.Services));
  TDbConnectionState& connection = app.App.Run().DBConnection();
  QImage shown[2];
  for (const bool connected : {false, true}) {
    connection.SetConnected(connected);
    menus->UpdateActions();
    QLabel* panel = window.StatusPanel(3);
    ASSERT_FALSE(panel->pixmap().isNull());
    EXPECT_EQ(panel->property("databaseConnected").toBool(), connected);
    shown[connected] = panel->pixmap().toImage();
  }
  EXPECT_NE(shown[0], shown[1]) << "the two states look alike";
  test::TScriptedDialogs dialogs;
  dialogs.Expect("Закрыть приложение?", mrYes);
  window.show();
  window.close();
}

TEST(MainWindowMenusSmoke, TheInventoryWritesItsThreeFilesIntoAFolderOfItsOwnAndAsksToOpenIt) {
  // The project saves through the buffer library, as at start-up.
  if (!CoverDllBound()) {
    ASSERT_TRUE(BindCoverDll());
  }
  static const bool installed = (ProgramServicesInstall(), true);
  (void)installed;
  ASSERT_TRUE(BufferLibraryLoad()) << BufferLibraryError();
  TTempFolder out{"zavek_menus_inventory"};
  const std::string before = OutputDir();
  SetOutputDir(out.Path());
  {
    TMenusApp app;
    test::TFakeServices fakes;
    TMainWindow4 window(app.App);
    window.SetWorkModeAtFirstShow(false);
    TMainWindowMenus* menus = InstallMainWindowMenus(window, new TMainWindowCommandsInstall(window, fakes.Services));
    test::TScriptedDialogs dialogs;
    dialogs.Expect("Открыть опись?", mrNo);
    TCapturedLog log;
    const std::optional<std::string> inventory = menus->Inventory();
    ASSERT_TRUE(inventory.has_value());
    const std::string folder = inventory->substr(0, inventory->size() - std::string("attachED.html").size());
    EXPECT_EQ(folder.rfind(IncludeTrailingPathDelimiter(out.Path()), 0), 0u) << folder;
    for (const char* name : {"ReestrQuery.xml", "Project.xml", "attachED.html"})
      EXPECT_TRUE(IsExistingFile(folder + name)) << name;
    EXPECT_TRUE(log.Has("Сформирована опись электронных документов: \"" + *inventory + "\"."));
  }
  SetOutputDir(before);
}

TEST(MainWindowMenusSmoke, SettingsAppliedWriteTheOperationModesAndCancelWritesNothing) {
  TMenusApp app;
  test::TFakeServices fakes;
  TMainWindow4 window(app.App);
  window.SetWorkModeAtFirstShow(false);
  InstallMainWindowMenus(window, new TMainWindowCommandsInstall(window, fakes.Services));
  const std::string modes = ProgramFolder() + "OperationModes.xml";
  fs::remove(modes);
  // The folders the settings check before they are applied.
  fs::create_directories(OutputDir());
  fs::create_directories(TempDir());
  test::TScriptedDialogs dialogs;  // a refusal's message is recorded, never waited for
  for (const char* button : {"bCancel", "bApply"}) {
    int opened = 0;
    TScopedOpenedHook answer([&](QDialog& d) {
      if (d.objectName() != "wSettings") return;
      ++opened;
      test::ClickButton(d, button);
      if (d.isVisible()) d.reject();  // refused: the test fails below, never hangs
    });
    MenusWindowAction(window, mwaSettings)->setEnabled(true);
    MenusWindowAction(window, mwaSettings)->trigger();
    EXPECT_EQ(opened, 1) << button;
    EXPECT_EQ(IsExistingFile(modes), std::string(button) == "bApply") << button;
  }
  fs::remove(modes);
}

TEST(MainWindowMenusSmoke, TheAccessCheckMarksAFreeFileThatCanNoLongerBeRead) {
  TMenusApp app;
  test::TFakeServices fakes;
  TMainWindow4 window(app.App);
  window.SetWorkModeAtFirstShow(false);
  TMainWindowMenus* menus = InstallMainWindowMenus(window, new TMainWindowCommandsInstall(window, fakes.Services));
  TTempFolder delivery{"zavek_menus_access"};
  WriteFileAtomic(delivery.File("a.txt"), "a");
  WriteFileAtomic(delivery.File("b.txt"), "b");
  const std::string folder = IncludeTrailingPathDelimiter(delivery.Path());
  TMDCarrier& carrier =
      window.CarrierSession()->CollectCarrier().AddCarrier("", "", folder, false, true, "*.*", nullptr);
  TMDFile* kept = carrier.AddFile(folder + "a.txt", "", "", true, 1, folder, "", false);
  TMDFile* gone = carrier.AddFile(folder + "b.txt", "", "", true, 1, folder, "", false);
  fs::remove(folder + "b.txt");
  menus->UpdateActions();
  QAction* check = MenusWindowAction(window, mwaCheckAccess);
  ASSERT_TRUE(check->isEnabled());
  check->trigger();
  EXPECT_FALSE(kept->Corrupted());
  EXPECT_TRUE(gone->Corrupted());
}

TEST(MainWindowMenusSmoke, TheWorkModeChoiceSetsTheDatePrefixModeOfItsWork) {
  struct Case {
    int Code;
    bool FlagDateAddToTime;
    TAppMode Mode;
    uint8_t Expected;
  };
  const Case cases[] = {
      {wmrChapterCfg, true, apmZAVEKKO, 0},       {wmrRequestCfg, true, apmZAVEKOLM, 0},
      {wmrChapterCfg, true, apmZAVEKTORV, 2},     {wmrCarrierControl, false, apmZAVEKKO, 2},
      {wmrNone, true, apmZAVEKKO, 7},  // no choice made: the mode stays as it was
  };
  TMenusApp app;
  const uint8_t prefixBefore = ControlParamsDatePrefixMode();
  for (const Case& c : cases) {
    TMainWindowPresenter::THooks hooks;
    hooks.ShowWorkModeDialog = [&c](std::string& Chosen) {
      Chosen = "/prog/Metadata/KO/a.cfg";
      return c.Code;
    };
    hooks.LoadCfg = [](const std::string&, bool) { return true; };
    hooks.AddCarriersFromFolder = [] { return static_cast<int>(mrOk); };
    TMainWindow4 window(app.App, hooks);
    window.SetWorkModeAtFirstShow(false);
    app.Params().SetAppMode(c.Mode);
    window.CurrentProject()->OperationModes().FlagDateAddToTime = c.FlagDateAddToTime;
    ControlParamsDatePrefixMode() = 7;
    // The protocol information switch of the run parameters goes along.
    app.Params().ProtocolInformationOn = true;
    window.CurrentProject()->OperationModes().ProtocolInformOn = false;
    window.RunWorkModeCommand();
    EXPECT_EQ(ControlParamsDatePrefixMode(), c.Expected) << c.Code << " " << c.Mode;
    EXPECT_EQ(window.CurrentProject()->OperationModes().ProtocolInformOn, c.Code != wmrNone) << c.Code;
  }
  ControlParamsDatePrefixMode() = prefixBefore;
}

TEST(MainWindowMenusSmoke, TheWorkModeLoopHoldsTheCommandsAndTheWatchesOnEveryWayOut) {
  TMenusApp app;
  for (const bool fails : {false, true}) {
    bool updating = false, watching = true;
    TMainWindow4* shown = nullptr;
    TMainWindowPresenter::THooks hooks;
    hooks.ShowWorkModeDialog = [&](std::string& Chosen) {
      updating = !app.Params().IsZerro();
      watching = shown->FolderWatchesOn();
      Chosen = "/prog/Metadata/KO/a.cfg";
      return static_cast<int>(wmrChapterCfg);
    };
    hooks.LoadCfg = [fails](const std::string&, bool) -> bool {
      if (fails) throw std::runtime_error("broken");
      return true;
    };
    TMainWindow4 window(app.App, hooks);
    shown = &window;
    window.SetWorkModeAtFirstShow(false);
    const bool watchesBefore = window.FolderWatchesOn();
    if (fails)
      EXPECT_THROW(window.RunWorkModeCommand(), std::runtime_error);
    else
      window.RunWorkModeCommand();
    EXPECT_TRUE(updating) << fails;
    EXPECT_FALSE(watching) << fails;
    EXPECT_TRUE(app.Params().IsZerro()) << fails;
    EXPECT_EQ(window.FolderWatchesOn(), watchesBefore) << fails;
  }
}

TEST(MainWindowMenusSmoke, TheDebugStartDropsTheMetadataCfgsAndTheLatestOpensDown) {
  // A chapter of the program folder's metadata that only this test uses.
  const std::string chapter = ProgramFolder() + "Metadata/zavek_menus_test/";
  fs::create_directories(chapter + "2025");
  WriteFileAtomic(chapter + "B.cfg", "x");
  WriteFileAtomic(chapter + "2025/A.CFG", "x");
  WriteFileAtomic(chapter + "notes.txt", "x");
  TMenusApp app;
  app.Params().Debug = true;
  test::TFakeServices fakes;
  {
    TMainWindow4 window(app.App);
    window.SetWorkModeAtFirstShow(false);
    auto* commands = new TMainWindowCommandsInstall(window, fakes.Services);
    commands->Commands().SetRecentCfgs({"/m/old.cfg", "/m/older.cfg"});
    TMainWindowMenus* menus = InstallMainWindowMenus(window, commands);
    app.Params().Debug = false;
    ASSERT_NE(menus->CfgDropDown(), nullptr);
    auto* button = qobject_cast<QToolButton*>(menus->ToolBar()->widgetForAction(MenusWindowAction(window, mwaWorkMode)));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->menu(), menus->CfgDropDown());
    EXPECT_EQ(button->popupMode(), QToolButton::MenuButtonPopup);
    menus->RebuildCfgDropDown();
    QMenu* group = nullptr;
    QMenu* latest = nullptr;
    for (QAction* a : menus->CfgDropDown()->actions()) {
      if (a->text() == "zavek_menus_test") group = a->menu();
      if (a->text() == "Latest opens") latest = a->menu();
    }
    ASSERT_NE(group, nullptr);
    QStringList names;
    for (QAction* a : group->actions()) names << a->text();
    EXPECT_EQ(names, (QStringList{"2025/A.CFG", "B.cfg"}));
    ASSERT_NE(latest, nullptr);
    names.clear();
    for (QAction* a : latest->actions()) names << a->text();
    EXPECT_EQ(names, (QStringList{"&1 /m/old.cfg", "&2 /m/older.cfg"}));
    EXPECT_TRUE(menus->CfgDropDown()->actions().back()->menu() == latest);
  }
  fs::remove_all(chapter);
}

// The recent CFGs of "Latest opens" are the stored ones of the last run
// (five at most) and every CFG the commands were given, newest first; the
// window stores that list.
// A CFG the parameters file named is loaded once the window shows, through
// the window's CFG load, and the work-mode dialog does not open.
TEST(MainWindowMenusSmoke, TheConfiguredCfgIsLoadedAtTheFirstShowInsteadOfTheDialog) {
  TMenusApp app;
  test::TFakeServices fakes;
  int chooser = 0;
  TMainWindowPresenter::THooks hooks;
  hooks.ShowWorkModeDialog = [&](std::string&) { return ++chooser, 0; };
  TMainWindow4 window(app.App, hooks);
  new TMainWindowCommandsInstall(window, fakes.Services);
  window.SetCfgAtFirstShow("/nowhere/Metadata/KO/Default.cfg");
  test::TScriptedDialogs answers;
  answers.Expect("Не найден файл с необходимыми метаданными \"/nowhere/Metadata/KO/Default.cfg\".", mrOk);
  window.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return answers.Seen.size() == 1; }, 5000));
  EXPECT_EQ(chooser, 0);
  answers.Expect("Закрыть приложение?", mrYes);
  EXPECT_TRUE(window.close());
}

TEST(MainWindowMenusSmoke, TheRecentCfgsComeBackFromTheLastRunAndTheNewOnesAreStored) {
  TMenusApp app;
  test::TFakeServices fakes;
  test::TMemorySettings settings;
  settings.Values = {{"TuwMainWindow4/LastCFGLoad", "1.cfg?2.cfg?3.cfg?4.cfg?5.cfg?6.cfg?7.cfg"}};
  TMainWindow4 window(app.App);
  window.SetWorkModeAtFirstShow(false);
  window.RestoreState(settings);
  auto* commands = new TMainWindowCommandsInstall(window, fakes.Services);
  EXPECT_EQ(commands->Commands().RecentCfgs(),
            (std::vector<std::string>{"1.cfg", "2.cfg", "3.cfg", "4.cfg", "5.cfg"}));
  test::TScriptedDialogs dialogs;
  dialogs.Expect("Не найден файл с необходимыми метаданными", mrOk);
  EXPECT_FALSE(commands->Commands().LoadCfg("/nowhere/new.cfg"));
  test::TMemorySettings saved;
  window.SaveState(saved);
  EXPECT_EQ(saved.Values["TuwMainWindow4/LastCFGLoad"], "/nowhere/new.cfg?1.cfg?2.cfg?3.cfg?4.cfg");
  // A folder opened is in the store at once, before any close.
  TTempFolder folder("zavek_menus_recent");
  WriteFileAtomic(folder.File("a.txt"), "a");
  ASSERT_TRUE(window.OpenFolder(folder.Path()));
  window.WaitTreeFill();
  EXPECT_EQ(settings.Values["TuwMainWindow4/LastOpenDir"], folder.Path());
  EXPECT_GT(settings.Flushes, 0);
}

// "Продолжить" of the menus is the control page's way on to the sessions
// page: off before a run, so it goes nowhere, and hidden under carrier
// control; the first page's own button goes on to the control page.
TEST(MainWindowMenusSmoke, ContinueOfTheMenusWaitsForARunAndTheFirstPagesButtonGoesToTheControlPage) {
  TMenusApp app;
  test::TFakeServices fakes;
  TMainWindow4 window(app.App);
  window.SetWorkModeAtFirstShow(false);
  TMainWindowMenus* menus = InstallMainWindowMenus(window, new TMainWindowCommandsInstall(window, fakes.Services));
  auto* next = window.LinkingPage()->findChild<QPushButton*>("ButtonNext3");
  ASSERT_NE(next, nullptr);
  QAction* action = MenusWindowAction(window, mwaNext5);
  ASSERT_NE(action, nullptr);
  menus->UpdateActions();
  EXPECT_FALSE(next->isEnabled()) << "nothing is linked";
  EXPECT_FALSE(action->isEnabled()) << "no run yet";
  action->trigger();
  EXPECT_EQ(window.Pages()->currentIndex(), 0) << "a command that is off goes nowhere";
  // A carrier under control goes on by the page's button alone.
  ASSERT_NE(window.CurrentProject(), nullptr);
  window.CurrentProject()->MasterStep().StartMode = smAddCarrierByZAVEK;
  menus->UpdateActions();
  EXPECT_TRUE(next->isEnabled());
  EXPECT_FALSE(action->isVisible());
  next->click();
  EXPECT_EQ(window.Pages()->currentIndex(), 1);
}

TEST(MainWindowMenusSmoke, TheDebugStartDropsTheRecentFoldersDownAndOneChosenIsScannedAgain) {
  TMenusApp app;
  TTempFolder first("zavek_menus_dir_a"), second("zavek_menus_dir_b");
  WriteFileAtomic(first.File("a.txt"), "a");
  WriteFileAtomic(second.File("b.txt"), "b");
  test::TScriptedDialogs dialogs;
  app.Params().Debug = true;
  test::TFakeServices fakes;
  {
    TMainWindow4 window(app.App);
    window.SetWorkModeAtFirstShow(false);
    TMainWindowMenus* menus = InstallMainWindowMenus(window, new TMainWindowCommandsInstall(window, fakes.Services));
    app.Params().Debug = false;
    ASSERT_NE(menus->DirDropDown(), nullptr);
    auto* arrow = window.findChild<QToolButton*>("ButtonOpenDirDropDown");
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->menu(), menus->DirDropDown());
    // The arrow is off while the folder button is.
    auto* open = window.findChild<QAbstractButton*>("ButtonOpenDir");
    ASSERT_NE(open, nullptr);
    // A carrier under control takes no folder.
    ASSERT_NE(window.CurrentProject(), nullptr);
    window.CurrentProject()->MasterStep().StartMode = smAddCarrierByZAVEK;
    menus->UpdateActions();
    EXPECT_FALSE(open->isEnabled());
    EXPECT_FALSE(arrow->isEnabled());
    window.CurrentProject()->MasterStep().StartMode = smNone;
    menus->UpdateActions();
    EXPECT_TRUE(open->isEnabled());
    EXPECT_TRUE(arrow->isEnabled());
    ASSERT_TRUE(window.OpenFolder(first.Path()));
    ASSERT_TRUE(window.OpenFolder(second.Path()));
    window.WaitTreeFill();
    menus->RebuildDirDropDown();
    QStringList names;
    for (QAction* a : menus->DirDropDown()->actions()) names << a->text();
    EXPECT_EQ(names, (QStringList{Qt8("&1 " + second.Path()), Qt8("&2 " + first.Path())}));
    // The older folder chosen: scanned again (nothing new in it) and the
    // newest now.
    dialogs.Expect("Выбранный каталог был добавлен ранее", mrOk);
    menus->DirDropDown()->actions()[1]->trigger();
    window.WaitTreeFill();
    ASSERT_FALSE(window.LastOpenDir().empty());
    EXPECT_EQ(window.LastOpenDir().front(), first.Path());
  }
}

}  // namespace
}  // namespace zavek
