#include "automation/dbus/AutoBus.h"

#include <QtCore/QCoreApplication>
#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusError>
#include <QtDBus/QDBusMetaType>
#include <QtDBus/QDBusVariant>

#include <utility>

#include "automation/core/AutoIntrospection.h"
#include "platform/MessageQueue.h"
#include "services/ZavekLog.h"

namespace zavek {
namespace {

constexpr const char* kPropertiesInterface = "org.freedesktop.DBus.Properties";
constexpr const char* kIntrospectableInterface = "org.freedesktop.DBus.Introspectable";

// The standard interfaces every path answers.
constexpr const char* kStandardInterfacesXml =
    "  <interface name=\"org.freedesktop.DBus.Introspectable\">\n"
    "    <method name=\"Introspect\"><arg name=\"xml_data\" type=\"s\" direction=\"out\"/></method>\n"
    "  </interface>\n"
    "  <interface name=\"org.freedesktop.DBus.Peer\">\n"
    "    <method name=\"Ping\"/>\n"
    "    <method name=\"GetMachineId\"><arg name=\"machine_uuid\" type=\"s\" direction=\"out\"/></method>\n"
    "  </interface>\n"
    "  <interface name=\"org.freedesktop.DBus.Properties\">\n"
    "    <method name=\"Get\"><arg name=\"interface_name\" type=\"s\" direction=\"in\"/>"
    "<arg name=\"property_name\" type=\"s\" direction=\"in\"/><arg name=\"value\" type=\"v\" direction=\"out\"/></method>\n"
    "    <method name=\"Set\"><arg name=\"interface_name\" type=\"s\" direction=\"in\"/>"
    "<arg name=\"property_name\" type=\"s\" direction=\"in\"/><arg name=\"value\" type=\"v\" direction=\"in\"/></method>\n"
    "    <method name=\"GetAll\"><arg name=\"interface_name\" type=\"s\" direction=\"in\"/>"
    "<arg name=\"values\" type=\"a{sv}\" direction=\"out\"/></method>\n"
    "  </interface>\n";

QString AutoQText(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string AutoStdText(const QString& s) { return s.toUtf8().toStdString(); }

QVariant AutoToBus(TAutoServer& server, const TAutoValue& v) {
  switch (v.index()) {
    case 1: return QVariant(std::get<bool>(v));
    case 2: return QVariant(std::get<int32_t>(v));
    case 3: return QVariant(static_cast<qlonglong>(std::get<int64_t>(v)));
    case 4: return QVariant(AutoQText(std::get<std::string>(v)));
    case 5: return QVariant::fromValue(QDBusObjectPath(AutoQText(server.PathOf(std::get<TAutoObjectPtr>(v)))));
    case 6: {
      const FixedErrorSQL& e = std::get<FixedErrorSQL>(v);
      QDBusArgument record;
      record.beginStructure();
      record << AutoQText(e.ErrorText) << e.ErrorCount << AutoQText(e.ErrorClassName);
      record.endStructure();
      return QVariant::fromValue(record);
    }
    default: return {};
  }
}

QString AutoErrorName(TAutoStatus status) {
  switch (status) {
    case asFailed: return kAutoErrorFailed;
    case asInvalidArgs: return QDBusError::errorString(QDBusError::InvalidArgs);
    case asUnknownObject: return QDBusError::errorString(QDBusError::UnknownObject);
    case asUnknownInterface: return QDBusError::errorString(QDBusError::UnknownInterface);
    case asReadOnly: return QDBusError::errorString(QDBusError::PropertyReadOnly);
    default: return QDBusError::errorString(QDBusError::UnknownMethod);
  }
}

}  // namespace

bool AutoFromBus(const QVariant& v, TAutoValue& out) {
  switch (v.metaType().id()) {
    case QMetaType::Bool: out = v.toBool(); return true;
    case QMetaType::Int: out = static_cast<int32_t>(v.toInt()); return true;
    case QMetaType::LongLong: out = static_cast<int64_t>(v.toLongLong()); return true;
    case QMetaType::QString: out = AutoStdText(v.toString()); return true;
    default: return false;
  }
}

QDBusMessage AutoBusReply(TAutoServer& server, const QDBusMessage& message, const TAutoReply& reply, bool asVariant) {
  if (reply.Status != asOk) return message.createErrorReply(AutoErrorName(reply.Status), AutoQText(reply.Message));
  QDBusMessage out = message.createReply();
  if (reply.Value.index() == 0) return out;
  QVariant v = AutoToBus(server, reply.Value);
  out << (asVariant ? QVariant::fromValue(QDBusVariant(v)) : v);
  return out;
}

void TAutoBusObject::Detach() {
  std::lock_guard lock(FLock);
  FService = nullptr;
}

bool TAutoBusObject::handleMessage(const QDBusMessage& message, const QDBusConnection&) {
  if (message.type() != QDBusMessage::MethodCallMessage) return false;
  std::lock_guard lock(FLock);
  if (!FService) return false;
  // The reply goes from the service, mostly from the main thread once the
  // call has run.
  message.setDelayedReply(true);
  FService->Received(message);
  return true;
}

void TAutoBusWatch::OwnerChanged(const QString& name, const QString&, const QString& newOwner) {
  if (newOwner.isEmpty() && name.startsWith(':')) FService.Left(name);
  if (!newOwner.isEmpty() && name.startsWith(QString(kAutoServiceName) + ".Instance")) FService.Named(name);
}

void TAutoBusWatch::BusClosed() { FService.Closed(); }

TAutoBusService::TAutoBusService(TAutoServer& server, QDBusConnection connection, TMessageQueue& mainQueue,
                                 bool takeServiceName)
    : FServer(server), FConnection(std::move(connection)), FMainQueue(mainQueue), FTakeServiceName(takeServiceName) {
  FObject = new TAutoBusObject(*this);
  // The object lives on the thread QtDBus reads the connection on, so a
  // message reaches it without a hand-over between threads.
  if (QDBusConnectionInterface* bus = FConnection.interface()) FObject->moveToThread(bus->thread());
  FWatchThread.setObjectName("zavek-bus-watch");
  FWatchThread.start();
  FWatch = new TAutoBusWatch(*this);
  FWatch->moveToThread(&FWatchThread);
}

TAutoBusService::~TAutoBusService() {
  // Calls handed over and not run yet do nothing from now on.
  FAlive.reset();
  FConnection.disconnect("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameOwnerChanged",
                         FWatch, SLOT(OwnerChanged(QString, QString, QString)));
  FConnection.disconnect(QString(), "/org/freedesktop/DBus/Local", "org.freedesktop.DBus.Local", "Disconnected", FWatch,
                         SLOT(BusClosed()));
  FConnection.unregisterObject("/", QDBusConnection::UnregisterTree);
  // No message reaches the object any more once it is unregistered; one
  // being handled is waited for. It is deleted here: QtDBus waits for the
  // end of an object of its own thread on that thread, which would wait
  // for itself.
  FObject->Detach();
  delete FObject;
  FObject = nullptr;
  FWatchThread.quit();
  FWatchThread.wait();
  // The watch thread has ended: nothing runs on its object any more, and a
  // deferred delete posted to that thread would never be served.
  delete FWatch;
  FWatch = nullptr;
}

QString TAutoBusService::InstanceName() const {
  return QString(kAutoServiceName) + ".Instance" + QString::number(QCoreApplication::applicationPid());
}

bool TAutoBusService::HoldsServiceName() const {
  std::lock_guard lock(FLock);
  return FServiceNameHeld;
}

void TAutoBusService::ServeClient(const QString& client) {
  std::lock_guard lock(FLock);
  FServedClient = client;
  FClients.insert(client);
  FCalled = true;
}

bool TAutoBusService::Publish(std::string& error) {
  if (!FConnection.isConnected()) {
    error = "Нет подключения к сеансовой шине D-Bus: " + AutoStdText(FConnection.lastError().message());
    return false;
  }
  // Every departure from the bus is heard, on the watch thread, from before
  // any client can know our names: a caller that leaves right after its
  // call is never missed, as a watch set up at its first call could be.
  if (!FConnection.connect("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameOwnerChanged",
                           FWatch, SLOT(OwnerChanged(QString, QString, QString)))) {
    error = "Не удалось следить за клиентами на шине D-Bus: " + AutoStdText(FConnection.lastError().message());
    return false;
  }
  // The bus daemon's end reaches the process as a signal of its own
  // connection; without it a process nobody can call would stay.
  if (!FConnection.connect(QString(), "/org/freedesktop/DBus/Local", "org.freedesktop.DBus.Local", "Disconnected",
                           FWatch, SLOT(BusClosed()))) {
    error = "Не удалось следить за подключением к шине D-Bus: " + AutoStdText(FConnection.lastError().message());
    return false;
  }
  if (!FConnection.registerVirtualObject("/", FObject, QDBusConnection::SubPath)) {
    error = "Не удалось зарегистрировать объекты автоматизации: " + AutoStdText(FConnection.lastError().message());
    return false;
  }
  if (!FConnection.registerService(InstanceName())) {
    error = "Не удалось занять имя " + AutoStdText(InstanceName()) + " на шине D-Bus.";
    return false;
  }
  // The shared name is taken only when free: a process that finds it held
  // serves by its instance name alone.
  if (FTakeServiceName && FConnection.registerService(kAutoServiceName)) {
    // A client's call may come in as soon as the name is ours, before this
    // line: then the process is its client's already, and the name goes.
    bool taken = false;
    {
      std::lock_guard lock(FLock);
      taken = FTaken;
      FServiceNameHeld = !taken;
    }
    if (taken) FConnection.unregisterService(kAutoServiceName);
  }
  // The client this process was started for may have left before it was
  // watched.
  if (!FServedClient.isEmpty()) {
    QDBusMessage ask = QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus", "NameHasOwner");
    ask << FServedClient;
    QDBusMessage answer = FConnection.call(ask, QDBus::Block, 5000);
    if (answer.type() == QDBusMessage::ReplyMessage && !answer.arguments().value(0).toBool()) Left(FServedClient);
  }
  return true;
}

void TAutoBusService::Received(const QDBusMessage& message) {
  // Looking at the objects (introspection, a ping) takes no client's place:
  // tools introspect before they call. Asking the class factory for a
  // server of one's own does not either.
  const QString iface = message.interface();
  const bool looking = iface == kIntrospectableInterface || iface == "org.freedesktop.DBus.Peer";
  if (!looking) Called(message.service(), !(iface == kAutoClassFactory && message.member() == "CreateServer"));
  if (AnsweredHere(message)) return;
  const bool waited = FBusy.load() || FPending.load() > 0;
  // A control run serves calls while it goes on: once it has reached its
  // first stage, a read beside it is answered as it would be at the run's
  // next wait.
  const bool run = message.interface() == QString(kAutoBusPrefix) + "ILogicControl" && message.member() == "Start";
  ++FPending;
  ++FInFlight;
  TMessage call;
  std::weak_ptr<bool> alive = FAliveToken;
  call.Call = [this, alive, message, waited, run] {
    if (alive.expired()) return;
    --FPending;
    bool held = true;
    bool* outer = std::exchange(FRunHold, run ? &held : FRunHold);
    const QString outerCaller = run ? std::exchange(FRunCaller, message.service()) : QString();
    Execute(message, waited);
    if (run) {
      FRunHold = outer;
      FRunCaller = outerCaller;
    }
    if (held) --FInFlight;
  };
  if (!FMainQueue.Post(std::move(call))) {
    // The program is ending: nobody will run it.
    --FPending;
    --FInFlight;
  }
}

bool TAutoBusService::AnsweredHere(const QDBusMessage& message) {
  // Only when no call waits or runs before it, so that a read never
  // overtakes a change its caller asked for first.
  if (FInFlight.load() != 0 || message.interface() != kPropertiesInterface || message.member() != "Get") return false;
  const QList<QVariant> in = message.arguments();
  if (in.size() != 2 || in[0].metaType().id() != QMetaType::QString || in[1].metaType().id() != QMetaType::QString)
    return false;
  TAutoReply reply;
  if (!FServer.GetOnAnyThread(AutoStdText(message.path()), AutoStdText(in[0].toString()), AutoStdText(in[1].toString()),
                              reply))
    return false;
  FConnection.send(AutoBusReply(FServer, message, reply, true));
  return true;
}

void TAutoBusService::Called(const QString& sender, bool releaseName) {
  bool release = false;
  {
    std::lock_guard lock(FLock);
    release = releaseName && FServiceNameHeld;
    if (release) FServiceNameHeld = false;
    FTaken = FTaken || releaseName;
    FCalled = true;
    if (!sender.isEmpty() && !FGone.contains(sender)) FClients.insert(sender);
  }
  // The first client holds this process; the next activation gets its own.
  // The name is given up without waiting for the bus's answer, which this
  // thread would read; the bus takes it back before any reply this process
  // sends later.
  if (release) {
    QDBusMessage giveUp = QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                         "org.freedesktop.DBus", "ReleaseName");
    giveUp << QString(kAutoServiceName);
    FConnection.send(giveUp);
  }
}

void TAutoBusService::Left(const QString& name) {
  {
    std::lock_guard lock(FLock);
    if (!FClients.remove(name)) return;
    FGone.insert(name);
  }
  if (OnClientLeft) OnClientLeft(name);
  TMessage check;
  std::weak_ptr<bool> alive = FAliveToken;
  check.Call = [this, alive] {
    if (!alive.expired()) EndIfAllLeft();
  };
  (void)FMainQueue.Post(std::move(check));
}

void TAutoBusService::Named(const QString& name) {
  TMessage told;
  std::weak_ptr<bool> alive = FAliveToken;
  told.Call = [this, alive, name] {
    if (!alive.expired() && OnInstanceNamed) OnInstanceNamed(name);
  };
  (void)FMainQueue.Post(std::move(told));
}

void TAutoBusService::Closed() {
  {
    std::lock_guard lock(FLock);
    if (std::exchange(FClosed, true)) return;
  }
  if (OnBusClosed) OnBusClosed();
}

bool TAutoBusService::SenderGone(const QString& sender, bool waited) {
  if (sender.isEmpty()) return false;
  {
    std::lock_guard lock(FLock);
    if (FGone.contains(sender)) return true;
  }
  if (!waited) return false;
  // A call that waited for its turn: the bus says whether its caller is
  // still there, even when the news of its leaving is still on the way.
  QDBusMessage ask = QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                    "org.freedesktop.DBus", "NameHasOwner");
  ask << sender;
  QDBusMessage answer = FConnection.call(ask, QDBus::Block, 5000);
  return answer.type() == QDBusMessage::ReplyMessage && !answer.arguments().value(0).toBool();
}

