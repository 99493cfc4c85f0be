/*
 * Wraps run-time operations and their data sets in thin views and hands these to the computations
 * of TMetadataTAMBRIX, so that what is set through a view lands in the run-time objects. The views
 * are built for one call and dropped after it. The metadata comes from the bound facade or,
 * without one, from the session logger. The search for calculated hashes uses no views and walks
 * the run-time objects itself.
 */
#include "project/sessionside/SessionFacade.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "logging/Logger2.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/Exception.h"
#include "runtime/MDEOperation.h"
#include "runtime/MDEOperations.h"

namespace zavek {
namespace {

// The facade's view of one run-time data set, external data set and
// operation.
class TRunDataset final : public IMDERunDataset {
 public:
  explicit TRunDataset(TMDEDataSet& DS) : FDS(DS) {}
  std::string Id() const override { return FDS.DataSet ? FDS.DataSet->Id : std::string(); }
  enumTypeDataset TypeDataset() const override {
    // The run-time type, when its pointer is set, goes before the type in the model; with neither
    // the answer is tdNONE.
    return FDS.TypeDatasetPtr ? *FDS.TypeDatasetPtr : FDS.DataSet ? FDS.DataSet->TypeDataset : tdNONE;
  }
  void SetTypeOperationData(enumTypeOperationData value) override { FDS.SetTypeOperationData(value); }
  enumTypeOperationData TypeOperationData() const override { return FDS.TypeOperationData(); }
  std::string FileNameSave() const override { return FDS.FileNameSave(); }
  std::string FileNameSave_Log() const override { return FDS.FileNameSave_Log; }
  void SetOutputFileHash(const std::string& hash, const std::string& versionHash) override {
    FDS.FileSaveHash = hash;
    FDS.FileSaveHashVer = versionHash;
  }

 private:
  TMDEDataSet& FDS;
};

class TRunDatasetKO final : public IMDERunDatasetKO {
 public:
  explicit TRunDatasetKO(TMDEDataSetKO& KO) : FKO(KO) {}
  enumTypeDataset TypeDatasetKO() const override {
    // A data set without its model object reports tdNONE instead of failing.
    return FKO.DataSetKO() ? FKO.DataSetKO()->TypeDatasetKO : tdNONE;
  }
  int FileCount() const override { return FKO.Files.Count(); }
  std::string FileName(int index) const override { return FKO.Files[index]->Attrs()->FullName(); }

 private:
  TMDEDataSetKO& FKO;
};

class TRunOperation final : public IMDERunOperation {
 public:
  explicit TRunOperation(TMDEOperation& Op) : FOp(Op) {
    // The views are made once, here, so a data set added to the operation later is not seen. As
    // the vectors do not grow afterwards, the references that Dataset and DatasetKO hand out stay
    // valid for the life of this object.
    for (int32_t i = 0; i < Op.DataSets().Count(); ++i) FDataSets.emplace_back(*Op.DataSets().Items(i));
    for (int32_t i = 0; i < Op.DataSetsKO().Count(); ++i) FDataSetsKO.emplace_back(*Op.DataSetsKO().Items(i));
  }
  enumTypeOperation TypeOperation() const override { return FOp.TypeOperation(); }
  int DatasetCount() const override { return static_cast<int>(FDataSets.size()); }
  // The index is not checked; it must be from 0 to DatasetCount() - 1.
  IMDERunDataset& Dataset(int index) override { return FDataSets[static_cast<size_t>(index)]; }
  int DatasetKOCount() const override { return static_cast<int>(FDataSetsKO.size()); }
  IMDERunDatasetKO& DatasetKO(int index) override { return FDataSetsKO[static_cast<size_t>(index)]; }
  // The run-time operation keeps its maximum as computed from its data sets;
  // it has no slot for a maximum set from outside.
  void SetTypeOperationDataMax(enumTypeOperationData) override {}
  void TODMaxUpdate() override { FOp.TODMaxUpdate(); }

