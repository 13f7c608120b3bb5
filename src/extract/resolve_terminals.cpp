#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "devices/device_table.h"
#include "extract/resolve_nodes.h"
#include "extract/resolve_steps.h"
#include "model/text.h"

namespace tw::resolve {
namespace {

// Answers IsNewResNode and IsSharedConPt for one element while its terminal list grows.
// Small elements ask the functions themselves; large ones use a per-point pin count and a
// set of the numbers in the list, which give the same answers in linear time.
class TerminalRule {
 public:
  explicit TerminalRule(const Component& element)
      : element_(element), hashed_(element.pins.size() > kPairwisePinLimit) {
    if (!hashed_) return;
    for (const Pin& pin : element.pins) ++pinsAt_[pin.connectionPoint.Text()];
  }

  bool IsNew(std::int32_t nodeNum) const {
    return hashed_ ? !listed_.contains(nodeNum) : IsNewResNode(element_, nodeNum);
  }

  bool IsShared(std::size_t pin) const {
    const std::string& point = element_.pins[pin].connectionPoint.Text();
    return hashed_ ? pinsAt_.at(point) > 1 : IsSharedConPt(element_, pin, point);
  }

  void Added(std::int32_t nodeNum) {
    if (hashed_) listed_.insert(nodeNum);
  }

 private:
  const Component& element_;
  bool hashed_;
  std::unordered_map<std::string_view, std::int32_t> pinsAt_;
  std::unordered_set<std::int32_t> listed_;
};

// Names for the nodes of terminals glued to nothing, NC_<designation>_<pin>, each unlike
// every node name of the run; the names in use are gathered at the first such terminal.
class UnconnectedNames {
 public:
  explicit UnconnectedNames(Circuit& model) : model_(model) {}

  // A new node of its own for the pin, named and numbered after every other node.
  std::int32_t Add(const Component& element, std::string_view pin) {
    if (!gathered_) {
      gathered_ = true;
      for (const NodeMap& map : model_.nodeMaps) taken_.insert(FoldKey(map.netlistName));
    }
    const std::string base = "NC_" + element.shapeDesignation + "_" + std::string(pin);
    std::string name = base;
    for (int k = 2; !taken_.insert(FoldKey(name)).second; ++k)
      name = base + "_" + std::to_string(k);
    const auto number = static_cast<std::int32_t>(model_.nodeMaps.Count() + 1);
    model_.nodeMaps.Add(NodeMapKey(number), number, NodeMap{number, name});
    model_.unconnectedNodes.push_back({element.shapeName, name});
    return number;
  }

 private:
  Circuit& model_;
  bool gathered_ = false;
  std::unordered_set<std::string> taken_;
};

// The pin's name in a node name: the device's role for its terminal, else its number.
std::string PinLabel(const Component& element, std::size_t index) {
  if (const devices::Device* device = devices::DeviceOf(element.device))
    if (index < device->roles.size()) return std::string(device->roles[index]);
  return std::to_string(index + 1);
}

// Every connection point of the element without a pin gets a node of its own, in its place
// among the terminals (which follow the pins' connection-point order).
void AddUnconnectedTerminals(Component& element, const std::vector<const std::string*>& from,
                             UnconnectedNames& names) {
  std::vector<std::pair<std::string, std::size_t>> missing;  // point name, its index
  for (std::int32_t k = 1; k <= element.pointCount; ++k) {
    std::string point = "Connections.X" + std::to_string(k);
    const bool glued = std::any_of(element.pins.begin(), element.pins.end(), [&](const Pin& pin) {
      return pin.connectionPoint.Text() == point;
    });
    if (!glued) missing.emplace_back(std::move(point), static_cast<std::size_t>(k - 1));
  }
  if (missing.empty()) return;
  // The pins are sorted by point name as texts: the missing points take the same order.
  std::sort(missing.begin(), missing.end());
  std::vector<std::int32_t> terminals;
  std::size_t next = 0;
  for (std::size_t i = 0; i < element.terminals.size(); ++i) {
    while (next < missing.size() && missing[next].first < *from[i])
      terminals.push_back(names.Add(element, PinLabel(element, missing[next++].second)));
    terminals.push_back(element.terminals[i]);
  }
  while (next < missing.size())
    terminals.push_back(names.Add(element, PinLabel(element, missing[next++].second)));
  element.terminals = std::move(terminals);
}

StageOutcome BuildTerminalList(const ResolveJob& job, Component& element, UnconnectedNames& names) {
  element.terminals.clear();
  element.terminals.reserve(element.pins.size());
  std::vector<const std::string*> from;  // each terminal's connection point
  TerminalRule rule(element);
  for (std::size_t i = 0; i < element.pins.size(); ++i) {
    const Pin& pin = element.pins[i];
    const std::string& glued = pin.gluedShape;
    const Node* node = job.model.nodes.Find(pin.gluedPlace, glued);
    if (node == nullptr) return Fail(job, text_id::kNotConnected, glued);
    const std::int32_t x = node->internalNodeNum;
    const bool isNew = rule.IsNew(x);
    const bool isShared = rule.IsShared(i);
    if (isNew || !isShared) {
      element.terminals.push_back(x);
      from.push_back(&pin.connectionPoint.Text());
      rule.Added(x);
    }
  }
  const devices::Device* device = devices::DeviceOf(element.device);
  if (device && device->gluedPointsOnly) {
    std::unordered_set<std::string_view> points;
    for (const Pin& pin : element.pins) points.insert(pin.connectionPoint.Text());
    if (points.size() != 2) return Fail(job, text_id::kMeterPoints, element.shapeName);
  } else if (element.pointCount > 0) {
    AddUnconnectedTerminals(element, from, names);
  }
  return std::nullopt;
}

// The slider marker that collection appended, or npos; the user's own "SP" is no marker.
std::string::size_type SliderMarker(const Component& element) {
  const auto at = element.markerAt;
  if (at == std::string::npos || element.shapeValue.compare(at, 2, "SP") != 0)
    return std::string::npos;
  return at;
}

// The keys of potentiometers' lower halves: an element's name and "(2)", or the first of
// "(3)", "(4)", ... when an element already has that name. Only names that end in ")" can
// be such a key, so those are gathered (folded) at the first potentiometer, instead of
// indexing every element's name.
class LowerHalfKeys {
 public:
  explicit LowerHalfKeys(const KeyedCollection<Component>& components) : components_(components) {}

