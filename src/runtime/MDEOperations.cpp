/*
 * Keeps the run-time operations of one metadata in an owning list and carries run state from one
 * such list to another. PrepBy rebuilds the list from the model position by position, and
 * AssignRunState pairs two lists by position alone, so both have to follow the same model order.
 * The automation view is made on first request and reads the list through a reference.
 */
#include "runtime/MDEOperations.h"

#include "metadata/model/MDOOperations.h"
#include "platform/Exception.h"
#include "platform/StrFormat.h"
#include "runtime/MDEList.h"
#include "services/SharedHelpers.h"

namespace zavek {

namespace {

class TCMDEOperations final : public IMDEOperationsCom {
 public:
  explicit TCMDEOperations(TMDEOperations& list) : fList(list) {}
  int32_t GetCount() const override { return fList.Count(); }
  IMDEOperation& GetItems(int32_t index) override {
    if (index < 0 || index >= fList.Count())
      throw Exception(StrFormat("Индекс элемента %d выходит за границы списка.", index));
    return fList.Items(index)->Com();
  }

 private:
  TMDEOperations& fList;
};

}  // namespace

TMDEOperations::TMDEOperations() { Init(); }
TMDEOperations::~TMDEOperations() { Init(); }

// Destroys the operations, so pointers obtained from Add or Items are invalid afterwards;
// ActiveOper is a plain pointer and could otherwise dangle.
void TMDEOperations::Init() {
  CanExecCount = 0;
  CurExecOper = 0;
  ActiveOper = nullptr;
  fItems.clear();
}

TMDEOperation* TMDEOperations::Add() {
  fItems.push_back(std::make_unique<TMDEOperation>());
  return fItems.back().get();
}

void TMDEOperations::Assign(const TMDEOperations* src) {
  if (!src) return;
  Init();
  for (const auto& op : src->fItems) Add()->Assign(op.get());
}

TMDEOperation* TMDEOperations::ODSByNPP(int32_t n, TOptionFindByIntIdSet options) const {
  // With three operations n = 3 gives Items(2), while 0 and 4 give null or the failure.
  if (n >= 1 && n <= Count()) return Items(n - 1);
  if (options.Contains(fbiExceptionIfNull)) RaiseMDENotFoundNPP(mlkOperations, n);
  return nullptr;
}

int32_t TMDEOperations::OperIndexOf(const TMDEOperation* operation) const {
  try {
    for (int32_t i = 0; i < Count(); ++i)
      if (Items(i) == operation) return i;
    return -1;
  } catch (...) {
    RaiseWrapped("Сбой получения индекса операции в списке.");
  }
}

void TMDEOperations::StatOperID_Set() {
  for (const auto& op : fItems) op->OperID = NewUniqueID();
}

void TMDEOperations::StatOperID_Clear() {
  for (const auto& op : fItems) op->OperID.clear();
}

void TMDEOperations::PrepBy(TMDOOperations& operations, TMDOMetadata& metadata) {
  try {
    // Preparing again starts from an empty list. After a failure the operations added so far stay
    // in it, the failing one included.
    Init();
    for (int32_t i = 0; i < operations.GetCount(); ++i) {
      TMDEOperation* op = Add();
      op->PrepBy(operations.Items(i), &metadata);
      op->NumbInSess = i;
    }
  } catch (...) {
    RaiseMDEPrepList(mlkOperations);
  }
}

void TMDEOperations::AssignRunState(const IMDEOperations& source) {
  // A list of another implementation leaves this one unchanged.
  const auto* src = dynamic_cast<const TMDEOperations*>(&source);
  if (!src) return;
  // The shorter list sets the bound here and for the sets below; operations without a counterpart
  // keep their state.
  const int32_t n = std::min(Count(), src->Count());
  for (int32_t i = 0; i < n; ++i) {
    TMDEOperation& d = *Items(i);
    const TMDEOperation& o = *src->Items(i);
    TMDEDataSets& dds = d.DataSets();
    const TMDEDataSets& ods = o.DataSets();
    const int32_t m = std::min(dds.Count(), ods.Count());
    const int32_t k = std::min(d.DataSetsKO().Count(), o.DataSetsKO().Count());
    for (int32_t j = 0; j < k; ++j) d.DataSetsKO().Items(j)->AssignFiles(o.DataSetsKO().Items(j)->Files);
    for (int32_t j = 0; j < m; ++j) dds.Items(j)->AssignFiles(*ods.Items(j));
    d.SetStatIndex(o.StatIndex());
    d.OperID = o.OperID;
    for (int32_t j = 0; j < m; ++j) {
      dds.Items(j)->IdMDEDS = ods.Items(j)->IdMDEDS;
      dds.Items(j)->SetTypeOperationData(ods.Items(j)->TypeOperationData());
    }
    // Follows the loop above because a maximum stored earlier would not reflect the types just
    // taken over.
    d.TODMaxUpdate();
  }
}

IMDEOperationsCom& TMDEOperations::Com() {
  if (!fCom) fCom = std::make_unique<TCMDEOperations>(*this);
  return *fCom;
}

void InstallMDEOperations() {
  SetMDEOperationsFactory([]() -> std::unique_ptr<IMDEOperations> { return std::make_unique<TMDEOperations>(); });
}

}  // namespace zavek
