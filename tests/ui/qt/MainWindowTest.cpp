// Smoke tests of the main window and of "Выбор режима работы": a chapter's
// CFG chosen with the button, the second opening refused while one is open,
// the chapter-name field, and the main window following a chosen CFG and
// closing after "Да".
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <atomic>
#include <set>
#include <thread>

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "QtTestSupport.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "app/AppProject.h"
#include "app/ApplicationInit.h"
#include "app/ExitCodes.h"
#include "app/FileViewer.h"
#include "app/MDAppProject.h"
#include "app/ProgramStartUp.h"
#include "project/MasterStepStatus.h"
#include "project/SessionInfo.h"
#include "carrierlayout/CarrierAdd.h"
#include "carriers/ArchExtrsManager.h"
#include "carriers/MDCarrier.h"
#include "carriers/CarrierSession.h"
#include "platform/FileIO.h"
#include "platform/MessageQueue.h"
#include "platform/ProgramLog.h"
#include "platform/Seam.h"
#include "project/Project.h"
#include "project/SessionMetadata.h"
#include "project/WorkAnimate.h"
#include "reports/FillStatisticsError.h"
#include "services/AppParams.h"
#include "services/RunFolders.h"
#include "session/RunContext.h"
#include "session/TestRunContext.h"
#include "ui/presenters/run/FakeProgressSession.h"
#include "ui/presenters/common/FakeServices.h"
#include "ui/presenters/common/PresenterServices.h"
#include "ui/qt/DialogHost.h"
#include "metadata/model/MDOOperationModes.h"
#include "ui/qt/MainWindow4.h"
#include "ui/qt/MainWindowLinkingPage.h"
#include "ui/qt/ProgressWindow.h"
#include "ui/qt/QtText.h"
#include "ui/qt/WorkModeWindow.h"

