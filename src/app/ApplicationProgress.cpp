/*
 * Turns progress reports from worker threads into calls on the application object, made when the
 * main queue runs them. Both factories build one TShared, and their callbacks hold it by
 * shared_ptr, so a message still queued stays valid after the reporter is gone. Every report goes
 * through Post; extraction steps are merged on the way, while hash steps are posted one by one.
 */
#include "app/ApplicationProgress.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>

#include "app/ApplicationInit.h"
#include "platform/MessageQueue.h"

namespace zavek {

namespace {

struct TShared {
  std::function<TMessageQueue*()> Main;
  std::function<TMDApplicationInit*()> App;
  std::atomic<int64_t> Done{0};
  std::atomic<bool> StepPending{false};
  // Set at the begin, on the extracting thread: the step's scale.
  std::atomic<bool> Thousands{false};
};

// The scale is chosen once from the total, so position and maximum stay comparable: a total of
// 5000000000 shows as 5000000, and 2500000000 done as 2500000. The clamp keeps the narrowing cast
// in range.
int32_t Shown(int64_t Amount, bool Thousands) {
  const int64_t v = Thousands ? Amount / 1000 : Amount;
  return static_cast<int32_t>(std::clamp<int64_t>(v, 0, std::numeric_limits<int32_t>::max()));
}

void Post(const std::shared_ptr<TShared>& Shared, std::function<void(TMDApplicationInit&)> Show) {
  TMessageQueue* main = Shared->Main ? Shared->Main() : nullptr;
  if (!main) return;
  TMessage message;
  // The application object is looked up when the message runs, not when it is posted, so one
  // withdrawn in between is skipped.
  message.Call = [Shared, Show = std::move(Show)] {
    if (TMDApplicationInit* app = Shared->App ? Shared->App() : nullptr) Show(*app);
  };
  // A stopped queue means the program is ending: nobody is left to show it.
  (void)main->Post(std::move(message));
}

}  // namespace

TExtractProgress ApplicationExtractProgress(std::function<TMessageQueue*()> Main,
                                            std::function<TMDApplicationInit*()> App) {
  auto shared = std::make_shared<TShared>();
  shared->Main = std::move(Main);
  shared->App = std::move(App);
  TExtractProgress progress;
  progress.Begin = [shared](int64_t Max) {
    const bool thousands = Max > std::numeric_limits<int32_t>::max();
    shared->Thousands.store(thousands);
    Post(shared, [Max, thousands](TMDApplicationInit& App) { App.BeginProgress(Shown(Max, thousands), ""); });
  };
  progress.Step = [shared](int64_t Done) {
    shared->Done.store(Done);
    // Done is stored before this test, so the message already queued will pick up the new amount.
    if (shared->StepPending.exchange(true)) return;
    Post(shared, [shared](TMDApplicationInit& App) {
      // Cleared before Done is read: a step arriving after the read then posts its own message. In
      // the reverse order the last amount could stay unshown.
      shared->StepPending.store(false);
      // A position of 0 would read as one step more.
      const int32_t at = Shown(shared->Done.load(), shared->Thousands.load());
      if (at > 0) App.IncProgress(at);
    });
  };
  progress.End = [shared] { Post(shared, [](TMDApplicationInit& App) { App.EndProgress(); }); };
  return progress;
}

namespace {

class THashRunProgress final : public IHashProgress {
 public:
  explicit THashRunProgress(std::shared_ptr<TShared> Shared) : FShared(std::move(Shared)) {}
  void BeginProgress(int32_t Max, const std::string& Caption) override {
    // Caption is captured by copy, because the caller's string may be gone when the message runs.
    Post(FShared, [Max, Caption](TMDApplicationInit& App) { App.BeginProgress(Max, Caption); });
  }
  void IncProgress(int32_t Value) override {
    Post(FShared, [Value](TMDApplicationInit& App) { App.IncProgress(Value); });
  }
  void EndProgress() override {
    Post(FShared, [](TMDApplicationInit& App) { App.EndProgress(); });
  }

 private:
  std::shared_ptr<TShared> FShared;
};

}  // namespace

std::shared_ptr<IHashProgress> ApplicationHashProgress(std::function<TMessageQueue*()> Main,
                                                       std::function<TMDApplicationInit*()> App) {
  auto shared = std::make_shared<TShared>();
  shared->Main = std::move(Main);
  shared->App = std::move(App);
  return std::make_shared<THashRunProgress>(std::move(shared));
}

}  // namespace zavek
