#pragma once
// The automation objects on the D-Bus session bus: one virtual object serves
// every path under "/". Messages arrive on the bus thread, the one QtDBus
// reads the connection on, which never runs the program's code: it notes
// the caller and hands the call to the main thread's message queue, which
// runs it and sends its reply. A property read whose getter needs nothing
// of the main thread (a run's stage) is answered on the bus thread when no
// call waits or runs before it. Nothing there waits for the bus: the bus
// thread is the one that would read the answer. The main thread serves that queue in its event loop and wherever a
// long operation waits (a control run, its gate, a hash calculation), so a
// run's stage and figures are read, and a refused second Start answered,
// while the run goes on; the call that started the run replies when it ends.
// A call that waited while the main thread was busy is dropped when its
// caller has left the bus by the time its turn comes.
//
//   TAutoServer server(makeApp);
//   TAutoBusService bus(server, QDBusConnection::sessionBus(), *MainThreadQueue(), true);
//   if (!bus.Publish(error)) ...;
//   bus.OnAllClientsLeft = [] { QCoreApplication::quit(); };
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QThread>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusVirtualObject>
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "automation/core/AutoServer.h"
#include "platform/Mutex.h"

namespace zavek {

class TMessageQueue;
class TAutoBusService;

// A bus reply of a dispatcher reply to message.
QDBusMessage AutoBusReply(TAutoServer& server, const QDBusMessage& message, const TAutoReply& reply, bool asVariant);
// The value of a bus argument; false for a type the library has no use for.
bool AutoFromBus(const QVariant& v, TAutoValue& out);

// The bus's side of the objects: lives on the bus thread and hands every
// call over to the service, until the service lets it go.
class TAutoBusObject final : public QDBusVirtualObject {
  Q_OBJECT
 public:
  explicit TAutoBusObject(TAutoBusService& service) : FService(&service) {}
  // Main thread: nothing reaches the service from now on; a message being
  // handled meanwhile is waited for.
  void Detach();
  // Introspection is a call like any other (it reads the live objects).
  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

 private:
  TMutex FLock;
  TAutoBusService* FService;  // under the lock; none once detached
};

// The watch of the bus daemon's departures and arrivals, on a thread of the
// service's own (QtDBus waits for a watching object's end on the thread it
// reads the connection on, so that thread cannot be this object's).
class TAutoBusWatch final : public QObject {
  Q_OBJECT
 public:
  explicit TAutoBusWatch(TAutoBusService& service) : FService(service) {}

 public Q_SLOTS:
  // NameOwnerChanged: a caller whose unique name lost its owner has left.
  void OwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);
  // The connection's own Disconnected: the bus has gone away.
  void BusClosed();

 private:
  TAutoBusService& FService;
};

// What a process asks of the class factory's CreateServer: a server process
// of its own for the client, and done(its bus name) once the server is on
// the bus, or done("", why) when it could not be started.
using TAutoServerSpawner =
    std::function<void(const QString& client, std::function<void(const QString& name, const std::string& error)> done)>;

class TAutoBusService final : public QObject {
  Q_OBJECT
 public:
  // mainQueue: the queue of the thread that owns server, served by that
  // thread's event loop and its waits. takeServiceName: also own
  // "org.zavek.ZAVEK" until the first client's first call, so that the next
  // activation starts a process of its own.
  TAutoBusService(TAutoServer& server, QDBusConnection connection, TMessageQueue& mainQueue, bool takeServiceName);
  ~TAutoBusService() override;

  // A server started for one client by another process's class factory:
  // the client counts as having called, so the process ends once it has
  // left, also when it never calls. Before Publish.
  void ServeClient(const QString& client);
  // Registers the objects and takes the names; false with the reason.
  bool Publish(std::string& error);
  QString InstanceName() const;
  // Whether the process still holds "org.zavek.ZAVEK".
  bool HoldsServiceName() const;

