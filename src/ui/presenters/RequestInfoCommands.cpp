/*
 * Adds, edits and deletes the virtual data sets that stand for information requests, together with
 * the virtual links that show them. Adding creates the set first and the link only after the
 * dialog's OK. Deleting runs the other way: files, link, then data set.
 */
#include "ui/presenters/RequestInfoCommands.h"

#include <memory>

#include "carriers/MasterFileLink.h"
#include "platform/StrFormat.h"
#include "project/DSLink.h"
#include "project/DataSet.h"
#include "project/DataSetList.h"
#include "project/DatasetURL.h"
#include "project/FieldAttribute.h"
#include "project/InstanceList.h"
#include "project/Project.h"
#include "services/Dialogs.h"

namespace zavek {
namespace {

// Null both when no set has the identifier and when the set found is of another class.
TMDDatasetBase* RequestDataSetOf(const TMDProject& Project, const TMDDatasetURL& Reference) {
  return dynamic_cast<TMDDatasetBase*>(Project.FindDS(Reference.DatasetID));
}

}  // namespace

TMDDSLink& AddRequestLink(TMDProject& Project, const TMDDatasetBase& DataSet) {
  TMDDSLink& link = Project.Links().AddNew<TMDDSLink>();
  link.IsVirtual = true;
  auto base = std::make_unique<TMDVirtualDatasetURL>();
  auto ko = std::make_unique<TMDVirtualDatasetKOURL>();
  // Both references are initialised before the list takes them over, as the local pointers are
  // empty after the moves.
  base->Init(DataSet);
  ko->Init(DataSet);
  link.ListDatasetURL().Add(std::move(base));
  link.ListDatasetURL().Add(std::move(ko));
  return link;
}

TMDDatasetBase* AddRequestDataSet(TMDProject& Project, const TRequestInfoDialog& Dialog) {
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
  if (!Dialog || Dialog(instance) != 1) {
    // Anything but OK: the request was never made.
    added.DeleteSelf();
    return nullptr;
  }
  AddRequestLink(Project, added);
  return &added;
}

bool EditRequestDataSet(TMDProject& Project, const TMDDatasetURL& Reference, const TRequestInfoDialog& Dialog) {
  TMDDatasetBase* dataSet = RequestDataSetOf(Project, Reference);
  // The tests run left to right, so the dialog opens only for a set that was found.
  return dataSet && Dialog && Dialog(dataSet->ItemInstance()) == 1;
}

bool DeleteRequestDataSet(TMDProject& Project, TMDDatasetURL& Reference) {
  TMDDatasetBase* dataSet = RequestDataSetOf(Project, Reference);
  // The set may be missing from the project. The question then uses the reference's own caption,
  // and the link is still removed.
  const std::string caption = dataSet ? dataSet->GetMDCaption() : Reference.Caption();
  if (!AskConfirmation(StrFormat("Удалить набор данных \"%s\"?", caption.c_str()))) return false;
  // This must come first, because deleting the link destroys Reference.
  Reference.CollectFilesMaster().ClearLinks();
  // The link owns the reference: neither is touched after the link goes.
  if (TMDDSLink* link = Reference.ParentDSLink()) link->DeleteSelf();
  if (dataSet) dataSet->DeleteSelf();
  return true;
}

}  // namespace zavek
