// The program as an automation server: "-Embedding" on the private session
// bus, its registration switches, activation by the bus and the end of a
// process whose clients have left.
#include <gtest/gtest.h>
#include <stdlib.h>  // setenv, unsetenv

#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusObjectPath>
#include <QtDBus/QDBusServiceWatcher>
#include <QtDBus/QDBusVariant>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include <signal.h>  // kill
#include <unistd.h>  // getpid

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>

#include "PrivateBus.h"
#include "database/DbCredentials.h"
#include "database/DbTestSupport.h"
#include "database/SampleUploadModel.h"
#include "database/odbc/LiveDatabase.h"
#include "TestSupport.h"
#include "app/ExitCodes.h"
#include "platform/Cp1251.h"
#include "platform/FileIO.h"
#include "platform/Process.h"
#include "services/AppINI.h"
#include "services/ZavekLog.h"

namespace zavek {
namespace {

using test::CallAndWait;

const QString kServerAppIface = "org.zavek.ZAVEK.IZavekApp";
constexpr const char* kStopSignalLine = "Сервер автоматизации завершает работу: получен сигнал остановки.";
constexpr const char* kBusClosedLine = "Сервер автоматизации завершает работу: сеансовая шина D-Bus закрыта.";
// The sample's accounts copied this many times make a run that a stop
// signal finds still reading.
constexpr int kStopRunCopies = 300;

// The environment a started program sees: the private bus, no display.
class TServerEnvironment {
 public:
  TServerEnvironment(const std::string& busAddress, const std::string& dataHome) {
    Keep("DBUS_SESSION_BUS_ADDRESS", busAddress.c_str());
    Keep("XDG_DATA_HOME", dataHome.c_str());
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) Keep(name, nullptr);
  }
  ~TServerEnvironment() {
    for (const auto& [name, value] : FBefore) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
  }

 private:
  void Keep(const char* name, const char* value) {
    const char* old = std::getenv(name);
    FBefore.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> FBefore;
};

// The program in a folder of its own, with its libraries and the hash tool
// beside it, as a server process runs it.
class TServerInstall {
 public:
  TServerInstall() {
    namespace fs = std::filesystem;
    for (const char* file : {ZAVEK_EXE_PATH, ZAVEK_KEELSON_PATH, ZAVEK_VADAZ_PATH, ZAVEK_TALLYX_PATH, ZAVEK_ORRERY_PATH})
      fs::copy_file(file, FFolder.Path() + "/" + fs::path(file).filename().string());
  }
  std::string Folder() const { return FFolder.Path() + "/"; }
  std::string Zavek() const { return Folder() + "zavek"; }

 private:
  TTempFolder FFolder{"zavek_server"};
};

class BusProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    address = test::PrivateBusAddress();
    ZAVEK_BUS_OR_SKIP(address);
    static int n = 0;
    clientName = QString("zavek-program-client-%1").arg(++n);
    client = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(QString::fromStdString(address), clientName));
    ASSERT_TRUE(client->isConnected());
  }
  void TearDown() override {
    client.reset();
    QDBusConnection::disconnectFromBus(clientName);
  }
  // Waits until the name has an owner on the bus (on: another bus than the
  // private one).
  bool WaitForName(const QString& name, int ms = 15000, QDBusConnection* on = nullptr) {
    QDBusConnection& bus = on ? *on : *client;
    if (bus.interface()->isServiceRegistered(name).value()) return true;
    QDBusServiceWatcher watcher(name, bus, QDBusServiceWatcher::WatchForRegistration);
    QEventLoop loop;
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceRegistered, &loop, &QEventLoop::quit);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    if (!bus.interface()->isServiceRegistered(name).value()) loop.exec();
    return bus.interface()->isServiceRegistered(name).value();
  }
  QDBusMessage Call(const QString& destination, const QString& path, const QString& iface, const QString& member,
                    const QVariantList& args = {}) {
    QDBusMessage m = QDBusMessage::createMethodCall(destination, path, iface, member);
    m.setArguments(args);
    return CallAndWait(*client, m);
  }
  QString Instance(int pid) { return QString("org.zavek.ZAVEK.Instance%1").arg(pid); }

  std::string address;
  QString clientName;
  std::unique_ptr<QDBusConnection> client;
  std::string Zavek() const { return install.Zavek(); }
  // The logs the server processes left, for a failure message.
  std::string ServerLogs() const {
    std::string all;
    for (const auto& e : std::filesystem::directory_iterator(install.Folder()))
      if (e.path().extension() == ".log" || e.path().extension() == ".LOG") all += "\n" + ReadWholeFile(e.path().string());
    return all;
  }

  // The processes that left a log, for a failure message.
  std::string ServerLogNames() const {
    std::string all = "\nlogs:";
    for (const auto& e : std::filesystem::directory_iterator(install.Folder()))
      if (e.path().extension() == ".log") all += " " + e.path().filename().string();
    return all + "\n";
  }

  TServerInstall install;
  TTempFolder home{"zavek_xdg"};
};

