#include "project/WorkAnimate.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/MessageQueue.h"
#include "platform/Mutex.h"
#include "platform/ProgramLog.h"
#include "platform/StrFormat.h"
#include "carriers/CarrierSession.h"

namespace zavek {

namespace {

std::atomic<IWorkAnimateHook*> gHook{nullptr};

class TWorkAnimate {
 public:
  TWorkAnimate(IWorkAnimateHook& Hook, const std::string& Caption)
      : FHook(Hook), FCaption(Caption), FTimeStart(std::chrono::steady_clock::now()) {
    RunOnMainThread([&] {
      FHook.ShowPanel();
      DrawFrame();
    });
    FThread = std::thread([this] { Execute(); });
  }
  ~TWorkAnimate() {
    {
      std::lock_guard<std::mutex> lock(FLock);
      FTerminated = true;
    }
    FWake.notify_all();
    // On the main thread the animation's frame calls must still be served
    // while it winds down, or both would wait for each other.
    TMessageQueue* main = MainThreadQueue();
    if (main && main->IsOwnerThread()) main->ProcessUntil([this] { return FFinished.load(); });
    FThread.join();
  }
  void SetCaption(const std::string& Caption) {
    std::lock_guard<std::mutex> lock(FLock);
    FCaption = Caption;
  }

 private:
  std::string Caption() {
    std::lock_guard<std::mutex> lock(FLock);
    return FCaption;
  }
  void DrawFrame() {
    auto elapsed = std::chrono::steady_clock::now() - FTimeStart;
    FHook.DrawFrame(Caption(), ElapsedText(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()),
                    FStep);
    FStep = (FStep + 1) % kWorkAnimateFrames;
  }
  void Execute() {
    try {
      std::string caption = Caption();
      if (!caption.empty())
        RunOnMainThread([&] { FHook.SetPanelWidth(WorkAnimatePanelWidth(FHook.CaptionWidth(caption))); });
      std::unique_lock<std::mutex> lock(FLock);
      while (!FTerminated) {
        lock.unlock();
        RunOnMainThread([this] { DrawFrame(); });
        lock.lock();
        FWake.wait_for(lock, std::chrono::milliseconds(100), [this] { return FTerminated; });
      }
      lock.unlock();
      RunOnMainThread([this] { FHook.HidePanel(); });
    } catch (...) {
      // The work goes on without its animation.
      LogDroppedFailure("Ошибка анимации ожидания.");
    }
    FFinished = true;
    if (TMessageQueue* main = MainThreadQueue()) main->Wake();
  }

  IWorkAnimateHook& FHook;
  TMutex FLock;
  std::condition_variable FWake;
  std::string FCaption;
  bool FTerminated = false;
  std::atomic<bool> FFinished{false};
  int FStep = 0;
  std::chrono::steady_clock::time_point FTimeStart;
  std::thread FThread;
};

// Starts and stops are requests: each records the state it wants under the
// lock and one thread at a time, the driver, brings the animation there with
// the lock released, because showing and stopping it wait for the main thread,
// and a stop on the main thread serves the main queue while the animation
// winds down. A request arriving meanwhile (a queued message, a nested
// extraction, another thread) is applied by the driver after the change under
// way, so panels never overlap and the last request wins.
struct TAnimateState {
  TMutex Lock;
  std::condition_variable Applied;
  bool WantRunning = false;
  std::string Caption;
  // Requests made and requests the animation has reached.
  unsigned long long Requested = 0, Reached = 0;
  bool Driving = false;
  std::thread::id Driver;
  std::unique_ptr<TWorkAnimate> Animation;
};

TAnimateState& AnimateState() {
  static TAnimateState state;
  return state;
}

// Brings the animation to the wanted state; Lock is held on entry and exit.
void DriveWorkAnimate(TAnimateState& S, std::unique_lock<std::mutex>& Lock) {
  S.Driving = true;
  S.Driver = std::this_thread::get_id();
  while (S.Reached != S.Requested) {
    const unsigned long long target = S.Requested;
    const bool want = S.WantRunning;
    const std::string caption = S.Caption;
    try {
      if (want && S.Animation) {
        S.Animation->SetCaption(caption);
      } else if (want) {
        IWorkAnimateHook* hook = gHook.load();
        if (hook) {
          Lock.unlock();
          std::unique_ptr<TWorkAnimate> made;
          try {
            bool can = false;
            RunOnMainThread([&] { can = hook->CanAnimate(); });
            if (can) made = std::make_unique<TWorkAnimate>(*hook, caption);
          } catch (...) {
            Lock.lock();
            throw;
          }
          Lock.lock();
          S.Animation = std::move(made);
        }
      } else if (S.Animation) {
        std::unique_ptr<TWorkAnimate> ending = std::move(S.Animation);
        Lock.unlock();
        ending.reset();
        Lock.lock();
      }
    } catch (...) {
      // An animation never stops the work it decorates.
    }
    S.Reached = target;
  }
  S.Driving = false;
  S.Driver = {};
  S.Applied.notify_all();
  if (TMessageQueue* main = MainThreadQueue()) main->Wake();
}

// Records a request and returns once the animation has reached it; a request
// made inside the driver's own change is left to the driver.
void RequestWorkAnimate(bool Running, const std::string* Caption) {
  TAnimateState& s = AnimateState();
  std::unique_lock<std::mutex> lock(s.Lock);
  s.WantRunning = Running;
  if (Caption) s.Caption = *Caption;
  const unsigned long long mine = ++s.Requested;
  if (!s.Driving) {
    DriveWorkAnimate(s, lock);
    return;
  }
  if (s.Driver == std::this_thread::get_id()) return;
  // The driver may be waiting for the main thread: a main thread waits by
  // serving its queue.
  TMessageQueue* main = MainThreadQueue();
  if (main && main->IsOwnerThread()) {
    lock.unlock();
    main->ProcessUntil([&] {
      std::lock_guard<std::mutex> look(s.Lock);
      return s.Reached >= mine || !s.Driving;
    });
    lock.lock();
  } else {
    s.Applied.wait(lock, [&] { return s.Reached >= mine || !s.Driving; });
  }
}

}  // namespace

IWorkAnimateHook* SetWorkAnimateHook(IWorkAnimateHook* Hook) { return gHook.exchange(Hook); }

void StartWorkAnimate(const std::string& Caption) { RequestWorkAnimate(true, &Caption); }

void StopWorkAnimate() { RequestWorkAnimate(false, nullptr); }

bool IsWorkAnimateRunning() {
  TAnimateState& s = AnimateState();
  std::lock_guard<std::mutex> lock(s.Lock);
  return s.Animation != nullptr;
}

std::string ElapsedText(long long Milliseconds) {
  long long s = Milliseconds / 1000;
  return StrFormat("%02lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
}

namespace {
std::atomic<TMainFormShownProbe> gMainFormShown{nullptr};
}  // namespace

TMainFormShownProbe SetMainFormShownProbe(TMainFormShownProbe Probe) { return gMainFormShown.exchange(Probe); }

void StartWait(const std::string& Caption) {
  // A wait over a hidden main form would float alone on the desktop.
  const TMainFormShownProbe shown = gMainFormShown.load();
  if (!shown || !shown()) return;
  StartWorkAnimate(Caption);
}

void StopWait() { StopWorkAnimate(); }

}  // namespace zavek
