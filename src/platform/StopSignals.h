#pragma once
// The stop signals of the process: SIGTERM, SIGINT (Ctrl-C) and SIGHUP. The
// first of them asks the program to stop in order: a handler set by the
// program breaks the running work at its next boundary, so that the run
// leaves its log line and its marks behind. A second one ends the process at
// once, as if no handler were installed; so does the first one while no
// handler is set (no work runs that could stop in order).
//
//   TStopSignals signals;                        // at start-up, once
//   signals.SetHandler([&] { params.BreakSession(); }); // on the watcher thread
//   ...
//   if (signals.Requested()) status = ecStopped;
//
// The signal handler itself only counts and writes one byte to a pipe (both
// async-signal-safe); a watcher thread reads the pipe and calls the program's
// handler outside signal context.
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/Mutex.h"

namespace zavek {

class TStopSignals {
 public:
  // Installs the handlers and starts the watcher. One instance at a time;
  // raises ESystemError when the pipe or a handler cannot be set up.
  TStopSignals();
  // Restores the handlers found at construction and ends the watcher.
  ~TStopSignals();
  TStopSignals(const TStopSignals&) = delete;
  TStopSignals& operator=(const TStopSignals&) = delete;

  // The handler of a stop request, called on the watcher thread; it must
  // not wait for the work: it sets flags that the work polls, or hands the
  // stop to a queue the work serves. An empty function removes it; removal
  // waits for a call under way.
  void SetHandler(std::function<void()> Handler);
  // True once a stop signal has arrived.
  bool Requested() const { return FRequested.load(); }

 private:
  void Watch();

  int FPipe[2] = {-1, -1};
  std::atomic<bool> FRequested{false};
  TMutex FLock;
  std::function<void()> FHandler;
  std::thread FWatcher;
};

// Sets a handler for the life of a scope (no signals, nothing); the handler
// is removed before anything it refers to goes.
class TStopSignalHandler {
 public:
  TStopSignalHandler(TStopSignals* Signals, std::function<void()> Handler) : FSignals(Signals) {
    if (FSignals) FSignals->SetHandler(std::move(Handler));
  }
  ~TStopSignalHandler() {
    if (FSignals) FSignals->SetHandler(nullptr);
  }
  TStopSignalHandler(const TStopSignalHandler&) = delete;
  TStopSignalHandler& operator=(const TStopSignalHandler&) = delete;

 private:
  TStopSignals* FSignals;
};

}  // namespace zavek
