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
#include "services/AppParams.h"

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

std::mutex& AnimateLock() {
  static std::mutex lock;
  return lock;
}
std::unique_ptr<TWorkAnimate>& Animation() {
  static std::unique_ptr<TWorkAnimate> animation;
  return animation;
}

}  // namespace

IWorkAnimateHook* SetWorkAnimateHook(IWorkAnimateHook* Hook) { return gHook.exchange(Hook); }

void StartWorkAnimate(const std::string& Caption) {
  std::lock_guard<std::mutex> lock(AnimateLock());
  try {
    IWorkAnimateHook* hook = gHook.load();
    if (!Animation() && hook) {
      bool can = false;
      RunOnMainThread([&] { can = hook->CanAnimate(); });
      if (can) Animation() = std::make_unique<TWorkAnimate>(*hook, Caption);
    }
    if (Animation()) Animation()->SetCaption(Caption);
  } catch (const std::exception&) {
  }
}

void StopWorkAnimate() {
  std::lock_guard<std::mutex> lock(AnimateLock());
  Animation().reset();
}

bool IsWorkAnimateRunning() {
  std::lock_guard<std::mutex> lock(AnimateLock());
  return Animation() != nullptr;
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
  // An embedded program's window is another program's business, and a wait
  // over a hidden main form would float alone on the desktop.
  if (GetAppParams().Embedding) return;
  const TMainFormShownProbe shown = gMainFormShown.load();
  if (!shown || !shown()) return;
  StartWorkAnimate(Caption);
}

void StopWait() { StopWorkAnimate(); }

}  // namespace zavek
