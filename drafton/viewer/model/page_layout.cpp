#include "drafton/viewer/model/page_layout.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "drafton/model/cell_values.h"

namespace drafton::viewer {
namespace {

using inprocess::ShapeImpl;

constexpr double kMargin = 10;
constexpr double kSlotWidth = 30;
constexpr double kSlotHeight = 22;
constexpr double kBoxWidth = 16;
constexpr double kBoxHeight = 10;
constexpr double kLooseEnd = 12;  // a line with one glued end reaches this far

enum class End { kNone, kBegin, kEnd };

End EndOf(std::string_view cell) {
  if (cell == "BeginX" || cell == "BeginY") return End::kBegin;
  if (cell == "EndX" || cell == "EndY") return End::kEnd;
  return End::kNone;
}

double DistanceToSegment(Point p, Point a, Point b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

class Builder {
 public:
  explicit Builder(const inprocess::PageState& page) : page_(page) {}

  PageLayout Build() {
    const auto& data = page_.data->shapes;
    for (std::size_t i = 0; i < data.size() && i < page_.topLevel.size(); ++i)
      Add(data[i], *page_.topLevel[i], page_.topLevel[i]->Id(), kNoParent);
    for (const auto& connect : page_.data->connects) {
      const ShapeImpl* from = page_.EndShape(connect.from);
      if (from && EndOf(CellOf(connect.fromCell)) != End::kNone) gluedLines_.insert(from->Id());
    }
    PlaceLoose();
    GlueEnds();
    FinishBounds();
    return std::move(layout_);
  }

 private:
  void Add(const ShapeData& data, const ShapeImpl& shape, std::uint32_t topLevel,
           std::size_t parent) {
    const std::size_t index = layout_.shapes.size();
    parents_.push_back(parent);
    boxless_.push_back(0);
    PlacedShape& placed = layout_.shapes.emplace_back();
    placed.id = shape.Id();
    placed.topLevel = topLevel;
    placed.data = &data;
    indexById_[placed.id] = index;
    if (data.oneD && data.hasLine) {
      const ShapeGeometry& geometry = data.Geometry();
      placed.bends = geometry.bends;
      SetLine(placed, geometry.begin, geometry.end);
      Grow(placed.box);
    } else if (!data.oneD && data.hasBox) {
      const ShapeGeometry& geometry = data.Geometry();
      SetBox(placed, {geometry.at.x, geometry.at.y, geometry.size.x, geometry.size.y});
      Grow(placed.box);
    } else if (data.members.empty()) {
      loose_.push_back(index);
    } else {
      boxless_[index] = 1;
    }
    for (std::size_t m = 0; m < data.members.size() && m < shape.Members().size(); ++m)
      Add(data.members[m], *shape.Members()[m], topLevel, index);
  }

  static void SetLine(PlacedShape& placed, Point begin, Point end) {
    placed.begin = begin;
    placed.end = end;
    placed.box = Rect::Spanning(begin, end);
    for (const Point& bend : placed.bends)
      placed.box = placed.box.United(Rect::Spanning(bend, bend));
  }

  static void SetBox(PlacedShape& placed, Rect box) {
    placed.box = box;
    placed.points.clear();
    for (const Point& fraction : placed.data->connectionPoints)
      placed.points.push_back({box.x + fraction.x * box.w, box.y + fraction.y * box.h});
  }

  void Grow(const Rect& box) {
    drawn_ = placedAny_ ? drawn_.United(box) : box;
    placedAny_ = true;
  }

  // Shapes without geometry go into a grid below the drawn ones; a line whose ends are
  // glued takes its place from the glue instead.
  void PlaceLoose() {
    std::vector<std::size_t> slotted;
    for (std::size_t index : loose_) {
      const PlacedShape& placed = layout_.shapes[index];
      if (placed.data->oneD && gluedLines_.contains(placed.id)) continue;
      slotted.push_back(index);
    }
    if (slotted.empty()) return;
    const auto columns = static_cast<std::size_t>(
        std::max(1.0, std::ceil(std::sqrt(static_cast<double>(slotted.size())))));
    const double top = placedAny_ ? drawn_.Bottom() + kMargin : 0;
    const double left = placedAny_ ? drawn_.x : 0;
    for (std::size_t k = 0; k < slotted.size(); ++k) {
      PlacedShape& placed = layout_.shapes[slotted[k]];
      const double x = left + static_cast<double>(k % columns) * kSlotWidth;
      const std::size_t row = k / columns;
      const double y = top + static_cast<double>(row) * kSlotHeight;
      if (placed.data->oneD) {
        SetLine(placed, {x, y + kBoxHeight / 2}, {x + kBoxWidth, y + kBoxHeight / 2});
      } else {
        SetBox(placed, {x, y, kBoxWidth, kBoxHeight});
      }
    }
  }

  const std::string& CellOf(std::uint32_t cell) const { return page_.data->CellName(cell); }

  PlacedShape* Placed(ShapeEnd end) {
    const ShapeImpl* shape = page_.EndShape(end);
    if (!shape) return nullptr;
    const auto it = indexById_.find(shape->Id());
    return it == indexById_.end() ? nullptr : &layout_.shapes[it->second];
  }

  static Point PointOf(const PlacedShape& target, std::string_view cell) {
    if (const auto row = ParseConnectionCell(cell); row && row->row <= target.points.size())
      return target.points[row->row - 1];
    if (target.data->oneD) {
      if (EndOf(cell) == End::kBegin) return target.begin;
      if (EndOf(cell) == End::kEnd) return target.end;
    }
    return target.box.Center();
  }

  // Twice, so that a line glued to a line that itself takes its ends from glue follows it.
  void GlueEnds() {
    std::vector<char> glued(layout_.shapes.size(), 0);  // bit 1: begin, bit 2: end
    for (int pass = 0; pass < 2; ++pass) {
      for (const auto& connect : page_.data->connects) {
        const End end = EndOf(CellOf(connect.fromCell));
        PlacedShape* from = Placed(connect.from);
        PlacedShape* to = Placed(connect.to);
        if (end == End::kNone || !from || !to || !from->data->oneD || from == to) continue;
        // Glue to a line as a whole ("PinX") says nothing of where on it: a line drawn with
        // its own ends keeps them there.
        const std::string& toCell = CellOf(connect.toCell);
        const bool stays = from->data->hasLine && to->data->oneD && toCell == "PinX";
        const Point at =
            stays ? (end == End::kBegin ? from->begin : from->end) : PointOf(*to, toCell);
        const std::size_t index = static_cast<std::size_t>(from - layout_.shapes.data());
        if (end == End::kBegin) {
          glued[index] |= 1;
          from->beginGlued = true;
          SetLine(*from, at, from->end);
        } else {
          glued[index] |= 2;
          from->endGlued = true;
          SetLine(*from, from->begin, at);
        }
      }
    }
    // A line without geometry and with one glued end sticks out of it.
    for (std::size_t index : loose_) {
      PlacedShape& placed = layout_.shapes[index];
      if (!placed.data->oneD) continue;
      if (glued[index] == 1)
        SetLine(placed, placed.begin, {placed.begin.x + kLooseEnd, placed.begin.y});
      if (glued[index] == 2) SetLine(placed, {placed.end.x - kLooseEnd, placed.end.y}, placed.end);
    }
  }

  // Members follow their group in drawing order, so a backward walk sees them first.
  void FinishBounds() {
    auto& shapes = layout_.shapes;
    std::vector<std::optional<Rect>> memberBounds(shapes.size());
    for (std::size_t i = shapes.size(); i-- > 0;) {
      PlacedShape& placed = shapes[i];
      placed.bounds = placed.box;
      if (const auto& members = memberBounds[i]) {
        if (boxless_[i]) {
          SetBox(placed, *members);
          placed.spansMembers = true;
        }
        placed.bounds = boxless_[i] ? *members : placed.box.United(*members);
      }
      if (const std::size_t parent = parents_[i]; parent != kNoParent) {
        auto& into = memberBounds[parent];
        into = into ? into->United(placed.bounds) : placed.bounds;
      }
    }
    for (std::size_t i = 0; i < shapes.size(); ++i)
      layout_.extent = i == 0 ? shapes[i].bounds : layout_.extent.United(shapes[i].bounds);
    layout_.extent = {layout_.extent.x - kMargin, layout_.extent.y - kMargin,
                      layout_.extent.w + 2 * kMargin, layout_.extent.h + 2 * kMargin};
  }

  static constexpr std::size_t kNoParent = static_cast<std::size_t>(-1);

  const inprocess::PageState& page_;
  PageLayout layout_;
  std::unordered_map<std::uint32_t, std::size_t> indexById_;
  std::vector<std::size_t> loose_;
  std::vector<std::size_t> parents_;  // by index; kNoParent for a top-level shape
  std::vector<char> boxless_;         // by index: a group without a box of its own
  std::unordered_set<std::uint32_t> gluedLines_;
  Rect drawn_;
  bool placedAny_ = false;
};

}  // namespace

bool Rect::Contains(Point p, double margin) const {
  return p.x >= x - margin && p.x <= Right() + margin && p.y >= y - margin &&
         p.y <= Bottom() + margin;
}

bool Rect::Encloses(const Rect& o) const {
  return o.x >= x && o.y >= y && o.Right() <= Right() && o.Bottom() <= Bottom();
}

bool Rect::Intersects(const Rect& o) const {
  return o.x <= Right() && o.Right() >= x && o.y <= Bottom() && o.Bottom() >= y;
}

Rect Rect::United(const Rect& o) const {
  const double left = std::min(x, o.x);
  const double top = std::min(y, o.y);
  return {left, top, std::max(Right(), o.Right()) - left, std::max(Bottom(), o.Bottom()) - top};
}

Rect Rect::Spanning(Point a, Point b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

std::optional<std::uint32_t> PageLayout::TopLevelAt(Point p, double tolerance) const {
  for (auto it = shapes.rbegin(); it != shapes.rend(); ++it) {
    if (it->spansMembers) continue;
    bool hit = false;
    if (it->data->oneD) {
      Point from = it->begin;
      for (std::size_t k = 0; k <= it->bends.size() && !hit; ++k) {
        const Point to = k < it->bends.size() ? it->bends[k] : it->end;
        hit = DistanceToSegment(p, from, to) <= tolerance;
        from = to;
      }
    } else {
      hit = it->box.Contains(p, tolerance / 2);
    }
    if (hit) return it->topLevel;
  }
  return std::nullopt;
}

std::vector<std::uint32_t> PageLayout::TopLevelWithin(const Rect& band) const {
  std::vector<std::uint32_t> ids;
  for (const auto& placed : shapes) {
    if (placed.id == placed.topLevel && band.Encloses(placed.bounds)) ids.push_back(placed.id);
  }
  return ids;
}

PageLayout LayOutPage(const inprocess::PageState& page) { return Builder(page).Build(); }

}  // namespace drafton::viewer
