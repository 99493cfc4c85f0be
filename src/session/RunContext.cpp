#include "session/RunContext.h"

namespace zavek {

TRunContext::TRunContext(TAppParams& Params, TSessionServices& Services) : FParams(&Params), FServices(&Services) {}

TRunContext::TRunContext(TAppParams&& Params) : TRunContext(std::move(Params), SessionServicesDefaults()) {}

TRunContext::TRunContext(TAppParams&& Params, const TSessionServices& Services)
    : FOwnParams(new TAppParams(Params.Snapshot())),
      FOwnServices(std::make_unique<TSessionServices>(Services)),
      FParams(FOwnParams.get()),
      FServices(FOwnServices.get()) {}

TRunContext::~TRunContext() = default;

TMTEParams& TRunContext::MTE() {
  if (FServices->MTE) return *FServices->MTE;
  if (!FOwnParams) return MTEParams();
  if (!FOwnMTE) FOwnMTE = std::make_unique<TMTEParams>(*FParams);
  return *FOwnMTE;
}

void TRunContext::RenewMTE(TMTEEnvironment Environment) {
  if (FOwnParams)
    FOwnMTE = std::make_unique<TMTEParams>(*FParams, std::move(Environment));
  else
    MTEParamsCreate(*FParams, std::move(Environment));
}

}  // namespace zavek
