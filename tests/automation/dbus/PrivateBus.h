#pragma once
// The private session bus the test command starts for the automation tests
// (private-bus.sh), and calls on it that wait in an event loop, so that a
// server in the same thread answers meanwhile.
#include <gtest/gtest.h>

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCallWatcher>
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

}  // namespace zavek::test
