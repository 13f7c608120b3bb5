#include <cstdint>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "extract/resolve_steps.h"
#include "model/text.h"

namespace tw::resolve {
namespace {

const std::string kGroundName = "0";

// Numbers are issued from 1 together with their NodeMaps, so number n is normally the
// n-th entry; the keyed lookup is the fallback.
NodeMap* MapOf(RunContext& ctx, const Node& node) {
  const auto& maps = ctx.Model.NodeMaps;
  const std::int32_t number = node.InternalNodeNum;
  if (number >= 1 && static_cast<std::size_t>(number) <= maps.Count()) {
    NodeMap& candidate = maps.At(static_cast<std::size_t>(number) - 1);
    if (candidate.iInternalNodeNum == number) return &candidate;
  }
  return maps.Find(NodeMapKey(number));
}

bool IsGround(const Component& element, const std::vector<std::string>& groundPrefixes) {
  for (const auto& prefix : groundPrefixes) {
    if (BeginsWith(element.szShapeName, prefix)) return true;
  }
  return false;
}

// Step 5: the node at a ground's first pin is named "0".
StageOutcome NameGrounds(RunContext& ctx) {
  std::vector<std::string> groundPrefixes;
  for (int id = text_id::kFirstGround; id <= text_id::kLastGround; ++id)
    groundPrefixes.push_back(ctx.Table.Get(id));
  for (const Component& element : ctx.Model.Components) {
    if (element.iConnectionCount < 1 || !IsGround(element, groundPrefixes)) continue;
    const Node* node = ctx.Model.Nodes.Find(element.GetNode(1));
    if (node == nullptr) return Fail(ctx, text_id::kNotConnected, element.GetNode(1));
    if (NodeMap* map = MapOf(ctx, *node)) map->iUserNodeNum = kGroundName;
  }
  return std::nullopt;
}

// Labels in folded form: SPICE ignores letter case, so "n2" and "N2" are one name.
using LabelSet = std::unordered_set<std::string>;

// Step 6. Leaves in nameCounter the first default-name suffix: one more than the number
// of labelled Nodes, and in labels every label given.
StageOutcome NameLabelledNodes(RunContext& ctx, std::int32_t& nameCounter, LabelSet& labels) {
  nameCounter = 0;
  for (Node& node : ctx.Model.Nodes) {
    // Line breaks and tabs are blanks here too: "IN" on a line of its own is "IN".
    node.ShapeText = TrimBlanks(node.ShapeText);
    if (FindBlank(node.ShapeText) != std::string::npos)
      return Fail(ctx, text_id::kIllegalSpace, node.ShapeText, node.ShapeName);
    if (node.ShapeText.empty()) continue;
    if (NodeMap* map = MapOf(ctx, node)) map->iUserNodeNum = node.ShapeText;
    labels.insert(FoldKey(node.ShapeText));
    ++nameCounter;
  }
  ++nameCounter;
  return std::nullopt;
}

// Step 7, over every NodeMap, including those a merge left without Nodes. A default name
// that equals a label would join two different nodes, so its number is skipped.
void NameUnnamedNodes(RunContext& ctx, std::int32_t nameCounter, const LabelSet& labels) {
  const std::string& prefix = ctx.Options.UnnamedPrefix;
  for (NodeMap& map : ctx.Model.NodeMaps) {
    if (map.iUserNodeNum != "-1") continue;
    std::string name = prefix + std::to_string(nameCounter++);
    while (!labels.empty() && labels.contains(FoldKey(name)))
      name = prefix + std::to_string(nameCounter++);
    map.iUserNodeNum = std::move(name);
  }
}

}  // namespace

StageOutcome NameNodes(RunContext& ctx) {
  if (auto stop = NameGrounds(ctx)) return stop;
  std::int32_t nameCounter = 0;
  LabelSet labels;
  if (auto stop = NameLabelledNodes(ctx, nameCounter, labels)) return stop;
  NameUnnamedNodes(ctx, nameCounter, labels);
  return std::nullopt;
}

}  // namespace tw::resolve
