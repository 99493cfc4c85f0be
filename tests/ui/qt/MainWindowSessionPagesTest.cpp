// The main window with its sessions and carriers pages on the offscreen
// platform: a session of the output folder is listed and opens its protocol
// and statistics, "Перечитать сеансы" finds a session folder the list does
// not know yet with the watches off meanwhile, and the carriers page shows
// the carrier layouts of "_OutCD".
#include <gtest/gtest.h>

#include <filesystem>

#include <QtGui/QAction>
#include <QtGui/QCursor>
#include <QtWidgets/QApplication>
#include <QtTest/QTest>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeView>

#include "QtTestSupport.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "platform/Cp1251.h"
#include "platform/DriveKind.h"
#include "platform/FileIO.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Seam.h"
#include "reports/OutInfo.h"
#include "reports/OutInfoSessions.h"
#include "services/AppParams.h"
#include "services/FileRoutines.h"
#include "services/RunFolders.h"
#include "ui/presenters/common/FakeServices.h"
#include "ui/presenters/common/PresenterServices.h"
#include "ui/qt/MainWindow4.h"
#include "ui/qt/MainWindowCommandsHost.h"
#include "ui/qt/MainWindowMenus.h"
#include "ui/qt/MainWindowLinkingPage.h"
#include "integrity/InputHash.h"
#include "app/AppProject.h"
#include "app/ExitCodes.h"
#include "app/ApplicationInit.h"
#include "app/MDAppProject.h"
#include "carriers/CarrierSession.h"
#include "carriers/MDCarrier.h"
#include "ui/qt/MainWindowSessionPages.h"
#include "ui/qt/PagesView.h"
#include "ui/qt/RunControlPage.h"
#include "ui/qt/QtText.h"

