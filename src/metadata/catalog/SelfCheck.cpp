#include "metadata/catalog/SelfCheck.h"

#include <cstdlib>

#include "platform/DialogPresenter.h"
#include "platform/ProgramLog.h"

namespace zavek {

void StopAfterFailedSelfCheck(const std::string& caption, const std::string& text) {
  try {
    ShowTaskMessage(caption, text, tmkError, tbOk);
  } catch (...) {
    // The message could not be shown; the log still tells why the program stopped.
    LogText(caption + ": " + text);
  }
  std::exit(SelfCheckExitCode);
}

}  // namespace zavek
