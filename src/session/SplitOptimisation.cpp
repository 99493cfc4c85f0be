/*
 * Walks the executable toCONV operations and stores the first external data set found as a group
 * of one. The search's result stops at Run, which returns false unless something raises.
 */
#include "session/SplitOptimisation.h"

#include "metadata/model/MDOMetadata.h"
#include "platform/Exception.h"
#include "runtime/MDEOperations.h"
#include "services/AppParams.h"

namespace zavek {

bool TSplitOptimization::SearchEqualOperations() {
  try {
    if (!FMetadata) throw Exception("Метаданные не загружены.");
    auto* ops = dynamic_cast<TMDEOperations*>(FMetadata->OperationsExec());
    for (int32_t i = 0; ops && i < ops->Count(); ++i) {
      TMDEOperation& op = *ops->Items(i);
      if (!op.CanExec() || op.TypeOperation() != toCONV) continue;
      TMDEDataSetsKO& kos = op.DataSetsKO();
      // With sets A and B only {A} is stored, and a repeated search keeps it.
      for (int32_t k = 0; k < kos.Count(); ++k)
        if (FDSKOEG.empty()) FDSKOEG.push_back({kos.Items(k)->DataSetKO()});
    }
    return !FDSKOEG.empty();
  } catch (...) {
    RaiseWrapped("Сбой поиска эквиалентных операций.");
  }
}

bool TSplitOptimization::Run() {
  // Checked outside the try, so a direct caller of Run gets this message unwrapped;
  // SplitOptimizationRun still wraps it.
  if (!FMetadata) throw Exception("Метаданные не загружены.");
  try {
    SearchEqualOperations();
    return false;
  } catch (...) {
    RaiseWrapped("Сбой выполнения SPLIT оптимизации.");
  }
}

bool SplitOptimizationRun(TMDOMetadata* Metadata, bool SplitOptim) {
  if (!SplitOptim) return false;
  try {
    TSplitOptimization so;
    so.Init(Metadata);
    return so.Run();
  } catch (...) {
    RaiseWrapped("Сбой SPLIT оптимизации.");
  }
}

}  // namespace zavek
