#pragma once
// The integrity stages of a control session, as the session runner calls
// them: each stage runs on the run-time operation with the session logger
// the runner opened the operation's logger files in, and shows itself on the
// session display.
//
//   TSessionIntegrity integrity;            // the program's session logger
//   services.Integrity = &integrity;
#include "session/SessionSeams.h"

namespace zavek {

class TLogger2;

class TSessionIntegrity final : public ISessionIntegrity {
 public:
  // Logger: the session logger the runner opens the operations' logger files
  // in; null means the program's one.
  explicit TSessionIntegrity(TLogger2* Logger = nullptr);

  bool FilesNotAvailable() const override { return FFilesNotAvailable; }
  void SetFilesNotAvailable(bool Value) override { FFilesNotAvailable = Value; }
  void PhysicalIntegrityFiles(TMDEOperation& Operation, ISessionShow& Show, TMessageQueue* MainQueue) override;
  // The unknown files of the metadata the session logger was started on;
  // the last step before the logical stages of a session.
  void PhysicalIntegrityFilesUnknown(ISessionShow& Show, TMessageQueue* MainQueue) override;
  void LogicalIntegrityFiles(TMDEOperation& Operation, ISessionShow& Show, TMessageQueue* MainQueue) override;
  void LogicalIntegrity(TMDEOperation& Operation) override;

  bool SessionStop() const override { return FSessionStop; }
  void SetSessionStop(bool Value) override { FSessionStop = Value; }

 private:
  TLogger2& Logger() const;

  TLogger2* FLogger;
  bool FFilesNotAvailable = false;
  bool FSessionStop = false;
};

}  // namespace zavek
