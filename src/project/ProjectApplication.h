#pragma once
// What the project needs of the application object above it: the current
// project (the one whose control file a task dialog locks), the carrier
// session's files and the start of a new session. The application installs
// it; without one the "when it exists" branches are left out (a batch check
// of a project has no carrier session and starts no new session).
#include <string>

namespace zavek {

class TMDCarrierSession;
class TMDProject;

// How a new session treats what the previous one loaded.
enum TNewSessionMode { spNoFileDelete, spClearAll };

class IProjectApplication {
 public:
  virtual ~IProjectApplication() = default;
  // nullptr when there is no current project.
  virtual TMDProject* CurrentProject() = 0;
  // The carriers of the carrier session hold files.
  virtual bool CarrierSessionHasFiles() = 0;
  virtual void NewSession(TNewSessionMode Mode) = 0;
  // The loaded file name of the application's metadata facade.
  virtual void SetLoadedCfgFileName(const std::string& FileName) = 0;
  // The carriers of the session (their request register); nullptr: none.
  virtual TMDCarrierSession* CarrierSession() = 0;
};

// The installed application (not owned), or nullptr.
IProjectApplication* ProjectApplication();
IProjectApplication* SetProjectApplication(IProjectApplication* App);
// The application's current project, or nullptr.
TMDProject* CurrentProject();

}  // namespace zavek