namespace zavek {
namespace {

using test::Child;
using test::ClickButton;
namespace fs = std::filesystem;

// A chapter of the program folder's "Metadata" for the time of a test.
struct TSmokeChapter {
  TSmokeChapter() {
    // The program's own chapter is there, so nothing is restored.
    fs::create_directories(ProgramFolder() + "Metadata/KO");
    fs::create_directories(Folder);
    std::ofstream(Folder + "a.cfg", std::ios::binary) << "SESSIONINFO\nA;B;C;D;E;Smoke\n";
  }
  ~TSmokeChapter() {
    std::error_code ec;
    fs::remove_all(Folder, ec);
  }
  std::string Folder = ProgramFolder() + "Metadata/Smoke/";
};

TEST(WorkModeWindow, ChoosingAChapterCfgAndOneDialogAtATime) {
  TSmokeChapter chapter;
  int nested = 0;
  QStringList tabs;
  TScopedOpenedHook answer([&](QDialog& d) {
    if (d.objectName() != "uwOpenMetadataFile") return;
    std::string inner;
    nested = ShowWorkModeDialog(nullptr, test::RunParams(), std::nullopt, inner);
    auto* pages = Child<QTabWidget>(d, "cxPageControl1");
    for (int i = 0; i < pages->count(); ++i) tabs << pages->tabText(i);
    pages->setCurrentIndex(static_cast<int>(tabs.indexOf("Smoke")));
    ClickButton(d, "ButtonChoose");
  });
  std::string chosen;
  EXPECT_EQ(ShowWorkModeDialog(nullptr, test::RunParams(), std::nullopt, chosen), wmrChapterCfg);
  EXPECT_EQ(nested, wmrAlreadyOpen);
  EXPECT_TRUE(tabs.contains("Smoke"));
  EXPECT_EQ(chosen, chapter.Folder + "a.cfg");
}

// The start folder of "Добавить..." is kept between runs and the window's
// place with it.
TEST(WorkModeWindow, TheStartFolderOfAddingIsKeptBetweenRuns) {
  struct {
    test::TMemorySettings UserSettings;
  } fake;
  TPresenterServices services = ProgramPresenterServices();
  services.UserSettings = &fake.UserSettings;
  TScopedInstall<TPresenterServices*> installed{&SetProgramPresenterServices, &services};
  fake.UserSettings.Values["Software\\ZAVEK\\TuwOpenMetadataFile/CurrPath"] = "/data/cfgs";
  test::TScriptedDialogs told;  // the chapters the program puts back, answered
  TScopedOpenedHook answer([&](QDialog& d) {
    if (d.objectName() == "uwOpenMetadataFile") QMetaObject::invokeMethod(&d, &QDialog::reject, Qt::QueuedConnection);
  });
  std::string chosen;
  TWorkModeMemory memory;
  EXPECT_EQ(ShowWorkModeDialog(nullptr, test::RunParams(), std::nullopt, chosen, &memory), wmrNone);
  EXPECT_EQ(fake.UserSettings.Values["Software\\ZAVEK\\TuwOpenMetadataFile/CurrPath"], "/data/cfgs/");
  EXPECT_GE(fake.UserSettings.Flushes, 1);
  bool placed = false;
  const std::string section = "Software\\ZAVEK\\TuwOpenMetadataFile/";
  for (const auto& [key, value] : fake.UserSettings.Values)
    placed = placed || (key.rfind(section, 0) == 0 && key != section + "CurrPath");
  EXPECT_TRUE(placed) << "the window's place is stored";
}

// A chapter made in "Metadata" while the dialog is open gets its tab once
// the folder has settled.
TEST(WorkModeWindow, AChapterMadeOutsideTheDialogGetsItsTab) {
  TSmokeChapter chapter;
  test::TNoFiles files;
  TWorkModeWindow window(ProgramFolder(), apmZAVEKKO, stLvlKO, files);
  window.show();
  auto* pages = Child<QTabWidget>(window, "cxPageControl1");
  auto hasTab = [&](const char* caption) {
    for (int i = 0; i < pages->count(); ++i)
      if (pages->tabText(i) == caption) return true;
    return false;
  };
  ASSERT_TRUE(hasTab("Smoke"));
  ASSERT_FALSE(hasTab("Later"));
  const std::string later = ProgramFolder() + "Metadata/Later/";
  fs::create_directories(later);
  std::ofstream(later + "b.cfg", std::ios::binary) << "SESSIONINFO\nA;B;C;D;E;Later\n";
  EXPECT_TRUE(QTest::qWaitFor([&] { return hasTab("Later"); }, 5000));
  window.close();
  fs::remove_all(later);
}

TEST(WorkModeWindow, TheChapterNameDropsRefusedCharacters) {
  TNewChapterWindow window("");
  auto* edit = Child<QLineEdit>(window, "Edit1");
  QTest::keyClicks(edit, "a:b|c?d");
  EXPECT_EQ(window.Name(), "abcd");
  EXPECT_EQ(window.windowTitle(), Qt8("Раздел"));
}

TEST(MainWindow4Smoke, FollowsTheChosenCfgAndClosesAfterYes) {
  TMainWindowPresenter::THooks hooks;
  hooks.ShowWorkModeDialog = [](std::string& chosen) {
    chosen = "/prog/Metadata/KO/a.cfg";
    return static_cast<int>(wmrChapterCfg);
  };
  hooks.LoadCfg = [](const std::string&, bool) { return true; };
  TMainWindow4 window(test::RunParams(), ProgramFolders(), hooks);
  window.SetWorkModeAtFirstShow(false);
  window.show();
  EXPECT_EQ(window.windowTitle(), Qt8("Кальвента (ЗаВеК)"));
  EXPECT_GE(window.minimumWidth(), 1024);
  EXPECT_GE(window.minimumHeight(), 550);
  auto* pages = Child<QTabWidget>(window, "PageControl1");
  ASSERT_EQ(pages->count(), 4);
  EXPECT_EQ(pages->tabText(0), Qt8("Связь наборов и файлов данных"));
  EXPECT_EQ(window.RunWorkModeCommand(), wmrChapterCfg);
  EXPECT_EQ(window.windowTitle(), Qt8("Кальвента (Режим ПЛ). ЗаВеК ПЛ. (Штатная конфигурация /prog/Metadata/KO/a.cfg)"));
  // The free space of the program's file system on panel 2.
  ASSERT_NE(window.FreeSpace(), nullptr);
  window.FreeSpace()->Tick();
  EXPECT_FALSE(window.StatusPanel(2)->text().isEmpty());
  test::TScriptedDialogs dialogs;
  dialogs.Expect("Закрыть приложение?", mrNo).Expect("Закрыть приложение?", mrYes);
  EXPECT_FALSE(window.close());
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(window.close());
}

// Below the standing minimum the program ends within one tick of the guard
// even while a modal window (a control run's progress) holds the event
// loop: the archive member being unpacked stops, the message is shown, every
// window closes and the window's status says why.
TEST(MainWindow4Smoke, ShortOfTheMinimumEveryWindowClosesAndTheWorkStops) {
  test::TManualClock clock;
  test::TNoFiles files;
  test::TFakeSystemProbe probe;
  probe.Disk = 1ull << 30;
  TPresenterServices services = ProgramPresenterServices();
  services.Clock = &clock;
  services.Scheduler = &clock;
  services.Files = &files;
  services.System = &probe;
  TScopedInstall<TPresenterServices*> installed{&SetProgramPresenterServices, &services};
  test::TCountingArchives archives;
  TMainWindowPresenter::THooks hooks;
  hooks.ShowWorkModeDialog = [](std::string&) { return 0; };
  TMainWindow4 window(test::RunParams(), ProgramFolders(), hooks);
  window.SetWorkModeAtFirstShow(false);
  window.show();
  int hashStops = 0;
  TFreeSpaceMonitor::TWorkStop hashing = window.FreeSpace()->StopOnShortage([&hashStops] { ++hashStops; });
  test::TScriptedDialogs dialogs;
  dialogs.Expect("(необходимо не менее 300Мб). Работа ЗаВеК прекращена.", mrOk);
  QDialog progress(&window);
  bool closedUnderIt = false;
  TScopedOpenedHook run([&](QDialog&) {
    probe.Disk = 100ull << 20;
    clock.Advance(std::chrono::milliseconds(1000));
    closedUnderIt = !progress.isVisible();
  });
  TDialogHost::Run(progress);
  EXPECT_TRUE(closedUnderIt);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(window.ExitCode(), ecNoFreeSpace);
  EXPECT_EQ(archives.Aborted, 1);
  EXPECT_EQ(hashStops, 1);
}

// The current project as the window's loader sees it: it records each CFG
// and refuses "bad.cfg" with the loader's message.
class TRecordingProject final : public IAppProject {
 public:
  explicit TRecordingProject(std::vector<std::string>& Loaded) : FLoaded(Loaded) {}
  void Clean() override {}
  bool LoadMetadataTambrix(const std::string& cfgFile) override {
    FLoaded.push_back(std::filesystem::path(cfgFile).filename().string());
    if (FLoaded.back() == "bad.cfg") throw std::runtime_error("Файл bad.cfg не содержит описаний наборов данных.");
    return true;
  }
  void BuildMDTambrix() override {}
  void SaveAsCFG(const std::string&) override {}
  bool LoadOperationModes(const std::string&) override { return true; }
  bool LoadProject(const TMTEParams&) override { return true; }
  std::string ProjectFileName() const override { return "Project.xml"; }

