/*
 * Builds the process's QApplication and puts Qt versions of the services, dialogs, designers and
 * hooks into the program's global places, keeping what each place held before. The destructor puts
 * the former values back while the members installed there are still alive. The services come
 * first because the look is read from the form settings, and the wake comes after the queue it
 * serves. The viewer's owner lookups answer 0 off the GUI thread.
 */
#include "ui/qt/GuiApplication.h"

#include <QtCore/QThread>

#include "carriers/CarrierSession.h"
#include "platform/FileIO.h"
#include "platform/MessageQueue.h"
#include "services/Dialogs.h"
#include "services/IniStore.h"
#include "reports/FillStatisticsError.h"
#include "services/LibraryLoad.h"
#include "ui/presenters/common/Look.h"
#include "ui/qt/DesignerDatasetBaseWindow.h"
#include "ui/qt/OperationDesignerWindow.h"
#include "ui/qt/DesignerDatasetKOWindow.h"
#include "ui/qt/DialogHost.h"
#include "ui/qt/EditorWindows.h"
#include "ui/qt/ErrorReportWindow.h"
#include "ui/qt/PickerWindows.h"
#include "ui/qt/QtLook.h"
#include "ui/qt/MainWindow4.h"
#include "ui/qt/ProgressWindow.h"
#include "ui/qt/QueueWake.h"

namespace zavek {

namespace {
// The widgets are the GUI thread's alone; the viewer shows nothing on
// another thread either.
bool OnGuiThread() { return QCoreApplication::instance() && QThread::currentThread() == qApp->thread(); }
}  // namespace

uintptr_t TQtViewerOwners::MainForm() {
  if (!OnGuiThread()) return 0;
  // Visibility is not asked here, unlike for the progress window: a hidden main window is still
  // found.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* main = dynamic_cast<TMainWindow4*>(w)) return WindowHandleOf(main);
  return 0;
}

uintptr_t TQtViewerOwners::ControlProgressWindow() {
  if (!OnGuiThread()) return 0;
  // A progress window may stand over another window: every widget is asked.
  for (QWidget* w : QApplication::allWidgets())
    if (auto* progress = dynamic_cast<TProgressWindow*>(w); progress && progress->isVisible())
      return WindowHandleOf(progress);
  return 0;
}

// FApp is the first member, so the QApplication exists before every other member is built and is
// destroyed after all of them.
TGuiApplication::TGuiApplication(int& argc, char** argv)
    : FApp(std::make_unique<QApplication>(argc, argv)),
      FDatasetBaseDesigner(std::make_unique<TQtDatasetBaseDesigner>()),
      FOperationDesigner(std::make_unique<TQtOperationDesigner>()),
      FDatasetKODesigner(std::make_unique<TQtDatasetKODesigner>()) {
  QApplication::setApplicationName("ZAVEK");

  FFormSettings = std::make_unique<TIniFileSettings>(ProgramSettingsPath(ProgramFolder()), TIniFileSettings::seCp1251);
  FUserSettings = std::make_unique<TIniFileSettings>(UserSettingsPath(), TIniFileSettings::seUtf8);
  // The services point into members of this object, so the global pointer to them must be put back
  // before those members go.
  FServices = {&FClock,  &FScheduler, &FFiles,  FFormSettings.get(), FUserSettings.get(),
               &FClipboard, &FDesktop, &FSystem, &FKeyboard};
  FPreviousServices = SetProgramPresenterServices(&FServices);

  // The style the main window keeps in the form settings.
  ApplyProgramLook(FFormSettings->Read("TuwMainWindow4", "VisualStyle").value_or(kDefaultVisualStyle));

  FMainQueue = MainThreadQueue();
  // A queue installed earlier is shared and stays in place. Only without one is an own queue made,
  // and a filled FOwnQueue later tells the destructor to undo that.
  if (!FMainQueue) {
    FOwnQueue = std::make_unique<TMessageQueue>();
    FMainQueue = FOwnQueue.get();
    FPreviousQueue = SetMainThreadQueue(FMainQueue);
  }
  FWake = std::make_unique<TQtQueueWake>(*FMainQueue);

  // Taken before the next line installs ours, so that the destructor can hand back the dialogs in
  // force until now.
  FPreviousDialogs = &Dialogs();
  InstallProgramDialogs(&FDialogs);
  FPreviousWorkAnimate = SetWorkAnimateHook(&FWorkAnimate);
  FPreviousSectionsDialog = SetDatasetSectionsDialog(&QtDatasetSectionsDialog());
  FPreviousSynonymsEditor = SetKOFieldSynonymsEditor(&EditKOFieldSynonyms);
  FPreviousErrorReport = SetErrorReportHook(&ShowMsgErrorReport);
  // The statistics window opens over the window a modal of ours would.
  FPreviousStatisticsOwner =
      SetStatisticsOwnerProbe([]() -> uintptr_t { return reinterpret_cast<uintptr_t>(TDialogHost::Owner()); });
  FPreviousViewerOwners = ProgramViewer().SetOwners(&FViewerOwners);
  FPreviousDatasetBaseDesigner = SetDatasetBaseDesigner(FDatasetBaseDesigner.get());
  FPreviousOperationDesigner = SetOperationDesigner(FOperationDesigner.get());
  FPreviousDatasetKODesigner = SetDatasetKODesigner(FDatasetKODesigner.get());
}

TGuiApplication::~TGuiApplication() {
  // A wait animation still running is stopped while FWorkAnimate is the installed hook.
  StopWorkAnimate();
  SetStatisticsOwnerProbe(FPreviousStatisticsOwner);
  ProgramViewer().SetOwners(FPreviousViewerOwners);
  SetDatasetKODesigner(FPreviousDatasetKODesigner);
  SetDatasetBaseDesigner(FPreviousDatasetBaseDesigner);
  SetOperationDesigner(FPreviousOperationDesigner);
  SetErrorReportHook(FPreviousErrorReport);
  ReleaseMsgErrorReport();
  SetKOFieldSynonymsEditor(std::move(FPreviousSynonymsEditor));
  SetDatasetSectionsDialog(FPreviousSectionsDialog);
  SetWorkAnimateHook(FPreviousWorkAnimate);
  InstallProgramDialogs(nullptr);
  SetDialogPresenter(FPreviousDialogs);
  // The wake was built on the queue and must go before an own queue is deleted.
  FWake.reset();
  if (FOwnQueue) {
    // The global pointer leaves the own queue before the queue is deleted, so it never points at a
    // dead one.
    SetMainThreadQueue(FPreviousQueue);
    FOwnQueue.reset();
  }
  SetProgramPresenterServices(FPreviousServices);
}

}  // namespace zavek
