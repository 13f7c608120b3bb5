#include "drafton/remote/direct_link.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QAtomicInteger>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <string_view>

#include "drafton/wire/bus_names.h"

namespace drafton::remote {
namespace {

constexpr std::string_view kUnixPath = "unix:path=";
// A Unix socket's path fits in sockaddr_un.
constexpr std::size_t kMaxSocketPath = 107;
constexpr int kDirectTimeoutMs = 5'000;
constexpr qsizetype kMaxToken = 64;

// lstat does not follow a link in the last component, so a link is refused as neither folder nor
// socket. A folder must also give group and others nothing: mode 0700 passes, while 0750 & 077
// leaves 050 and fails.
bool OwnedAndClosed(const std::string& path, bool folder) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || info.st_uid != ::geteuid()) return false;
  if (folder) return S_ISDIR(info.st_mode) && (info.st_mode & 077) == 0;
  return S_ISSOCK(info.st_mode);
}

QDBusMessage Call(const QDBusConnection& connection, const QString& service, const char* method) {
  const QDBusMessage message =
      QDBusMessage::createMethodCall(service, bus::kObjectPath, bus::kInterface, method);
  return connection.call(message, QDBus::Block, kDirectTimeoutMs);
}

QString NewConnectionName() {
  static QAtomicInteger<quint64> next = 0;
  return QStringLiteral("drafton-direct-%1").arg(next.fetchAndAddRelaxed(1));
}

}  // namespace

std::optional<std::string> PrivateSocketPath(const std::string& address) {
  if (!address.starts_with(kUnixPath)) return std::nullopt;
  const std::string path = address.substr(kUnixPath.size());
  if (path.empty() || path.size() > kMaxSocketPath || path.front() != '/') return std::nullopt;
  // Nothing libdbus would read as another key or an escape, and no way out of the folder.
  if (path.find_first_of(",;%=") != std::string::npos) return std::nullopt;
  // Hidden names are refused too, as /run/.d/s contains "/.".
  if (path.find("/.") != std::string::npos || path.find("//") != std::string::npos)
    return std::nullopt;
  const std::size_t slash = path.rfind('/');
  // For "/s" the slash is at 0 and the folder part would be empty; a path ending in a slash names
  // no socket.
  if (slash == 0 || slash + 1 == path.size()) return std::nullopt;
  if (!OwnedAndClosed(path.substr(0, slash), true) || !OwnedAndClosed(path, false))
    return std::nullopt;
  return path;
}

std::optional<QDBusConnection> ConnectDirect(const QDBusConnection& bus, const QString& owner) {
  if (!bus.interface()) return std::nullopt;
  const QDBusReply<uint> uid = bus.interface()->serviceUid(owner);
  if (!uid.isValid() || uid.value() != ::geteuid()) return std::nullopt;
  const QDBusMessage offer = Call(bus, owner, "DirectAddress");
  if (offer.type() != QDBusMessage::ReplyMessage || offer.arguments().size() != 2)
    return std::nullopt;
  const QByteArray address = offer.arguments()[0].toByteArray();
  const QByteArray token = offer.arguments()[1].toByteArray();
  if (token.isEmpty() || token.size() > kMaxToken) return std::nullopt;
  if (!PrivateSocketPath(address.toStdString())) return std::nullopt;
  const QString name = NewConnectionName();
  QDBusConnection peer = QDBusConnection::connectToPeer(QString::fromUtf8(address), name);
  if (peer.isConnected()) {
    // A peer connection has no bus to route by name, so the service stays empty.
    const QDBusMessage answer = Call(peer, QString(), "DirectToken");
    if (answer.type() == QDBusMessage::ReplyMessage && answer.arguments().size() == 1 &&
        answer.arguments()[0].toByteArray() == token)
      return peer;
  }
  // Qt keeps a connection under its name until told to drop it; on success that is left to the
  // link that takes the peer.
  QDBusConnection::disconnectFromPeer(name);
  return std::nullopt;
}

}  // namespace drafton::remote