 private:
  std::vector<std::string>& FLoaded;
};

// The work-mode command of the window itself: a CFG the loader refuses is
// told with the loader's message and the dialog opens again; the next
// choice is loaded and named in the caption.
TEST(MainWindow4Smoke, TheWorkModeCommandLoadsTheChosenChapterCfg) {
  TSmokeChapter chapter;
  std::ofstream(chapter.Folder + "bad.cfg", std::ios::binary) << "SESSIONINFO\nA;B;C;D;E;Bad\n";
  std::vector<std::string> loaded;
  TAppProjectFactory previous =
      SetAppProjectFactory([&loaded](TAppParams&) { return std::make_unique<TRecordingProject>(loaded); });
  {
    TMDApplicationInit app;
    app.NewProject();
    TMainWindow4 window(app);
    window.SetWorkModeAtFirstShow(false);
    window.show();
    int opened = 0;
    TScopedOpenedHook answer([&](QDialog& d) {
      if (d.objectName() != "uwOpenMetadataFile") return;
      auto* pages = Child<QTabWidget>(d, "cxPageControl1");
      for (int i = 0; i < pages->count(); ++i)
        if (pages->tabText(i) == "Smoke") pages->setCurrentIndex(i);
      auto* list = qobject_cast<QListWidget*>(pages->currentWidget());
      ASSERT_NE(list, nullptr);
      ASSERT_EQ(list->count(), 2);
      list->setCurrentRow(opened++ == 0 ? 1 : 0);  // bad.cfg first, then a.cfg
      ClickButton(d, "ButtonChoose");
    });
    test::TScriptedDialogs dialogs;
    dialogs.Expect("Файл bad.cfg не содержит описаний наборов данных.", mrOk);
    EXPECT_EQ(window.RunWorkModeCommand(), wmrChapterCfg);
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(loaded, (std::vector<std::string>{"bad.cfg", "a.cfg"}));
    EXPECT_EQ(window.windowTitle().toStdString(),
              "Кальвента (Режим ПЛ). ЗаВеК ПЛ. (Штатная конфигурация " + chapter.Folder + "a.cfg)");
    dialogs.Expect("Закрыть приложение?", mrYes);
    EXPECT_TRUE(window.close());
  }
  SetAppProjectFactory(previous);
}

// The project's choice of another CFG comes through the main queue from any
// thread: the modal window open then is closed and the work-mode command
// runs; the wait animation's messages of an extraction are the window's too.
TEST(MainWindow4Smoke, TheMainQueueReachesTheWindowFromAnotherThread) {
  int dialogs = 0;
  TMainWindowPresenter::THooks hooks;
  hooks.ShowWorkModeDialog = [&](std::string&) {
    ++dialogs;
    return 0;
  };
  TMainWindow4 window(test::RunParams(), ProgramFolders(), hooks);
  window.SetWorkModeAtFirstShow(false);
  window.show();
  ASSERT_NE(window.Messages(), nullptr);
  QDialog modal(&window);
  QTimer::singleShot(0, [&] {
    std::thread([] {
      MainThreadQueue()->Post(TMessage(kMsgChooseOtherCfg, std::pair<int, int>(0, 0)));
    }).join();
  });
  modal.exec();  // ends when the message closes it
  EXPECT_TRUE(QTest::qWaitFor([&] { return dialogs == 1; }, 5000));
  std::atomic<bool> sent{false};
  std::thread extractor([&] {
    sent = MainThreadQueue()->Send(TMessage(TMainWindowMessages::kExtractStart)) &&
           MainThreadQueue()->Send(TMessage(TMainWindowMessages::kExtractEnd));
  });
  EXPECT_TRUE(QTest::qWaitFor([&] { return sent.load(); }, 5000)) << "both handled while the sender waits";
  extractor.join();
  test::TScriptedDialogs answers;
  answers.Expect("Закрыть приложение?", mrYes);
  EXPECT_TRUE(window.close());
}

// A statistics plug-in that cannot be bound at the first show is told with
// the library text, and the window closes with a failure status.
TEST(MainWindow4Smoke, AStatisticsPluginThatCannotBeBoundEndsTheProgram) {
  TTempFolder none("zavek_noplugin");
  SetStatPluginFolder(none.Path() + "/");
  test::TScriptedDialogs dialogs;
  // The loader tells of the missing file first (a test build carries no
  // copy to restore).
  dialogs.Expect("Не найден файл динамической библиотеки", mrOk)
      .Expect("Ошибка загрузки библиотек.\r\nОтсутствует библиотека отображения статистики!", mrOk);
  {
    TMainWindowPresenter::THooks hooks;
    hooks.ShowWorkModeDialog = [](std::string&) { return 0; };
    TMainWindow4 window(test::RunParams(), ProgramFolders(), hooks);
    window.SetWorkModeAtFirstShow(false);
    window.SetBindStatisticsAtFirstShow(true);
    window.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 5000)) << "closed without asking";
    EXPECT_NE(window.ExitCode(), 0);
  }
  SetStatPluginFolder("");
}

