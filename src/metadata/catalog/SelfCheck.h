#pragma once
// What happens when a built-in catalogue finds itself inconsistent at
// start-up: the program cannot work with a damaged catalogue, so it shows the
// failure under the catalogue's English caption and stops before anything
// else starts.
#include <string>

namespace zavek {

// Exit status of a program stopped by a failed self-check. Never 0: a script
// that runs the program must see the failure.
inline constexpr int SelfCheckExitCode = 3;

// Shows text in an error message box with the caption and an OK button, then
// ends the process with SelfCheckExitCode.
[[noreturn]] void StopAfterFailedSelfCheck(const std::string& caption, const std::string& text);

// Runs check; any exception it raises ends the program through
// StopAfterFailedSelfCheck with that exception's text.
template <class F>
void RunSelfCheck(const char* caption, F&& check) {
  std::string failure;
  try {
    check();
    return;
  } catch (const std::exception& e) {
    failure = e.what();
  } catch (...) {
    failure = "Unknown exception";
  }
  StopAfterFailedSelfCheck(caption, failure);
}

}  // namespace zavek
