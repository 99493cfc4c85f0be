#pragma once
// The project area's services of the control session, installed once at
// start-up: the integrity stages and the metadata facade's computations. A
// project that runs a session hands in its own face with the session start.
//
//   InstallProjectSessionServices(services);
//   ...
//   StartBoundSession(tambrix, silent, nullptr, run);
#include "session/SessionSeams.h"

namespace zavek {

class TMetadataTAMBRIX;
class TRunContext;
class TSessionFacade;
class TSessionIntegrity;

// Fills Integrity and Facade of the services with the program's adapters;
// the rest stays as it is.
void InstallProjectSessionServices(TSessionServices& Services);

// The program's adapters, for the session starts that bind their facade.
TSessionIntegrity& ProjectSessionIntegrity();
TSessionFacade& ProjectSessionFacade();

// A control session in the run's context with the facade bound to the
// program's facade adapter for its duration: true when it ran to its end.
bool StartBoundSession(TMetadataTAMBRIX& Facade, bool Silent, ISessionProject* Project, TRunContext& Context);

}  // namespace zavek
