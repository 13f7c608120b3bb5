#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "extract/resolve_steps.h"

namespace tw::resolve {
namespace {

// The record of the short under the shape at `pin`, made empty when there is none yet.
ShortCircuit& RecordOf(KeyedCollection<ShortCircuit>& shorts, const Pin& pin) {
  if (ShortCircuit* existing = shorts.Find(pin.gluedPlace, pin.gluedShape)) return *existing;
  ShortCircuit synthetic;
  synthetic.shapeName = pin.gluedShape;
  synthetic.shapePlace = pin.gluedPlace;
  return shorts.Add(pin.gluedShape, pin.gluedPlace, std::move(synthetic));
}

// Joins the shape at pin j to the shape at pin i through the short recorded under pin i's
// shape, made here when there is none yet.
void JoinPins(KeyedCollection<ShortCircuit>& shorts, const Component& element, std::size_t i,
              std::size_t j) {
  const Pin& later = element.pins[j];
  RecordOf(shorts, element.pins[i]).AddGlued(later.gluedShape, later.gluedPlace);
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
    auto& group = pinsAt[pins[i].connectionPoint.Text()];
    placeInGroup[i] = group.size();
    group.push_back(i);
    groupOf[i] = &group;
  }
  for (std::size_t i = 0; i < n; ++i) {
    const auto& group = *groupOf[i];
    const std::size_t place = placeInGroup[i];
    if (place + 1 == group.size()) continue;  // no later pin at this point
    const Pin& at = pins[i];
    const Pin& first = pins[group.front()];
    ShortCircuit& record = RecordOf(shorts, at);
    if (place > 0 && shorts.PositionOf(at.gluedPlace, at.gluedShape) >=
                         shorts.PositionOf(first.gluedPlace, first.gluedShape))
      continue;
    for (std::size_t k = place + 1; k < group.size(); ++k) {
      const Pin& later = pins[group[k]];
      record.AddGlued(later.gluedShape, later.gluedPlace);
    }
  }
}

void SortPins(Circuit& model) {
  for (Component& element : model.components) element.SortPinsByConnectionPoint();
}

void SortAndJoinPins(Circuit& model) {
  auto& shorts = model.shortCircuits;
  // One walk for both steps: an element's joins read only its own pins, sorted just before.
  for (Component& element : model.components) {
    element.SortPinsByConnectionPoint();
    if (element.pins.size() <= kPairwisePinLimit) {
      JoinSharedPointsPairwise(shorts, element);
    } else {
      JoinSharedPointsByGroups(shorts, element);
    }
  }
}

}  // namespace tw::resolve
