// ZAVEK batch entry point. The control session is not built yet: the program
// runs its start-up and reports what the start-up loaded.
#include <cstdio>

#include "app/ProgramStartUp.h"
#include "metadata/catalog/AttributeCatalog.h"
#include "metadata/catalog/ReservedErrors.h"
#include "metadata/catalog/SectionCatalog.h"
#include "platform/FileIO.h"

int main() {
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
