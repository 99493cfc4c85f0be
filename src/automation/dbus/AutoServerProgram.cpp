#include "automation/dbus/AutoServerProgram.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>
#include <QtDBus/QDBusConnectionInterface>
#include <QtGui/QGuiApplication>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "app/ApplicationInit.h"
#include "app/ExitCodes.h"
#include "app/FileViewer.h"
#include "automation/core/AutoControlRun.h"
#include "automation/core/AutoDataSetFaces.h"
#include "automation/core/AutoDatabaseFaces.h"
#include "automation/core/AutoRegistration.h"
#include "automation/core/ZavekAppFace.h"
#include "automation/dbus/AutoBus.h"
#include "automation/dbus/AutoMainWindow.h"
#include "carriers/CarrierSession.h"
#include "platform/FileIO.h"
#include "platform/Files.h"
#include "platform/Path.h"
#include "platform/MessageQueue.h"
#include "platform/Process.h"
#include "platform/StopSignals.h"
#include "services/AppParams.h"
#include "services/ZavekLog.h"
#include "session/ControlSession.h"
#include "session/SessionSeams.h"
#include "ui/qt/MainWindow4.h"
#include "ui/qt/QtLook.h"

namespace zavek {
namespace {

// The visual styles of the window binding.
class TAutoQtStyles final : public IAutoStyles {
 public:
  std::string Active() override { return ActiveVisualStyle(); }
  void SetActive(const std::string& name) override {
    if (!ApplyVisualStyle(name)) throw EAutoFailure("Стиль оформления \"" + name + "\" недоступен.");
  }
};

// What the run gate waits on: the main thread's queue, whose calls it
// serves meanwhile (none: the gate does not hold), and whether nobody is
// left who waits for the run (none: somebody always is).
struct TAutoRunGate {
  TMessageQueue* Queue = nullptr;
  std::function<bool()> Abandoned;
  // Whether the bus still answers once a departure is heard (none: it is
  // taken to), for a program whose bus's end breaks its run off.
  std::function<bool()> BusAnswers;
};

// How long a run at its gate waits for the end of a bus that no longer
// answers to break it off (the watch hears that end within moments).
constexpr qint64 kBusEndWaitMs = 2000;

// What the control session asks of the application object in a run a
// client started: the status, the database errors and the run gate.
class TAutoSessionApplication final : public ISessionApplication {
 public:
  TAutoSessionApplication(TCZavekApp& face, const TAutoRunGate& gate) : FFace(face), FGate(gate) {}
  void SetStatus(TSessionAppStatus Status) override { FFace.App().SetStatus(static_cast<int32_t>(Status)); }
  void AddDBError(const std::string& Message, const std::string& ClassName) override {
    FFace.App().ErrorListFromBD().Add(Message, ClassName);
  }
  bool Started() override { return FFace.LogicControl()->Started(); }
  void SetStarted(bool Value) override { FFace.LogicControl()->SetStarted(Value); }
  // The gate holds the runs a client started with Start alone: a batch run
  // (IAppAutoControl) has nobody told to open it. It ends without opening
  // when the session is broken off (a stop signal, the end of the bus) or
  // the caller of Start has left the bus; the news of either wakes the
  // queue.
  bool WaitStarted(const std::function<bool()>& Broken) override {
    if (!FGate.Queue || !FFace.RunActive()) return true;
    const auto abandoned = [this] { return FGate.Abandoned && FGate.Abandoned(); };
    (void)FGate.Queue->ProcessUntil([&] { return Started() || Broken() || abandoned(); });
    if (!Broken() && !Started() && abandoned() && FGate.BusAnswers && !FGate.BusAnswers()) {
      // A bus daemon that ends tells the departures of its clients before
      // its own end reaches the watch: the caller's departure from a bus
      // that no longer answers is the bus's end, which breaks the session
      // off as a stop does (and decides the exit status), not a client
      // that left while the bus stayed.
      QElapsedTimer since;
      since.start();
      (void)FGate.Queue->ProcessUntil([&] { return Broken() || since.hasExpired(kBusEndWaitMs); });
    }
    if (Broken()) return false;
    if (Started()) return true;
    LogMsg(abandoned() ? "Операции сеанса контроля не начаты: клиент, запустивший контроль (Start), покинул шину D-Bus, "
                         "не установив ILogicControl.Started."
                       : "Операции сеанса контроля не начаты: программа завершает работу.");
    return false;
  }
  void Terminate() override { QCoreApplication::quit(); }

