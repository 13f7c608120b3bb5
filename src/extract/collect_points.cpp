#include "extract/collect_points.h"

#include <array>

namespace tw::collect {
namespace {

// The cells of the first connection points, built once instead of at every ask.
const std::array<std::string, 3> kPointCells = {"Connections.X1", "Connections.X2",
                                                "Connections.X3"};

const std::string& PointCell(std::int32_t row, std::string& spare) {
  if (row >= 1 && static_cast<std::size_t>(row) <= kPointCells.size())
    return kPointCells[static_cast<std::size_t>(row) - 1];
  spare = "Connections.X" + std::to_string(row);
  return spare;
}

std::int32_t KindTerminals(const ShapeKinds& kinds, const std::string& name, bool hasSlider) {
  if (hasSlider) return 3;
  return kinds.IsAnyKind(name) ? 2 : 0;
}

}  // namespace

std::int32_t NeededPoints(const ShapeKinds& kinds, const host::Shape& shape,
                          const std::string& name, bool hasSlider) {
  const std::int32_t terminals = KindTerminals(kinds, name, hasSlider);
  // The shape's own points, as far as they matter; a shape that lists none has its kind's.
  std::int32_t points = 0;
  std::string spare;
  while (points < terminals && shape.CellExists(PointCell(points + 1, spare), 0)) ++points;
  return points == 0 ? terminals : points;
}

}  // namespace tw::collect
