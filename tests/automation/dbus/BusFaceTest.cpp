// The automation objects on a private session bus, driven by a QtDBus client
// of the same process: the mapping of properties, methods, paths and
// failures, the late reply of Start, and the process's names and clients.
#include "automation/dbus/AutoBus.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusObjectPath>
#include <QtDBus/QDBusVariant>

#include "PrivateBus.h"
#include "TestSupport.h"
#include "app/ApplicationInit.h"
#include "automation/core/ZavekAppFace.h"
#include "platform/Event.h"
#include "platform/FileIO.h"
#include "platform/MessageQueue.h"
#include "platform/Process.h"
#include "session/ControlSession.h"
#include "ui/qt/QueueWake.h"

namespace zavek {
namespace {

using test::CallAndWait;

const QString kApp = "org.zavek.ZAVEK.IZavekApp";
const QString kLogic = "org.zavek.ZAVEK.ILogicControl";
const QString kErrors = "org.zavek.ZAVEK.IClassFixedError";

// A run that, while it goes on, lets the client read the stage and set the
// gate, as a second client thread would.
class TBusRun final : public IAutoControlRun {
 public:
  bool Run() override { return during ? during() : true; }
  int64_t FullSize() override { return 0; }
  int64_t ProcessedSize() override { return 0; }
  int32_t ProtocolPercent() override { return 0; }
  std::string ProtocolNameDM() override { return {}; }
  std::vector<std::string> ProtocolNameDMApp() override { return {}; }
  std::function<bool()> during;
};

class BusFace : public ::testing::Test {
 protected:
  void SetUp() override {
    address = QString::fromStdString(test::PrivateBusAddress());
    ZAVEK_BUS_OR_SKIP(address.toStdString());
    static int n = 0;
    ++n;
    serverName = QString("zavek-server-%1").arg(n);
    clientName = QString("zavek-client-%1").arg(n);
    serverBus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, serverName));
    clientBus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, clientName));
    ASSERT_TRUE(serverBus->isConnected());
    ASSERT_TRUE(clientBus->isConnected());
    TAutoSeams seams;
    seams.ControlRun = &run;
    server = std::make_unique<TAutoServer>([this, seams] {
      face = std::make_shared<TCZavekApp>(app, seams);
      return face;
    });
    InstallAutoClasses(*server, [this] { return face; });
    wake = std::make_unique<TQtQueueWake>(mainQueue);
    // The shared name is taken only by the test about it, under the bus's
    // lock: any other holder would take calls meant for a server of
    // another test.
    if (TakesSharedName()) nameLock = std::make_unique<test::TSharedNameLock>(*clientBus);
    service = std::make_unique<TAutoBusService>(*server, *serverBus, mainQueue, TakesSharedName());
    std::string error;
    ASSERT_TRUE(service->Publish(error)) << error;
    destination = serverBus->baseService();
  }
  void TearDown() override {
    service.reset();
    wake.reset();
    serverBus.reset();
    clientBus.reset();
    QDBusConnection::disconnectFromBus(serverName);
    QDBusConnection::disconnectFromBus(clientName);
    nameLock.reset();
  }
  virtual bool TakesSharedName() const { return false; }
  QDBusMessage Call(const QString& path, const QString& iface, const QString& member, const QVariantList& args = {}) {
    QDBusMessage m = QDBusMessage::createMethodCall(destination, path, iface, member);
    m.setArguments(args);
    return CallAndWait(*clientBus, m);
  }
  QVariant Get(const QString& path, const QString& iface, const QString& property) {
    QDBusMessage r = Call(path, "org.freedesktop.DBus.Properties", "Get", {iface, property});
    EXPECT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
    return r.arguments().value(0).value<QDBusVariant>().variant();
  }
  QDBusMessage Set(const QString& path, const QString& iface, const QString& property, const QVariant& v) {
    return Call(path, "org.freedesktop.DBus.Properties", "Set", {iface, property, QVariant::fromValue(QDBusVariant(v))});
  }
  QString PathOf(const QVariant& v) { return v.value<QDBusObjectPath>().path(); }

  QString address, serverName, clientName, destination;
  std::unique_ptr<QDBusConnection> serverBus, clientBus;
  TMDApplicationInit app;
  TBusRun run;
  // The main thread's queue, served by the test's event loop as the
  // program's GUI thread serves it.
  TMessageQueue mainQueue;
  std::unique_ptr<TQtQueueWake> wake;
  std::unique_ptr<TAutoServer> server;
  std::shared_ptr<TCZavekApp> face;
  std::unique_ptr<TAutoBusService> service;
  std::unique_ptr<test::TSharedNameLock> nameLock;
};

class BusFaceSharedName : public BusFace {
 protected:
  bool TakesSharedName() const override { return true; }
};

