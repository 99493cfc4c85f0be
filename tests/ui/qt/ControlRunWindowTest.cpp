// The control run from the main window on the sample delivery, offscreen:
// the control page's run button opens "Параметры контроля"; "Отмена" starts
// nothing, "Старт" runs the project once through the progress window, which
// closes by itself as nobody sees it, and the session folder then holds the
// protocols and the statistics. The run gives the CFG lock back and switches
// the folder watches on again.
#include <gtest/gtest.h>

#include <filesystem>

#include <QtTest/QTest>
#include <QtCore/QTimer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeView>

#include "QtTestSupport.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "Common/strdll/StrDll.h"
#include "app/AppProject.h"
#include "app/ApplicationInit.h"
#include "app/MDAppProject.h"
#include "app/ProgramStartUp.h"
#include "datafiles/BufferLibrary.h"
#include "platform/FileIO.h"
#include "project/Project.h"
#include "services/FileRoutines.h"
#include "services/ProgramIdentity.h"
#include "session/SessionSeams.h"
#include "ui/presenters/WorkMode.h"
#include "ui/qt/DialogHost.h"
#include "ui/qt/MainWindow4.h"
#include "ui/qt/ProgressWindow.h"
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
  TAppProjectFactory Previous = SetAppProjectFactory([] { return std::make_unique<TMDAppProject>(); });
};

// The progress-window seam, counting the sessions that made a window.
struct TCountingSessionWindow final : ISessionWindow {
  TQtSessionWindow Real;
  int Made = 0;
  std::shared_ptr<ISessionShow> Create(TOperationMetadata& Runner) override {
    ++Made;
    return Real.Create(Runner);
  }
};

TEST(ControlRunWindowSmoke, CancelStartsNothingAndStartRunsTheSampleOnceThroughTheProgressWindow) {
  if (!CoverDllBound()) {
    ASSERT_TRUE(BindCoverDll());
  }
  static const bool installed = (ProgramServicesInstall(), true);
  (void)installed;
  // The session's protocols write through the buffer library.
  ASSERT_TRUE(BufferLibraryLoad()) << BufferLibraryError();
  test::TScriptedDialogs dialogs;
  TRunSampleStart start;
  TMDApplicationInit::CheckTemplates(false);
  TMDApplicationInit app;
  app.NewProject();
  TCountingSessionWindow seam;
  ISessionWindow* const seamBefore = SessionServices().Window;
  SessionServices().Window = &seam;
  struct TRestoreSeam {
    ISessionWindow* Before;
    ~TRestoreSeam() { SessionServices().Window = Before; }
  } restore{seamBefore};

  TMainWindow4 window;
  window.SetWorkModeAtFirstShow(false);
  window.show();
  {
    TScopedOpenedHook choose([&](QDialog& d) {
      if (d.objectName() != "uwOpenMetadataFile") return;
      auto* pages = Child<QTabWidget>(d, "cxPageControl1");
      for (int i = 0; i < pages->count(); ++i)
        if (pages->tabText(i) == "SampleRun") pages->setCurrentIndex(i);
      qobject_cast<QListWidget*>(pages->currentWidget())->setCurrentRow(0);
      ClickButton(d, "ButtonChoose");
    });
    ASSERT_EQ(window.RunWorkModeCommand(), wmrChapterCfg);
  }
  ASSERT_TRUE(window.OpenFolder(start.Delivery.Path()));
  ASSERT_EQ(window.LinksAuto(), 3);
  TMDProject* project = window.CurrentProject();
  ASSERT_NE(project, nullptr);

  // "Продолжить" fills the control page: a data set per link, its files.
  ASSERT_TRUE(window.ContinueToControl);
  window.ContinueToControl();
  auto* page = window.findChild<TControlPageWidget*>("TabSheetStep4");
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->Presenter().HasFiles());
  auto* run = Child<QPushButton>(*page, "ButtonFullRunKO");
  ASSERT_TRUE(run->isEnabled());

  struct Case {
    const char* name;
    const char* button;
    int sessions;
  };
  const Case cases[] = {{"Отмена", "ButtonCancel", 0}, {"Старт", "ButtonOk", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int madeBefore = seam.Made;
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
    EXPECT_TRUE(window.FolderWatchesOn());
    EXPECT_EQ(project->LockCount(), 0);
  }

  const std::string session = OutputDir() + CurrentSessionDir();
  EXPECT_TRUE(fs::exists(session + "StatInfo.xml")) << session;
  EXPECT_TRUE(fs::exists(session + "ProtocolDM.txt")) << session;
  EXPECT_TRUE(project->MasterStep().IsRunControl);
  dialogs.Expect("Закрыть приложение?", mrYes);
  EXPECT_TRUE(window.close());
}

}  // namespace
}  // namespace zavek
