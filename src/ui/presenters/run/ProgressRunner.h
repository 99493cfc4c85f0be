#pragma once
// The progress window's view of a real control session: the session runner
// (TOperationMetadata) with its metadata, executable operations and
// session parameters, the session's logger, and the viewer plug-ins that
// open the protocol and the statistics.
//
//   TRunnerProgressSession session(runner);
//   TProgressPresenter progress(session, services, view);
//   progress.Prepare(&runner, logger);   // binds the logger too
#include "ui/presenters/run/ProgressSession.h"

namespace zavek {

class TMDEOperations;
class TMDOMetadata;
class TMDOSessionParams;

class TRunnerProgressSession final : public IProgressSession {
 public:
  explicit TRunnerProgressSession(TOperationMetadata& Runner);

  void Bind(TOperationMetadata* Runner, TLogger2* Logger) override;
  std::vector<TProgressOperation> Operations() override;
  bool CanExec(TMDEOperation* Operation) override;
  bool HasDataSets(TMDEOperation* Operation) override;
  bool HasFiles(TMDEOperation* Operation) override;
  std::string FileName(TMDEFileInfo* File) override;
  int64_t FileSize(TMDEFileInfo* File) override;
  int64_t CurrentRecords() override;
  bool HasCurrentOperationLog() override;
  int64_t XmlElements() override;
  int64_t XmlErrors() override;
  TProgressOperationCounts OperationCounts(TMDEOperation* Operation) override;
  int64_t SignificantReserved() override;
  int64_t TotalMessages() override;
  bool BreakRead() override;
  bool BreakExecSns() override;
  void Break() override;
  void SetPaused(bool Paused) override;
  enumModeControl Stage() override;
  std::string FailureText() override;
  bool ProtocolsFormed() override;
  bool AutoClose() override;
  bool CloseWhenDone() override;
  bool IsThreadMode() override { return false; }
  void Run(ISessionShow& Show) override;
  void AfterFailure() override;
  void AfterRun() override;
  void AbortExtraction() override {}
  void SaveStatInfo() override;
  void WindowClosed() override;
  std::vector<std::string> ProtocolFiles() override;
  void ShowProtocol(const std::vector<std::string>& Entries, TWindowHandle Parent) override;
  void ShowStatistics(TWindowHandle Parent) override;

 private:
  TMDOMetadata* Metadata() const;
  TMDOSessionParams* Params() const;
  TMDEOperations* Ops() const;
  TOperationMetadata* FRunner;
  TLogger2* FLogger = nullptr;
  std::string FErrInfoBefore;
};

}  // namespace zavek
