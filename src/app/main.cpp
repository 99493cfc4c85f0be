// ZAVEK batch entry point. The control session does not exist yet; the program
// runs the start-up steps that are built and reports them.
#include <cstdio>

#include "platform/FormatSettings.h"

int main() {
  zavek::SetProgramFormatSettings();
  std::printf("ZAVEK: start-up steps done (format settings). No control session is built yet.\n");
  return 0;
}