 private:
  TMDEOperation& FOp;
  std::vector<TRunDataset> FDataSets;
  std::vector<TRunDatasetKO> FDataSetsKO;
};

// The views of every run-time operation of a metadata, in order.
class TRunOperations {
 public:
  explicit TRunOperations(TMDOMetadata* md) {
    // Null metadata, or operations of another class, leave the list empty, and the computation
    // then gets no operations instead of an error.
    auto* ops = md ? dynamic_cast<TMDEOperations*>(md->OperationsExec()) : nullptr;
    if (!ops) return;
    for (int32_t i = 0; i < ops->Count(); ++i) FItems.push_back(std::make_unique<TRunOperation>(*ops->Items(i)));
  }
  // The pointers are borrowed from FItems, so callers keep this object in a local variable until
  // the computation has returned.
  std::vector<IMDERunOperation*> Items() const {
    std::vector<IMDERunOperation*> out;
    for (const auto& op : FItems) out.push_back(op.get());
    return out;
  }

 private:
  std::vector<std::unique_ptr<TRunOperation>> FItems;
};

bool NotBlank(const std::string& s) {
  // A hash made up of blanks and control characters counts as absent. The cast keeps bytes above
  // 127 from comparing as negative numbers.
  return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) > ' '; });
}

}  // namespace

TSessionFacade::TSessionFacade(TLogger2* Logger) : FLogger(Logger) {}
TSessionFacade::~TSessionFacade() = default;

// The bound facade wins over the logger, and the logger given at construction over the program's.
// The result may be null, which both TRunOperations and AnyHashCalculated allow for.
TMDOMetadata* TSessionFacade::SessionMetadata() const {
  if (FBound) return FBound->Metadata();
  TLogger2* logger = FLogger ? FLogger : GlobalLogger2();
  return logger ? logger->FMetadata : nullptr;
}

void TSessionFacade::TypeOperationsDataCalc() {
  const TRunOperations ops(SessionMetadata());
  TMetadataTAMBRIX::TypeOperationsDataCalc(ops.Items());
}

void TSessionFacade::TypeOperationDataCalc(TMDEOperation& Operation) {
  // The view covers this one operation and refers to it, so the computation works on the caller's
  // object and not on a copy.
  TRunOperation op(Operation);
  TMetadataTAMBRIX::TypeOperationDataCalc(op);
}

bool TSessionFacade::TypeOperationDataValid(TMDEOperation& Operation) {
  TRunOperation op(Operation);
  return TMetadataTAMBRIX::TypeOperationDataValid(op);
}

void TSessionFacade::GetHashSummForDS(TMDEOperation& Operation) {
  // Checked first because the computation below is called on the facade object itself, whereas the
  // others here are static and can do without one.
  if (!FBound)
    throw Exception(WrapMessage("Сбой расчета хэш суммы для выходных файлов операции.",
                                "Не определен объект метаданных сеанса контроля."));
  TRunOperation op(Operation);
  FBound->GetHashSummForDS(op);
}

void TSessionFacade::CheckHashInSession() {
  const TRunOperations ops(SessionMetadata());
  TMetadataTAMBRIX::CheckHashInSession(ops.Items());
}

// Stops at the first hash found. It looks at the files of the external data sets, then at the two
// lists nested in each file, and last at the metadata's unknown files.
bool TSessionFacade::AnyHashCalculated() {
  TMDOMetadata* md = SessionMetadata();
  if (!md) return false;
  if (auto* ops = dynamic_cast<TMDEOperations*>(md->OperationsExec()))
    for (int32_t i = 0; i < ops->Count(); ++i) {
      TMDEOperation& op = *ops->Items(i);
      // Operations that cannot be executed are passed over, so a hash found only in their files
      // does not count.
      if (!op.CanExec()) continue;
      for (int32_t k = 0; k < op.DataSetsKO().Count(); ++k) {
        TMDEFileInfos& files = op.DataSetsKO().Items(k)->Files;
        for (int32_t f = 0; f < files.Count(); ++f) {
          TMDEFileInfo& fi = *files[f];
          if (NotBlank(fi.Attrs()->HashCalc())) return true;
          for (int32_t j = 0; j < fi.FilesOB().Count(); ++j)
            if (NotBlank(fi.FilesOB()[j]->Attrs()->HashCalc())) return true;
          for (int32_t j = 0; j < fi.FilesVO().Count(); ++j)
            if (NotBlank(fi.FilesVO()[j]->Attrs()->HashCalc())) return true;
        }
      }
    }
  // Reached also when there are no run-time operations, so the unknown files alone can decide the
  // answer.
  TMDEFileInfos& unknown = md->FilesUnknown();
  for (int32_t f = 0; f < unknown.Count(); ++f)
    if (!unknown[f]->Attrs()->HashCalc().empty()) return true;
  return false;
}

}  // namespace zavek
