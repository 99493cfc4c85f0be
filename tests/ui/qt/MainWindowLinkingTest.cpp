// The interactive start on the sample delivery, offscreen: the work-mode
// dialog picks the sample CFG from a chapter, the open-folder command takes
// a folder holding files and a zip, both trees of the linking page fill, the
// automatic linking links every file, a drag between the trees unlinks one
// again, and the window closes after "Да".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QtWidgets/QSplitter>
#include <QtCore/QItemSelectionModel>
#include <QtCore/QMimeData>
#include <QtGui/QDragEnterEvent>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "QtTestSupport.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "Common/strdll/StrDll.h"
#include "Common/system/FileInfoMain.h"
#include "app/AppProject.h"
#include "app/ApplicationInit.h"
#include "app/MDAppProject.h"
#include "app/ProgramStartUp.h"
#include "carrierlayout/CarrierAdd.h"
#include "carriers/CarrierSession.h"
#include "carriers/MDCarrier.h"
#include "integrity/AddFileToCarrier.h"
#include "integrity/ScanSeams.h"
#include "project/DSLink.h"
#include "project/DataSetKO.h"
#include "project/DatasetURL.h"
#include "project/Project.h"
#include "project/SessionMetadata.h"
#include "integrity/WorkerThread.h"
#include "platform/FileIO.h"
#include "platform/Path.h"
#include "services/ProgramIdentity.h"
#include "services/RunFolders.h"
#include "ui/presenters/common/FakeServices.h"
#include "ui/presenters/mainwindow/MainWindowLinking.h"
#include "ui/qt/DialogHost.h"
#include "carriers/ArchExtrsManager.h"
#include "ui/qt/MainWindow4.h"
#include "ui/qt/MainWindowLinkingPage.h"
#include "ui/qt/QtText.h"
#include "ui/qt/RowsModel.h"
#include "ui/qt/WorkModeWindow.h"

