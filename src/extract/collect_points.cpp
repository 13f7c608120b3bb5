#include "extract/collect_points.h"

namespace tw::collect {
namespace {

constexpr const char* kSliderCell = "Prop.Slider_Position.Value";

std::int32_t KindTerminals(const ShapeKinds& kinds, const host::Shape& shape,
                           const std::string& name) {
  if (shape.CellExists(kSliderCell, 0)) return 3;
  return kinds.IsAnyKind(name) ? 2 : 0;
}

}  // namespace

std::int32_t NeededPoints(const ShapeKinds& kinds, const host::Shape& shape,
                          const std::string& name) {
  const std::int32_t terminals = KindTerminals(kinds, shape, name);
  // The shape's own points, as far as they matter; a shape that lists none has its kind's.
  std::int32_t points = 0;
  while (points < terminals && shape.CellExists("Connections.X" + std::to_string(points + 1), 0))
    ++points;
  return points == 0 ? terminals : points;
}

}  // namespace tw::collect
