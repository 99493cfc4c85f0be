#include "ui/qt/RunningInstance.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include "platform/HostInfo.h"
#include "ui/qt/QtText.h"

namespace zavek {

namespace {

constexpr const char kForward[] = "forward\n";
constexpr int kWaitMs = 2000;

}  // namespace

std::string RunningInstanceSocketName(const std::string& ProgramFolder) {
  const QByteArray digest = QCryptographicHash::hash(QByteArray::fromStdString(ProgramFolder), QCryptographicHash::Sha256);
  return "zavek-" + std::to_string(CurrentUserId()) + "-" + digest.toHex().left(24).toStdString();
}

void BringWindowForward(QWidget& Window) {
  if (Window.isMinimized()) Window.setWindowState((Window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  Window.show();
  Window.raise();
  Window.activateWindow();
  // A modal dialog of the program stays over its window.
  if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != &Window) {
    modal->raise();
    modal->activateWindow();
  }
}

TRunningInstanceBeacon::TRunningInstanceBeacon(QWidget& Window, const std::string& ProgramFolder)
    : FServer(std::make_unique<QLocalServer>()) {
  const QString name = Qt8(RunningInstanceSocketName(ProgramFolder));
  // Only this user's starts may ask; a socket left by a program that ended
  // without closing it is no listener (the installation lock says that we
  // are the only one).
  FServer->setSocketOptions(QLocalServer::UserAccessOption);
  QLocalServer::removeServer(name);
  if (!FServer->listen(name)) return;
  QWidget* window = &Window;
  QObject::connect(FServer.get(), &QLocalServer::newConnection, FServer.get(), [server = FServer.get(), window] {
    while (QLocalSocket* socket = server->nextPendingConnection()) {
      QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, window] {
        if (socket->readAll().contains("forward")) BringWindowForward(*window);
        socket->disconnectFromServer();
      });
    }
  });
}

TRunningInstanceBeacon::~TRunningInstanceBeacon() {
  if (FServer) FServer->close();
}

bool TRunningInstanceBeacon::Listening() const { return FServer && FServer->isListening(); }

bool AskRunningInstanceForward(const std::string& ProgramFolder) {
  // A start refused before its windows may have no application yet; the
  // socket's blocking calls need one to exist.
  std::unique_ptr<QCoreApplication> own;
  if (!QCoreApplication::instance()) {
    static int argc = 1;
    static char name[] = "zavek";
    static char* argv[] = {name, nullptr};
    own = std::make_unique<QCoreApplication>(argc, argv);
  }
  QLocalSocket socket;
  socket.connectToServer(Qt8(RunningInstanceSocketName(ProgramFolder)));
  if (!socket.waitForConnected(kWaitMs)) return false;
  socket.write(kForward, sizeof kForward - 1);
  if (!socket.waitForBytesWritten(kWaitMs)) return false;
  // The running program hangs up once it has read the request.
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(kWaitMs);
  return true;
}

}  // namespace zavek