TEST_F(BusProgram, EmbeddingWithoutADisplayRunsOffscreenAndEndsWhenItsClientLeaves) {
  TServerEnvironment env(address, home.Path());
  TChildProcessOptions options;
  options.NoInput = true;
  options.OutputFile = home.File("server.txt");
  options.WorkingFolder = install.Folder();
  TChildProcess server(Zavek(), {"-Embedding"}, options);
  ASSERT_TRUE(WaitForName(Instance(server.Pid()))) << ReadWholeFile(home.File("server.txt"));
  QDBusMessage handle = Call(Instance(server.Pid()), "/ZavekApp", kServerAppIface, "Handle");
  ASSERT_EQ(handle.type(), QDBusMessage::ReplyMessage) << handle.errorMessage().toStdString();
  EXPECT_EQ(handle.arguments().value(0).toInt(), 0);
  QDBusMessage status = Call(Instance(server.Pid()), "/ZavekApp", "org.freedesktop.DBus.Properties", "Get", {kServerAppIface, QString("Status")});
  EXPECT_EQ(status.arguments().value(0).value<QDBusVariant>().variant().toInt(), 3);
  // The client leaves; the server ends by itself.
  client.reset();
  QDBusConnection::disconnectFromBus(clientName);
  ASSERT_TRUE(server.WaitFor(15000));
  EXPECT_EQ(server.ExitCode(), 0);
  const std::string log = ReadWholeFile(install.Folder() + "zavek_" + std::to_string(server.Pid()) + ".log");
  EXPECT_NE(log.find("(offscreen)"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(home.File("dbus-1/services/org.zavek.ZAVEK.service")));
}

// "-AUTOMATION": the interactive start with its main window, serving
// clients through its own application object; it stays when they leave.
TEST_F(BusProgram, TheAutomationStartShowsItsWindowAndServesClientsUntilItIsClosed) {
  TServerEnvironment env(address, home.Path());
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  TChildProcessOptions options;
  options.NoInput = true;
  options.OutputFile = home.File("interactive.txt");
  options.WorkingFolder = install.Folder();
  TChildProcess program(Zavek(), {"-AUTOMATION"}, options);
  ASSERT_TRUE(WaitForName(Instance(program.Pid()))) << ReadWholeFile(home.File("interactive.txt")) << ServerLogs();
  const QString name = Instance(program.Pid());
  const QString owner = client->interface()->serviceOwner(name).value();
  QDBusMessage cfg = Call(name, "/ZavekApp", kServerAppIface, "CfgFileName");
  ASSERT_EQ(cfg.type(), QDBusMessage::ReplyMessage) << cfg.errorMessage().toStdString();
  EXPECT_EQ(cfg.arguments().value(0).toString(), "");
  // The service name goes with the first call: the next activation starts
  // a server of its own.
  EXPECT_NE(client->interface()->serviceOwner("org.zavek.ZAVEK").value(), owner);
  EXPECT_EQ(Call(name, "/ZavekApp", kServerAppIface, "Show").type(), QDBusMessage::ReplyMessage);
  QDBusMessage logic = Call(name, "/ZavekApp", "org.freedesktop.DBus.Properties", "Get", {kServerAppIface, QString("LogicControl")});
  EXPECT_EQ(logic.type(), QDBusMessage::ReplyMessage) << logic.errorMessage().toStdString();
  client.reset();
  QDBusConnection::disconnectFromBus(clientName);
  EXPECT_FALSE(program.WaitFor(1500)) << "the window's program ended with its client";
  program.Kill(0);
  program.WaitFor(5000);
  EXPECT_NE(ServerLogs().find(Utf8ToCp1251("Программа обслуживает клиентов автоматизации")), std::string::npos);
}

// A bus of the test's own, which the test can end while a program serves
// on it.
class TOwnBus {
 public:
  TOwnBus() {
    RunProgramAndWait("/bin/sh", {ZAVEK_BUS_SCRIPT, "start", Folder()});
    std::ifstream address(Folder() + "/address");
    std::getline(address, FAddress);
    std::ifstream pid(Folder() + "/pid");
    pid >> FPid;
  }
  ~TOwnBus() {
    if (!FConnection.isEmpty()) QDBusConnection::disconnectFromBus(FConnection);
    RunProgramAndWait("/bin/sh", {ZAVEK_BUS_SCRIPT, "stop", Folder()});
  }
  const std::string& Address() const { return FAddress; }
  // The test's connection to it.
  QDBusConnection Connection() {
    if (FConnection.isEmpty()) {
      static int n = 0;
      FConnection = QString("zavek-own-bus-%1").arg(++n);
    }
    return QDBusConnection::connectToBus(QString::fromStdString(FAddress), FConnection);
  }
  // Ends the bus daemon.
  bool End() { return FPid > 0 && ::kill(FPid, SIGTERM) == 0; }

 private:
  std::string Folder() const { return FFolder.File("bus"); }
  TTempFolder FFolder{"zavek_own_bus"};
  std::string FAddress;
  pid_t FPid = 0;
  QString FConnection;
};

// A server started directly, whose instance name the test waits for; on
// the private bus, or on a bus of the test's own.
class BusServed : public BusProgram {
 protected:
  void SetUp() override {
    BusProgram::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (OwnBus()) {
      ownBus = std::make_unique<TOwnBus>();
      ASSERT_FALSE(ownBus->Address().empty());
      client = std::make_unique<QDBusConnection>(ownBus->Connection());
      ASSERT_TRUE(client->isConnected());
    }
    env = std::make_unique<TServerEnvironment>(ownBus ? ownBus->Address() : address, home.Path());
    TChildProcessOptions options;
    options.NoInput = true;
    options.OutputFile = home.File("server.txt");
    options.WorkingFolder = install.Folder();
    server = std::make_unique<TChildProcess>(Zavek(), ServerArgs(), options);
    ASSERT_TRUE(WaitForName(Instance(server->Pid()))) << ReadWholeFile(home.File("server.txt"));
    name = Instance(server->Pid());
    // The test's own connection is a client, so the server outlives the
    // tools' connections that come and go.
    ASSERT_EQ(Call(name, "/ZavekApp", "org.freedesktop.DBus.Properties", "Get", {kServerAppIface, QString("Status")}).type(),
              QDBusMessage::ReplyMessage);
  }
  void TearDown() override {
    BusProgram::TearDown();
    if (server) {
      EXPECT_TRUE(server->WaitFor(15000)) << "the server stays after its last client left";
    }
    server.reset();
    env.reset();
    ownBus.reset();
  }
  // Runs a tool to its end; its exit status, its output in out.
  int RunTool(const std::string& program, const std::vector<std::string>& args, std::string& out) {
    TChildProcessOptions options;
    options.NoInput = true;
    options.OutputFile = home.File("tool.txt");
    TChildProcess tool(program, args, options);
    const int status = tool.Wait();
    out = ReadWholeFile(home.File("tool.txt"));
    return status;
  }
  std::string Log() const { return ReadWholeFile(install.Folder() + "zavek_" + std::to_string(server->Pid()) + ".log"); }
  virtual std::vector<std::string> ServerArgs() const { return {"-Embedding"}; }
  virtual bool OwnBus() const { return false; }
  QVariant Get(const QString& path, const QString& iface, const QString& prop) {
    QDBusMessage m = Call(name, path, "org.freedesktop.DBus.Properties", "Get", {"org.zavek.ZAVEK." + iface, prop});
    EXPECT_EQ(m.type(), QDBusMessage::ReplyMessage) << prop.toStdString() << ": " << m.errorMessage().toStdString();
    return m.arguments().value(0).value<QDBusVariant>().variant();
  }
  void Set(const QString& path, const QString& iface, const QString& prop, const QVariant& value) {
    QDBusMessage m = Call(name, path, "org.freedesktop.DBus.Properties", "Set",
                          {"org.zavek.ZAVEK." + iface, prop, QVariant::fromValue(QDBusVariant(value))});
    EXPECT_EQ(m.type(), QDBusMessage::ReplyMessage) << prop.toStdString() << ": " << m.errorMessage().toStdString();
  }
  QVariant Invoke(const QString& path, const QString& iface, const QString& member, const QVariantList& args = {},
                  int timeoutMs = 20000) {
    QDBusMessage m = QDBusMessage::createMethodCall(name, path, "org.zavek.ZAVEK." + iface, member);
    m.setArguments(args);
    QDBusMessage reply = CallAndWait(*client, m, timeoutMs);
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << member.toStdString() << ": " << reply.errorMessage().toStdString();
    return reply.arguments().value(0);
  }
  static QString PathOf(const QVariant& v) { return v.value<QDBusObjectPath>().path(); }

  // A client's run reading a file, stopped from outside: the run breaks
  // off as a batch run's does, its client gets the reply of its Start when
  // it can still be reached (replied), the logger files go from "Temp/",
  // the log says why (line) and the status says the run was stopped.
  // atGate: the run is stopped while it waits at its gate, Started never
  // set: it ends without reading a record.
  void BreakARunUnderWay(const std::function<void()>& stop, const char* line, bool replied, bool atGate = false);
  // The sample CFG loaded with the sample's accounts copies times over in
  // its first external data set, so that reading them lasts; the path of
  // the logic-control object.
  QString LoadLongRun(const TTempFolder& delivery, int copies);
  // Start sent asynchronously from the test's client, the run's stage read
  // until it is stage (or the run has ended).
  int StatusOnceAt(const QString& logic, int stage, QDBusPendingCallWatcher& run);

  std::unique_ptr<TOwnBus> ownBus;
  std::unique_ptr<TServerEnvironment> env;
  std::unique_ptr<TChildProcess> server;
  QString name;
};

TEST_F(BusServed, GdbusCallsGetTheMappedAnswers) {
  std::string out;
  EXPECT_EQ(RunTool("/bin/sh", {ZAVEK_GDBUS_SCRIPT, name.toStdString()}, out), 0) << out;
  EXPECT_EQ(out, "ok\n");
}

TEST_F(BusServed, PythonClientReadsTheServer) {
  std::string out;
  ASSERT_EQ(RunTool(ZAVEK_PYTHON3, {ZAVEK_CLIENT_PY, "--address", address, "--name", name.toStdString(), "status"}, out), 0)
      << out;
  EXPECT_EQ(out, "Status=3 WorkMode=3 Pid=" + std::to_string(server->Pid()) + "\n");
}

// The whole control path of a script: the sample CFG, a file added to its
// external data set, the run started asynchronously and followed to its
// protocols.
TEST_F(BusServed, PythonClientRunsTheSampleControl) {
  std::string out;
  ASSERT_EQ(RunTool(ZAVEK_PYTHON3, {ZAVEK_CLIENT_PY, "--address", address, "--name", name.toStdString(), "run",
                                    std::string(ZAVEK_SAMPLE_DIR) + "/Sample.cfg",
                                    std::string(ZAVEK_SAMPLE_DIR) + "/delivery/ACC_20250301.TXT"},
                    out),
            0)
      << out << Log();
  EXPECT_TRUE(std::filesystem::exists(out.substr(0, out.size() - 1) + "ProtocolDM.txt")) << out;
  QDBusMessage logic = Call(name, "/ZavekApp", "org.freedesktop.DBus.Properties", "Get", {kServerAppIface, QString("LogicControl")});
  const QString path = logic.arguments().value(0).value<QDBusVariant>().variant().value<QDBusObjectPath>().path();
  // Without a main form the statistics viewer has no window to open over,
  // and the client hears why.
  QDBusMessage orrery = Call(name, path, "org.zavek.ZAVEK.ILogicControl", "Orrery");
  EXPECT_EQ(orrery.type(), QDBusMessage::ErrorMessage);
  EXPECT_EQ(orrery.errorMessage().toStdString(), "Отсутствует TApplication.MainForm, просмотр статистики не доступен.");
}

// The statistics of a client's run carry the CFG's own message texts, as
// the CFG writes them (a rule of the sample's clients). The statistics
// writer still turns them into "?": enabled once its mend has landed.
TEST_F(BusServed, TheStatisticsOfAClientsRunCarryTheCfgsMessageTexts) {
  std::string out;
  ASSERT_EQ(RunTool(ZAVEK_PYTHON3, {ZAVEK_CLIENT_PY, "--address", address, "--name", name.toStdString(), "run",
                                    std::string(ZAVEK_SAMPLE_DIR) + "/Sample.cfg",
                                    std::string(ZAVEK_SAMPLE_DIR) + "/delivery/CL_20250301.XML",
                                    std::string(ZAVEK_SAMPLE_DIR) + "/delivery/ACC_20250301.TXT",
                                    std::string(ZAVEK_SAMPLE_DIR) + "/delivery/RT_20250301.DBF", "--by-mask"},
                    out),
            0)
      << out << Log();
  const std::string stat = ReadWholeFile(out.substr(0, out.size() - 1) + "StatInfo.xml");
  const bool cp1251 = stat.find("windows-1251") != std::string::npos;
  for (const char* text : {"Не указано наименование клиента"}) {
    SCOPED_TRACE(text);
    EXPECT_NE(stat.find(cp1251 ? Utf8ToCp1251(text) : std::string(text)), std::string::npos) << stat.substr(0, 2000);
  }
}

// A client's run parameters decide what the protocols of its run show: with
// ProtocolWarnOff set after the CFG was loaded they hold no warning, which
// the sample's clients give otherwise.
TEST_F(BusServed, AClientsWarningSwitchReachesTheProtocolsOfItsRun) {
  for (const bool warnings : {true, false}) {
    SCOPED_TRACE(warnings);
    if (!warnings) {
      // A fresh session for the second run.
      QDBusMessage fresh = Call(name, "/ZavekApp", kServerAppIface, "NewSession", {1});
      ASSERT_EQ(fresh.type(), QDBusMessage::ReplyMessage) << fresh.errorMessage().toStdString();
    }
    std::vector<std::string> args = {ZAVEK_CLIENT_PY, "--address", address, "--name", name.toStdString(), "run",
                                     std::string(ZAVEK_SAMPLE_DIR) + "/Sample.cfg",
                                     std::string(ZAVEK_SAMPLE_DIR) + "/delivery/CL_20250301.XML", "--by-mask"};
    if (!warnings) args.push_back("--no-warnings");
    std::string out;
    ASSERT_EQ(RunTool(ZAVEK_PYTHON3, args, out), 0) << out << Log();
    const std::string folder = out.substr(0, out.size() - 1);
    int shown = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
      const std::string file = e.path().filename().string();
      if (file.rfind("ProtocolDM", 0) != 0 || !file.ends_with(".txt")) continue;
      const std::string text = Cp1251ToUtf8(ReadWholeFile(e.path().string()));
      for (size_t at = text.find("ПРЕДУПРЕЖДЕНИЕ."); at != std::string::npos; at = text.find("ПРЕДУПРЕЖДЕНИЕ.", at + 1))
        ++shown;
    }
    EXPECT_EQ(shown > 0, warnings) << shown;
  }
}

