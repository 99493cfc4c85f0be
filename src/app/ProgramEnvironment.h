#pragma once
// The environment of a run: the program's working folders, the protocol
// defaults, the command line, the parameters file and the program log, made
// ready before any start mode runs and closed down after it.
//
//   TExitCode refusal;
//   if (!InitProgramEnvironment(args, &refusal)) return refusal;
//   ...                                   // the start mode
//   DoneProgramEnvironment();             // saves "ZAVEKINI.xml" when asked, stops the log
#include <string>
#include <vector>

#include "app/ExitCodes.h"

namespace zavek {

// The working folders of the program folder, in the order they are made.
extern const char* const kWorkingDirs[8];

// Makes the working folders that are missing, one level each; a folder that
// cannot be made is left to the step that needs it.
void EnsureWorkingDirs();

// Prepares the run. args: the command line without the program's name.
// False when the program must not go on: the command line was refused, the
// log is held by another run (then "Журнал выполнения программы занят другим
// процессом (возможно другим пользователем). Для запуска создайте отдельную
// копию каталога с программой. " and the cause go through the log), or a step
// failed (the developer block with MER_00005). refusal, when given, receives
// the exit status that reason stands for.
bool InitProgramEnvironment(const std::vector<std::string>& args, TExitCode* refusal = nullptr);

// Saves the parameters file as "ZAVEKINI.xml" when "-AIS" asked for it,
// removes the "Temp" folder when a batch run unpacked into it, and stops the
// program log. Never raises: the close-down runs on failure paths too. Runs
// once for each prepared environment; a second call does nothing.
void DoneProgramEnvironment();
// After a run an automation client started (the environment done): the
// program log is copied into the session folder as "zavek.log" (replacing
// one there) and started again, and the environment counts as prepared, so
// that the program's end closes it once more.
void ResumeProgramLog(const std::string& SessionFolder);

// Set by a batch run that unpacks an archive into "Temp": the folder goes at
// the end of the run.
void SetTempFolderCleanUp(bool value);
bool TempFolderCleanUp();

// The folder the program was started from.
const std::string& StartFolder();

}  // namespace zavek
