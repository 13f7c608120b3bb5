#pragma once

#include <string>
#include <vector>

#include "model/circuit.h"
#include "run/string_table.h"

// The circuit as a simulator sees it, taken from the resolved model: each element with its
// letter, the names of its nodes and its value. Only read; the records are what the
// netlist writer writes.
namespace tw::simcheck {

struct GraphElement {
  std::string shapeName;
  std::string letter;  // upper case: "R", "C", "V", "RT", ...
  std::vector<std::string> nodes;
  std::string value;  // as written
};

struct CircuitGraph {
  std::vector<GraphElement> elements;
  // The wires of each node, by node name, in the model's order.
  std::vector<std::pair<std::string, std::string>> wires;  // node, wire shape
};

CircuitGraph GraphOf(const Circuit& model, const StringTable& table);

// What the graph check finds. Node and shape names in the order the model holds them.
struct GraphFindings {
  bool hasGround = false;
  std::vector<std::string> floatingNodes;  // no DC path to ground
  std::vector<std::string> oneTerminalNodes;
  bool hasAcSource = false;
  bool hasChangingSource = false;
};

GraphFindings FindHazards(const CircuitGraph& graph);

// The element and wire shapes that touch any of the nodes, each once.
std::vector<std::string> ShapesOnNodes(const CircuitGraph& graph,
                                       const std::vector<std::string>& nodes);

}  // namespace tw::simcheck
