// What the geometry of a page glues: each edge routed from its terminals, then loose ends
// matched to what they lie on, wires the drawing implies (bends on other wires, junction
// dots, pins that touch) and labels taken from free texts beside symbols.
#include <algorithm>
#include <cmath>
#include <optional>

#include "drafton/drawio/cells.h"
#include "drafton/drawio/spatial_grid.h"
#include "model/text.h"

namespace drafton::drawio {
namespace {

using detail::Grid;
using detail::kTolerance;

// A free text this close to a symbol's box labels it.
constexpr double kLabelGap = 10;

}  // namespace

// Where an edge's end is fixed by its terminal, before any routing.
std::optional<PageCells::Pt> PageCells::Anchor(const Cell& edge, int end) const {
  const std::size_t terminal = end == 0 ? edge.source : edge.target;
  if (terminal != kNone && cells_[terminal].vertex && cells_[terminal].shown) {
    const Cell& t = cells_[terminal];
    if (const auto& constraint = edge.shared->constraint[end]) return PinPosition(t, *constraint);
    return t.box.Centre();
  }
  const std::optional<Pt> point = edge.endPoints == kNone
                                      ? std::nullopt
                                      : endPoints_[edge.endPoints][static_cast<std::size_t>(end)];
  if (point) {
    const Cell* parent = edge.parent == kNone ? nullptr : &cells_[edge.parent];
    const bool nested = parent && parent->vertex && parent->parent != kNone;
    return Pt{point->x + (nested ? parent->box.x : 0), point->y + (nested ? parent->box.y : 0)};
  }
  return std::nullopt;
}

// Where an edge's end lies and, in its glue, what its terminal glues it to.
PageCells::Pt PageCells::EndAt(Cell& edge, int end, const std::vector<Pt>& bends) {
  const std::size_t terminal = end == 0 ? edge.source : edge.target;
  const std::optional<Pt> anchor = Anchor(edge, end);
  const std::optional<Pt> other = Anchor(edge, 1 - end);
  const Pt toward = !bends.empty() ? (end == 0 ? bends.front() : bends.back())
                    : other        ? *other
                                   : Pt{};
  Pt at = anchor.value_or(toward);
  EndGlue& glue = edge.ends[end];
  if (terminal == kNone || !cells_[terminal].shown) return at;
  std::size_t owner = terminal;
  // A small child vertex of a symbol acts as its pin.
  if (!cells_[owner].part && cells_[owner].parent != kNone && cells_[cells_[owner].parent].part)
    owner = cells_[owner].parent;
  const Cell& t = cells_[owner];
  const bool constrained = owner == terminal && edge.shared->constraint[end].has_value();
  if (t.edge) {
    glue = {Glue::kWireSegment, owner, 0};
  } else if (t.part && detail::IsDot(*t.part)) {
    glue = {Glue::kShape, owner, 0};
    at = t.box.Centre();
  } else if (t.part && !t.pins.empty()) {
    // A constrained end takes the pin it names; a floating one the pin nearest to
    // where the wire comes from, or to the child that stands for a pin.
    const Pt reference = constrained         ? at
                         : owner != terminal ? cells_[terminal].box.Centre()
                                             : toward;
    std::size_t best = 0;
    for (std::size_t p = 1; p < t.pins.size(); ++p)
      if (Distance(t.pins[p], reference) < Distance(t.pins[best], reference)) best = p;
    if (!constrained || Distance(t.pins[best], at) <= kTolerance) {
      glue = {Glue::kPin, owner, best};
      at = t.pins[best];
    }
  }
  return at;
}

// Orthogonal routers store no elbows: put them back where the router draws them. The elbows
// go straight into the page's paths; the path as drawn is in `path`.
void PageCells::AddElbows(const Cell& edge, const std::vector<Pt>& path) {
  const auto horizontalAt = [&](int end) {
    const EndGlue& glue = edge.ends[end];
    if (glue.kind != Glue::kPin) return std::optional<bool>();
    const Cell& t = cells_[glue.cell];
    const Pt pin = path[end == 0 ? 0 : path.size() - 1];
    const Box bounds = t.Bounds();
    const Pt c = bounds.Centre();
    const double fx = bounds.w > 0 ? std::abs(pin.x - c.x) / bounds.w : 0;
    const double fy = bounds.h > 0 ? std::abs(pin.y - c.y) / bounds.h : 0;
    return std::optional<bool>(fx >= fy);
  };
  paths_.push_back(path.front());
  for (std::size_t k = 1; k < path.size(); ++k) {
    const Pt a = paths_.back(), b = path[k];
    if (std::abs(a.x - b.x) > 0.5 && std::abs(a.y - b.y) > 0.5) {
      bool horizontalFirst = true;
      if (k == 1 && horizontalAt(0))
        horizontalFirst = *horizontalAt(0);
      else if (k == path.size() - 1 && horizontalAt(1))
        horizontalFirst = !*horizontalAt(1);
      paths_.push_back(horizontalFirst ? Pt{b.x, a.y} : Pt{a.x, b.y});
    }
    paths_.push_back(b);
  }
}

void PageCells::RouteEdge(Cell& edge) {
  const Cell* parent = edge.parent == kNone ? nullptr : &cells_[edge.parent];
  const bool nested = parent && parent->vertex && parent->parent != kNone;
  std::vector<Pt>& bends = bends_;
  bends.clear();
  for (Pt p : PointsOf(static_cast<std::size_t>(&edge - cells_.data())))
    bends.push_back({p.x + (nested ? parent->box.x : 0), p.y + (nested ? parent->box.y : 0)});
  Pt ends[2];
  for (int end = 0; end < 2; ++end) ends[end] = EndAt(edge, end, bends);
  std::vector<Pt>& path = routed_;
  path.clear();
  path.push_back(ends[0]);
  for (Pt p : bends) path.push_back(p);
  path.push_back(ends[1]);
  if (edge.shared->orthogonal)
    AddElbows(edge, path);
  else
    paths_.insert(paths_.end(), path.begin(), path.end());
  pathEnds_.push_back(paths_.size());
}

void PageCells::RouteEdges() {
  for (Cell& cell : cells_) {
    if (!cell.edge || !cell.isShape) continue;
    const auto isText = [&](std::size_t t) { return t != kNone && cells_[t].isText; };
    const bool leader = isText(cell.source) || isText(cell.target);
    cell.candidate = cell.shared->drawnLine && !leader;
    RouteEdge(cell);
    // Ends glued to edges that are not wires count for nothing.
    for (EndGlue& glue : cell.ends)
      if (!cell.candidate) glue = {};
  }
  std::size_t routed = 0, at = 0;
  for (Cell& cell : cells_) {
    if (!cell.edge || !cell.isShape) continue;
    const std::size_t end = pathEnds_[routed++];
    cell.path = std::span<const Pt>(paths_).subspan(at, end - at);
    at = end;
  }
  pathEnds_ = {};
  for (Cell& cell : cells_)
    for (EndGlue& glue : cell.ends)
      if (glue.kind == Glue::kWireSegment && !cells_[glue.cell].candidate) glue = {};
}

// The search for what loose ends meet, and for the wires a drawing implies without drawing
// them; its grids and lists of items go once the page's glue is known.
class PageCells::LooseEnds {
 public:
  explicit LooseEnds(PageCells& page) : page_(page), cells_(page.cells_) {}

