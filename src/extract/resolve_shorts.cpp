#include <algorithm>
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

// For one point's pins (indexes into the element's pins, in pin order): the last place in
// the group whose shape the short at each place gets, walking the shorts as the numbering
// does. Two places of one short are met in place order, as the pairwise joins append them.
void LimitGroupEntries(const std::vector<std::size_t>& group,
                       const std::vector<std::size_t>& walkPosition,
                       std::vector<std::size_t>& lastJoined) {
  const std::size_t k = group.size();
  std::vector<std::size_t> walked(k - 1);  // every place but the last has a short
  for (std::size_t p = 0; p + 1 < k; ++p) walked[p] = p;
  std::sort(walked.begin(), walked.end(), [&](std::size_t a, std::size_t b) {
    const std::size_t at = walkPosition[group[a]], bt = walkPosition[group[b]];
    return at != bt ? at < bt : a < b;
  });
  lastJoined[group[k - 1]] = k - 1;
  std::size_t lowest = k - 1;  // the lowest place whose short the walk has met
  for (const std::size_t p : walked) {
    lastJoined[group[p]] = p < lowest ? lowest : p;
    if (p < lowest) lowest = p;
  }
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

// The pairwise joins give the short of the shape at place p of a point's group (pins
// s0..s(k-1)) the shapes s(p+1)..s(k-1): k(k-1)/2 entries. When the walk of the shorts has
// numbered the short at place c, all of sc..s(k-1) are one node, so in a short walked later
// the entries after sc change no number: each is already in the node that sc has just joined.
// Taking the places in the walk's order, each short therefore gets s(p+1) up to the lowest
// place walked before it, and nothing once that place is below its own: k-1 entries in all,
// the same numbers and names. Every short is still made where the pairwise joins make it,
// in the same order, so that the walk order of every short stays the same.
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
  const auto hasLaterPin = [&](std::size_t i) { return placeInGroup[i] + 1 < groupOf[i]->size(); };
  // Where the walk meets the short of the shape at each pin that has one.
  std::vector<std::size_t> walkPosition(n, KeyedCollection<ShortCircuit>::kAbsent);
  for (std::size_t i = 0; i < n; ++i) {
    if (!hasLaterPin(i)) continue;
    RecordOf(shorts, pins[i]);
    walkPosition[i] = shorts.PositionOf(pins[i].gluedPlace, pins[i].gluedShape);
  }
  // The last place of the group whose shape each pin's short gets; its own place for none.
  std::vector<std::size_t> lastJoined(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (placeInGroup[i] == 0) LimitGroupEntries(*groupOf[i], walkPosition, lastJoined);
  }
  for (std::size_t i = 0; i < n; ++i) {
    const auto& group = *groupOf[i];
    if (lastJoined[i] == placeInGroup[i]) continue;
    ShortCircuit& record = shorts.At(walkPosition[i]);
    for (std::size_t k = placeInGroup[i] + 1; k <= lastJoined[i]; ++k) {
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
