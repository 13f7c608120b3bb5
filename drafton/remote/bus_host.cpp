#include "drafton/remote/bus_host.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QStandardPaths>

#include "drafton/remote/direct_link.h"
#include "drafton/remote/remote_host.h"
#include "drafton/wire/bus_names.h"

namespace drafton::remote {
namespace {

// The bus waits for a started service to take its name; this bounds how long we wait.
constexpr int kStartTimeoutMs = 30'000;

// The folder of the user's own service files, which every session bus searches.
std::string UserServiceFolder() {
  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  return QDir::toNativeSeparators(QDir(data).filePath(QStringLiteral("dbus-1/services")))
      .toStdString();
}

tw::HostAbsence CannotStart(std::string detail) {
  return {tw::HostAbsence::Kind::kCannotStart, UserServiceFolder(), std::move(detail), {}};
}

// No viewer on the bus or on PATH: the folders of PATH, where it was looked for.
tw::HostAbsence NotFound() {
  tw::HostAbsence absence;
  const QStringList folders =
      QString::fromLocal8Bit(qgetenv("PATH")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
  absence.searchedFolders = folders.join(QLatin1Char('\n')).toStdString();
  return absence;
}

class BusHostProvider final : public tw::HostProvider {
 public:
  std::shared_ptr<tw::host::Application> GetRunning() override {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) absence_ = {tw::HostAbsence::Kind::kNoSessionBus, {}, {}, {}};
    if (!bus.isConnected() || !bus.interface()) return nullptr;
    const QDBusReply<QString> owner = bus.interface()->serviceOwner(bus::kServiceName);
    if (!owner.isValid() || owner.value().isEmpty()) return nullptr;
    if (auto peer = ConnectDirect(bus, owner.value()))
      return std::make_shared<RemoteApplication>(BusLink::Direct(*peer, owner.value()));
    return std::make_shared<RemoteApplication>(std::make_shared<BusLink>(bus, owner.value()));
  }

  std::shared_ptr<tw::host::Application> Create() override {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
      absence_ = {tw::HostAbsence::Kind::kNoSessionBus, {}, {}, {}};
      return nullptr;
    }
    QDBusMessage start =
        QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                       "org.freedesktop.DBus", "StartServiceByName");
    start << QString(bus::kServiceName) << 0u;
    const QDBusMessage reply = bus.call(start, QDBus::Block, kStartTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
      absence_ = AbsenceOf(QDBusError(reply));
      return nullptr;
    }
    auto app = GetRunning();
    if (!app) absence_ = CannotStart("The viewer started but did not take its name on the bus.");
    return app;
  }

  tw::HostAbsence Absence() const override { return absence_; }

 private:
  // A bus without a service file for the name: Drafton is missing, unless the viewer is on
  // PATH, when only the service file is.
  static tw::HostAbsence AbsenceOf(const QDBusError& error) {
    if (error.type() != QDBusError::ServiceUnknown) {
      return CannotStart(error.message().toStdString());
    }
    if (QStandardPaths::findExecutable(QStringLiteral("drafton")).isEmpty()) return NotFound();
    return CannotStart({});
  }

  tw::HostAbsence absence_;
};

}  // namespace

std::shared_ptr<tw::HostProvider> MakeBusHostProvider() {
  return std::make_shared<BusHostProvider>();
}

}  // namespace drafton::remote