  void Run() {
    Collect();
    if (loose_) GlueEnds();
    MarkWires();
    JoinBends();
    JoinDotsAndPins();
  }

 private:
  // A segment of a wire's path, with the ends of that path.
  struct Segment {
    std::size_t edge;
    Pt a, b;
    Pt first, last;
    bool NearEnd(Pt p, double reach) const {
      return Distance(first, p) <= reach || Distance(last, p) <= reach;
    }
  };

  void Collect();
  Segment SegmentOf(std::size_t item) const {
    const auto [edge, k] = segmentRefs_[item];
    const std::span<const Pt> path = cells_[edge].path;
    return Segment{edge, path[k - 1], path[k], path.front(), path.back()};
  }
  void FillSegments();
  void GlueEnds();
  void GlueEnd(std::size_t i, Pt q, EndGlue& glue) const;
  void MarkWires();
  void JoinBends();
  void JoinDotsAndPins();
  void JoinDot(std::size_t i, std::size_t dot, const detail::Listed& nearPins,
               const detail::Listed& nearSegments);

  PageCells& page_;
  std::vector<Cell>& cells_;
  Grid pinGrid_, shapeGrid_, endGrid_, segmentGrid_;
  // Pins and ends carry their place, so that a question touches no cell it then rejects.
  std::vector<detail::PlacedPin> pinItems_;
  std::vector<Segment> segmentItems_;
  std::vector<std::pair<std::size_t, int>> endItems_;
  // Each segment of a wire's path, in page order: the segments' items.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> segmentRefs_;  // edge, point
  std::vector<std::uint8_t> wires_;  // which cells are wires, in a byte each
  bool loose_ = false;
};

void PageCells::LooseEnds::Collect() {
  // At most every pin.
  pinItems_.reserve(page_.pins_.size());
  // Dots and wire ends are only asked for loose ends; a drawing glued by its terminals
  // throughout needs neither grid. The pins' and segments' grids are filled only for loose
  // ends and bends: the dots' questions are answered without them.
  loose_ = std::any_of(cells_.begin(), cells_.end(), [](const Cell& cell) {
    return cell.candidate &&
           (cell.ends[0].kind == Glue::kUnglued || cell.ends[1].kind == Glue::kUnglued);
  });
  if (loose_) pinGrid_.Reserve(page_.pins_.size());
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    const Cell& cell = cells_[i];
    if (cell.part && cell.shown) {
      if (detail::IsDot(*cell.part)) {
        if (loose_) shapeGrid_.Add(cell.box, i);
      } else {
        for (std::size_t p = 0; p < cell.pins.size(); ++p) {
          if (loose_) pinGrid_.Add({cell.pins[p].x, cell.pins[p].y, 0, 0}, pinItems_.size());
          pinItems_.push_back({i, p, cell.pins[p]});
        }
      }
    }
    if (cell.candidate) {
      for (int end = 0; end < 2 && loose_; ++end) {
        const Pt p = end == 0 ? cell.path.front() : cell.path.back();
        endGrid_.Add({p.x, p.y, 0, 0}, endItems_.size());
        endItems_.emplace_back(i, end);
      }
      for (std::size_t k = 1; k < cell.path.size(); ++k)
        segmentRefs_.emplace_back(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(k));
    }
  }
  if (loose_) FillSegments();
}

