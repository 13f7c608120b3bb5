#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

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
      : element_(element), hashed_(element.iConnectionCount > kPairwisePinLimit) {
    if (!hashed_) return;
    for (std::int32_t k = 1; k <= element.iConnectionCount; ++k) ++pinsAt_[element.GetConPt(k)];
    for (std::int32_t k = 1; k <= element.iResNodeCount; ++k) listed_.insert(element.GetResNode(k));
  }

  bool IsNew(std::int32_t nodeNum) const {
    return hashed_ ? !listed_.contains(nodeNum) : IsNewResNode(element_, nodeNum);
  }

  bool IsShared(std::int32_t pin) const {
    const std::string& point = element_.GetConPt(pin);
    return hashed_ ? pinsAt_.at(point) > 1 : IsSharedConPt(element_, pin, point);
  }

  // Follows AddResNode(t, nodeNum): entry t replaces entries t and above.
  void Added(std::int32_t t, std::int32_t nodeNum) {
    if (!hashed_) return;
    if (t == 1) listed_.clear();
    listed_.insert(nodeNum);
  }

 private:
  const Component& element_;
  bool hashed_;
  std::unordered_map<std::string_view, std::int32_t> pinsAt_;
  std::unordered_set<std::int32_t> listed_;
};

StageOutcome BuildTerminalList(RunContext& ctx, Component& element) {
  TerminalRule rule(element);
  std::int32_t t = 1;
  for (std::int32_t i = 1; i <= element.iConnectionCount; ++i) {
    const Node* node = ctx.Model.Nodes.Find(element.GetNode(i));
    if (node == nullptr) return Fail(ctx, text_id::kNotConnected, element.GetNode(i));
    const std::int32_t x = node->InternalNodeNum;
    const bool isNew = rule.IsNew(x);
    const bool isShared = rule.IsShared(i);
    if (isNew || !isShared) {
      element.AddResNode(t, x);
      rule.Added(t, x);
      ++t;
    }
  }
  return std::nullopt;
}

// The slider marker that collection appended, or npos; the user's own "SP" is no marker.
std::string::size_type SliderMarker(const Component& element) {
  const auto at = element.MarkerAt;
  if (at == std::string::npos || element.szShapeValue.compare(at, 2, "SP") != 0)
    return std::string::npos;
  return at;
}

// The key of a potentiometer's lower half: its name and "(2)", or the first of "(3)",
// "(4)", ... when a shape already has that name.
std::string FreeLowerHalfKey(const KeyedCollection<Component>& components,
                             const std::string& name) {
  for (std::int32_t k = 2;; ++k) {
    std::string key = name + "(" + std::to_string(k) + ")";
    if (!components.Contains(key)) return key;
  }
}

void SplitPotentiometer(KeyedCollection<Component>& components, Component& element,
                        std::string::size_type marker) {
  std::string fraction = ".5";
  if (marker != std::string::npos) {
    fraction = element.szShapeValue.substr(marker + 2);
    element.szShapeValue.resize(marker);
  }
  element.MarkerAt = std::string::npos;
  const std::string& value = element.szShapeValue;

  auto lower = std::make_unique<Component>();
  lower->szShapeText = element.szShapeText;
  lower->szShapeName = FreeLowerHalfKey(components, element.szShapeName);
  lower->szShapeDesignation = "RB_" + element.szShapeDesignation;
  lower->szShapeValue = "{(" + value + "*" + fraction + ")+.001}";
  lower->AddResNode(1, element.GetResNode(1));
  lower->AddResNode(2, element.GetResNode(2));
  const std::string key = lower->szShapeName;
  components.Add(key, std::move(lower));

  element.szShapeDesignation = "RT_" + element.szShapeDesignation;
  element.szShapeValue = "{(" + value + "*(1-" + fraction + "))+.001}";
  element.ModPotNode();
}

}  // namespace

StageOutcome BuildTerminalLists(RunContext& ctx) {
  for (Component& element : ctx.Model.Components) {
    if (auto stop = BuildTerminalList(ctx, element)) return stop;
  }
  return std::nullopt;
}

void SplitPotentiometers(RunContext& ctx) {
  auto& components = ctx.Model.Components;
  // The lower halves are appended during the walk and are not visited.
  const std::size_t count = components.Count();
  for (std::size_t i = 0; i < count; ++i) {
    Component& element = components.At(i);
    if (!BeginsWith(element.szShapeDesignation, "R")) continue;
    const auto marker = SliderMarker(element);
    if (element.iResNodeCount == 3) {
      SplitPotentiometer(components, element, marker);
    } else if (marker != std::string::npos) {
      element.szShapeValue.resize(marker);
      element.MarkerAt = std::string::npos;
    }
  }
}

}  // namespace tw::resolve
