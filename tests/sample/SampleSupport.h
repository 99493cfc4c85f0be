#pragma once
// What the sample's tests share: the metadata facade whose reader builds the
// whole structure and whose loads run the program's checkers, over run
// parameters of its own in the work mode asked for.
#include <memory>

#include "metadata/cfg/MDChecker.h"
#include "metadata/cfg/MDCreater.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "services/AppParams.h"

namespace zavek {

// The program's parameters as they stand, copied, in a work mode; made
// before the facade that reads them.
struct TWorkModeParams {
  explicit TWorkModeParams(TAppMode Mode) { Params.SetAppMode(Mode); }
  TAppParams Params = GetAppParams().Snapshot();
};

struct TCheckedFacade : TWorkModeParams {
  TMetadataTAMBRIX MD{Params};
  explicit TCheckedFacade(TAppMode Mode = GetAppParams().AppMode()) : TWorkModeParams(Mode) {
    InstallMDChecker();
    MD.MDR().SetCreaterFactory([](TMDIMDCreateProc, TMDReader& r, TMDIStructVerInfo& i, TMDOMetadata* md) {
      return std::unique_ptr<IMDCreater>(new TMDCreater(r, i, *md));
    });
  }
  ~TCheckedFacade() { SetMDCheckerFactory(nullptr); }
};

}  // namespace zavek