 private:
  TCZavekApp& FFace;
  const TAutoRunGate& FGate;
};

void AutoServerSays(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  LogMsg(text);
}

// The bus that started the process when the session bus did so (its
// address comes with the start), otherwise the user's session bus; never
// the system bus.
QDBusConnection AutoServerBus() {
  const char* starter = std::getenv("DBUS_STARTER_BUS_TYPE");
  if (std::getenv("DBUS_STARTER_ADDRESS") && starter && std::string(starter) == "session")
    return QDBusConnection::connectToBus(QDBusConnection::ActivationBus, "zavek-activation");
  return QDBusConnection::sessionBus();
}

// The running program's own file: the class factory starts it again.
std::string AutoServerExecutable() {
  std::string self;
  return ProgramFolder() + (Files().ReadLink("/proc/self/exe", self) ? ExtractFileName(self) : std::string("zavek"));
}

// Whether this process takes "org.zavek.ZAVEK": a server the bus started
// for the name, or the program the user registered. A copy started by hand
// elsewhere serves by its instance name alone, so clients of the name
// never reach a program the user did not register.
bool AutoTakesServiceName(const std::string& executable) {
  if (std::getenv("DBUS_STARTER_ADDRESS")) return true;
  if (AutomationRegisteredTo(executable)) return true;
  LogMsg("Сервер автоматизации не занимает имя org.zavek.ZAVEK: оно зарегистрировано не для этой программы (" +
         executable + "); клиенты находят его по имени экземпляра.");
  return false;
}

// The servers this process's class factory started, one for each client
// that asked (CreateServer): each runs "-Embedding" with its client's bus
// name, serves until that client leaves and never takes the shared name.
// One server starts at a time: programs that start side by side in one
// folder test the same folders and files at the same moment (the start's
// checks that nothing else holds them) and may each take the other's test
// for a file held by somebody else, and end. The next one starts once the
// last has its name on the bus, or has ended or timed out.
class TAutoServerFactory {
 public:
  TAutoServerFactory(QDBusConnection bus, std::string executable)
      : FBus(std::move(bus)), FExecutable(std::move(executable)) {
    QObject::connect(&FWatch, &QTimer::timeout, [this] { Watch(); });
  }
  // A server outlives the factory that started it: its own client's leaving
  // ends it, and a run it serves is not cut short.
  ~TAutoServerFactory() {
    for (std::unique_ptr<TChildProcess>& child : FChildren) (void)child.release();
  }

  using TDone = std::function<void(const QString&, const std::string&)>;
  void Start(const QString& client, TDone done) {
    FQueue.push_back({client, std::move(done)});
    StartNext();
  }
  // Main thread: a server process has taken its name.
  void Named(const QString& name) { Answer(name, {}); }

 private:
  struct TRequest {
    QString Client;
    TDone Done;
  };

  void StartNext() {
    while (FStarting.isEmpty() && !FQueue.empty()) {
      TRequest request = std::move(FQueue.front());
      FQueue.pop_front();
      // The servers that have ended are collected.
      std::erase_if(FChildren, [](const std::unique_ptr<TChildProcess>& c) { return c->WaitFor(0); });
      TChildProcessOptions options;
      options.NoInput = true;
      options.WorkingFolder = ProgramFolder();
      options.Environment = {std::string(kAutoServedClientVariable) + "=" + request.Client.toStdString()};
      try {
        FChildren.push_back(
            std::make_unique<TChildProcess>(FExecutable, std::vector<std::string>{"-Embedding"}, options));
      } catch (const std::exception& e) {
        request.Done({}, std::string("Не удалось запустить сервер автоматизации для клиента: ") + e.what());
        continue;
      }
      // The answer goes once the server has its name on the bus: the
      // service hears every name taken from before the server was started.
      FStarting = QString(kAutoServiceName) + ".Instance" + QString::number(FChildren.back()->Pid());
      FStartingChild = FChildren.back().get();
      FDone = std::move(request.Done);
      FSince.start();
      FWatch.start(250);
    }
  }
  // Main thread, every 250 ms while a server starts.
  void Watch() {
    if (FStartingChild->WaitFor(0))
      Answer(FStarting, "Сервер автоматизации для клиента завершился с кодом " +
                            std::to_string(FStartingChild->ExitCode()) + ", не появившись на шине D-Bus.");
    else if (FSince.hasExpired(60000))
      Answer(FStarting, "Сервер автоматизации для клиента не появился на шине D-Bus за 60 с.");
  }
  void Answer(const QString& name, const std::string& error) {
    if (FStarting.isEmpty() || name != FStarting) return;
    TDone done = std::move(FDone);
    FStarting.clear();
    FStartingChild = nullptr;
    FWatch.stop();
    if (error.empty()) done(name, {});
    else done({}, error);
    StartNext();
  }

