/*
 * Gives a run its own integrity and facade adapters and starts sessions with a metadata facade
 * bound to the run's adapter.
 */
#include "project/sessionside/SessionAdapters.h"

#include "session/ControlSession.h"

namespace zavek {

void TProjectSessionAdapters::Install(TSessionServices& Services) {
  // The services get plain pointers to members, so this object must live as long as they are used.
  Services.Integrity = &FIntegrity;
  Services.Facade = &FFacade;
}

void InstallProjectSessionServices(TRunContext& Run) {
  auto adapters = std::make_unique<TProjectSessionAdapters>(Run.Logger());
  adapters->Install(Run.Services());
  // Moving the owner leaves the adapters at their heap address, so the pointers installed just
  // before stay valid.
  Run.KeepServicesPart(std::move(adapters));
}

TSessionFacade* ProjectSessionFacade(TRunContext& Run) { return dynamic_cast<TSessionFacade*>(Run.Services().Facade); }

bool StartBoundSession(TMetadataTAMBRIX& Facade, bool Silent, ISessionProject* Project, TRunContext& Context) {
  // The scope's destructor restores the earlier binding also when SessionStart throws.
  TSessionFacadeScope bound(ProjectSessionFacade(Context), Facade);
  return SessionStart(Facade, Silent, Project, Context);
}

}  // namespace zavek
