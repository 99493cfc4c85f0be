#pragma once
// The progress display of a control session and the small types it speaks in.
// A session reports to whatever shows it through ISessionShow: the progress
// window, or the silent display of an unattended run. The order of the
// operations is part of the contract: both implementations follow it.
#include <cstdint>
#include <string>

#include "vocabulary/SharedTypes.h"

namespace zavek {

class TOperationMetadata;
class TLogger2;
class TMDEOperation;
class TMDEFileInfo;

enum TSessionShowMode : uint8_t {
  ssmWMain,  // a window shows the session
  ssmNo,     // no window: silent run
};

// Status of one operation row of the progress display.
enum enumOperStatus : uint8_t {
  osNoData,        // no input files
  osInOrder,       // waiting
  osInProcessing,
  osCompleted,
  osBreaked,       // stopped by the user
  osSkipped,
  osFictiveStart,  // started although it cannot execute
};

// State of a pooled worker object.
enum TThreadObjectState : uint8_t {
  stSuspended,
  stEmpty,
  stBusy,
  stReady,
  stExecuting,
  stDeprecated,
  stDone,
  stExcepted,
  stTerminated,
};

// One row of the progress tree: an operation with the texts of its columns,
// already formatted for display.
struct TTreeNodeData {
  TMDEOperation* MDEOperation = nullptr;  // not owned
  enumOperStatus OperStatus = osNoData;
  std::string Name;
  std::string TotalFileCount;
  std::string TotalFileSizeSum;
  int32_t FProcessedFileCount = 0;
  std::string ProcessedFileSizeSum;
  std::string ProcessedRecords;
  std::string WarningCount;
  std::string NesootvCount;  // mismatch count
  std::string ErrorCount;
  std::string TimeControl;      // elapsed "hh:mm:ss"
  std::string LeftTimeControl;  // estimated time left
  TDateTime StartTime = 0;
  TDateTime StopTime = 0;

  // FProcessedFileCount as decimal digits.
  std::string ProcessedFileCount() const { return std::to_string(FProcessedFileCount); }
};

// Handle of the display window, the parent of dialogs raised during a
// session; 0 when there is no window.
using TWindowHandle = std::uintptr_t;

// position * 100 / total, 0 when the total is 0 or below; computed without
// overflow for any 64-bit pair.
int32_t ProgressPercent(int64_t total, int64_t position);

// The display is held by shared ownership where the session keeps it; it is
// handed over as a reference, never looked up. Implementations take no locks.
class ISessionShow {
 public:
  virtual ~ISessionShow() = default;

  // 1. ssmWMain for a window, ssmNo for the silent display.
  virtual TSessionShowMode GetSessionShowMode() = 0;
  // 2. Called once before the session is shown.
  virtual void Prepare(TOperationMetadata* runner, TLogger2* logger) = 0;
  // 3, 4. The main caption (window title); empty for the silent display.
  virtual void SetCaption(const std::string& caption) = 0;
  virtual std::string GetCaption() = 0;
  // 5. The control of one file begins.
  virtual void FileStarted(const std::string& fileName, int64_t fileSize) = 0;
  // 6. Text of status panel 0 (stage) or 1 (current file).
  virtual void SetStatusText(const std::string& text, int panel) = 0;
  // 7. Progress inside the current file: size, offset + addend; a start time
  // above zero replaces the display's start time.
  virtual void SetFileProgress(int64_t fileSize, int64_t offset, TDateTime startTime,
                               int64_t offsetAddend) = 0;
  // 8. General progress; also the pair behind GetProtocolPercent.
  virtual void SetProgress(int64_t total, int64_t position) = 0;
  // 9. Main bar to its maximum.
  virtual void ProgressDone() = 0;
  // 10. Counters of the current operation and the total message count.
  virtual void RefreshCounters() = 0;
  // 11. Shows the display modally; the silent display returns 0 at once.
  virtual int32_t ShowModal() = 0;
  // 12. Shows the display without waiting.
  virtual void Show() = 0;
  // 13. End of the session.
  virtual void StopSession(bool value) = 0;
  // 14, 15. The operation's row becomes current / is closed.
  virtual void BeginOperation(TMDEOperation* operation) = 0;
  virtual void EndOperation(TMDEOperation* operation) = 0;
  // 16, 17. A file row under the current operation is added / done.
  virtual void AddFileRow(TMDEOperation* operation, TMDEFileInfo* file) = 0;
  virtual void FileDone(TMDEOperation* operation, TMDEFileInfo* file) = 0;
  // 18. The pair behind GetProtocolPercent (protocol production).
  virtual void SetProtocolProgress(int64_t total, int64_t position) = 0;
  // 19-21. Secondary progress: on the main bar, or on a small own bar.
  virtual void ShowAuxProgress(int64_t maximum, bool ownBar) = 0;
  virtual void HideAuxProgress() = 0;
  virtual void SetAuxPosition(int64_t position) = 0;
  // 22. position * 100 / total of the last progress pair; 0 when total is 0.
  virtual int32_t GetProtocolPercent() = 0;
  // 23, 24. The execution-time operation now running (none when silent).
  virtual void SetCurrentOper(TMDEOperation* operation) = 0;
  virtual TMDEOperation* GetCurrentOper() = 0;
  // 25, 26. The user asked to stop; long loops poll it after each file.
  virtual bool GetBreakExecSns() = 0;
  virtual void SetBreakExecSns(bool value) = 0;
  // 27. Handle of the display window; 0 for the silent display.
  virtual TWindowHandle GetHandle() = 0;
  // 28. The object that implements the display, which the code that started
  // the session frees after ShowModal returns; none for the silent display.
  virtual ISessionShow* GetForm() = 0;
  // 29. Starts or stops the elapsed-time timer.
  virtual void SetTimerEnabled(bool value) = 0;
  // 30, 31. File size and offset stored by SetFileProgress.
  virtual int64_t GetProgressFileSize() = 0;
  virtual int64_t GetProgressFileOffset() = 0;
  // 32, 33. Row of the current operation (none for the silent display).
  virtual void SetCurrentNodeData(TTreeNodeData* data) = 0;
  virtual TTreeNodeData* GetCurrentNodeData() = 0;
};

}  // namespace zavek
