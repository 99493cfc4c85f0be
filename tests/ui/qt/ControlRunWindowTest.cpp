// The control run from the main window on the sample delivery, offscreen:
// the control page's run button opens "Параметры контроля"; "Отмена" starts
// nothing, "Старт" runs the project once through the progress window, which
// closes by itself as nobody sees it, and the session folder then holds the
// protocols and the statistics, which the sessions page lists and opens. The
// run gives the CFG lock back and switches the folder watches on again.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <regex>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <set>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <QtTest/QTest>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeView>

#include "QtTestSupport.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "platform/Seam.h"
#include "project/WorkAnimate.h"
#include "Common/strdll/StrDll.h"
#include "app/AppProject.h"
#include "app/ApplicationInit.h"
#include "app/MDAppProject.h"
#include "app/ProgramStartUp.h"
#include "database/MetaDBInfo.h"
#include "database/SampleUploadModel.h"
#include "datafiles/BufferLibrary.h"
#include "metadata/catalog/ReservedErrors.h"
#include "platform/Cp1251.h"
#include "platform/FileIO.h"
#include "project/OperationModes.h"
#include "project/MasterStepStatus.h"
#include "project/Project.h"
#include "services/FileRoutines.h"
#include "services/ProgramIdentity.h"
#include "ui/presenters/common/PresenterServices.h"
#include "services/AppParams.h"
#include "session/RunContext.h"
#include "session/SessionSeams.h"
#include "carriers/CarrierSession.h"
#include "platform/MessageQueue.h"
#include "ui/presenters/mainwindow/WorkMode.h"
#include "ui/qt/DialogHost.h"
#include "ui/qt/MainWindow4.h"
#include "ui/qt/MainWindowLinkingPage.h"
#include "ui/qt/MainWindowSessionPages.h"
#include "project/SessionMetadata.h"
#include "carriers/MDCarrier.h"
#include "ui/qt/ProgressWindow.h"
#include "reports/OutInfoSessions.h"
#include "reports/ReportRunInfo.h"
#include "ui/qt/RunControlPage.h"

namespace zavek {
namespace {

using test::Child;
using test::ClickButton;
namespace fs = std::filesystem;

// The sample CFG in a chapter of its own, its delivery in a folder, the
// sessions in a temporary output folder.
struct TRunSampleStart {
  TRunSampleStart() {
    SetProgramVersionText(kProgramVersionText);
    const std::string sample = std::string(ZAVEK_TEST_DATA_DIR) + "/../../resources/Sample/";
    fs::create_directories(ProgramFolder() + "Metadata/KO");
    fs::create_directories(Chapter);
    fs::copy_file(sample + "Sample.cfg", Chapter + "Sample.cfg", fs::copy_options::overwrite_existing);
    for (const char* name : {"ACC_20250301.TXT", "CL_20250301.XML", "RT_20250301.DBF"})
      fs::copy_file(sample + "delivery/" + name, Delivery.File(name));
    SetOutputDir(Out.Path() + "/");
  }
  ~TRunSampleStart() {
    SetOutputDir(PreviousOut);
    SetProgramVersionText("0.0.0.0");
    std::error_code ec;
    fs::remove_all(Chapter, ec);
    fs::remove(TMDProject::CfgCopyFileName(), ec);
    SetAppProjectFactory(Previous);
  }
  std::string Chapter = ProgramFolder() + "Metadata/SampleRun/";
  TTempFolder Delivery{"zavek_run_delivery"};
  TTempFolder Out{"zavek_run_out"};
  std::string PreviousOut = OutputDir();
  TAppProjectFactory Previous = SetAppProjectFactory([](TAppParams& Params) { return std::make_unique<TMDAppProject>(Params); });
};

// The message texts of a statistics file ("StatInfo.xml", windows-1251):
// code to the texts of its items, children's (field captions) left out.
std::map<int, std::set<std::string>> StatInfoTexts(const std::string& File) {
  static const std::regex item("<ErrorCode>([0-9]+)</ErrorCode>\\s*<CountIt>[0-9]+</CountIt>\\s*"
                               "<Description>([^<]*)</Description>\\s*<SearchByDescr>[^<]*</SearchByDescr>"
                               "(\\s*<SearchString>[^<]*</SearchString>)?(\\s*<Attachment>[^<]*</Attachment>)?"
                               "\\s*<ShowWithCode>[^<]*</ShowWithCode>\\s*</ERRORITEM>");
  const std::string text = Cp1251ToUtf8(ReadWholeFile(File));
  auto unescaped = [](std::string t) {
    static const std::pair<const char*, const char*> entities[] = {
        {"&apos;", "'"}, {"&quot;", "\""}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}};
    for (const auto& [entity, plain] : entities)
      for (size_t at = t.find(entity); at != std::string::npos; at = t.find(entity, at + 1))
        t.replace(at, std::strlen(entity), plain);
    return t;
  };
  std::map<int, std::set<std::string>> out;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), item); it != std::sregex_iterator(); ++it)
    out[std::stoi((*it)[1].str())].insert(unescaped((*it)[2].str()));
  return out;
}

