#include "extract/collect_points.h"

#include "model/text.h"

namespace tw::collect {
namespace {

constexpr const char* kSliderCell = "Prop.Slider_Position.Value";

std::int32_t KindTerminals(const StringTable& table, const host::Shape& shape,
                           const std::string& name) {
  if (shape.CellExists(kSliderCell, 0)) return 3;
  for (int id : {text_id::kResistor, text_id::kCapacitor, text_id::kBattery, text_id::kDcSource,
                 text_id::kAcSource}) {
    if (BeginsWith(name, table.Get(id))) return 2;
  }
  return 0;
}

}  // namespace

std::int32_t NeededPoints(const StringTable& table, const host::Shape& shape,
                          const std::string& name) {
  const std::int32_t terminals = KindTerminals(table, shape, name);
  // The shape's own points, as far as they matter; a shape that lists none has its kind's.
  std::int32_t points = 0;
  while (points < terminals && shape.CellExists("Connections.X" + std::to_string(points + 1), 0))
    ++points;
  return points == 0 ? terminals : points;
}

}  // namespace tw::collect
