#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "drafton/host/inprocess_state.h"
#include "drafton/model/drawing.h"

// Where the shapes of a page are drawn, in millimetres with y downwards. Shapes keep the
// geometry the drawing gives them; shapes without any are put in a grid below the rest,
// and a line's glued end sits on the point it is glued to.
namespace drafton::viewer {

struct Rect {
  double x = 0;
  double y = 0;
  double w = 0;
  double h = 0;

  double Right() const { return x + w; }
  double Bottom() const { return y + h; }
  Point Center() const { return {x + w / 2, y + h / 2}; }
  bool Contains(Point p, double margin = 0) const;
  bool Encloses(const Rect& other) const;
  bool Intersects(const Rect& other) const;
  Rect United(const Rect& other) const;
  static Rect Spanning(Point a, Point b);
};

struct PlacedShape {
  std::uint32_t id = 0;        // the shape's ShapeImpl::Id()
  std::uint32_t topLevel = 0;  // the id of the top-level shape it belongs to
  const ShapeData* data = nullptr;
  Rect box;          // a 2-D shape's outline; a line's bounds
  Point begin, end;  // a line's ends
  // A line's bends from begin to end: the drawing's own, kept when glue moves its ends.
  std::vector<Point> bends;
  bool beginGlued = false;
  bool endGlued = false;
  std::vector<Point> points;  // connection points
  Rect bounds;                // the shape with its members
  // A group without a box of its own: drawn around its members and hit only through them.
  bool spansMembers = false;
};

struct PageLayout {
  std::vector<PlacedShape> shapes;  // drawing order: page order, each group before its members
  Rect extent;                      // every shape, with a margin

  // The top-level shape drawn topmost at `p`, within `tolerance` of a line.
  std::optional<std::uint32_t> TopLevelAt(Point p, double tolerance) const;
  // The top-level shapes lying wholly inside `band`, in page order.
  std::vector<std::uint32_t> TopLevelWithin(const Rect& band) const;
};

PageLayout LayOutPage(const inprocess::PageState& page);

}  // namespace drafton::viewer