namespace zavek {
namespace {

using test::Child;
using test::ClickButton;
namespace fs = std::filesystem;

const std::string kSample = std::string(ZAVEK_TEST_DATA_DIR) + "/../../resources/Sample/";

// The sample CFG as the only CFG of a chapter, and a delivery folder with
// three of its files and a zip holding the fourth.
struct TSampleStart {
  TSampleStart() {
    // The sample CFG asks for this program version.
    SetProgramVersionText(kProgramVersionText);
    fs::create_directories(ProgramFolder() + "Metadata/KO");
    fs::create_directories(Chapter);
    fs::copy_file(kSample + "Sample.cfg", Chapter + "Sample.cfg", fs::copy_options::overwrite_existing);
    for (const char* name : {"ACC_20250301.TXT", "CL_20250301.XML", "RT_20250301.DBF"})
      fs::copy_file(kSample + "delivery/" + name, Delivery.File(name));
    fs::copy_file(std::string(ZAVEK_TEST_DATA_DIR) + "/ui/linking/rates.zip", Delivery.File("rates.zip"));
  }
  ~TSampleStart() {
    SetProgramVersionText("0.0.0.0");
    std::error_code ec;
    fs::remove_all(Chapter, ec);
    SetAppProjectFactory(Previous);
  }
  std::string Chapter = ProgramFolder() + "Metadata/Sample/";
  TTempFolder Delivery{"zavek_delivery"};
  TAppProjectFactory Previous = SetAppProjectFactory([](TAppParams& Params) { return std::make_unique<TMDAppProject>(Params); });
};

// The fill threads' rows come through the GUI queue: the event loop turns
// until the last is in.
bool WaitForTrees(TLinkingPageWidget& Page) {
  return QTest::qWaitFor([&] { return !Page.Page().Filling(); }, 30000);
}

std::vector<std::string> ShownNames(const TLinkingTreeRows& Rows) {
  std::vector<std::string> names;
  for (const TLinkingTreeRows::TNode* top : Rows.Top())
    for (const TLinkingTreeRows::TNode* child : top->Children)
      names.push_back(Rows.Text(TLinkingTreeRows::KeyOf(child), 1));
  return names;
}

// The interactive start: the work-mode dialog, the sample CFG, the
// open-folder command on a delivery with a zip, both trees, the automatic
// linking, an unlink by drag, and the close after "Да" with status 0.
TEST(MainWindowLinkingSmoke, TheSampleDeliveryFillsBothTreesAndLinksAutomatically) {
  if (!CoverDllBound()) {
    ASSERT_TRUE(BindCoverDll());
  }
  // The reader, checker and rule engine a CFG load needs, as at start-up.
  static const bool installed = (ProgramServicesInstall(), true);
  (void)installed;
  // Any question but the closing one fails the test instead of waiting.
  test::TScriptedDialogs dialogs;
  TSampleStart start;
  TMDApplicationInit app;
  app.NewProject();
  TMainWindow4 window(app);
  window.SetWorkModeAtFirstShow(false);
  window.show();
  int opened = 0;
  TScopedOpenedHook answer([&](QDialog& d) {
    if (d.objectName() != "uwOpenMetadataFile") return;
    // A CFG that did not load opens the dialog again: given up then.
    if (opened++ > 0) {
      d.reject();
      return;
    }
    auto* pages = Child<QTabWidget>(d, "cxPageControl1");
    for (int i = 0; i < pages->count(); ++i)
      if (pages->tabText(i) == "Sample") pages->setCurrentIndex(i);
    auto* list = qobject_cast<QListWidget*>(pages->currentWidget());
    ASSERT_NE(list, nullptr);
    list->setCurrentRow(0);
    ClickButton(d, "ButtonChoose");
  });
  EXPECT_EQ(window.RunWorkModeCommand(), wmrChapterCfg);
  EXPECT_EQ(opened, 1);
  ASSERT_TRUE(WaitForTrees(*window.LinkingPage()));
  TLinkingPage& page = window.LinkingPage()->Page();
  ASSERT_GE(page.Main().RowCount(kRootRow), 3) << "the sample's external data sets";
  EXPECT_EQ(window.StatusPanel(0)->text(), Qt8("Шагов осталось 2 из 3"));

  // The open-folder command: the add-folder window answers with the
  // delivery, the scan runs on its own thread and the trees follow its end.
  TAddFileWindow chooser = SetAddFileWindow([&](std::string& Folder, bool& Archives) {
    Folder = start.Delivery.Path() + "/";
    Archives = true;
    return static_cast<int>(mrOk);
  });
  ASSERT_EQ(window.ChooseFolderCommand(), mrOk);
  SetAddFileWindow(chooser);
  window.WaitCarrierScan();
  ASSERT_TRUE(WaitForTrees(*window.LinkingPage()));
  std::vector<std::string> free = ShownNames(page.Source());
  std::sort(free.begin(), free.end());
  EXPECT_EQ(free, (std::vector<std::string>{"ACC_20250301.TXT", "CL_20250301.XML", "RT_20250301.DBF",
                                            "RT_20250302.DBF"}))
      << "the zip's member, not the zip";

  EXPECT_EQ(window.LinksAuto(), 4);
  // The trees are rebuilt by the fill thread after the change.
  ASSERT_TRUE(WaitForTrees(*window.LinkingPage()));
  EXPECT_TRUE(ShownNames(page.Source()).empty());
  EXPECT_EQ(page.LinkedFileCount(), 4);
  EXPECT_EQ(window.StatusPanel(0)->text(), Qt8("Шагов осталось 0 из 3"));
  EXPECT_EQ(window.StatusPanel(1)->text(), Qt8("Нажмите кнопку \"Продолжить\""));

  auto* sendLeft = Child<QPushButton>(*window.LinkingPage(), "ButtonSendLeft");
  auto* sendRight = Child<QPushButton>(*window.LinkingPage(), "ButtonSendRight");
  EXPECT_FALSE(sendLeft->isEnabled()) << "no link selected";
  EXPECT_FALSE(sendRight->isEnabled()) << "no free file left";

  // A link dragged back onto the left tree is unlinked.
  TLinkingTreeView* right = window.LinkingPage()->MainTree();
  TLinkingTreeView* left = window.LinkingPage()->SourceTree();
  const TRowKey first = page.Main().Row(kRootRow, 0);
  ASSERT_GT(page.Main().RowCount(first), 0);
  right->selectionModel()->select(
      static_cast<TRowsModel*>(right->model())->IndexOfKey(page.Main().Row(first, 0)),
      QItemSelectionModel::Select | QItemSelectionModel::Rows);
  ASSERT_EQ(right->SelectedChildRows().size(), 1u);
  EXPECT_TRUE(sendLeft->isEnabled());
  ASSERT_TRUE(left->Dropped);
  left->Dropped(TLinkingTreeView::lsMain, right->SelectedChildRows(), kRootRow);
  ASSERT_TRUE(WaitForTrees(*window.LinkingPage()));
  EXPECT_EQ(ShownNames(page.Source()).size(), 1u);
  EXPECT_EQ(page.LinkedFileCount(), 3);

  dialogs.Expect("Закрыть приложение?", mrYes);
  EXPECT_TRUE(window.close());
  EXPECT_EQ(window.ExitCode(), 0);
}

// A folder of 10,000 files, scanned as the open-folder command scans it,
// fills the left tree through the fill threads; linked, the same files fill
// the right tree. The item-model adapter refuses any call off the GUI thread
// (a fill thread's build would log that refusal): nothing is logged, and the
// views show every row.
TEST(MainWindowLinkingSmoke, TenThousandFilesFillBothTreesThroughTheGuiThread) {
  if (!CoverDllBound()) {
    ASSERT_TRUE(BindCoverDll());
  }
  constexpr int kFiles = 10000;
  TTempFolder folder("zavek_tenthousand");
  for (int i = 0; i < kFiles; ++i) std::ofstream(folder.File("K_" + std::to_string(i) + ".TXT")) << "x";
  TMDCarrierSession session;
  TAddFileToCarrier scan;
  scan.SetContainingFolder(folder.Path() + "/");
  scan.SetCollectCarriers(&session.CollectCarrier());
  scan.Execute();
  TMDProject project{test::RunParams()};
  auto& ko = project.ListDSKO().AddNew<TMDDataSetKO>();
  ko.SetMDName("K1");
  ko.SetMDCaption("Клиенты");
  ko.FileSetting().FFileMask = "K_*.TXT";
  TMDDSLink& link = project.Links().AddNew<TMDDSLink>();
  link.AddDS(ko);

  std::vector<std::string> logged;
  TLinkingPage::THooks hooks;
  hooks.Log = [&](const std::string& line) { logged.push_back(line); };
  TLinkingPageWidget page(hooks);
  page.resize(1200, 600);
  page.show();
  page.Show(&session.CollectCarrier(), &project);
  ASSERT_TRUE(page.Page().Filling()) << "the rows come from the fill threads";
  ASSERT_TRUE(WaitForTrees(page));
  auto* left = static_cast<TRowsModel*>(page.SourceTree()->model());
  ASSERT_EQ(left->rowCount(), 1);
  EXPECT_EQ(left->rowCount(left->index(0, 0)), kFiles);
  EXPECT_TRUE(page.SourceTree()->isExpanded(left->index(0, 0))) << "a new carrier opens";
  EXPECT_TRUE(logged.empty()) << logged.front();

  EXPECT_EQ(page.LinkAll(), kFiles);
  logged.clear();
  page.Show(&session.CollectCarrier(), &project);
  ASSERT_TRUE(WaitForTrees(page));
  auto* right = static_cast<TRowsModel*>(page.MainTree()->model());
  ASSERT_EQ(right->rowCount(), 1);
  EXPECT_EQ(right->rowCount(right->index(0, 0)), kFiles);
  EXPECT_EQ(left->rowCount(left->index(0, 0)), 0);
  EXPECT_TRUE(logged.empty()) << logged.front();
}

// A link or an unlink rebuilds both trees and their rows come anew through
// the GUI queue: each tree keeps the user's place, its first visible row and
// its focused row, found again by object, or the row now in the place of one
// that went away.
TEST(MainWindowLinkingSmoke, ALinkOrAnUnlinkKeepsTheFirstVisibleAndTheFocusedRowOfBothTrees) {
  if (!CoverDllBound()) {
    ASSERT_TRUE(BindCoverDll());
  }
  constexpr int kFiles = 3000;
  TTempFolder folder("zavek_keepplace");
  for (int i = 0; i < kFiles; ++i) std::ofstream(folder.File("K_" + std::to_string(10000 + i) + ".TXT")) << "x";
  TMDCarrierSession session;
  TAddFileToCarrier scan;
  scan.SetContainingFolder(folder.Path() + "/");
  scan.SetCollectCarriers(&session.CollectCarrier());
  scan.Execute();
  TMDProject project{test::RunParams()};
  auto& ko = project.ListDSKO().AddNew<TMDDataSetKO>();
  ko.SetMDName("K1");
  ko.SetMDCaption("Клиенты");
  ko.FileSetting().FFileMask = "K_*.TXT";
  project.Links().AddNew<TMDDSLink>().AddDS(ko);

  TLinkingPageWidget page(TLinkingPage::THooks{});
  page.resize(1200, 600);
  page.show();
  page.Show(&session.CollectCarrier(), &project);
  ASSERT_TRUE(WaitForTrees(page));
  TLinkingTreeView* left = page.SourceTree();
  TLinkingTreeView* right = page.MainTree();
  auto* leftModel = static_cast<TRowsModel*>(left->model());
  auto* rightModel = static_cast<TRowsModel*>(right->model());
  auto objectOf = [](TRowsModel* model, const QModelIndex& index) {
    const TRowKey key = model->KeyOf(index);
    return key == kRootRow ? nullptr : TLinkingTreeRows::NodeOf(key)->Object;
  };
  auto firstVisible = [&](TLinkingTreeView* tree) {
    return objectOf(static_cast<TRowsModel*>(tree->model()), tree->indexAt(QPoint(1, 1)));
  };
  auto child = [](TRowsModel* model, int row) { return model->index(row, 0, model->index(0, 0)); };
  // Rows First…Last of the only top row selected, the focus on Focus.
  auto place = [&](TLinkingTreeView* tree, int top, int focus, int first, int last) {
    auto* model = static_cast<TRowsModel*>(tree->model());
    tree->selectionModel()->setCurrentIndex(child(model, focus), QItemSelectionModel::NoUpdate);
    tree->selectionModel()->select(QItemSelection(child(model, first), child(model, last)),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    tree->scrollTo(child(model, top), QAbstractItemView::PositionAtTop);
    QCoreApplication::processEvents();
    return std::make_pair(firstVisible(tree), objectOf(model, tree->currentIndex()));
  };

  // "ПРИВЯЗАТЬ" of files 0…999 above the left tree's place, into the focused
  // data set.
  right->setCurrentIndex(rightModel->index(0, 0));
  const void* set = objectOf(rightModel, right->currentIndex());
  auto [leftFirst, leftFocus] = place(left, 2000, 2010, 0, 999);
  ASSERT_NE(leftFirst, nullptr);
  page.SendRight();
  ASSERT_TRUE(WaitForTrees(page));
  ASSERT_EQ(rightModel->rowCount(rightModel->index(0, 0)), 1000);
  EXPECT_EQ(firstVisible(left), leftFirst);
  EXPECT_EQ(objectOf(leftModel, left->currentIndex()), leftFocus);
  EXPECT_EQ(objectOf(rightModel, right->currentIndex()), set);

  // "ОТВЯЗАТЬ" of links 600…609, the focused one among them: the focus goes
  // to the link that takes its place, the first visible rows of both trees
  // stay.
  const void* nextAfterUnlinked = objectOf(rightModel, child(rightModel, 610));
  auto [rightFirst, rightFocus] = place(right, 500, 600, 600, 609);
  ASSERT_NE(rightFirst, nullptr);
  ASSERT_NE(rightFocus, nextAfterUnlinked);
  page.SendLeft();
  ASSERT_TRUE(WaitForTrees(page));
  ASSERT_EQ(rightModel->rowCount(rightModel->index(0, 0)), 990);
  EXPECT_EQ(firstVisible(right), rightFirst);
  EXPECT_EQ(objectOf(rightModel, right->currentIndex()), nextAfterUnlinked);
  EXPECT_EQ(firstVisible(left), leftFirst);
}

// The stored window values come back: column widths, a maximised window,
// the recent CFGs and the recent folders that still exist; a value that does
// not parse keeps its default; the same values are written back.
TEST(MainWindowLinkingSmoke, StoredWidthsStateAndRecentListsComeBack) {
  TTempFolder dir("zavek_recent");
  test::TMemorySettings settings;
  const std::string section = "TuwMainWindow4/";
  settings.Values = {{section + "Header3s2", "321"},
                     {section + "Header3s3", "wide"},
                     {section + "WinState", "2"},
                     {section + "LastCFGLoad", "a.cfg?b.cfg?c.cfg"},
                     {section + "LastOpenDir", dir.Path() + "?" + dir.File("gone")},
                     {section + "Header41", "90"},
                     {section + "Width", "1100"},
                     {section + "Height", "650"},
                     {section + "TLStep3Source.Width", "300"},
                     {section + "Panel1.Width", "1000"}};
  TMainWindowPresenter::THooks hooks;
  hooks.ShowWorkModeDialog = [](std::string&) { return 0; };
  TMainWindow4 window(test::RunParams(), ProgramFolders(), hooks);
  window.SetWorkModeAtFirstShow(false);
  const int designed = window.LinkingPage()->SourceTree()->header()->sectionSize(2);
  window.RestoreState(settings);
  window.show();
  EXPECT_EQ(window.LinkingPage()->SourceTree()->header()->sectionSize(1), 321);
  EXPECT_EQ(window.LinkingPage()->SourceTree()->header()->sectionSize(2), designed);
  EXPECT_TRUE(window.windowState() & Qt::WindowMaximized);
  EXPECT_EQ(window.LastCfgLoad(), (std::vector<std::string>{"a.cfg", "b.cfg", "c.cfg"}));
  EXPECT_EQ(window.LastOpenDir(), std::vector<std::string>{dir.Path()});
  auto* control = window.findChild<QTreeView*>("TLStep4");
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->header()->sectionSize(0), 90);
  // The left tree takes its stored share of the two trees, never less than
  // 200 pixels.
  auto* splitter = window.findChild<QSplitter*>("Splitter1");
  ASSERT_NE(splitter, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] {
    const QList<int> sizes = splitter->sizes();
    const int trees = sizes[0] + sizes[2];
    return trees > 0 && std::abs(sizes[0] - std::max(200, trees * 3 / 10)) <= 2;
  }, 2000)) << splitter->sizes()[0] << " of " << splitter->sizes()[0] + splitter->sizes()[2];

