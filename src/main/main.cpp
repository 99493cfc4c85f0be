// ZAVEK's entry point: the whole life of the program is ProgramMain; the
// window program stands ready for the start modes that need windows, and a
// run without them never makes a GUI application. The automation server's
// registration switches end the process before any of it.
#include <cstdlib>

#include "app/ProgramRun.h"
#include "app/WindowProgram.h"
#include "automation/core/AutoRegistration.h"
#include "automation/dbus/AutoServerProgram.h"
#include "platform/FileIO.h"
#include "platform/Path.h"
#include "services/ZavekLog.h"
#include "ui/qt/CfgTreeWindow.h"
#include "ui/qt/MainWindow4.h"
#include "ui/qt/MainWindowHidden.h"
#include "ui/qt/ProgressWindow.h"
#include "ui/qt/QtWindowProgram.h"
#include "ui/qt/RunningInstance.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args = zavek::CommandLineArgs(argc, argv);
  const std::string executable = zavek::ProgramFolder() + zavek::ExtractFileName(argv[0]);
  if (std::optional<int> status = zavek::HandleAutomationRegistration(args, executable)) return *status;
  zavek::RefreshAutomationRegistration(executable);
  // A server the bus starts may have no display: its windows then draw
  // offscreen, and the server says so in its log.
  if (zavek::HasSwitch(args, "Embedding") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
      !std::getenv("QT_QPA_PLATFORM"))
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  zavek::TQtWindowProgram windows(argc, argv);
  // "-AUTOMATION": the interactive start also serves automation clients.
  const bool automation = zavek::HasSwitch(args, "AUTOMATION");
  // The main window and the automation server wait for a person or a
  // client: the start-up's hold ends before their event loop. The CFG editor
  // and the hidden run keep it while they run.
  windows.SetModeWindows(zavek::wmInteractive,
                         [automation](zavek::TAppParams& params, zavek::TMDApplicationInit* app,
                                      const std::function<void()>& startUpDone, zavek::TStopSignals*) {
                           return zavek::RunMainWindow(params, app,
                                                       automation ? zavek::ServeClientsBesideMainWindow : nullptr,
                                                       startUpDone);
                         });
  windows.SetModeWindows(zavek::wmCfgEdit,
                         [](zavek::TAppParams& params, zavek::TMDApplicationInit*, const std::function<void()>&,
                            zavek::TStopSignals*) { return zavek::RunCfgEditorMode(params); });
  // The automation server ends in order on a stop signal; the other modes
  // leave it its default course.
  windows.SetModeWindows(zavek::wmEmbedding,
                         [](zavek::TAppParams& params, zavek::TMDApplicationInit*,
                            const std::function<void()>& startUpDone, zavek::TStopSignals* stopSignals) {
                           startUpDone();
                           return zavek::RunAutomationServer(params, stopSignals);
                         });
  windows.SetModeWindows(zavek::wmConsilens, [](zavek::TAppParams& params, zavek::TMDApplicationInit* app,
                                                const std::function<void()>&, zavek::TStopSignals*) {
    return zavek::RunMainWindowHidden(params, app);
  });
  zavek::SetWindowProgram(&windows);
  // A second start, and a start that finds the log held, bring the program
  // that runs from this folder forward.
  zavek::SetActivateRunningInstance([] { (void)zavek::AskRunningInstanceForward(zavek::ProgramFolder()); });
  // A control session that is not silent shows its progress window, the
  // batch run's included, which has no other window.
  zavek::TQtSessionWindow progress([&windows] { return windows.EnsureApplication(); });
  const int status = zavek::ProgramMain(args, &progress);
  zavek::SetWindowProgram(nullptr);
  return status;
}
