#include "model/circuit.h"

#include <algorithm>
#include <stdexcept>

#include "model/text.h"

namespace tw {

void Component::SortPinsByConnectionPoint() {
  std::stable_sort(pins.begin(), pins.end(), [](const Pin& a, const Pin& b) {
    return CompareUtf16(a.connectionPoint, b.connectionPoint) < 0;
  });
}

void Component::KeepUpperHalfTerminals() {
  if (terminals.size() != 3) throw std::logic_error("a potentiometer has three terminals");
  terminals.erase(terminals.begin());
}

std::string NodeMapKey(std::int32_t internalNodeNum) {
  std::string key(1, ' ');
  key += std::to_string(internalNodeNum);
  return key;
}

void Circuit::Clear() {
  Components.Clear();
  ShortCircuits.Clear();
  Nodes.Clear();
  NodeMaps.Clear();
}

}  // namespace tw
