#pragma once
// The window program the executable installs (app/WindowProgram.h): on the
// first run of a mode with windows it makes the one QApplication of the
// process with the program's look, hands the program's dialogs to Qt and
// lets the Qt event loop drain the main thread's queue; then it runs the
// windows of the mode. Each mode's windows are registered by the part of
// the program that builds them; a mode without them is not served, and the
// start-up keeps its answer without windows.
//
//   TQtWindowProgram windows(argc, argv);
//   windows.SetModeWindows(wmInteractive, [](TAppParams& Params, TMDApplicationInit* App, auto& StartUpDone,
//                                            TStopSignals*) { return RunMainWindow(Params, App, {}, StartUpDone); });
//   SetWindowProgram(&windows);
#include <functional>
#include <map>
#include <memory>

#include "app/WindowProgram.h"

namespace zavek {

class TGuiApplication;

class TQtWindowProgram final : public IWindowProgram {
 public:
  // The arguments stay the caller's and must outlive the program (Qt keeps
  // them).
  TQtWindowProgram(int& argc, char** argv);
  ~TQtWindowProgram() override;
  TQtWindowProgram(const TQtWindowProgram&) = delete;
  TQtWindowProgram& operator=(const TQtWindowProgram&) = delete;

  // The windows of a mode: runs them until they close, returns the exit
  // status.
  // App, StartUpDone and Signals: see IWindowProgram::Run.
  using TModeWindows = std::function<int(TAppParams& Params, TMDApplicationInit* App,
                                         const std::function<void()>& StartUpDone, TStopSignals* Signals)>;
  void SetModeWindows(TWindowMode Mode, TModeWindows Windows);

  bool Serves(TWindowMode Mode) const override;
  // The GUI application, made only where a display shows it (DISPLAY or
  // WAYLAND_DISPLAY, and no offscreen platform asked for).
  void PrepareStartDialogs() override;
  // Makes the GUI application for a window that a start without windows
  // shows after all (the progress window of "-AUTO" without "-SILENT"):
  // without a display it draws offscreen and says so in the log. False when
  // none can be made.
  bool EnsureApplication();
  int Run(TWindowMode Mode, TAppParams& Params, TMDApplicationInit* App, const std::function<void()>& StartUpDone,
          TStopSignals* Signals) override;
  // Whether this program made the GUI application (a run without windows
  // never makes it).
  bool HasApplication() const { return FApp != nullptr; }

 private:
  int& FArgc;
  char** FArgv;
  std::map<TWindowMode, TModeWindows> FModes;
  std::unique_ptr<TGuiApplication> FApp;
};

}  // namespace zavek
