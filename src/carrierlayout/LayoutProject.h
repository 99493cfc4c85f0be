#pragma once
// The control project of a finished session as the output-carrier layout
// reads it: the project itself as its session folder's "Project.xml" keeps
// it (metadata, data sets, the operation links with the default link), and
// the organisation's name for the inventories. The links are the project's
// own, so what the session saved is what the layout places, and data-set
// references resolve against the project's data sets; carriers find the
// data set of a placed file through this root.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "project/DSLink.h"
#include "project/Project.h"
#include "project/ProjectRoot.h"
#include "carriers/CarrierSession.h"
#include "services/AppParams.h"

namespace zavek {

class TLayoutProject final : public TMDObj, public IMDProjectRoot, public ICarrierProject {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  TLayoutProject();
  ~TLayoutProject() override;

  TMDProject& Project() const { return *FProject; }
  TMDCollectLinks& Links() const { return FProject->Links(); }
  TMDDSLink& DefaultLink() const { return FProject->DefaultLink(); }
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
  // The project is read back as its session saved it and placed, never
  // loaded from a CFG or run: the run parameters it is made for are its own,
  // at their defaults.
  TAppParams FParams;
  std::unique_ptr<TMDProject> FProject;
};

}  // namespace zavek