// The message texts of a CFG's ERRORS sections ("n;code;text;…"), by code.
std::map<int, std::string> CfgMessageTexts(const std::string& File) {
  static const std::regex row("^[0-9]+;([0-9]+);([^;]*);");
  std::map<int, std::string> out;
  std::istringstream in(Cp1251ToUtf8(ReadWholeFile(File)));
  std::smatch m;
  for (std::string line; std::getline(in, line);)
    if (std::regex_search(line, m, row)) out[std::stoi(m[1].str())] = m[2].str();
  return out;
}

// The progress-window seam, counting the sessions that made a window; a
// test may look at each window before its session starts.
struct TCountingSessionWindow final : ISessionWindow {
  TQtSessionWindow Real;
  int Made = 0;
  std::function<void(TProgressWindow&)> OnMade;
  std::shared_ptr<ISessionShow> Create(TOperationMetadata& Runner) override {
    ++Made;
    std::shared_ptr<ISessionShow> show = Real.Create(Runner);
    if (OnMade)
      if (auto* w = dynamic_cast<TProgressWindow*>(reinterpret_cast<QWidget*>(show->GetHandle()))) OnMade(*w);
    return show;
  }
};

// The sample in the main window, linked, with the sessions' window seam
// counting the sessions; the CFG text may be replaced before the window
// loads it.
class ControlRunWindowSmoke : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!CoverDllBound()) {
      ASSERT_TRUE(BindCoverDll());
    }
    static const bool installed = (ProgramServicesInstall(), true);
    (void)installed;
    // The session's protocols write through the buffer library.
    ASSERT_TRUE(BufferLibraryLoad()) << BufferLibraryError();
    TMDApplicationInit::CheckTemplates(false);
    SeamBefore = SessionServices().Window;
    SessionServices().Window = &Seam;
  }
  void TearDown() override { SessionServices().Window = SeamBefore; }

  // The window with the chapter's CFG loaded and the delivery linked, each
  // file a data set of the CFG takes.
  void OpenLinked(int Links = 3) {
    Window = std::make_unique<TMainWindow4>(App);
    Window->SetWorkModeAtFirstShow(false);
    Window->show();
    int opened = 0;
    TScopedOpenedHook choose([&](QDialog& d) {
      if (d.objectName() != "uwOpenMetadataFile") return;
      // A CFG that did not load opens the dialog again: given up then.
      if (opened++ > 0) {
        d.reject();
        return;
      }
      auto* pages = Child<QTabWidget>(d, "cxPageControl1");
      for (int i = 0; i < pages->count(); ++i)
        if (pages->tabText(i) == "SampleRun") pages->setCurrentIndex(i);
      qobject_cast<QListWidget*>(pages->currentWidget())->setCurrentRow(0);
      ClickButton(d, "ButtonChoose");
    });
    ASSERT_EQ(Window->RunWorkModeCommand(), wmrChapterCfg);
    ASSERT_TRUE(Window->OpenFolder(Start.Delivery.Path()));
    ASSERT_EQ(Window->LinksAuto(), Links);
    // The trees are rebuilt by the fill thread after the change.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Window->LinkingPage()->Page().Filling(); }, 30000));
    ASSERT_NE(Window->CurrentProject(), nullptr);
  }
  void CloseWindow() {
    Dialogs.Expect("Закрыть приложение?", mrYes);
    EXPECT_TRUE(Window->close());
    Window.reset();
  }

  test::TScriptedDialogs Dialogs;
  TRunSampleStart Start;
  // The run the window and the application object share: parameters of the
  // test's own over the program's session services, on which the control
  // page installs its hooks for the session, and the program's folders,
  // where the window looks for the session it ran.
  TAppParams Params = GetAppParams().Snapshot();
  TMTESettingsSlot MTE;
  TRunContext Run{Params, SessionServices(), MTE, ProgramFolders()};
  TMDApplicationInit App{Run, nullptr};
  TCountingSessionWindow Seam;
  ISessionWindow* SeamBefore = nullptr;
  std::unique_ptr<TMainWindow4> Window;
};

