#pragma once

#include <memory>

#include "host/host_provider.h"

namespace drafton::remote {

// Reaches the Drafton viewer on the session bus. GetRunning gives the viewer that owns
// the name "drafton.application" (nullptr when none does); Create has the bus start one
// by name, from its service file, and waits a bounded time for it. Every failure of
// either is nullptr, and Absence then tells a missing session bus, a viewer the bus cannot
// start (on PATH but without a service file, or failing to start) and no viewer at all
// apart. The viewer found is then reached over its private socket where it can be
// (drafton/remote/direct_link.h), else through the bus. Needs a QCoreApplication.
std::shared_ptr<tw::HostProvider> MakeBusHostProvider();

}  // namespace drafton::remote
