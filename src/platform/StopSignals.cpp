#include "platform/StopSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Exception.h"
#include "platform/SystemError.h"

namespace zavek {

namespace {

constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};
// The pipe carries the number of each signal; zero ends the watcher.
constexpr char kQuitByte = 0;

// What the signal handler may touch: lock-free atomics only.
std::atomic<int> gWriteEnd{-1};
std::atomic<int> gSignalCount{0};
static_assert(std::atomic<int>::is_always_lock_free);

struct sigaction gSaved[sizeof kStopSignals / sizeof kStopSignals[0]];

extern "C" void OnStopSignal(int sig) {
  const int savedErrno = errno;
  if (gSignalCount.fetch_add(1) > 0) {
    // The second request: the default action ends the process as soon as
    // this handler returns and the signal is unblocked.
    ::signal(sig, SIG_DFL);
    ::raise(sig);
  } else {
    const int fd = gWriteEnd.load();
    if (fd >= 0) {
      // A full pipe cannot happen (one byte per run); a failed write leaves
      // nothing to do in signal context.
      const char byte = static_cast<char>(sig);
      [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
    }
  }
  errno = savedErrno;
}

void WriteByte(int fd, char byte) {
  while (::write(fd, &byte, 1) < 0 && errno == EINTR) {
  }
}

}  // namespace

TStopSignals::TStopSignals() {
  if (gWriteEnd.load() >= 0) throw Exception("Обработчик сигналов остановки уже установлен.");
  if (::pipe2(FPipe, O_CLOEXEC) != 0) throw ESystemError(GetSystemErrorRec());
  ::fcntl(FPipe[1], F_SETFL, ::fcntl(FPipe[1], F_GETFL) | O_NONBLOCK);
  gSignalCount.store(0);
  gWriteEnd.store(FPipe[1]);
  FWatcher = std::thread([this] { Watch(); });
  struct sigaction action = {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // Slow calls of the interrupted thread resume: the run notices the stop
  // at its own boundaries, not as a failed read.
  action.sa_flags = SA_RESTART;
  for (size_t i = 0; i < std::size(kStopSignals); ++i) ::sigaction(kStopSignals[i], &action, &gSaved[i]);
}

TStopSignals::~TStopSignals() {
  for (size_t i = 0; i < std::size(kStopSignals); ++i) ::sigaction(kStopSignals[i], &gSaved[i], nullptr);
  gWriteEnd.store(-1);
  WriteByte(FPipe[1], kQuitByte);
  FWatcher.join();
  ::close(FPipe[0]);
  ::close(FPipe[1]);
}

void TStopSignals::SetHandler(std::function<void()> Handler) {
  std::lock_guard<std::mutex> lock(FLock);
  FHandler = std::move(Handler);
}

void TStopSignals::Watch() {
  for (;;) {
    char byte = 0;
    const ssize_t n = ::read(FPipe[0], &byte, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || byte == kQuitByte) return;
    FRequested.store(true);
    std::lock_guard<std::mutex> lock(FLock);
    if (FHandler) {
      FHandler();
    } else {
      // Nothing of the program can stop in order: the signal takes its
      // default course and ends the process.
      ::signal(byte, SIG_DFL);
      ::raise(byte);
    }
  }
}

}  // namespace zavek
