#pragma once
// The control project of a finished session as the output-carrier layout
// reads it: the project itself (its metadata and data sets), its operation
// links with the default link, and the organisation's name for the
// inventories. While the project root does not hold its operation links, this
// root holds them beside it, so that data-set references resolve against the
// project's data sets and carriers find the data set of a placed file.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "project/DSLink.h"
#include "project/Project.h"
#include "project/ProjectRoot.h"
#include "carriers/CarrierSession.h"

namespace zavek {

class TLayoutProject final : public TMDObj, public IMDProjectRoot, public ICarrierProject {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  TLayoutProject();
  ~TLayoutProject() override;

  TMDProject& Project() const { return *FProject; }
  TMDCollectLinks& Links() const { return *FLinks; }
  TMDDSLink& DefaultLink() const { return *FDefaultLink; }
  // The full name of the supervised organisation; empty until the project
  // keeps it.
  std::string KOFullName;

  // ---- IMDProjectRoot
  TMDDataSet* FindDS(const std::string& Id) const override;
  TMDDataSetKO* GetItemDSKOByID(const std::string& Id) const override;
  TMDDataSetKO* GetItemsDSKOByName(const std::string& MDName) const override;
  void UpdateFieldLinkView(TMDObj&, TViewUpdateAction) override {}

  // ---- ICarrierProject
  std::optional<TCarrierDataSet> ExternalDataSet(const std::string& IdDSKO) override;
  std::optional<TCarrierDataSet> DataSetByMDName(const std::string& MDName) override;
  std::vector<TMDCollectMasterFiles*> MasterFileCollections() override;

  // Switches every link whose file links refer to OldId to NewId; the
  // default link only when no operation link did.
  void ReplaceIdForFileLink(const std::string& OldId, const std::string& NewId);

 private:
  std::unique_ptr<TMDProject> FProject;
  TMDCollectLinks* FLinks = nullptr;  // children
  TMDDSLink* FDefaultLink = nullptr;
};

}  // namespace zavek
