#pragma once
// Starting outside programs. A program gets its arguments as a vector, each
// handed over exactly as given: no shell ever reads them, so blanks, quotes
// and shell characters inside an argument stay inside it.
#include <string>
#include <vector>

namespace zavek {

// Starts the program (an absolute or relative path; a bare name is looked up
// on PATH) with the arguments, waits for its end and returns its exit status
// (128 + the signal number when a signal ended it). Raises ESystemError
// ("%d - %s") when it cannot be started or waited for.
int RunProgramAndWait(const std::string& program, const std::vector<std::string>& arguments);

// Where a started program runs and what it reads and writes. Left empty, it
// shares the starter's folder and standard streams.
struct TChildProcessOptions {
  // The folder the program starts in.
  std::string WorkingFolder;
  // Standard output and standard error both go to this file, created when
  // missing and emptied when present.
  std::string OutputFile;
  // Standard input reads from /dev/null: the program never waits for input.
  bool NoInput = false;
  // The program runs at the lowest scheduling priority, so that a long job
  // of its own (an archiver) never slows the run that started it.
  bool LowestPriority = false;
  // The program is killed when the thread that started it ends, also when
  // the whole starter is killed and runs no code of its own any more: a
  // loader never goes on alone with the work of a program that is gone.
  bool EndsWithStarter = false;
  // "NAME=value" entries the program sees in place of, or beside, the
  // starter's own environment.
  std::vector<std::string> Environment;
};

// A started program that the starter watches: it waits in steps, so that it
// can notice a stop of its own and end the program. The destructor ends a
// program still running and collects it, so no process is left behind.
class TChildProcess {
 public:
  // Starts the program (a path, never looked up on PATH) with the arguments;
  // raises ESystemError ("%d - %s") when it cannot be started, the output
  // file cannot be opened or the working folder cannot be entered. A relative
  // output file is taken against the starter's folder, a relative program
  // path against the working folder.
  TChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                const TChildProcessOptions& options = {});
  ~TChildProcess();
  TChildProcess(const TChildProcess&) = delete;
  TChildProcess& operator=(const TChildProcess&) = delete;

  // Waits up to the milliseconds; true once the program has ended.
  bool WaitFor(int milliseconds);
  // Waits for the end of the program and returns its exit status.
  int Wait();
  // Ends the program at once (SIGKILL); the exit status then reads as the
  // given code. Does nothing once it has ended.
  void Kill(int exitCode);
  bool Running() const { return !FEnded; }
  // The exit status (128 + the signal for a signal not sent by Kill).
  int ExitCode() const { return FExitCode; }
  int Pid() const { return FPid; }

 private:
  bool Reap(bool block);
  int FPid = -1;
  // Readable once the program has ended, so that a wait wakes at its end
  // rather than at the next step of a poll; -1 where the system has none.
  int FPidFd = -1;
  bool FEnded = false;
  bool FKilled = false;
  int FKillCode = 0;
  int FExitCode = -1;
};

}  // namespace zavek