namespace zavek {
namespace {

namespace fs = std::filesystem;

// An output folder of its own for the test; the program's comes back.
struct TOwnOutput {
  // Before takes the current folder in the initialiser list, ahead of the SetOutputDir in the
  // body. Objects of this type nest: an inner one puts back the outer one's folder, provided they
  // are destroyed in reverse order of creation.
  TOwnOutput() : Before(OutputDir()) {
    fs::create_directories(Dir.File("Out"));
    SetOutputDir(Dir.File("Out/"));
  }
  // Runs before the members are destroyed, so the output folder no longer points into Dir when Dir
  // goes.
  ~TOwnOutput() { SetOutputDir(Before); }
  // A session folder with its output info (one data set), a protocol and
  // the statistics file.
  void AddSession(const std::string& Name) const {
    // The closing slash lets the file names below be appended directly.
    const std::string folder = Dir.File("Out/" + Name + "/");
    fs::create_directories(folder);
    TFLOutInfo info;
    // AddDataset hands out a reference into the collection, so the fields set through it are what
    // info.Save writes.
    TFLDataset& ds = info.DATASETS->AddDataset();
    ds.ID = "DS_CL";
    // The source literal is UTF-8, while the name is stored in code page 1251.
    ds.DATASETNAME = Utf8ToCp1251("Сведения о клиентах");
    ds.DATASETSKO->AddDatasetKO().ID = "KO_CL";
    info.Save(folder + "OutInfo.xml");
    WriteFileAtomic(folder + "ProtocolDM1.txt", "protocol");
    WriteFileAtomic(folder + "StatInfo.xml", "<STATINFO/>");
  }
  // The list of known sessions naming the folders.
  void List(const std::vector<std::string>& Names) const {
    TFLCollectOutSessionDSInfo list;
    for (const std::string& name : Names) {
      // The reference points at the entry inside the list; it is filled in place before Save.
      TFLOutSessionDSInfo& r = list.AddInfo();
      // The entry carries the folder's own name, which is what ties it to the folder made by
      // AddSession.
      r.DateTimeInfo = name;
      r.OperationDescr = "Контроль KO_CL";
      r.KOSession = true;
      r.HashCalc = true;
      r.DSCOLLECT->AddDataset();
    }
    list.Save(ServiceFile());
  }
  // The list lies beside "Out", not in it. Tests hand this same path to the sessions pages, which
  // read it when built and write it back after a carrier run.
  std::string ServiceFile() const { return Dir.File("SessionsDSInfo.xml"); }
  TTempFolder Dir{"zavek_window_sessions"};
  std::string Before;
};

// Each test starts with one session that is both on disk and in the list, hence the row or session
// count of 1 the tests check first. The window is a local of the test body, so it is destroyed
// before Output and Fakes, which its pages refer to.
struct MainWindowSessionPages : ::testing::Test {
  MainWindowSessionPages() {
    // Both steps are needed for a known session: AddSession alone makes a folder the list does not
    // name, which is the starting point of the rescan test.
    Output.AddSession(kFirst);
    Output.List({kFirst});
    fs::create_directories(Output.Dir.File("_OutCD"));
  }
  static constexpr const char* kFirst = "2025.04.15 10.20.30.123";
  TOwnOutput Output;
  test::TFakeServices Fakes;
};

// Drives the page through its widgets: focus a row, watch the buttons follow, then click them. The
// two Show hooks record the file each command chose, so no viewer opens.
TEST_F(MainWindowSessionPages, TheSessionsPageListsASessionAndOpensItsProtocolAndStatistics) {
  TMainWindow4 window(test::RunParams(), ProgramFolders());
  // Has to come before show(), because it decides what the first show does; no answer to a
  // work-mode dialog is prepared here.
  window.SetWorkModeAtFirstShow(false);
  // Built on the window and never deleted by the test; the pointer is used only while the window
  // lives.
  auto* pages = new TMainWindowSessionPages(window, Fakes.Services, Output.ServiceFile());
  std::vector<std::string> shown;
  std::string stat;
  // The hook stores into locals declared after the window, which are therefore destroyed before
  // it; it must not be called once the test body has ended.
  pages->ShowProtocols = [&](const std::vector<std::string>& Protocols) {
    shown = Protocols;
    return true;
  };
  pages->ShowStatInfo = [&](const std::string& File) { stat = File; };
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // The other tests address these pages by number, 2 for the sessions and 3 for the carriers, so a
  // change of the tab order shows here first.
  EXPECT_EQ(window.Pages()->widget(2)->objectName(), "TabSheetStep5");
  EXPECT_EQ(window.Pages()->widget(3)->objectName(), "TabSheetStep6");
  EXPECT_EQ(window.Pages()->tabText(2), Qt8("Просмотр сеансов контроля"));
  window.Pages()->setCurrentIndex(2);
  QTreeView* tree = pages->SessionsView()->Tree();
  // An ASSERT, since the index(0, 0) taken below needs a row to point at.
  ASSERT_EQ(tree->model()->rowCount(), 1);
  // Nothing focused: the session commands are off.
  auto* protocolButton = test::Child<QPushButton>(*pages->SessionsView(), "butShowProtocol");
  ASSERT_NE(protocolButton, nullptr);
  EXPECT_FALSE(protocolButton->isEnabled());
  // Making the row current is enough to switch the button on; no events are processed before the
  // next check.
  tree->setCurrentIndex(tree->model()->index(0, 0));
  EXPECT_TRUE(protocolButton->isEnabled());
  // While the program updates they are off again, and so are the rescan and
  // the adding.
  pages->SessionsView()->UpdateCommands(true);
  EXPECT_FALSE(protocolButton->isEnabled());
  EXPECT_FALSE(test::Child<QPushButton>(*pages->SessionsView(), "butScanDir")->isEnabled());
  // Needed before the clicks below, as a disabled button ignores them. The focused row has
  // survived the update, so the commands come back without focusing again.
  pages->SessionsView()->UpdateCommands(false);
  test::ClickButton(*pages->SessionsView(), "butShowProtocol");
  const std::string folder = Output.Dir.File(std::string("Out/") + kFirst + "/");
  // Each entry is a key, the character 0x1D and a value: here "FILENAME", the separator, then the
  // full path of ProtocolDM1.txt. The literal must end right after \x1D, because a hex escape
  // swallows any hex digits that follow it.
  EXPECT_EQ(shown, std::vector<std::string>{"FILENAME\x1D" + folder + "ProtocolDM1.txt"});
  test::ClickButton(*pages->SessionsView(), "butShowStat");
  EXPECT_EQ(stat, folder + "StatInfo.xml");
}

// Here the session is the one the program is working in, not a row of the list. The window is
// never shown, as the page's methods and button states can be checked without that.
TEST_F(MainWindowSessionPages, TheControlPagesButtonsShowTheCurrentSessionAndWaitForWhatTheyNeed) {
  TMainWindow4 window(test::RunParams(), ProgramFolders());
  window.SetWorkModeAtFirstShow(false);
  auto* pages = new TMainWindowSessionPages(window, Fakes.Services, Output.ServiceFile());
  std::string stat;
  pages->ShowStatInfo = [&](const std::string& File) { stat = File; };
  bool viewed = false;
  // The assignment is also the return value, so the hook both notes the call and reports the
  // protocol as shown.
  pages->ShowProtocols = [&](const std::vector<std::string>&) { return viewed = true; };
  auto* control = ControlPageOf(window);
  ASSERT_NE(control, nullptr);
  std::vector<std::string> captions;
  for (const char* name : {"ButtonRunHASHKO", "ButtonViewLogs", "BitBtn1"}) {
    auto* b = test::Child<QPushButton>(*control, name);
    // Stops the test before the button is dereferenced; the name in the message tells which of the
    // three is absent.
    ASSERT_NE(b, nullptr) << name;
    captions.push_back(b->text().toStdString());
    // Without a project there is no session to show.
    control->UpdateCommands(false);
    EXPECT_FALSE(b->isEnabled()) << name;
  }
  EXPECT_EQ(captions, (std::vector<std::string>{"Контроль. Рассчитать значение хэш-функции", "Протокол контроля",
                                                "Статистика"}));
  // With no protocol to show, the method returns false and leaves the hook uncalled, so both
  // results are checked.
  EXPECT_FALSE(pages->ShowCurrentProtocol());
  EXPECT_FALSE(viewed);
  ASSERT_TRUE(pages->ShowCurrentStatistics());
  // The expected path is put together from the output folder and the current session's folder. No
  // row is focused, and the session kFirst in the list plays no part.
  EXPECT_EQ(stat, IncludeTrailingPathDelimiter(OutputDir()) + CurrentSessionDir() + "StatInfo.xml");
}

TEST_F(MainWindowSessionPages, TheTreesMenuOpensTheInventoryAndDeletesTheSessionAfterAsking) {
  TMainWindow4 window(test::RunParams(), ProgramFolders());
  window.SetWorkModeAtFirstShow(false);
  auto* pages = new TMainWindowSessionPages(window, Fakes.Services, Output.ServiceFile());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.Pages()->setCurrentIndex(2);
  QTreeView* tree = pages->SessionsView()->Tree();
  ASSERT_EQ(tree->model()->rowCount(), 1);
  // The cell's rectangle is asked for below, which is why the window is shown and exposed and the
  // page selected first: the view must be laid out.
  const QModelIndex session = tree->model()->index(0, TSessionsPagePresenter::scContent);
  // A right click on the session row focuses it and offers its commands.
  emit tree->customContextMenuRequested(tree->visualRect(session).center());
  // The signal above has already returned while the menu is still open, so the menu does not hold
  // the caller. A blocking menu would stop the test at that point.
  QMenu* menu = pages->SessionsView()->SessionMenu();
  ASSERT_TRUE(menu->isVisible());
  std::vector<std::string> captions;
  // Separators carry no caption and are left out; the remaining entries are compared in their
  // order.
  for (QAction* a : menu->actions())
    if (!a->isSeparator()) captions.push_back(a->text().toStdString());
  EXPECT_EQ(captions, (std::vector<std::string>{"Развернуть", "Свернуть", "Статистика по сессии", "Протокол контроля",
                                                "Опись", "Удалить"}));
  // The menu is only looked at; the commands are triggered below through their actions, without an
  // open popup in the way.
  menu->hide();
  const std::string folder = Output.Dir.File(std::string("Out/") + kFirst + "/");
  // AddSession writes no inventory, so the test supplies the file the command is to open.
  WriteFileAtomic(folder + "attachED.html", "<html/>");
  auto find = [&](const char* Name) { return pages->SessionsView()->findChild<QAction*>(Name); };
  // trigger() does nothing on a disabled action, so the results below also show that the right
  // click left these commands enabled.
  find("ActionStep5ShowInventory")->trigger();
  // The fake desktop keeps the paths it was asked to open and starts nothing.
  EXPECT_EQ(Fakes.Desktop.Opened, std::vector<std::string>{folder + "attachED.html"});
  test::TScriptedDialogs dialogs;
  // The answer must be queued before the trigger, since the question is asked and answered inside
  // that call.
  dialogs.Expect("Вы уверены, что хотите удалить данные сеанса", mrYes);
  find("ActionStep5DeleteSession")->trigger();
  // Deletion takes away the folder on disk as well as the row.
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_EQ(tree->model()->rowCount(), 0);
}

// The cursor shown while the run asks its questions.
class TCursorAtQuestions final : public DialogPresenter {
 public:
  // Registers itself last: Shapes and FInner are already initialised when SetDialogPresenter
  // receives this. Create it after the presenter it wraps and destroy it first, so that the
  // previous presenter is put back while that one still exists.
  explicit TCursorAtQuestions(DialogPresenter& Inner) : FInner(Inner), FPrevious(SetDialogPresenter(this)) {}
  ~TCursorAtQuestions() override { SetDialogPresenter(FPrevious); }
  // A copy would put the previous presenter back a second time, so copying is ruled out.
  TCursorAtQuestions(const TCursorAtQuestions&) = delete;
  TCursorAtQuestions& operator=(const TCursorAtQuestions&) = delete;
  int ShowTaskMessage(const TTaskMessage& Message) override {
    // Null when no override cursor is set; that case is recorded as the plain arrow.
    const QCursor* cursor = QApplication::overrideCursor();
    Shapes.push_back(cursor ? cursor->shape() : Qt::ArrowCursor);
    // The shape is taken before passing the message on, so it is the cursor at the moment of
    // asking; the answer itself comes from the wrapped presenter.
    return FInner.ShowTaskMessage(Message);
  }
  std::vector<Qt::CursorShape> Shapes;

