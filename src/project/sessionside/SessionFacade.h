#pragma once
// The metadata facade's computations for a control session: the
// presentation variants of the operations' data sets, the hash sums of the
// result files and the list of unhashed input files, over the run-time
// operations the session hands in. The facade of the session is bound for
// its duration; calls that need no facade state (the variants, the
// unhashed-file list) also serve a session whose facade is not bound, on
// the metadata the session logger was started on.
//
//   TSessionFacade facade;
//   services.Facade = &facade;
//   { TSessionFacadeScope bound(facade, tambrix); SessionStart(tambrix, ...); }
#include <memory>

#include "session/SessionSeams.h"

namespace zavek {

class TLogger2;
class TMetadataTAMBRIX;

class TSessionFacade final : public ISessionFacade {
 public:
  // Logger: the session logger; null means the program's one.
  explicit TSessionFacade(TLogger2* Logger = nullptr);
  ~TSessionFacade() override;

  void TypeOperationsDataCalc() override;
  void TypeOperationDataCalc(TMDEOperation& Operation) override;
  bool TypeOperationDataValid(TMDEOperation& Operation) override;
  // Raises when no facade is bound: the hash sums follow its metadata's
  // operation modes.
  void GetHashSummForDS(TMDEOperation& Operation) override;
  void CheckHashInSession() override;
  bool AnyHashCalculated() override;

  // The facade of the running session; null unbinds.
  void Bind(TMetadataTAMBRIX* Facade) { FBound = Facade; }
  TMetadataTAMBRIX* Bound() const { return FBound; }

 private:
  TMDOMetadata* SessionMetadata() const;

  TLogger2* FLogger;
  TMetadataTAMBRIX* FBound = nullptr;
};

// Binds a facade to the session facade for a scope, and restores the one
// bound before; no adapter: nothing to bind.
class TSessionFacadeScope {
 public:
  TSessionFacadeScope(TSessionFacade& Adapter, TMetadataTAMBRIX& Facade) : TSessionFacadeScope(&Adapter, Facade) {}
  TSessionFacadeScope(TSessionFacade* Adapter, TMetadataTAMBRIX& Facade)
      : FAdapter(Adapter), FBefore(Adapter ? Adapter->Bound() : nullptr) {
    if (FAdapter) FAdapter->Bind(&Facade);
  }
  ~TSessionFacadeScope() {
    if (FAdapter) FAdapter->Bind(FBefore);
  }
  TSessionFacadeScope(const TSessionFacadeScope&) = delete;
  TSessionFacadeScope& operator=(const TSessionFacadeScope&) = delete;

 private:
  TSessionFacade* FAdapter;
  TMetadataTAMBRIX* FBefore;
};

}  // namespace zavek
