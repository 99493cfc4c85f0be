#include "ui/qt/MainWindow4.h"

#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>

#include "app/ApplicationInit.h"
#include "app/ExitCodes.h"
#include "platform/FileIO.h"
#include "platform/Path.h"
#include "platform/ProgramLog.h"
#include "services/AppParams.h"
#include "services/Dialogs.h"
#include "services/ProgramIdentity.h"
#include "services/StatusedEvent.h"
#include "ui/presenters/PresenterServices.h"
#include "ui/presenters/WorkMode.h"
#include "ui/qt/CfgTreeWindow.h"
#include "ui/qt/DiagnosticWindows.h"
#include "ui/qt/ErrorManagerWindow.h"
#include "ui/qt/QtText.h"
#include "ui/qt/WorkModeWindow.h"

namespace zavek {

TMainWindow4::TMainWindow4(TMainWindowPresenter::THooks Hooks, QWidget* Parent) : QMainWindow(Parent) {
  setObjectName("uwMainWindow4");
  if (!Hooks.ShowWorkModeDialog) Hooks = OwnHooks();
  FPresenter = std::make_unique<TMainWindowPresenter>(std::move(Hooks));
  setWindowTitle(Qt8(FPresenter->Caption()));
  setMinimumSize(TMainWindowPresenter::kMinWidth, TMainWindowPresenter::kMinHeight);
  resize(1200, 700);

  FPages = new QTabWidget(this);
  FPages->setObjectName("PageControl1");
  auto* linking = new QSplitter(Qt::Horizontal, FPages);
  auto* carriers = new QTreeWidget(linking);
  carriers->setObjectName("TreeCarriers");
  carriers->setHeaderLabels({Qt8("Носители и файлы данных"), Qt8("Размер")});
  auto* datasets = new QTreeWidget(linking);
  datasets->setObjectName("TreeDatasets");
  datasets->setHeaderLabels({Qt8("Наборы данных"), Qt8("Файлы")});
  FPages->addTab(linking, Qt8(TMainWindowPresenter::kPages[0]));
  for (size_t i = 1; i < TMainWindowPresenter::kPages.size(); ++i)
    FPages->addTab(new QWidget(FPages), Qt8(TMainWindowPresenter::kPages[i]));
  setCentralWidget(FPages);

  for (size_t i = 0; i < FStatus.size(); ++i) {
    FStatus[i] = new QLabel(this);
    FStatus[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    statusBar()->addWidget(FStatus[i], i == 1 ? 1 : 0);
  }

  try {
    TPresenterServices& services = ProgramPresenterServices();
    TFreeSpaceMonitor::THooks free;
    free.Probe = services.System;
    free.Folder = ProgramFolder();
    free.SessionType = [] {
      const TMDApplicationInit* app = ApplicationInitInstance();
      return app ? app->SessionType() : stLvlKO;
    };
    free.ShowPanel = [this](const std::string& Text) { FStatus[2]->setText(Qt8(Text)); };
    free.PauseControl = [](bool Pause) {
      if (Pause)
        SessionPauseEvent().EventReset();
      else
        SessionPauseEvent().EventSet();
    };
    free.TerminateWork = [this] {
      FClosingForced = true;
      QTimer::singleShot(0, this, [this] { close(); });
    };
    FFreeSpace = std::make_unique<TFreeSpaceMonitor>(std::move(free));
    if (services.Scheduler) FFreeSpace->Start(*services.Scheduler);
  } catch (const std::exception&) {
    // A host without the program's services (a test) has no guard.
  }
}

TMainWindow4::~TMainWindow4() = default;

TMainWindowPresenter::THooks TMainWindow4::OwnHooks() {
  TMainWindowPresenter::THooks h;
  h.ShowWorkModeDialog = [this](std::string& Chosen) { return ShowWorkModeDialog(this, Chosen); };
  h.LoadCfg = [](const std::string& Cfg, bool) {
    TMDApplicationInit* app = ApplicationInitInstance();
    if (!app) return false;
    try {
      return app->GetCurrProject()->LoadMetadataTambrix(Cfg);
    } catch (const std::exception& e) {
      // The loader's own message; the user chooses again.
      ShowError(e.what());
      return false;
    }
  };
  h.ShowCfgEditor = [this](const std::string& Cfg) { ShowCfgTree(Cfg, this); };
  h.ShowMessageConfigurator = [this](const std::string&) { ShowErrorManager(this); };
  return h;
}

int TMainWindow4::RunWorkModeCommand() {
  const int code = FPresenter->RunWorkModeCommand();
  if (!FPresenter->LoadedCfg().empty()) {
    const std::string cfg = ExtractFileName(FPresenter->LoadedCfg());
    FPresenter->SetCaptionToProject(TMainWindowPresenter::kCaption, code == wmrRequestCfg ? mwmUser : mwmStandard, cfg);
    setWindowTitle(Qt8(FPresenter->Caption()));
  }
  return code;
}

void TMainWindow4::showEvent(QShowEvent* Event) {
  QMainWindow::showEvent(Event);
  if (FShown) return;
  FShown = true;
  if (FWorkModeAtShow) QTimer::singleShot(0, this, [this] { RunWorkModeCommand(); });
}

void TMainWindow4::closeEvent(QCloseEvent* Event) {
  if (FClosingForced || FPresenter->CloseQuery(false))
    Event->accept();
  else
    Event->ignore();
}

int RunMainWindow() {
  // The start-up has made the application object; a host without one (a
  // test) gets its own here.
  std::unique_ptr<TMDApplicationInit> own;
  if (!ApplicationInitInstance()) {
    own = std::make_unique<TMDApplicationInit>();
    own->Init(true);
  }
  // A new program version keeps the user's settings, operation modes and
  // project; it is logged and stored.
  try {
    if (ISettings* form = ProgramPresenterServices().FormSettings)
      mainwindow_settings::ApplyRunningVersion(*form, VersionToString(ProgramVersion()));
  } catch (const std::exception& e) {
    LogText(e.what());
  }
  TMainWindow4 window;
  window.show();
  // "-DEBUG -SM": the memory window beside the main window, one at most.
  const TAppParams& p = GetAppParams();
  if (p.Debug && p.DebugShowMemoryCount > 0) ShowMemoryAvailable();
  QApplication::exec();
  return ecSuccess;
}

}  // namespace zavek
