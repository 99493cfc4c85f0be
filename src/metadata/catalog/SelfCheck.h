#pragma once
// What happens when a built-in catalogue finds itself inconsistent at
// start-up: the program cannot work with a damaged catalogue, so the check
// raises EProgramStop with the catalogue's English caption and the failure,
// and the program's entry point shows it and stops before anything else
// starts.
#include <string>

#include "platform/Exception.h"
#include "vocabulary/SelfCheckStatus.h"

namespace zavek {

// Runs check; any exception it raises becomes EProgramStop with the caption,
// that exception's text and SelfCheckExitCode.
template <class F>
void RunSelfCheck(const char* caption, F&& check) {
  std::string failure;
  try {
    check();
    return;
  } catch (const EProgramStop&) {
    throw;
  } catch (const std::exception& e) {
    failure = e.what();
  } catch (...) {
    failure = "Unknown exception";
  }
  throw EProgramStop(caption, failure, SelfCheckExitCode);
}

}  // namespace zavek
