#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "host/host.h"
#include "host/host_provider.h"
#include "run/run_context.h"
#include "run/string_table.h"

namespace tw {

// What AttachHost ended with.
enum class HostAttachment : std::int16_t { kHeld = 7, kNone = 5 };

// The host providers by ProgID, as the program registers them at start.
class HostRegistry {
 public:
  void Register(const std::string& progId, std::shared_ptr<HostProvider> provider);
  HostProvider* Find(const std::string& progId) const;

 private:
  std::map<std::string, std::shared_ptr<HostProvider>> providers_;
};

// Sets ctx.hostApp to the running instance registered for the ProgID; any error is false.
bool GetRunningHost(RunContext& ctx, const HostRegistry& registry);
// Sets ctx.hostApp to a new instance created from the ProgID; any error is false.
bool CreateHost(RunContext& ctx, const HostRegistry& registry);
// A running Drafton is preferred; a new one is started only when none runs.
HostAttachment AttachHost(RunContext& ctx, const HostRegistry& registry);

// The start-up message for an absent Drafton.
Message StartupProblem(const StringTable& table, const HostAbsence& absence);

// The dialogs program's start: attaches to Drafton. True when a host is held and the main
// dialog should open; otherwise the start-up message has been shown and the process should end.
bool AttachHostOrShowStartupProblem(RunContext& ctx, const HostRegistry& registry);

}  // namespace tw
