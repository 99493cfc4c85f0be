#pragma once
// "-CONSILENS -INI job.xml": the main window made but never shown, its
// project and carriers driven by the job (ui/presenters/run/HiddenRunJob.h); the
// exit status of the run.
#include <string>

namespace zavek {

class TAppParams;

// The job file of the run parameters ("-INI"); the exit status.
int RunMainWindowHidden(TAppParams& Params);
// The same for a job file of its own (tests).
int RunMainWindowHidden(TAppParams& Params, const std::string& JobFile);

}  // namespace zavek
