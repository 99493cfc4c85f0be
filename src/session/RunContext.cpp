#include "session/RunContext.h"

namespace zavek {

TRunContext::TRunContext(TAppParams& Params, TSessionServices& Services, TMTESettingsSlot& MTE)
    : FParams(&Params), FServices(&Services), FMTE(&MTE) {}

TRunContext::TRunContext(TAppParams&& Params) : TRunContext(std::move(Params), SessionServicesDefaults()) {}

TRunContext::TRunContext(TAppParams&& Params, const TSessionServices& Services)
    : FOwnParams(new TAppParams(Params.Snapshot())),
      FOwnServices(std::make_unique<TSessionServices>(Services)),
      FOwnMTE(std::make_unique<TMTESettingsSlot>()),
      FParams(FOwnParams.get()),
      FServices(FOwnServices.get()),
      FMTE(FOwnMTE.get()) {}

TRunContext::~TRunContext() = default;

TMTEParams& TRunContext::MTE() { return FServices->MTE ? *FServices->MTE : FMTE->Get(*FParams); }

void TRunContext::RenewMTE(TMTEEnvironment Environment) { FMTE->Renew(*FParams, std::move(Environment)); }

}  // namespace zavek
