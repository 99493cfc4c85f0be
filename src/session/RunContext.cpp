/*
 * Points a run at its parameters, services, settings and folders, either borrowed from the caller
 * or owned by the context, so that the accessors work the same way for both.
 */
#include "session/RunContext.h"

namespace zavek {

TRunContext::TRunContext(TAppParams& Params, TSessionServices& Services, TMTESettingsSlot& MTE,
                         TRunFolders& Folders)
    : FParams(&Params), FServices(&Services), FMTE(&MTE), FFolders(&Folders) {}

TRunContext::TRunContext(TAppParams&& Params, TRunFolders::TChoice Folders)
    : TRunContext(std::move(Params), std::move(Folders), SessionServicesDefaults()) {}

// The plain pointers are read from the owning members, which works only while those are declared
// before them in the class.
TRunContext::TRunContext(TAppParams&& Params, TRunFolders::TChoice Folders, const TSessionServices& Services)
    : FOwnParams(new TAppParams(Params.Snapshot())),
      FOwnServices(std::make_unique<TSessionServices>(Services)),
      FOwnMTE(std::make_unique<TMTESettingsSlot>()),
      FOwnFolders(std::make_unique<TRunFolders>(std::move(Folders))),
      FParams(FOwnParams.get()),
      FServices(FOwnServices.get()),
      FMTE(FOwnMTE.get()),
      FFolders(FOwnFolders.get()) {}

TRunContext::~TRunContext() = default;

// Settings named by the services win over the slot; RenewMTE works on the slot alone.
TMTEParams& TRunContext::MTE() { return FServices->MTE ? *FServices->MTE : FMTE->Get(*FParams); }

void TRunContext::RenewMTE(TMTEEnvironment Environment) { FMTE->Renew(*FParams, std::move(Environment)); }

}  // namespace zavek
