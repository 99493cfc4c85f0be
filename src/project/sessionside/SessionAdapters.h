#pragma once
// The project area's services of the control session: the integrity stages
// and the metadata facade's computations. Each run's services have adapters
// of their own, so that two sessions in one process keep their stages'
// findings and their bound facades apart: the program's are made with the
// program's services, a run of its own installs its own, which its context
// keeps. A project that runs a session hands in its own face with the
// session start.
//
//   InstallProjectSessionServices(run);                  // a run of its own
//   ...
//   StartBoundSession(tambrix, silent, nullptr, run);    // binds run's facade
#include "project/sessionside/SessionFacade.h"
#include "project/sessionside/SessionIntegrity.h"
#include "session/RunContext.h"

namespace zavek {

class TMetadataTAMBRIX;

// The integrity stages and the facade adapter of one run's services.
class TProjectSessionAdapters final : public IRunServicesPart {
 public:
  // Logger: the run's session logger; null means the program's one.
  explicit TProjectSessionAdapters(TLogger2* Logger = nullptr) : FIntegrity(Logger), FFacade(Logger) {}
  // Fills Integrity and Facade of Services with these adapters; the rest
  // stays as it is.
  void Install(TSessionServices& Services);

 private:
  TSessionIntegrity FIntegrity;
  TSessionFacade FFacade;
};

// Installs adapters of the run's own, for its session logger, into its
// services; the run keeps them.
void InstallProjectSessionServices(TRunContext& Run);

// The facade adapter the run's services reach; null when they reach none
// or another kind (a test's fake).
TSessionFacade* ProjectSessionFacade(TRunContext& Run);

// A control session in the run's context with the facade bound to the run's
// facade adapter for its duration: true when it ran to its end.
bool StartBoundSession(TMetadataTAMBRIX& Facade, bool Silent, ISessionProject* Project, TRunContext& Context);

}  // namespace zavek