// A new session clears the carriers and logs the memory before and after.
TEST(MainWindow4Smoke, ANewSessionClearsTheCarriersAndLogsTheMemory) {
  struct TSink final : ILogSink {
    void WriteEntry(const std::string& text, bool, int) override { Lines.push_back(text); }
    std::vector<std::string> Lines;
  } sink;
  TMainWindowPresenter::THooks hooks;
  hooks.ShowWorkModeDialog = [](std::string&) { return 0; };
  TMainWindow4 window(test::RunParams(), ProgramFolders(), hooks);
  TTempFolder folder("zavek_session");
  std::ofstream(folder.File("a.txt")) << "x";
  ASSERT_TRUE(window.OpenFolder(folder.Path()));
  window.WaitTreeFill();
  ASSERT_TRUE(window.CarrierSessionHasFiles());
  SetLogSink(&sink);
  window.NewSession(spClearAll);
  SetLogSink(nullptr);
  EXPECT_FALSE(window.CarrierSessionHasFiles());
  ASSERT_FALSE(sink.Lines.empty());
  const std::string& line = sink.Lines.back();
  EXPECT_EQ(line.rfind("Выполнена очистка текущего сеанса контроля. Размер доступной памяти до очистки: ", 0), 0u) << line;
  EXPECT_NE(line.find(", после: "), std::string::npos) << line;
}

// A window over an application object in a run of its own follows that
// run: the control page answers the sessions' questions on the run's
// services, and a new session forgets the run's session folder and empties
// its service folder. The program's services and folders stay as they were.
TEST(MainWindow4Smoke, AWindowInARunOfItsOwnFollowsThatRunAndLeavesTheProgramsAlone) {
  ASSERT_FALSE(SessionServices().ReadHeaderEnd) << "no window of the program's run is open";
  TTempFolder place("zavek_own_run");
  testing::TTestRun run(SessionServicesDefaults(), nullptr, {place.File("Out") + "/", place.File("Temp") + "/"});
  const std::string programSession = ProgramFolders().Session();
  const TRunFolders::TChoice programChoice = ProgramFolders().Choice();
  TAppProjectFactory previous = SetAppProjectFactory([](TAppParams& Params) { return std::make_unique<TMDAppProject>(Params); });
  {
    TMDApplicationInit app(run);
    app.NewProject();
    TMainWindowPresenter::THooks hooks;
    hooks.ShowWorkModeDialog = [](std::string&) { return 0; };
    TMainWindow4 window(app, hooks);
    ASSERT_NE(window.CurrentProject(), nullptr);
    EXPECT_EQ(&window.Folders(), &run.Folders());
    EXPECT_EQ(&window.Params(), &run.Params());
    ASSERT_TRUE(run.Services().ReadHeaderEnd) << "the page's question lands on the run's services";
    EXPECT_FALSE(run.Services().ReadHeaderEnd());
    window.CurrentProject()->OperationModes().FlagReadHeaderEnd = true;
    EXPECT_TRUE(run.Services().ReadHeaderEnd());
    EXPECT_TRUE(run.Services().WaitAnimation);
    EXPECT_TRUE(run.Services().SpaceToExtract);
    EXPECT_FALSE(SessionServices().ReadHeaderEnd) << "the program's services are not the window's";

    run.Folders().CreateSession(false);
    ASSERT_FALSE(run.Folders().Session().empty());
    fs::create_directories(run.Folders().Temp());
    std::ofstream(run.Folders().Temp() + "unpacked.txt") << "x";
    test::TScriptedDialogs dialogs;
    window.NewSession(spClearAll);
    EXPECT_TRUE(run.Folders().Session().empty()) << "the next run makes a session folder of its own";
    EXPECT_FALSE(fs::exists(run.Folders().Temp() + "unpacked.txt"));
  }
  SetAppProjectFactory(previous);
  EXPECT_FALSE(run.Services().ReadHeaderEnd) << "the page takes its answers with it";
  EXPECT_EQ(ProgramFolders().Session(), programSession);
  EXPECT_EQ(ProgramFolders().Choice().Output, programChoice.Output);
  EXPECT_EQ(ProgramFolders().Choice().Temp, programChoice.Temp);
}

