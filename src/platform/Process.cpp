#include "platform/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string_view>
#include <thread>

#include "platform/Exception.h"
#include "platform/SystemError.h"

extern char** environ;

namespace zavek {
namespace {

[[noreturn]] void RaiseErrno(int code) { throw ESystemError(SystemErrorRec(code)); }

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

namespace {

// Starts the program in a child that asks to be killed with its starter's
// thread: posix_spawn cannot ask that, so the child is forked and does, up
// to exec, only what a child of a threaded process may (system calls). A
// failure before exec comes back through a pipe that exec closes.
pid_t SpawnEndingWithStarter(const std::string& program, char* const* argv, const TChildProcessOptions& options) {
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) RaiseErrno(errno);
  const pid_t starter = ::getpid();
  const char* output = options.OutputFile.empty() ? nullptr : options.OutputFile.c_str();
  const char* folder = options.WorkingFolder.empty() ? nullptr : options.WorkingFolder.c_str();
  const pid_t pid = ::fork();
  if (pid < 0) {
    const int code = errno;
    ::close(report[0]);
    ::close(report[1]);
    RaiseErrno(code);
  }
  if (pid == 0) {
    auto fail = [&](int code) {
      (void)!::write(report[1], &code, sizeof code);
      ::_exit(127);
    };
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) fail(errno);
    // The starter died before the request was made.
    if (::getppid() != starter) ::_exit(127);
    if (options.NoInput) {
      const int in = ::open("/dev/null", O_RDONLY);
      if (in < 0 || ::dup2(in, 0) < 0) fail(errno);
      if (in != 0) ::close(in);
    }
    if (output) {
      const int out = ::open(output, O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (out < 0 || ::dup2(out, 1) < 0 || ::dup2(out, 2) < 0) fail(errno);
      if (out > 2) ::close(out);
    }
    if (folder && ::chdir(folder) != 0) fail(errno);
    ::execve(program.c_str(), argv, environ);
    fail(errno);
  }
  ::close(report[1]);
  int code = 0;
  ssize_t n;
  while ((n = ::read(report[0], &code, sizeof code)) < 0 && errno == EINTR) {
  }
  ::close(report[0]);
  if (n == static_cast<ssize_t>(sizeof code)) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    RaiseErrno(code);
  }
  return pid;
}

}  // namespace

TChildProcess::TChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                             const TChildProcessOptions& options) {
  std::vector<char*> argv = ArgumentVector(program, arguments);
  if (options.EndsWithStarter) {
    FPid = SpawnEndingWithStarter(program, argv.data(), options);
    FPidFd = static_cast<int>(::syscall(SYS_pidfd_open, FPid, 0));
    if (options.LowestPriority) ::setpriority(PRIO_PROCESS, static_cast<id_t>(FPid), 19);
    return;
  }
  // The streams are opened before the folder is changed, so that relative
  // names mean the same to the program as to its starter.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  struct TActions {
    posix_spawn_file_actions_t& A;
    ~TActions() { posix_spawn_file_actions_destroy(&A); }
  } release{actions};
  int rc = 0;
  if (options.NoInput) rc = posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (rc == 0 && !options.OutputFile.empty()) {
    rc = posix_spawn_file_actions_addopen(&actions, 1, options.OutputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (rc == 0) rc = posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  if (rc == 0 && !options.WorkingFolder.empty())
    rc = posix_spawn_file_actions_addchdir_np(&actions, options.WorkingFolder.c_str());
  if (rc != 0) RaiseErrno(rc);
  std::vector<char*> envp;
  for (char** e = environ; *e; ++e) {
    const std::string_view entry(*e);
    const std::string_view name = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const std::string& own : options.Environment)
      replaced = replaced || (own.size() > name.size() && own.compare(0, name.size(), name) == 0 && own[name.size()] == '=');
    if (!replaced) envp.push_back(*e);
  }
  for (const std::string& own : options.Environment) envp.push_back(const_cast<char*>(own.c_str()));
  envp.push_back(nullptr);
  pid_t pid = 0;
  rc = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  if (rc != 0) RaiseErrno(rc);
  FPid = pid;
  FPidFd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  // Asked of the running program: a refusal leaves it at the usual priority.
  if (options.LowestPriority) ::setpriority(PRIO_PROCESS, static_cast<id_t>(pid), 19);
}

TChildProcess::~TChildProcess() {
  if (!FEnded) {
    ::kill(FPid, SIGKILL);
    Reap(true);
  }
  if (FPidFd >= 0) ::close(FPidFd);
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
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    if (Reap(false)) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    if (FPidFd >= 0) {
      // Woken by the program's end: a hash tool over a small file ends
      // within a few milliseconds, and a poll step would double that.
      pollfd end{FPidFd, POLLIN, 0};
      if (::poll(&end, 1, static_cast<int>(left.count())) >= 0 || errno == EINTR) continue;
    }
    // Without the descriptor, short steps.
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min<int64_t>(left.count(), 5)));
  }
}

int TChildProcess::Wait() {
  Reap(true);
  return FExitCode;
}

void TChildProcess::Kill(int exitCode) {
  if (FEnded) return;
  FKilled = true;
  FKillCode = exitCode;
  ::kill(FPid, SIGKILL);
}

}  // namespace zavek
