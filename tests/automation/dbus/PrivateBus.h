#pragma once
// The private session bus the test command starts for the automation tests
// (private-bus.sh), and calls on it that wait in an event loop, so that a
// server in the same thread answers meanwhile.
#include <gtest/gtest.h>

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusServiceWatcher>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>

namespace zavek::test {

inline std::string PrivateBusFolder() { return ZAVEK_TEST_BUS_DIR; }

// The bus's address; empty when there is none. ZAVEK_REQUIRE_BUS=1 makes a
// missing bus a failure of the caller (see ZAVEK_BUS_OR_SKIP).
inline std::string PrivateBusAddress() {
  std::ifstream in(PrivateBusFolder() + "/address");
  std::string address;
  std::getline(in, address);
  return address;
}

inline bool BusRequired() {
  const char* v = std::getenv("ZAVEK_REQUIRE_BUS");
  return v && std::string(v) == "1";
}

#define ZAVEK_BUS_OR_SKIP(address)                                                 \
  do {                                                                            \
    if ((address).empty()) {                                                      \
      if (::zavek::test::BusRequired()) FAIL() << "no private session bus";       \
      GTEST_SKIP() << "no private session bus (dbus-daemon)";                     \
    }                                                                             \
  } while (0)

// Sends the call and runs the event loop until its reply, at most timeoutMs.
inline QDBusMessage CallAndWait(QDBusConnection& c, const QDBusMessage& call, int timeoutMs = 20000) {
  QDBusPendingCall pending = c.asyncCall(call, timeoutMs);
  QDBusPendingCallWatcher watcher(pending);
  if (!watcher.isFinished()) {
    QEventLoop loop;
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return watcher.reply();
}

// The shared name "org.zavek.ZAVEK" and the activation folder are one per
// bus, and the test processes share the bus: a test that takes the name,
// registers the program there or calls the name holds this lock for its
// life, so that its calls reach its own server and not another test's
// process (an in-process service whose queue nobody serves, or a server
// of another program folder that is going away). Taken, it also waits
// until the last holder's servers have left the name.
class TSharedNameLock {
 public:
  explicit TSharedNameLock(QDBusConnection& bus) {
    FFd = ::open((PrivateBusFolder() + "/shared-name.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (FFd >= 0)
      while (::flock(FFd, LOCK_EX) != 0 && errno == EINTR) {
      }
    WaitUntilFree(bus);
  }
  ~TSharedNameLock() {
    if (FFd >= 0) ::close(FFd);
  }
  TSharedNameLock(const TSharedNameLock&) = delete;
  TSharedNameLock& operator=(const TSharedNameLock&) = delete;

  // Waits, at most 30 s, until nobody holds the shared name.
  static bool WaitUntilFree(QDBusConnection& bus) {
    const QString name = "org.zavek.ZAVEK";
    QDBusServiceWatcher watcher(name, bus, QDBusServiceWatcher::WatchForUnregistration);
    QEventLoop loop;
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceUnregistered, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    if (bus.interface()->isServiceRegistered(name).value()) loop.exec();
    return !bus.interface()->isServiceRegistered(name).value();
  }

 private:
  int FFd = -1;
};

}  // namespace zavek::test