// The application's update brackets show the wait cursor while they last,
// nested ones until the outermost ends; an end without a begin takes no
// cursor that others set.
TEST(MainWindow4Smoke, UpdateBracketsKeepTheWaitCursorUntilTheOutermostEnds) {
  TAppProjectFactory previous = SetAppProjectFactory([](TAppParams& Params) { return std::make_unique<TMDAppProject>(Params); });
  {
    TMDApplicationInit app;
    app.NewProject();
    TMainWindowPresenter::THooks hooks;
    hooks.ShowWorkModeDialog = [](std::string&) { return 0; };
    TMainWindow4 window(app, hooks);
    auto shape = [] { return QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor; };
    app.BeginUpdate();
    app.BeginUpdate();
    EXPECT_EQ(shape(), Qt::WaitCursor);
    app.EndUpdate();
    EXPECT_EQ(shape(), Qt::WaitCursor) << "the outer bracket still runs";
    app.EndUpdate();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    QApplication::setOverrideCursor(Qt::CrossCursor);
    app.EndUpdate();
    EXPECT_EQ(shape(), Qt::CrossCursor);
    QApplication::restoreOverrideCursor();
    app.BeginUpdate();
  }
  // The window that went took its cursor with it.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  SetAppProjectFactory(previous);
}

// An archive extraction told to the window shows the wait cursor with its
// animation; inside an update bracket, whichever ends last takes it away,
// and a window that goes during an extraction takes its cursor along.
TEST(MainWindow4Smoke, AnExtractionShowsTheWaitCursorNestedInTheUpdateBrackets) {
  TAppProjectFactory previous = SetAppProjectFactory([](TAppParams& Params) { return std::make_unique<TMDAppProject>(Params); });
  auto shape = [] { return QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor; };
  const TMessage start(TMainWindowMessages::kExtractStart), end(TMainWindowMessages::kExtractEnd);
  {
    TMDApplicationInit app;
    app.NewProject();
    TMainWindowPresenter::THooks hooks;
    hooks.ShowWorkModeDialog = [](std::string&) { return 0; };
    TMainWindow4 window(app, hooks);
    ASSERT_NE(window.Messages(), nullptr);
    TMainWindowMessages& messages = *window.Messages();
    messages.Handle(start);
    EXPECT_EQ(shape(), Qt::WaitCursor);
    app.BeginUpdate();
    messages.Handle(end);
    EXPECT_EQ(shape(), Qt::WaitCursor) << "the bracket still runs";
    messages.Handle(start);
    app.EndUpdate();
    EXPECT_EQ(shape(), Qt::WaitCursor) << "the extraction still runs";
    messages.Handle(end);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    messages.Handle(end);  // an end without its start
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    messages.Handle(start);
  }
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  SetAppProjectFactory(previous);
}

// A session of the organisations' files opens on the page it was left on.
TEST(MainWindow4Smoke, AnOrganisationsSessionResumesOnTheStoredPage) {
  TAppProjectFactory previous = SetAppProjectFactory([](TAppParams& Params) { return std::make_unique<TMDAppProject>(Params); });
  {
    TMDApplicationInit app;
    app.NewProject();
    TMainWindowPresenter::THooks hooks;
    hooks.ShowWorkModeDialog = [](std::string&) { return 0; };
    TMainWindow4 window(app, hooks);
    window.CurrentProject()->MasterStep().PageIndex = 2;
    window.Init();
    EXPECT_EQ(Child<QTabWidget>(window, "PageControl1")->currentIndex(), 2);
  }
  SetAppProjectFactory(previous);
}

// A drop from the file manager shows "Добавление файлов..." with its stop;
// Escape takes back every file of the drop.
TEST(MainWindow4Smoke, ADropShowsItsProgressAndEscapeTakesItBack) {
  TTempFolder folder("zavek_drop");
  for (int i = 0; i < 30; ++i) std::ofstream(folder.File("F_" + std::to_string(i) + ".TXT")) << "x";
  TMainWindowPresenter::THooks hooks;
  hooks.ShowWorkModeDialog = [](std::string&) { return 0; };
  TMainWindow4 window(test::RunParams(), ProgramFolders(), hooks);
  window.SetWorkModeAtFirstShow(false);
  window.show();
  QString caption;
  bool cancelShown = false;
  // The first pause of the drop serves the window: the user presses Escape.
  QTimer::singleShot(0, &window, [&] {
    caption = window.findChild<QLabel*>("ProgLabel")->text();
    cancelShown = window.CancelLabel()->isVisible();
    QTest::keyClick(&window, Qt::Key_Escape);
  });
  EXPECT_EQ(window.AddDroppedFiles({folder.Path()}), 0);
  EXPECT_EQ(caption, Qt8("Добавление файлов..."));
  EXPECT_TRUE(cancelShown);
  EXPECT_FALSE(window.CarrierSessionHasFiles()) << "the stopped drop left files";
  EXPECT_FALSE(window.ProgressBar()->isVisible());
  // Left alone, the drop adds every file.
  EXPECT_EQ(window.AddDroppedFiles({folder.Path()}), 30);
  EXPECT_TRUE(window.CarrierSessionHasFiles());
  test::TScriptedDialogs dialogs;
  dialogs.Expect("Закрыть приложение?", mrYes);
  window.close();
}

