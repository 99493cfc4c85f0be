#include "app/ProgramRun.h"

#include <fenv.h>
#include <fpu_control.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <functional>
#include <utility>
#include <memory>

#include "app/ApplicationInit.h"
#include "app/BatchMode.h"
#include "app/ExitCodes.h"
#include "app/FileViewer.h"
#include "reports/FillStatisticsError.h"
#include "app/ProgramEnvironment.h"
#include "app/ProgramGuards.h"
#include "app/ProgramStartUp.h"
#include "app/WindowProgram.h"
#include "metadata/catalog/AttributeCatalog.h"
#include "metadata/catalog/ReservedErrors.h"
#include "metadata/catalog/SectionCatalog.h"
#include "metadata/cfg/MDIHist.h"
#include "platform/AsciiCase.h"
#include "platform/DialogPresenter.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/Hash.h"
#include "platform/HostInfo.h"
#include "platform/ProgramLog.h"
#include "platform/StopSignals.h"
#include "project/sessionside/SessionAdapters.h"
#include "session/SessionSeams.h"
#include "services/AppParams.h"
#include "services/Dialogs.h"
#include "services/ProgramIdentity.h"
#include "services/ZavekLog.h"

namespace zavek {

namespace {

// The floating-point mode of the run: every exception masked, the x87 unit
// at 64-bit extended precision; the mode found at entry comes back on every
// exit.
class TFloatingPointMode {
 public:
  TFloatingPointMode() {
    fegetenv(&FSaved);
    feholdexcept(&FHeld);
    fpu_control_t cw;
    _FPU_GETCW(cw);
    cw = static_cast<fpu_control_t>((cw & ~_FPU_EXTENDED) | _FPU_EXTENDED | _FPU_MASK_IM | _FPU_MASK_DM |
                                    _FPU_MASK_ZM | _FPU_MASK_OM | _FPU_MASK_UM | _FPU_MASK_PM);
    _FPU_SETCW(cw);
  }
  ~TFloatingPointMode() { fesetenv(&FSaved); }
  TFloatingPointMode(const TFloatingPointMode&) = delete;
  TFloatingPointMode& operator=(const TFloatingPointMode&) = delete;

 private:
  fenv_t FSaved;
  fenv_t FHeld;
};

// The libraries and services stay loaded until the program leaves, on every
// path.
class TLoadedLibraries {
 public:
  bool Load() { return FLoaded = ProgramLibrariesLoad(); }
  ~TLoadedLibraries() {
    if (FLoaded) ProgramShutDown();
  }