  // The object StatusChanged is sent from (none: nothing is sent).
  void WatchLogicStatus(std::function<TAutoObjectPtr()> logic) { FLogic = std::move(logic); }
  // Main thread: sends ILogicControl.StatusChanged when the stage differs
  // from the one last sent.
  void TellStatus(int status);

  // The class factory's CreateServer; none: the call fails.
  TAutoServerSpawner SpawnServer;

  // Main thread: told when every client that called has left the bus and
  // Idle allows it.
  std::function<void()> OnAllClientsLeft;
  // Main thread: whether the process may end now (no run, no visible window).
  std::function<bool()> Idle;
  // Main thread: told when a server process takes its instance name (the
  // servers a class factory starts announce themselves so).
  std::function<void(const QString& name)> OnInstanceNamed;
  // Watch thread: told when a client that called has left the bus.
  std::function<void(const QString& name)> OnClientLeft;
  // Watch thread: told once when the connection to the bus has closed (the
  // bus daemon ended): no client can reach the process any more.
  std::function<void()> OnBusClosed;
  // Main thread: the process is to end whoever is still on the bus;
  // OnAllClientsLeft is told as soon as no call runs and Idle allows it (at
  // once when that holds now).
  void EndWhenIdle();
  // Main thread: whether the caller of the control run under way has left
  // the bus (its news handed to the main queue, which wakes).
  bool RunCallerLeft() const;
  // Main thread: whether the bus daemon still answers a call, waiting up to
  // five seconds for it: false once it has gone or while it ends.
  bool BusAnswers();

 private:
  friend class TAutoBusObject;
  friend class TAutoBusWatch;
  // Bus thread.
  void Received(const QDBusMessage& message);
  // A property read that needs nothing of the main thread, answered on the
  // bus thread; false: it goes to the main thread.
  bool AnsweredHere(const QDBusMessage& message);
  // releaseName: the call takes the process for its caller, so the shared
  // name goes (a class factory's call does not).
  void Called(const QString& sender, bool releaseName);
  void Left(const QString& name);
  void Named(const QString& name);
  void Closed();
  // Main thread.
  void Execute(const QDBusMessage& message, bool waited);
  bool SenderGone(const QString& sender, bool waited);
  QDBusMessage Handle(const QDBusMessage& message);
  QString IntrospectXml(const QString& path) const;
  void CreateServer(const QDBusMessage& message);
  void EndIfAllLeft();

  TAutoServer& FServer;
  QDBusConnection FConnection;
  TMessageQueue& FMainQueue;
  bool FTakeServiceName;
  // Closures on the main queue hold it weakly: they do nothing once the
  // service is gone.
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
  const std::weak_ptr<bool> FAliveToken = FAlive;  // read by both threads, never changed
  TAutoBusObject* FObject = nullptr;  // lives on the bus thread
  QThread FWatchThread;
  TAutoBusWatch* FWatch = nullptr;  // lives on the watch thread

  mutable TMutex FLock;  // the clients, seen from both threads
  QSet<QString> FClients;    // callers still on the bus
  QSet<QString> FGone;       // callers that have left (bus names are never reused)
  bool FCalled = false;
  bool FServiceNameHeld = false;
  bool FClosed = false;  // OnBusClosed has been told
  bool FTaken = false;  // a client's call has taken the process
  QString FServedClient;

  // Calls handed over and not begun yet, and whether one is being run: a
  // call that arrives meanwhile waits for its turn.
  std::atomic<int> FPending{0};
  std::atomic<bool> FBusy{false};
  // Calls handed over and not ended yet, a control run's Start once it has
  // begun left out.
  std::atomic<int> FInFlight{0};
  // Main thread: the hold of the control run being executed on the count
  // above, let go at its first stage.
  bool* FRunHold = nullptr;
  QString FRunCaller;  // main thread: who called the control run being executed
  int FDepth = 0;  // main thread: calls run inside one another (a run serves calls)
  bool FEnding = false;  // main thread: EndWhenIdle was asked

  std::function<TAutoObjectPtr()> FLogic;
  int FLastStatus = -1;
};

}  // namespace zavek
