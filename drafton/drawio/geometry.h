#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

// Points and boxes of a page in the editor's pixels, and the distances that glue is told by.
// Everything here is asked in the hot loops of the glue passes, so it stays inline.
namespace drafton::drawio::detail {

// The editor rounds pins to whole pixels; ends within this distance meet.
inline constexpr double kTolerance = 4;

struct Pt {
  double x = 0, y = 0;
};

inline double Distance(Pt a, Pt b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Distance(a, b) <= reach, without the distance where one coordinate alone is too far (the
// distance is never less than either).
inline bool Within(Pt a, Pt b, double reach) {
  if (std::abs(a.x - b.x) > reach || std::abs(a.y - b.y) > reach) return false;
  return Distance(a, b) <= reach;
}

inline double DistanceToSegment(Pt p, Pt a, Pt b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  if (length2 == 0) return Distance(p, a);
  const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0);
  return Distance(p, {a.x + t * dx, a.y + t * dy});
}

struct Box {
  double x = 0, y = 0, w = 0, h = 0;
  bool Contains(Pt p, double grow) const {
    return p.x >= x - grow && p.x <= x + w + grow && p.y >= y - grow && p.y <= y + h + grow;
  }
  double Gap(const Box& o) const {
    const double gx = std::max({0.0, o.x - (x + w), x - (o.x + o.w)});
    const double gy = std::max({0.0, o.y - (y + h), y - (o.y + o.h)});
    return std::hypot(gx, gy);
  }
  Pt Centre() const { return {x + w / 2, y + h / 2}; }
};

// The box a segment spans.
inline Box BoxOf(Pt a, Pt b) {
  return Box{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(a.x - b.x), std::abs(a.y - b.y)};
}

// A symbol's pin where it lies on the page; the pin is its index in the cell's terminals.
struct PlacedPin {
  std::size_t cell, pin;
  Pt at;
};

// Pins of different cells within the tolerance of each other: for each pin (in page order),
// the later cells' pins it touches, ascending, at partners[starts[k]..starts[k + 1]).
struct Touching {
  std::vector<std::uint32_t> starts, partners;
};
Touching TouchingPins(const std::vector<PlacedPin>& pins);

}  // namespace drafton::drawio::detail
