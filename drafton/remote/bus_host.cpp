#include "drafton/remote/bus_host.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

#include "drafton/remote/bus_names.h"
#include "drafton/remote/remote_host.h"

namespace drafton::remote {
namespace {

// The bus waits for a started service to take its name; this bounds how long we wait.
constexpr int kStartTimeoutMs = 30'000;

class BusHostProvider final : public tw::HostProvider {
 public:
  std::shared_ptr<tw::host::Application> GetRunning() override {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) return nullptr;
    const QDBusReply<QString> owner = bus.interface()->serviceOwner(bus::kServiceName);
    if (!owner.isValid() || owner.value().isEmpty()) return nullptr;
    return std::make_shared<RemoteApplication>(std::make_shared<BusLink>(bus, owner.value()));
  }

  std::shared_ptr<tw::host::Application> Create() override {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return nullptr;
    QDBusMessage start =
        QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                       "org.freedesktop.DBus", "StartServiceByName");
    start << QString(bus::kServiceName) << 0u;
    const QDBusMessage reply = bus.call(start, QDBus::Block, kStartTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) return nullptr;
    return GetRunning();
  }
};

}  // namespace

std::shared_ptr<tw::HostProvider> MakeBusHostProvider() {
  return std::make_shared<BusHostProvider>();
}

}  // namespace drafton::remote
