/*
 * Keeps the installed application in one atomic pointer: installing swaps it and returns the
 * previous one, and the current-project lookup gives nullptr without one.
 */
#include "project/ProjectApplication.h"

#include <atomic>

namespace zavek {

namespace {
std::atomic<IProjectApplication*> gApp{nullptr};
}  // namespace

IProjectApplication* ProjectApplication() { return gApp.load(); }
IProjectApplication* SetProjectApplication(IProjectApplication* App) { return gApp.exchange(App); }

TMDProject* CurrentProject() {
  IProjectApplication* app = gApp.load();
  return app ? app->CurrentProject() : nullptr;
}

}  // namespace zavek