// "Очистить текущий сеанс" → "Да" starts over: the project forgets its CFG,
// its links and its start mode (so the session's commands grey again), and
// the caption is the program's own.
TEST(MainWindow4Smoke, ANewSessionForgetsTheCfgAndTheStartMode) {
  TAppProjectFactory previous = SetAppProjectFactory([](TAppParams& Params) { return std::make_unique<TMDAppProject>(Params); });
  {
    TMDApplicationInit app;
    app.NewProject();
    TMainWindowPresenter::THooks hooks;
    hooks.ShowWorkModeDialog = [](std::string&) { return 0; };
    TMainWindow4 window(app, hooks);
    TMDProject& project = *window.CurrentProject();
    project.SetMetadataFileName("/m/Sample.cfg");
    project.MasterStep().StartMode = smDefault3462;
    project.SessionInfo().CFGName = "/m/Sample.cfg";
    window.Presenter().SetCaptionToProject(TMainWindowPresenter::kCaption, mwmStandard, "Sample.cfg");
    GlobalDateOraclePrefix().clear();
    GlobalDateMSSQLPrefix().clear();
    window.NewSession(spClearAll);
    EXPECT_EQ(GlobalDateOraclePrefix(), "01.01.1900");
    EXPECT_EQ(GlobalDateMSSQLPrefix(), "01.01.1900");
    EXPECT_EQ(project.MetadataFileName(), "");
    EXPECT_EQ(project.MasterStep().StartMode, smNone);
    EXPECT_EQ(project.SessionInfo().CFGName, "");
    EXPECT_EQ(window.windowTitle(), Qt8("Кальвента (ЗаВеК)"));
  }
  SetAppProjectFactory(previous);
}

int CarrierFileCount(TMainWindow4& Window) {
  int n = 0;
  TMDCollectCarrier& carriers = Window.CarrierSession()->CollectCarrier();
  for (int i = 0; i < carriers.Count(); ++i)
    if (auto* c = dynamic_cast<TMDCarrier*>(carriers.Items(i))) n += c->Count();
  return n;
}

// The open-folder scan writes the carriers on its own thread: a refresh and
// a work-mode command given before it has ended wait for its end, so they
// never read carriers half written (nor replace the project it reads).
TEST(MainWindow4Smoke, CommandsDuringAnOpenFolderScanWaitForItsEnd) {
  TTempFolder first("zavek_scanwait");
  TTempFolder second("zavek_scanwait");
  TTempFolder third("zavek_scanwait");
  for (int i = 0; i < 300; ++i)
    for (TTempFolder* f : {&first, &second, &third}) std::ofstream(f->File("K_" + std::to_string(i) + ".TXT")) << "x";
  TAppProjectFactory previous = SetAppProjectFactory([](TAppParams& Params) { return std::make_unique<TMDAppProject>(Params); });
  {
    TMDApplicationInit app;
    app.NewProject();
    TMainWindow4* shown = nullptr;
    int filesAtDialog = -1;
    TMainWindowPresenter::THooks hooks;
    hooks.ShowWorkModeDialog = [&](std::string&) {
      filesAtDialog = CarrierFileCount(*shown);
      return 0;
    };
    TMainWindow4 window(app, hooks);
    shown = &window;
    window.SetWorkModeAtFirstShow(false);
    window.show();
    int scans = 0;
    TAddFileWindow before = SetAddFileWindow([&](std::string& Folder, bool& Archives) {
      const TTempFolder* folders[] = {&first, &second, &third};
      Folder = folders[std::min(scans++, 2)]->Path() + "/";
      Archives = true;
      return static_cast<int>(mrOk);
    });

    ASSERT_EQ(window.ChooseFolderCommand(), mrOk);
    EXPECT_TRUE(window.CarrierScanUnderWay());
    window.RefreshTrees();
    EXPECT_FALSE(window.CarrierScanUnderWay());
    EXPECT_EQ(CarrierFileCount(window), 300);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.LinkingPage()->Page().Filling(); }, 30000));
    EXPECT_EQ(window.LinkingPage()->Page().FreeFileCount(), 300);

    ASSERT_EQ(window.ChooseFolderCommand(), mrOk);
    EXPECT_TRUE(window.CarrierScanUnderWay());
    window.RunWorkModeCommand();
    EXPECT_EQ(filesAtDialog, 600) << "the dialog opened while the scan still wrote the carriers";

    // Another page reads the carriers too.
    ASSERT_EQ(window.ChooseFolderCommand(), mrOk);
    window.Pages()->setCurrentIndex(2);
    EXPECT_FALSE(window.CarrierScanUnderWay());
    EXPECT_EQ(CarrierFileCount(window), 900);
    SetAddFileWindow(before);
    test::TScriptedDialogs answers;
    answers.Expect("Завершить работу программы?", mrYes);
    EXPECT_TRUE(window.close());
  }
  SetAppProjectFactory(previous);
}

// The wait animation as the window program would draw it: what it was told.
class TRecordingAnimation final : public IWorkAnimateHook {
 public:
  bool CanAnimate() override { return true; }
  void ShowPanel() override { ++Shown; }
  int CaptionWidth(const std::string&) override { return 100; }
  void SetPanelWidth(int) override {}
  void DrawFrame(const std::string& Caption, const std::string&, int) override { Captions.insert(Caption); }
  void HidePanel() override { ++Hidden; }
  int Shown = 0;
  int Hidden = 0;
  std::set<std::string> Captions;
};