  QDBusConnection FBus;
  std::string FExecutable;
  std::vector<std::unique_ptr<TChildProcess>> FChildren;
  std::deque<TRequest> FQueue;
  QString FStarting;  // the name of the server starting, empty when none
  TChildProcess* FStartingChild = nullptr;
  TDone FDone;
  QElapsedTimer FSince;
  QTimer FWatch;  // goes with the factory
};

// What a serving process holds for its clients: the seams over the
// application object and the main window, the application object's face and
// the session's view of it.
class TAutoServedProgram {
 public:
  // Binds the seams to app and window; both outlive this object.
  std::shared_ptr<TCZavekApp> Bind(TMDApplicationInit& app, TMainWindow4& window) {
    TAutoSeams seams;
    seams.Styles = &FStyles;
    FMainWindow = std::make_unique<TAutoMainWindow>(window);
    seams.MainWindow = FMainWindow.get();
    FProjectModel = std::make_unique<TAutoProjectModel>(app);
    // A file a client adds shows on the linking page of a visible window.
    FProjectModel->OnFilesChanged = [this] {
      if (FMainWindow && FMainWindow->Visible()) FMainWindow->RefreshTrees();
    };
    seams.Project = FProjectModel.get();
    // The file lists of external data sets follow the links the window's
    // linking page changes.
    FWindow = &window;
    window.RegisterNotifier(&FProjectModel->WindowNotifier());
    FDatabase = std::make_unique<TAutoDatabase>(app);
    seams.Database = FDatabase.get();
    FControlRun = std::make_unique<TAutoControlRun>(app, &FRunStop);
    seams.ControlRun = FControlRun.get();
    FStatistics = std::make_unique<TAutoStatistics>(app.Run().Services());
    seams.Statistics = FStatistics.get();
    FFace = std::make_shared<TCZavekApp>(app, seams);
    FSessionApp = std::make_unique<TAutoSessionApplication>(*FFace, FGate);
    FServices = &app.Run().Services();
    FServices->Application = FSessionApp.get();
    return FFace;
  }
  ~TAutoServedProgram() {
    if (FSessionApp && FServices && FServices->Application == FSessionApp.get()) FServices->Application = nullptr;
  }
  const std::shared_ptr<TCZavekApp>& Face() const { return FFace; }
  // Any thread: what breaks a client's run off from outside its calls.
  TAutoRunStop& RunStop() { return FRunStop; }
  // Before the first call: what the run gate of a client's run waits on.
  void HoldRuns(TAutoRunGate gate) { FGate = std::move(gate); }
  // Main thread: a session's stage, which the stop follows.
  void SessionStage(uint8_t stage) {
    if (FControlRun) FControlRun->SessionStage(stage == soLCPrepare, stage == soLCProtStop || stage == soLCUnknown);
  }
  // Drops the main window's seam before the window goes.
  void ReleaseWindow() {
    if (FWindow && FProjectModel) FWindow->UnregisterNotifier(&FProjectModel->WindowNotifier());
    FWindow = nullptr;
    FMainWindow.reset();
  }

