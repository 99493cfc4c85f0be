#include "ui/qt/QtWindowProgram.h"

#include <QtCore/QCoreApplication>

#include "app/ExitCodes.h"
#include "ui/qt/GuiApplication.h"

namespace zavek {

TQtWindowProgram::TQtWindowProgram(int& argc, char** argv) : FArgc(argc), FArgv(argv) {}

TQtWindowProgram::~TQtWindowProgram() = default;

void TQtWindowProgram::SetModeWindows(TWindowMode Mode, TModeWindows Windows) {
  if (Windows)
    FModes[Mode] = std::move(Windows);
  else
    FModes.erase(Mode);
}

bool TQtWindowProgram::Serves(TWindowMode Mode) const { return Mode != wmNone && FModes.count(Mode) != 0; }

int TQtWindowProgram::Run(TWindowMode Mode) {
  auto it = FModes.find(Mode);
  if (it == FModes.end() || Mode == wmNone) return ecModeUnavailable;
  // One GUI application per process: a host that made its own (the test
  // runner) keeps it.
  if (!FApp && !QCoreApplication::instance()) FApp = std::make_unique<TGuiApplication>(FArgc, FArgv);
  return it->second();
}

}  // namespace zavek