void TAutoBusService::Execute(const QDBusMessage& message, bool waited) {
  if (SenderGone(message.service(), waited)) {
    LogMsg("Вызов " + AutoStdText(message.interface()) + "." + AutoStdText(message.member()) + " клиента " +
           AutoStdText(message.service()) + " не выполнен: клиент покинул шину D-Bus, не дождавшись ответа.");
    return;
  }
  if (message.interface() == kAutoClassFactory && message.member() == "CreateServer") {
    CreateServer(message);
    return;
  }
  ++FDepth;
  FBusy = true;
  QDBusMessage reply;
  try {
    reply = Handle(message);
  } catch (const std::exception& e) {
    reply = message.createErrorReply(kAutoErrorFailed, QString::fromUtf8(e.what()));
  }
  FBusy = --FDepth > 0;
  FConnection.send(reply);
  // Clients that left while a call ran (a control run) end the process
  // once it is over.
  if (FDepth == 0) EndIfAllLeft();
}

void TAutoBusService::CreateServer(const QDBusMessage& message) {
  if (!SpawnServer) {
    FConnection.send(message.createErrorReply(kAutoErrorFailed, "Этот процесс не запускает серверы для клиентов."));
    return;
  }
  std::weak_ptr<bool> alive = FAliveToken;
  SpawnServer(message.service(), [this, alive, message](const QString& name, const std::string& error) {
    if (alive.expired()) return;
    if (name.isEmpty()) FConnection.send(message.createErrorReply(kAutoErrorFailed, AutoQText(error)));
    else FConnection.send(message.createReply(name));
  });
}