 private:
  DialogPresenter& FInner;
  DialogPresenter* FPrevious;
};

TEST_F(MainWindowSessionPages, RescanFindsANewSessionFolderAndLeavesTheWatchesAsTheyWere) {
  const std::string second = "2025.04.16 09.05.11.004";
  // Made on disk only, without List: the page therefore starts with 1 session and must reach 2 by
  // the scan alone.
  Output.AddSession(second);
  TMainWindow4 window(test::RunParams(), ProgramFolders());
  window.SetWorkModeAtFirstShow(false);
  auto* pages = new TMainWindowSessionPages(window, Fakes.Services, Output.ServiceFile());
  ASSERT_EQ(pages->Sessions().SessionCount(), 1);
  // Remembered rather than assumed, so the check holds whether the watches start on or off.
  const bool watchesBefore = window.FolderWatchesOn();
  test::TScriptedDialogs dialogs;
  dialogs.Expect("Список сеансов обновлен.", mrOk);
  // Wraps the scripted answers, which still supply mrOk for the closing message.
  TCursorAtQuestions cursor(dialogs);
  test::ClickButton(*pages->SessionsView(), "butScanDir");
  EXPECT_EQ(pages->Sessions().SessionCount(), 2);
  // The hour-glass while the scan runs, gone after it.
  EXPECT_EQ(cursor.Shapes, std::vector<Qt::CursorShape>{Qt::WaitCursor});
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // On again after the scan, as they were.
  EXPECT_EQ(window.FolderWatchesOn(), watchesBefore);
}

// "Добавить сеанс" through the window's own host: a session folder kept
// elsewhere on a fixed disk comes in as a link (a copy from any other
// disk), is listed, and its deletion leaves the folder where it is kept.
TEST_F(MainWindowSessionPages, AddSessionBringsInAFolderKeptElsewhereAsALink) {
  const std::string name = "2025.03.01 08.00.00.000";
  TTempFolder kept{"zavek_kept_session"};
  {
    TOwnOutput other;  // a second output folder only to make the session there
    other.AddSession(name);
    // Moves the session out while the second output folder still exists. What remains of that
    // folder goes with its owner at the end of the block.
    fs::rename(other.Dir.File("Out/" + name), kept.File(name));
  }
  SetOutputDir(Output.Dir.File("Out/"));
  TMainWindow4 window(test::RunParams(), ProgramFolders());
  window.SetWorkModeAtFirstShow(false);
  auto* pages = new TMainWindowSessionPages(window, Fakes.Services, Output.ServiceFile());
  ASSERT_EQ(pages->Sessions().SessionCount(), 1);
  // The fake file chooser returns this path, standing in for the user picking the folder.
  Fakes.Files.Answer = kept.File(name);
  test::TScriptedDialogs dialogs;  // the adding's summary is answered by default
  test::ClickButton(*pages->SessionsView(), "butAddSession");
  ASSERT_EQ(pages->Sessions().SessionCount(), 2);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the adding's hour-glass is gone after it";
  // Without a closing slash on purpose: with one, the path would be resolved through the link and
  // is_symlink would look at the target.
  const std::string inOut = Output.Dir.File("Out/" + name);
  // The outcome depends on where the machine keeps its temporary folder, so the test asks for the
  // drive kind and accepts the matching result.
  if (DriveKindOf(kept.File(name)) == dkFixed) {
    EXPECT_TRUE(fs::is_symlink(inOut));
  } else {
    EXPECT_FALSE(fs::is_symlink(inOut));
  }
  EXPECT_TRUE(IsExistingFile(inOut + "/OutInfo.xml"));
  int added = -1;
  // The session is looked up by name, because its position among the rows is not taken for
  // granted; -1 means it was not found.
  for (int i = 0; i < pages->Sessions().SessionCount(); ++i)
    if (pages->Sessions().Session(pages->Sessions().Row(kRootRow, i)).SnsName == name) added = i;
  ASSERT_GE(added, 0);
  // Answers the question whether to delete, asked by the call below.
  dialogs.Answers = {mrYes};
  pages->Sessions().DeleteSession(pages->Sessions().Row(kRootRow, added));
  EXPECT_EQ(pages->Sessions().SessionCount(), 1);
  // The original must survive whether the output folder held a link or a copy.
  EXPECT_TRUE(IsExistingFile(kept.File(name + "/OutInfo.xml")));
}

// The carrier dialog is replaced by a hook that sets up a run and returns a chosen result without
// carrying the run out. The result decides the page shown afterwards.
TEST_F(MainWindowSessionPages, CreateCarrierTakesTheTickedSessionsAndShowsTheCarriersPageAfterADoneRun) {
  // A copy of the parameters, so the mode set next reaches this window and not the program's own
  // parameters.
  TAppParams params = GetAppParams().Snapshot();
  params.SetAppMode(apmZAVEKKO);  // sessions are ticked only there
  for (const char* folder : {"_OutCD", "Temp"}) fs::create_directories(ProgramFolder() + folder);
  TMainWindow4 window(params, ProgramFolders());
  window.SetWorkModeAtFirstShow(false);
  auto* pages = new TMainWindowSessionPages(window, Fakes.Services, Output.ServiceFile());
  TSessionsPagePresenter& sessions = pages->Sessions();
  ASSERT_EQ(sessions.SessionCount(), 1);
  QPushButton* create = pages->SessionsView()->findChild<QPushButton*>("ButtonCrasherRun");
  ASSERT_NE(create, nullptr);
  ASSERT_NE(create->menu(), nullptr);
  ASSERT_EQ(create->menu()->actions().size(), 5);
  // Nothing ticked: the button is off, and its menu lays nothing out.
  EXPECT_FALSE(create->isEnabled());
  int unticked = 0;
  // Returns 1, the result of a completed run, but must not be reached while nothing is ticked.
  pages->ShowCarrierCreate = [&](ICarrierLayoutHost&, const std::function<void(TCarrierCreateRun&)>&) {
    ++unticked;
    return 1;
  };
  // Disabling the button does not disable the actions of its menu, so the trigger does reach the
  // command, which has to refuse by itself.
  create->menu()->actions()[0]->trigger();  // "диск CD (650 Мб)"
  EXPECT_EQ(unticked, 0);
  ASSERT_TRUE(sessions.SetCheck(sessions.Row(kRootRow, 0), TSessionsPagePresenter::scContent, true));
  EXPECT_TRUE(create->isEnabled());

  // Takes the place of the dialog as the run's observer: drops the status texts and agrees to long
  // paths. It is declared outside the loop so that it outlives each run built there.
  struct TNoObserver final : ICarrierCreateObserver {
    void SetStatus(const std::string&) override {}
    bool ConfirmLongPaths(const TLongPathList&) override { return true; }
  } observer;
  // The cancelled run comes first: the hook returns -1 and the index stays 2. The second returns 1
  // and the index becomes 3.
  const struct {
    int Answer;
    int PageAfter;
  } runs[] = {{-1, 2}, {1, 3}};
  for (const auto& r : runs) {
    SCOPED_TRACE(r.Answer);
    // Set anew on each pass, so that PageAfter is measured from the sessions page.
    window.Pages()->setCurrentIndex(2);
    int shown = 0, media = estNone;
    std::vector<TChosenSession> chosen;
    // SetUp fills the run with the medium and the ticked sessions. Both are copied out, because
    // the run is destroyed when the hook returns.
    pages->ShowCarrierCreate = [&](ICarrierLayoutHost& Host, const std::function<void(TCarrierCreateRun&)>& SetUp) {
      TCarrierCreateRun run(Host, observer, Output.Dir.File("Temp/"));
      SetUp(run);
      ++shown;
      media = run.MediaType;
      chosen = run.Sessions;
      return r.Answer;
    };
    create->menu()->actions()[1]->trigger();  // "диск DVD (4400 Мб)"
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(media, estDVD);
    // Guards the chosen[0] accesses that follow.
    ASSERT_EQ(chosen.size(), 1u);
    // Path and name are kept apart: the output folder with its closing slash, then the bare folder
    // name.
    EXPECT_EQ(chosen[0].SnsPath, Output.Dir.File("Out/"));
    EXPECT_EQ(chosen[0].SnsName, kFirst);
    EXPECT_TRUE(chosen[0].HasDataSetNodes);
    // The session was ticked as a whole, so no data set is reported as left out.
    EXPECT_TRUE(chosen[0].UncheckedDataSets.empty());
    EXPECT_EQ(window.Pages()->currentIndex(), r.PageAfter);
    // The list of known sessions is written back and still names the session.
    EXPECT_EQ(pages->Sessions().SessionCount(), 1);
    EXPECT_TRUE(IsExistingFile(Output.ServiceFile()));
    // The page was refreshed: the session is ticked afresh for the next run.
    EXPECT_FALSE(create->isEnabled());
    // The tick is lost after a cancelled run too; without setting it again the second pass would
    // have nothing to lay out.
    ASSERT_TRUE(sessions.SetCheck(sessions.Row(kRootRow, 0), TSessionsPagePresenter::scContent, true));
    EXPECT_TRUE(create->isEnabled());
  }
}

// "Создать носитель" of the menus: off until a session is ticked, then its
// media drop-down lays the ticked session out as the page's button does.
TEST_F(MainWindowSessionPages, TheMenuEntryCreatesACarrierOnlyForATickedSession) {
  TAppParams params = GetAppParams().Snapshot();
  params.SetAppMode(apmZAVEKKO);
  for (const char* folder : {"_OutCD", "Temp"}) fs::create_directories(ProgramFolder() + folder);
  TMainWindow4 window(params, ProgramFolders());
  window.SetWorkModeAtFirstShow(false);
  auto* pages = new TMainWindowSessionPages(window, Fakes.Services, Output.ServiceFile());
  // Installed after the sessions page, whose ticked sessions decide whether the entry is
  // available.
  TMainWindowMenus* menus = InstallMainWindowMenus(window, nullptr);
  QAction* entry = menus->Action(mwaCreateCarrier);
  ASSERT_NE(entry, nullptr);
  ASSERT_NE(entry->menu(), nullptr);
  ASSERT_EQ(entry->menu()->actions().size(), 5);
  int shown = 0, media = estNone;
  size_t chosen = 0;
  struct TNoObserver final : ICarrierCreateObserver {
    void SetStatus(const std::string&) override {}
    bool ConfirmLongPaths(const TLongPathList&) override { return true; }
  } observer;
  pages->ShowCarrierCreate = [&](ICarrierLayoutHost& Host, const std::function<void(TCarrierCreateRun&)>& SetUp) {
    TCarrierCreateRun run(Host, observer, Output.Dir.File("Temp/"));
    SetUp(run);
    ++shown;
    media = run.MediaType;
    chosen = run.Sessions.size();
    // The cancelled result is enough here: only what was passed to the run matters, not the page
    // shown next.
    return -1;
  };
  // The entry's state is brought up to date by this call, so the test repeats it after ticking the
  // session.
  menus->UpdateActions();
  EXPECT_FALSE(entry->isEnabled());
  // Goes to the action inside the drop-down, which can fire although the entry that owns the menu
  // is off.
  entry->menu()->actions()[1]->trigger();  // refused without a ticked session
  EXPECT_EQ(shown, 0);
  TSessionsPagePresenter& sessions = pages->Sessions();
  ASSERT_TRUE(sessions.SetCheck(sessions.Row(kRootRow, 0), TSessionsPagePresenter::scContent, true));
  menus->UpdateActions();
  EXPECT_TRUE(entry->isEnabled());
  entry->menu()->actions()[1]->trigger();  // "диск DVD (4400 Мб)"
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(media, estDVD);
  EXPECT_EQ(chosen, 1u);
}

// "Остановить расчёт" shows while the window's hash calculation runs, can be
// pressed only once its manager exists, and hides when the run has ended.
TEST_F(MainWindowSessionPages, TheHashStopShowsOnlyWhileTheCalculationRuns) {
  // The factory must be in place before NewProject and is put back only after the inner block,
  // when the window and the application object that used it are gone.
  TAppProjectFactory previous = SetAppProjectFactory([](TAppParams& Params) { return std::make_unique<TMDAppProject>(Params); });
  {
    TMDApplicationInit app;
    app.NewProject();
    TTempFolder data("zavek_window_stop");
    WriteFileAtomic(data.File("a.txt"), "abc");
    TMainWindow4 window(app);
    window.SetWorkModeAtFirstShow(false);
    auto* pages = new TMainWindowSessionPages(window, Fakes.Services, Output.ServiceFile());
    TMainWindowMenus* menus = InstallMainWindowMenus(window, nullptr);
    ASSERT_TRUE(window.OpenFolder(data.Path()));
    // The tree is filled after OpenFolder has returned; waiting keeps the calculation from
    // starting on a half-filled one.
    window.WaitTreeFill();
    QAction* stop = menus->Action(mwaStopHash);
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->shortcut(), QKeySequence(Qt::Key_Escape));
    menus->UpdateActions();
    EXPECT_FALSE(stop->isVisible());
    int shown = 0;
    // Runs inside CalculateHash, in place of the hash window, so this is the stretch in which a
    // calculation counts as running.
    pages->ShowHashList = [&](TInputHash& List) {
      ++shown;
      menus->UpdateActions();
      EXPECT_TRUE(stop->isVisible());
      // Not started yet: nothing to stop.
      EXPECT_EQ(stop->isEnabled(), List.Manager() != nullptr);
      // The action is disabled while the list has no manager, so triggering it changes nothing and
      // the list stays uncancelled.
      stop->trigger();
      EXPECT_FALSE(List.CanceledByUser());
      return 2;
    };
    // The hook's 2 is the window's result; CalculateHash turns it into a return value of its own,
    // here 1.
    EXPECT_EQ(pages->CalculateHash(), 1);
    EXPECT_EQ(shown, 1);
    menus->UpdateActions();
    EXPECT_FALSE(stop->isVisible());
    // The pointer to the list is dropped when the calculation returns, so a late stop finds
    // nothing and reports false.
    EXPECT_EQ(pages->RunningHash(), nullptr);
    EXPECT_FALSE(pages->StopHash());
  }
  SetAppProjectFactory(previous);
}

// A hash window that runs while the disk falls below the minimum is stopped
// before the program ends; once the window is closed nothing is left to stop.
TEST_F(MainWindowSessionPages, AHashWindowRunningWhenTheDiskRunsOutIsStopped) {
  TAppProjectFactory previous = SetAppProjectFactory([](TAppParams& Params) { return std::make_unique<TMDAppProject>(Params); });
  {
    TMDApplicationInit app;
    app.NewProject();
    TTempFolder data("zavek_window_full");
    WriteFileAtomic(data.File("a.txt"), "abc");
    test::TManualClock clock;
    test::TFakeSystemProbe probe;
    // 1024 MB, well above the 300 MB named in the message, so the window starts without a
    // shortage.
    probe.Disk = 1ull << 30;
    // A copy of the program's services with three of them replaced. It must outlive the window,
    // hence its declaration before it; the scoped install puts the former services back
    // afterwards.
    TPresenterServices services = ProgramPresenterServices();
    services.Clock = &clock;
    services.Scheduler = &clock;
    services.System = &probe;
    TScopedInstall<TPresenterServices*> installed{&SetProgramPresenterServices, &services};
    TMainWindow4 window(app);
    window.SetWorkModeAtFirstShow(false);
    ASSERT_NE(window.FreeSpace(), nullptr);
    auto* pages = new TMainWindowSessionPages(window, services, Output.ServiceFile());
    ASSERT_TRUE(window.OpenFolder(data.Path()));
    window.WaitTreeFill();
    test::TScriptedDialogs dialogs;
    // Queued beforehand, because the message appears inside the Tick() call in the hook.
    dialogs.Expect("(необходимо не менее 300Мб). Работа ЗаВеК прекращена.", mrOk);
    bool stopped = false;
    pages->ShowHashList = [&](TInputHash& List) {
      // 100 MB, now below the minimum. The check is then made by a direct Tick(), with no timer to
      // wait for.
      probe.Disk = 100ull << 20;
      window.FreeSpace()->Tick();
      // Read while the hook still runs, as the list belongs to the calculation in progress.
      stopped = List.CanceledByUser();
      return 2;
    };
    EXPECT_EQ(pages->CalculateHash(), 1);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(window.ExitCode(), ecNoFreeSpace);
  }
  SetAppProjectFactory(previous);
}

TEST_F(MainWindowSessionPages, TheCarriersPageShowsTheLayoutsOfTheProgramsCarrierFolder) {
  // The test process has a program folder of its own.
  const std::string layout = ProgramFolder() + "_OutCD/15.04.2025 10.20.30";
  fs::create_directories(layout + "/CD1/inf");
  WriteFileAtomic(layout + "/CD1/inf/HInfo.dat", "info");
  // Removes the layout even when an ASSERT leaves the test early, so it does not stay in the
  // program folder shared with other tests. Removing an already deleted folder does no harm.
  struct TGone {
    std::string Folder;
    ~TGone() { fs::remove_all(Folder); }
  } gone{layout};
  // Created after the layout, so the page finds it when it is first filled.
  TMainWindow4 window(test::RunParams(), ProgramFolders());
  window.SetWorkModeAtFirstShow(false);
  auto* pages = new TMainWindowSessionPages(window, Fakes.Services, Output.ServiceFile());
  QTreeView* tree = pages->CarriersView()->Tree();
  ASSERT_EQ(tree->model()->rowCount(), 1);
  // The dots of the time become colons while those of the date stay: folder "15.04.2025 10.20.30"
  // is shown as "15.04.2025 10:20:30".
  EXPECT_EQ(tree->model()->data(tree->model()->index(0, 0)).toString(), "15.04.2025 10:20:30");
  // The watch of "_OutCD" refreshes the page.
  fs::remove_all(layout);
  // Called directly, as the watch would do, so the test does not depend on when the system reports
  // the change.
  window.OnCarriersFolderChange();
  EXPECT_EQ(tree->model()->rowCount(), 0);
  EXPECT_NE(window.findChild<QAction*>("actCalcHash"), nullptr);
}

// Uses no fixture: neither a session nor an output folder of its own is needed for these commands.
TEST(MainWindowCommandsSmoke, TheCommandsAreOnTheWindowACancelledComparisonIsLoggedAndWorkEndsOnlyAfterARun) {
  test::TFakeServices fakes;  // the file chooser cancels
  TMainWindow4 window(test::RunParams(), ProgramFolders());
  window.SetWorkModeAtFirstShow(false);
  auto* install = new TMainWindowCommandsInstall(window, fakes.Services);
  // Sets the first name of the comparison, which the log line at the end repeats.
  install->Commands().SetCurrentCfg("/m/work.cfg");
  for (const char* name : {"ActionReloadCFG", "ActClearCurrProject", "ActionAuto", "ActionVisualSelect"})
    EXPECT_NE(window.findChild<QAction*>(name), nullptr) << name;
  // Without a run the work does not end.
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  auto* end = window.findChild<QAction*>("ActWorkEnd");
  ASSERT_NE(end, nullptr);
  // No run has taken place, so the command must leave the window open.
  end->trigger();
  EXPECT_TRUE(window.isVisible());
  auto* compare = window.findChild<QAction*>("ActionCompareCFG");
  ASSERT_NE(compare, nullptr);
  EXPECT_EQ(compare->text(), Qt8("Сверка метаданныx с эталонными"));
  // Has to exist before the trigger in order to receive the entry.
  TCapturedLog log;
  compare->trigger();
  // The second name is empty because the chooser was cancelled; the comparison is logged as ended
  // all the same.
  EXPECT_TRUE(log.Has("Завершено сравнение метаданных \"/m/work.cfg\" и \"\""));
}

}  // namespace
}  // namespace zavek