void PageCells::LooseEnds::FillSegments() {
  segmentItems_.reserve(segmentRefs_.size());
  segmentGrid_.Reserve(segmentRefs_.size());
  for (std::size_t item = 0; item < segmentRefs_.size(); ++item) {
    const Segment& s = segmentItems_.emplace_back(SegmentOf(item));
    segmentGrid_.Add(detail::BoxOf(s.a, s.b), item);
  }
}

void PageCells::LooseEnds::GlueEnds() {
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    Cell& cell = cells_[i];
    if (!cell.candidate) continue;
    for (int end = 0; end < 2; ++end) {
      EndGlue& glue = cell.ends[end];
      if (glue.kind != Glue::kUnglued) continue;
      GlueEnd(i, end == 0 ? cell.path.front() : cell.path.back(), glue);
    }
  }
}

// A loose end `q` of wire `i` glues to the nearest pin within reach, else to a dot it lies
// on, else to an earlier wire's loose end, else to another wire's segment.
void PageCells::LooseEnds::GlueEnd(std::size_t i, Pt q, EndGlue& glue) const {
  double best = kTolerance;
  pinGrid_.Near(q, [&](std::size_t item) {
    const auto [c, p, at] = pinItems_[item];
    const double d = Distance(at, q);
    if (d <= best) {
      best = d;
      glue = {Glue::kPin, c, p};
    }
  });
  if (glue.kind != Glue::kUnglued) return;
  shapeGrid_.Near(q, [&](std::size_t c) {
    if (glue.kind == Glue::kUnglued && cells_[c].box.Contains(q, kTolerance))
      glue = {Glue::kShape, c, 0};
  });
  if (glue.kind != Glue::kUnglued) return;
  // Loose ends that meet join the later wire to the earlier one, so that no pair is glued
  // twice.
  endGrid_.Near(q, [&](std::size_t item) {
    const auto [c, e] = endItems_[item];
    if (c >= i || glue.kind != Glue::kUnglued) return;
    const Pt p = e == 0 ? cells_[c].path.front() : cells_[c].path.back();
    if (Distance(p, q) <= kTolerance) glue = {Glue::kWireEnd, c, static_cast<std::size_t>(e)};
  });
  if (glue.kind != Glue::kUnglued) return;
  segmentGrid_.Near(q, [&](std::size_t item) {
    const Segment& s = segmentItems_[item];
    if (s.edge == i || glue.kind != Glue::kUnglued || s.NearEnd(q, kTolerance)) return;
    if (DistanceToSegment(q, s.a, s.b) <= kTolerance) glue = {Glue::kWireSegment, s.edge, 0};
  });
}

