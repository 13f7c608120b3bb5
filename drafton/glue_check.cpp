#include "drafton/glue_check.h"

#include <string_view>
#include <unordered_map>

#include "drafton/cell_values.h"
#include "drafton/drawing.h"
#include "model/text.h"

namespace drafton {
namespace {

constexpr std::string_view kConnectionCells = "Connections.";

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

using ShapesByName = std::unordered_map<std::string, const ShapeData*>;

void AddShapes(const std::vector<ShapeData>& shapes, ShapesByName& byName) {
  for (const auto& shape : shapes) {
    byName.emplace(tw::FoldKey(shape.name), &shape);
    AddShapes(shape.members, byName);
  }
}

// True when `cell` names a connection point that `shape` lacks. Cells outside the
// "Connections." section ("PinX", "BeginX") are the shape as a whole or a line's end.
bool LacksPoint(const ShapeData& shape, std::string_view cell) {
  if (shape.connectionPoints.empty() || !cell.starts_with(kConnectionCells)) return false;
  const auto point = ParseConnectionCell(cell);
  return !point || point->row > shape.connectionPoints.size();
}

std::string PointCount(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " connection point" : " connection points");
}

}  // namespace

void CheckGlueTargets(const DrawingData& drawing, const std::string& source) {
  for (const auto& page : drawing.pages) {
    ShapesByName byName;
    AddShapes(page.shapes, byName);
    for (std::size_t i = 0; i < page.connects.size(); ++i) {
      const Connect& connect = page.connects[i];
      const auto target = byName.find(tw::FoldKey(connect.to));
      if (target == byName.end()) continue;  // the host refuses a connect without its shape
      const ShapeData& shape = *target->second;
      if (!LacksPoint(shape, connect.toCell)) continue;
      throw DrawingError(
          source + ": page " + Quoted(page.name) + ", connect " + std::to_string(i + 1) + ": " +
          Quoted(connect.from) + " is glued to the cell " + Quoted(connect.toCell) + " of " +
          Quoted(shape.name) + ", which has " + PointCount(shape.connectionPoints.size()));
    }
  }
}

}  // namespace drafton
