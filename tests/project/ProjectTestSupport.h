#pragma once
// Helpers of the project tests: an application that holds one project as
// current and records the new sessions it was asked for, and the main
// thread's queue installed for the test's own thread.
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/MessageQueue.h"
#include "platform/Seam.h"
#include "project/Project.h"
#include "project/ProjectApplication.h"
#include "services/AppParams.h"
#include "project/DataSetKO.h"
#include "carriers/CarrierSession.h"
#include "carriers/MasterFileLink.h"

namespace zavek {

// The run parameters of a test's project, made before the project.
struct TOwnRunParams {
  TAppParams OwnParams;
};

// A project over run parameters of its own, at their defaults: a test of the
// model where the parameters play no part neither reads nor changes the
// program's.
class TTestProject : private TOwnRunParams, public TMDProject {
 public:
  TTestProject() : TMDProject(OwnParams) {}
};

class TFakeProjectApplication final : public IProjectApplication {
 public:
  explicit TFakeProjectApplication(TMDProject* project) : Project(project) {}
  TMDProject* CurrentProject() override { return Project; }
  bool CarrierSessionHasFiles() override { return HasFiles; }
  void NewSession(TNewSessionMode Mode) override { NewSessions.push_back(Mode); }
  void SetLoadedCfgFileName(const std::string& FileName) override { LoadedCfg = FileName; }
  TMDCarrierSession* CarrierSession() override { return Carriers; }

  TMDProject* Project;
  TMDCarrierSession* Carriers = nullptr;
  bool HasFiles = false;
  std::vector<TNewSessionMode> NewSessions;
  std::string LoadedCfg;
  TScopedInstall<IProjectApplication*> Installed{&SetProjectApplication, this};
};

// The test's thread is the main thread while this lives; the program-wide
// watcher made on its queue goes with it.
class TMainThreadGuard {
 public:
  ~TMainThreadGuard() { FreeProjectShell(); }
  TMessageQueue Queue;
  TScopedInstall<TMessageQueue*> Installed{&SetMainThreadQueue, &Queue};
};

// The run copy of the project goes into a folder of the test's own while
// this lives: test processes share the executable's folder.
class TCfgCopyGuard {
 public:
  TCfgCopyGuard() { TMDProject::SetCfgCopyFileName(Dir.File("mdata.dat")); }
  ~TCfgCopyGuard() { TMDProject::SetCfgCopyFileName({}); }
  TTempFolder Dir{"zavek_copy"};
};

// Carrier files linked to the references of a project's links; a file
// releases its links when it goes, so either may be freed first.
struct TLinkedFiles {
  std::vector<std::unique_ptr<TMDFile>> Files;
  TMDFile& Link(TMDDatasetURL& Ref, const std::string& FullName, const std::string& Hash = {}) {
    Files.push_back(std::make_unique<TMDFile>());
    TMDFile& file = *Files.back();
    file.SetFullName(FullName);
    const size_t slash = FullName.rfind('/');
    file.SetPath(FullName.substr(0, slash + 1));
    file.SetName(FullName.substr(slash + 1));
    file.SetHashCalc(Hash);
    Ref.CollectFilesMaster().AddFile(&file, nullptr);
    return file;
  }
};

// An external data set of the project, with a new link that reads it; the
// link's reference to it is returned.
inline TMDDatasetURL& AddLinkedDSKO(TMDProject& Project, const std::string& Name) {
  auto& ko = Project.ListDSKO().AddNew<TMDDataSetKO>();
  ko.SetMDName(Name);
  TMDDSLink& link = Project.Links().AddNew<TMDDSLink>();
  return *link.GetDSURL(link.AddDS(ko));
}

}  // namespace zavek
