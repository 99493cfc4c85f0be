/*
 * Runs the integrity stages of a control session. Each call builds a new TControlIntegrity on the
 * session logger and, for the stages that work on files, a TShowDisplay that passes progress out
 * and stop requests in. Both end with the call, so what must outlast a stage is kept in members:
 * FSessionStop goes to each checker, and FFilesNotAvailable collects a finding across operations.
 */
#include "project/sessionside/SessionIntegrity.h"

#include "Common/strdll/StrDll.h"
#include "integrity/ControlIntegrity.h"
#include "logging/Logger2.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDOSession.h"
#include "platform/Exception.h"
#include "platform/MessageQueue.h"
#include "runtime/MDEOperation.h"

namespace zavek {
namespace {

// The session display as the stages use it. A stop is the display's own
// break or the session's (which a stop signal of a batch run sets alone).
class TShowDisplay final : public IIntegrityDisplay {
 public:
  // Queue and Metadata may be null and are tested at use. Nothing is owned, so all three must
  // outlive the stage that uses the display.
  TShowDisplay(ISessionShow& Show, TMessageQueue* Queue, const TMDOMetadata* Metadata)
      : FShow(Show), FQueue(Queue), FMetadata(Metadata) {}
  std::string GetCaption() override { return FShow.GetCaption(); }
  void SetCaption(const std::string& caption) override { FShow.SetCaption(caption); }
  void SetStatusText(const std::string& text, int panel) override { FShow.SetStatusText(text, panel); }
  void ShowAuxProgress(int64_t maximum) override { FShow.ShowAuxProgress(maximum, true); }
  void SetAuxPosition(int64_t position) override { FShow.SetAuxPosition(position); }
  void HideAuxProgress() override { FShow.HideAuxProgress(); }
  bool StopRequested() override {
    // Without metadata only the display's own break can stop the stage.
    return FShow.GetBreakExecSns() || (FMetadata && FMetadata->SessionParams().BreakExecSns.load());
  }
  void ProcessMessages() override {
    // With no queue the call does nothing, and messages wait while the stage runs.
    if (FQueue) FQueue->ProcessMessages();
  }

 private:
  ISessionShow& FShow;
  TMessageQueue* FQueue;
  const TMDOMetadata* FMetadata;
};

}  // namespace

TSessionIntegrity::TSessionIntegrity(TLogger2* Logger) : FLogger(Logger) {}

// The logger given at construction goes before the program's. With neither it throws, so a stage
// fails before any checker is built and needs no null test of its own.
TLogger2& TSessionIntegrity::Logger() const {
  if (FLogger) return *FLogger;
  if (TLogger2* global = GlobalLogger2()) return *global;
  throw Exception("Журнал сеанса контроля не запущен.");
}

void TSessionIntegrity::PhysicalIntegrityFiles(TMDEOperation& Operation, ISessionShow& Show, TMessageQueue* MainQueue) {
  TControlIntegrity checker(Logger(), Operation.Metadata(), GlobalStrDll(), FSessionStop);
  TShowDisplay display(Show, MainQueue, Operation.Metadata());
  checker.PhysicalIntegrityFiles(Operation, &display);
  // Set but not cleared here, so a later operation whose files are all available does not wipe out
  // the finding of an earlier one.
  if (checker.FilesNotAvailable()) FFilesNotAvailable = true;
}

void TSessionIntegrity::PhysicalIntegrityFilesUnknown(ISessionShow& Show, TMessageQueue* MainQueue) {
  // There is no operation to supply the metadata, so it is taken from the logger, for the checker
  // and the display alike.
  TLogger2& logger = Logger();
  TControlIntegrity checker(logger, logger.FMetadata, GlobalStrDll(), FSessionStop);
  TShowDisplay display(Show, MainQueue, logger.FMetadata);
  checker.PhysicalIntegrityFilesUnknown(&display);
}

void TSessionIntegrity::LogicalIntegrityFiles(TMDEOperation& Operation, ISessionShow& Show, TMessageQueue* MainQueue) {
  TControlIntegrity checker(Logger(), Operation.Metadata(), GlobalStrDll(), FSessionStop);
  TShowDisplay display(Show, MainQueue, Operation.Metadata());
  checker.LogicalIntegrityFiles(Operation, &display);
}

// Has no display, so this stage reports no progress through one and gets no stop request from it;
// FSessionStop is still handed over.
void TSessionIntegrity::LogicalIntegrity(TMDEOperation& Operation) {
  TControlIntegrity checker(Logger(), Operation.Metadata(), GlobalStrDll(), FSessionStop);
  checker.LogicalIntegrity(Operation);
}

}  // namespace zavek
