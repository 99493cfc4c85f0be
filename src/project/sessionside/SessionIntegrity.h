#pragma once
// The integrity stages of a control session over the session's own objects.
// The integrity checker works on plain views of an operation; this adapter
// builds them from the run-time operation before each stage, registers the
// findings through the session logger's main agent into the current
// operation's logger files, and hands back what the stages changed: the
// operation's CanExec and the data sets' presentation variants. The files'
// Checked need no hand-back: the views point at the run-time files.
//
//   TSessionIntegrity integrity;            // the program's session logger
//   SessionServices().Integrity = &integrity;
#include "session/SessionSeams.h"

namespace zavek {

class TLogger2;
class TMessageQueue;

class TSessionIntegrity final : public ISessionIntegrity {
 public:
  // Logger: the session logger the runner opens the operations' logger files
  // in; null means the program's one. MainQueue: served where a stage lets
  // pending messages through; null means the session services' one.
  explicit TSessionIntegrity(TLogger2* Logger = nullptr, TMessageQueue* MainQueue = nullptr);

  bool FilesNotAvailable() const override { return FFilesNotAvailable; }
  void SetFilesNotAvailable(bool Value) override { FFilesNotAvailable = Value; }
  void PhysicalIntegrityFiles(TMDEOperation& Operation, ISessionShow& Show) override;
  // The unknown files of the metadata the session logger was started on;
  // the last step before the logical stages of a session.
  void PhysicalIntegrityFilesUnknown(ISessionShow& Show) override;
  void LogicalIntegrityFiles(TMDEOperation& Operation, ISessionShow& Show) override;
  void LogicalIntegrity(TMDEOperation& Operation) override;

  bool SessionStop() const override { return FSessionStop; }
  void SetSessionStop(bool Value) override { FSessionStop = Value; }

 private:
  TLogger2& Logger() const;
  TMessageQueue* MainQueue() const;

  TLogger2* FLogger;
  TMessageQueue* FMainQueue;
  bool FFilesNotAvailable = false;
  bool FSessionStop = false;
};

}  // namespace zavek
