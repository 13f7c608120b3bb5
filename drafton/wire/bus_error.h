#pragma once

#include <string>

class QDBusError;

// Shared by the client and by the viewer, which calls a running viewer when it is started
// a second time.
namespace drafton::remote {

// The text of a failed call: the viewer's own message, or what went wrong on the bus.
std::string ErrorText(const QDBusError& error);

}  // namespace drafton::remote
