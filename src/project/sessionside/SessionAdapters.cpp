#include "project/sessionside/SessionAdapters.h"

#include "project/sessionside/SessionFacade.h"
#include "project/sessionside/SessionIntegrity.h"
#include "session/ControlSession.h"

namespace zavek {

TSessionIntegrity& ProjectSessionIntegrity() {
  static TSessionIntegrity integrity;
  return integrity;
}

TSessionFacade& ProjectSessionFacade() {
  static TSessionFacade facade;
  return facade;
}

void InstallProjectSessionServices(TSessionServices& Services) {
  Services.Integrity = &ProjectSessionIntegrity();
  Services.Facade = &ProjectSessionFacade();
}

bool StartBoundSession(TMetadataTAMBRIX& Facade, bool Silent, ISessionProject* Project, TRunContext& Context) {
  TSessionFacadeScope bound(ProjectSessionFacade(), Facade);
  return SessionStart(Facade, Silent, Project, Context);
}

}  // namespace zavek
