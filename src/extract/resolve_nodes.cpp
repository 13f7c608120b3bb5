#include "extract/resolve_nodes.h"

#include <algorithm>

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
  return std::find(component.terminals.begin(), component.terminals.end(), nodeNum) ==
         component.terminals.end();
}

bool IsSharedConPt(const Component& component, std::size_t pin, const std::string& conPt) {
  for (std::size_t k = 0; k < component.pins.size(); ++k) {
    if (k != pin && component.pins[k].connectionPoint == conPt) return true;
  }
  return false;
}

}  // namespace tw
