#include "extract/resolve_nodes.h"

#include "extract/resolve_steps.h"

namespace tw {

StageOutcome ResolveNodes(RunContext& ctx) {
  resolve::SortPins(ctx);
  resolve::AddSharedPointShorts(ctx);
  if (auto stop = resolve::NumberNodes(ctx)) return stop;
  if (auto stop = resolve::NameNodes(ctx)) return stop;
  if (auto stop = resolve::BuildTerminalLists(ctx)) return stop;
  if (auto stop = resolve::WarnOfLooseEnds(ctx)) return stop;
  resolve::SplitPotentiometers(ctx);
  return std::nullopt;
}

bool IsNewResNode(const Component& component, std::int32_t nodeNum) {
  bool isNew = true;
  for (std::int32_t k = 1; k <= component.iResNodeCount; ++k) {
    if (component.GetResNode(k) == nodeNum) isNew = false;
  }
  return isNew;
}

bool IsSharedConPt(const Component& component, std::int32_t pin, const std::string& conPt) {
  bool shared = false;
  for (std::int32_t k = 1; k <= component.iConnectionCount; ++k) {
    if (k != pin && component.GetConPt(k) == conPt) shared = true;
  }
  return shared;
}

}  // namespace tw
