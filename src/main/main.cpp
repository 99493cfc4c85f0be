// ZAVEK's entry point: the whole life of the program is ProgramMain; the
// window program stands ready for the start modes that need windows, and a
// run without them never makes a GUI application.
#include "app/ProgramRun.h"
#include "app/WindowProgram.h"
#include "ui/qt/CfgTreeWindow.h"
#include "ui/qt/QtWindowProgram.h"

int main(int argc, char** argv) {
  zavek::TQtWindowProgram windows(argc, argv);
  windows.SetModeWindows(zavek::wmCfgEdit, [] { return zavek::RunCfgEditorMode(); });
  zavek::SetWindowProgram(&windows);
  const int status = zavek::ProgramMain(zavek::CommandLineArgs(argc, argv));
  zavek::SetWindowProgram(nullptr);
  return status;
}