// Answers each modal window once it is the active one, from the event loop
// of whatever runs it (the viewer and its error box are the plug-in's own,
// outside the dialog host).
class TModalAnswer {
 public:
  explicit TModalAnswer(std::function<void(QWidget&)> Answer) : FAnswer(std::move(Answer)) {
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
      if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
        ++Answered;
        FAnswer(*modal);
      }
    });
    FTimer.start(20);
  }
  int Answered = 0;

 private:
  std::function<void(QWidget&)> FAnswer;
  QTimer FTimer;
};

// The viewer asked for without an owner (the sessions page, an automation
// client) opens over the main window, shown or not, and without one over
// the showing progress window of a control run.
TEST(MainWindow4Smoke, AViewerWithoutAnOwnerOpensOverTheMainWindowElseTheShowingProgressWindow) {
  test::TFakeProgressSession session;
  test::TFakeServices services;
  TProgressWindow progress(session, services.Services, nullptr, [] { return std::string("cpu  1 1 1 1\n"); });
  EXPECT_EQ(ProgramViewer().OwnerFor(0), 0u) << "no window at all";
  progress.show();
  EXPECT_EQ(ProgramViewer().OwnerFor(0), WindowHandleOf(&progress));
  {
    TMainWindowPresenter::THooks hooks;
    hooks.ShowWorkModeDialog = [](std::string&) { return 0; };
    TMainWindow4 window(test::RunParams(), ProgramFolders(), hooks);
    EXPECT_EQ(ProgramViewer().OwnerFor(0), WindowHandleOf(&window));
    EXPECT_EQ(ProgramViewer().OwnerFor(WindowHandleOf(&progress)), WindowHandleOf(&progress)) << "a named one wins";
  }
  progress.hide();
  EXPECT_EQ(ProgramViewer().OwnerFor(0), 0u);
}

// A double click on a free file that is gone from the disk: the viewer's
// error box opens over the main window with the viewer's text, the file
// counts as not shown, and the window goes on.
TEST(MainWindow4Smoke, AFileTheViewerCannotOpenShowsTheViewersErrorOverTheWindow) {
  TMainWindowPresenter::THooks hooks;
  hooks.ShowWorkModeDialog = [](std::string&) { return 0; };
  TMainWindow4 window(test::RunParams(), ProgramFolders(), hooks);
  window.SetWorkModeAtFirstShow(false);
  window.show();
  TTempFolder dir("zavek_viewer_gone");
  WriteFileAtomic(dir.File("X_1.TXT"), "x");
  TMDCarrier& carrier =
      window.CarrierSession()->CollectCarrier().AddCarrier("", "", dir.Path() + "/", false, true, "*.*", nullptr);
  TMDFile* file = carrier.AddFile(dir.File("X_1.TXT"), "", "", true, 1, dir.Path() + "/", "", false);
  ASSERT_NE(file, nullptr);
  window.RefreshTrees();
  TLinkingPage& page = window.LinkingPage()->Page();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !page.Filling(); }, 10000));
  TRowKey row = kRootRow;
  for (const TLinkingTreeRows::TNode* top : page.Source().Top())
    for (const TLinkingTreeRows::TNode* child : top->Children)
      if (child->Object == file) row = TLinkingTreeRows::KeyOf(child);
  ASSERT_NE(row, kRootRow);
  std::filesystem::remove(dir.File("X_1.TXT"));

  QWidget* owner = nullptr;
  QString text;
  TModalAnswer answer([&](QWidget& Modal) {
    owner = Modal.parentWidget() ? Modal.parentWidget()->window() : nullptr;
    if (auto* box = qobject_cast<QMessageBox*>(&Modal)) text = box->text();
    Modal.close();
  });
  EXPECT_FALSE(page.OpenInViewer(row, false));
  EXPECT_EQ(answer.Answered, 1);
  EXPECT_EQ(owner, &window);
  EXPECT_TRUE(text.contains(Qt8(dir.File("X_1.TXT")))) << text.toStdString();
  EXPECT_TRUE(window.isVisible());
  test::TScriptedDialogs dialogs;
  dialogs.Expect("Закрыть приложение?", mrYes);
  EXPECT_TRUE(window.close());
}

