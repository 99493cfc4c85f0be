// What the automation server spends of its own CPU to answer a script's
// property read, against the least a D-Bus service pays for one: reads of
// ILogicControl.Status (Properties.Get) from a real "zavek -Embedding"
// process, and the same read from a trivial service written with
// python3-dbus (trivial-service.py), both on one private dbus-daemon, from
// one synchronous client, taken turn about in blocks so that both see the
// same machine. The CPU is each server process's own, all its threads (the
// scheduler's account in /proc/<pid>/task/*/schedstat), over the reads.
// The counters: microseconds of server CPU a read on each side and their
// ratio (goal at most 1.2).
//
// The bench starts its own dbus-daemon (tests/automation/dbus/private-bus.sh)
// in a temporary folder and the program in a folder of its own.
#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusObjectPath>
#include <QtDBus/QDBusServiceWatcher>
#include <QtDBus/QDBusVariant>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/Process.h"

namespace zavek {
namespace {

// Nanoseconds every thread of the process has run.
int64_t ProcessCpuNs(int pid) {
  int64_t total = 0;
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream in(task.path() / "schedstat");
    int64_t ns = 0;
    if (in >> ns) total += ns;
  }
  return total;
}

class TBenchBus {
 public:
  TBenchBus() {
    namespace fs = std::filesystem;
    static int argc = 1;
    static char name[] = "bench_automation";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    FFolder = "/tmp/zavek_bench_bus_" + std::to_string(::getpid());
    Run("start");
    std::ifstream in(FFolder + "/address");
    std::getline(in, FAddress);
    fs::create_directories(FFolder + "/program");
    for (const char* file : {ZAVEK_EXE_PATH, ZAVEK_KEELSON_PATH, ZAVEK_VADAZ_PATH})
      fs::copy_file(file, FFolder + "/program/" + fs::path(file).filename().string());
    setenv("DBUS_SESSION_BUS_ADDRESS", FAddress.c_str(), 1);
    setenv("XDG_DATA_HOME", (FFolder + "/xdg").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    TChildProcessOptions options;
    options.NoInput = true;
    options.OutputFile = FFolder + "/server.txt";
    options.WorkingFolder = FFolder + "/program";
    FZavek = std::make_unique<TChildProcess>(FFolder + "/program/zavek", std::vector<std::string>{"-Embedding"}, options);
    options.OutputFile = FFolder + "/python.txt";
    FPython = std::make_unique<TChildProcess>(ZAVEK_PYTHON3, std::vector<std::string>{ZAVEK_TRIVIAL_SERVICE_PY, FAddress},
                                              options);
    FClient = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(QString::fromStdString(FAddress), "bench-client"));
    FZavekName = QString("org.zavek.ZAVEK.Instance%1").arg(FZavek->Pid());
    if (!WaitForName(FZavekName) || !WaitForName("org.zavek.BenchTrivial")) std::abort();
    QDBusMessage logic = Call(FZavekName, "/ZavekApp", {QString("org.zavek.ZAVEK.IZavekApp"), QString("LogicControl")});
    FLogic = qvariant_cast<QDBusVariant>(logic.arguments().value(0)).variant().value<QDBusObjectPath>().path();
  }
  ~TBenchBus() {
    FClient.reset();
    QDBusConnection::disconnectFromBus("bench-client");
    if (!FZavek->WaitFor(15000)) FZavek->Kill(0);
    FPython->Kill(0);
    Run("stop");
  }
  QDBusMessage Call(const QString& destination, const QString& path, const QVariantList& args) {
    QDBusMessage m = QDBusMessage::createMethodCall(destination, path, "org.freedesktop.DBus.Properties", "Get");
    m.setArguments(args);
    return FClient->call(m);
  }
  // Reads on one side; the server's CPU nanoseconds they took.
  int64_t Reads(bool zavek, int count) {
    const QString destination = zavek ? FZavekName : QString("org.zavek.BenchTrivial");
    const QString path = zavek ? FLogic : QString("/Trivial");
    const QVariantList args{zavek ? QString("org.zavek.ZAVEK.ILogicControl") : QString("org.zavek.BenchTrivial"),
                            QString("Status")};
    const int pid = zavek ? FZavek->Pid() : FPython->Pid();
    const int64_t before = ProcessCpuNs(pid);
    for (int i = 0; i < count; ++i) {
      QDBusMessage r = Call(destination, path, args);
      if (r.type() != QDBusMessage::ReplyMessage) std::abort();
      benchmark::DoNotOptimize(r);
    }
    return ProcessCpuNs(pid) - before;
  }

 private:
  void Run(const char* what) {
    const std::string command = "sh " ZAVEK_BUS_SCRIPT " " + std::string(what) + " " + FFolder;
    if (std::system(command.c_str()) != 0) std::abort();
  }
  // The server is up once the daemon tells its name is owned.
  bool WaitForName(const QString& name) {
    QDBusServiceWatcher watcher(name, *FClient, QDBusServiceWatcher::WatchForRegistration);
    QEventLoop loop;
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceRegistered, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    if (!FClient->interface()->isServiceRegistered(name).value()) loop.exec();
    return FClient->interface()->isServiceRegistered(name).value();
  }

  std::string FFolder, FAddress;
  std::unique_ptr<TChildProcess> FZavek, FPython;
  std::unique_ptr<QDBusConnection> FClient;
  QString FZavekName, FLogic;
};

void BM_ServerCpuPerStatusRead(benchmark::State& state) {
  static TBenchBus bus;
  constexpr int kBlock = 1000, kBlocks = 10;
  bus.Reads(true, 200);  // both sides warm
  bus.Reads(false, 200);
  int64_t zavek = 0, python = 0;
  for (auto _ : state) {
    for (int b = 0; b < kBlocks; ++b) {
      zavek += bus.Reads(true, kBlock);
      python += bus.Reads(false, kBlock);
    }
  }
  const double reads = static_cast<double>(state.iterations()) * kBlock * kBlocks;
  state.counters["zavek_us"] = static_cast<double>(zavek) / reads / 1000.0;
  state.counters["python_us"] = static_cast<double>(python) / reads / 1000.0;
  state.counters["ratio"] = static_cast<double>(zavek) / static_cast<double>(python);
}
BENCHMARK(BM_ServerCpuPerStatusRead)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zavek
