#pragma once
// What the sample's tests share: the metadata facade whose reader builds the
// whole structure and whose loads run the program's checkers.
#include <memory>

#include "metadata/cfg/MDChecker.h"
#include "metadata/cfg/MDCreater.h"
#include "metadata/cfg/MetadataTAMBRIX.h"

namespace zavek {

struct TCheckedFacade {
  TMetadataTAMBRIX MD{GetAppParams()};
  TCheckedFacade() {
    InstallMDChecker();
    MD.MDR().SetCreaterFactory([](TMDIMDCreateProc, TMDReader& r, TMDIStructVerInfo& i, TMDOMetadata* md) {
      return std::unique_ptr<IMDCreater>(new TMDCreater(r, i, *md));
    });
  }
  ~TCheckedFacade() { SetMDCheckerFactory(nullptr); }
};

}  // namespace zavek
