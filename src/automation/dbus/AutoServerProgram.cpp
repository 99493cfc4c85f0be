#include "automation/dbus/AutoServerProgram.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/ApplicationInit.h"
#include "app/ExitCodes.h"
#include "automation/core/AutoControlRun.h"
#include "automation/core/AutoDataSetFaces.h"
#include "automation/core/AutoDatabaseFaces.h"
#include "automation/core/ZavekAppFace.h"
#include "automation/dbus/AutoBus.h"
#include "automation/dbus/AutoMainWindow.h"
#include "services/AppParams.h"
#include "services/ZavekLog.h"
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

// What the control session asks of the application object in a run a
// client started: the status, the database errors and the run gate.
class TAutoSessionApplication final : public ISessionApplication {
 public:
  explicit TAutoSessionApplication(TCZavekApp& face) : FFace(face) {}
  void SetStatus(TSessionAppStatus Status) override { FFace.App().SetStatus(static_cast<int32_t>(Status)); }
  void AddDBError(const std::string& Message, const std::string& ClassName) override {
    FFace.App().ErrorListFromBD().Add(Message, ClassName);
  }
  bool Started() override { return FFace.LogicControl()->Started(); }
  void SetStarted(bool Value) override { FFace.LogicControl()->SetStarted(Value); }
  void Terminate() override { QCoreApplication::quit(); }

 private:
  TCZavekApp& FFace;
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

}  // namespace

int RunAutomationServer() {
  QDBusConnection bus = AutoServerBus();
  if (!bus.isConnected()) {
    AutoServerSays("Сервер автоматизации не запущен: нет сеансовой шины D-Bus (" +
                   bus.lastError().message().toStdString() + ").");
    return ecStartFailed;
  }
  // The server ends when its clients have left, not when the last window
  // of a run it showed (the progress window) closes.
  QGuiApplication::setQuitOnLastWindowClosed(false);
  if (QGuiApplication::platformName() == "offscreen") {
    LogMsg("Сервер автоматизации работает без дисплея: окна программы не показываются (offscreen).");
    // Nobody could answer a message box nobody sees: the run would wait for
    // it for ever. Its text goes to the log alone.
    GetAppParams().NoStopMsg = true;
  }
  TAutoQtStyles styles;
  std::unique_ptr<TMDApplicationInit> app;
  std::shared_ptr<TCZavekApp> face;
  std::unique_ptr<TAutoSessionApplication> sessionApp;
  std::unique_ptr<TAutoProjectModel> projectModel;
  std::unique_ptr<TAutoDatabase> database;
  std::unique_ptr<TAutoControlRun> controlRun;
  TAutoStatistics statistics;
  // The main window clients show, hide and drive; it goes before the
  // application object it shows.
  std::unique_ptr<TMainWindow4> window;
  std::unique_ptr<TAutoMainWindow> mainWindow;
  TAutoServer server([&] {
    app = std::make_unique<TMDApplicationInit>();
    // The carried templates and reference files a run writes its protocols
    // with, as the main window's initialisation restores them; the
    // session's project comes from the client, not from "Project.xml".
    app->Init(false);
    TAutoSeams seams;
    seams.Styles = &styles;
    window = std::make_unique<TMainWindow4>();
    // Under automation the work mode is the client's to choose.
    window->SetWorkModeAtFirstShow(false);
    mainWindow = std::make_unique<TAutoMainWindow>(*window);
    seams.MainWindow = mainWindow.get();
    projectModel = std::make_unique<TAutoProjectModel>(*app);
    // A file a client adds shows on the linking page of a window it showed.
    projectModel->OnFilesChanged = [&] {
      if (mainWindow && mainWindow->Visible()) mainWindow->RefreshTrees();
    };
    seams.Project = projectModel.get();
    database = std::make_unique<TAutoDatabase>(*app);
    seams.Database = database.get();
    controlRun = std::make_unique<TAutoControlRun>(*app);
    seams.ControlRun = controlRun.get();
    seams.Statistics = &statistics;
    face = std::make_shared<TCZavekApp>(*app, seams);
    sessionApp = std::make_unique<TAutoSessionApplication>(*face);
    SessionServices().Application = sessionApp.get();
    return face;
  });
  InstallAutoClasses(server, [&] {
    server.ObjectAt(kAutoRootPath);
    return face;
  });
  TAutoBusService service(server, bus, true);
  service.Idle = [&] { return !face || !face->RunActive(); };
  service.OnAllClientsLeft = [] { QCoreApplication::quit(); };
  service.WatchLogicStatus([&] { return face ? TAutoObjectPtr(face->LogicControlIfMade()) : nullptr; });
  std::string error;
  if (!service.Publish(error)) {
    AutoServerSays("Сервер автоматизации не запущен: " + error);
    return ecStartFailed;
  }
  const int status = QCoreApplication::exec();
  SessionServices().Application = nullptr;
  mainWindow.reset();
  window.reset();
  return status == 0 ? ecSuccess : ecStartFailed;
}

}  // namespace zavek
