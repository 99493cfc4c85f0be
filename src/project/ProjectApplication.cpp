#include "project/ProjectApplication.h"

#include <atomic>

namespace zavek {

namespace {
std::atomic<IProjectApplication*> gApp{nullptr};
}  // namespace

IProjectApplication* ProjectApplication() { return gApp.load(); }
void SetProjectApplication(IProjectApplication* App) { gApp.store(App); }

TMDProject* CurrentProject() {
  IProjectApplication* app = gApp.load();
  return app ? app->CurrentProject() : nullptr;
}

}  // namespace zavek
