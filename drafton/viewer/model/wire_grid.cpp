#include "drafton/viewer/model/wire_grid.h"

#include <algorithm>
#include <cmath>

namespace drafton::viewer {
namespace {

constexpr double kCell = 10;  // millimetres: a few texts wide
// Cells further out than this are filed at the edge: coordinates of any size stay keys.
constexpr double kLastCell = 1 << 30;
constexpr double kMostSteps = 4096;  // half cells: a segment of 20 metres

double CellOf(double v) { return std::clamp(std::floor(v / kCell), -kLastCell, kLastCell); }

// Whether the segment crosses the rectangle (Liang-Barsky).
bool SegmentCrosses(Point a, Point b, const Rect& r) {
  double t0 = 0, t1 = 1;
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - r.x, r.Right() - a.x, a.y - r.y, r.Bottom() - a.y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  return true;
}

}  // namespace

WireGrid::WireGrid(const PageLayout& layout) {
  for (const PlacedShape& shape : layout.shapes) {
    if (shape.data == nullptr || !shape.data->oneD) continue;
    Point from = shape.begin;
    for (std::size_t k = 0; k <= shape.bends.size(); ++k) {
      const Point to = k < shape.bends.size() ? shape.bends[k] : shape.end;
      segments_.push_back({from, to, shape.id});
      File(static_cast<std::uint32_t>(segments_.size() - 1));
      from = to;
    }
  }
}

std::uint64_t WireGrid::Key(double x, double y) const {
  const auto column = static_cast<std::int64_t>(CellOf(x));
  const auto row = static_cast<std::int64_t>(CellOf(y));
  return (static_cast<std::uint64_t>(column) << 32) ^ static_cast<std::uint32_t>(row);
}

// Walks the segment in steps of half a cell, filing it in the cells around each step, so
// that every cell it passes through has it. A segment too long to walk (beyond any drawn
// page) is left out: placing texts clear of wires is a courtesy, not worth unbounded work.
void WireGrid::File(std::uint32_t index) {
  const Segment& s = segments_[index];
  const double length = std::hypot(s.b.x - s.a.x, s.b.y - s.a.y);
  const double steps = std::ceil(length / (kCell / 2));
  if (!(steps <= kMostSteps)) return;
  for (double k = 0; k <= steps; ++k) {
    const double t = steps == 0 ? 0 : k / steps;
    const double x = s.a.x + t * (s.b.x - s.a.x), y = s.a.y + t * (s.b.y - s.a.y);
    for (const double ox : {-kCell / 2, 0.0, kCell / 2})
      for (const double oy : {-kCell / 2, 0.0, kCell / 2}) {
        auto& filed = cells_[Key(x + ox, y + oy)];
        if (filed.empty() || filed.back() != index) filed.push_back(index);
      }
  }
}

bool WireGrid::Crosses(const Rect& area, std::uint32_t except) const {
  const double firstX = CellOf(area.x), lastX = CellOf(area.Right());
  const double firstY = CellOf(area.y), lastY = CellOf(area.Bottom());
  // A text spans a few cells; a larger area is checked against every segment.
  if ((lastX - firstX + 1) * (lastY - firstY + 1) > 64) {
    return std::any_of(segments_.begin(), segments_.end(), [&](const Segment& s) {
      return s.id != except && SegmentCrosses(s.a, s.b, area);
    });
  }
  for (double cx = firstX; cx <= lastX; ++cx)
    for (double cy = firstY; cy <= lastY; ++cy) {
      const auto it = cells_.find(Key(cx * kCell, cy * kCell));
      if (it == cells_.end()) continue;
      for (const std::uint32_t index : it->second) {
        const Segment& s = segments_[index];
        if (s.id != except && SegmentCrosses(s.a, s.b, area)) return true;
      }
    }
  return false;
}

}  // namespace drafton::viewer