TEST_F(BusFace, ServesPropertiesMethodsPathsAndRecords) {
  EXPECT_EQ(Get("/ZavekApp", kApp, "Status").toInt(), 3);
  ASSERT_EQ(Set("/ZavekApp", kApp, "CloseReqFlag", true).type(), QDBusMessage::ReplyMessage);
  EXPECT_TRUE(Get("/ZavekApp", kApp, "CloseReqFlag").toBool());
  QString logic = PathOf(Get("/ZavekApp", kApp, "LogicControl"));
  EXPECT_EQ(logic, "/obj/LogicControl/1");
  EXPECT_EQ(PathOf(Get("/ZavekApp", kApp, "LogicControl")), logic);
  QDBusMessage made = Call("/", "org.zavek.ZAVEK.ClassFactory", "CreateObject", {QString("ZAVEK.ZavekApp")});
  ASSERT_EQ(made.type(), QDBusMessage::ReplyMessage) << made.errorMessage().toStdString();
  EXPECT_EQ(PathOf(made.arguments().value(0)), "/ZavekApp");

  QString errors = PathOf(Call("/ZavekApp", kApp, "ErrorListFromBD").arguments().value(0));
  for (const char* text : {"Нет связи", "Нет связи"})
    ASSERT_EQ(Call(errors, kErrors, "Add", {QString(text), QString("ESQLBDException")}).type(), QDBusMessage::ReplyMessage);
  QDBusMessage record = Call(errors, kErrors, "FixedError", {0});
  ASSERT_EQ(record.type(), QDBusMessage::ReplyMessage) << record.errorMessage().toStdString();
  EXPECT_EQ(record.signature(), "(sis)");
  QString text, className;
  int count = 0;
  const QDBusArgument arg = record.arguments().value(0).value<QDBusArgument>();
  arg.beginStructure();
  arg >> text >> count >> className;
  arg.endStructure();
  EXPECT_EQ(text, "Нет связи");
  EXPECT_EQ(count, 2);
  EXPECT_EQ(className, "ESQLBDException");

  QDBusMessage all = Call("/obj/CAppParams/1", "org.freedesktop.DBus.Properties", "GetAll", {QString("org.zavek.ZAVEK.IAppParams")});
  EXPECT_EQ(all.type(), QDBusMessage::ErrorMessage);  // no such object before AppParam
  QString params = PathOf(Call("/ZavekApp", kApp, "AppParam").arguments().value(0));
  all = Call(params, "org.freedesktop.DBus.Properties", "GetAll", {QString("org.zavek.ZAVEK.IAppParams")});
  ASSERT_EQ(all.type(), QDBusMessage::ReplyMessage) << all.errorMessage().toStdString();
  EXPECT_EQ(qdbus_cast<QVariantMap>(all.arguments().value(0)).size(), 19);
}

TEST_F(BusFace, FailuresArriveAsTheirBusErrors) {
  struct Case { QString path, iface, member; QVariantList args; const char* error; };
  const Case cases[] = {
      {"/ZavekApp", kApp, "ItemDataSet", {0}, "org.zavek.ZAVEK.Error.Failed"},
      {"/ZavekApp", kApp, "LoadCFGFile", {1}, "org.freedesktop.DBus.Error.InvalidArgs"},
      {"/ZavekApp", kApp, "NewSession", {qlonglong(0)}, "org.freedesktop.DBus.Error.InvalidArgs"},
      {"/obj/LogicControl/77", kLogic, "Orrery", {}, "org.freedesktop.DBus.Error.UnknownObject"},
      {"/ZavekApp", kLogic, "Orrery", {}, "org.freedesktop.DBus.Error.UnknownInterface"},
      {"/ZavekApp", kApp, "Nothing", {}, "org.freedesktop.DBus.Error.UnknownMethod"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.path + " " + c.member).toStdString());
    QDBusMessage r = Call(c.path, c.iface, c.member, c.args);
    ASSERT_EQ(r.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(r.errorName().toStdString(), c.error);
  }
  QDBusMessage failed = Call("/ZavekApp", kApp, "ItemDataSet", {0});
  EXPECT_TRUE(failed.errorMessage().contains("недоступна в этой сборке")) << failed.errorMessage().toStdString();
  EXPECT_EQ(Set("/ZavekApp", kApp, "Status", 1).errorName(), "org.freedesktop.DBus.Error.PropertyReadOnly");
  // The objects of a session go with it.
  QString logic = PathOf(Get("/ZavekApp", kApp, "LogicControl"));
  ASSERT_EQ(Call("/ZavekApp", kApp, "NewSession", {1}).type(), QDBusMessage::ReplyMessage);
  EXPECT_EQ(Call(logic, "org.freedesktop.DBus.Properties", "Get", {kLogic, QString("Started")}).errorName(),
            "org.freedesktop.DBus.Error.UnknownObject");
}

