#pragma once
// The one GUI application of a process that shows windows: the QApplication
// with the program's look, the main thread's message queue served by its
// event loop, the program's dialogs as Qt dialogs (with those the models ask
// for: the sections of a new data set, the synonyms of a field; the loaded
// data-set designer the metadata editor opens), the error
// report for support that the log's developer block shows, the wait
// animation drawn in Qt and the presenters' services. The window program
// makes it when a mode with windows starts, the offscreen test runner and the
// gallery before their windows; a run without windows never makes it.
// Whatever it installs it takes away again when it goes.
//
//   TGuiApplication gui(argc, argv);   // lives as long as any window
#include <memory>

#include <QtWidgets/QApplication>

#include "app/FileViewer.h"
#include "metadata/model/MDODatasetKOFields.h"
#include "services/LibraryLoad.h"
#include "ui/presenters/common/PresenterServices.h"
#include "ui/qt/QtDialogPresenter.h"
#include "ui/qt/QtServices.h"
#include "ui/qt/WorkAnimatePanel.h"

namespace zavek {

class IDatasetBaseDesigner;
class IOperationDesigner;
class IDatasetKODesigner;
class IDatasetSectionsDialog;
class TMessageQueue;
class TQtQueueWake;

// The viewer's owners when its caller names none: the main window, else the
// progress window of a control run that is showing.
class TQtViewerOwners final : public IViewerOwners {
 public:
  uintptr_t MainForm() override;
  uintptr_t ControlProgressWindow() override;
};

class TGuiApplication {
 public:
  // The arguments stay the caller's and must outlive the application.
  TGuiApplication(int& argc, char** argv);
  ~TGuiApplication();
  TGuiApplication(const TGuiApplication&) = delete;
  TGuiApplication& operator=(const TGuiApplication&) = delete;

  QApplication& App() { return *FApp; }
  TMessageQueue& MainQueue() { return *FMainQueue; }
  TPresenterServices& Services() { return FServices; }
  TQtWorkAnimateHook& WorkAnimate() { return FWorkAnimate; }

 private:
  std::unique_ptr<QApplication> FApp;
  // The main thread's queue: the one installed before, or one of our own.
  std::unique_ptr<TMessageQueue> FOwnQueue;
  TMessageQueue* FMainQueue = nullptr;
  TMessageQueue* FPreviousQueue = nullptr;
  std::unique_ptr<TQtQueueWake> FWake;

  TQtDialogPresenter FDialogs;
  DialogPresenter* FPreviousDialogs = nullptr;
  TQtWorkAnimateHook FWorkAnimate;
  IWorkAnimateHook* FPreviousWorkAnimate = nullptr;
  IDatasetSectionsDialog* FPreviousSectionsDialog = nullptr;
  TKOFieldSynonymsEditor FPreviousSynonymsEditor;
  TErrorReportHook FPreviousErrorReport = nullptr;
  uintptr_t (*FPreviousStatisticsOwner)() = nullptr;
  TQtViewerOwners FViewerOwners;
  IViewerOwners* FPreviousViewerOwners = nullptr;
  std::unique_ptr<IDatasetBaseDesigner> FDatasetBaseDesigner;
  IDatasetBaseDesigner* FPreviousDatasetBaseDesigner = nullptr;
  std::unique_ptr<IOperationDesigner> FOperationDesigner;
  IOperationDesigner* FPreviousOperationDesigner = nullptr;
  std::unique_ptr<IDatasetKODesigner> FDatasetKODesigner;
  IDatasetKODesigner* FPreviousDatasetKODesigner = nullptr;

  TSystemClock FClock;
  TQtScheduler FScheduler;
  TQtFileChooser FFiles;
  std::unique_ptr<TIniFileSettings> FFormSettings, FUserSettings;
  TQtClipboard FClipboard;
  TQtDesktop FDesktop;
  TSystemProbe FSystem;
  TQtKeyboardLayout FKeyboard;
  TPresenterServices FServices;
  TPresenterServices* FPreviousServices = nullptr;
};

}  // namespace zavek
