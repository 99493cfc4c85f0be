#pragma once
// "-CONSILENS -INI job.xml": the main window made but never shown, its
// project and carriers driven by the job (ui/presenters/run/HiddenRunJob.h); the
// exit status of the run.
#include <string>

namespace zavek {

class TAppParams;
class TMDApplicationInit;

// The job file of the run parameters ("-INI"); the exit status. The window
// works over App, the application object the host made (none: one of its
// own, in the program's run, whose parameters Params are).
int RunMainWindowHidden(TAppParams& Params, TMDApplicationInit* App);
// The same for a job file of its own.
int RunMainWindowHidden(const std::string& JobFile, TMDApplicationInit* App);

}  // namespace zavek