TEST_F(BusFace, IntrospectionListsTheInterfacesOfEachPath) {
  auto introspect = [&](const QString& path) {
    QDBusMessage r = Call(path, "org.freedesktop.DBus.Introspectable", "Introspect");
    EXPECT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
    return r.arguments().value(0).toString();
  };
  QString root = introspect("/");
  EXPECT_TRUE(root.contains("org.zavek.ZAVEK.ClassFactory"));
  EXPECT_TRUE(root.contains("<node name=\"ZavekApp\""));
  QString app = introspect("/ZavekApp");
  EXPECT_TRUE(app.contains("<interface name=\"org.zavek.ZAVEK.IZavekApp\">"));
  EXPECT_TRUE(app.contains("<property name=\"WorkMode\" type=\"i\" access=\"readwrite\">"));
  EXPECT_TRUE(app.contains("org.zavek.ZAVEK.DispID"));
  EXPECT_TRUE(app.contains("org.freedesktop.DBus.Properties"));
  QString logic = PathOf(Get("/ZavekApp", kApp, "LogicControl"));
  EXPECT_TRUE(introspect(logic).contains("<signal name=\"StatusChanged\">"));
}

// A client process follows a run through its stages. At each stage the run
// waits as a control session's operations wait, on a queue of its own in
// steps, serving the main thread's queue between them and never the event
// loop; it goes on once the client, having read the stage and heard its
// signal, sets Started. Start replies when the run is over.
TEST_F(BusFace, ServesCallsAtEachStageOfARunAndRepliesToStartAtItsEnd) {
  service->WatchLogicStatus([this] { return face ? TAutoObjectPtr(face->LogicControlIfMade()) : nullptr; });
  TMessageQueue own;
  run.during = [&] {
    TCLogicControl& logic = *face->LogicControl();
    for (int stage : {1, 2, 3}) {
      app.Run().LogicControlStatus() = static_cast<uint8_t>(stage);
      service->TellStatus(stage);
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (!logic.Started()) {
        if (std::chrono::steady_clock::now() > deadline) {
          ADD_FAILURE() << "the client did not open stage " << stage;
          return false;
        }
        (void)own.WaitMessage(TMessageQueue::WaitStep);
        mainQueue.ProcessMessages();
      }
      logic.SetStarted(false);
    }
    app.Run().LogicControlStatus() = 5;
    service->TellStatus(5);
    return true;
  };
  TTempFolder folder("bus_follow");
  TChildProcessOptions options;
  options.NoInput = true;
  options.OutputFile = folder.File("client.txt");
  QEventLoop loop;
  service->OnAllClientsLeft = [&] { loop.quit(); };
  TChildProcess client(ZAVEK_PYTHON3, {ZAVEK_FOLLOW_RUN_PY, address.toStdString(), destination.toStdString()}, options);
  QTimer::singleShot(120000, &loop, &QEventLoop::quit);
  loop.exec();
  ASSERT_TRUE(client.WaitFor(30000));
  const std::string out = ReadWholeFile(folder.File("client.txt"));
  EXPECT_EQ(client.ExitCode(), 0) << out;
  EXPECT_EQ(out,
            "stage 1: Status 1, signal 1\n"
            "stage 2: Status 2, signal 2, Start refused: \"Идёт контроль данных: \"Start\" недоступно до его окончания.\"\n"
            "stage 3: Status 3, signal 3\n"
            "Start: true, Status 5, signal 5\n");
}

// A call that waits while the main thread is busy is dropped when its caller
// has left the bus before its turn: a client sets a flag and leaves without
// waiting for the answer while a run holds the main thread.
TEST_F(BusFace, DropsAWaitingCallWhoseCallerHasLeft) {
  TEvent left;
  service->OnClientLeft = [&](const QString&) { left.SetEvent(); };
  run.during = [&] {
    left.Wait();
    return true;
  };
  QString logic = PathOf(Get("/ZavekApp", kApp, "LogicControl"));
  QDBusMessage start = QDBusMessage::createMethodCall(destination, logic, kLogic, "Start");
  start.setArguments({false});
  QDBusPendingCall pending = clientBus->asyncCall(start, 60000);
  TChildProcessOptions options;
  options.NoInput = true;
  TChildProcess leaver(ZAVEK_PYTHON3, {ZAVEK_FOLLOW_RUN_PY, address.toStdString(), destination.toStdString(), "--leave"},
                       options);
  QDBusPendingCallWatcher watcher(pending);
  QEventLoop loop;
  QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
  QTimer::singleShot(60000, &loop, &QEventLoop::quit);
  if (!watcher.isFinished()) loop.exec();
  ASSERT_TRUE(watcher.isFinished());
  EXPECT_TRUE(leaver.WaitFor(30000));
  // The answers that were waiting are out: the flag's call was the leaver's
  // last, so it would have run by now.
  EXPECT_TRUE(Get("/ZavekApp", kApp, "Status").isValid());
  EXPECT_FALSE(app.CloseRequest()) << "the call of a client that had left ran";
}

