#pragma once
// The run of one operation after its stages and preliminary indexes: the XSD
// validation of its XML files when the operation modes ask for it, then the
// logical control of its records, multi-threaded through the block pipeline
// or single-threaded, and the load-time estimate where data go to the OLM
// system. The three kinds of run are reached through the session services.
//
//   RunOperation(operation, metadata, logger, context);
#include <functional>
#include <memory>

#include "session/SessionSeams.h"

namespace zavek {

class TLogger2;
class TMDEOperation;
class TMDOMetadata;
class TRunContext;

class TOperationRun {
 public:
  TOperationRun(TMDEOperation& Operation, TMDOMetadata& Metadata, TLogger2& Logger, TRunContext& Context);

  TMDEOperation& Operation() const { return FOperation; }
  TMDOMetadata& Metadata() const { return FMetadata; }

  // Passes EDBStructureError, EZavekException and EExceptionSkipBlock on;
  // any other failure comes wrapped in the operation's text.
  void Run();
  // A SPLIT, JOIN or CONV operation none of whose data sets has an index.
  bool CanRunThreaded() const;

 private:
  void RunSimple();
  // The XSD validation loads no rows into the database: when the
  // operation's rows would go there, the log says so once.
  void TellNothingLoads(const char* Run);
  // The run's database around a run of its blocks: when the operation's
  // rows go to a connected database, it is prepared (PrepareDB), Ready
  // runs, then the before-load script, Body, the after-load script and the
  // finishing step (UnPrepareDB), the last two also when the script or Body
  // failed.
  void RunWithDB(const std::function<void()>& Ready, const std::function<void()>& Body);
  void RunThreads();
  void RunSAXParsing();
  ISessionShow* Show() const;

  TMDEOperation& FOperation;
  TMDOMetadata& FMetadata;
  TLogger2& FLogger;
  TRunContext& FContext;
  TSessionServices& FServices;
  std::unique_ptr<ISessionRunKinds> FOwnKinds;
};

// Runs the operation through a TOperationRun made for it.
void RunOperation(TMDEOperation& Operation, TMDOMetadata& Metadata, TLogger2& Logger, TRunContext& Context);

}  // namespace zavek
