// What a script pays to follow a run: reads of ILogicControl.Status through
// org.freedesktop.DBus.Properties.Get against org.freedesktop.DBus.Peer.Ping,
// which libdbus answers without reaching our code, to the same server
// connection on the same private bus, from the same client, in the same
// run. The ratio Ping / Status (goal at least 0.5) is what our dispatch
// costs on top of the bus's own round trip.
//
// The bench starts its own dbus-daemon (tests/automation/dbus/private-bus.sh)
// in a temporary folder; the server lives on a thread of its own, as the
// server process's event loop would, the client calls synchronously.
#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusObjectPath>
#include <QtDBus/QDBusVariant>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "app/ApplicationInit.h"
#include "automation/core/ZavekAppFace.h"
#include "automation/dbus/AutoBus.h"

namespace zavek {
namespace {

class TBenchBus {
 public:
  TBenchBus() {
    static int argc = 1;
    static char name[] = "bench_automation";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    FFolder = "/tmp/zavek_bench_bus_" + std::to_string(::getpid());
    Run("start");
    std::ifstream in(FFolder + "/address");
    std::getline(in, FAddress);
    FThread.start();
    FContext.moveToThread(&FThread);
    QMetaObject::invokeMethod(&FContext, [this] { Serve(); }, Qt::BlockingQueuedConnection);
    FClient = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(QString::fromStdString(FAddress), "bench-client"));
    QDBusMessage logic = Call("/ZavekApp", "org.freedesktop.DBus.Properties", "Get",
                              {QString("org.zavek.ZAVEK.IZavekApp"), QString("LogicControl")});
    FLogic = qvariant_cast<QDBusVariant>(logic.arguments().value(0)).variant().value<QDBusObjectPath>().path();
  }
  ~TBenchBus() {
    QMetaObject::invokeMethod(&FContext, [this] { FService.reset(); FServer.reset(); FFace.reset(); FApp.reset(); },
                              Qt::BlockingQueuedConnection);
    FThread.quit();
    FThread.wait();
    Run("stop");
  }
  QDBusMessage Call(const QString& path, const QString& iface, const QString& member, const QVariantList& args = {}) {
    QDBusMessage m = QDBusMessage::createMethodCall(FDestination, path, iface, member);
    m.setArguments(args);
    return FClient->call(m);
  }
  const QString& Logic() const { return FLogic; }

 private:
  void Run(const char* what) {
    const std::string command = "sh " ZAVEK_BUS_SCRIPT " " + std::string(what) + " " + FFolder;
    if (std::system(command.c_str()) != 0) std::abort();
  }
  void Serve() {
    QDBusConnection bus = QDBusConnection::connectToBus(QString::fromStdString(FAddress), "bench-server");
    FApp = std::make_unique<TMDApplicationInit>();
    FServer = std::make_unique<TAutoServer>([this] {
      FFace = std::make_shared<TCZavekApp>(*FApp, TAutoSeams{});
      return FFace;
    });
    FService = std::make_unique<TAutoBusService>(*FServer, bus, false);
    std::string error;
    if (!FService->Publish(error)) std::abort();
    FDestination = bus.baseService();
  }

  std::string FFolder, FAddress;
  QThread FThread;
  QObject FContext;
  std::unique_ptr<TMDApplicationInit> FApp;
  std::shared_ptr<TCZavekApp> FFace;
  std::unique_ptr<TAutoServer> FServer;
  std::unique_ptr<TAutoBusService> FService;
  std::unique_ptr<QDBusConnection> FClient;
  QString FDestination, FLogic;
};

TBenchBus& Bus() {
  static TBenchBus bus;
  return bus;
}

void BM_StatusGet(benchmark::State& state) {
  TBenchBus& bus = Bus();
  const QVariantList args{QString("org.zavek.ZAVEK.ILogicControl"), QString("Status")};
  for (auto _ : state) {
    QDBusMessage r = bus.Call(bus.Logic(), "org.freedesktop.DBus.Properties", "Get", args);
    if (r.type() != QDBusMessage::ReplyMessage) state.SkipWithError("Status failed");
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_StatusGet)->Iterations(10000)->Unit(benchmark::kMicrosecond);

void BM_PeerPing(benchmark::State& state) {
  TBenchBus& bus = Bus();
  for (auto _ : state) {
    QDBusMessage r = bus.Call("/ZavekApp", "org.freedesktop.DBus.Peer", "Ping");
    if (r.type() != QDBusMessage::ReplyMessage) state.SkipWithError("Ping failed");
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_PeerPing)->Iterations(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zavek
