#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "extract/resolve_steps.h"
#include "run/highlight.h"
#include "run/report.h"

namespace tw::resolve {
namespace {

// Shapes named in a question; the rest are highlighted and counted.
constexpr std::size_t kListedShapes = 10;

// X and Y of one connection-point row are the same point; other cells are points of
// their own.
std::string PointOf(std::string_view cell) {
  for (std::string_view section : {"Connections.X", "Connections.Y"}) {
    if (!cell.starts_with(section)) continue;
    const std::string_view row = cell.substr(section.size());
    if (!row.empty() && row.find_first_not_of("0123456789") == std::string_view::npos)
      return "#" + std::string(row);
  }
  return std::string(cell);
}

std::int32_t DistinctPoints(const Component& element) {
  std::unordered_set<std::string> points;
  for (std::int32_t i = 1; i <= element.iConnectionCount; ++i)
    points.insert(PointOf(element.GetConPt(i)));
  return static_cast<std::int32_t>(points.size());
}

std::vector<std::string> PartlyGluedElements(const Circuit& model) {
  std::vector<std::string> names;
  for (const Component& element : model.Components) {
    if (element.NeededPoints > 0 && DistinctPoints(element) < element.NeededPoints)
      names.push_back(element.szShapeName);
  }
  return names;
}

// The shapes of every node that one element terminal alone reaches and that no wire or
// terminal labels: a labelled stub names a net on purpose.
std::vector<std::string> LooseEndShapes(const Circuit& model) {
  std::unordered_map<std::int32_t, std::int32_t> touches;
  for (const Component& element : model.Components) {
    for (std::int32_t t = 1; t <= element.iResNodeCount; ++t) ++touches[element.GetResNode(t)];
  }
  std::unordered_set<std::int32_t> labelled;
  for (const Node& node : model.Nodes) {
    if (!node.ShapeText.empty()) labelled.insert(node.InternalNodeNum);
  }
  std::vector<std::string> names;
  for (const Node& node : model.Nodes) {
    const auto found = touches.find(node.InternalNodeNum);
    if (found != touches.end() && found->second == 1 && !labelled.contains(node.InternalNodeNum))
      names.push_back(node.ShapeName);
  }
  return names;
}

// Highlights the shapes and asks; false after Cancel.
bool Ask(RunContext& ctx, int promptId, const std::vector<std::string>& names) {
  if (names.empty()) return true;
  HighlightShapes(ctx, names);
  std::string prompt = ctx.Table.Get(promptId);
  for (std::size_t i = 0; i < names.size() && i < kListedShapes; ++i) prompt += "\n" + names[i];
  if (names.size() > kListedShapes)
    prompt +=
        "\n" + ctx.Table.Get(text_id::kMoreShapes) + std::to_string(names.size() - kListedShapes);
  prompt += "\n\n" + ctx.Texts.Get(text_id::kContinueOrStop);
  ctx.Services.Progress->Hide();
  return AskToGoOn(ctx, prompt);
}

}  // namespace

StageOutcome WarnOfLooseEnds(RunContext& ctx) {
  if (ctx.Options.CheckErrors == 0) return std::nullopt;
  if (!Ask(ctx, text_id::kPartlyGlued, PartlyGluedElements(ctx.Model)) ||
      !Ask(ctx, text_id::kLooseEnds, LooseEndShapes(ctx.Model)))
    return Cancelled();
  return std::nullopt;
}

}  // namespace tw::resolve
