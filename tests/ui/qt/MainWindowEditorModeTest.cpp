// The metadata editor's mode of the main window, offscreen through the real
// window and its CFG commands: work-mode choice 4 opens "Редактор метаданных"
// modally on an emptied session and project and then the dialog again; the
// first page's editor button does the same without the dialog. Whether the
// editor closes or fails, the window follows its project again afterwards
// (a CFG loaded into it fills the right tree and the step guidance, a
// carrier added to the session the left one), the CFG lock is released and
// nothing of the editor's project stays.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include <QtTest/QTest>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>

#include "QtTestSupport.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "Common/strdll/StrDll.h"
#include "Common/system/FileInfoMain.h"
#include "app/AppProject.h"
#include "app/ApplicationInit.h"
#include "app/MDAppProject.h"
#include "app/ProgramStartUp.h"
#include "carriers/MDCarrier.h"
#include "platform/FileIO.h"
#include "platform/ProgramLog.h"
#include "project/Project.h"
#include "project/SessionMetadata.h"
#include "services/ProgramIdentity.h"
#include "ui/presenters/common/FakeServices.h"
#include "ui/presenters/mainwindow/WorkMode.h"
#include "ui/qt/DialogHost.h"
#include "ui/qt/MainWindow4.h"
#include "ui/qt/MainWindowCommandsHost.h"
#include "ui/qt/MainWindowLinkingPage.h"
#include "ui/qt/QtText.h"

namespace zavek {
namespace {

using test::Child;
namespace fs = std::filesystem;

const std::string kEditorSample = std::string(ZAVEK_TEST_DATA_DIR) + "/../../resources/Sample/";

// The window over the program's services with its CFG commands, the sample
// CFG in a chapter of "Metadata" and a delivery folder of two of its files.
// The program folder is left as it was found.
struct TEditorModeWindow {
  TEditorModeWindow() {
    if (!CoverDllBound()) BindCoverDll();
    static const bool installed = (ProgramServicesInstall(), true);
    (void)installed;
    SetProgramVersionText(kProgramVersionText);
    MetadataMade = !fs::exists(ProgramFolder() + "Metadata");
    // A CFG load writes the working copy of the CFG beside the program.
    WorkCopyMade = !fs::exists(ProgramFolder() + "WorkMetadata.cfg");
    fs::create_directories(ProgramFolder() + "Metadata/KO");
    fs::create_directories(Chapter);
    fs::copy_file(kEditorSample + "Sample.cfg", Cfg, fs::copy_options::overwrite_existing);
    for (const char* name : {"ACC_20250301.TXT", "CL_20250301.XML"})
      fs::copy_file(kEditorSample + "delivery/" + name, Delivery.File(name));
    App.NewProject();
    Window = std::make_unique<TMainWindow4>(App);
    Window->SetWorkModeAtFirstShow(false);
    Window->show();
    Install = new TMainWindowCommandsInstall(*Window, Fakes.Services);
  }
  ~TEditorModeWindow() {
    Window.reset();
    SetProgramVersionText("0.0.0.0");
    SetAppProjectFactory(Previous);
    std::error_code ec;
    fs::remove_all(MetadataMade ? ProgramFolder() + "Metadata" : Chapter, ec);
    if (WorkCopyMade) fs::remove(ProgramFolder() + "WorkMetadata.cfg", ec);
  }

  TLinkingPage& Page() { return Window->LinkingPage()->Page(); }
  TMDProject& Project() { return *Window->CurrentProject(); }
  bool TreesDone() { return QTest::qWaitFor([&] { return !Page().Filling(); }, 30000); }
  // A CFG and a delivery as a session has them before the editor.
  void LoadSession() {
    ASSERT_TRUE(Install->Commands().LoadCfg(Cfg));
    ASSERT_TRUE(Window->OpenFolder(Delivery.Path()));
    ASSERT_TRUE(TreesDone());
    ASSERT_GT(Page().Main().RowCount(kRootRow), 0);
    ASSERT_TRUE(Window->CarrierSessionHasFiles());
  }
  // The project loads a CFG by itself (as its own watch reloads a changed
  // one): only the window's events bring it into the trees.
  void ProjectLoadsTheCfgItself() {
    ASSERT_TRUE(App.GetCurrProject()->LoadMetadataTambrix(Cfg));
    App.GetCurrProject()->BuildMDTambrix();
  }
  // No data sets, carriers or rows (the editor names its own empty
  // metadata while it is open).
  bool SessionIsEmpty() {
    return Project().CountDataSet() == 0 && Project().ListDSKO().Count() == 0 &&
           !Window->CarrierSessionHasFiles() && Page().Main().RowCount(kRootRow) == 0 &&
           Page().Source().RowCount(kRootRow) == 0;
  }

