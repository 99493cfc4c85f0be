#pragma once
// The automation server's start ("-Embedding"): the process serves clients
// on the session bus until every client that called has left, no control
// run is going on and no window is shown. It holds no application object
// until the first call. A stop signal or the end of its bus ends it in
// order: a run under way breaks off as its stop button would break it.
#include <memory>

namespace zavek {

class TAppParams;
class TMDApplicationInit;
class TMainWindow4;
class TStopSignals;

// Runs the server on the GUI application made by the window program; the
// exit status (ExitCodes.h): 0, or ecStopped when a stop broke a run off.
// Without a session bus it ends with our message and status 1. Signals:
// the program's stop signals (none: a signal takes its default course).
// Params: the run's parameters, which the served main window reads.
int RunAutomationServer(TAppParams& Params, TStopSignals* Signals);

// "-AUTOMATION": the interactive start's main window also serves clients on
// the session bus, through the start's application object app, whose run's
// stages the clients are told. What it returns keeps the service; null when
// there is no bus (logged: automation is off).
std::shared_ptr<void> ServeClientsBesideMainWindow(TMDApplicationInit& app, TMainWindow4& window);

}  // namespace zavek