// A parameters file loaded through the self-test object runs as the batch
// key runs it: the sample delivery's session, its protocols in the folder
// the parameters file names.
TEST_F(BusServed, TheSelfTestObjectRunsAParametersFileAsTheBatchKeyDoes) {
  namespace fs = std::filesystem;
  TTempFolder dir("bus_autotest");
  for (const char* item : {"Sample.xml", "Sample.cfg", "delivery"})
    fs::copy(fs::path(ZAVEK_SAMPLE_DIR) / item, dir.File(item), fs::copy_options::recursive);
  {
    // With a self-test block, whose result the client finds afterwards.
    TMDAppINIRoot root;
    ASSERT_TRUE(root.LoadFromFile(dir.File("Sample.xml")));
    root.AddTests().Comment = "Сеанс на поставке";
    root.Tests()->TestAdd("T1", "ProtocolDM.txt", "Итого");
    root.SaveToFile(dir.File("Sample.xml"));
  }
  QDBusMessage made = Call(name, "/ZavekApp", kServerAppIface, "AutoTest");
  ASSERT_EQ(made.type(), QDBusMessage::ReplyMessage) << made.errorMessage().toStdString();
  const QString path = made.arguments().value(0).value<QDBusObjectPath>().path();
  const QString iface = "org.zavek.ZAVEK.IAppAutoControl";
  QDBusMessage loaded = Call(name, path, iface, "AutoTestLoaded", {QString::fromStdString(dir.File("Sample.xml"))});
  ASSERT_EQ(loaded.type(), QDBusMessage::ReplyMessage) << loaded.errorMessage().toStdString();
  EXPECT_TRUE(loaded.arguments().value(0).toBool());
  QDBusMessage run = QDBusMessage::createMethodCall(name, path, iface, "AutoTestRun");
  run.setArguments({false});
  QDBusMessage ran = CallAndWait(*client, run, 300000);
  ASSERT_EQ(ran.type(), QDBusMessage::ReplyMessage) << ran.errorMessage().toStdString() << Log();
  QDBusMessage seans = Call(name, path, "org.freedesktop.DBus.Properties", "Get", {iface, QString("PathToSeans")});
  const std::string session = seans.arguments().value(0).value<QDBusVariant>().variant().toString().toStdString();
  EXPECT_EQ(session.rfind(dir.Path(), 0), 0u) << session;
  EXPECT_TRUE(fs::exists(session + "ProtocolDM.txt")) << session << "\n" << Log();
  QDBusMessage result = Call(name, path, "org.freedesktop.DBus.Properties", "Get", {iface, QString("PathToResult")});
  EXPECT_EQ(result.arguments().value(0).value<QDBusVariant>().variant().toString().toStdString(),
            install.Folder() + "ZAVEKTEST.xml");
  // The run's log is in its session folder, and the server's log goes on.
  EXPECT_TRUE(fs::exists(session + "zavek.log")) << session;
  const size_t before = Log().size();
  ASSERT_EQ(Call(name, "/ZavekApp", kServerAppIface, "NewSession", {0}).type(), QDBusMessage::ReplyMessage);
  EXPECT_GT(Log().size(), before) << "nothing reached the log after the run";
}

// A client's batch run works on the application object's current project,
// which keeps what the run left: the logic-control object's "ShowProtocol"
// afterwards opens that run's protocol. A server without a display opens no
// viewer nobody could close: the client hears which protocol it was.
TEST_F(BusServed, AClientsBatchRunLeavesItsProtocolInTheCurrentProject) {
  namespace fs = std::filesystem;
  TTempFolder dir("bus_autotest_project");
  for (const char* item : {"Sample.xml", "Sample.cfg", "delivery"})
    fs::copy(fs::path(ZAVEK_SAMPLE_DIR) / item, dir.File(item), fs::copy_options::recursive);
  const QString props = "org.freedesktop.DBus.Properties";
  QDBusMessage made = Call(name, "/ZavekApp", kServerAppIface, "AutoTest");
  ASSERT_EQ(made.type(), QDBusMessage::ReplyMessage) << made.errorMessage().toStdString();
  const QString path = made.arguments().value(0).value<QDBusObjectPath>().path();
  const QString iface = "org.zavek.ZAVEK.IAppAutoControl";
  ASSERT_EQ(Call(name, path, iface, "AutoTestLoaded", {QString::fromStdString(dir.File("Sample.xml"))}).type(),
            QDBusMessage::ReplyMessage);
  QDBusMessage run = QDBusMessage::createMethodCall(name, path, iface, "AutoTestRun");
  run.setArguments({false});
  QDBusMessage ran = CallAndWait(*client, run, 300000);
  ASSERT_EQ(ran.type(), QDBusMessage::ReplyMessage) << ran.errorMessage().toStdString() << Log();
  const std::string session = Call(name, path, props, "Get", {iface, QString("PathToSeans")})
                                  .arguments().value(0).value<QDBusVariant>().variant().toString().toStdString();
  ASSERT_TRUE(fs::exists(session + "ProtocolDM.txt")) << session << "\n" << Log();
  QDBusMessage logic = Call(name, "/ZavekApp", props, "Get", {kServerAppIface, QString("LogicControl")});
  const QString control = logic.arguments().value(0).value<QDBusVariant>().variant().value<QDBusObjectPath>().path();
  QDBusMessage shown = Call(name, control, "org.zavek.ZAVEK.ILogicControl", "ShowProtocol");
  ASSERT_EQ(shown.type(), QDBusMessage::ErrorMessage) << "no protocol known to the current project";
  EXPECT_EQ(shown.errorMessage().toStdString(),
            "Протокол контроля \"" + session + "ProtocolDM.txt\" не открыт в просмотрщике.");
}

