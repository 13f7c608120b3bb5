#pragma once

#include <QDBusConnection>
#include <QString>
#include <optional>
#include <string>

// The client's end of the viewer's private socket (drafton/viewer/direct_server.h). The
// viewer that owns the bus name gives its address; it is used only when the name's owner is
// the user's own process, the socket lies in a folder of the user's that nobody else can
// open, and the viewer answers there with the token it gave on the bus. Otherwise, or when
// anything fails, the client stays on the bus.
namespace drafton::remote {

// The socket path of an address "unix:path=/...", or nullopt for any other address or a path
// whose folder or socket is not the user's own and closed to others (links are not followed).
std::optional<std::string> PrivateSocketPath(const std::string& address);

// A connection to the viewer `owner` on the bus, made under a new connection name (which
// the caller disconnects when done), or nullopt.
std::optional<QDBusConnection> ConnectDirect(const QDBusConnection& bus, const QString& owner);

}  // namespace drafton::remote
