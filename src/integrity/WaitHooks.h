#pragma once
// The wait animation that a long step of reading carriers shows, as the
// main window draws it (its StartWait and StopWait), passed in by the
// caller; empty hooks show nothing.
//
//   { TWaitShown wait(Hooks, "Загрузка информации..."); ... long step ... }
#include <functional>
#include <string>

namespace zavek {

struct TWaitHooks {
  std::function<void(const std::string& Caption)> Start;
  std::function<void()> Stop;
};

// The caption shows for the guard's life, whichever way the step ends.
class TWaitShown {
 public:
  TWaitShown(const TWaitHooks& Hooks, const std::string& Caption) : FHooks(Hooks) {
    if (FHooks.Start) FHooks.Start(Caption);
  }
  ~TWaitShown() {
    if (FHooks.Stop) FHooks.Stop();
  }
  TWaitShown(const TWaitShown&) = delete;
  TWaitShown& operator=(const TWaitShown&) = delete;

 private:
  const TWaitHooks& FHooks;
};

}  // namespace zavek