TEST_F(ControlRunWindowSmoke, CancelStartsNothingAndStartRunsTheSampleOnceThroughTheProgressWindow) {
  App.NewProject();
  OpenLinked();
  if (HasFatalFailure()) return;
  TMainWindow4& window = *Window;
  TMDProject* project = window.CurrentProject();
  TCountingSessionWindow& seam = Seam;

  // "Продолжить" fills the control page: a data set per link, its files.
  ASSERT_TRUE(window.ContinueToControl);
  window.ContinueToControl();
  auto* page = window.findChild<TControlPageWidget*>("TabSheetStep4");
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->Presenter().HasFiles());
  auto* run = Child<QPushButton>(*page, "ButtonFullRunKO");
  ASSERT_TRUE(run->isEnabled());

  // The folders of the output folder: a session folder appears only for a
  // session that starts.
  auto outFolders = [this] {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(Start.Out.Path()))
      if (e.is_directory()) names.push_back(e.path().filename().string());
    return names;
  };
  struct Case {
    const char* name;
    const char* button;
    int sessions;
  };
  const Case cases[] = {{"Отмена", "ButtonCancel", 0}, {"Старт", "ButtonOk", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int madeBefore = seam.Made;
    const size_t foldersBefore = outFolders().size();
    int asked = 0;
    bool watchesOff = false;
    int locks = -1;
    TScopedOpenedHook answer([&](QDialog& d) {
      if (d.windowTitle() != "Параметры контроля") {
        if (d.objectName() == "uwControlProgress" || d.findChild<QTreeView*>("VirtualStringTree1")) return;
        // Any other window is a failure the run should not have shown.
        QString texts;
        for (QLabel* l : d.findChildren<QLabel*>()) texts += l->text() + "\n";
        for (QPlainTextEdit* e : d.findChildren<QPlainTextEdit*>()) texts += e->toPlainText() + "\n";
        for (QTextEdit* e : d.findChildren<QTextEdit*>()) texts += e->toPlainText() + "\n";
        ADD_FAILURE() << "an unexpected window \"" << d.windowTitle().toStdString() << "\": " << texts.toStdString();
        QTimer::singleShot(0, &d, [&d] { d.reject(); });
        return;
      }
      ++asked;
      watchesOff = !window.FolderWatchesOn();
      locks = project->LockCount();
      QTest::mouseClick(Child<QPushButton>(d, c.button), Qt::LeftButton);
    });
    QTest::mouseClick(run, Qt::LeftButton);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(watchesOff) << "the watches are off while the run writes";
    EXPECT_GE(locks, 2) << "the run's lock and the dialog's";
    EXPECT_EQ(seam.Made - madeBefore, c.sessions);
    EXPECT_EQ(outFolders().size() - foldersBefore, static_cast<size_t>(c.sessions));
    EXPECT_TRUE(window.FolderWatchesOn());
    EXPECT_EQ(project->LockCount(), 0);
  }

  const std::string session = OutputDir() + CurrentSessionDir();
  EXPECT_TRUE(fs::exists(session + "StatInfo.xml")) << session;
  EXPECT_TRUE(fs::exists(session + "ProtocolDM.txt")) << session;
  // The messages listed in a value-control appendix link to it in the
  // statistics, and an index of its records lies beside it.
  {
    const std::string stat = Cp1251ToUtf8(ReadWholeFile(session + "StatInfo.xml"));
    int linked = 0;
    for (const auto& e : fs::directory_iterator(session)) {
      const std::string name = e.path().filename().string();
      if (!name.ends_with("_index.xls")) continue;
      SCOPED_TRACE(name);
      const std::string appendix = session + name.substr(0, name.size() - std::string_view("_index.xls").size()) + ".txt";
      EXPECT_TRUE(fs::exists(appendix));
      EXPECT_NE(stat.find("<Attachment>" + appendix + "</Attachment>"), std::string::npos);
      ++linked;
    }
    EXPECT_GE(linked, 2);
  }
  // The statistics name each message by the text the protocols give it:
  // the CFG's own messages as the CFG says them, the reserved ones as the
  // catalogue does.
  {
    const auto texts = StatInfoTexts(session + "StatInfo.xml");
    const auto cfg = CfgMessageTexts(std::string(ZAVEK_TEST_DATA_DIR) + "/../../resources/Sample/Sample.cfg");
    for (int code : {20001, 20002, 20101, 20102, 20103, 20201}) {
      SCOPED_TRACE(code);
      ASSERT_TRUE(texts.count(code) && cfg.count(code));
      EXPECT_EQ(texts.at(code), std::set<std::string>{cfg.at(code)});
    }
    TReservedErrorsArr catalogue;
    BuildReservedErrors(catalogue);
    int reserved = 0;
    for (const TReservedError& r : catalogue) {
      if (!texts.count(r.ErrorCode)) continue;
      SCOPED_TRACE(r.ErrorCode);
      EXPECT_EQ(texts.at(r.ErrorCode), std::set<std::string>{r.Description});
      ++reserved;
    }
    EXPECT_GE(reserved, 5);
  }
  EXPECT_TRUE(project->MasterStep().IsRunControl);
  // The finished run saved the project's share: its service files in the
  // session folder, and the session in the list beside the program that the
  // sessions page reads.
  EXPECT_TRUE(fs::exists(session + "Project.xml")) << session;
  EXPECT_TRUE(fs::exists(session + "attachED.html")) << session;
  {
    TFLCollectOutSessionDSInfo known;
    EXPECT_EQ(known.Load(ProgramFolder() + "SessionsDSInfo.xml"), "");
    std::string name = CurrentSessionDir();
    if (!name.empty()) name.pop_back();
    bool listed = false;
    for (int i = 0; i < known.Count(); ++i) listed = listed || known.GetItemSession(i)->DateTimeInfo == name;
    EXPECT_TRUE(listed) << name;
  }

  // The sessions page finds the sample's session and hands its protocols to
  // the viewer and its statistics to the statistics tree.
  auto* sessions = new TMainWindowSessionPages(window, ProgramPresenterServices(), Start.Delivery.File("Sessions.xml"));
  std::vector<std::string> protocols;
  std::string statistics;
  sessions->ShowProtocols = [&](const std::vector<std::string>& Files) {
    protocols = Files;
    return true;
  };
  sessions->ShowStatInfo = [&](const std::string& File) { statistics = File; };
  // The cancelled start left nothing for the rescan to ask about.
  Dialogs.Expect("Список сеансов обновлен.", mrOk);
  EXPECT_EQ(sessions->Sessions().Rescan(), 0);
  TSessionsPagePresenter& listed = sessions->Sessions();
  ASSERT_EQ(listed.SessionCount(), 1);
  const TRowKey row = listed.Row(kRootRow, 0);
  EXPECT_EQ(listed.Session(row).FullFolderPath(), session);
  listed.SetFocused(row);
  EXPECT_TRUE(sessions->ShowProtocol());
  EXPECT_NE(std::find(protocols.begin(), protocols.end(), "FILENAME\x1D" + session + "ProtocolDM.txt"), protocols.end());
  EXPECT_TRUE(sessions->ShowStatistics());
  EXPECT_EQ(statistics, session + "StatInfo.xml");
  CloseWindow();
}

