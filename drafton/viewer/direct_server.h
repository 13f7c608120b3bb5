#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class QDBusServer;
class QTimer;

// A private socket on which the viewer serves the same object as on the session bus, so that
// a client's bulk traffic need not pass through the bus daemon. The socket lies in a folder
// only the user can open, and libdbus's EXTERNAL authentication (anonymous authentication
// stays off) lets in only connections of the viewer's own user. Clients learn the address and
// a random token through the session bus; the token, asked for again over the socket, tells
// them they reached this viewer.
namespace drafton::viewer {

class DirectServer : public QObject {
  Q_OBJECT

 public:
  // Serves `object` at `path` on each connection; IsServing() is false when no socket could
  // be made (clients then stay on the bus).
  DirectServer(QObject* object, const QString& path, QObject* parent = nullptr);
  ~DirectServer() override;

  bool IsServing() const { return server_ != nullptr; }
  QString Address() const;
  const QByteArray& Token() const { return token_; }

 signals:
  // A client's connection has closed.
  void PeerGone(const QString& connectionName);

 private:
  QString SocketPath() const;
  void Accept(const QDBusConnection& connection);
  void DropClosed();

  QObject* object_;
  QString path_;
  QByteArray token_;
  std::unique_ptr<QTemporaryDir> folder_;
  QDBusServer* server_ = nullptr;
  QTimer* watch_;
  QStringList peers_;  // connection names
};

// The folder for the socket: $XDG_RUNTIME_DIR when it is the user's own, else the temp folder.
QString SocketBase();

}  // namespace drafton::viewer