 private:
  bool FLoaded = false;
};

void PrintStartUpSummary() {
  int reserved = 0;
  for (const auto& e : ReservedErrors.Items)
    if (!e.NoLogic) ++reserved;
  std::printf("ZAVEK: start-up complete.\n");
  std::printf("  CFG section keywords: %d\n", static_cast<int>(MDISectionsInfo.size()));
  std::printf("  CFG attributes: %d\n", MDIAttributes().Count());
  std::printf("  CFG structure versions: %d (newest \"%s\")\n", static_cast<int>(MDIHist().Hist().size()),
              MDIHist().StructVerLast()->VersionMCD.c_str());
  std::printf("  reserved messages: %d (%s\"%sErrors.info\")\n", reserved,
              ReservedErrors.Rebuilt ? "rebuilt into " : "loaded from ", ProgramFolder().c_str());
  std::printf("  buffer library and value-format library bound from %s\n", ProgramFolder().c_str());
}

// A start mode whose part this build does not have.
int ModeUnavailable(const char* what) {
  ShowInformation(std::string(what) + " в этой сборке программы отсутствует.");
  DoneProgramEnvironment();
  return ecModeUnavailable;
}

int RunStartMode(TStopSignals& Signals, const std::function<void()>& StartUpDone) {
  TAppParams& p = GetAppParams();
  // A mode whose windows the window program builds runs there; every other
  // mode keeps its answer below, and a run without windows never asks, so it
  // needs no display.
  const TWindowMode windowMode = WindowModeOf(p);
  if (IWindowProgram* windows = WindowProgram(); windows && windowMode != wmNone && windows->Serves(windowMode)) {
    // The interactive start checks the carried files and loads the service
    // files before its window opens, so a start that cannot show one still
    // leaves the program folder complete.
    std::unique_ptr<TMDApplicationInit> app;
    if (windowMode == wmInteractive) {
      app = std::make_unique<TMDApplicationInit>();
      app->Init(true);
    }
    const int status = windows->Run(windowMode, p, app.get(), StartUpDone, &Signals);
    app.reset();
    DoneProgramEnvironment();
    return status;
  }
  if (p.Embedding) {
    // The automation server lives on the window program's event loop; a
    // program without one cannot serve clients.
    ShowInformation("Сервер автоматизации запускается только программой с окнами.");
    DoneProgramEnvironment();
    return ecStartFailed;
  }
  if (p.ExecAUTO)
    return RunBatchSession(
        false,
        [](TMetadataTAMBRIX& Facade, bool Silent, TRunContext& Run) {
          // The hash sums of the result files follow this facade's metadata.
          return StartBoundSession(Facade, Silent, nullptr, Run);
        },
        &Signals);
  if (p.isCfgEdit && !p.CfgNameToEdit.empty()) return ModeUnavailable("Редактор CFG-файлов");
  if (p.ControlSilens) {
    // The hidden control run drives the main window, which only a program
    // with windows has.
    ShowInformation("Скрытый запуск контроля выполняется только программой с окнами.");
    DoneProgramEnvironment();
    return ecStartFailed;
  }
  // The interactive start: the application object checks the carried files
  // and loads the service files; the main window is not part of this build,
  // so the start reports what it loaded and ends as a successful run.
  TMDApplicationInit app;
  app.Init(true);
  PrintStartUpSummary();
  std::printf("The window program is not part of this build; no control session is started.\n");
  DoneProgramEnvironment();
  return ecSuccess;
}

void WaitForEnter(std::istream& In, std::ostream& Out) {
  Out << "Для продолжения нажмите Enter..." << std::flush;
  std::string line;
  std::getline(In, line);
}

int RunProgram(const std::vector<std::string>& args) {
  TFloatingPointMode fpu;
  // A stop signal is taken in hand before any work starts; a step that
  // cannot stop in order leaves it its default course.
  TStopSignals signals;
  TProgramGuards guards(ProgramFolder());
  TSleepInhibitor noSleep;
  InstallProgramDialogs(nullptr);
  // Several batch runs may start side by side; each stops at the program log
  // if they share a folder.
  const bool batch = HasSwitch(args, "AUTO") && HasSwitch(args, "INI");
  // Each client of the automation server gets a process of its own in the
  // program's folder: such a process keeps a log of its own and takes no
  // single-instance lock.
  const bool server = HasSwitch(args, "Embedding");
  if (server) {
    const std::string own = ProgramFolder() + "zavek_" + std::to_string(CurrentProcessId());
    TZavekLog::Program().SetFileNames(own + ".log", own + "_CUT.LOG");
  }
  if (!batch) {
    // A person who starts the program a second time reads why nothing opens,
    // and finds the first one in front.
    if (IWindowProgram* windows = WindowProgram(); windows && !HasSwitch(args, "SILENT") && !HasSwitch(args, "CONSILENS"))
      guards.SetBeforeMessage([windows] { windows->PrepareStartDialogs(); });
    guards.SetActivateRunning([] { ActivateRunningInstance(); });
    if (!server && guards.Acquire() != gaAcquired) return ecAlreadyRunning;
    if (!CheckProgramDirsWritable({"Out", "_OutCD", "Forms", "Forms/MDS", "Temp", "Data", "Metadata", "Statinfo"}) ||
        !CheckProgramFilesAccessible(2))
      return ecStartFailed;
  }
  if (!CheckStartFreeSpace(ProgramFolder())) return ecNoFreeSpace;
  InitProgramVersion();
  TLoadedLibraries libraries;
  if (!libraries.Load()) return ecStartFailed;
  // The CFG hash of the start-up is the first digest: its library loads
  // meanwhile.
  PrepareHashingAhead();
  TAppParams& p = GetAppParams();
  p.Embedding = HasSwitch(args, "Embedding");
  p.ProtocolWarnOff = false;
  p.ProtocolNesOff = false;
  TExitCode refusal = ecStartFailed;
  if (!InitProgramEnvironment(args, &refusal)) return refusal;
  // A stop raised by a later step still closes the environment: the log
  // gets its stop record.
  struct TEnvironmentCloser {
    ~TEnvironmentCloser() { DoneProgramEnvironment(); }
  } closer;
  ProgramServicesInstall();
  // The start-up holds the run parameters in update, so that no command of a
  // window starts before the program is ready; a window that waits for a
  // person ends the hold before its event loop.
  p.BeginUpdate();
  bool holding = true;
  const auto startUpDone = [&p, &holding] {
    if (!std::exchange(holding, false)) return;
    p.EndUpdate();
  };
  const int status = RunStartMode(signals, startUpDone);
  startUpDone();
  // The viewer's window first, then the statistics plug-in's, then both
  // libraries go.
  ProgramViewer().Release();
  FreeStatPlugin();
  // A person who started the program from a console reads its last lines
  // before the console goes.
  if (p.ConsoleWaitsAtExit()) WaitForEnter(std::cin, std::cout);
  return status;
}

}  // namespace

std::vector<std::string> CommandLineArgs(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return args;
}

bool HasSwitch(const std::vector<std::string>& args, const char* name) {
  for (const std::string& a : args)
    if (a.size() > 1 && (a[0] == '-' || a[0] == '/') && AsciiSameText(std::string_view(a).substr(1), name))
      return true;
  return false;
}

int ProgramMain(const std::vector<std::string>& args, ISessionWindow* SessionWindow) {
  struct TSessionWindowScope {
    explicit TSessionWindowScope(ISessionWindow* Window) { SessionServices().Window = Window; }
    ~TSessionWindowScope() { SessionServices().Window = nullptr; }
  } sessionWindow(SessionWindow);
  try {
    return RunProgram(args);
  } catch (const EProgramStop& stop) {
    // The one place where a stop raised anywhere in the program ends the
    // process: its message is shown under its caption and its status
    // returned. The guards have already been released on the way out.
    try {
      ShowTaskMessage(stop.Caption(), stop.what(), tmkError, tbOk);
    } catch (...) {
      LogText(stop.Caption() + ": " + stop.what());
    }
    return stop.ExitCode();
  } catch (const std::exception& e) {
    LogText(e.what());
    std::fprintf(stderr, "%s\n", e.what());
    return ecStartFailed;
  }
}

}  // namespace zavek
