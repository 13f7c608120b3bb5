#include "drafton/viewer/model/wire_grid.h"

#include <algorithm>

#include <cmath>
#include "base/hash.h"

namespace drafton::viewer {
namespace {

constexpr double kCell = 10;  // millimetres: a few texts wide
// Cells further out than this are filed at the edge: coordinates of any size stay keys.
constexpr double kLastCell = 1 << 30;
constexpr double kMostSteps = 4096;  // half cells: a segment of 20 metres
constexpr double kBoundsCells = 16;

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

std::uint64_t Key(double column, double row) {
  return (static_cast<std::uint64_t>(static_cast<std::int64_t>(column)) << 32) ^
         static_cast<std::uint32_t>(static_cast<std::int64_t>(row));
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
  std::sort(cells_.begin(), cells_.end());
  cells_.erase(std::unique(cells_.begin(), cells_.end()), cells_.end());
  for (std::size_t i = 0; i < cells_.size(); ++i)
    if (i == 0 || cells_[i].cell != cells_[i - 1].cell)
      firstOfCell_.Add(tw::hash::Mix(cells_[i].cell), static_cast<std::uint32_t>(i));
}

// A short segment is filed in every cell of its bounds (a wire of a drawing is mostly
// straight and short); a long one in the cells of points half a cell apart along it. A
// segment too long to walk (beyond any drawn page) is left out: placing texts clear of
// wires is a courtesy, not worth unbounded work.
void WireGrid::File(std::uint32_t index) {
  const Segment& s = segments_[index];
  const double left = CellOf(std::min(s.a.x, s.b.x)), right = CellOf(std::max(s.a.x, s.b.x));
  const double top = CellOf(std::min(s.a.y, s.b.y)), bottom = CellOf(std::max(s.a.y, s.b.y));
  if ((right - left + 1) * (bottom - top + 1) <= kBoundsCells) {
    for (double column = left; column <= right; ++column)
      for (double row = top; row <= bottom; ++row) cells_.push_back({Key(column, row), index});
    return;
  }
  const double steps = std::ceil(std::hypot(s.b.x - s.a.x, s.b.y - s.a.y) / (kCell / 2));
  if (!(steps <= kMostSteps)) return;
  for (double k = 0; k <= steps; ++k) {
    const double t = k / steps;
    cells_.push_back(
        {Key(CellOf(s.a.x + t * (s.b.x - s.a.x)), CellOf(s.a.y + t * (s.b.y - s.a.y))), index});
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
  for (double column = firstX; column <= lastX; ++column)
    for (double row = firstY; row <= lastY; ++row) {
      const std::uint64_t cell = Key(column, row);
      const std::uint32_t first = firstOfCell_.Find(
          tw::hash::Mix(cell), [&](std::uint32_t at) { return cells_[at].cell == cell; });
      if (first == tw::HashIndex::kNone) continue;
      for (std::size_t at = first; at < cells_.size() && cells_[at].cell == cell; ++at) {
        const Segment& s = segments_[cells_[at].segment];
        if (s.id != except && SegmentCrosses(s.a, s.b, area)) return true;
      }
    }
  return false;
}

}  // namespace drafton::viewer
