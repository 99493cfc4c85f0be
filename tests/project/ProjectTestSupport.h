#pragma once
// Helpers of the project tests: an application that holds one project as
// current and records the new sessions it was asked for, and the main
// thread's queue installed for the test's own thread.
#include <string>
#include <vector>

#include "platform/MessageQueue.h"
#include "project/Project.h"
#include "project/ProjectApplication.h"
#include "project/carriers/CarrierSession.h"

namespace zavek {

class TFakeProjectApplication final : public IProjectApplication {
 public:
  explicit TFakeProjectApplication(TMDProject* project) : Project(project) { SetProjectApplication(this); }
  ~TFakeProjectApplication() override { SetProjectApplication(nullptr); }
  TMDProject* CurrentProject() override { return Project; }
  bool CarrierSessionHasFiles() override { return HasFiles; }
  void NewSession(TNewSessionMode Mode) override { NewSessions.push_back(Mode); }
  void SetLoadedCfgFileName(const std::string& FileName) override { LoadedCfg = FileName; }
  TMDCarrierSession* CarrierSession() override { return nullptr; }

  TMDProject* Project;
  bool HasFiles = false;
  std::vector<TNewSessionMode> NewSessions;
  std::string LoadedCfg;
};

// The test's thread is the main thread while this lives; the program-wide
// watcher made on its queue goes with it.
class TMainThreadGuard {
 public:
  TMainThreadGuard() { SetMainThreadQueue(&Queue); }
  ~TMainThreadGuard() {
    FreeProjectShell();
    SetMainThreadQueue(nullptr);
  }
  TMessageQueue Queue;
};

}  // namespace zavek