// An edge is a wire when an end meets something, or something meets it; glue to an edge
// that is no wire counts for nothing.
void PageCells::LooseEnds::MarkWires() {
  for (Cell& cell : cells_) {
    if (!cell.candidate) continue;
    for (const EndGlue& glue : cell.ends) {
      if (glue.kind == Glue::kUnglued) continue;
      cell.wire = true;
      if (glue.kind == Glue::kWireEnd || glue.kind == Glue::kWireSegment)
        cells_[glue.cell].wire = true;
    }
  }
  for (Cell& cell : cells_)
    for (EndGlue& glue : cell.ends)
      if (!cell.wire || ((glue.kind == Glue::kWireEnd || glue.kind == Glue::kWireSegment) &&
                         !cells_[glue.cell].wire))
        glue = {};
  // A byte each, for the questions below.
  wires_.resize(cells_.size());
  for (std::size_t i = 0; i < cells_.size(); ++i) wires_[i] = cells_[i].wire;
}

// A bend of one wire on another's segment (wires drawn over each other) joins them.
void PageCells::LooseEnds::JoinBends() {
  std::vector<Pt> expected;
  for (const Cell& cell : cells_)
    if (cell.wire)
      for (std::size_t k = 1; k + 1 < cell.path.size(); ++k) expected.push_back(cell.path[k]);
  if (expected.empty()) return;
  if (!loose_) FillSegments();
  segmentGrid_.Expect(expected);
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    const Cell& cell = cells_[i];
    if (!cell.wire) continue;
    std::vector<std::size_t> joined;
    for (std::size_t k = 1; k + 1 < cell.path.size(); ++k) {
      const Pt q = cell.path[k];
      segmentGrid_.Near(q, [&](std::size_t item) {
        const Segment& s = segmentItems_[item];
        if (s.edge <= i || !wires_[s.edge]) return;
        if (std::find(joined.begin(), joined.end(), s.edge) != joined.end()) return;
        if (DistanceToSegment(q, s.a, s.b) > kTolerance) return;
        joined.push_back(s.edge);
        page_.AddSyntheticWire(i, "PinX", s.edge, "PinX", q);
      });
    }
  }
}

// Junction dots on a pin or a wire's path, and pins of symbols that touch, in page order.
// The dots' questions are answered all at once, and so are the pins that touch.
void PageCells::LooseEnds::JoinDotsAndPins() {
  std::vector<Pt> dots;
  for (const Cell& cell : cells_)
    if (cell.part && cell.shown && detail::IsDot(*cell.part)) dots.push_back(cell.box.Centre());
  const detail::Listed nearPins = ListedNear(pinGrid_, dots, [&](const auto& visit) {
    for (std::size_t item = 0; item < pinItems_.size(); ++item)
      visit(item, Box{pinItems_[item].at.x, pinItems_[item].at.y, 0, 0});
  });
  const detail::Listed nearSegments = ListedNear(segmentGrid_, dots, [&](const auto& visit) {
    std::size_t item = 0;
    for (const Cell& cell : cells_)
      if (cell.candidate)
        for (std::size_t k = 1; k < cell.path.size(); ++k)
          visit(item++, detail::BoxOf(cell.path[k - 1], cell.path[k]));
  });
  dots = {};
  const detail::Touching touching = TouchingPins(pinItems_);
  std::size_t pinAsk = 0, dotAsk = 0;  // pins and dots are asked in the order they were listed
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    const Cell& cell = cells_[i];
    if (!cell.part || !cell.shown) continue;
    if (detail::IsDot(*cell.part)) {
      JoinDot(i, dotAsk++, nearPins, nearSegments);
      continue;
    }
    for (std::size_t p = 0; p < cell.pins.size(); ++p) {
      const std::size_t u = pinAsk++;
      for (std::size_t t = touching.starts[u]; t < touching.starts[u + 1]; ++t) {
        const auto [c, q, at] = pinItems_[touching.partners[t]];
        page_.AddSyntheticWire(i, "Connections.X" + std::to_string(p + 1), c,
                               "Connections.X" + std::to_string(q + 1), cell.pins[p]);
      }
    }
  }
}

