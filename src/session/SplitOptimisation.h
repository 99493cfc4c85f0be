#pragma once
// The SPLIT optimisation: a search for groups of equivalent external data
// sets among the executable operations, switched on by the run parameter
// SplitOptim. No rule of equivalence is settled, so the search groups only
// the first external data set it meets and nothing uses the groups: the
// session runs the same with the step on or off.
//
//   SplitOptimizationRun(metadata, params.SplitOptim);   // false; the session ignores it
#include <vector>

namespace zavek {

class TMDODatasetKO;
class TMDOMetadata;

using TDSKOEqualGroups = std::vector<std::vector<TMDODatasetKO*>>;

class TSplitOptimization {
 public:
  void Init(TMDOMetadata* Metadata) { FMetadata = Metadata; }
  // Raises "Метаданные не загружены." without metadata; the search's own
  // result is not passed on.
  bool Run();
  const TDSKOEqualGroups& Groups() const { return FDSKOEG; }

 private:
  bool SearchEqualOperations();

  TDSKOEqualGroups FDSKOEG;
  TMDOMetadata* FMetadata = nullptr;
};

// False and nothing done unless the run parameter is on.
bool SplitOptimizationRun(TMDOMetadata* Metadata, bool SplitOptim);

}  // namespace zavek