TEST_F(BusServed, TheDatabaseSettingsGiveNoPasswordBack) {
  QDBusMessage made = Call(name, "/ZavekApp", kServerAppIface, "MDBDataBase");
  ASSERT_EQ(made.type(), QDBusMessage::ReplyMessage) << made.errorMessage().toStdString();
  const QString db = made.arguments().value(0).value<QDBusObjectPath>().path();
  const QString iface = "org.zavek.ZAVEK.IMDBDataBase";
  const QString props = "org.freedesktop.DBus.Properties";
  QDBusMessage set = Call(name, db, props, "Set",
                          {iface, QString("DBConnectParams"),
                           QVariant::fromValue(QDBusVariant(QString("DriverID=MSSQL;User_Name=u;Password=Secret12;Server=s")))});
  ASSERT_EQ(set.type(), QDBusMessage::ReplyMessage) << set.errorMessage().toStdString();
  const QString read = Call(name, db, props, "Get", {iface, QString("DBConnectParams")})
                           .arguments().value(0).value<QDBusVariant>().variant().toString();
  EXPECT_FALSE(read.contains("Secret12")) << read.toStdString();
  EXPECT_TRUE(read.contains("Password=;")) << read.toStdString();
  EXPECT_EQ(Log().find("Secret12"), std::string::npos);
}

TEST_F(BusServed, NewSessionKeepsTheEarlierLogLines) {
  ASSERT_EQ(Call(name, "/ZavekApp", kServerAppIface, "NewSession", {0}).type(), QDBusMessage::ReplyMessage);
  const std::string log = Log();
  const std::string start = Utf8ToCp1251("СТАРТ");
  const size_t first = log.find(start);
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(log.find(start, first + 1), std::string::npos) << "the log starts over in the same file";
}

// A stop signal ends a server in order: its log says why and closes with
// its stop record. Without a run to break the end is a success.
TEST_F(BusServed, AStopSignalEndsAnIdleServerInOrder) {
  ASSERT_EQ(::kill(server->Pid(), SIGTERM), 0);
  ASSERT_TRUE(server->WaitFor(15000)) << Log();
  EXPECT_EQ(server->ExitCode(), ecSuccess) << Log();
  const std::string log = Log();
  EXPECT_NE(log.find(Utf8ToCp1251(kStopSignalLine)), std::string::npos) << log;
  EXPECT_NE(log.find(Utf8ToCp1251("СТОП.")), std::string::npos) << log;
}

QString BusServed::LoadLongRun(const TTempFolder& delivery, int copies) {
  const std::string accounts = delivery.File("ACC_20250301.TXT");
  {
    const std::string sample = ReadWholeFile(ZAVEK_SAMPLE_DIR "/delivery/ACC_20250301.TXT");
    const size_t rows = sample.find('\n') + 1;
    std::ofstream out(accounts, std::ios::binary);
    out << sample.substr(0, rows);
    for (int i = 0; i < copies; ++i) out << sample.substr(rows);
  }
  EXPECT_TRUE(Invoke("/ZavekApp", "IZavekApp", "LoadCFGFile", {QString(ZAVEK_SAMPLE_DIR "/Sample.cfg")}).toBool())
      << Log();
  const QString ds = PathOf(Invoke("/ZavekApp", "IZavekApp", "ItemDataSet", {0}));
  const QString ko = PathOf(Invoke(ds, "IDataSet", "ItemDataSetKO", {0}));
  EXPECT_NE(PathOf(Invoke(ko, "IDataSetKO", "AddFile", {QString::fromStdString(accounts), false, QString()})), "/")
      << Log();
  return PathOf(Get("/ZavekApp", "IZavekApp", "LogicControl"));
}

int BusServed::StatusOnceAt(const QString& logic, int stage, QDBusPendingCallWatcher& run) {
  int status = -1;
  while (!run.isFinished() && !server->WaitFor(50)) {
    status = Get(logic, "ILogicControl", "Status").toInt();
    if (status == stage) break;
  }
  return status;
}

void BusServed::BreakARunUnderWay(const std::function<void()>& stop, const char* line, bool replied, bool atGate) {
  namespace fs = std::filesystem;
  // The sample's accounts many times over, so that reading them lasts long
  // after the operation has started.
  TTempFolder delivery("bus_stop");
  const QString logic = LoadLongRun(delivery, kStopRunCopies);
  ASSERT_FALSE(HasFailure());
  if (!atGate) Set(logic, "ILogicControl", "Started", true);
  QDBusMessage start = QDBusMessage::createMethodCall(name, logic, "org.zavek.ZAVEK.ILogicControl", "Start");
  start.setArguments({false});
  QDBusPendingCallWatcher run(client->asyncCall(start, 600000));
  // The signal goes once the operation has started reading the file, or
  // once the run waits at its gate; the wait is bounded by the run itself.
  const std::string reading = Utf8ToCp1251("Контроль файла \"");
  if (atGate) {
    ASSERT_EQ(StatusOnceAt(logic, 2, run), 2) << Log();
  } else {
    while (Log().find(reading) == std::string::npos && !run.isFinished() && !server->WaitFor(50)) {
    }
  }
  const auto tempFiles = [&] {
    std::vector<std::string> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(install.Folder() + "Temp", ec), end; !ec && it != end; it.increment(ec))
      if (it->is_regular_file()) files.push_back(it->path().filename().string());
    return files;
  };
  const std::vector<std::string> during = tempFiles();
  stop();
  ASSERT_TRUE(server->WaitFor(60000)) << Log();
  run.waitForFinished();
  ASSERT_FALSE(during.empty()) << "a run under way keeps its logger files in Temp/";
  EXPECT_EQ(run.reply().type() == QDBusMessage::ReplyMessage, replied) << run.reply().errorMessage().toStdString();
  EXPECT_EQ(server->ExitCode(), ecStopped) << Log();
  const std::string log = Log();
  for (const char* text : {line, "Выполнение сеанса контроля ПРЕРВАНО пользователем!", "СТОП."}) {
    SCOPED_TRACE(text);
    EXPECT_NE(log.find(Utf8ToCp1251(text)), std::string::npos) << log;
  }
  EXPECT_EQ(log.find(Utf8ToCp1251("ПРОТОКОЛЫ СФОРМИРОВАНЫ.")), std::string::npos) << log;
  if (atGate) {
    EXPECT_EQ(log.find(reading), std::string::npos) << "a run stopped at its gate read its file\n" << log;
  }
  EXPECT_EQ(tempFiles(), std::vector<std::string>{});
}

TEST_F(BusServed, AStopSignalBreaksARunUnderWayAndTheServerEndsInOrder) {
  BreakARunUnderWay([&] { ASSERT_EQ(::kill(server->Pid(), SIGTERM), 0); }, kStopSignalLine, true);
}

// A server whose bus goes away has nobody left to serve: a run under way
// breaks off as on a stop signal, and nobody is left to hear its reply.
class BusServedOwnBus : public BusServed {
 protected:
  bool OwnBus() const override { return true; }
};

TEST_F(BusServedOwnBus, TheEndOfItsBusBreaksARunUnderWayAndTheServerEndsInOrder) {
  BreakARunUnderWay([&] { ASSERT_TRUE(ownBus->End()); }, kBusClosedLine, false);
}

// A run whose client has not set Started waits at its gate, whoever could
// open it: a stop signal or the end of the bus ends the server in order
// all the same.
TEST_F(BusServed, AStopSignalEndsARunWaitingAtItsGateInOrder) {
  BreakARunUnderWay([&] { ASSERT_EQ(::kill(server->Pid(), SIGTERM), 0); }, kStopSignalLine, true, true);
}

TEST_F(BusServedOwnBus, TheEndOfItsBusEndsARunWaitingAtItsGateInOrder) {
  BreakARunUnderWay([&] { ASSERT_TRUE(ownBus->End()); }, kBusClosedLine, false, true);
}

