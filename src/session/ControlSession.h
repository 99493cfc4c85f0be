#pragma once
// The control session: the session start on the metadata facade, and the
// session runner with its three integrity stages, the executability rules of
// the operations, the run of every executable operation with its log lines
// and message tallies, the protocols and the end of the session. Everything
// runs on the main thread; what stands above this area (integrity checks,
// protocols, the project, the database, the progress window) is reached
// through the session services.
//
//   SessionStart(facade, /*Silent=*/true, nullptr, run);   // batch run
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "session/RunContext.h"
#include "session/SessionSeams.h"

namespace zavek {

class TLogger2;
class TLoggerOperationListView;
class TLoggerOperationView;
class TMDEOperation;
class TMDEOperations;
class TMDOMetadata;
class TMetadataTAMBRIX;
class TOperationData;

// The session's progress as the automation property Status reports it.
enum TLogicControlStatus : uint8_t {
  soLCUnknown = 0,
  soLCPrepare = 1,
  soLCExecute = 2,
  soLCDone = 3,
  soLCProtStart = 4,
  soLCProtStop = 5,
};
// Each run keeps its own (TRunContext::LogicControlStatus).

class TOperationMetadata {
 public:
  // The session logger is the context's (the program's when it names none).
  TOperationMetadata(TMetadataTAMBRIX& Facade, TRunContext& Context);
  ~TOperationMetadata();
  TOperationMetadata(const TOperationMetadata&) = delete;
  TOperationMetadata& operator=(const TOperationMetadata&) = delete;

  // The project that started the session; none for a batch start.
  ISessionProject* fMDProject = nullptr;

  // The session. Form is the progress window when it runs the session; all
  // progress goes to the session parameters' display.
  void OperationsRun(ISessionShow* Form);
  void OperationsCanExecCalc_BeforeStart();
  int32_t OperationsCanExecCount() const;

  TMetadataTAMBRIX& Facade() const { return FMDTambrix; }
  TRunContext& Context() const { return FContext; }

 private:
  TMDOMetadata& MD() const;
  TMDEOperations& Ops() const;
  ISessionShow& Show() const;
  TLoggerOperationView& View(TMDEOperation& Op) const;
  // The display's own break, or the session's (a stop signal of a batch run
  // sets only that one), ends the physical stage.
  bool StageBreak() const;

  bool CheckOutputDirs();
  void OperLogStart(TMDEOperation& Op, enumModeControl MC);
  void OperLogStopGuarded();
  void AgentGetInfo();

  // The steps of a session, in their order: the logger starts over the
  // operations, the three integrity stages decide which operations run, the
  // operations run, and the session ends with its protocols. A session that
  // fails on the way ends with the failure's text (Inner) in the log.
  void StartSessionLogger(TMDEOperations& Operations);
  void RunIntegrityStages(TMDEOperations& Operations);
  void LogControlSettings();
  // The session's stage for automation clients, told to whoever follows it.
  void SetStatus(TLogicControlStatus s);
  void RunOperations(TMDEOperations& Operations, ISessionShow* Form);
  void FinishSession(TMDEOperations& Operations, ISessionShow& SessionShow);
  // Ends a session that failed; a failure of the database keeps its own
  // texts, any other is logged as a program error.
  void EndFailedSession(const std::string& Inner, bool DatabaseFailure = false);

  void RunOneOperation(int32_t Index, ISessionShow* Form);
  void RunOperationSteps(TMDEOperation& Op, TOperationData& Data);
  void MakeTallies(TOperationData& Data);
  void MakeProtocols();
  void SetOutputTemplates(TMDEOperation& Op);

  // Stages. Stages 2 and 3 run one check per executable operation between
  // their start and finish lines; an operation that fails critically drops
  // out of the session.
  struct TStageTexts {
    const char* Start;
    const char* Finish;
    const char* OperationFailure;
  };
  void StageOverOperations(const TStageTexts& Texts, enumModeControl MC,
                           const std::function<void(TMDEOperation&)>& Check);
  void PhysicalIntegrity();
  void LogicalIntegrityFiles();
  void OperationLogicalIntegrity();

  // File lists and executability.
  void SetFilesChecked(bool Value);
  void DeleteUncheckedFiles();
  void ApplyFileLogicControl();
  void SetDataSetsFinished(TMDEOperation& Op, bool Value);
  void SetAllCanExec(bool Value);
  void CanExecByOperationType();
  void CanExecByFiles();
  void CanExecByTypeOperationData();

  TMetadataTAMBRIX& FMDTambrix;
  TSessionServices& FServices;
  const TAppParams& FParams;
  TLogger2& FLogger;
  TRunContext& FContext;
  std::unique_ptr<TLoggerOperationListView> FViews;
  bool FLoggerStopped = false;
};

// The last log line of a session that a stop broke off.
inline constexpr const char* SessionBrokenText = "Выполнение сеанса контроля ПРЕРВАНО пользователем!";

// Runs a session on the facade's metadata in the run's context: true when it
// ran to its end without a user break of the session.
bool SessionStart(TMetadataTAMBRIX& Facade, bool Silent, ISessionProject* Project, TRunContext& Context);

}  // namespace zavek
