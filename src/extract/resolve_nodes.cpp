#include "extract/resolve_nodes.h"

#include <algorithm>

#include "extract/resolve_steps.h"

namespace tw {

StageOutcome ResolveNodes(Circuit& model, const RunOptions& options, const Reporter& report) {
  const resolve::ResolveJob job{model, options, report};
  resolve::SortAndJoinPins(model);
  if (auto stop = resolve::NumberNodes(job)) return stop;
  if (auto stop = resolve::NameNodes(job)) return stop;
  if (auto stop = resolve::BuildTerminalLists(job)) return stop;
  if (auto stop = resolve::WarnOfLooseEnds(job)) return stop;
  if (auto stop = resolve::WarnOfMissingValues(job)) return stop;
  if (auto stop = resolve::WarnOfUnreadableValues(job)) return stop;
  if (auto stop = resolve::WarnOfSubcircuitCalls(job)) return stop;
  resolve::SplitPotentiometers(model);
  return std::nullopt;
}

bool IsNewResNode(const Component& component, std::int32_t nodeNum) {
  return std::find(component.terminals.begin(), component.terminals.end(), nodeNum) ==
         component.terminals.end();
}

bool IsSharedConPt(const Component& component, std::size_t pin, const std::string& conPt) {
  for (std::size_t k = 0; k < component.pins.size(); ++k) {
    // Skips the pin by index, not text, so a twin at the same point counts.
    if (k != pin && component.pins[k].connectionPoint.Text() == conPt) return true;
  }
  return false;
}

}  // namespace tw
