#pragma once
// The control run a client starts (ILogicControl.Start) on the application
// object's current project, and the figures of its session display.
#include <cstdint>
#include <string>
#include <vector>

#include "automation/core/AutoSeams.h"
#include "platform/Mutex.h"

namespace zavek {

class ISessionShow;
class TAppParams;
class TMDApplicationInit;
class TMDOMetadata;
class TMDOSessionParams;
class TMDProject;
struct TSessionServices;

// The stop of a client's run from outside its calls (a stop signal, the end
// of the bus): the session under way breaks off at its next record or block,
// as its progress window's stop button breaks it; one that begins after the
// stop breaks off at once. Any thread may stop; the control run tells the
// sessions that begin and end on the main thread.
class TAutoRunStop {
 public:
  void Stop();
  // Whether a stop has broken a session off.
  bool Broke() const;

 private:
  friend class TAutoControlRun;
  // The session parameters of the session that begins; null once it ends.
  void Running(TMDOSessionParams* Params);

  mutable TMutex FLock;
  TMDOSessionParams* FRunning = nullptr;  // under the lock, as the rest
  bool FStopped = false;
  bool FBroke = false;
};

class TAutoControlRun final : public IAutoControlRun {
 public:
  // The run parameters the client sets (IAppParams) are those of app's run
  // context; stop: what breaks a run off from outside (none: nothing does),
  // outlives this object.
  TAutoControlRun(TMDApplicationInit& app, TAutoRunStop* stop);
  // The project's run with its preparation, its protocols showing what the
  // client's run parameters ask for; raises without a current project.
  bool Run() override;
  int64_t FullSize() override;
  int64_t ProcessedSize() override;
  int32_t ProtocolPercent() override;
  std::string ProtocolNameDM() override;
  std::vector<std::string> ProtocolNameDMApp() override;
  // Main thread, at a session's stage: a session of this run begins (its
  // structure loaded for it) or ends, and the stop follows it.
  void SessionStage(bool begins, bool ends);

 private:
  TMDProject& Project();
  void EndRun();
  // The metadata structure the project runs on; raises when none is loaded.
  TMDOMetadata& Metadata();
  // The session display, none outside a run with one.
  ISessionShow* Display();

  TMDApplicationInit& FApp;
  const TAppParams& FParams;
  TAutoRunStop* FStop;
  bool FInRun = false;
};

// The statistics viewer through the statistics plug-in, bound for the call
// and let go after it.
class TAutoStatistics final : public IAutoStatistics {
 public:
  // Over the services of the served run, whose main thread makes the
  // plug-in's statistics object; they outlive the object.
  explicit TAutoStatistics(const TSessionServices& Services) : FServices(Services) {}
  // Raises the plug-in's text when it cannot serve or the file did not read.
  void ShowTreeStatistic(const std::string& fileName, TAppMode mode) override;

 private:
  const TSessionServices& FServices;
};

}  // namespace zavek
