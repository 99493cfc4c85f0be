#pragma once
// The current project's requested data sets and their external data sets
// as automation objects (IDataSet, IDataSetKO), and the project model seam
// of the application object over the project of the program.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "automation/core/AutoSeams.h"
#include "services/AppINI.h"

namespace zavek {

class TMDApplicationInit;
class TMDDataSetKO;
class TMDDatasetBase;
class TMDODataset;
class TMDOperationModes;
class TMDProject;

class TCDataSetKO final : public TAutoObject {
 public:
  explicit TCDataSetKO(TMDDataSetKO& dsko);
  // The external data set's name as UTF-8.
  std::string IdentKO() const;

 private:
  TMDDataSetKO& fDSKO;
  std::vector<TAutoObjectPtr> fIFileInfoList;
};

class TCDataSet final : public TAutoObject {
 public:
  // The external-data-set list is fixed here, from the project's links.
  TCDataSet(TMDProject& project, TMDDatasetBase& ds);
  // This object and its external data sets go.
  void DropWithEntries();

 private:
  // The data set's output format in its metadata description, and the run
  // parameter of that format forced once.
  void ForceFormat(const std::string& value, std::string TMDODataset::*field, TMDAppINIParamCode code);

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
  explicit TCMDProject(TMDProject& project);
  void DropWithEntries();

 private:
  TMDProject& fMDProject;
  std::shared_ptr<TCMDOperationModes> fModes;
};

// The data sets of the application object's current project; a data set
// keeps its wrapper, so repeated reads give the same object, until the
// project is loaded anew.
class TAutoProjectModel final : public IAutoProjectModel {
 public:
  explicit TAutoProjectModel(TMDApplicationInit& app) : FApp(app) {}
  std::string CfgFileName() override;
  int32_t DataSetsCount() override;
  TAutoObjectPtr ItemDataSet(int32_t index) override;
  TAutoObjectPtr MDProject() override;
  // Forgets the wrappers (a new session, a new CFG).
  void Forget() override;

 private:
  TMDProject* Project();

  TMDApplicationInit& FApp;
  std::map<const TMDDatasetBase*, std::shared_ptr<TCDataSet>> FWrappers;
  std::shared_ptr<TCMDProject> FProjectWrapper;
  const TMDProject* FWrapped = nullptr;
};

}  // namespace zavek