// A client's Start without Started holds the run at its gate after the
// preparation: Status stays 2, no record is read, the server serves calls
// (a main-thread property, a refused Start). Started set from a second
// connection lets the run go on to its protocols, and its end sets Started
// back.
TEST_F(BusServed, AStartWaitsAtItsGateUntilASecondConnectionSetsStarted) {
  TTempFolder delivery("bus_gate");
  const QString logic = LoadLongRun(delivery, 1);
  ASSERT_FALSE(HasFailure());
  QDBusMessage start = QDBusMessage::createMethodCall(name, logic, "org.zavek.ZAVEK.ILogicControl", "Start");
  start.setArguments({false});
  QDBusPendingCallWatcher run(client->asyncCall(start, 300000));
  ASSERT_EQ(StatusOnceAt(logic, 2, run), 2) << Log();
  // The gate holds for as long as nobody opens it.
  QElapsedTimer held;
  held.start();
  while (held.elapsed() < 1500 && !run.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_FALSE(run.isFinished()) << run.reply().errorMessage().toStdString() << Log();
  EXPECT_EQ(Get(logic, "ILogicControl", "Status").toInt(), 2);
  EXPECT_EQ(Log().find(Utf8ToCp1251("Контроль файла \"")), std::string::npos) << Log();
  EXPECT_FALSE(Get(logic, "ILogicControl", "PathToReport").toString().isEmpty());
  // What would change the CFG, the session folder or the files of the
  // waiting run is refused.
  const struct {
    QString Path, Iface, Member;
    QVariantList Args;
  } refused[] = {
      {logic, "ILogicControl", "Start", {false}},
      {logic, "ILogicControl", "CreateDirectorySession", {}},
      {"/ZavekApp", "IZavekApp", "CalculateHASH", {true}},
      {"/ZavekApp", "IZavekApp", "NewSession", {0}},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.Member.toStdString());
    QDBusMessage m = Call(name, c.Path, "org.zavek.ZAVEK." + c.Iface, c.Member, c.Args);
    EXPECT_EQ(m.errorMessage().toStdString(),
              "Идёт контроль данных: \"" + c.Member.toStdString() + "\" недоступно до его окончания.");
  }
  // A member that reports no failure answers false, and the log says why.
  EXPECT_FALSE(Invoke("/ZavekApp", "IZavekApp", "LoadCFGFile", {QString(ZAVEK_SAMPLE_DIR "/Sample.cfg")}).toBool());
  EXPECT_NE(Log().find(Utf8ToCp1251("Файл CFG не загружен: идёт контроль данных")), std::string::npos) << Log();
  {
    const QString second = clientName + "-second";
    QDBusConnection opener = QDBusConnection::connectToBus(QString::fromStdString(address), second);
    QDBusMessage set = QDBusMessage::createMethodCall(name, logic, "org.freedesktop.DBus.Properties", "Set");
    set.setArguments({QString("org.zavek.ZAVEK.ILogicControl"), QString("Started"), QVariant::fromValue(QDBusVariant(true))});
    EXPECT_EQ(CallAndWait(opener, set).type(), QDBusMessage::ReplyMessage);
    QDBusConnection::disconnectFromBus(second);
  }
  run.waitForFinished();
  ASSERT_EQ(run.reply().type(), QDBusMessage::ReplyMessage) << run.reply().errorMessage().toStdString() << Log();
  EXPECT_TRUE(run.reply().arguments().value(0).toBool()) << Log();
  EXPECT_EQ(Get(logic, "ILogicControl", "Status").toInt(), 5) << Log();
  EXPECT_FALSE(Get(logic, "ILogicControl", "Started").toBool());
  EXPECT_NE(Log().find(Utf8ToCp1251("Контроль файла \"")), std::string::npos) << Log();
}

// The caller of a Start waiting at its gate leaves the bus: nobody waits
// for the run any more, its operations do not begin, the session ends as a
// broken one and the server goes on serving its other client.
TEST_F(BusServed, AStartWaitingAtItsGateEndsWhenItsCallerLeaves) {
  TTempFolder delivery("bus_gate_leave");
  const QString logic = LoadLongRun(delivery, 1);
  ASSERT_FALSE(HasFailure());
  TChildProcessOptions options;
  options.NoInput = true;
  TChildProcess caller(ZAVEK_GDBUS, {"call", "--address", address, "--dest", name.toStdString(), "--object-path",
                                 logic.toStdString(), "--timeout", "600", "--method",
                                 "org.zavek.ZAVEK.ILogicControl.Start", "false"},
                       options);
  // The stage read until it is (or is no longer) 2, for at most a minute.
  const auto statusUntil = [&](bool atTwo, TChildProcess& watched) {
    QElapsedTimer waited;
    waited.start();
    int status = -1;
    while (waited.elapsed() < 60000 && !watched.WaitFor(50)) {
      status = Get(logic, "ILogicControl", "Status").toInt();
      if ((status == 2) == atTwo) break;
    }
    return status;
  };
  ASSERT_EQ(statusUntil(true, caller), 2) << Log();
  caller.Kill(1);
  // The session ends: its stage leaves 2.
  EXPECT_NE(statusUntil(false, *server), 2) << Log();
  const std::string log = Log();
  for (const char* text : {"Операции сеанса контроля не начаты: клиент, запустивший контроль (Start), покинул шину D-Bus",
                           "Выполнение сеанса контроля ПРЕРВАНО пользователем!"}) {
    SCOPED_TRACE(text);
    EXPECT_NE(log.find(Utf8ToCp1251(text)), std::string::npos) << log;
  }
  EXPECT_EQ(log.find(Utf8ToCp1251("Контроль файла \"")), std::string::npos) << log;
  EXPECT_FALSE(server->WaitFor(0)) << "the server left its other client";
  EXPECT_EQ(Get(logic, "ILogicControl", "Started").toBool(), false);
}

