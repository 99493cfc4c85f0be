#pragma once
// The project area's services of the control session, installed once at
// start-up: the integrity stages and the metadata facade's computations. A
// project that runs a session hands in its own face with the session start.
//
//   InstallProjectSessionServices();
//   ...
//   TSessionFacadeScope bound(ProjectSessionFacade(), tambrix);
//   SessionStart(tambrix, silent, nullptr);
#include "session/SessionSeams.h"

namespace zavek {

class TSessionFacade;
class TSessionIntegrity;

// Fills Integrity and Facade of the services with the program's adapters;
// the rest stays as it is.
void InstallProjectSessionServices(TSessionServices& Services = SessionServices());

// The program's adapters, for the session starts that bind their facade.
TSessionIntegrity& ProjectSessionIntegrity();
TSessionFacade& ProjectSessionFacade();

}  // namespace zavek
