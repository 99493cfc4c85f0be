#pragma once
// The session display as the integrity stages of a control session use it;
// the session runner plugs the session's own display in. Everything else
// the stages need they take directly: the run-time operation, the session
// logger and the metadata.
#include <cstdint>
#include <string>

namespace zavek {

// The session display, as far as the stages use it.
class IIntegrityDisplay {
 public:
  virtual ~IIntegrityDisplay() = default;
  virtual std::string GetCaption() = 0;
  virtual void SetCaption(const std::string& caption) = 0;
  virtual void SetStatusText(const std::string& text, int panel) = 0;
  // The extra bar in the status line.
  virtual void ShowAuxProgress(int64_t maximum) = 0;
  virtual void SetAuxPosition(int64_t position) = 0;
  virtual void HideAuxProgress() = 0;
  virtual bool StopRequested() = 0;
  // Lets the window handle what is pending.
  virtual void ProcessMessages() = 0;
};

}  // namespace zavek