QString TAutoBusService::IntrospectXml(const QString& path) const {
  const std::string p = AutoStdText(path);
  if (p == "/") return AutoQText(AutoClassFactoryXml()) + "  <node name=\"ZavekApp\"/>\n";
  if (!FServer.Knows(p)) return {};
  if (p == kAutoRootPath) return AutoQText(AutoInterfaceXml(*FindAutoInterface("IZavekApp")));
  // "/obj/<Class>/<n>"
  const size_t from = 5, to = p.find('/', from);
  const TAutoClass* cls = FindAutoClass(std::string_view(p).substr(from, to - from));
  return cls ? AutoQText(AutoInterfaceXml(*cls)) : QString();
}

QDBusMessage TAutoBusService::Handle(const QDBusMessage& message) {
  const std::string path = AutoStdText(message.path());
  const QString iface = message.interface();
  const std::string member = AutoStdText(message.member());
  const QList<QVariant> in = message.arguments();
  auto invalid = [&] { return message.createErrorReply(QDBusError::InvalidArgs, "Неверные аргументы вызова."); };

  if (iface == kIntrospectableInterface && member == "Introspect") {
    QDBusMessage out = message.createReply();
    out << QString("<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\"\n"
                   " \"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n<node>\n") +
               kStandardInterfacesXml + IntrospectXml(message.path()) + "</node>\n";
    return out;
  }
  if (iface == kPropertiesInterface) {
    if (in.size() < 2 && !(member == "GetAll" && in.size() == 1)) return invalid();
    const std::string target = AutoStdText(in[0].toString());
    if (member == "Get" && in.size() == 2)
      return AutoBusReply(FServer, message, FServer.Get(path, target, AutoStdText(in[1].toString())), true);
    if (member == "Set" && in.size() == 3) {
      TAutoValue value;
      if (!AutoFromBus(qvariant_cast<QDBusVariant>(in[2]).variant(), value)) return invalid();
      return AutoBusReply(FServer, message, FServer.Set(path, target, AutoStdText(in[1].toString()), value), false);
    }
    if (member == "GetAll" && in.size() == 1) {
      std::vector<std::pair<std::string, TAutoValue>> all;
      TAutoReply r = FServer.GetAll(path, target, all);
      if (r.Status != asOk) return AutoBusReply(FServer, message, r, false);
      QVariantMap map;
      for (const auto& [name, value] : all) map.insert(AutoQText(name), AutoToBus(FServer, value));
      QDBusMessage out = message.createReply();
      out << map;
      return out;
    }
    return invalid();
  }
  if (path == "/" && iface == kAutoClassFactory && member == "CreateObject") {
    if (in.size() != 1 || in[0].metaType().id() != QMetaType::QString) return invalid();
    return AutoBusReply(FServer, message, FServer.CreateObject(AutoStdText(in[0].toString())), false);
  }
  TAutoArgs args;
  for (const QVariant& v : in) {
    TAutoValue one;
    if (!AutoFromBus(v, one)) return invalid();
    args.push_back(std::move(one));
  }
  return AutoBusReply(FServer, message, FServer.Call(path, AutoStdText(iface), member, args), false);
}

