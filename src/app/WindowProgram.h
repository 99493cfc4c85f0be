#pragma once
// The seam through which a start mode that needs windows hands over to the
// window program. The program's start-up (ProgramRun.h) lives below the
// windows and may not call up into them; the executable installs the window
// program here before it starts. A start without windows ("-AUTO -SILENT",
// a batch run) never asks for it, so it makes no GUI application and needs
// no display.
//
//   TQtWindowProgram windows(argc, argv);   // the executable
//   SetWindowProgram(&windows);
//   return ProgramMain(CommandLineArgs(argc, argv));
#include <functional>
#include <string>

namespace zavek {

class TAppParams;
class TMDApplicationInit;
class TStopSignals;

// The start modes as the windows see them.
enum TWindowMode {
  wmNone,         // batch and silent runs: no window at all
  wmInteractive,  // the main window (with the "-DEBUG -SM" memory windows)
  wmCfgEdit,      // "-LCE": the CFG tree editor as the only window
  wmAutoWindow,   // "-AUTO" without "-SILENT": the control run from the window
  wmConsilens,    // "-CONSILENS": the hidden control run of the main window
  wmEmbedding,    // the automation server, its main window hidden
};

// The mode the run parameters choose; wmNone for "-AUTO" with "-SILENT".
TWindowMode WindowModeOf(const TAppParams& Params);
// "interactive", "cfg-edit", …, for messages and logs.
const char* WindowModeName(TWindowMode Mode);

class IWindowProgram {
 public:
  virtual ~IWindowProgram() = default;
  // Whether the windows of the mode are built; a mode whose windows are not
  // keeps the answer the start-up gives without them.
  virtual bool Serves(TWindowMode Mode) const = 0;
  // Makes the GUI application on its first call and runs the mode's windows
  // until they close; the exit status (ExitCodes.h). A mode whose windows
  // wait for a person calls StartUpDone once they are built, right before
  // its event loop: the start-up's hold on the run parameters ends there,
  // so that the window's commands and its close are offered. A mode that
  // does not call it keeps the hold until it returns. Signals: the
  // program's stop signals, for a mode that ends in order on one (none: the
  // signal takes its default course). Params: the run's parameters, which
  // the windows read and the modes that change them (the CFG editor's)
  // write. App: the application object the start-up made for the mode's
  // windows (the interactive start's); none: a mode that needs one makes
  // its own.
  virtual int Run(TWindowMode Mode, TAppParams& Params, TMDApplicationInit* App,
                  const std::function<void()>& StartUpDone, TStopSignals* Signals) = 0;
  // The start-up's messages before any window (a second start, a folder
  // another user holds) become windows when a display is there to show
  // them; without one they stay console answers.
  virtual void PrepareStartDialogs() {}
};

// The window program in use (not owned); nullptr: none, every mode keeps
// its answer without windows. Returns the one it replaces.
IWindowProgram* SetWindowProgram(IWindowProgram* Program);
IWindowProgram* WindowProgram();

}  // namespace zavek