 private:
  TAutoQtStyles FStyles;
  std::unique_ptr<TAutoStatistics> FStatistics;
  TAutoRunStop FRunStop;
  TAutoRunGate FGate;
  TMainWindow4* FWindow = nullptr;
  std::unique_ptr<TAutoMainWindow> FMainWindow;
  std::unique_ptr<TAutoProjectModel> FProjectModel;
  std::unique_ptr<TAutoDatabase> FDatabase;
  std::unique_ptr<TAutoControlRun> FControlRun;
  std::shared_ptr<TCZavekApp> FFace;
  std::unique_ptr<TAutoSessionApplication> FSessionApp;
  // The services of the served application object's run.
  TSessionServices* FServices = nullptr;
};

// The interactive start's service: the objects, the dispatcher and the bus
// names live as long as the main window's loop.
class TAutoWindowService {
 public:
  TAutoWindowService(TMDApplicationInit& app, TMainWindow4& window, QDBusConnection bus, TMessageQueue& mainQueue)
      : FApp(app), FWindow(window), FServer([this] { return TAutoObjectPtr(FProgram.Bind(FApp, FWindow)); }) {
    InstallAutoClasses(FServer, [this] {
      FServer.ObjectAt(kAutoRootPath);
      return FProgram.Face();
    });
    FService = std::make_unique<TAutoBusService>(FServer, bus, mainQueue, AutoTakesServiceName(AutoServerExecutable()));
    FFactory = std::make_unique<TAutoServerFactory>(bus, AutoServerExecutable());
    FService->SpawnServer = [this](const QString& client, auto done) { FFactory->Start(client, std::move(done)); };
    FService->OnInstanceNamed = [this](const QString& name) { FFactory->Named(name); };
    FService->WatchLogicStatus([this] {
      return FProgram.Face() ? TAutoObjectPtr(FProgram.Face()->LogicControlIfMade()) : nullptr;
    });
    // The bus's end leaves a window's run alone: nothing waits for it.
    FProgram.HoldRuns({&mainQueue, [this] { return FService->RunCallerLeft(); }, {}});
    FApp.Run().Services().OnStage = [this](uint8_t stage) { FService->TellStatus(stage); };
    // The window is the person's: it stays when the bus goes, without
    // automation (the log is written from any thread).
    FService->OnBusClosed = [] { LogMsg("Автоматизация отключена: сеансовая шина D-Bus закрыта."); };
  }
  ~TAutoWindowService() {
    FApp.Run().Services().OnStage = nullptr;
    FService.reset();
    FProgram.ReleaseWindow();
  }
  bool Publish(std::string& error) { return FService->Publish(error); }

