#pragma once
// What the folder scan and the unpacking of compressed tars need of the
// application object above them: its update state, its progress display
// (which may stop the worker it was given) and the refresh of the main
// window's source tree. The application installs it; without one the workers
// run quietly. Implementations are called from worker threads and pass what
// touches the window to the main thread themselves.
#include <cstdint>
#include <string>

namespace zavek {

class TWorkerThread;

class IScanApplication {
 public:
  virtual ~IScanApplication() = default;
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;
  // Stopper: the worker the display's stop button ends (may be null).
  virtual void BeginProgress(int32_t Max, const std::string& Caption, TWorkerThread* Stopper) = 0;
  virtual void SetProgressCaption(const std::string& Caption) = 0;
  // 0 is one step.
  virtual void IncProgress(int32_t Value) = 0;
  virtual void EndProgress() = 0;
  // The main window's step-3 source tree has new rows.
  virtual void ResetScrollBars() = 0;
};

// The installed application (not owned), or nullptr.
IScanApplication* ScanApplication();
IScanApplication* SetScanApplication(IScanApplication* App);

}  // namespace zavek
