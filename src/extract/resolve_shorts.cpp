#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "extract/resolve_steps.h"

namespace tw::resolve {
namespace {

// Joins the shape at pin j to the shape at pin i through the short recorded under pin i's
// shape, made here when there is none yet.
void JoinPins(KeyedCollection<ShortCircuit>& shorts, const Component& element, std::size_t i,
              std::size_t j) {
  const std::string& lower = element.pins[i].gluedShape;
  if (ShortCircuit* existing = shorts.Find(lower)) {
    existing->gluedShapes.push_back(element.pins[j].gluedShape);
    return;
  }
  auto synthetic = std::make_unique<ShortCircuit>();
  synthetic->shapeName = lower;
  synthetic->gluedShapes.push_back(element.pins[j].gluedShape);
  shorts.Add(lower, std::move(synthetic));
}

void JoinPairwise(KeyedCollection<ShortCircuit>& shorts, const Component& element) {
  const auto& pins = element.pins;
  for (std::size_t i = 0; i < pins.size(); ++i) {
    for (std::size_t j = i + 1; j < pins.size(); ++j) {
      if (pins[i].connectionPoint == pins[j].connectionPoint) JoinPins(shorts, element, i, j);
    }
  }
}

// The pairs of JoinPairwise in the same order (i rising, then j rising), found through
// the pins grouped by point instead of comparing every pair.
void JoinByPointGroups(KeyedCollection<ShortCircuit>& shorts, const Component& element) {
  const std::size_t n = element.pins.size();
  std::unordered_map<std::string_view, std::vector<std::size_t>> pinsAt;
  std::vector<const std::vector<std::size_t>*> groupOf(n);
  std::vector<std::size_t> placeInGroup(n);
  for (std::size_t i = 0; i < n; ++i) {
    auto& group = pinsAt[element.pins[i].connectionPoint];
    placeInGroup[i] = group.size();
    group.push_back(i);
    groupOf[i] = &group;
  }
  for (std::size_t i = 0; i < n; ++i) {
    const auto& group = *groupOf[i];
    for (std::size_t k = placeInGroup[i] + 1; k < group.size(); ++k)
      JoinPins(shorts, element, i, group[k]);
  }
}

}  // namespace

void SortPins(Circuit& model) {
  for (Component& element : model.Components) element.SortPinsByConnectionPoint();
}

void AddSharedPointShorts(Circuit& model) {
  auto& shorts = model.ShortCircuits;
  for (const Component& element : model.Components) {
    if (element.pins.size() <= kPairwisePinLimit) {
      JoinPairwise(shorts, element);
    } else {
      JoinByPointGroups(shorts, element);
    }
  }
}

}  // namespace tw::resolve