  test::TMemorySettings saved;
  window.SaveState(saved);
  EXPECT_EQ(saved.Values[section + "Header41"], "90");
  EXPECT_FALSE(saved.Values[section + "Width"].empty());
  EXPECT_FALSE(saved.Values[section + "TLStep3Source.Width"].empty());
  EXPECT_EQ(saved.Values[section + "Header3s2"], "321");
  EXPECT_EQ(saved.Values[section + "LastCFGLoad"], "a.cfg?b.cfg?c.cfg");
  EXPECT_EQ(saved.Values[section + "LastOpenDir"], dir.Path());
  test::TScriptedDialogs dialogs;
  dialogs.Expect("Закрыть приложение?", mrYes);
  EXPECT_TRUE(window.close());
}

// The program folder's watch tells of a changed file on the main thread,
// and says nothing while it is off.
TEST(MainWindowLinkingSmoke, TheProgramFolderWatchTellsOfChangedFiles) {
  TMainWindowPresenter::THooks hooks;
  hooks.ShowWorkModeDialog = [](std::string&) { return 0; };
  TMainWindow4 window(test::RunParams(), ProgramFolders(), hooks);
  ASSERT_TRUE(window.FolderWatchesOn());
  std::vector<std::string> changed;
  window.OnProgramFileChange = [&](const std::string& path) { changed.push_back(path); };
  // Other tests running beside this one write into the program folder too,
  // so the waits look for this test's own names, not for any change.
  auto told = [&](const char* name) { return std::find(changed.begin(), changed.end(), name) != changed.end(); };
  WriteFileAtomic(ProgramFolder() + "watched.txt", "1");
  EXPECT_TRUE(QTest::qWaitFor([&] { return told("watched.txt"); }, 5000));

  window.SetFolderWatches(false);
  EXPECT_FALSE(window.FolderWatchesOn());
  changed.clear();
  WriteFileAtomic(ProgramFolder() + "watched.txt", "2");
  // A marker file after it, seen once the watch is on again, shows the
  // first change was not told.
  window.SetFolderWatches(true);
  WriteFileAtomic(ProgramFolder() + "marker.txt", "3");
  EXPECT_TRUE(QTest::qWaitFor([&] { return told("marker.txt"); }, 5000));
  EXPECT_EQ(std::count(changed.begin(), changed.end(), "watched.txt"), 0);
  test::TScriptedDialogs dialogs;
  dialogs.Expect("Закрыть приложение?", mrYes);
  window.show();
  EXPECT_TRUE(window.close());
}