 private:
  TMDApplicationInit& FApp;
  TMainWindow4& FWindow;
  TAutoServedProgram FProgram;
  TAutoServer FServer;
  std::unique_ptr<TAutoServerFactory> FFactory;
  std::unique_ptr<TAutoBusService> FService;
};

}  // namespace

std::shared_ptr<void> ServeClientsBesideMainWindow(TMDApplicationInit& app, TMainWindow4& window) {
  QDBusConnection bus = AutoServerBus();
  if (!bus.isConnected()) {
    LogMsg("Автоматизация отключена: нет сеансовой шины D-Bus (" + bus.lastError().message().toStdString() + ").");
    return nullptr;
  }
  TMessageQueue* mainQueue = MainThreadQueue();
  if (!mainQueue) {
    LogMsg("Автоматизация отключена: нет очереди сообщений главного потока.");
    return nullptr;
  }
  auto service = std::make_shared<TAutoWindowService>(app, window, bus, *mainQueue);
  std::string error;
  if (!service->Publish(error)) {
    LogMsg("Автоматизация отключена: " + error);
    return nullptr;
  }
  LogMsg("Программа обслуживает клиентов автоматизации на сеансовой шине D-Bus.");
  return service;
}

int RunAutomationServer(TAppParams& Params, TStopSignals* Signals) {
  QDBusConnection bus = AutoServerBus();
  if (!bus.isConnected()) {
    AutoServerSays("Сервер автоматизации не запущен: нет сеансовой шины D-Bus (" +
                   bus.lastError().message().toStdString() + ").");
    return ecStartFailed;
  }
  // The server ends when its clients have left, not when the last window
  // of a run it showed (the progress window) closes.
  QGuiApplication::setQuitOnLastWindowClosed(false);
  // Nobody could close a viewer nobody sees: its modal loop would hold the
  // server for ever. Without a display the file viewer has no window to
  // open over, as the statistics viewer has none, and the client hears so.
  struct TNoViewerOwners final : IViewerOwners {
    uintptr_t MainForm() override { return 0; }
    uintptr_t ControlProgressWindow() override { return 0; }
  } noOwners;
  struct TViewerOwnersScope {
    IViewerOwners* Before = nullptr;
    bool Set = false;
    ~TViewerOwnersScope() {
      if (Set) ProgramViewer().SetOwners(Before);
    }
  } viewerOwners;
  if (QGuiApplication::platformName() == "offscreen") {
    LogMsg("Сервер автоматизации работает без дисплея: окна программы не показываются (offscreen).");
    // Nobody could answer a message box nobody sees: the run would wait for
    // it for ever. Its text goes to the log alone.
    Params.NoStopMsg = true;
    viewerOwners.Before = ProgramViewer().SetOwners(&noOwners);
    viewerOwners.Set = true;
  }
  std::unique_ptr<TMDApplicationInit> app;
  // The main window clients show, hide and drive; it goes before the
  // application object it shows.
  std::unique_ptr<TMainWindow4> window;
  TAutoServedProgram program;
  // What the served run tells of its stages: set before the service is
  // published, so before the first call makes the application object.
  std::function<void(uint8_t)> onStage;
  TAutoServer server([&] {
    app = std::make_unique<TMDApplicationInit>();
    app->Run().Services().OnStage = onStage;
    // The carried templates and reference files a run writes its protocols
    // with, as the main window's initialisation restores them; the
    // session's project comes from the client, not from "Project.xml".
    app->Init(false);
    window = std::make_unique<TMainWindow4>(*app);
    // Under automation the work mode is the client's to choose.
    window->SetWorkModeAtFirstShow(false);
    return program.Bind(*app, *window);
  });
  InstallAutoClasses(server, [&] {
    server.ObjectAt(kAutoRootPath);
    return program.Face();
  });
  TMessageQueue* mainQueue = MainThreadQueue();
  if (!mainQueue) {
    AutoServerSays("Сервер автоматизации не запущен: нет очереди сообщений главного потока.");
    return ecStartFailed;
  }
  // A server a class factory started serves its one client and leaves the
  // shared name alone.
  const char* served = std::getenv(kAutoServedClientVariable);
  const std::string executable = AutoServerExecutable();
  TAutoBusService service(server, bus, *mainQueue, !(served && *served) && AutoTakesServiceName(executable));
  if (served && *served) service.ServeClient(QString::fromUtf8(served));
  TAutoServerFactory factory(bus, executable);
  service.SpawnServer = [&factory](const QString& client, auto done) { factory.Start(client, std::move(done)); };
  service.OnInstanceNamed = [&factory](const QString& name) { factory.Named(name); };
  service.Idle = [&] { return !program.Face() || !program.Face()->RunActive(); };
  service.OnAllClientsLeft = [] { QCoreApplication::quit(); };
  service.WatchLogicStatus(
      [&] { return program.Face() ? TAutoObjectPtr(program.Face()->LogicControlIfMade()) : nullptr; });
  // A client's run waits at its gate serving the calls that open it; it
  // never outlasts the client that waits for it.
  program.HoldRuns(
      {mainQueue, [&service] { return service.RunCallerLeft(); }, [&service] { return service.BusAnswers(); }});
  // A stop signal, and the end of the bus, which leaves the server nobody
  // to serve, end it in order: a client's run under way breaks off as its
  // stop button would break it (the session says so in the log and removes
  // its logger files), and the process ends once the run has returned. The
  // event loop is left, no window closed: a window's close would ask its
  // question of nobody. The signal's watcher and the bus's watch say why
  // and break the run off at once, as a batch run's is broken, and hand the
  // end to the main thread's queue, which is served once the run has
  // returned; a stop handed over when the loop has ended does nothing.
  onStage = [&](uint8_t stage) {
    service.TellStatus(stage);
    program.SessionStage(stage);
  };
  auto serving = std::make_shared<bool>(true);
  auto stopped = std::make_shared<std::atomic<bool>>(false);
  const auto stopFromWatch = [&program, &service, mainQueue, stopped, token = std::weak_ptr<bool>(serving)](
                                 const char* why) {
    if (stopped->exchange(true)) return;
    LogMsg(std::string("Сервер автоматизации завершает работу: ") + why);
    program.RunStop().Stop();
    TMessage end;
    end.Call = [token, &service] {
      if (!token.expired()) service.EndWhenIdle();
    };
    (void)mainQueue->Post(std::move(end));
  };
  // Both are set before the service is published. The service's watch may
  // hear the bus go until the service has gone, after this scope's later
  // objects: it keeps a copy that reaches only the program and the service,
  // which outlive it, and through the token nothing once the loop has ended.
  service.OnBusClosed = [stopFromWatch] { stopFromWatch("сеансовая шина D-Bus закрыта."); };
  TStopSignalHandler onStop(Signals, [stopFromWatch] { stopFromWatch("получен сигнал остановки."); });
  std::string error;
  if (!service.Publish(error)) {
    AutoServerSays("Сервер автоматизации не запущен: " + error);
    return ecStartFailed;
  }
  const int status = QCoreApplication::exec();
  serving.reset();
  if (app) {
    app->Run().Services().OnStage = nullptr;
    app->Run().Services().Application = nullptr;
  }
  program.ReleaseWindow();
  window.reset();
  if (status != 0) return ecStartFailed;
  return program.RunStop().Broke() ? ecStopped : ecSuccess;
}

}  // namespace zavek
