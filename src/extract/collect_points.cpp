#include "extract/collect_points.h"

#include <algorithm>

namespace tw::collect {
namespace {

std::int32_t KindTerminals(const ShapeKinds& kinds, std::string_view name, bool hasSlider) {
  if (hasSlider) return 3;
  return kinds.IsAnyKind(name) ? 2 : 0;
}

}  // namespace

const std::array<std::string, 3>& PointCells() {
  static const std::array<std::string, 3> cells = {"Connections.X1", "Connections.X2",
                                                   "Connections.X3"};
  return cells;
}

std::int32_t NeededPoints(const ShapeKinds& kinds, std::string_view name, bool hasSlider,
                          std::int32_t points) {
  const std::int32_t terminals = KindTerminals(kinds, name, hasSlider);
  // The shape's own points, as far as they matter; a shape that lists none has its kind's.
  const std::int32_t own = std::min(points, terminals);
  return own == 0 ? terminals : own;
}

}  // namespace tw::collect
