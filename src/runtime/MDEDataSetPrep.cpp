// Preparation of the run-time data set of an operation from the model: its
// fields, request information and the data-set list of the operation.
#include <string>

#include "metadata/model/MDODataset.h"
#include "metadata/model/MDODatasetFields.h"
#include "metadata/model/MDOFieldLinks.h"
#include "metadata/model/MDOInstances.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDOOperations.h"
#include "platform/Cp1251.h"
#include "platform/Exception.h"
#include "platform/StrFormat.h"
#include "runtime/MDEDataSet.h"
#include "runtime/MDEOperation.h"
#include "services/SharedHelpers.h"

namespace zavek {

namespace {

// A request text of the model, none when it is empty.
const char* RequestText(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

}  // namespace

void TMDEDataSet::PrepBy(TMDODataset* rec, TMDODatasetInstance* inst, TMDOMetadata* metadata, int32_t operNumber) {
  (void)metadata;
  (void)operNumber;
  try {
    if (!rec) throw Exception("Не определено описание набора данных.");
    DataSet = rec;
    IdMDEDS = NewUniqueID();
    OutFields.clear();
    for (int32_t i = 0; i < rec->Fields().GetCount(); ++i) OutFields.push_back(rec->Fields().Items(i));

    // Request information: the instance's when there is one, else the data
    // set's own; empty texts stay none.
    const TMDORequestInfo& ri = inst ? inst->RequestInfo() : rec->RequestInfo();
    RequestID = RequestText(ri.ID);
    RequestNumb = RequestText(ri.Numb);
    RequestDate = RequestText(ri.Date);
    RequestPointNumb = RequestText(ri.PointNumb);
    RequestDatePlan = RequestText(ri.PointDatePlan);
    RequestDateFact = RequestText(ri.PointDateFact);
    RequestFilePathInfo = RequestText(ri.FilePathInfo);
    RequestComment = RequestText(ri.Comment);
    UsingVersionPtr = inst ? &inst->UsingVersion : &rec->UsingVersion;
    TypeDatasetPtr = inst ? &inst->TypeDataset : &rec->TypeDataset;
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой подготовки DataSetInfo: \"%s\".", rec ? Cp1251ToUtf8(rec->Id).c_str() : ""));
  }
}

void TMDEDataSet::Assign(const TMDEDataSet* src) {
  if (!src) return;
  IdMDEDS = src->IdMDEDS;
  DataSet = src->DataSet;
  OutFields = src->OutFields;
  RequestID = src->RequestID;
  RequestNumb = src->RequestNumb;
  RequestDate = src->RequestDate;
  RequestPointNumb = src->RequestPointNumb;
  RequestDatePlan = src->RequestDatePlan;
  RequestDateFact = src->RequestDateFact;
  RequestFilePathInfo = src->RequestFilePathInfo;
  RequestComment = src->RequestComment;
  UsingVersionPtr = src->UsingVersionPtr;
  TypeDatasetPtr = src->TypeDatasetPtr;
  AssignFiles(*src);
}

void TMDEDataSets::Assign(const TMDEDataSets& src) {
  Init();
  for (const auto& ds : src.fItems) Add()->Assign(ds.get());
}

void TMDEDataSets::PrepBy(TMDEOperation* operation, TMDODatasets* datasets, TMDOMetadata* metadata) {
  try {
    if (!operation || !operation->Operation()) throw Exception("Не определено описание операции.");
    if (!datasets) throw Exception("Не определен список исходных ЗНД.");
    Init();
    TMDOOperation& op = *operation->Operation();
    if (op.FieldLinks().GetCount() == 0) return;
    TMDODataset* rec = datasets->DSByID(op.FieldLinks().Items(0)->DatasetId, {fbsExceptionIfNull});
    TMDODatasetInstance* inst =
        op.GetInstanceId().empty() ? nullptr : rec->Instances().InstanceByID(op.GetInstanceId(), {fbsExceptionIfNull});
    TMDEDataSet* ds = Add();
    ds->NumbInOper = 0;
    ds->PrepBy(rec, inst, metadata, op.NPP);
    ds->NumbInOperS = std::to_string(ds->NumbInOper);
  } catch (...) {
    RaiseWrapped("Сбой подготовки DataSetsInfo.");
  }
}

}  // namespace zavek