// Dot `i`, the `dot`th, joins the pins and the wires' segments that reach it.
void PageCells::LooseEnds::JoinDot(std::size_t i, std::size_t dot, const detail::Listed& nearPins,
                                   const detail::Listed& nearSegments) {
  const Cell& cell = cells_[i];
  const Pt centre = cell.box.Centre();
  const bool small = std::max(cell.box.w, cell.box.h) <= 12;
  const double reach = small ? std::max(cell.box.w, cell.box.h) / 2 + kTolerance : kTolerance;
  const auto pin = [&](std::size_t item) {
    const auto [c, p, at] = pinItems_[item];
    if (Within(at, centre, reach))
      page_.AddSyntheticWire(i, "Connections.X1", c, "Connections.X" + std::to_string(p + 1),
                             centre);
  };
  for (std::size_t item : nearPins.Of(dot)) pin(item);
  for (std::size_t item : nearPins.wide) pin(item);
  std::vector<std::size_t> joined;
  const auto segment = [&](std::size_t item) {
    const Segment s = SegmentOf(item);
    if (!wires_[s.edge] || std::find(joined.begin(), joined.end(), s.edge) != joined.end()) return;
    // A wire ending at the dot is glued to it, or to the pin the dot sits on.
    if (s.NearEnd(centre, reach)) return;
    if (DistanceToSegment(centre, s.a, s.b) > reach) return;
    joined.push_back(s.edge);
    page_.AddSyntheticWire(i, "Connections.X1", s.edge, "PinX", centre);
  };
  for (std::size_t item : nearSegments.Of(dot)) segment(item);
  for (std::size_t item : nearSegments.wide) segment(item);
}

void PageCells::MatchLooseEnds() { LooseEnds(*this).Run(); }

// Free texts next to exactly one unlabelled symbol label it; several join in reading order.
void PageCells::LabelFromTexts() {
  Grid symbols;
  symbols.size = 64;
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    const Cell& cell = cells_[i];
    if (cell.part && cell.shown && cell.part->role == Role::kElement && cell.text.empty()) {
      const Box bounds = cell.Bounds();
      symbols.Add({bounds.x - kLabelGap, bounds.y - kLabelGap, bounds.w + 2 * kLabelGap,
                   bounds.h + 2 * kLabelGap},
                  i);
    }
  }
  std::vector<std::pair<std::size_t, std::size_t>> assigned;  // symbol, text
  for (std::size_t t = 0; t < cells_.size(); ++t) {
    const Cell& text = cells_[t];
    if (!text.isText || !text.shown || text.text.empty() || tw::ReadsAsDrawingCheck(text.text))
      continue;
    std::vector<std::size_t> near;
    const auto look = [&](Pt p) {
      symbols.Near(p, [&](std::size_t s) {
        if (std::find(near.begin(), near.end(), s) == near.end() &&
            cells_[s].Bounds().Gap(text.box) <= kLabelGap)
          near.push_back(s);
      });
    };
    look({text.box.x, text.box.y});
    look({text.box.x + text.box.w, text.box.y});
    look({text.box.x, text.box.y + text.box.h});
    look({text.box.x + text.box.w, text.box.y + text.box.h});
    look(text.box.Centre());
    if (near.size() == 1) assigned.emplace_back(near.front(), t);
  }
  std::stable_sort(assigned.begin(), assigned.end(), [&](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    const Box& ba = cells_[a.second].box;
    const Box& bb = cells_[b.second].box;
    return ba.y != bb.y ? ba.y < bb.y : ba.x < bb.x;
  });
  // A symbol's texts joined at once.
  for (std::size_t k = 0; k < assigned.size();) {
    const std::size_t symbol = assigned[k].first;
    std::string label(cells_[symbol].text);
    for (; k < assigned.size() && assigned[k].first == symbol; ++k) {
      if (!label.empty()) label += ' ';
      label += cells_[assigned[k].second].text;
    }
    cells_[symbol].textFromTexts = true;
    cells_[symbol].text = KeepText(std::move(label));
  }
}

}  // namespace drafton::drawio
