#pragma once
// The automation server's start ("-Embedding"): the process serves clients
// on the session bus until every client that called has left, no control
// run is going on and no window is shown. It holds no application object
// until the first call.
#include <memory>

namespace zavek {

class TMainWindow4;

// Runs the server on the GUI application made by the window program; the
// exit status (ExitCodes.h). Without a session bus it ends with our
// message and status 1.
int RunAutomationServer();

// "-AUTOMATION": the interactive start's main window also serves clients on
// the session bus, through the start's application object. What it returns
// keeps the service; null when there is no bus (logged: automation is off).
std::shared_ptr<void> ServeClientsBesideMainWindow(TMainWindow4& window);

}  // namespace zavek
