#pragma once
// What carriers need of the application above them: the current project
// (its data sets for the output-carrier inventory, the master file
// collections that link carrier files) and the carrier session whose
// collection resolves file links. The application installs it; without one
// the carriers work alone (links resolve only to files they were given, no
// project is updated).
//
// Events the user interface listens to (a file or carrier added or deleted)
// run on the main thread: directly when raised there, else sent to the main
// thread's queue and waited for.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zavek {

class TMessageQueue;
class TMDCollectCarrier;
class TMDCollectMasterFiles;
class TMDFileLink;

// A data set of the project as the carrier inventory names it.
struct TCarrierDataSet {
  std::string Id;
  std::string MDName;
  std::string Caption;
  int Position = 0;  // the document position in the inventory
};

// The current project as a carrier sees it.
class ICarrierProject {
 public:
  virtual ~ICarrierProject() = default;
  // The external data set with the identifier given by the layout.
  virtual std::optional<TCarrierDataSet> ExternalDataSet(const std::string& IdDSKO) = 0;
  // The project's data set with that metadata name.
  virtual std::optional<TCarrierDataSet> DataSetByMDName(const std::string& MDName) = 0;
  // The master file collections of every external data-set reference of every
  // operation link (requested data sets left out).
  virtual std::vector<TMDCollectMasterFiles*> MasterFileCollections() = 0;
};

class ICarrierApplication {
 public:
  virtual ~ICarrierApplication() = default;
  // nullptr when there is no current project.
  virtual ICarrierProject* CurrentProject() = 0;
  // The carrier collection of the current carrier session; nullptr when none.
  virtual TMDCollectCarrier* CarrierSessionCarriers() = 0;
  // A new link was added under a display-tree node.
  virtual void ShowFileLink(TMDFileLink& Link, void* ParentNode) = 0;
};

// The installed application (not owned), or nullptr.
ICarrierApplication* CarrierApplication();
ICarrierApplication* SetCarrierApplication(ICarrierApplication* App);

// The main thread's queue (not owned); nullptr: events run on the caller.
TMessageQueue* SetMainThreadQueue(TMessageQueue* Queue);
TMessageQueue* MainThreadQueue();
// Runs the call on the main thread and waits for it. A call from the main
// thread, or with no queue installed, runs at once; a stopped queue drops it.
void RunOnMainThread(const std::function<void()>& Call);

}  // namespace zavek
