#pragma once
// The exit status of the program. A script that starts the program learns
// from it alone whether the run did its job: 0 only on success, and a code of
// its own for each reason a start is refused or a batch run fails. README.md
// lists them for the users.
#include "metadata/catalog/SelfCheck.h"

namespace zavek {

enum TExitCode : int {
  ecSuccess = 0,
  // A step of the start-up failed: a library missing, the command line
  // refused, the environment not prepared, a folder that stays unwritable.
  ecStartFailed = 1,
  // Another run of the program holds this installation or its log.
  ecAlreadyRunning = 2,
  // A built-in catalogue failed its self-check (raised below the program).
  ecSelfCheckFailed = SelfCheckExitCode,
  // Less free space than the program needs on its own file system.
  ecNoFreeSpace = 4,
  // A batch run ("-AUTO") did not run its control session to the end.
  ecBatchFailed = 5,
  // The self-test block of a batch run could not write its result file.
  ecSelfTestFailed = 6,
  // The requested start mode belongs to a part that is not in this build.
  ecModeUnavailable = 7,
  // A batch run stopped in order by SIGTERM, SIGINT or SIGHUP before its end;
  // also an automation server whose client's run a stop signal or the end of
  // its bus broke off.
  ecStopped = 8,
};

}  // namespace zavek
