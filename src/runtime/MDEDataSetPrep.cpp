// Preparation of the run-time data set of an operation from the model: its
// fields, request information and the data-set list of the operation.
#include <algorithm>
#include <string>

#include "Common/kernel/BuffList.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MDODatasetFields.h"
#include "metadata/model/MDOFieldLinks.h"
#include "metadata/model/MDOInstances.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDOOperations.h"
#include "platform/Cp1251.h"
#include "platform/Exception.h"
#include "platform/StrFormat.h"
#include "rules/ExpressionContext.h"
#include "rules/ModelEngine.h"
#include "runtime/MDEDataSet.h"
#include "runtime/MDEIndex.h"
#include "runtime/MDEList.h"
#include "runtime/MDETable.h"
#include "runtime/MDEOperation.h"
#include "services/AppParams.h"
#include "services/SharedHelpers.h"

namespace zavek {

namespace {

// A request text of the model, none when it is empty.
const char* RequestText(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

// The expression context takes its buffers through the IBuffList interface; this adapter holds one
// TBuffList by value and forwards both calls to it, so the buffers go when the adapter goes.
class TRunBuffList final : public IBuffList {
 public:
  TRunBuffList(int32_t size, int32_t count) : fList(size, count) {}
  char* BuffFirst() override { return fList.BuffFirst(); }
  char* BuffNext() override { return fList.BuffNext(); }

 private:
  TBuffList fList;
};

// A data set's (or instance's) context: its fields, its model lists and the
// header-variable prefixes of the metadata.
void PrepDataSetContext(TExpressionContext& ctx, const TMDEDataSet& ds, TMDOVars& vars, TMDOConsts& consts,
                        TMDORules& rules, TMDOErrors& errors, TMDOMetadata* metadata,
                        std::unique_ptr<IContextItemLists>& lists, int32_t instIndex) {
  // The number, its text and the text's length describe one value and must change together: -1
  // gives "-1" and length 2.
  ctx.InstIndex = instIndex;
  ctx.InstIndexS = std::to_string(instIndex);
  ctx.InstIndexL = static_cast<int32_t>(ctx.InstIndexS.size());
  // The data set's fields must be prepared before this call, for an instance's context as well,
  // since an instance has no fields of its own.
  ctx.FieldsPrep_DSI(ds.RunView());
  // The caller's member owns the lists and the context gets a bare pointer, so the two must be
  // kept together. On a repeated preparation the caller has already replaced its old context by
  // the time the old lists are freed here.
  lists = std::make_unique<TModelItemLists>(&vars, &consts, &rules);
  ctx.Lists = lists.get();
  ctx.Errors = &errors;
  ctx.IndexErrors();
  ctx.ModelVars = &vars;
  ctx.ModelRules = &rules;
  // TMDEErrors::PrepBy raises an error when a non-empty list meets a data set context without this
  // model, so it must be set before the message lists are prepared. ModelVars is needed there too,
  // to bind the variable parts of texts.
  ctx.ModelDataSet = ds.DataSet;
  ctx.LogPartType = lptControlByDS;
  if (metadata) ctx.SetMDHdrVarsPrfxs(GetUniqueMDBlockNames(*metadata));
}

}  // namespace

// The context is given a maker instead of a finished list: each call of it builds a new buffer
// list of the size and count asked for.
std::unique_ptr<TExpressionContext> NewRunContext() {
  return std::make_unique<TExpressionContext>(
      [](int32_t size, int32_t count) { return std::make_unique<TRunBuffList>(size, count); });
}

// Keeps the first occurrence of a name and the order of the file settings: blocks A, B, A give A,
// B. An empty name counts like another and is listed once at most.
std::vector<std::string> GetUniqueMDBlockNames(const TMDOMetadata& metadata) {
  std::vector<std::string> names;
  const TMDOFileSettings& fs = metadata.FileSettings();
  for (int32_t i = 0; i < fs.GetCount(); ++i) {
    const std::string& name = fs.Items(i)->MDBlockName;
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return names;
}

// ---- TMDEDataSetInstance ---------------------------------------------------

TMDEDataSetInstance::TMDEDataSetInstance() = default;
TMDEDataSetInstance::~TMDEDataSetInstance() { Init(); }

// Forgets the model instance and nothing else. The context and the lists of an earlier preparation
// stay until PrepBy replaces them, so Instance is what tells whether an instance is in use.
void TMDEDataSetInstance::Init() { Instance = nullptr; }

// The four lists are made on first use, so a data set without an instance need not allocate them.
// Assign therefore tests the members of the source directly: calling the accessors there would
// create empty lists.
TMDEErrors& TMDEDataSetInstance::Errors() {
  if (!fErrors) fErrors = std::make_unique<TMDEErrors>();
  return *fErrors;
}
TMDEVars& TMDEDataSetInstance::Vars() {
  if (!fVars) fVars = std::make_unique<TMDEVars>();
  return *fVars;
}
TMDEConsts& TMDEDataSetInstance::Consts() {
  if (!fConsts) fConsts = std::make_unique<TMDEConsts>();
  return *fConsts;
}
TMDERules& TMDEDataSetInstance::Rules() {
  if (!fRules) fRules = std::make_unique<TMDERules>();
  return *fRules;
}

void TMDEDataSetInstance::PrepBy(TMDODatasetInstance* inst, TMDEDataSet& dataSet, TMDOMetadata* metadata) {
  try {
    Instance = inst;
    Context = NewRunContext();
    // The context sees the data set's fields but the instance's own variables, constants, rules
    // and messages. The index -1 stands until TMDEDataSet::PrepBy writes the instance's position.
    PrepDataSetContext(*Context, dataSet, inst->Vars(), inst->Consts(), inst->Rules(), inst->Errors(), metadata,
                       fLists, -1);
    Vars().PrepBy(inst->Vars(), *Context);
    Consts().PrepBy(inst->Consts());
    Rules().PrepBy(inst->Rules(), *Context);
    Errors().PrepBy(inst->Errors(), *Context);
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой подготовки InstanceInfo: \"%s\".", inst ? Cp1251ToUtf8(inst->ID).c_str() : ""));
  }
}

// Copies the model pointer and those lists that the source has made. The context and its item
// lists are not copied, so the copy has to go through PrepBy to get a context of its own.
void TMDEDataSetInstance::Assign(const TMDEDataSetInstance* src) {
  if (!src) return;
  Instance = src->Instance;
  if (src->fErrors) Errors().Assign(*src->fErrors);
  if (src->fVars) Vars().Assign(*src->fVars);
  if (src->fConsts) Consts().Assign(*src->fConsts);
  if (src->fRules) Rules().Assign(*src->fRules);
}

// The order matters: the model pointer and the fields come first because both contexts, the set's
// and the instance's, are built over them, and each list is prepared with a context already
// filled. A failure at any step is reported with the Id of the set, or with an empty one when rec
// is null.
void TMDEDataSet::PrepBy(TMDODataset* rec, TMDODatasetInstance* inst, TMDOMetadata* metadata, int32_t operNumber) {
  try {
    if (!rec) throw Exception("Не определено описание набора данных.");
    DataSet = rec;
    fMetadata = metadata;
    IdMDEDS = NewUniqueID();
    Fields.PrepBy_DS(rec->Fields());
    // One model field for each run-time field, in the same order, so a position in OutFields is
    // also a position in Fields. The list is rebuilt from empty, which keeps a repeated
    // preparation from doubling it.
    OutFields.clear();
    for (const auto& f : Fields) OutFields.push_back(f->fFieldDS);

    Context = NewRunContext();
    PrepDataSetContext(*Context, *this, rec->Vars(), rec->Consts(), rec->Rules(), rec->Errors(), metadata, fLists,
                       -1);
    Vars.PrepBy(rec->Vars(), *Context);
    Consts.PrepBy(rec->Consts());
    Rules.PrepBy(rec->Rules(), *Context);
    Errors.PrepBy(rec->Errors(), *Context);

    Instance.Init();
    if (inst) {
      Instance.PrepBy(inst, *this, metadata);
      // The preparation left -1 here; the position among the data set's instances replaces it in
      // all three forms. The third instance gets index 2, text "2" and length 1.
      const int32_t at = rec->Instances().IndexOf(inst);
      Instance.Context->InstIndex = at;
      Instance.Context->InstIndexS = std::to_string(at);
      Instance.Context->InstIndexL = static_cast<int32_t>(Instance.Context->InstIndexS.size());
    }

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
    // These point into the model, so a later change of the value there is seen here, and the
    // instance or data set must outlive the use of the pointers.
    UsingVersionPtr = inst ? &inst->UsingVersion : &rec->UsingVersion;
    TypeDatasetPtr = inst ? &inst->TypeDataset : &rec->TypeDataset;

    // The tables name their files after the result file, read when a file
    // is made, so they hold its name, not a copy.
    fTables->Init();
    // The list was emptied first, so preparing the set again from a model without tables leaves
    // none of the earlier ones.
    if (rec->Tables().GetCount() > 0)
      fTables->PrepBy(rec->Tables(), RunView(), rec, &fFileNameSave, operNumber);
    // The control of external data sets writes no result file to index.
    fIndexes->Init();
    if (rec->RunParams().AppMode() != apmZAVEKKO && rec->Indexes().GetCount() > 0) {
      std::vector<TMDOIndex*> recs;
      for (int32_t i = 0; i < rec->Indexes().GetCount(); ++i) recs.push_back(rec->Indexes().Items(i));
      fIndexes->PrepBy_DS(recs, RunView());
    }
  } catch (...) {
    RaiseMDEPrepItem(mlkDataSets, rec ? std::string_view(rec->Id) : std::string_view());
  }
}

void TMDEDataSet::Assign(const TMDEDataSet* src) {
  if (!src) return;
  IdMDEDS = src->IdMDEDS;
  DataSet = src->DataSet;
  fMetadata = src->fMetadata;
  Fields.Assign(src->Fields);
  // The entries point to model fields, which neither set owns, so copying the pointers is enough.
  OutFields = src->OutFields;
  Vars.Assign(src->Vars);
  Consts.Assign(src->Consts);
  Rules.Assign(src->Rules);
  Errors.Assign(src->Errors);
  Instance.Assign(&src->Instance);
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
  RunVars = src->RunVars;
  AssignFiles(*src);
}

void TMDEDataSets::Assign(const TMDEDataSets& src) {
  Init();
  for (const auto& ds : src.fItems) Add()->Assign(ds.get());
}

// Builds at most one run-time set: the one named by the operation's first field link. The data set
// ids of the other links are not looked at here.
void TMDEDataSets::PrepBy(TMDEOperation* operation, TMDODatasets* datasets, TMDOMetadata* metadata) {
  try {
    if (!operation || !operation->Operation()) throw Exception("Не определено описание операции.");
    if (!datasets) throw Exception("Не определен список исходных ЗНД.");
    Init();
    TMDOOperation& op = *operation->Operation();
    // An operation without field links is no error: the list stays empty.
    if (op.FieldLinks().GetCount() == 0) return;
    TMDODataset* rec = datasets->DSByID(op.FieldLinks().Items(0)->DatasetId, {fbsExceptionIfNull});
    // An empty instance id means that the data set works without an instance, while an id that the
    // model does not hold raises an error.
    TMDODatasetInstance* inst =
        op.GetInstanceId().empty() ? nullptr : rec->Instances().InstanceByID(op.GetInstanceId(), {fbsExceptionIfNull});
    TMDEDataSet* ds = Add();
    ds->NumbInOper = 0;
    ds->PrepBy(rec, inst, metadata, op.NPP);
    ds->NumbInOperS = std::to_string(ds->NumbInOper);
  } catch (...) {
    RaiseMDEPrepList(mlkDataSets);
  }
}

}  // namespace zavek