// The part of a main protocol on the sample's join of accounts with
// clients, from its heading to the next part's, times masked.
std::string JoinPartOfProtocol(const std::string& Protocol) {
  const size_t from = Protocol.find("\n2.1. ");
  const size_t to = Protocol.find("\n2.2. ");
  if (from == std::string::npos || to == std::string::npos || to < from) return {};
  static const std::regex time("[0-9]{2}:[0-9]{2}:[0-9]{2}(\\.[0-9]{3})?");
  return std::regex_replace(Protocol.substr(from, to - from), time, "<TIME>");
}

// The sample's join reads the clients' file that the linking page linked
// once, to the clients' conversion: its two rows in the progress window
// show their file and the records the batch run checks, and the main
// protocol's part on it reads as the batch run of the same delivery writes
// it. An operation given no file at all stays out of the run.
// A run with its progress window computes the hash sums of its operations'
// output files under the wait animation over the main window, which is gone
// once the run has ended.
TEST_F(ControlRunWindowSmoke, TheHashSumsOfARunWithItsWindowComputeUnderTheWaitAnimation) {
  struct TRecording final : IWorkAnimateHook {
    bool CanAnimate() override { return true; }
    void ShowPanel() override {}
    int CaptionWidth(const std::string&) override { return 100; }
    void SetPanelWidth(int) override {}
    void DrawFrame(const std::string& Caption, const std::string&, int) override {
      std::lock_guard lock(Lock);
      Captions.insert(Caption);
    }
    void HidePanel() override {}
    std::mutex Lock;
    std::set<std::string> Captions;
  } animation;
  App.NewProject();
  OpenLinked();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(Window->CurrentProject()->OperationModes().FlagCalcHashSum()) << "the sample computes hash sums";
  ASSERT_TRUE(Window->ContinueToControl);
  Window->ContinueToControl();
  TScopedInstall<IWorkAnimateHook*> installed(&SetWorkAnimateHook, &animation);
  TScopedOpenedHook start([](QDialog& d) {
    if (d.windowTitle() == "Параметры контроля") QTest::mouseClick(Child<QPushButton>(d, "ButtonOk"), Qt::LeftButton);
  });
  RunLogicControlFromWindow(*Window);
  EXPECT_EQ(Seam.Made, 1);
  EXPECT_TRUE(animation.Captions.count("Выполняется расчет хэш-суммы..."));
  EXPECT_FALSE(IsWorkAnimateRunning());
  CloseWindow();
}

