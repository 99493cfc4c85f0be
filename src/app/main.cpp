// ZAVEK batch entry point. The control session is not built yet: the program
// runs its start-up and reports what the start-up loaded.
#include <cstdio>

#include "app/ProgramStartUp.h"
#include "metadata/catalog/AttributeCatalog.h"
#include "metadata/catalog/ReservedErrors.h"
#include "metadata/catalog/SectionCatalog.h"
#include "platform/DialogPresenter.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/ProgramLog.h"

namespace {

// The one place where a stop raised anywhere in the program ends the process:
// its message is shown under its caption and its status returned.
int ShowProgramStop(const zavek::EProgramStop& stop) {
  using namespace zavek;
  try {
    ShowTaskMessage(stop.Caption(), stop.what(), tmkError, tbOk);
  } catch (...) {
    // The message could not be shown; the log still tells why the program stopped.
    LogText(stop.Caption() + ": " + stop.what());
  }
  return stop.ExitCode();
}

int RunProgram() {
  using namespace zavek;
  if (!ProgramStartUp()) return 1;
  int reserved = 0;
  for (const auto& e : ReservedErrors.Items)
    if (!e.NoLogic) ++reserved;
  std::printf("ZAVEK: start-up complete.\n");
  std::printf("  CFG section keywords: %d\n", static_cast<int>(MDISectionsInfo.size()));
  std::printf("  CFG attributes: %d\n", MDIAttributes().Count());
  std::printf("  reserved messages: %d (%s\"%sErrors.info\")\n", reserved,
              ReservedErrors.Rebuilt ? "rebuilt into " : "loaded from ", ProgramFolder().c_str());
  std::printf("  buffer library and value-format library bound from %s\n", ProgramFolder().c_str());
  std::printf("No control session is built yet.\n");
  ProgramShutDown();
  return 0;
}

}  // namespace

int main() {
  try {
    return RunProgram();
  } catch (const zavek::EProgramStop& stop) {
    const int status = ShowProgramStop(stop);
    zavek::ProgramShutDown();
    return status;
  }
}