  TAppProjectFactory Previous = SetAppProjectFactory([](TAppParams& Params) { return std::make_unique<TMDAppProject>(Params); });
  bool MetadataMade = false, WorkCopyMade = false;
  std::string Chapter = ProgramFolder() + "Metadata/EditorMode/";
  std::string Cfg = Chapter + "Sample.cfg";
  TTempFolder Delivery{"zavek_editor_mode"};
  TMDApplicationInit App;
  test::TFakeServices Fakes;
  std::unique_ptr<TMainWindow4> Window;
  TMainWindowCommandsInstall* Install = nullptr;
};

struct TLogLines final : ILogSink {
  TLogLines() { SetLogSink(this); }
  ~TLogLines() override { SetLogSink(nullptr); }
  void WriteEntry(const std::string& text, bool, int) override { Lines.push_back(text); }
  bool Has(const std::string& Text) const { return std::find(Lines.begin(), Lines.end(), Text) != Lines.end(); }
  std::vector<std::string> Lines;
};

// The user's path: choice 4 in "Выбор режима работы", the real editor on an
// empty project with the CFG locked, closed; the dialog again, given up.
// The window then follows its project as at its start.
TEST(MainWindowEditorModeSmoke, ChoiceFourOpensTheMetadataEditorOnAnEmptySessionAndThenTheDialogAgain) {
  test::TScriptedDialogs dialogs;
  TEditorModeWindow w;
  w.LoadSession();
  int dialogsOpened = 0, editors = 0, lockInEditor = -1;
  bool modal = false, emptyInEditor = false;
  QString title;
  std::string cfgInEditor;
  TScopedOpenedHook answer([&](QDialog& d) {
    if (d.objectName() == "uwOpenMetadataFile") {
      // The editors' buttons are offered to a ТОРВ session only; a click
      // is a click.
      if (dialogsOpened++ == 0)
        Child<QPushButton>(d, "ButtonCFGEdit")->click();
      else
        d.reject();
    } else if (d.objectName() == "TuwProjectManager") {
      ++editors;
      title = d.windowTitle();
      modal = d.isModal();
      lockInEditor = w.Project().LockCount();
      emptyInEditor = w.SessionIsEmpty() && Child<QTreeView>(d, "cxListDS")->model()->rowCount() == 0;
      cfgInEditor = w.Project().MetadataFileName();
      test::ClickButton(d, "cxButton2");  // "Закрыть"
    }
  });
  EXPECT_EQ(w.Window->RunWorkModeCommand(), wmrNone);
  EXPECT_EQ(dialogsOpened, 2) << "the dialog shows again after the editor";
  EXPECT_EQ(editors, 1);
  EXPECT_TRUE(title.startsWith(Qt8("Редактор метаданных"))) << title.toStdString();
  EXPECT_TRUE(modal);
  EXPECT_GE(lockInEditor, 1);
  EXPECT_TRUE(emptyInEditor) << "no data sets, carriers or rows while the editor works";
  EXPECT_NE(cfgInEditor, w.Cfg);
  EXPECT_EQ(w.Project().LockCount(), 0);
  ASSERT_TRUE(w.TreesDone());
  EXPECT_TRUE(w.SessionIsEmpty());
  EXPECT_EQ(w.Project().MetadataFileName(), "");
  // The CFG is gone from the caption: the program's title by work mode stays.
  EXPECT_EQ(w.Window->windowTitle(), Qt8(GetProgramTitle(3)));
  const QString emptyGuidance = w.Window->StatusPanel(0)->text();

  w.ProjectLoadsTheCfgItself();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !w.Page().Filling() && w.Page().Main().RowCount(kRootRow) >= 3; }, 10000))
      << "the window's project events are bound again";
  EXPECT_NE(w.Window->StatusPanel(0)->text(), emptyGuidance);
  EXPECT_EQ(w.Window->StatusPanel(0)->text(), Qt8("Шагов осталось 2 из 3"));
  for (const TTaskMessage& m : dialogs.Seen) ADD_FAILURE() << m.Text;
}

