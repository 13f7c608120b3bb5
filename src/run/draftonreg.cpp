/*
 * Gets the host application for a run into ctx.HostApp, or tells the user why there is none. Main
 * looks up a provider by program id, asks it for a running instance and then for a new one. A
 * provider has to be registered under kDraftonProgId before Main is called, since without it both
 * attempts come out empty.
 */
#include "run/draftonreg.h"

#include <exception>

#include "run/netlist_main.h"

namespace tw {
namespace {

// Each attempt overwrites HostApp, so a failed one leaves it null and not holding an earlier
// application.
template <typename Get>
bool TryHold(RunContext& ctx, const HostRegistry& registry, Get get) {
  try {
    HostProvider* provider = registry.Find(kDraftonProgId);
    ctx.HostApp = provider == nullptr ? nullptr : get(*provider);
  } catch (const std::exception&) {
    // A provider that throws counts as one that gave nothing, which lets AttachHost go on to
    // Create after GetRunning failed.
    ctx.HostApp = nullptr;
  }
  return ctx.HostApp != nullptr;
}

}  // namespace

void HostRegistry::Register(const std::string& progId, std::shared_ptr<HostProvider> provider) {
  providers_[progId] = std::move(provider);
}

HostProvider* HostRegistry::Find(const std::string& progId) const {
  const auto it = providers_.find(progId);
  return it == providers_.end() ? nullptr : it->second.get();
}

bool GetRunningHost(RunContext& ctx, const HostRegistry& registry) {
  return TryHold(ctx, registry, [](HostProvider& p) { return p.GetRunning(); });
}

bool CreateHost(RunContext& ctx, const HostRegistry& registry) {
  return TryHold(ctx, registry, [](HostProvider& p) { return p.Create(); });
}

std::int16_t AttachHost(RunContext& ctx, const HostRegistry& registry) {
  if (GetRunningHost(ctx, registry)) return kHostHeld;
  if (CreateHost(ctx, registry)) return kHostHeld;
  return kNoHost;
}

std::string StartupProblem(const StringTable& table, const HostAbsence& absence) {
  switch (absence.kind) {
    case HostAbsence::Kind::kNotInstalled:
      break;
    case HostAbsence::Kind::kNoSessionBus:
      return table.Get(text_id::kNoSessionBus);
    case HostAbsence::Kind::kCannotStart: {
      std::string text = table.Get(text_id::kCannotStartDrafton) + "\r" + absence.serviceFolder;
      if (!absence.detail.empty()) text += "\r\r" + absence.detail;
      return text;
    }
  }
  return table.Get(text_id::kNoDrafton);
}

bool Main(RunContext& ctx, const HostRegistry& registry) {
  if (AttachHost(ctx, registry) == kHostHeld) {
    ctx.State.RestorePosition = false;
    return true;
  }
  const HostProvider* provider = registry.Find(kDraftonProgId);
  // Asked only after both attempts failed. Without a provider the default kind, kNotInstalled,
  // leads to the kNoDrafton text.
  const HostAbsence absence = provider != nullptr ? provider->Absence() : HostAbsence{};
  ShowMessage(ctx, StartupProblem(ctx.Table, absence), msg::kStop,
              ctx.Table.Get(text_id::kErrorTitle));
  ctx.State.ContinueRun = false;
  return false;
}

}  // namespace tw