// When the bus a program serves on goes away: a server is there for its
// clients alone, none can reach it any more, and it ends in order; the
// main window of "-AUTOMATION" is a person's and stays, without
// automation.
TEST_F(BusProgram, AServerEndsWithItsBusAndAWindowStays) {
  struct Case {
    const char* key;
    bool ends;
    const char* line;  // in the program's log
  };
  const Case cases[] = {{"-Embedding", true, kBusClosedLine},
                        {"-AUTOMATION", false, "Автоматизация отключена: сеансовая шина D-Bus закрыта."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    TServerInstall folder;
    TOwnBus bus;
    ASSERT_FALSE(bus.Address().empty());
    TServerEnvironment env(bus.Address(), home.Path());
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    TChildProcessOptions options;
    options.NoInput = true;
    options.OutputFile = home.File("program.txt");
    options.WorkingFolder = folder.Folder();
    TChildProcess program(folder.Zavek(), {c.key}, options);
    QDBusConnection own = bus.Connection();
    ASSERT_TRUE(own.isConnected());
    ASSERT_TRUE(WaitForName(Instance(program.Pid()), 20000, &own)) << ReadWholeFile(home.File("program.txt"));
    ASSERT_TRUE(bus.End());
    EXPECT_EQ(program.WaitFor(c.ends ? 15000 : 1500), c.ends);
    const auto logs = [&] {
      std::string all;
      for (const auto& e : std::filesystem::directory_iterator(folder.Folder()))
        if (e.path().extension() == ".log") all += ReadWholeFile(e.path().string());
      return all;
    };
    if (c.ends) EXPECT_EQ(program.ExitCode(), ecSuccess);
    else program.Kill(0);
    EXPECT_NE(logs().find(Utf8ToCp1251(c.line)), std::string::npos) << logs();
  }
}

TEST_F(BusProgram, EmbeddingWithoutASessionBusFailsWithOurMessage) {
  TServerEnvironment env("unix:path=" + home.File("no-bus"), home.Path());
  TChildProcessOptions options;
  options.NoInput = true;
  options.OutputFile = home.File("server.txt");
  options.WorkingFolder = install.Folder();
  TChildProcess server(Zavek(), {"-Embedding"}, options);
  ASSERT_TRUE(server.WaitFor(30000));
  EXPECT_EQ(server.ExitCode(), 1);
  EXPECT_NE(ReadWholeFile(home.File("server.txt")).find("нет сеансовой шины D-Bus"), std::string::npos);
}

TEST_F(BusProgram, RegistrationSwitchesWriteAndRemoveTheUsersServiceFile) {
  TServerEnvironment env(address, home.Path());
  const std::string file = home.File("dbus-1/services/org.zavek.ZAVEK.service");
  struct Case { const char* key; bool exists; };
  const Case cases[] = {{"-REGSERVERPERUSER", true}, {"/UNREGSERVERPERUSER", false}, {"-RegServer", true},
                        {"-UnRegServer", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(RunProgramAndWait(Zavek(), {c.key}), 0);
    EXPECT_EQ(std::filesystem::exists(file), c.exists);
    if (c.exists) {
      EXPECT_EQ(ReadWholeFile(file), "[D-BUS Service]\nName=org.zavek.ZAVEK\nExec=" + Zavek() + " -Embedding\n");
    }
  }
}

TEST_F(BusProgram, TwoClientsGetTwoProcessesByActivation) {
  test::TSharedNameLock shared(*client);
  // The private bus activates from its own folder's services.
  TServerEnvironment env(address, test::PrivateBusFolder() + "/xdg");
  ASSERT_EQ(RunProgramAndWait(Zavek(), {"-REGSERVERPERUSER"}), 0);
  std::vector<int> pids;
  std::vector<QString> names;
  for (int i = 0; i < 2; ++i) {
    names.push_back(QString("zavek-activating-client-%1-%2").arg(clientName).arg(i));
    QDBusConnection c = QDBusConnection::connectToBus(QString::fromStdString(address), names.back());
    QDBusMessage m = QDBusMessage::createMethodCall("org.zavek.ZAVEK", "/ZavekApp", "org.freedesktop.DBus.Properties", "Get");
    m.setArguments({kServerAppIface, QString("Status")});
    QDBusMessage reply = CallAndWait(c, m, 30000);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString() << ServerLogs();
    pids.push_back(static_cast<int>(c.interface()->servicePid(reply.service()).value()));
  }
  EXPECT_NE(pids[0], pids[1]);
  for (const QString& name : names) QDBusConnection::disconnectFromBus(name);
  RunProgramAndWait(Zavek(), {"-UNREGSERVERPERUSER"});
}

// Two clients that ask at the same moment: the bus starts one process for
// the shared name, and its class factory hands each client a server of its
// own, which ends when its client leaves. The two servers start one after
// the other: started together in one folder, each could take the other's
// start-up checks of the program's files for files held by somebody else,
// and end without a word on the bus.
TEST_F(BusProgram, TheClassFactoryGivesTwoClientsAskingTogetherAServerEach) {
  test::TSharedNameLock shared(*client);
  TServerEnvironment env(address, test::PrivateBusFolder() + "/xdg");
  ASSERT_EQ(RunProgramAndWait(Zavek(), {"-REGSERVERPERUSER"}), 0);
  std::vector<QString> names;
  std::vector<QDBusPendingCall> asked;
  for (int i = 0; i < 2; ++i) {
    names.push_back(QString("zavek-factory-client-%1-%2").arg(clientName).arg(i));
    QDBusConnection c = QDBusConnection::connectToBus(QString::fromStdString(address), names.back());
    asked.push_back(c.asyncCall(QDBusMessage::createMethodCall("org.zavek.ZAVEK", "/", "org.zavek.ZAVEK.ClassFactory",
                                                               "CreateServer"),
                                60000));
  }
  std::vector<QString> servers;
  std::vector<uint> pids;
  for (int i = 0; i < 2; ++i) {
    QDBusPendingCallWatcher watcher(asked[i]);
    if (!watcher.isFinished()) {
      QEventLoop loop;
      QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
      loop.exec();
    }
    QDBusMessage reply = watcher.reply();
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage)
        << "client " << i << ": " << reply.errorMessage().toStdString() << ServerLogNames() << ServerLogs();
    servers.push_back(reply.arguments().value(0).toString());
    QDBusConnection c(names[i]);
    QDBusMessage m = QDBusMessage::createMethodCall(servers.back(), "/ZavekApp", "org.freedesktop.DBus.Properties", "Get");
    m.setArguments({kServerAppIface, QString("Status")});
    QDBusMessage status = CallAndWait(c, m);
    ASSERT_EQ(status.type(), QDBusMessage::ReplyMessage) << status.errorMessage().toStdString();
    pids.push_back(c.interface()->servicePid(servers.back()).value());
  }
  const uint factory = client->interface()->servicePid("org.zavek.ZAVEK").value();
  EXPECT_NE(servers[0], servers[1]);
  EXPECT_NE(pids[0], pids[1]);
  EXPECT_NE(pids[0], factory);
  EXPECT_NE(pids[1], factory);
  // Each server goes with its client.
  QDBusServiceWatcher gone(servers[0], *client, QDBusServiceWatcher::WatchForUnregistration);
  QEventLoop loop;
  QObject::connect(&gone, &QDBusServiceWatcher::serviceUnregistered, &loop, &QEventLoop::quit);
  QDBusConnection::disconnectFromBus(names[0]);
  QTimer::singleShot(15000, &loop, &QEventLoop::quit);
  if (client->interface()->isServiceRegistered(servers[0]).value()) loop.exec();
  EXPECT_FALSE(client->interface()->isServiceRegistered(servers[0]).value());
  EXPECT_TRUE(client->interface()->isServiceRegistered(servers[1]).value());
  QDBusConnection::disconnectFromBus(names[1]);
  RunProgramAndWait(Zavek(), {"-UNREGSERVERPERUSER"});
}

// The code block of a section of the guide, as printed.
std::string GuideExample(const std::string& section) {
  const std::string doc = ReadWholeFile(ZAVEK_AUTOMATION_DOC);
  const size_t at = doc.find("\n## " + section + "\n");
  if (at == std::string::npos) return {};
  const size_t from = doc.find("```python\n", at);
  const size_t to = doc.find("\n```\n", from);
  if (from == std::string::npos || to == std::string::npos) return {};
  return doc.substr(from + 10, to - from - 10 + 1);
}

// The guide's ПЛ run, run as printed by a script author's interpreter under
// the user's session, through the class factory: every stage is heard and
// the protocols are where the script says.
TEST_F(BusProgram, TheGuidesPlRunExampleRunsAsPrinted) {
  const std::string code = GuideExample("Worked example: a ПЛ run");
  ASSERT_FALSE(code.empty());
  EXPECT_LT(std::count(code.begin(), code.end(), '\n'), 40);
  test::TSharedNameLock shared(*client);
  TServerEnvironment env(address, test::PrivateBusFolder() + "/xdg");
  ASSERT_EQ(RunProgramAndWait(Zavek(), {"-REGSERVERPERUSER"}), 0);
  WriteFileAtomic(home.File("pl_run.py"), code);
  TChildProcessOptions options;
  options.NoInput = true;
  options.OutputFile = home.File("pl_run.txt");
  const std::string delivery = std::string(ZAVEK_SAMPLE_DIR) + "/delivery/";
  TChildProcess script(ZAVEK_PYTHON3,
                       {home.File("pl_run.py"), std::string(ZAVEK_SAMPLE_DIR) + "/Sample.cfg", delivery + "CL_20250301.XML",
                        delivery + "ACC_20250301.TXT", delivery + "RT_20250301.DBF"},
                       options);
  ASSERT_TRUE(script.WaitFor(300000));
  const std::string out = ReadWholeFile(home.File("pl_run.txt"));
  ASSERT_EQ(script.ExitCode(), 0) << out << ServerLogs();
  for (const char* stage : {"stage 1\n", "stage 2\n", "stage 3\n", "stage 4\n", "stage 5\n"})
    EXPECT_NE(out.find(stage), std::string::npos) << stage << out;
  const size_t last = out.rfind('\n', out.size() - 2);
  const std::string folder = out.substr(last == std::string::npos ? 0 : last + 1, out.size() - (last + 2));
  EXPECT_TRUE(std::filesystem::exists(folder + "ProtocolDM.txt")) << out;
  RunProgramAndWait(Zavek(), {"-UNREGSERVERPERUSER"});
}

// A copy of the program started by hand in another folder leaves the user's
// registration and the shared name to the registered program, and says so.
TEST_F(BusProgram, ACopyStartedByHandElsewhereTakesNeitherTheRegistrationNorTheSharedName) {
  TServerEnvironment env(address, home.Path());
  ASSERT_EQ(RunProgramAndWait(Zavek(), {"-REGSERVERPERUSER"}), 0);
  const std::string file = home.File("dbus-1/services/org.zavek.ZAVEK.service");
  const std::string registered = ReadWholeFile(file);
  TServerInstall other;
  TChildProcessOptions options;
  options.NoInput = true;
  options.OutputFile = home.File("other.txt");
  options.WorkingFolder = other.Folder();
  TChildProcess copy(other.Zavek(), {"-Embedding"}, options);
  ASSERT_TRUE(WaitForName(Instance(copy.Pid()))) << ReadWholeFile(home.File("other.txt"));
  EXPECT_EQ(ReadWholeFile(file), registered);
  EXPECT_NE(client->interface()->serviceOwner("org.zavek.ZAVEK").value(),
            client->interface()->serviceOwner(Instance(copy.Pid())).value());
  EXPECT_NE(ReadWholeFile(home.File("other.txt")).find("зарегистрирован для другой программы"), std::string::npos);
  copy.Kill(0);
}

}  // namespace
}  // namespace zavek

