#include "drafton/native/glue_check.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "drafton/model/cell_values.h"
#include "drafton/model/drawing.h"
#include "model/text.h"

namespace drafton {
namespace {

constexpr std::string_view kConnectionCells = "Connections.";

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Places by name, for connect ends that are not places; built only when one is met.
class NameFallback {
 public:
  explicit NameFallback(std::span<const ShapeData* const> byPlace) : byPlace_(byPlace) {}

  std::optional<std::size_t> Find(const std::string& name) {
    if (!built_) {
      // Of two shapes that share a name the first is found, as the host has it.
      for (std::size_t place = 0; place < byPlace_.size(); ++place)
        byName_.emplace(tw::FoldKey(byPlace_[place]->name), place);
      built_ = true;
    }
    const auto it = byName_.find(tw::FoldKey(name));
    if (it == byName_.end()) return std::nullopt;
    return it->second;
  }

 private:
  std::span<const ShapeData* const> byPlace_;
  std::unordered_map<std::string, std::size_t> byName_;
  bool built_ = false;
};

// True when `cell` names a connection point beyond the `points` its shape lists. Cells
// outside the "Connections." section ("PinX", "BeginX") are the shape as a whole or a
// line's end; a shape that lists no points takes any.
bool LacksPoint(std::uint32_t points, std::string_view cell) {
  if (points == 0) return false;
  const auto point = ParseConnectionCell(cell);
  return !point || point->row > points;
}

std::string PointCount(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " connection point" : " connection points");
}

}  // namespace

void CheckGlueTargets(const DrawingData& drawing, const std::string& source) {
  for (const auto& page : drawing.pages) {
    const std::vector<const ShapeData*> byPlace = ShapesByPlace(page);
    NameFallback byName(byPlace);
    for (std::size_t i = 0; i < page.connects.size(); ++i) {
      const Connect& connect = page.connects[i];
      if (connect.toCell >= page.glueCells.size()) continue;  // the host refuses it
      const std::string& cell = page.CellName(connect.toCell);
      if (!std::string_view(cell).starts_with(kConnectionCells)) continue;
      std::size_t place = connect.to.Place();
      if (connect.to.IsNamed()) {
        const auto found = connect.to.NameIndex() < page.endNames.size()
                               ? byName.Find(page.endNames[connect.to.NameIndex()])
                               : std::nullopt;
        if (!found) continue;  // the host refuses a connect without its shape
        place = *found;
      }
      if (place >= byPlace.size()) continue;
      const ShapeData& shape = *byPlace[place];
      if (!LacksPoint(static_cast<std::uint32_t>(shape.connectionPoints.size()), cell)) continue;
      throw DrawingError(
          source + ": page " + Quoted(page.name) + ", connect " + std::to_string(i + 1) + ": " +
          Quoted(EndName(page, byPlace, connect.from)) + " is glued to the cell " + Quoted(cell) +
          " of " + Quoted(shape.name) + ", which has " + PointCount(shape.connectionPoints.size()));
    }
  }
}

}  // namespace drafton
