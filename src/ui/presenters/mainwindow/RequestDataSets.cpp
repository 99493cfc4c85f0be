/*
 * Makes, copies, finds and deletes the virtual data sets that stand for requests. Both ways of
 * making one put the set into the project first, fill its instance and end in
 * RequestDataSetsConfirmed, which removes the set again or gives it a link. Deletion starts from a
 * reference, finds the set by its identifier and takes both link and set out.
 */
#include "ui/presenters/mainwindow/RequestDataSets.h"

#include <memory>

#include "carriers/MasterFileLink.h"
#include "project/DSLink.h"
#include "project/DataSet.h"
#include "project/DataSetList.h"
#include "project/DatasetURL.h"
#include "project/FieldAttribute.h"
#include "project/InstanceList.h"
#include "platform/StrFormat.h"
#include "project/Project.h"

namespace zavek {

namespace {
// The dialog on the new data set's instance; after OK a virtual link with
// its two references, after anything else no trace of the data set.
TMDDatasetBase* RequestDataSetsConfirmed(TMDProject& Project, TMDDatasetBase& Set,
                                         const std::function<int(TMDItemInstance&)>& Dialog) {
  // A missing Dialog counts as a cancel. The caller's reference to the set must not be used after
  // DeleteSelf, so both callers return this function's result directly.
  if (!Dialog || Dialog(Set.ItemInstance()) != 1) {
    Set.DeleteSelf();
    return nullptr;
  }
  TMDDSLink& link = Project.Links().AddNew<TMDDSLink>();
  link.IsVirtual = true;
  auto base = std::make_unique<TMDVirtualDatasetURL>();
  auto ko = std::make_unique<TMDVirtualDatasetKOURL>();
  // Each reference is bound to the set while the local pointer still owns it; after Add the
  // pointers are no longer used.
  base->Init(Set);
  ko->Init(Set);
  link.ListDatasetURL().Add(std::move(base));
  link.ListDatasetURL().Add(std::move(ko));
  return &Set;
}
}  // namespace

TMDDatasetBase* DuplicateRequestDataSet(TMDProject& Project, const TMDDatasetBase& Source,
                                        const std::function<int(TMDItemInstance&)>& Dialog) {
  // One generated name serves both the set and its request: a name N gives the request N_RI.
  const std::string name = Project.GenVirtualDSName();
  TMDDatasetBase& copy = Project.AddNewDatasetBase();
  copy.IsVirtual = true;
  copy.SetMDName(name);
  copy.SetMDCaption(Source.GetMDCaption() + " - копия");
  TMDItemInstance& instance = copy.ItemInstance();
  const TMDItemInstance& from = Source.ItemInstance();
  instance.UsingVersion = from.UsingVersion;
  instance.TypeDataset = from.TypeDataset;
  TMDRequestInfo& request = instance.RequestInfo();
  const TMDRequestInfo& given = from.RequestInfo();
  request.SetMDName(name + "_RI");
  request.RequestID = name + "_RI";
  request.RequestNumber = given.RequestNumber;
  request.RequestDate = given.RequestDate;
  request.PlanEndDate = given.PlanEndDate;
  request.FactEndDate = given.FactEndDate;
  request.FilePathInfo = given.FilePathInfo;
  return RequestDataSetsConfirmed(Project, copy, Dialog);
}

TMDDatasetBase* AddRequestDataSet(TMDProject& Project, const std::function<int(TMDItemInstance&)>& Dialog) {
  const std::string name = Project.GenVirtualDSName();
  TMDDatasetBase& added = Project.AddNewDatasetBase();
  added.IsVirtual = true;
  added.SetMDName(name);
  TMDItemInstance& instance = added.ItemInstance();
  instance.UsingVersion = uvDECISION_MAKING;
  instance.TypeDataset = tdUnkStruct;
  TMDRequestInfo& request = instance.RequestInfo();
  request.SetMDName(name + "_RI");
  request.RequestID = name + "_RI";
  return RequestDataSetsConfirmed(Project, added, Dialog);
}

TMDDatasetBase* RequestDataSetOf(const TMDProject& Project, const TMDDatasetURL& Reference) {
  // The cast also gives null when the identifier belongs to a data set of another class.
  return dynamic_cast<TMDDatasetBase*>(Project.FindDS(Reference.DatasetID));
}

bool DeleteRequestDataSet(TMDProject& Project, TMDDatasetURL& Reference,
                          const std::function<bool(const std::string& Question)>& Confirm) {
  TMDDatasetBase* set = RequestDataSetOf(Project, Reference);
  // The question needs the caption, so it is asked only once the set is found; a missing Confirm
  // counts as no.
  if (!set || !Confirm || !Confirm(StrFormat("Удалить набор данных \"%s\"?", set->GetMDCaption().c_str())))
    return false;
  // The order matters: the set was looked up through Reference, and the file links are cleared
  // through it, before the link's deletion takes Reference away.
  Reference.CollectFilesMaster().ClearLinks();
  // The link goes with its references, this one among them.
  if (TMDDSLink* link = Reference.ParentDSLink())
    link->DeleteSelf();
  set->DeleteSelf();
  return true;
}

}  // namespace zavek
