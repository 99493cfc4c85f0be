#include "ui/qt/QtWindowProgram.h"

#include <cstdlib>
#include <string>

#include <QtCore/QCoreApplication>

#include "app/ExitCodes.h"
#include "platform/DialogPresenter.h"
#include "services/ZavekLog.h"
#include "ui/qt/GuiApplication.h"

namespace zavek {

namespace {

bool WindowProgramEnvSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

}  // namespace

TQtWindowProgram::TQtWindowProgram(int& argc, char** argv) : FArgc(argc), FArgv(argv) {}

TQtWindowProgram::~TQtWindowProgram() = default;

void TQtWindowProgram::SetModeWindows(TWindowMode Mode, TModeWindows Windows) {
  if (Windows)
    FModes[Mode] = std::move(Windows);
  else
    FModes.erase(Mode);
}

bool TQtWindowProgram::EnsureApplication() {
  if (FApp || QCoreApplication::instance()) return true;
  if (!WindowProgramEnvSet("QT_QPA_PLATFORM") && !WindowProgramEnvSet("DISPLAY") &&
      !WindowProgramEnvSet("WAYLAND_DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    LogMsg("Дисплей не найден: окно хода контроля строится без вывода на экран (offscreen).");
  }
  FApp = std::make_unique<TGuiApplication>(FArgc, FArgv);
  return true;
}

void TQtWindowProgram::PrepareStartDialogs() {
  if (FApp || QCoreApplication::instance()) return;
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform && std::string(platform) == "offscreen") return;
  if (WindowProgramEnvSet("DISPLAY") || WindowProgramEnvSet("WAYLAND_DISPLAY")) EnsureApplication();
}

bool TQtWindowProgram::Serves(TWindowMode Mode) const { return Mode != wmNone && FModes.count(Mode) != 0; }

int TQtWindowProgram::Run(TWindowMode Mode, TAppParams& Params, TMDApplicationInit* App,
                          const std::function<void()>& StartUpDone, TStopSignals* Signals) {
  auto it = FModes.find(Mode);
  if (it == FModes.end() || Mode == wmNone) return ecModeUnavailable;
  // The hidden control run shows no window: without a display it draws
  // offscreen and says so in the log.
  if (Mode == wmConsilens && !FApp && !QCoreApplication::instance() && !WindowProgramEnvSet("QT_QPA_PLATFORM") &&
      !WindowProgramEnvSet("DISPLAY") && !WindowProgramEnvSet("WAYLAND_DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    LogMsg("Дисплей не найден: скрытый запуск контроля строит главное окно без вывода на экран (offscreen).");
  }
  // Without a display Qt would end the process on its own; the user is told
  // why the windows cannot open and the start ends with its status.
  if (!FApp && !QCoreApplication::instance() && !WindowProgramEnvSet("QT_QPA_PLATFORM") &&
      !WindowProgramEnvSet("DISPLAY") && !WindowProgramEnvSet("WAYLAND_DISPLAY")) {
    ShowError("Окна программы не могут быть открыты: не найден дисплей (не заданы DISPLAY, WAYLAND_DISPLAY и "
              "QT_QPA_PLATFORM).");
    return ecStartFailed;
  }
  // One GUI application per process: a host that made its own (the test
  // runner) keeps it.
  if (!FApp && !QCoreApplication::instance()) FApp = std::make_unique<TGuiApplication>(FArgc, FArgv);
  return it->second(Params, App, StartUpDone ? StartUpDone : std::function<void()>([] {}), Signals);
}

}  // namespace zavek