// A scan's progress shows in the status bar with "ESC - прервать" when it
// can be stopped, and Escape stops it.
TEST(MainWindowLinkingSmoke, AScanShowsItsProgressAndEscapeStopsIt) {
  TMainWindowPresenter::THooks hooks;
  hooks.ShowWorkModeDialog = [](std::string&) { return 0; };
  TMainWindow4 window(test::RunParams(), ProgramFolders(), hooks);
  window.SetWorkModeAtFirstShow(false);
  window.show();
  ASSERT_EQ(ScanApplication(), &window);
  struct TScan final : TWorkerThread {
    void Execute() override {}
  } scan;
  // The member the work unpacks stops with it.
  test::TCountingArchives archives;
  window.BeginProgress(10, "Сканирование каталога...", &scan);
  window.IncProgress(0);
  window.IncProgress(3);
  EXPECT_TRUE(window.ProgressBar()->isVisible());
  EXPECT_EQ(window.ProgressBar()->value(), 4);
  EXPECT_TRUE(window.CancelLabel()->isVisible());
  EXPECT_EQ(window.CancelLabel()->text(), Qt8("ESC - прервать      "));
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_TRUE(scan.Terminated());
  EXPECT_EQ(archives.Aborted, 1);
  window.EndProgress();
  EXPECT_FALSE(window.ProgressBar()->isVisible());
  window.BeginProgress(5, "", nullptr);
  EXPECT_FALSE(window.CancelLabel()->isVisible()) << "nothing to stop";
  window.EndProgress();
  test::TScriptedDialogs dialogs;
  dialogs.Expect("Закрыть приложение?", mrYes);
  EXPECT_TRUE(window.close());
}

// Rows named by a drag of another program, or of an earlier drag, are never
// read: the drop is refused before any row key is looked at.
TEST(MainWindowLinkingSmoke, ADragThatThisPageDidNotStartIsRefused) {
  TMainWindowPresenter::THooks hooks;
  hooks.ShowWorkModeDialog = [](std::string&) { return 0; };
  TMainWindow4 window(test::RunParams(), ProgramFolders(), hooks);
  window.SetWorkModeAtFirstShow(false);
  window.show();
  TLinkingTreeView* right = window.LinkingPage()->MainTree();
  const QByteArray ours = QByteArray::number(QCoreApplication::applicationPid());
  const QByteArray drags[] = {"1 1 0 12345", ours + " 999999 0 12345", "junk"};
  for (const QByteArray& words : drags) {
    SCOPED_TRACE(words.toStdString());
    QMimeData data;
    data.setData(TLinkingTreeView::kMimeType, words);
    QDragEnterEvent enter(QPoint(5, 5), Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(right->viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());
  }
  test::TScriptedDialogs dialogs;
  dialogs.Expect("Закрыть приложение?", mrYes);
  EXPECT_TRUE(window.close());
}

}  // namespace
}  // namespace zavek