void TAutoBusService::TellStatus(int status) {
  if (FRunHold && std::exchange(*FRunHold, false)) --FInFlight;
  TAutoObjectPtr object = FLogic ? FLogic() : nullptr;
  if (!object || status == FLastStatus) return;
  FLastStatus = status;
  QDBusMessage signal = QDBusMessage::createSignal(AutoQText(FServer.PathOf(object)),
                                                   QString(kAutoBusPrefix) + "ILogicControl", "StatusChanged");
  signal << status;
  FConnection.send(signal);
}

bool TAutoBusService::RunCallerLeft() const {
  if (FRunCaller.isEmpty()) return false;
  std::lock_guard lock(FLock);
  return FGone.contains(FRunCaller);
}

bool TAutoBusService::BusAnswers() {
  QDBusMessage ask =
      QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetId");
  return FConnection.call(ask, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
}

void TAutoBusService::EndWhenIdle() {
  FEnding = true;
  // A call under way (a control run) ends first: its end looks again.
  if (FDepth == 0) EndIfAllLeft();
}

void TAutoBusService::EndIfAllLeft() {
  bool allLeft = FEnding;
  {
    std::lock_guard lock(FLock);
    allLeft = allLeft || (FCalled && FClients.isEmpty());
  }
  if (allLeft && (!Idle || Idle()) && OnAllClientsLeft) OnAllClientsLeft();
}

}  // namespace zavek