  // A key no element has, taken from then on.
  std::string Take(const std::string& name) {
    if (!gathered_) Gather();
    for (std::int32_t k = 2;; ++k) {
      std::string key = name + "(" + std::to_string(k) + ")";
      if (taken_.insert(FoldKey(key)).second) return key;
    }
  }

 private:
  void Gather() {
    gathered_ = true;
    for (const Component& element : components_)
      if (element.shapeName.ends_with(')')) taken_.insert(FoldKey(element.shapeName));
  }

  const KeyedCollection<Component>& components_;
  bool gathered_ = false;
  std::unordered_set<std::string> taken_;
};

const devices::DeviceId kPotentiometer = devices::IdOf("potentiometer");

void SplitPotentiometer(KeyedCollection<Component>& components, LowerHalfKeys& keys,
                        Component& element, std::string::size_type marker) {
  std::string fraction = ".5";
  if (marker != std::string::npos) {
    fraction = element.shapeValue.substr(marker + 2);
    element.shapeValue.resize(marker);
  }
  element.markerAt = std::string::npos;
  const std::string& value = element.shapeValue;

  Component lower;
  lower.device = element.device;
  lower.shapeText = element.shapeText;
  lower.shapeName = keys.Take(element.shapeName);
  lower.shapeDesignation = "RB_" + element.shapeDesignation;
  lower.shapeValue = "{(" + value + "*" + fraction + ")+.001}";
  lower.terminals = {element.terminals[0], element.terminals[1]};
  const std::string key = lower.shapeName;
  // No place: the lower half is no shape of the page, and is found by its name.
  components.AddNew(key, std::move(lower));

  element.shapeDesignation = "RT_" + element.shapeDesignation;
  element.shapeValue = "{(" + value + "*(1-" + fraction + "))+.001}";
  element.KeepUpperHalfTerminals();
}

}  // namespace

StageOutcome BuildTerminalLists(const ResolveJob& job) {
  UnconnectedNames names(job.model);
  for (Component& element : job.model.components) {
    if (auto stop = BuildTerminalList(job, element, names)) return stop;
  }
  return std::nullopt;
}

void SplitPotentiometers(Circuit& model) {
  auto& components = model.components;
  // The lower halves are appended during the walk and are not visited.
  const std::size_t count = components.Count();
  LowerHalfKeys keys(components);
  for (std::size_t i = 0; i < count; ++i) {
    Component& element = components.At(i);
    const bool potentiometer =
        element.device == kPotentiometer ||
        (element.device == devices::kNoDevice && BeginsWith(element.shapeDesignation, "R"));
    if (!potentiometer) continue;
    const auto marker = SliderMarker(element);
    if (element.terminals.size() == 3) {
      SplitPotentiometer(components, keys, element, marker);
    } else if (marker != std::string::npos) {
      element.shapeValue.resize(marker);
      element.markerAt = std::string::npos;
    }
  }
}

}  // namespace tw::resolve