// Opening a file inside an archive: the archive manager tells the window of
// the extraction's start and end through the main queue, and the window
// shows "Распаковка архива..." meanwhile; the viewer then opens over the
// main window, which its caller did not name.
TEST(MainWindow4Smoke, OpeningAFileInAnArchiveShowsTheExtractionAnimation) {
  TRecordingAnimation animation;
  IWorkAnimateHook* before = SetWorkAnimateHook(&animation);
  {
    TMainWindowPresenter::THooks hooks;
    hooks.ShowWorkModeDialog = [](std::string&) { return 0; };
    TMainWindow4 window(test::RunParams(), ProgramFolders(), hooks);
    window.SetWorkModeAtFirstShow(false);
    window.show();
    test::TScriptedDialogs dialogs;
    dialogs.Expect("Файл \"RT_20250302.DBF\" находится внутри архива", mrYes);
    QString viewer;
    TModalAnswer answer([&](QWidget& Modal) {
      viewer = Modal.windowTitle();
      Modal.close();
    });
    ShowArchivedFile("RT_20250302.DBF", std::string(ZAVEK_TEST_DATA_DIR) + "/ui/linking/rates.zip", "", pcNONE, "", "");
    EXPECT_EQ(answer.Answered, 1);
    EXPECT_TRUE(viewer.contains("RT_20250302.DBF")) << viewer.toStdString();
    EXPECT_EQ(animation.Shown, 1);
    EXPECT_EQ(animation.Hidden, 1);
    EXPECT_TRUE(animation.Captions.count(TMainWindowMessages::kExtracting));
    EXPECT_FALSE(IsWorkAnimateRunning());
    dialogs.Expect("Закрыть приложение?", mrYes);
    EXPECT_TRUE(window.close());
  }
  SetWorkAnimateHook(before);
}

// The wait animation shows over a main window the user sees, never over a
// hidden one (an automation server's window that gets the extraction's
// start message), nor over the shown window of a program embedded in
// another, whose window is that program's business.
TEST(MainWindow4Smoke, TheWaitAnimationShowsOnlyOverAShownMainWindow) {
  TRecordingAnimation animation;
  IWorkAnimateHook* before = SetWorkAnimateHook(&animation);
  {
    TMainWindowPresenter::THooks hooks;
    hooks.ShowWorkModeDialog = [](std::string&) { return 0; };
    TMainWindow4 window(test::RunParams(), ProgramFolders(), hooks);
    window.SetWorkModeAtFirstShow(false);
    StartWait("Распаковка архива...");
    EXPECT_FALSE(IsWorkAnimateRunning());
    window.show();
    StartWait("Распаковка архива...");
    EXPECT_TRUE(IsWorkAnimateRunning());
    StopWait();
    EXPECT_FALSE(IsWorkAnimateRunning());
    const bool embedded = test::RunParams().Embedding;
    test::RunParams().Embedding = true;
    StartWait("Распаковка архива...");
    EXPECT_FALSE(IsWorkAnimateRunning()) << "the window of an embedded program";
    test::RunParams().Embedding = embedded;
    test::TScriptedDialogs dialogs;
    dialogs.Expect("Закрыть приложение?", mrYes);
    EXPECT_TRUE(window.close());
  }
  SetWorkAnimateHook(before);
}

// Carrier control: once the prepared carriers are read (and the space for
// linking them is there), the sessions page shows, the carriers page hides,
// the caption names the mode and the trees show the carriers.
TEST(MainWindow4Smoke, CarrierControlShowsTheSessionsPageAndTheCarriers) {
  TTempFolder folder("zavek_carrierctl");
  std::ofstream(folder.File("K_1.TXT")) << "x";
  TAppProjectFactory previous = SetAppProjectFactory([](TAppParams& Params) { return std::make_unique<TMDAppProject>(Params); });
  {
    TMDApplicationInit app;
    app.NewProject();
    TMainWindow4* shown = nullptr;
    TMainWindowPresenter::THooks hooks;
    hooks.ShowWorkModeDialog = [](std::string&) { return static_cast<int>(wmrCarrierControl); };
    hooks.AddCarriersFromFolder = [&] {
      shown->CurrentProject()->SetMetadataFileName("/media/carrier/inf/KO_2025.cfg");
      TMDCarrier& carrier =
          shown->CarrierSession()->CollectCarrier().AddCarrier("", "", folder.Path() + "/", false, true, "*.*", nullptr);
      carrier.AddFile(folder.File("K_1.TXT"), "", "", true, 1, folder.Path() + "/", "", false);
      return static_cast<int>(mrOk);
    };
    TMainWindow4 window(app, hooks);
    shown = &window;
    window.SetWorkModeAtFirstShow(false);
    window.show();
    EXPECT_EQ(window.RunWorkModeCommand(), wmrCarrierControl);
    EXPECT_TRUE(window.Pages()->isTabVisible(2));
    EXPECT_FALSE(window.Pages()->isTabVisible(3));
    EXPECT_EQ(window.windowTitle(), Qt8("Кальвента (Режим ПЛ). ЗаВеК ПЛ. (Контроль носителя /media/carrier/inf/KO_2025.cfg)"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.LinkingPage()->Page().Filling(); }, 30000));
    EXPECT_EQ(window.LinkingPage()->Page().FreeFileCount(), 1);
    test::TScriptedDialogs answers;
    answers.Expect("Закрыть приложение?", mrYes);
    EXPECT_TRUE(window.close());
  }
  SetAppProjectFactory(previous);
}

// "-DEBUG -SM" opens the memory window once, however often it is asked;
// without "-DEBUG" nothing opens.
TEST(MainWindow4Smoke, DebugWithTheMemorySwitchOpensOneMemoryWindow) {
  TAppParams params;
  params.DebugShowMemoryCount = 1;
  EXPECT_EQ(ShowStartDebugWindows(params), nullptr) << "no -DEBUG";
  params.Debug = true;
  QWidget* first = ShowStartDebugWindows(params);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(ShowStartDebugWindows(params), first);
  first->close();
}

}  // namespace
}  // namespace zavek
