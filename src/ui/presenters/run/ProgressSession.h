#pragma once
// What the progress window reads of the control session it shows and what
// it asks of it, as one narrow interface: the rows to build, the counters of
// the session's logger, the break and pause flags of the session
// parameters, the run itself and the viewers opened at its end. The window
// binding gives the adapter over the session runner (ProgressRunner.h); the
// tests give a fake. Operations and files are the session's own objects and
// are only compared and handed back, never looked into, by the window.
#include <cstdint>
#include <string>
#include <vector>

#include "vocabulary/RunVocabulary.h"
#include "vocabulary/SessionShow.h"

namespace zavek {

// One data set of an operation as the progress table opens it.
struct TProgressDataSet {
  std::string Name;
  int64_t FileCount = 0;
  int64_t FileSizeSum = 0;
};

struct TProgressOperation {
  TMDEOperation* Operation = nullptr;
  std::vector<TProgressDataSet> DataSets;
};

// The message counts of one operation: warnings, mismatches and the
// significant ones (the prefixes "S").
struct TProgressOperationCounts {
  int64_t Warnings = 0;
  int64_t Mismatches = 0;
  int64_t Significant = 0;
};

class IProgressSession {
 public:
  virtual ~IProgressSession() = default;

  // The runner and logger the session display was prepared with.
  virtual void Bind(TOperationMetadata* /*Runner*/, TLogger2* /*Logger*/) {}

  // ---- What the table shows
  // The executable operations in order with their controlled data sets.
  virtual std::vector<TProgressOperation> Operations() = 0;
  virtual bool CanExec(TMDEOperation* Operation) = 0;
  // The operation has controlled data sets, and one of them has a file.
  virtual bool HasDataSets(TMDEOperation* Operation) = 0;
  virtual bool HasFiles(TMDEOperation* Operation) = 0;
  // Folder and name of a data file, and its size.
  virtual std::string FileName(TMDEFileInfo* File) = 0;
  virtual int64_t FileSize(TMDEFileInfo* File) = 0;

  // ---- The logger's counters
  // Records of the logger's current operation; none: no current operation.
  virtual int64_t CurrentRecords() = 0;
  virtual bool HasCurrentOperationLog() = 0;
  // The XML validation's read elements and errors.
  virtual int64_t XmlElements() = 0;
  virtual int64_t XmlErrors() = 0;
  virtual TProgressOperationCounts OperationCounts(TMDEOperation* Operation) = 0;
  // The session's significant messages of the reserved kinds.
  virtual int64_t SignificantReserved() = 0;
  virtual int64_t TotalMessages() = 0;

  // ---- The session parameters
  virtual bool BreakRead() = 0;
  virtual bool BreakExecSns() = 0;
  // What a user's stop does: reading stops and the session breaks off.
  virtual void Break() = 0;
  virtual void SetPaused(bool Paused) = 0;
  virtual enumModeControl Stage() = 0;
  // A session the runner gave up on an internal failure: its message, which
  // the runner logged already; empty when it ran to its end or was broken.
  virtual std::string FailureText() = 0;
  // Protocols are formed (the runner's stage 5).
  virtual bool ProtocolsFormed() = 0;
  virtual bool AutoClose() = 0;
  // The window closes itself at the end of an unattended run ("-NOSTOP").
  virtual bool CloseWhenDone() = 0;
  virtual bool IsThreadMode() = 0;

  // ---- What the window does with the session
  // Runs the whole session with the window as its display; may raise.
  virtual void Run(ISessionShow& Show) = 0;
  // After a failure escaped the run: the runner forgets its active operation
  // and closes the logger; its own failures are not reported.
  virtual void AfterFailure() = 0;
  // After the run: the project's result when the session was not broken, the
  // protocol-view flag.
  virtual void AfterRun() = 0;
  // A running archive extraction is abandoned.
  virtual void AbortExtraction() = 0;
  // The session statistics file of the session folder ("StatInfo.xml").
  virtual void SaveStatInfo() = 0;
  // The window closed: no worker stays paused, the runner's stage is reset.
  virtual void WindowClosed() = 0;
  // The protocol file and its appendices; none when it is not there.
  virtual std::vector<std::string> ProtocolFiles() = 0;
  virtual void ShowProtocol(const std::vector<std::string>& Entries, TWindowHandle Parent) = 0;
  virtual void ShowStatistics(TWindowHandle Parent) = 0;
};

}  // namespace zavek
