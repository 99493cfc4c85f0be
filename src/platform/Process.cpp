#include "platform/Process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/Exception.h"
#include "platform/StrFormat.h"

extern char** environ;

namespace zavek {
namespace {

[[noreturn]] void RaiseErrno(int code) { throw Exception(StrFormat("%d - %s", code, std::strerror(code))); }

// The program's own name first, then the arguments, then the end mark.
std::vector<char*> ArgumentVector(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

}  // namespace

int RunProgramAndWait(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<char*> argv = ArgumentVector(program, arguments);
  pid_t pid = 0;
  const int rc = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) RaiseErrno(rc);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) RaiseErrno(errno);
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

TChildProcess::TChildProcess(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<char*> argv = ArgumentVector(program, arguments);
  pid_t pid = 0;
  const int rc = ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) RaiseErrno(rc);
  FPid = pid;
}

TChildProcess::~TChildProcess() {
  if (FEnded) return;
  ::kill(FPid, SIGKILL);
  Reap(true);
}

bool TChildProcess::Reap(bool block) {
  if (FEnded) return true;
  int status = 0;
  for (;;) {
    const pid_t r = ::waitpid(FPid, &status, block ? 0 : WNOHANG);
    if (r == FPid) break;
    if (r == 0) return false;
    if (errno == EINTR) continue;
    // Nothing left to collect: count the program as ended.
    FEnded = true;
    return true;
  }
  FEnded = true;
  if (FKilled)
    FExitCode = FKillCode;
  else if (WIFEXITED(status))
    FExitCode = WEXITSTATUS(status);
  else if (WIFSIGNALED(status))
    FExitCode = 128 + WTERMSIG(status);
  return true;
}

bool TChildProcess::WaitFor(int milliseconds) {
  // A short program ends within the first steps; longer waits poll at 5 ms,
  // which costs nothing against the time a hash of a file takes.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    if (Reap(false)) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds < 5 ? 1 : 5));
  }
}

void TChildProcess::Kill(int exitCode) {
  if (FEnded) return;
  FKilled = true;
  FKillCode = exitCode;
  ::kill(FPid, SIGKILL);
}

}  // namespace zavek
