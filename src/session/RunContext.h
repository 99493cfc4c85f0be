#pragma once
// What one run of the program reads, in one object that start-up makes and
// hands down by reference: the run parameters, the session services, the
// session logger, the pipeline settings, the state of the run's database
// connection and the run's folders. A session takes all six from the context
// it is given, so two contexts in one process (two sessions of an automation
// server, two tests) keep their parameters, services, settings, connections
// and session folders apart, and each follows the stage of its own session.
// The application object carries the context its sessions run in
// (app/ApplicationInit.h), so the windows and automation objects built over
// it reach their run through it.
//
//   TRunContext run(params, SessionServices(), ProgramMTE(), ProgramFolders());  // start-up
//   TRunContext own(run.Params().Snapshot(), run.Folders().Choice());  // a second run: its own copies
//   SessionStart(facade, /*Silent=*/true, nullptr, own);
//
// The program's context works on the parameters start-up filled, because
// the windows and automation clients change them between sessions (the
// work mode) and start-up's listeners follow them there;
// a context of its own holds a snapshot and services of its own, and makes
// its own pipeline settings from that snapshot. Nothing changes the
// parameters while a session runs: the session and everything below it
// take them as const TAppParams&. The connection state is no parameter:
// every context holds its own, which its connection tests, its block
// writers and its windows share, and which no other context's reach. The
// folders are the program's for the program's run (the settings change them
// there); a context of its own starts at the output and service folders it
// is given and makes session folders no other context sees. Its services
// start as a copy of those it is given, so an area above the session whose
// adapters hold a session's state (the project's integrity stages and
// facade) installs adapters of the run's own into them, which the context
// keeps (KeepServicesPart).
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "services/AppParams.h"
#include "services/DbConnectionState.h"
#include "services/RunFolders.h"
#include "session/MTEParams.h"
#include "session/SessionSeams.h"

namespace zavek {

class TLogger2;

// What an area above the session keeps for the services of one run alone:
// the adapters that the services' interface pointers point at. The run owns
// it, so that the services of a second run never reach the first's.
class IRunServicesPart {
 public:
  virtual ~IRunServicesPart() = default;
};

class TRunContext {
 public:
  // The program's run: over the parameters, services, pipeline settings and
  // folders start-up filled, which must outlive the context.
  TRunContext(TAppParams& Params, TSessionServices& Services, TMTESettingsSlot& MTE, TRunFolders& Folders);
  // A run of its own: the parameters as Snapshot copies them, folders of its
  // own at the output and service folders chosen (no session folder yet), a
  // copy of Services (none: empty services but the window-less display).
  TRunContext(TAppParams&& Params, TRunFolders::TChoice Folders);
  TRunContext(TAppParams&& Params, TRunFolders::TChoice Folders, const TSessionServices& Services);
  ~TRunContext();
  TRunContext(const TRunContext&) = delete;
  TRunContext& operator=(const TRunContext&) = delete;

  // Changes belong to the owner of the run between its sessions.
  TAppParams& Params() { return *FParams; }
  const TAppParams& Params() const { return *FParams; }
  TSessionServices& Services() { return *FServices; }
  const TSessionServices& Services() const { return *FServices; }

  // Whether the run reaches its database: set by the run's connection tests,
  // cleared by a writer of the run that loses its connection.
  TDbConnectionState& DBConnection() { return FDBConnection; }
  const TDbConnectionState& DBConnection() const { return FDBConnection; }

  // Where the run writes: its output, service and session folders.
  TRunFolders& Folders() { return *FFolders; }
  const TRunFolders& Folders() const { return *FFolders; }

  // The stage of the run's session as the automation property Status reports
  // it (TLogicControlStatus, session/ControlSession.h): the session writes it,
  // the automation side reads it from its own thread.
  std::atomic<uint8_t>& LogicControlStatus() { return FLogicControlStatus; }
  const std::atomic<uint8_t>& LogicControlStatus() const { return FLogicControlStatus; }

  // Keeps Part, which the run's services point into, for the run's lifetime.
  void KeepServicesPart(std::unique_ptr<IRunServicesPart> Part) { FServicesParts.push_back(std::move(Part)); }

  // The session logger; none: the program's (GlobalLogger2).
  TLogger2* Logger() const { return FLogger; }
  void SetLogger(TLogger2* Logger) { FLogger = Logger; }

  // The pipeline settings: those the services name, else the run's (the
  // program's for the program's run), made over its parameters.
  TMTEParams& MTE();
  // Makes the run's pipeline settings anew over its parameters as they now
  // stand (the program's for the program's run).
  void RenewMTE(TMTEEnvironment Environment);

 private:
  std::unique_ptr<TAppParams> FOwnParams;
  std::unique_ptr<TSessionServices> FOwnServices;
  std::unique_ptr<TMTESettingsSlot> FOwnMTE;
  std::unique_ptr<TRunFolders> FOwnFolders;
  TAppParams* FParams;
  TSessionServices* FServices;
  TMTESettingsSlot* FMTE;
  TRunFolders* FFolders;
  std::vector<std::unique_ptr<IRunServicesPart>> FServicesParts;
  TLogger2* FLogger = nullptr;
  TDbConnectionState FDBConnection;
  std::atomic<uint8_t> FLogicControlStatus{0};
};

// The services a run of its own starts with: those of a program with no
// areas above the session (the window-less display, the load-time estimate,
// the copy of the input files).
TSessionServices SessionServicesDefaults();

}  // namespace zavek