// An editor of the test's own: it loads a CFG into the project as the real
// one does, lets the event loop turn (the window must not follow meanwhile)
// and then closes or fails. Both ways in, both ways out.
TEST(MainWindowEditorModeSmoke, AfterTheEditorClosesOrFailsTheWindowFollowsItsProjectAgainWithTheLockReleased) {
  enum TEntry { kChoiceFour, kButton3 };
  const struct {
    const char* What;
    TEntry Entry;
    bool Fails;
  } cases[] = {
      {"choice 4, the editor fails", kChoiceFour, true},
      {"Button3, the editor closes", kButton3, false},
      {"Button3, the editor fails", kButton3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    test::TScriptedDialogs dialogs;
    if (c.Fails) dialogs.Expect("сбой редактора", mrOk);
    TEditorModeWindow w;
    w.LoadSession();
    int editors = 0, lockInEditor = -1;
    bool followedInEditor = true;
    w.Install->Host().MetadataEditor = [&] {
      ++editors;
      lockInEditor = w.Project().LockCount();
      w.ProjectLoadsTheCfgItself();
      QTest::qWait(300);
      followedInEditor = w.Page().Filling() || w.Page().Main().RowCount(kRootRow) > 0;
      if (c.Fails) throw std::runtime_error("сбой редактора");
    };
    int dialogsOpened = 0;
    TScopedOpenedHook answer([&](QDialog& d) {
      if (d.objectName() != "uwOpenMetadataFile") return;
      if (dialogsOpened++ == 0)
        Child<QPushButton>(d, "ButtonCFGEdit")->click();
      else
        d.reject();
    });
    TLogLines log;
    if (c.Entry == kChoiceFour) {
      EXPECT_EQ(w.Window->RunWorkModeCommand(), wmrNone);
    } else {
      auto* button = Child<QPushButton>(*w.Window, "Button3");
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(button->text(), Qt8("Редактор метаданных"));
      button->click();
    }
    EXPECT_EQ(dialogsOpened, c.Entry == kChoiceFour ? 2 : 0);
    EXPECT_EQ(editors, 1);
    EXPECT_GE(lockInEditor, 1);
    EXPECT_FALSE(followedInEditor) << "the window's events are off while the editor works";
    EXPECT_EQ(w.Project().LockCount(), 0);
    ASSERT_TRUE(w.TreesDone());
    EXPECT_TRUE(w.SessionIsEmpty()) << "what the editor loaded is gone";
    EXPECT_EQ(w.Project().MetadataFileName(), "");
    EXPECT_EQ(log.Has("В ходе работы программы возникло необработанное исключение: сбой редактора."), c.Fails);
    EXPECT_TRUE(dialogs.AllAsked());

    w.ProjectLoadsTheCfgItself();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.Page().Filling() && w.Page().Main().RowCount(kRootRow) >= 3; }, 10000))
        << "the window's project events are bound again";
    EXPECT_EQ(w.Window->StatusPanel(0)->text(), Qt8("Шагов осталось 2 из 3"));
    // A carrier added and deleted outside the window's commands (as an
    // automation client does) comes and goes on the left.
    TMDCollectCarrier& carriers = w.Window->CarrierSession()->CollectCarrier();
    carriers.AddCarrier("", "", w.Delivery.Path() + "/", true, false, "", nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.Page().Filling() && w.Page().Source().RowCount(kRootRow) == 1; }, 10000))
        << "the carriers' events are bound again";
    carriers.Delete(0);
    EXPECT_EQ(w.Page().Source().RowCount(kRootRow), 0) << "no row names the carrier once it is gone";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.Page().Filling() && w.Page().Source().RowCount(kRootRow) == 0; }, 10000));
  }
}

}  // namespace
}  // namespace zavek
