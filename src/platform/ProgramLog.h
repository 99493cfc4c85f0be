#pragma once
// The program log as the lower layers see it: a sink that receives finished
// entries. The application installs the real log (files beside the
// executable); until it does, entries go to standard error.
#include <string>

namespace zavek {

class ILogSink {
 public:
  virtual ~ILogSink() = default;
  // text: UTF-8. isExt marks an extended entry, kept only while the run
  // parameter for extended entries is on. target 0 writes to every open log.
  // Must not throw.
  virtual void WriteEntry(const std::string& text, bool isExt, int target) = 0;
};

// Installs the sink (not owned); nullptr restores the standard-error sink.
void SetLogSink(ILogSink* sink);
ILogSink& LogSink();

// Writes one entry; never fails to the caller.
void LogText(const std::string& text, bool isExt = false, int target = 0) noexcept;

// To be called inside a catch block that must not pass the failure on: a
// destructor, a clean-up after another failure that is already on its way,
// a callback that has no caller to tell. The failure is not lost: the log
// gets `reason` (what was given up) with the failure's own text below it, as
// WrapMessage joins them. Never throws.
void LogDroppedFailure(const std::string& reason) noexcept;

}  // namespace zavek
