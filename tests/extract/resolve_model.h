#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/circuit.h"

// Builds circuit models as shape collection leaves them, and reads back what node
// resolution made of them.
namespace tw::testing {

struct Pin {
  std::string conPt;
  std::string shape;
};

class ModelBuilder {
 public:
  explicit ModelBuilder(Circuit& model) : model_(model) {}

  ModelBuilder& Wire(const std::string& name, const std::string& text = "") {
    auto node = std::make_unique<Node>();
    node->shapeName = name;
    node->shapeText = text;
    model_.nodes.Add(name, std::move(node));
    return *this;
  }

  // A short shape, with its Node unless it is also a wire.
  ModelBuilder& Short(const std::string& name, const std::vector<std::string>& members) {
    auto joiner = std::make_unique<ShortCircuit>();
    joiner->shapeName = name;
    joiner->gluedShapes = members;
    model_.shortCircuits.Add(name, std::move(joiner));
    if (!model_.nodes.Contains(name)) Wire(name);
    return *this;
  }

  // An element with its pins in glue order. `appended` is what collection adds to the
  // value from a cell ("SP0.25"), kept apart from the user's value.
  ModelBuilder& Element(const std::string& name, const std::string& designation,
                        const std::string& value, const std::vector<Pin>& pins,
                        const std::string& appended = "") {
    auto element = std::make_unique<Component>();
    element->shapeName = name;
    element->shapeText = designation + " " + value;
    element->shapeDesignation = designation;
    element->shapeValue = value + appended;
    if (!appended.empty()) element->markerAt = value.size();
    for (const auto& pin : pins)
      element->pins.push_back({pin.shape, model_.points.Intern(pin.conPt)});
    model_.components.Add(name, std::move(element));
    return *this;
  }

 private:
  Circuit& model_;
};

inline std::int32_t NumberOf(const Circuit& model, const std::string& shape) {
  return model.nodes.Find(shape)->internalNodeNum;
}

// The netlist name of the node a shape lies on.
inline std::string NameOf(const Circuit& model, const std::string& shape) {
  return model.nodeMaps.Find(NodeMapKey(NumberOf(model, shape)))->netlistName;
}

// Every NodeMap's name, in nodeMaps order.
inline std::vector<std::string> MapNames(const Circuit& model) {
  std::vector<std::string> names;
  for (const NodeMap& map : model.nodeMaps) names.push_back(map.netlistName);
  return names;
}

inline std::vector<std::int32_t> Terminals(const Component& element) { return element.terminals; }

// Every short as its name and members, in shortCircuits order.
inline std::vector<std::pair<std::string, std::vector<std::string>>> Shorts(const Circuit& model) {
  std::vector<std::pair<std::string, std::vector<std::string>>> shorts;
  for (const ShortCircuit& joiner : model.shortCircuits) {
    shorts.emplace_back(joiner.shapeName, joiner.gluedShapes);
  }
  return shorts;
}

}  // namespace tw::testing