namespace zavek {
namespace {

// A server whose runs reach the live PostgreSQL cluster: the tests' ODBC
// driver list, psql on its path and the cluster role's password in a
// credentials file of a private configuration folder, all set before the
// server starts.
class BusServedUpload : public BusServed {
 protected:
  void SetUp() override {
    std::string why;
    FPg = test::LivePg(why);
    ZAVEK_SKIP_WITHOUT(FPg, why);
    ZAVEK_SKIP_WITHOUT(!test::TestOdbcDriver("PostgreSQL Unicode").empty(),
                       "no live PostgreSQL: psqlODBC is not installed (odbc-postgresql)");
    ZAVEK_SKIP_WITHOUT(std::filesystem::exists(ZAVEK_PSQL), "no psql (postgresql-client)");
    FConfig = std::make_unique<test::TScopedEnv>("XDG_CONFIG_HOME", FConfigDir.Path());
    FOdbc = std::make_unique<test::TScopedEnv>("ODBCSYSINI", ZAVEK_TEST_ODBC_SYSINI);
    FPath = std::make_unique<test::TScopedEnv>(
        "PATH", std::filesystem::path(ZAVEK_PSQL).parent_path().string() + ":" + std::string(::getenv("PATH")));
    const std::string credentials = DbCredentialsFileName();
    std::filesystem::create_directories(std::filesystem::path(credentials).parent_path());
    WriteFileAtomic(credentials, FPg->Role + "=" + FPg->Password + "\n");
    std::filesystem::permissions(credentials, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    BusServed::SetUp();
  }
  // With the batch key the server takes the database settings from the
  // load model the CFG names instead of waiting for a client to fill them.
  std::vector<std::string> ServerArgs() const override { return {"-Embedding", "-AUTO"}; }
  void TearDown() override {
    BusServed::TearDown();
    if (!FPg) return;
    for (const std::string& t : FDropAtEnd) Ask("drop table if exists " + t);
  }

  // Adds the sample's three delivered files under dir/delivery to every
  // external data set whose mask they fit, and gives the accounts the
  // one-byte field delimiter PostgreSQL's loader takes; the files bound.
  int AddSampleFiles(const TTempFolder& dir) {
    int bound = 0;
    for (int i = 0; i < Get("/ZavekApp", "IZavekApp", "DataSetsCount").toInt(); ++i) {
      const QString ds = PathOf(Invoke("/ZavekApp", "IZavekApp", "ItemDataSet", {i}));
      if (Get(ds, "IDataSet", "Ident").toString() == "ACCOUNTS") Invoke(ds, "IDataSet", "SetBaseDelimFields", {QString("|")});
      for (int j = 0; j < Get(ds, "IDataSet", "DataSetsKOCount").toInt(); ++j) {
        const QString ko = PathOf(Invoke(ds, "IDataSet", "ItemDataSetKO", {j}));
        if (ko == "/") continue;
        for (const char* file : {"CL_20250301.XML", "ACC_20250301.TXT", "RT_20250301.DBF"})
          if (PathOf(Invoke(ko, "IDataSetKO", "AddFile",
                            {QString::fromStdString(dir.File(std::string("delivery/") + file)), true, QString()})) != "/")
            ++bound;
      }
    }
    return bound;
  }

  std::unique_ptr<IDbResult> Ask(const std::string& sql) {
    if (!FOwn) {
      FOwn = test::NewTestConnection();
      FOwn->Connect(DbConnectParams(FPg->Access()));
    }
    return FOwn->Open(sql);
  }
  int64_t CountRows(const std::string& table) {
    if (!Ask("select to_regclass('" + table + "')")->Value(0, 0).has_value()) return -1;
    return std::stoll(Ask("select count(*) from " + table)->Text(0, 0));
  }

  const test::TLivePg* FPg = nullptr;
  TTempFolder FConfigDir{"zavek_server_config"};
  std::unique_ptr<test::TScopedEnv> FConfig, FOdbc, FPath;
  std::unique_ptr<IDbConnection> FOwn;
  std::vector<std::string> FDropAtEnd;
};

// The connection test of the settings a client filled, against the live
// cluster: the database answers, and a port nobody listens on does not.
TEST_F(BusServedUpload, TheConnectionTestAnswersByTheLiveCluster) {
  const QString db = PathOf(Invoke("/ZavekApp", "IZavekApp", "MDBDataBase"));
  const std::string base = "DriverID=PG;User_Name=" + FPg->Role + ";Database=" + FPg->Database + ";Server=" + FPg->Host;
  struct Case { std::string port; bool up; };
  for (const Case& c : {Case{FPg->Port, true}, Case{"1", false}, Case{FPg->Port, true}}) {
    SCOPED_TRACE(c.port);
    Set(db, "IMDBDataBase", "DBConnectParams", QString::fromStdString(base + "," + c.port + ";LoginTimeout=5"));
    EXPECT_EQ(Invoke(db, "IMDBDataBase", "IsConnected").toBool(), c.up) << Log();
  }
}

// The upload end to end through the program: a client switches a server to
// the ОЛМ mode, loads the sample's CFG whose accounts go to the database,
// adds the three delivered files to the external data sets their masks
// fit, opens the run gate and starts the control. The database then holds
// the rows of the session's result and rejected files and the file row.
TEST_F(BusServedUpload, AnOlmRunAClientStartsLoadsTheSampleIntoTheDatabase) {
  namespace fs = std::filesystem;
  const std::string number = "B" + std::to_string(::getpid());
  FDropAtEnd = test::SampleUploadTables(number);
  TTempFolder dir("bus_upload");
  fs::copy(test::kSampleUploadFolder / "delivery", dir.File("delivery"), fs::copy_options::recursive);
  test::WriteSampleUploadModel(dir.File("METADB_PG.XML"), *FPg, number);
  const std::string cfg = test::SampleUploadCfg(dir.File("METADB_PG.XML"));
  ASSERT_FALSE(cfg.empty());
  WriteFileAtomic(dir.File("Sample.cfg"), Utf8ToCp1251(cfg));

  Set("/ZavekApp", "IZavekApp", "WorkMode", 2);
  ASSERT_TRUE(Invoke("/ZavekApp", "IZavekApp", "LoadCFGFile", {QString::fromStdString(dir.File("Sample.cfg"))}).toBool())
      << Log();
  ASSERT_GT(Get("/ZavekApp", "IZavekApp", "DataSetsCount").toInt(), 0);
  ASSERT_GE(AddSampleFiles(dir), 3) << Log();
  const QString logic = PathOf(Get("/ZavekApp", "IZavekApp", "LogicControl"));
  Set(logic, "ILogicControl", "Started", true);
  Invoke(logic, "ILogicControl", "Start", {false}, 600000);
  ASSERT_EQ(Get(logic, "ILogicControl", "Status").toInt(), 5) << Log();

  const std::string session = Get(logic, "ILogicControl", "PathToReport").toString().toStdString();
  int64_t resultLines = -1, badLines = -1;
  for (const auto& e : fs::directory_iterator(session)) {
    const std::string file = e.path().filename().string();
    if (file.find("_ACCOUNTS_") == std::string::npos || !file.ends_with(".TXT") ||
        file.find("NEGATIVE") != std::string::npos || file.find("_EXCL") != std::string::npos)
      continue;
    const std::string text = ReadWholeFile(e.path().string());
    int64_t lines = 0;
    for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    (file.find("_BAD") != std::string::npos ? badLines : resultLines) = lines - 1;  // the header line
  }
  ASSERT_GT(resultLines, 0) << session << "\n" << Log();
  const std::vector<std::string> tables = test::SampleUploadTables(number);
  EXPECT_EQ(CountRows(tables[0]), resultLines) << Log();
  if (badLines > 0) {
    EXPECT_EQ(CountRows(tables[1]), badLines);
  }
  EXPECT_EQ(CountRows(tables[3]), 1) << "one row for the accounts' file";
}

// An upload the model cannot make is refused and said: the client's Start
// answers false with the stage 0 (failed), the database error list and the
// server's log carry the text that names what is wrong, and no rows reach
// the database. A field linked to a column the table does not have would
// otherwise load nothing and count as a run that went well; a checking
// number that is no part of a table name was refused without a word.
TEST_F(BusServedUpload, AnUploadTheModelCannotMakeIsRefusedWithItsText) {
  namespace fs = std::filesystem;
  struct Case {
    const char* name;
    std::string number;
    const char* from;  // a text of the saved model replaced by the next
    const char* to;
    const char* text;  // in the error list and in the log
  };
  const std::string pid = std::to_string(::getpid());
  const Case cases[] = {
      {"a field linked to a missing column", "M" + pid, "<TableFieldId>SALDO</TableFieldId>",
       "<TableFieldId>NO_SUCH_COLUMN</TableFieldId>",
       "отсутствуют столбцы, ассоциированные с полями из НД \"ACCOUNTS\": \"SALDO\""},
      {"a checking number with a quote", "Q" + pid + "'1", nullptr, nullptr, "Недопустимое имя таблицы БД"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string number = c.number;
    for (char& ch : number)
      if (ch == '\'') ch = 'x';
    for (const std::string& t : test::SampleUploadTables(number)) FDropAtEnd.push_back(t);
    TTempFolder dir("bus_refused");
    fs::copy(test::kSampleUploadFolder / "delivery", dir.File("delivery"), fs::copy_options::recursive);
    const std::string model = dir.File("METADB_PG.XML");
    test::WriteSampleUploadModel(model, *FPg, c.number);
    if (c.from) {
      std::string xml = ReadWholeFile(model);
      ASSERT_NE(xml.find(c.from), std::string::npos) << xml;
      xml.replace(xml.find(c.from), std::string(c.from).size(), c.to);
      WriteFileAtomic(model, xml);
    }
    WriteFileAtomic(dir.File("Sample.cfg"), Utf8ToCp1251(test::SampleUploadCfg(model)));
    Invoke("/ZavekApp", "IZavekApp", "NewSession", {0});
    Set("/ZavekApp", "IZavekApp", "WorkMode", 2);
    ASSERT_TRUE(Invoke("/ZavekApp", "IZavekApp", "LoadCFGFile", {QString::fromStdString(dir.File("Sample.cfg"))}).toBool())
        << Log();
    EXPECT_GE(AddSampleFiles(dir), 3) << Log();
    const QString logic = PathOf(Get("/ZavekApp", "IZavekApp", "LogicControl"));
    Set(logic, "ILogicControl", "Started", true);
    EXPECT_FALSE(Invoke(logic, "ILogicControl", "Start", {false}, 600000).toBool()) << Log();
    EXPECT_EQ(Get(logic, "ILogicControl", "Status").toInt(), 0);
    const QString errors = PathOf(Invoke("/ZavekApp", "IZavekApp", "ErrorListFromBD"));
    EXPECT_NE(Get(errors, "IClassFixedError", "Text").toString().toStdString().find(c.text), std::string::npos)
        << Get(errors, "IClassFixedError", "Text").toString().toStdString() << Log();
    const std::string log = Cp1251ToUtf8(Log());
    EXPECT_NE(log.find(c.text), std::string::npos) << log.substr(log.size() > 2500 ? log.size() - 2500 : 0);
    EXPECT_LE(CountRows(test::SampleUploadTables(number)[0]), 0);
    Invoke(errors, "IClassFixedError", "Clear");
  }
}

// The guide's ОЛМ upload, run as printed by a script author's interpreter:
// the class factory of a program started by hand (registered, so that it
// holds the shared name, and with the database settings of the test in its
// environment) hands the script a server, whose run loads the accounts'
// result and rejected rows and one file row into the live cluster.
class BusFactoryUpload : public BusProgram {
 protected:
  void SetUp() override {
    BusProgram::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    std::string why;
    FPg = test::LivePg(why);
    ZAVEK_SKIP_WITHOUT(FPg, why);
    ZAVEK_SKIP_WITHOUT(!test::TestOdbcDriver("PostgreSQL Unicode").empty(),
                       "no live PostgreSQL: psqlODBC is not installed (odbc-postgresql)");
    ZAVEK_SKIP_WITHOUT(std::filesystem::exists(ZAVEK_PSQL), "no psql (postgresql-client)");
    FConfig = std::make_unique<test::TScopedEnv>("XDG_CONFIG_HOME", FConfigDir.Path());
    FOdbc = std::make_unique<test::TScopedEnv>("ODBCSYSINI", ZAVEK_TEST_ODBC_SYSINI);
    FPath = std::make_unique<test::TScopedEnv>(
        "PATH", std::filesystem::path(ZAVEK_PSQL).parent_path().string() + ":" + std::string(::getenv("PATH")));
    const std::string credentials = DbCredentialsFileName();
    std::filesystem::create_directories(std::filesystem::path(credentials).parent_path());
    WriteFileAtomic(credentials, FPg->Role + "=" + FPg->Password + "\n");
    std::filesystem::permissions(credentials, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  }
  void TearDown() override {
    if (FPg)
      for (const std::string& t : FDropAtEnd) Ask("drop table if exists " + t);
    BusProgram::TearDown();
  }
  std::unique_ptr<IDbResult> Ask(const std::string& sql) {
    if (!FOwn) {
      FOwn = test::NewTestConnection();
      FOwn->Connect(DbConnectParams(FPg->Access()));
    }
    return FOwn->Open(sql);
  }
  int64_t CountRows(const std::string& table) {
    if (!Ask("select to_regclass('" + table + "')")->Value(0, 0).has_value()) return -1;
    return std::stoll(Ask("select count(*) from " + table)->Text(0, 0));
  }

  const test::TLivePg* FPg = nullptr;
  TTempFolder FConfigDir{"zavek_factory_config"};
  std::unique_ptr<test::TScopedEnv> FConfig, FOdbc, FPath;
  std::unique_ptr<IDbConnection> FOwn;
  std::vector<std::string> FDropAtEnd;
};

TEST_F(BusFactoryUpload, TheGuidesOlmUploadExampleRunsAsPrinted) {
  namespace fs = std::filesystem;
  const std::string code = GuideExample("Worked example: an ОЛМ upload to PostgreSQL");
  ASSERT_FALSE(code.empty());
  EXPECT_LT(std::count(code.begin(), code.end(), '\n'), 40);
  test::TSharedNameLock shared(*client);
  TServerEnvironment env(address, test::PrivateBusFolder() + "/xdg");
  ASSERT_EQ(RunProgramAndWait(Zavek(), {"-REGSERVERPERUSER"}), 0);
  TChildProcessOptions options;
  options.NoInput = true;
  options.OutputFile = home.File("factory.txt");
  options.WorkingFolder = install.Folder();
  TChildProcess factory(Zavek(), {"-Embedding"}, options);
  ASSERT_TRUE(WaitForName("org.zavek.ZAVEK")) << ReadWholeFile(home.File("factory.txt")) << ServerLogs();
  ASSERT_EQ(client->interface()->servicePid("org.zavek.ZAVEK").value(), static_cast<uint>(factory.Pid()));

  const std::string number = "X" + std::to_string(::getpid());
  FDropAtEnd = test::SampleUploadTables(number);
  TTempFolder dir("olm_example");
  // The sample's CFG with the accounts going to the database too.
  std::string cfg = Cp1251ToUtf8(ReadWholeFile((test::kSampleUploadFolder / "Sample.cfg").string()));
  const std::string from = "dd.mm.yyyy hh:nn:ss;.;1251;0;FILE;;";
  ASSERT_NE(cfg.find(from), std::string::npos);
  cfg.replace(cfg.find(from), from.size(), "dd.mm.yyyy hh:nn:ss;.;1251;0;DBALL;;");
  WriteFileAtomic(dir.File("Sample.cfg"), Utf8ToCp1251(cfg));
  WriteFileAtomic(home.File("olm_upload.py"), code);
  options.OutputFile = home.File("olm_upload.txt");
  options.WorkingFolder.clear();
  const std::string delivery = (test::kSampleUploadFolder / "delivery").string() + "/";
  const std::string connect = "DriverID=PG;User_Name=" + FPg->Role + ";Database=" + FPg->Database +
                              ";Server=" + FPg->Host + "," + FPg->Port;
  TChildProcess script(ZAVEK_PYTHON3,
                       {home.File("olm_upload.py"), dir.File("Sample.cfg"), connect, number,
                        delivery + "CL_20250301.XML", delivery + "ACC_20250301.TXT", delivery + "RT_20250301.DBF"},
                       options);
  ASSERT_TRUE(script.WaitFor(600000));
  const std::string out = ReadWholeFile(home.File("olm_upload.txt"));
  ASSERT_EQ(script.ExitCode(), 0) << out << ServerLogs();
  const std::string session = out.substr(0, out.find('\n'));
  int64_t resultLines = -1, badLines = 0;
  for (const auto& e : fs::directory_iterator(session)) {
    const std::string file = e.path().filename().string();
    if (file.find("_ACCOUNTS_") == std::string::npos || !file.ends_with(".TXT") ||
        file.find("NEGATIVE") != std::string::npos || file.find("_EXCL") != std::string::npos)
      continue;
    const std::string text = ReadWholeFile(e.path().string());
    int64_t lines = 0;
    for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    (file.find("_BAD") != std::string::npos ? badLines : resultLines) = lines - 1;  // the header line
  }
  ASSERT_GT(resultLines, 0) << session << "\n" << out;
  EXPECT_EQ(CountRows(FDropAtEnd[0]), resultLines) << ServerLogs();
  EXPECT_EQ(std::max<int64_t>(CountRows(FDropAtEnd[1]), 0), badLines);
  EXPECT_EQ(CountRows(FDropAtEnd[3]), 1) << "one row for the accounts' file";
  factory.Kill(0);
  factory.WaitFor(5000);
  RunProgramAndWait(Zavek(), {"-UNREGSERVERPERUSER"});
}

}  // namespace
}  // namespace zavek
