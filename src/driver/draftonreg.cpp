#include "driver/draftonreg.h"

#include <exception>

#include "run/report.h"

namespace tw {
namespace {

template <typename Get>
bool TryHold(RunContext& ctx, const HostRegistry& registry, Get get) {
  try {
    HostProvider* provider = registry.Find(kDraftonProgId);
    ctx.hostApp = provider == nullptr ? nullptr : get(*provider);
  } catch (const std::exception&) {
    ctx.hostApp = nullptr;
  }
  return ctx.hostApp != nullptr;
}

}  // namespace

void HostRegistry::Register(const std::string& progId, std::shared_ptr<HostProvider> provider) {
  // Registering a ProgID again replaces its provider, so a pointer got earlier from Find may
  // dangle.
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

HostAttachment AttachHost(RunContext& ctx, const HostRegistry& registry) {
  if (GetRunningHost(ctx, registry)) return HostAttachment::kHeld;
  if (CreateHost(ctx, registry)) return HostAttachment::kHeld;
  return HostAttachment::kNone;
}

Message StartupProblem(const StringTable& table, const HostAbsence& absence) {
  Message problem{table.Get(text_id::kNoDrafton), std::nullopt, MessageStyle::kStop,
                  table.Get(text_id::kErrorTitle)};
  switch (absence.kind) {
    case HostAbsence::Kind::kNotInstalled:
      if (!absence.searchedFolders.empty()) {
        problem.prompt += "\n" + table.Get(text_id::kHowToInstall);
        problem.detail = absence.searchedFolders;
      }
      break;
    case HostAbsence::Kind::kNoSessionBus:
      problem.prompt = table.Get(text_id::kNoSessionBus);
      break;
    case HostAbsence::Kind::kCannotStart:
      // The folder is the prompt's own last line; the bus's words are the detail.
      problem.prompt = table.Get(text_id::kCannotStartDrafton) + "\n" + absence.serviceFolder;
      if (!absence.detail.empty()) problem.detail = absence.detail;
      break;
  }
  return problem;
}

bool AttachHostOrShowStartupProblem(RunContext& ctx, const HostRegistry& registry) {
  if (AttachHost(ctx, registry) == HostAttachment::kHeld) return true;
  const HostProvider* provider = registry.Find(kDraftonProgId);
  const HostAbsence absence = provider != nullptr ? provider->Absence() : HostAbsence{};
  ShowMessage(ctx, StartupProblem(ctx.table, absence));
  return false;
}

}  // namespace tw
