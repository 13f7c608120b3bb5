#include <cstddef>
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

// The record of the short under `name`, made empty when there is none yet.
ShortCircuit& RecordOf(KeyedCollection<ShortCircuit>& shorts, const std::string& name) {
  if (ShortCircuit* existing = shorts.Find(name)) return *existing;
  auto synthetic = std::make_unique<ShortCircuit>();
  synthetic->shapeName = name;
  return shorts.Add(name, std::move(synthetic));
}

}  // namespace

void JoinSharedPointsPairwise(KeyedCollection<ShortCircuit>& shorts, const Component& element) {
  const auto& pins = element.pins;
  for (std::size_t i = 0; i < pins.size(); ++i) {
    for (std::size_t j = i + 1; j < pins.size(); ++j) {
      if (pins[i].connectionPoint == pins[j].connectionPoint) JoinPins(shorts, element, i, j);
    }
  }
}

// The pairwise joins give the shape at each pin of a point a short holding the shapes at
// every later pin of that point: k pins make k(k-1)/2 entries. Here the first pin's short
// gets them all, which joins the group when it is walked. A later pin's short that comes
// after it in the walk finds its shapes already joined, so its entries would change no
// number and are left out; the short itself is still made when the pairwise joins make
// it, so that the walk order of every short stays the same. A short that comes earlier in
// the walk gets its entries as the pairwise joins give them.
void JoinSharedPointsByGroups(KeyedCollection<ShortCircuit>& shorts, const Component& element) {
  const auto& pins = element.pins;
  const std::size_t n = pins.size();
  std::unordered_map<std::string_view, std::vector<std::size_t>> pinsAt;
  std::vector<const std::vector<std::size_t>*> groupOf(n);
  std::vector<std::size_t> placeInGroup(n);
  for (std::size_t i = 0; i < n; ++i) {
    auto& group = pinsAt[pins[i].connectionPoint];
    placeInGroup[i] = group.size();
    group.push_back(i);
    groupOf[i] = &group;
  }
  for (std::size_t i = 0; i < n; ++i) {
    const auto& group = *groupOf[i];
    const std::size_t place = placeInGroup[i];
    if (place + 1 == group.size()) continue;  // no later pin at this point
    const std::string& glued = pins[i].gluedShape;
    ShortCircuit& record = RecordOf(shorts, glued);
    if (place > 0 && shorts.PositionOf(glued) >= shorts.PositionOf(pins[group.front()].gluedShape))
      continue;
    for (std::size_t k = place + 1; k < group.size(); ++k)
      record.gluedShapes.push_back(pins[group[k]].gluedShape);
  }
}

void SortPins(Circuit& model) {
  for (Component& element : model.Components) element.SortPinsByConnectionPoint();
}

void AddSharedPointShorts(Circuit& model) {
  auto& shorts = model.ShortCircuits;
  for (const Component& element : model.Components) {
    if (element.pins.size() <= kPairwisePinLimit) {
      JoinSharedPointsPairwise(shorts, element);
    } else {
      JoinSharedPointsByGroups(shorts, element);
    }
  }
}

}  // namespace tw::resolve
