#include "simcheck/circuit_graph.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "model/spice_number.h"
#include "model/text.h"
#include "output/netlist_builder.h"

namespace tw::simcheck {
namespace {

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

bool IsGroundName(const std::string& node) { return node == "0" || Upper(node) == "GND"; }

// Nodes as small numbers, ground first.
class NodeIndex {
 public:
  std::size_t Of(const std::string& name) {
    const std::string key = IsGroundName(name) ? std::string("0") : FoldKey(name);
    const auto [it, added] = numbers_.try_emplace(key, names_.size());
    if (added) names_.push_back(name);
    return it->second;
  }
  std::size_t Count() const { return names_.size(); }
  const std::string& Name(std::size_t n) const { return names_[n]; }
  std::optional<std::size_t> Ground() const {
    const auto it = numbers_.find("0");
    if (it == numbers_.end()) return std::nullopt;
    return it->second;
  }

 private:
  std::unordered_map<std::string, std::size_t> numbers_;
  std::vector<std::string> names_;
};

class Joined {
 public:
  explicit Joined(std::size_t count) : parent_(count) {
    std::iota(parent_.begin(), parent_.end(), std::size_t{0});
  }
  std::size_t Root(std::size_t n) {
    while (parent_[n] != n) n = parent_[n] = parent_[parent_[n]];
    return n;
  }
  void Join(std::size_t a, std::size_t b) { parent_[Root(a)] = Root(b); }

 private:
  std::vector<std::size_t> parent_;
};

// The terminals among which an element conducts at DC: none for capacitors and current
// sources; a MOSFET's gate is insulated; any other element conducts among all its terminals
// (a subcircuit's insides are not known, so they are taken to conduct).
std::vector<std::size_t> ConductingTerminals(const GraphElement& element) {
  const char letter = element.letter.empty() ? '?' : element.letter.front();
  std::vector<std::size_t> terminals;
  if (letter == 'C' || letter == 'I' || letter == 'K') return terminals;
  for (std::size_t i = 0; i < element.nodes.size(); ++i)
    if (!(letter == 'M' && i == 1)) terminals.push_back(i);
  return terminals;
}

std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (IsBlank(c) || c == '(' || c == ')' || c == ',') {
      if (!word.empty()) words.push_back(Upper(word));
      word.clear();
      if (c == '(') words.emplace_back("(");
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(Upper(word));
  return words;
}

bool IsSource(const GraphElement& element) {
  return element.letter == "V" || element.letter == "I";
}

// "AC" followed by an amplitude other than zero.
bool DrivesAc(const GraphElement& element) {
  const std::vector<std::string> words = Words(element.value);
  for (std::size_t i = 0; i + 1 < words.size(); ++i) {
    if (words[i] != "AC") continue;
    const auto amplitude = ReadSpiceNumber(words[i + 1]);
    return !amplitude || amplitude->value != 0;
  }
  return false;
}

bool Changes(const GraphElement& element) {
  static const std::unordered_set<std::string> kFunctions{"SIN", "PULSE", "PWL",
                                                          "EXP", "SFFM",  "AM"};
  const std::vector<std::string> words = Words(element.value);
  for (std::size_t i = 0; i + 1 < words.size(); ++i)
    if (kFunctions.contains(words[i]) && words[i + 1] == "(") return true;
  return false;
}

}  // namespace

CircuitGraph GraphOf(const Circuit& model, const StringTable& table) {
  const OutputTexts texts = OutputTexts::From(table);
  CircuitGraph graph;
  for (const Component& component : model.components) {
    const auto parts = ElementPartsOf(component, texts);
    if (!parts) continue;
    GraphElement element;
    element.shapeName = component.shapeName;
    element.letter = Upper(parts->letter);
    for (const std::int32_t terminal : component.terminals)
      if (const NodeMap* map = model.FindNodeMap(terminal))
        element.nodes.push_back(map->netlistName);
    if (parts->bulkOnSource && element.nodes.size() == 3) element.nodes.push_back(element.nodes[2]);
    for (const std::string_view piece : parts->value) element.value += piece;
    graph.elements.push_back(std::move(element));
  }
  for (const Node& wire : model.nodes)
    if (const NodeMap* map = model.FindNodeMap(wire.internalNodeNum))
      graph.wires.emplace_back(map->netlistName, wire.shapeName);
  return graph;
}

GraphFindings FindHazards(const CircuitGraph& graph) {
  NodeIndex index;
  index.Of("0");  // ground is node 0 of the index whether or not the circuit has one
  std::vector<std::size_t> touches;
  std::vector<std::vector<std::size_t>> elementNodes;
  for (const GraphElement& element : graph.elements) {
    std::vector<std::size_t>& numbers = elementNodes.emplace_back();
    for (const std::string& node : element.nodes) {
      numbers.push_back(index.Of(node));
      touches.resize(index.Count(), 0);
      ++touches[numbers.back()];
    }
  }
  touches.resize(index.Count(), 0);
  Joined joined(index.Count());
  GraphFindings findings;
  for (std::size_t e = 0; e < graph.elements.size(); ++e) {
    const GraphElement& element = graph.elements[e];
    const std::vector<std::size_t> conducting = ConductingTerminals(element);
    for (std::size_t k = 1; k < conducting.size(); ++k)
      joined.Join(elementNodes[e][conducting[0]], elementNodes[e][conducting[k]]);
    if (IsSource(element)) {
      findings.hasAcSource = findings.hasAcSource || DrivesAc(element);
      findings.hasChangingSource = findings.hasChangingSource || Changes(element);
    }
  }
  findings.hasGround = touches[0] > 0;
  for (std::size_t n = 1; n < index.Count(); ++n) {
    if (findings.hasGround && joined.Root(n) != joined.Root(0))
      findings.floatingNodes.push_back(index.Name(n));
    if (touches[n] == 1) findings.oneTerminalNodes.push_back(index.Name(n));
  }
  return findings;
}

std::vector<std::string> ShapesOnNodes(const CircuitGraph& graph,
                                       const std::vector<std::string>& nodes) {
  std::unordered_set<std::string> wanted;
  for (const std::string& node : nodes) wanted.insert(FoldKey(node));
  std::vector<std::string> shapes;
  std::unordered_set<std::string> seen;
  const auto add = [&](const std::string& shape) {
    if (seen.insert(shape).second) shapes.push_back(shape);
  };
  for (const GraphElement& element : graph.elements)
    if (std::any_of(element.nodes.begin(), element.nodes.end(),
                    [&](const std::string& node) { return wanted.contains(FoldKey(node)); }))
      add(element.shapeName);
  for (const auto& [node, wire] : graph.wires)
    if (wanted.contains(FoldKey(node))) add(wire);
  return shapes;
}

}  // namespace tw::simcheck
