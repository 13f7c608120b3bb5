/*
 * Opens a private Unix socket and exports one object to each connection that arrives there. The
 * constructor makes the token and the folder first and sets server_ last, so a failure on the way
 * leaves IsServing() false and Address() empty. Accepted peers are kept by name, and a timer that
 * runs only while there are some finds the closed ones and reports them through PeerGone.
 */
#include "drafton/viewer/direct_server.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDBusServer>
#include <QDir>
#include <QRandomGenerator>
#include <QTimer>

namespace drafton::viewer {
namespace {

// Qt tells of a closed peer connection only through isConnected(), so open ones are polled.
constexpr int kPeerWatchMs = 500;
constexpr int kTokenBytes = 16;

// Fills the 16 bytes as four 32-bit words and returns them as 32 hex digits.
QByteArray RandomToken() {
  QByteArray token(kTokenBytes, '\0');
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(token.data()),
                                        kTokenBytes / sizeof(quint32));
  return token.toHex();
}

// lstat does not follow a symbolic link, so a link to a folder fails the test. Mode 0700 passes;
// 0750 fails because a group bit is set.
bool OwnPrivateFolder(const QByteArray& path) {
  struct stat info {};
  return !path.isEmpty() && ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
         info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

}  // namespace

QString SocketBase() {
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  if (OwnPrivateFolder(runtime)) return QString::fromLocal8Bit(runtime);
  return QDir::tempPath();
}

DirectServer::DirectServer(QObject* object, const QString& path, QObject* parent)
    : QObject(parent),
      object_(object),
      path_(path),
      token_(RandomToken()),
      folder_(std::make_unique<QTemporaryDir>(QDir(SocketBase()).filePath("drafton-XXXXXX"))),
      watch_(new QTimer(this)) {
  // Removed by hand: libdbus also unlinks the socket, from its own thread, which would make
  // a recursive removal fail half way.
  folder_->setAutoRemove(false);
  watch_->setInterval(kPeerWatchMs);
  connect(watch_, &QTimer::timeout, this, &DirectServer::DropClosed);
  // QTemporaryDir makes its folder with mode 0700; checked all the same, as a client will.
  if (!folder_->isValid()) return;
  if (!OwnPrivateFolder(QFile::encodeName(folder_->path()))) {
    folder_->remove();
    return;
  }
  auto* server = new QDBusServer(QStringLiteral("unix:path=") + SocketPath(), this);
  server->setAnonymousAuthenticationAllowed(false);
  if (!server->isConnected()) {
    // Deleted without setting server_, which keeps IsServing() false.
    delete server;
    return;
  }
  server_ = server;
  connect(server_, &QDBusServer::newConnection, this, &DirectServer::Accept);
}

DirectServer::~DirectServer() {
  for (const QString& name : std::as_const(peers_)) QDBusConnection::disconnectFromPeer(name);
  // The server goes before its socket and folder are removed, since rmdir succeeds only on an
  // empty folder.
  delete server_;
  if (!folder_->isValid()) return;
  ::unlink(QFile::encodeName(SocketPath()).constData());
  ::rmdir(QFile::encodeName(folder_->path()).constData());
}

QString DirectServer::SocketPath() const { return QDir(folder_->path()).filePath("bus"); }

QString DirectServer::Address() const {
  return server_ ? QStringLiteral("unix:path=") + SocketPath() : QString();
}

void DirectServer::Accept(const QDBusConnection& connection) {
  QDBusConnection peer(connection);
  peer.registerObject(path_, object_, QDBusConnection::ExportAllSlots);
  peers_ << peer.name();
  watch_->start();
}

void DirectServer::DropClosed() {
  // Runs backwards so that removing an entry does not shift those still to be visited.
  for (qsizetype i = peers_.size(); i-- > 0;) {
    const QString name = peers_[i];
    if (QDBusConnection(name).isConnected()) continue;
    peers_.removeAt(i);
    QDBusConnection::disconnectFromPeer(name);
    emit PeerGone(name);
  }
  if (peers_.isEmpty()) watch_->stop();
}

}  // namespace drafton::viewer
