/*
 * Copies a request data set inside its project by making a new virtual set, filling it field by
 * field from the source and letting the caller's dialog confirm it. The set is in the project
 * while the dialog runs, so a refusal has to delete it again.
 */
#include "ui/presenters/RequestDataSets.h"

#include "project/DSLink.h"
#include "project/DataSet.h"
#include "project/DataSetList.h"
#include "project/DatasetURL.h"
#include "project/FieldAttribute.h"
#include "project/InstanceList.h"
#include "project/Project.h"
#include "ui/presenters/RequestInfoCommands.h"

namespace zavek {

TMDDatasetBase* DuplicateRequestDataSet(TMDProject& Project, const TMDDatasetBase& Source,
                                        const std::function<int(TMDItemInstance&)>& Dialog) {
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
  // The request gets its own name and identifier, built from the new set's name, so it does not
  // share the source's.
  request.SetMDName(name + "_RI");
  request.RequestID = name + "_RI";
  request.RequestNumber = given.RequestNumber;
  request.RequestDate = given.RequestDate;
  request.PlanEndDate = given.PlanEndDate;
  request.FactEndDate = given.FactEndDate;
  request.FilePathInfo = given.FilePathInfo;
  // A missing dialog counts as a cancel. The link is added only past this point, so a cancel has
  // no link to undo.
  if (!Dialog || Dialog(instance) != 1) {
    // Cancelled: no trace of the copy stays.
    copy.DeleteSelf();
    return nullptr;
  }
  AddRequestLink(Project, copy);
  return &copy;
}

}  // namespace zavek
