#pragma once

#include <memory>

#include "run/host_provider.h"

namespace drafton::remote {

// Reaches the Drafton viewer on the session bus. GetRunning gives the viewer that owns
// the name "drafton.application" (nullptr when none does); Create has the bus start one
// by name, from its service file, and waits a bounded time for it. Every failure of
// either is nullptr. Needs a QCoreApplication.
std::shared_ptr<tw::HostProvider> MakeBusHostProvider();

}  // namespace drafton::remote
