#pragma once
// The automation objects on the D-Bus session bus: one virtual object serves
// every path under "/", decodes each call, hands it to the dispatcher and
// encodes its reply; the service keeps the process's bus names and tells
// when its last client has left. Calls are served by the GUI thread's event
// loop, one at a time; Start replies late, when its run has ended, while the
// loop the run pumps serves the other calls meanwhile.
//
//   TAutoServer server(makeApp);
//   TAutoBusService bus(server, QDBusConnection::sessionBus(), true);
//   if (!bus.Publish(error)) ...;
//   bus.OnAllClientsLeft = [] { QCoreApplication::quit(); };
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusVirtualObject>
#include <functional>
#include <string>

#include "automation/core/AutoServer.h"

class QDBusServiceWatcher;

namespace zavek {

// A bus reply of a dispatcher reply to message.
QDBusMessage AutoBusReply(TAutoServer& server, const QDBusMessage& message, const TAutoReply& reply, bool asVariant);
// The value of a bus argument; false for a type the library has no use for.
bool AutoFromBus(const QVariant& v, TAutoValue& out);

class TAutoBusObject final : public QDBusVirtualObject {
  Q_OBJECT
 public:
  TAutoBusObject(TAutoServer& server, QDBusConnection connection);
  QString introspect(const QString& path) const override;
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

  // Told before each call with the caller's unique name.
  std::function<void(const QString& sender)> OnCall;
  // Told when a late reply (Start) has gone.
  std::function<void()> OnLateReplySent;

 private:
  QDBusMessage Handle(const QDBusMessage& message);

  TAutoServer& FServer;
  QDBusConnection FConnection;
};

class TAutoBusService final : public QObject {
  Q_OBJECT
 public:
  // takeServiceName: also own "org.zavek.ZAVEK" until the first client's
  // first call, so that the next activation starts a process of its own.
  TAutoBusService(TAutoServer& server, QDBusConnection connection, bool takeServiceName);
  ~TAutoBusService() override;

  // Registers the objects and takes the names; false with the reason.
  bool Publish(std::string& error);
  QString InstanceName() const;
  // Whether the process still holds "org.zavek.ZAVEK".
  bool HoldsServiceName() const { return FServiceNameHeld; }

  // Sends ILogicControl.StatusChanged from the object logic() gives (none:
  // nothing) whenever the run's stage differs from the one last sent; the
  // stage is looked at every 250 ms of the event loop, which a run pumps.
  void WatchLogicStatus(std::function<TAutoObjectPtr()> logic);

  // Told when every client that called has left the bus and Idle allows it.
  std::function<void()> OnAllClientsLeft;
  // Whether the process may end now (no run, no visible window).
  std::function<bool()> Idle;

 private:
  void Called(const QString& sender);
  void Left(const QString& name);
  void EndIfAllLeft();

  TAutoServer& FServer;
  QDBusConnection FConnection;
  bool FTakeServiceName;
  bool FServiceNameHeld = false;
  bool FCalled = false;
  TAutoBusObject* FObject;
  QDBusServiceWatcher* FWatcher;
  QSet<QString> FClients;
  int FLastStatus = -1;
};

}  // namespace zavek
