#include "model/circuit.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "model/text.h"

namespace tw {

const std::string PointName::kEmpty;

PointName PointNames::Intern(const std::string& text) {
  for (const std::string* known : first_)
    if (*known == text) return PointName(known);
  auto found = texts_.find(text);
  if (found == texts_.end()) {
    found = texts_.insert(text).first;
    if (first_.size() < kScanned) first_.push_back(&*found);
  }
  return PointName(&*found);
}

void Component::SortPinsByConnectionPoint() {
  const auto before = [](const Pin& a, const Pin& b) {
    return CompareUtf16(a.connectionPoint.Text(), b.connectionPoint.Text()) < 0;
  };
  // Most elements list their pins in order already; the stable sort would leave them so.
  if (std::is_sorted(pins.begin(), pins.end(), before)) return;
  std::stable_sort(pins.begin(), pins.end(), before);
}

void Component::KeepUpperHalfTerminals() {
  if (terminals.size() != 3) throw std::logic_error("a potentiometer has three terminals");
  // Terminals {4, 7, 9} become {7, 9}; the lower half took 4 and 7, so the halves meet at 7.
  terminals.erase(terminals.begin());
}

void ShortCircuit::AddGlued(std::string name, Place place) {
  if (place != kNoPlace || !gluedPlaces.empty()) {
    // Pads for names added without a place: after two of those, place 5 gives {-1, -1, 5}. This
    // relies on gluedShapes still lacking the new name.
    gluedPlaces.resize(gluedShapes.size(), kNoPlace);
    gluedPlaces.push_back(place);
  }
  gluedShapes.push_back(std::move(name));
}

std::string NodeMapKey(std::int32_t internalNodeNum) {
  std::string key(1, ' ');
  key += std::to_string(internalNodeNum);
  return key;
}

void Circuit::Clear() {
  components.Clear();
  shortCircuits.Clear();
  nodes.Clear();
  nodeMaps.Clear();
  unconnectedNodes.clear();
  readingNotes.clear();
  valuelessShapes.clear();
}

NodeMap* Circuit::FindNodeMap(std::int32_t internalNodeNum) const {
  if (internalNodeNum >= 1 && static_cast<std::size_t>(internalNodeNum) <= nodeMaps.Count()) {
    NodeMap& candidate = nodeMaps.At(static_cast<std::size_t>(internalNodeNum) - 1);
    if (candidate.internalNodeNum == internalNodeNum) return &candidate;
  }
  // Numbering adds each NodeMap under its number as its place.
  return nodeMaps.Find(internalNodeNum, NodeMapKey(internalNodeNum));
}

}  // namespace tw