// The rates delivered packed: the pipeline's reader thread asks the
// window's free-space check before it unpacks the member, while the run
// holds the window's thread. The run ends with the rates read, instead of
// both threads waiting for each other for ever (a watchdog ends the test
// program then, as nothing else could).
TEST_F(ControlRunWindowSmoke, APackedDataFileIsUnpackedAndReadWhileTheRunHoldsTheWindowsThread) {
  fs::remove(Start.Delivery.File("RT_20250301.DBF"));
  fs::copy_file(std::string(ZAVEK_TEST_DATA_DIR) + "/ui/linking/rates.zip", Start.Delivery.File("rates.zip"));
  App.NewProject();
  OpenLinked();
  if (HasFatalFailure()) return;
  Window->ContinueToControl();
  ASSERT_TRUE(SessionServices().SpaceToExtract);
  TMessageQueue* const before = SessionServices().MainQueue;
  std::atomic<bool> ended{false};
  std::thread watchdog([&ended] {
    for (int i = 0; i < 600 && !ended; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (ended) return;
    std::fprintf(stderr, "the run over a packed file did not end in 60 s\n");
    std::_Exit(1);
  });
  TScopedOpenedHook start([](QDialog& d) {
    if (d.windowTitle() == "Параметры контроля") QTest::mouseClick(Child<QPushButton>(d, "ButtonOk"), Qt::LeftButton);
  });
  const bool succeeded = RunLogicControlFromWindow(*Window);
  ended = true;
  watchdog.join();
  EXPECT_TRUE(succeeded);
  EXPECT_EQ(Seam.Made, 1);
  EXPECT_EQ(SessionServices().MainQueue, before);
  const std::string protocol = Cp1251ToUtf8(ReadWholeFile(OutputDir() + CurrentSessionDir() + "ProtocolDM.txt"));
  EXPECT_NE(protocol.find("RT_20250302.DBF"), std::string::npos) << protocol.substr(0, 3000);
  CloseWindow();
}

TEST_F(ControlRunWindowSmoke, TheJoinReadsTheClientsLinkedOnceAsTheBatchRunDoes) {
  App.NewProject();
  OpenLinked();
  if (HasFatalFailure()) return;
  Window->ContinueToControl();
  auto* run = Child<QPushButton>(*Window->findChild<TControlPageWidget*>("TabSheetStep4"), "ButtonFullRunKO");
  struct TRow {
    std::string Title, Files, Records;
  };
  std::vector<TRow> joinRows;
  std::string lastRow;
  TScopedOpenedHook answer([&](QDialog& d) {
    if (d.windowTitle() == "Параметры контроля") {
      QTest::mouseClick(Child<QPushButton>(d, "ButtonOk"), Qt::LeftButton);
    } else if (!dynamic_cast<TProgressWindow*>(&d)) {
      ADD_FAILURE() << "an unexpected window \"" << d.windowTitle().toStdString() << "\"";
      QTimer::singleShot(0, &d, [&d] { d.reject(); });
    }
  });
  Seam.OnMade = [&](TProgressWindow& made) {
    TProgressWindow* window = &made;
    QObject::connect(&made, &QDialog::finished, &made, [&joinRows, &lastRow, window] {
      const TProgressPresenter& p = window->Presenter();
      QAbstractItemModel* model = Child<QTreeView>(*window, "VirtualStringTree1")->model();
      lastRow = model->index(model->rowCount() - 1, 0).data().toString().toStdString();
      const void* join = nullptr;
      for (int r = 0; r < p.RootRowCount(); ++r) {
        const TTreeNodeData& row = p.RootData(r);
        if (row.Name.find("Файл счетов") != std::string::npos) join = row.MDEOperation;
        if (join && row.MDEOperation == join) joinRows.push_back({row.Name, row.TotalFileCount, row.ProcessedRecords});
      }
    });
  };
  QTest::mouseClick(run, Qt::LeftButton);
  Seam.OnMade = nullptr;
  ASSERT_EQ(Seam.Made, 1);
  std::string shown;
  for (const TRow& r : joinRows) shown += r.Title + " | " + r.Files + " | " + r.Records + "\n";
  ASSERT_EQ(joinRows.size(), 2u) << shown;
  for (const TRow& r : joinRows) EXPECT_EQ(r.Files, "1") << shown;
  // The next day's rates, given no file, borrow none from the first day's.
  EXPECT_NE(lastRow.find("[операция не активна]"), std::string::npos) << lastRow;
  const std::string golden = JoinPartOfProtocol(
      Cp1251ToUtf8(ReadWholeFile(std::string(ZAVEK_TEST_DATA_DIR) + "/../app/golden/sample/ProtocolDM.txt")));
  ASSERT_FALSE(golden.empty());
  // The join's records, counted on its main data set's row, are those the
  // batch run checked.
  std::smatch checked;
  ASSERT_TRUE(std::regex_search(golden, checked, std::regex("Всего проверено записей: ([0-9]+)")));
  std::string records = joinRows.front().Records;
  std::erase_if(records, [](char ch) { return ch < '0' || ch > '9'; });
  EXPECT_EQ(records, checked[1].str()) << shown;
  const std::string protocol =
      JoinPartOfProtocol(Cp1251ToUtf8(ReadWholeFile(OutputDir() + CurrentSessionDir() + "ProtocolDM.txt")));
  EXPECT_EQ(protocol, golden);
  CloseWindow();
}

// The left tree's "Исключить каталог" on the linked delivery: one question,
// every file unlinked, the folder gone, and the page follows.
TEST_F(ControlRunWindowSmoke, TheLinkingMenuExcludesALinkedFolderAfterOneQuestion) {
  App.NewProject();
  OpenLinked();
  if (HasFatalFailure()) return;
  TLinkingPageWidget& page = *Window->LinkingPage();
  ASSERT_EQ(page.Page().LinkedFileCount(), 3);
  QTreeView& left = *page.SourceTree();
  left.setCurrentIndex(left.model()->index(0, 0));
  QAction* exclude = left.findChild<QAction*>("ActionDeleteFolder");
  ASSERT_NE(exclude, nullptr);
  Dialogs.Expect("будут отвязаны от соответствующих наборов данных", mrYes);
  exclude->trigger();
  EXPECT_EQ(page.Page().LinkedFileCount(), 0);
  EXPECT_EQ(Window->CarrierSession()->CollectCarrier().Count(), 0);
  EXPECT_EQ(page.Page().Source().RowCount(kRootRow), 0);
  CloseWindow();
}

// In ОЛМ with the reference copy of the CFG at hand, a rule switched off in
// "Управление правилами контроля" before "Старт" is logged with its data
// set and listed in the main protocol against the CFG's value; "Отмена" of
// the rule window leaves the rule active and lists nothing.
TEST_F(ControlRunWindowSmoke, ARuleSwitchedOffBeforeTheStartIsLoggedAndListedInTheProtocol) {
  Params.SetAppMode(apmZAVEKOLM);
  App.NewProject();
  OpenLinked();
  if (HasFatalFailure()) return;
  TMDProject& project = *Window->CurrentProject();
  // The rules' reference is the CFG the session was started with (as the
  // work-mode dialog's load records it), also before any run has written
  // its copy into the program folder.
  project.MasterStep().SetPathCfg(Start.Chapter + "Sample.cfg");
  Window->ContinueToControl();
  auto* run = Child<QPushButton>(*Window->findChild<TControlPageWidget*>("TabSheetStep4"), "ButtonFullRunKO");

  const std::string listed =
      "Идентификатор правила \"R_CL_NAME\". Код ошибки \"20001\". Значение в конфигурационном файле: "
      "\"Включено\". Измененное значение в сеансе контроля: \"Отключено\".";
  struct Case {
    const char* name;
    const char* ruleButton;  // "Button1" OK, "Button2" Отмена
    bool listed;
  };
  const Case cases[] = {{"Отмена", "Button2", false}, {"OK", "Button1", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ec;
    fs::remove(TMDProject::CfgCopyFileName(), ec);
    TCapturedLog log;
    bool switched = false;
    TScopedOpenedHook answer([&](QDialog& d) {
      if (d.windowTitle() == "Параметры контроля") {
        // The rule window opens modally from here and returns.
        QTest::mouseClick(Child<QPushButton>(d, "btRules"), Qt::LeftButton);
        QTest::mouseClick(Child<QPushButton>(d, "ButtonOk"), Qt::LeftButton);
        return;
      }
      auto* tree = d.findChild<QTreeView*>("vstRules");
      if (!tree) return;
      auto* tabs = d.findChild<QTabBar*>("PageControl1");
      ASSERT_NE(tabs, nullptr);
      for (int t = 0; t < tabs->count() && !switched; ++t) {
        tabs->setCurrentIndex(t);
        const QModelIndex root = tree->model()->index(0, 0);
        for (int r = 0; r < tree->model()->rowCount(root) && !switched; ++r) {
          if (tree->model()->index(r, 2, root).data().toString() != "R_CL_NAME") continue;
          const QModelIndex box = tree->model()->index(r, 1, root);
          tree->scrollTo(box);
          QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(box).center());
          switched = box.data().toString() == "Нет";
        }
      }
      QTest::mouseClick(Child<QPushButton>(d, c.ruleButton), Qt::LeftButton);
    });
    QTest::mouseClick(run, Qt::LeftButton);
    EXPECT_TRUE(switched);
    bool logged = false;
    for (const auto& e : log.Entries)
      logged |= e.Text.find("Для набора данных \"CLIENTS\" изменена активность правила контроля \"R_CL_NAME\" "
                            "соответствия хэш-сумм. Присвоено значение: \"Не активно\"") != std::string::npos;
    EXPECT_TRUE(logged);
    // The main protocol with its appendices.
    std::string protocol;
    std::string names;
    for (const auto& entry : fs::directory_iterator(OutputDir() + CurrentSessionDir())) {
      const std::string name = entry.path().filename().string();
      names += name + " ";
      if (name.rfind("ProtocolDM", 0) == 0) protocol += Cp1251ToUtf8(ReadWholeFile(entry.path().string()));
    }
    ASSERT_FALSE(protocol.empty()) << names;
    EXPECT_EQ(protocol.find(listed) != std::string::npos, c.listed) << names;
    // The rule switched off did not run: its message is not among the
    // findings; kept on, it is.
    const std::string session = OutputDir() + CurrentSessionDir();
    ASSERT_TRUE(fs::exists(session + "StatInfo.xml")) << names;
    EXPECT_EQ(StatInfoTexts(session + "StatInfo.xml").count(20001) > 0, !c.listed);
    // The data set's name from the CFG reads as written there.
    EXPECT_EQ(protocol.find("1. Набор данных \"CLIENTS - Сведения о клиентах\".") != std::string::npos, c.listed);
  }
  CloseWindow();
}

// While the main window lives, the sessions and the protocols of its runs
// (its own, the hidden run's, an automation client's) ask the current
// project: its protocol switches, whether it works with a carrier, and
// whether the XML header data behind the data are read.
TEST_F(ControlRunWindowSmoke, RunsOfTheWindowAskTheCurrentProjectForTheirSwitches) {
  App.NewProject();
  OpenLinked();
  if (HasFatalFailure()) return;
  TMDProject& project = *Window->CurrentProject();
  IReportApplication* app = ReportApplication();
  ASSERT_NE(app, nullptr);
  ASSERT_TRUE(SessionServices().ReadHeaderEnd);
  for (bool on : {false, true}) {
    SCOPED_TRACE(on);
    TMDOperationModes& modes = project.OperationModes();
    modes.ProtocolWarnOn = on;
    modes.ProtocolNesootvOn = !on;
    modes.ProtocolInformOn = on;
    modes.FlagReadHeaderEnd = on;
    project.MasterStep().StartMode = on ? smAddCarrierByZAVEK : smNone;
    EXPECT_EQ(app->ProtocolWarnOn(), on);
    EXPECT_EQ(app->ProtocolNesootvOn(), !on);
    EXPECT_EQ(app->ProtocolInformOn(), on);
    EXPECT_EQ(app->IsWorkWithCarrier(), on);
    EXPECT_EQ(SessionServices().ReadHeaderEnd(), on);
  }
  CloseWindow();
  EXPECT_EQ(ReportApplication(), nullptr);
  EXPECT_FALSE(SessionServices().ReadHeaderEnd);
}

// "СТОП" pressed in the progress window as soon as it shows the second of
// the sample's four operations, the join, at work, through the real run:
// the first operation's row ends "операция завершена", both rows of the
// join "операция прервана", the rates' two operations "операция
// пропущена", the caption tells of the user's break, and neither the
// protocol nor the statistics can be opened.
TEST_F(ControlRunWindowSmoke, StopInTheJoinBreaksItAndSkipsTheOperationsAfterIt) {
  App.NewProject();
  OpenLinked();
  if (HasFatalFailure()) return;
  Window->ContinueToControl();
  auto* run = Child<QPushButton>(*Window->findChild<TControlPageWidget*>("TabSheetStep4"), "ButtonFullRunKO");

  bool pressed = false;
  std::vector<std::pair<int, std::string>> rows;  // operation from 1, the row's title
  std::string caption;
  bool protocol = true;
  bool statistics = true;
  // The delivery's hashes were never computed: the run warns and goes on.
  Dialogs.Expect("Расчет ХЕШ-сумм был произведен не для всех файлов.", mrOk).Expect("Прервать", mrYes);
  TScopedOpenedHook answer([&](QDialog& d) {
    if (d.windowTitle() == "Параметры контроля") {
      QTest::mouseClick(Child<QPushButton>(d, "ButtonOk"), Qt::LeftButton);
    } else if (!dynamic_cast<TProgressWindow*>(&d)) {
      ADD_FAILURE() << "an unexpected window \"" << d.windowTitle().toStdString() << "\"";
      QTimer::singleShot(0, &d, [&d] { d.reject(); });
    }
  });
  Seam.OnMade = [&](TProgressWindow& made) {
    TProgressWindow* window = &made;
    QDialog& d = made;
    QAbstractItemModel* model = Child<QTreeView>(d, "VirtualStringTree1")->model();
    // Each row's operation by its place among the session's operations.
    auto operationOf = [window](int Row) {
      const TProgressPresenter& p = window->Presenter();
      std::vector<const void*> seen;
      for (int r = 0; r <= Row; ++r)
        if (std::find(seen.begin(), seen.end(), p.RootData(r).MDEOperation) == seen.end())
          seen.push_back(p.RootData(r).MDEOperation);
      return static_cast<int>(std::find(seen.begin(), seen.end(), p.RootData(Row).MDEOperation) - seen.begin()) + 1;
    };
    // The user presses "СТОП" when the window shows the second operation
    // at work.
    QObject::connect(model, &QAbstractItemModel::dataChanged, &d, [&pressed, model, window, operationOf] {
      if (pressed) return;
      for (int r = 0; r < model->rowCount(); ++r) {
        if (operationOf(r) != 2 || !model->index(r, 0).data().toString().contains("операция активна")) continue;
        pressed = true;
        QTest::mouseClick(Child<QPushButton>(*window, "ButtonStop1"), Qt::LeftButton);
        return;
      }
    });
    // What the window shows once the session is over and it closes.
    QObject::connect(&d, &QDialog::finished, &d, [&, model, window, operationOf] {
      for (int r = 0; r < model->rowCount(); ++r)
        rows.emplace_back(operationOf(r), model->index(r, 0).data().toString().toStdString());
      caption = window->windowTitle().toStdString();
      protocol = Child<QPushButton>(*window, "ButtonViewProtocol")->isEnabled();
      statistics = Child<QPushButton>(*window, "bViewStatistics")->isEnabled();
    });
  };
  QTest::mouseClick(run, Qt::LeftButton);
  Seam.OnMade = nullptr;
  EXPECT_TRUE(pressed);
  EXPECT_EQ(Seam.Made, 1);
  std::string all;
  for (const auto& [op, title] : rows) all += std::to_string(op) + ": " + title + "\n";
  ASSERT_EQ(rows.size(), 5u) << all;
  EXPECT_EQ(rows.back().first, 4) << all;
  const char* states[] = {"[операция завершена]", "[операция прервана]", "[операция пропущена]"};
  for (const auto& [op, title] : rows) EXPECT_NE(title.find(states[std::min(op, 3) - 1]), std::string::npos) << all;
  // The data sets' names as the CFG gives them.
  EXPECT_EQ(rows.front().second.rfind("1. Файл клиентов (XML) [", 0), 0u) << all;
  EXPECT_EQ(caption, "Выполнение прервано пользователем");
  EXPECT_FALSE(protocol);
  EXPECT_FALSE(statistics);
  EXPECT_EQ(Window->CurrentProject()->LockCount(), 0);
  EXPECT_TRUE(Window->FolderWatchesOn());
  CloseWindow();
}

// Automation with silent control and the output to a database that does
// not answer: the start ends with status 8, and no session begins.
TEST_F(ControlRunWindowSmoke, AnUnattendedStartAgainstAClosedDatabaseEndsWithStatusEightAndNoRun) {
  TTempFolder models{"zavek_run_models"};
  const std::string model = models.File("CLOSED.XML");
  {
    TMetaDBInfo info;
    // Nothing listens on port 1.
    info.MDBDatabase()->SetDBConnectParams(
        "DriverID=PG;User_Name=zavek;Database=zavek;Server=127.0.0.1,1;LoginTimeout=1");
    info.SaveToFile(model);
  }
  const std::string cfg = test::SampleUploadCfg(model);
  ASSERT_FALSE(cfg.empty());
  WriteFileAtomic(Start.Chapter + "Sample.cfg", Utf8ToCp1251(cfg));
  // Only the database modes load a CFG that writes to a database.
  Params.SetAppMode(apmZAVEKOLM);
  App.NewProject();
  OpenLinked();
  if (HasFatalFailure()) return;
  Params.Embedding = true;
  Params.ControlSilens = true;
  // The client's protocol switches reach the project before the checks.
  Params.ProtocolWarnOff = true;
  RunLogicControlFromWindow(*Window);
  EXPECT_FALSE(Window->CurrentProject()->OperationModes().ProtocolWarnOn);
  Params.ControlSilens = false;
  Params.Embedding = false;
  EXPECT_EQ(App.Status(), 8);
  EXPECT_EQ(Seam.Made, 0) << "no session began";
  EXPECT_EQ(Window->CurrentProject()->LockCount(), 0);
  EXPECT_TRUE(Window->FolderWatchesOn());
  CloseWindow();
}

}  // namespace
}  // namespace zavek
