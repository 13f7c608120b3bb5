#include "drafton/glue_check.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "drafton/cell_values.h"
#include "drafton/drawing.h"
#include "model/text.h"

namespace drafton {
namespace {

constexpr std::string_view kConnectionCells = "Connections.";

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Every shape of a page by its place (depth first, a group before its members): how many
// connection points it lists. Dense, so the connects' lookups stay in cache.
void CountPoints(std::span<const ShapeData> shapes, std::vector<std::uint32_t>& points) {
  for (const auto& shape : shapes) {
    points.push_back(static_cast<std::uint32_t>(shape.connectionPoints.size()));
    CountPoints(shape.members, points);
  }
}

const ShapeData* ShapeAt(std::span<const ShapeData> shapes, std::size_t& place) {
  for (const auto& shape : shapes) {
    if (place == 0) return &shape;
    --place;
    if (const ShapeData* found = ShapeAt(shape.members, place)) return found;
  }
  return nullptr;
}

void AddPlaces(std::span<const ShapeData> shapes,
               std::unordered_map<std::string, std::size_t>& byName, std::size_t& place) {
  for (const auto& shape : shapes) {
    byName.emplace(tw::FoldKey(shape.name), place++);
    AddPlaces(shape.members, byName, place);
  }
}

// Places by name, for connects a reader left unresolved; built only when one is met.
class NameFallback {
 public:
  explicit NameFallback(const PageData& page) : page_(page) {}

  std::optional<std::size_t> Find(const std::string& name) {
    if (!built_) {
      std::size_t place = 0;
      AddPlaces(page_.shapes, byName_, place);
      built_ = true;
    }
    const auto it = byName_.find(tw::FoldKey(name));
    if (it == byName_.end()) return std::nullopt;
    return it->second;
  }

 private:
  const PageData& page_;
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
  std::vector<std::uint32_t> points;
  for (const auto& page : drawing.pages) {
    points.clear();
    CountPoints(page.shapes, points);
    NameFallback byName(page);
    for (std::size_t i = 0; i < page.connects.size(); ++i) {
      const Connect& connect = page.connects[i];
      if (!std::string_view(connect.toCell).starts_with(kConnectionCells)) continue;
      // The readers resolve connects to places; only a connect left without one is looked
      // up by name.
      std::size_t place = connect.toShape;
      if (place >= points.size()) {
        const auto found = byName.Find(connect.to);
        if (!found) continue;  // the host refuses a connect without its shape
        place = *found;
      }
      if (!LacksPoint(points[place], connect.toCell)) continue;
      const ShapeData& shape = *ShapeAt(page.shapes, place);
      throw DrawingError(
          source + ": page " + Quoted(page.name) + ", connect " + std::to_string(i + 1) + ": " +
          Quoted(connect.from) + " is glued to the cell " + Quoted(connect.toCell) + " of " +
          Quoted(shape.name) + ", which has " + PointCount(shape.connectionPoints.size()));
    }
  }
}

}  // namespace drafton
