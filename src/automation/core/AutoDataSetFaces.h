#pragma once
// The current project's requested data sets and their external data sets
// as automation objects (IDataSet, IDataSetKO), and the project model seam
// of the application object over the project of the program.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "automation/core/AutoSeams.h"
#include "services/AppINI.h"
#include "services/StatusedEvent.h"

namespace zavek {

class TMDApplicationInit;
class TRunContext;
class TMDDataSetKO;
class TAppParams;
class TMDDatasetURL;
class TMDFile;
class TMDDatasetBase;
class TMDODataset;
class TMDOperationModes;
class TMDProject;
class TMDOMetadata;
class TMetadataTAMBRIX;
class TAutoMetadataTAMBRIX;

// IFileInfo over one carrier file.
class TCFileInfo final : public TAutoObject {
 public:
  explicit TCFileInfo(TMDFile& file);
  TMDFile& File() const { return fFile; }

 private:
  TMDFile& fFile;
};

// What an external data set's wrapper needs of the program around it: the
// carriers of the current carrier session, free-standing companion files
// that outlive the wrapper, and the refresh of a visible main window.
class IAutoCarrierSide {
 public:
  virtual ~IAutoCarrierSide() = default;
  // The carrier collection of the current carrier session; null without one.
  virtual class TMDCollectCarrier* Carriers() = 0;
  // Keeps a file made for a master file's companions as long as the
  // project may name it.
  virtual TMDFile& KeepCompanionFile(std::unique_ptr<TMDFile> file) = 0;
  // The linking page's trees after a file was added.
  virtual void FilesChanged() = 0;
  // The notifier is told whenever the main window's linking page changed
  // the links; unregistered before it goes. A side that goes first calls
  // Gone of every notifier still registered, so that no wrapper a client
  // still holds reaches it afterwards.
  virtual void RegisterLinkNotifier(TDataLinkNotifier* notifier, std::function<void()> Gone) = 0;
  virtual void UnregisterLinkNotifier(TDataLinkNotifier* notifier) = 0;
};

class TCDataSetKO final : public TAutoObject {
 public:
  // The reference is the one of the requested data set's link the wrapper
  // was made from, so a file a client adds to an external data set that
  // several operations read goes to the operation the client asked through;
  // none leaves files unbound. Params: the run parameters of the project
  // the data set belongs to; an unattended run among them adds a file named
  // with its archive as the archive's member.
  TCDataSetKO(TMDDataSetKO& dsko, TMDDatasetURL* reference, IAutoCarrierSide* side, const TAppParams& params);
  ~TCDataSetKO() override;
  // The external data set's name as UTF-8.
  std::string IdentKO() const;
  // The file's name fits the data set's file mask.
  bool CheckMask(const std::string& value) const;
  // Adds the file to the carrier of its folder and binds it; its IFileInfo,
  // or none when the mask refused it. A failure is logged and raised.
  TAutoObjectPtr AddFile(const std::string& value, bool checkMask, const std::string& archName);
  // A companion of master file hostIndex: obligatory or possible.
  void AddCompanion(const std::string& value, int32_t hostIndex, bool obligatory);
  // The file list again after the window's linking page changed the links:
  // files unlinked there leave it, files linked there join it.
  void ResyncFiles();

 private:
  TMDDataSetKO& fDSKO;
  const TAppParams& fParams;
  TMDDatasetURL* fDSURL;
  IAutoCarrierSide* fSide;
  std::vector<std::shared_ptr<TCFileInfo>> fIFileInfoList;
  TDataLinkNotifier fNotifier;
};

class TCDataSet final : public TAutoObject {
 public:
  // The external-data-set list is fixed here, from the project's links.
  TCDataSet(TMDProject& project, TMDDatasetBase& ds, IAutoCarrierSide* side = nullptr);
  // This object and its external data sets go.
  void DropWithEntries();

 private:
  // The data set's output format in its metadata description, and the run
  // parameter of that format forced once.
  void ForceFormat(const std::string& value, std::string TMDODataset::*field, TMDAppINIParamCode code);

  TMDProject& fProject;
  TMDDatasetBase& fDS;
  std::vector<std::shared_ptr<TCDataSetKO>> fIDataSetKOList;  // null: a virtual reference
};

// IMDOperationModes over the project's operation modes.
class TCMDOperationModes final : public TAutoObject {
 public:
  explicit TCMDOperationModes(TMDOperationModes& modes);

 private:
  TMDOperationModes& fOperationModes;
};

// IMDProject over the current project: its operation modes and the file of
// its database load model.
class TCMDProject final : public TAutoObject {
 public:
  // park: keeps a structure a client's load took from the project's
  // facade (the project's data sets point into it).
  TCMDProject(TMDProject& project, TRunContext& run, std::function<void(std::unique_ptr<TMDOMetadata>)> park = {});
  void DropWithEntries();

 private:
  TAutoObjectPtr FacadeWrapper(TMetadataTAMBRIX& facade);

  TMDProject& fMDProject;
  std::function<void(std::unique_ptr<TMDOMetadata>)> fPark;
  std::shared_ptr<TCMDOperationModes> fModes;
  std::shared_ptr<TAutoObject> fOperationMetadata;
  std::map<const TMetadataTAMBRIX*, std::shared_ptr<TAutoMetadataTAMBRIX>> fFacades;
};

// The data sets of the application object's current project; a data set
// keeps its wrapper, so repeated reads give the same object, until the
// project is loaded anew.
class TAutoProjectModel final : public IAutoProjectModel, public IAutoCarrierSide {
 public:
  explicit TAutoProjectModel(TMDApplicationInit& app);
  ~TAutoProjectModel() override;
  std::string CfgFileName() override;
  int32_t DataSetsCount() override;
  TAutoObjectPtr ItemDataSet(int32_t index) override;
  TAutoObjectPtr MDProject() override;
  // Forgets the wrappers (a new session, a new CFG).
  void Forget() override;

  TMDCollectCarrier* Carriers() override;
  TMDFile& KeepCompanionFile(std::unique_ptr<TMDFile> file) override;
  void FilesChanged() override;
  void RegisterLinkNotifier(TDataLinkNotifier* notifier, std::function<void()> Gone) override;
  void UnregisterLinkNotifier(TDataLinkNotifier* notifier) override;
  bool IsLinkNotifierRegistered(const TDataLinkNotifier* notifier) const;
  // The window's linking page changed the links: every registered
  // notifier is told, in registration order. The main window's own
  // notifier calls it.
  void LinksChanged();
  TDataLinkNotifier& WindowNotifier() { return FWindowNotifier; }
  // Told after a file was added while no update is open (a visible main
  // window refreshes its linking page).
  std::function<void()> OnFilesChanged;

 private:
  TMDProject* Project();

  TMDApplicationInit& FApp;
  std::map<const TMDDatasetBase*, std::shared_ptr<TCDataSet>> FWrappers;
  std::shared_ptr<TCMDProject> FProjectWrapper;
  const TMDProject* FWrapped = nullptr;
  // Never freed before the program ends: the links of any project made
  // since may still point at them.
  std::vector<std::unique_ptr<TMDFile>> FCompanions;
  // Structures a client's load replaced in the project's facade; kept for
  // the same reason.
  std::vector<std::unique_ptr<TMDOMetadata>> FParkedMetadata;
  struct TLinkNotifierEntry {
    TDataLinkNotifier* Notifier;
    std::function<void()> Gone;
  };
  std::vector<TLinkNotifierEntry> FLinkNotifiers;
  TDataLinkNotifier FWindowNotifier;
};

}  // namespace zavek
