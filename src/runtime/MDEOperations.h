#pragma once
// The execution-time operations of one loaded metadata, one per model
// operation in the model's order. The root makes the list through the
// factory InstallMDEOperations() installs and fills it when it is prepared;
// the control session walks it and the session logger names the operations
// through it.
#include <cstdint>
#include <memory>
#include <vector>

#include "metadata/model/MDOMetadata.h"
#include "runtime/MDEOperation.h"

namespace zavek {

// The list as automation clients see it.
class IMDEOperationsCom {
 public:
  virtual ~IMDEOperationsCom() = default;
  virtual int32_t GetCount() const = 0;
  // The operation at a position from 0; a position outside the list raises.
  virtual IMDEOperation& GetItems(int32_t index) = 0;
};

class TMDEOperations final : public IMDEOperations {
 public:
  TMDEOperations();
  ~TMDEOperations() override;

  int32_t CanExecCount = 0;  // operations that may run (the session)
  int32_t CurExecOper = 0;   // number of the operation being run (the session)
  TMDEOperation* ActiveOper = nullptr;

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  TMDEOperation* Items(int32_t index) const { return fItems[static_cast<size_t>(index)].get(); }

  void Init();
  TMDEOperation* Add();
  void Assign(const TMDEOperations* src);
  // Position N counted from 1; none outside 1..Count, or with
  // fbiExceptionIfNull a failure naming N.
  TMDEOperation* ODSByNPP(int32_t n, TOptionFindByIntIdSet options = {}) const;
  // Position from 0; -1 when absent.
  int32_t OperIndexOf(const TMDEOperation* operation) const;
  // Every operation gets a new statistics id; Clear empties them.
  void StatOperID_Set();
  void StatOperID_Clear();

  // The model's seam.
  void PrepBy(TMDOOperations& operations, TMDOMetadata& metadata) override;
  int32_t GetCount() const override { return Count(); }
  void AssignRunState(const IMDEOperations& source) override;

  IMDEOperationsCom& Com();

 private:
  std::vector<std::unique_ptr<TMDEOperation>> fItems;
  std::unique_ptr<IMDEOperationsCom> fCom;
};

// Installs the factory through which every metadata root makes its
// execution-time operations.
void InstallMDEOperations();

}  // namespace zavek
