#include "drafton/wire/bus_error.h"

#include <QDBusError>

#include "drafton/wire/bus_names.h"

namespace drafton::remote {

std::string ErrorText(const QDBusError& error) {
  std::string message = error.message().toStdString();
  if (error.name() == QLatin1String(bus::kErrorName)) return message;
  if (error.name() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"))
    return "Drafton is no longer running (" + message + ")";
  switch (error.type()) {
    case QDBusError::NoReply:
    case QDBusError::Timeout:
    case QDBusError::TimedOut:
      return "Drafton did not answer in time (" + message + ")";
    case QDBusError::ServiceUnknown:
    case QDBusError::Disconnected:
      return "Drafton is no longer running (" + message + ")";
    default:
      return "Drafton could not be reached: " + message;
  }
}

}  // namespace drafton::remote
