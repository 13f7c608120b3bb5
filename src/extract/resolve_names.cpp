#include <array>
#include <charconv>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "extract/resolve_steps.h"
#include "model/text.h"
#include "run/shape_kinds.h"

namespace tw::resolve {
namespace {

const std::string kGroundName = "0";

NodeMap* MapOf(const ResolveJob& job, const Node& node) {
  return job.model.FindNodeMap(node.internalNodeNum);
}

// Step 5: the node at a ground's first pin is named "0".
StageOutcome NameGrounds(const ResolveJob& job) {
  const ShapeKinds& kinds = job.report.table.Kinds();
  for (const Component& element : job.model.components) {
    if (element.pins.empty() || !kinds.IsGround(element.shapeName)) continue;
    const Pin& first = element.pins.front();
    const std::string& firstGlued = first.gluedShape;
    const Node* node = job.model.nodes.Find(first.gluedPlace, firstGlued);
    if (node == nullptr) return Fail(job, text_id::kNotConnected, firstGlued);
    if (NodeMap* map = MapOf(job, *node)) map->netlistName = kGroundName;
  }
  return std::nullopt;
}

// Labels in folded form: SPICE ignores letter case, so "n2" and "N2" are one name.
using LabelSet = std::unordered_set<std::string>;

// Step 6. Leaves in nameCounter the first default-name suffix: one more than the number
// of labelled Nodes, and in labels every label given.
StageOutcome NameLabelledNodes(const ResolveJob& job, std::int32_t& nameCounter, LabelSet& labels) {
  nameCounter = 0;
  for (Node& node : job.model.nodes) {
    if (node.shapeText.empty()) continue;  // most wires carry no label
    // Line breaks and tabs are blanks here too: "IN" on a line of its own is "IN".
    node.shapeText = TrimBlanks(node.shapeText);
    if (FindBlank(node.shapeText) != std::string::npos)
      return Fail(job, text_id::kIllegalSpace, node.shapeText.Str(), node.shapeName);
    if (node.shapeText.empty()) continue;
    if (NodeMap* map = MapOf(job, node)) map->netlistName = node.shapeText;
    labels.insert(FoldKey(node.shapeText));
    ++nameCounter;
  }
  ++nameCounter;
  return std::nullopt;
}

// The default name of number n: the prefix and n in decimal.
void DefaultName(const std::string& prefix, std::int32_t n, std::string& name) {
  std::array<char, 16> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), n).ptr;
  name.assign(prefix);
  name.append(digits.data(), end);
}

// Step 7, over every NodeMap, including those a merge left without Nodes. A default name
// that equals a label would join two different nodes, so its number is skipped. Only labels
// that begin with the folded prefix can equal one (digits fold to themselves).
void NameUnnamedNodes(const ResolveJob& job, std::int32_t nameCounter, const LabelSet& labels) {
  const std::string& prefix = job.options.unnamedPrefix;
  const std::string foldedPrefix = FoldKey(prefix);
  LabelSet candidates;
  for (const std::string& label : labels)
    if (label.starts_with(foldedPrefix)) candidates.insert(label);
  std::string name;
  for (NodeMap& map : job.model.nodeMaps) {
    if (map.netlistName != NodeMap::kUnnamed) continue;
    DefaultName(prefix, nameCounter++, name);
    while (!candidates.empty() && candidates.contains(FoldKey(name)))
      DefaultName(prefix, nameCounter++, name);
    map.netlistName = name;
  }
}

}  // namespace

StageOutcome NameNodes(const ResolveJob& job) {
  if (auto stop = NameGrounds(job)) return stop;
  std::int32_t nameCounter = 0;
  LabelSet labels;
  if (auto stop = NameLabelledNodes(job, nameCounter, labels)) return stop;
  if (auto stop = NameRails(job, labels)) return stop;
  NameUnnamedNodes(job, nameCounter, labels);
  return std::nullopt;
}

}  // namespace tw::resolve