// The stage of a run is read on the bus thread, while the main thread is
// busy with something else, but never ahead of a call its caller sent
// first: behind a Start that has not begun its run, a read waits.
TEST_F(BusFace, AStageReadNeedsNoMainThreadButNeverOvertakesAnEarlierCall) {
  const QString logic = PathOf(Get("/ZavekApp", kApp, "LogicControl"));
  auto read = [&](int timeoutMs) {
    QDBusMessage m = QDBusMessage::createMethodCall(destination, logic, "org.freedesktop.DBus.Properties", "Get");
    m.setArguments({kLogic, QString("Status")});
    return clientBus->asyncCall(m, timeoutMs);
  };
  app.Run().LogicControlStatus() = 3;
  // The main thread waits for the reply without serving its queue.
  QDBusPendingCall idle = read(10000);
  idle.waitForFinished();
  ASSERT_FALSE(idle.isError()) << idle.error().message().toStdString();
  EXPECT_EQ(idle.reply().arguments().value(0).value<QDBusVariant>().variant().toInt(), 3);

  run.during = [&] {
    app.Run().LogicControlStatus() = 2;
    service->TellStatus(2);
    return true;
  };
  QDBusMessage start = QDBusMessage::createMethodCall(destination, logic, kLogic, "Start");
  start.setArguments({false});
  QDBusPendingCall started = clientBus->asyncCall(start, 60000);
  QDBusPendingCall behind = read(1500);
  behind.waitForFinished();
  EXPECT_TRUE(behind.isError()) << "read as " << behind.reply().arguments().value(0).value<QDBusVariant>().variant().toInt()
                                << " before the Start sent first";
  QDBusPendingCallWatcher watcher(started);
  QEventLoop loop;
  QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
  QTimer::singleShot(60000, &loop, &QEventLoop::quit);
  if (!watcher.isFinished()) loop.exec();
  EXPECT_EQ(Get(logic, kLogic, "Status").toInt(), 2);
}

TEST_F(BusFace, TellsAStageChangeOfTheRunBySignal) {
  service->WatchLogicStatus([this] { return face ? TAutoObjectPtr(face->LogicControlIfMade()) : nullptr; });
  QString logic = PathOf(Get("/ZavekApp", kApp, "LogicControl"));
  QEventLoop loop;
  bool timedOut = false;
  ASSERT_TRUE(clientBus->connect(destination, logic, kLogic, "StatusChanged", &loop, SLOT(quit())));
  app.Run().LogicControlStatus() = 4;
  service->TellStatus(4);
  QTimer::singleShot(5000, &loop, [&] {
    timedOut = true;
    loop.quit();
  });
  loop.exec();
  EXPECT_FALSE(timedOut) << "no StatusChanged within 5 s";
}

TEST_F(BusFaceSharedName, GivesUpTheSharedNameAtTheFirstCallAndTellsWhenItsClientsHaveLeft) {
  QDBusConnectionInterface* names = clientBus->interface();
  // Under the bus's lock for the shared name, nobody held it first.
  EXPECT_TRUE(service->HoldsServiceName());
  const QString self = serverBus->baseService();
  EXPECT_EQ(names->serviceOwner("org.zavek.ZAVEK").value(), self);
  EXPECT_EQ(names->serviceOwner(service->InstanceName()).value(), self);
  int left = 0;
  QEventLoop waitLeft;
  service->OnAllClientsLeft = [&] {
    ++left;
    waitLeft.quit();
  };
  const QString otherName = serverName + "-other";
  {
    QDBusConnection other = QDBusConnection::connectToBus(address, otherName);
    QDBusMessage m = QDBusMessage::createMethodCall(destination, "/ZavekApp", "org.freedesktop.DBus.Properties", "Get");
    m.setArguments({kApp, QString("Status")});
    ASSERT_EQ(CallAndWait(other, m).type(), QDBusMessage::ReplyMessage);
  }
  EXPECT_FALSE(service->HoldsServiceName());
  EXPECT_NE(names->serviceOwner("org.zavek.ZAVEK").value(), self);
  EXPECT_EQ(names->serviceOwner(service->InstanceName()).value(), self);
  QDBusConnection::disconnectFromBus(otherName);
  QTimer::singleShot(10000, &waitLeft, &QEventLoop::quit);
  if (left == 0) waitLeft.exec();
  EXPECT_EQ(left, 1);
}

}  // namespace
}  // namespace zavek
