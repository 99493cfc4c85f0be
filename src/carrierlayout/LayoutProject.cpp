/*
 * Wraps a project read back from a session so that the carrier layout can ask it for data sets,
 * links and master file collections. Lookups are passed on to FProject, and the two carrier-side
 * ones turn the data set found into a plain TCarrierDataSet value, or nullopt when there is none.
 */
#include "carrierlayout/LayoutProject.h"

#include "project/DataSetKO.h"
#include "project/DatasetURL.h"

namespace zavek {

constinit const TSyClassInfo TLayoutProject::ClassInfo = SyClassInfo<TLayoutProject, TMDObj>("TLayoutProject");

// FParams is declared before FProject and therefore exists when the project is built on it; the
// order of the two members must stay.
TLayoutProject::TLayoutProject() : FProject(std::make_unique<TMDProject>(FParams)) { RegisterOperationClasses(); }

TLayoutProject::~TLayoutProject() = default;

TMDDataSet* TLayoutProject::FindDS(const std::string& Id) const { return FProject->FindDS(Id); }

TMDDataSetKO* TLayoutProject::GetItemDSKOByID(const std::string& Id) const {
  return FProject->ListDSKO().GetItemDSKOByID<TMDDataSetKO>(Id);
}

TMDDataSetKO* TLayoutProject::GetItemsDSKOByName(const std::string& MDName) const {
  return FProject->ListDSKO().GetItemsDSKOByName<TMDDataSetKO>(MDName);
}

// The carrier looks a document up by the identifier it is given and names it
// by the metadata name: both are the metadata name here, so that every file
// of one data set lands in one document.
std::optional<TCarrierDataSet> TLayoutProject::ExternalDataSet(const std::string& IdDSKO) {
  TMDCollectDSKO& list = FProject->ListDSKO();
  TMDDataSetKO* ds = list.GetItemDSKOByID<TMDDataSetKO>(IdDSKO);
  if (!ds) return std::nullopt;
  return TCarrierDataSet{ds->MDName(), ds->MDName(), ds->MDCaption(), ds->ItemIndex()};
}

std::optional<TCarrierDataSet> TLayoutProject::DataSetByMDName(const std::string& MDName) {
  const int index = FProject->FindDSIndexByMDName(MDName);
  // A negative index means the name is unknown, and the second lookup is skipped.
  TMDDataSet* ds = index < 0 ? nullptr : FProject->FindDSByMDName(MDName);
  if (!ds) return std::nullopt;
  return TCarrierDataSet{ds->MDName(), ds->MDName(), ds->MDCaption(), index};
}

std::vector<TMDCollectMasterFiles*> TLayoutProject::MasterFileCollections() {
  // The result points into collections that belong to the references, so it must not outlive them.
  std::vector<TMDCollectMasterFiles*> out;
  for (int i = 0; i < Links().Count(); ++i)
    if (TMDDSLink* link = Links().GetItemLink(i))
      for (int j = 0; j < link->CountDS(); ++j)
        if (TMDDatasetURL* ref = link->GetDSURL(j); ref && !ref->IsDatasetBase())
          out.push_back(&ref->CollectFilesMaster());
  return out;
}

void TLayoutProject::ReplaceIdForFileLink(const std::string& OldId, const std::string& NewId) {
  // The default link is tried only when the operation links report no replacement.
  if (!Links().ReplaceIdForFileLink(OldId, NewId)) DefaultLink().ReplaceIdForFileLink(OldId, NewId);
}

}  // namespace zavek
