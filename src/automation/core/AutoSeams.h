#pragma once
// What the automation objects need of parts of the program that stand
// beside or above them: the main window's actions, the project's data sets,
// the control run with its display, the statistics viewer and the
// database settings. Each is a narrow interface the owning part implements;
// a member whose part is missing fails as not available in this build, so a
// client never takes a missing action for a done one.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "automation/core/AutoObject.h"
#include "services/AppParams.h"

namespace zavek {

struct THashManagerSetup;

class IAutoMainWindow {
 public:
  virtual ~IAutoMainWindow() = default;
  virtual bool Visible() = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void LinksAuto() = 0;
  virtual bool SelectFolder() = 0;
  // The window's initialisation again after the work mode changed, keeping
  // the wizard's start mode; then its title from the project.
  virtual void Reinitialise() = 0;
  // The refresh of the linking page and of the title after a CFG load or an
  // added file.
  virtual void RefreshTrees() = 0;
  // The linking page shows nothing of the project until the next refresh:
  // told before a client's run cleans the project under it.
  virtual void ClearTrees() = 0;
  // The low 32 bits of the native window id; 0 without one.
  virtual uint32_t Handle() = 0;
};

// The requested data sets of the current project and its wrappers.
class IAutoProjectModel {
 public:
  virtual ~IAutoProjectModel() = default;
  virtual std::string CfgFileName() = 0;
  virtual int32_t DataSetsCount() = 0;
  // The data set's wrapper (kept by the data set); raises out of range.
  virtual TAutoObjectPtr ItemDataSet(int32_t index) = 0;
  virtual TAutoObjectPtr MDProject() = 0;
  // The project was loaded anew or cleaned: the wrappers of its old objects
  // go.
  virtual void Forget() {}
};

// The control run of the current project and what it shows.
class IAutoControlRun {
 public:
  virtual ~IAutoControlRun() = default;
  // The project's Run with preparation; pumps the event loop until the run
  // and its progress display have ended. Its result.
  virtual bool Run() = 0;
  // The session display's figures; raise without a loaded metadata structure.
  virtual int64_t FullSize() = 0;
  virtual int64_t ProcessedSize() = 0;
  virtual int32_t ProtocolPercent() = 0;
  // The DM protocol of the current session and its appendix names.
  virtual std::string ProtocolNameDM() = 0;
  virtual std::vector<std::string> ProtocolNameDMApp() = 0;
};

class IAutoStatistics {
 public:
  virtual ~IAutoStatistics() = default;
  // mode: the work mode of the run whose statistics the file holds.
  virtual void ShowTreeStatistic(const std::string& fileName, TAppMode mode) = 0;
};

// The process-wide database settings and their preparation.
class IAutoDatabase {
 public:
  virtual ~IAutoDatabase() = default;
  // The wrapper of the settings, made anew after each new session.
  virtual TAutoObjectPtr MDBDataBase() = 0;
  virtual void CloseConnection() = 0;
  virtual bool PrepareTables() = 0;
};

// The visual styles a window program offers.
class IAutoStyles {
 public:
  virtual ~IAutoStyles() = default;
  virtual std::string Active() = 0;
  // Raises when the name is not an available style.
  virtual void SetActive(const std::string& name) = 0;
};

// The seams an application object's face is built with; null: missing.
struct TAutoSeams {
  IAutoMainWindow* MainWindow = nullptr;
  IAutoProjectModel* Project = nullptr;
  IAutoControlRun* ControlRun = nullptr;
  IAutoStatistics* Statistics = nullptr;
  IAutoDatabase* Database = nullptr;
  IAutoStyles* Styles = nullptr;
  // Adjusts the hash calculation's setup (the tool, its work folders, the
  // main queue) where the program's defaults do not hold.
  std::function<void(THashManagerSetup&)> PrepareHashSetup;
  // Told with bSaveSourceTree at every new session.
  std::function<void(bool bSaveSourceTree)> OnNewSession;
};

// The seam or the failure that the part is not in this build.
template <class T>
T& AutoSeam(T* seam, std::string_view member) {
  if (!seam) RaiseAutoUnavailable(member);
  return *seam;
}

}  // namespace zavek
