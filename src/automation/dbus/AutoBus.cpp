#include "automation/dbus/AutoBus.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusError>
#include <QtDBus/QDBusMetaType>
#include <QtDBus/QDBusServiceWatcher>
#include <QtDBus/QDBusVariant>

#include "automation/core/AutoIntrospection.h"
#include "session/ControlSession.h"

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

TAutoBusObject::TAutoBusObject(TAutoServer& server, QDBusConnection connection)
    : FServer(server), FConnection(std::move(connection)) {}

QString TAutoBusObject::introspect(const QString& path) const {
  const std::string p = AutoStdText(path);
  if (p == "/") return AutoQText(AutoClassFactoryXml()) + "  <node name=\"ZavekApp\"/>\n";
  if (!FServer.Knows(p)) return {};
  if (p == kAutoRootPath) return AutoQText(AutoInterfaceXml(*FindAutoInterface("IZavekApp")));
  // "/obj/<Class>/<n>"
  const size_t from = 5, to = p.find('/', from);
  const TAutoClass* cls = FindAutoClass(std::string_view(p).substr(from, to - from));
  return cls ? AutoQText(AutoInterfaceXml(*cls)) : QString();
}

QDBusMessage TAutoBusObject::Handle(const QDBusMessage& message) {
  const std::string path = AutoStdText(message.path());
  const QString iface = message.interface();
  const std::string member = AutoStdText(message.member());
  const QList<QVariant> in = message.arguments();
  auto invalid = [&] { return message.createErrorReply(QDBusError::InvalidArgs, "Неверные аргументы вызова."); };

  if (iface == kIntrospectableInterface && member == "Introspect") {
    QDBusMessage out = message.createReply();
    out << QString("<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\"\n"
                   " \"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n<node>\n") +
               kStandardInterfacesXml + introspect(message.path()) + "</node>\n";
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

bool TAutoBusObject::handleMessage(const QDBusMessage& message, const QDBusConnection&) {
  if (message.type() != QDBusMessage::MethodCallMessage) return false;
  // Looking at the objects (introspection, a ping) takes no client's place:
  // tools introspect before they call.
  const bool looking = message.interface() == kIntrospectableInterface ||
                       message.interface() == "org.freedesktop.DBus.Peer";
  if (OnCall && !looking) OnCall(message.service());
  if (message.member() == "Start" && message.interface() == QString(kAutoBusPrefix) + "ILogicControl") {
    // The run pumps the event loop, so it starts after this message has been
    // taken, and the reply goes when it ends.
    message.setDelayedReply(true);
    QDBusMessage pending = message;
    QTimer::singleShot(0, this, [this, pending] {
      FConnection.send(Handle(pending));
      if (OnLateReplySent) OnLateReplySent();
    });
    return true;
  }
  FConnection.send(Handle(message));
  return true;
}

TAutoBusService::TAutoBusService(TAutoServer& server, QDBusConnection connection, bool takeServiceName)
    : FServer(server),
      FConnection(std::move(connection)),
      FTakeServiceName(takeServiceName),
      FObject(new TAutoBusObject(server, FConnection)),
      FWatcher(new QDBusServiceWatcher(this)) {
  FObject->setParent(this);
  FObject->OnCall = [this](const QString& sender) { Called(sender); };
  // Clients that left during a run end the process once it is over.
  FObject->OnLateReplySent = [this] { EndIfAllLeft(); };
  FWatcher->setConnection(FConnection);
  FWatcher->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
  connect(FWatcher, &QDBusServiceWatcher::serviceUnregistered, this, [this](const QString& name) { Left(name); });
}

TAutoBusService::~TAutoBusService() { FConnection.unregisterObject("/", QDBusConnection::UnregisterTree); }

QString TAutoBusService::InstanceName() const {
  return QString(kAutoServiceName) + ".Instance" + QString::number(QCoreApplication::applicationPid());
}

bool TAutoBusService::Publish(std::string& error) {
  if (!FConnection.isConnected()) {
    error = "Нет подключения к сеансовой шине D-Bus: " + AutoStdText(FConnection.lastError().message());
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
  if (FTakeServiceName) FServiceNameHeld = FConnection.registerService(kAutoServiceName);
  return true;
}

void TAutoBusService::WatchLogicStatus(std::function<TAutoObjectPtr()> logic) {
  auto* timer = new QTimer(this);
  connect(timer, &QTimer::timeout, this, [this, logic] {
    TAutoObjectPtr object = logic();
    if (!object) return;
    const int status = LogicControlStatus().load();
    if (status == FLastStatus) return;
    FLastStatus = status;
    QDBusMessage signal = QDBusMessage::createSignal(AutoQText(FServer.PathOf(object)),
                                                     QString(kAutoBusPrefix) + "ILogicControl", "StatusChanged");
    signal << status;
    FConnection.send(signal);
  });
  timer->start(250);
}

void TAutoBusService::Called(const QString& sender) {
  if (FServiceNameHeld) {
    // The first client holds this process; the next activation gets its own.
    FConnection.unregisterService(kAutoServiceName);
    FServiceNameHeld = false;
  }
  FCalled = true;
  if (!sender.isEmpty() && !FClients.contains(sender)) {
    FClients.insert(sender);
    FWatcher->addWatchedService(sender);
  }
}

void TAutoBusService::Left(const QString& name) {
  if (!FClients.remove(name)) return;
  FWatcher->removeWatchedService(name);
  EndIfAllLeft();
}

void TAutoBusService::EndIfAllLeft() {
  if (FCalled && FClients.isEmpty() && (!Idle || Idle()) && OnAllClientsLeft) OnAllClientsLeft();
}

}  // namespace zavek
