// What the geometry of a page glues: each edge routed from its terminals, then loose ends
// matched to what they lie on, wires the drawing implies (bends on other wires, junction
// dots, pins that touch) and labels taken from free texts beside symbols.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>

#include "drafton/drawio/cells.h"
#include "drafton/drawio/join_limit.h"
#include "drafton/drawio/part_label.h"
#include "drafton/drawio/spatial_grid.h"
#include "drafton/drawio/stacked_segments.h"
#include "model/text.h"

namespace drafton::drawio {
namespace {

using detail::Grid;
using detail::kTolerance;

// Dots on one box beyond this many join only what they first reach (see JoinDot).
constexpr std::uint32_t kStackedDots = 16;

// A free text this close to a symbol's box may label it, and one this close to a box that
// is no part labels nothing; larger symbols reach farther, up to kMaxLabelGap.
constexpr double kLabelGap = 10;
constexpr double kMaxLabelGap = 40;
constexpr std::size_t kMostSymbolsNearText = 256;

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
    // Glue to a point of the outline near a pin is meant for that pin: how near, the
    // symbol's size tells.
    const Box bounds = t.Bounds();
    const double reach = std::clamp(0.3 * std::max(bounds.w, bounds.h), kTolerance, 12.0);
    const double off = Distance(t.pins[best], at);
    if (!constrained || off <= reach) {
      if (constrained && off > kTolerance && edge.candidate)
        AddCellGuess(static_cast<std::size_t>(&edge - cells_.data()),
                     "end " + std::to_string(end + 1) + " glued to the outline of " +
                         CellName(owner) + ", taken as its pin " + std::to_string(best + 1) + " " +
                         std::to_string(static_cast<int>(std::lround(off))) + " px away");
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
  void FillPins();
  void FillSegments();
  void GlueEnds();
  void GlueEnd(std::size_t i, Pt q, EndGlue& glue) const;
  void MarkWires();
  void JoinBends();
  void JoinStack(std::size_t i, Pt q, detail::StackedSegments::Item& s,
                 const std::vector<std::uint32_t>& wires);
  void JoinDotsAndPins();
  void JoinDot(std::size_t i, std::size_t dot, const detail::Listed& nearPins,
               const detail::Listed& nearSegments, bool stacked);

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
  // The joins made, by unit: cells (wires and dots) by their index, pins after them.
  std::size_t PinUnit(std::size_t item) const { return cells_.size() + item; }
  void Join(std::size_t a, const std::string& aCell, std::size_t b, const std::string& bCell, Pt at,
            std::size_t bUnit = kNone) {
    limit_.Made(a, bUnit == kNone ? b : bUnit);
    page_.AddSyntheticWire(a, aCell, b, bCell, at);
  }
  detail::JoinLimit limit_{0};
  std::vector<std::size_t> lastJoin_;
};

void PageCells::LooseEnds::Collect() {
  limit_ = detail::JoinLimit(cells_.size() + page_.pins_.size());
  lastJoin_.assign(cells_.size(), kNone);
  // At most every pin.
  pinItems_.reserve(page_.pins_.size());
  // Dots and wire ends are only asked for loose ends; a drawing glued by its terminals
  // throughout needs neither grid. The pins' and segments' grids are filled only for loose
  // ends and bends: the dots' questions are answered without them.
  loose_ = std::any_of(cells_.begin(), cells_.end(), [](const Cell& cell) {
    return cell.candidate &&
           (cell.ends[0].kind == Glue::kUnglued || cell.ends[1].kind == Glue::kUnglued);
  });
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    const Cell& cell = cells_[i];
    if (cell.part && cell.shown) {
      if (detail::IsDot(*cell.part)) {
        if (loose_) shapeGrid_.Add(cell.box, i);
      } else {
        for (std::size_t p = 0; p < cell.pins.size(); ++p)
          pinItems_.push_back({i, p, cell.pins[p]});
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
  if (loose_) {
    FillPins();
    FillSegments();
  }
}

// A loose end glues to the nearest pin, the last one asked of those as near: of pins lying
// exactly on each other only the last can win, so only it is asked about, and a thousand
// pins on one spot cost a loose end there one question.
void PageCells::LooseEnds::FillPins() {
  std::unordered_map<detail::PlaceKey, std::uint32_t, detail::PlaceKey::Hash> last;
  last.reserve(pinItems_.size());
  for (std::size_t item = 0; item < pinItems_.size(); ++item)
    last[{pinItems_[item].at.x, pinItems_[item].at.y}] = static_cast<std::uint32_t>(item);
  pinGrid_.Reserve(last.size());
  for (std::size_t item = 0; item < pinItems_.size(); ++item) {
    const Pt at = pinItems_[item].at;
    if (last.at({at.x, at.y}) == item) pinGrid_.Add({at.x, at.y, 0, 0}, item);
  }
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
  // The first found counts: each question ends there.
  shapeGrid_.Near(q, [&](std::size_t c) {
    if (cells_[c].box.Contains(q, kTolerance)) glue = {Glue::kShape, c, 0};
    return glue.kind != Glue::kUnglued;
  });
  if (glue.kind != Glue::kUnglued) return;
  // Loose ends that meet join the later wire to the earlier one, so that no pair is glued
  // twice.
  endGrid_.Near(q, [&](std::size_t item) {
    const auto [c, e] = endItems_[item];
    if (c >= i) return false;
    const Pt p = e == 0 ? cells_[c].path.front() : cells_[c].path.back();
    if (Distance(p, q) <= kTolerance) glue = {Glue::kWireEnd, c, static_cast<std::size_t>(e)};
    return glue.kind != Glue::kUnglued;
  });
  if (glue.kind != Glue::kUnglued) return;
  segmentGrid_.Near(q, [&](std::size_t item) {
    const Segment& s = segmentItems_[item];
    if (s.edge == i || s.NearEnd(q, kTolerance)) return false;
    if (DistanceToSegment(q, s.a, s.b) <= kTolerance) glue = {Glue::kWireSegment, s.edge, 0};
    return glue.kind != Glue::kUnglued;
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
  detail::StackedSegments segments([&](const auto& visit) {
    for (const auto& [edge, k] : segmentRefs_)
      if (wires_[edge]) visit(edge, cells_[edge].path[k - 1], cells_[edge].path[k]);
  });
  Grid grid;
  grid.Reserve(segments.items.size());
  for (std::size_t item = 0; item < segments.items.size(); ++item)
    grid.Add(detail::BoxOf(segments.items[item].a, segments.items[item].b), item);
  grid.Expect(expected);
  // Each wire joins another once: lastJoin_ holds, by wire, the last wire that joined it.
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    const Cell& cell = cells_[i];
    if (!cell.wire) continue;
    for (std::size_t k = 1; k + 1 < cell.path.size(); ++k) {
      const Pt q = cell.path[k];
      grid.Near(q, [&](std::size_t item) {
        detail::StackedSegments::Item& s = segments.items[item];
        if (DistanceToSegment(q, s.a, s.b) > kTolerance) return;
        if (s.Stack()) {
          JoinStack(i, q, s, segments.wires);
          return;
        }
        const std::size_t j = segments.wires[s.first];
        if (j <= i || lastJoin_[j] == i || !limit_.Wanted(i, j)) return;
        lastJoin_[j] = i;
        Join(i, "PinX", j, "PinX", q);
      });
    }
  }
}

// Wire `i` bent at `q` on a stack of wires joins those after it. They are joined to each other
// from s.joinedFrom on, so that from there one join is enough; each wire of the stack is then
// looked at once for all the questions about it.
void PageCells::LooseEnds::JoinStack(std::size_t i, Pt q, detail::StackedSegments::Item& s,
                                     const std::vector<std::uint32_t>& wires) {
  const auto begin = wires.begin() + s.first, end = wires.begin() + s.end;
  const auto after = static_cast<std::uint32_t>(std::upper_bound(begin, end, i) - wires.begin());
  if (after == s.end) return;
  const auto join = [&](std::size_t j) {
    if (!limit_.Connected(i, j)) Join(i, "PinX", j, "PinX", q);
  };
  for (std::uint32_t k = after; k < s.joinedFrom; ++k) join(wires[k]);
  if (s.joinedFrom < s.end) join(wires[s.joinedFrom]);
  s.joinedFrom = std::min(s.joinedFrom, after);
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
  // Dots by their boxes: how many came before on the same box.
  std::unordered_map<detail::PlaceKey, std::uint32_t, detail::PlaceKey::Hash> sameBox;
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    const Cell& cell = cells_[i];
    if (!cell.part || !cell.shown) continue;
    if (detail::IsDot(*cell.part)) {
      const Box& b = cell.box;
      const bool stacked = sameBox[{b.x, b.y, b.w, b.h}]++ >= kStackedDots;
      JoinDot(i, dotAsk++, nearPins, nearSegments, stacked);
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

// Dot `i`, the `dot`th, joins the pins and the wires' segments that reach it. A dot `stacked`
// on the same box as many before it reaches what they reach, which the first of them joined:
// it joins the first it reaches and is joined to all.
void PageCells::LooseEnds::JoinDot(std::size_t i, std::size_t dot, const detail::Listed& nearPins,
                                   const detail::Listed& nearSegments, bool stacked) {
  const Cell& cell = cells_[i];
  const Pt centre = cell.box.Centre();
  const bool small = std::max(cell.box.w, cell.box.h) <= 20;
  const double reach = small ? std::max(cell.box.w, cell.box.h) / 2 + kTolerance : kTolerance;
  bool reached = false;
  const auto pin = [&](std::size_t item) {
    const auto [c, p, at] = pinItems_[item];
    if (!Within(at, centre, reach)) return false;
    reached = true;
    if (limit_.Wanted(i, PinUnit(item)))
      Join(i, "Connections.X1", c, "Connections.X" + std::to_string(p + 1), centre, PinUnit(item));
    return stacked;
  };
  nearPins.Each(dot, pin);
  if (stacked && reached) return;
  // The dot joins each wire once (lastJoin_ as in JoinBends).
  const auto segment = [&](std::size_t item) {
    const Segment s = SegmentOf(item);
    if (!wires_[s.edge] || lastJoin_[s.edge] == i) return false;
    // A wire ending at the dot is glued to it, or to the pin the dot sits on.
    if (s.NearEnd(centre, reach)) return false;
    if (DistanceToSegment(centre, s.a, s.b) > reach) return false;
    if (limit_.Wanted(i, s.edge)) {
      lastJoin_[s.edge] = i;
      Join(i, "Connections.X1", s.edge, "PinX", centre);
    }
    return stacked;
  };
  nearSegments.Each(dot, segment);
}

void PageCells::MatchLooseEnds() { LooseEnds(*this).Run(); }

// Free texts that read as a designation or a value label the symbol nearest to them, when
// it has no label of its own; several join in reading order. How far a text may be, the
// symbol's size tells. Texts on or beside a box that is no electrical part (an IC's pin
// names) label nothing.
void PageCells::LabelFromTexts() {
  const auto reach = [](const Box& b) {
    return std::clamp(0.4 * std::max(b.w, b.h), kLabelGap, kMaxLabelGap);
  };
  std::vector<std::size_t> texts;  // the free texts that may label a part
  for (std::size_t t = 0; t < cells_.size(); ++t) {
    const Cell& text = cells_[t];
    // A drawing check ("check ...") is never a label, even where it would read as one.
    if (text.isText && text.shown && !text.text.empty() && !tw::ReadsAsDrawingCheck(text.text) &&
        ReadsAsPartLabel(text.text))
      texts.push_back(t);
  }
  if (texts.empty()) return;
  Grid symbols, boxes;
  symbols.size = boxes.size = 64;
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    const Cell& cell = cells_[i];
    if (!cell.shown || !cell.isShape) continue;
    if (cell.part && cell.part->role == Role::kElement) {
      const Box b = cell.Bounds();
      const double r = reach(b);
      symbols.Add({b.x - r, b.y - r, b.w + 2 * r, b.h + 2 * r}, i);
    } else if (cell.vertex && !cell.part && !cell.isText && !cell.style().HasToken("group") &&
               !cell.style().HasToken("edgelabel") && cell.box.w > 0 && cell.box.h > 0) {
      boxes.Add({cell.box.x - kLabelGap, cell.box.y - kLabelGap, cell.box.w + 2 * kLabelGap,
                 cell.box.h + 2 * kLabelGap},
                i);
    }
  }
  std::vector<std::pair<std::size_t, std::size_t>> assigned;  // symbol, text
  std::vector<std::size_t> near;
  std::vector<std::size_t> seenFor(cells_.size(), 0);  // by symbol: the text (+1) that saw it
  for (const std::size_t t : texts) {
    const Cell& text = cells_[t];
    const Pt corners[] = {{text.box.x, text.box.y},
                          {text.box.x + text.box.w, text.box.y},
                          {text.box.x, text.box.y + text.box.h},
                          {text.box.x + text.box.w, text.box.y + text.box.h},
                          text.box.Centre()};
    near.clear();
    // A text amid a crowd of symbols (hundreds stacked on one spot) labels none of them: no
    // one is nearest, and asking each would cost the crowd's size for every text.
    bool crowded = false;
    for (const Pt p : corners)
      symbols.Near(p, [&](std::size_t s) {
        if (seenFor[s] == t + 1) return false;
        seenFor[s] = t + 1;
        near.push_back(s);
        crowded = near.size() > kMostSymbolsNearText;
        return crowded;
      });
    if (crowded) continue;
    std::size_t best = kNone;
    double bestGap = 0, secondGap = std::numeric_limits<double>::infinity();
    for (const std::size_t s : near) {
      const Box b = cells_[s].Bounds();
      const double gap = b.Gap(text.box);
      if (gap > reach(b)) continue;
      if (best == kNone || gap < bestGap) {
        secondGap = best == kNone ? secondGap : bestGap;
        best = s;
        bestGap = gap;
      } else {
        secondGap = std::min(secondGap, gap);
      }
    }
    // Halfway between two symbols it labels neither; a labelled symbol keeps its own.
    if (best == kNone || secondGap - bestGap < 1 || !cells_[best].text.empty()) continue;
    bool onBox = false;
    const Box symbol = cells_[best].Bounds();
    for (const Pt p : corners)
      boxes.Near(p, [&](std::size_t b) {
        const Box& box = cells_[b].box;
        // A frame around the symbol too is no part's box.
        onBox = onBox || (box.Gap(text.box) <= kLabelGap && box.Gap(symbol) > 0);
        return onBox;
      });
    if (!onBox) assigned.emplace_back(best, t);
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
