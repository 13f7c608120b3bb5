// The page's shapes, connects and default selection, made from its cells once every pass
// over them is done.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <unordered_map>

#include "devices/device_table.h"
#include "drafton/drawio/cells.h"
#include "drafton/drawio/label_cells.h"
#include "drafton/model/huge_pages.h"
#include "model/text.h"
#include "run/string_table.h"

namespace drafton::drawio {
namespace {

using detail::EndGlue;
using detail::Glue;

constexpr double kMmPerPx = 25.4 / 96;

// "Resistor.7": a kind numbered, in one allocation at most.
std::string Numbered(std::string_view kind, int number) {
  char digits[16];
  const std::size_t count =
      static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, number).ptr - digits);
  std::string name;
  name.reserve(kind.size() + 1 + count);
  name.append(kind);
  name += '.';
  name.append(digits, count);
  return name;
}

// The cell of a shape that a wire's end is glued to.
std::string GluedCell(const EndGlue& glue) {
  switch (glue.kind) {
    case Glue::kPin:
      return "Connections.X" + std::to_string(glue.index + 1);
    case Glue::kShape:
      return "Connections.X1";
    case Glue::kWireEnd:
      return glue.index == 0 ? "BeginX" : "EndX";
    default:
      return "PinX";
  }
}

// A property's value as a cell's: a number where the whole text is one.
CellValue PropValue(const std::string& value) {
  double number = 0;
  const char* begin = value.data();
  const char* end = begin + value.size();
  const auto [ptr, ec] = std::from_chars(begin, end, number);
  return (!value.empty() && ec == std::errc() && ptr == end && std::isfinite(number))
             ? CellValue(number)
             : CellValue(value);
}

}  // namespace

// Makes the page's shapes in page order, numbering them across the document, then connects
// the glued ends and adds the wires the drawing implies.
class PageCells::Builder {
 public:
  Builder(PageCells& page, PageResult& result, NameCounter& counter)
      : page_(page), cells_(page.cells_), result_(result), counter_(counter) {}

  void Run() {
    places_.assign(cells_.size(), kUnresolvedShape);
    std::stable_sort(page_.cellGuesses_.begin(), page_.cellGuesses_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    TakeEdgeLabels();
    OrderMeterPins();
    ReserveLists();
    for (std::size_t i = 0; i < cells_.size(); ++i) {
      const Cell& cell = cells_[i];
      if (cell.isShape && cell.parent != kNone && page_.IsLayer(cell.parent))
        AddShape(i, result_.page.shapes);
    }
    GlueCellTable glueCells(result_.page.glueCells);
    ConnectEnds(glueCells);
    AddSyntheticWires(glueCells);
  }

 private:
  void TakeEdgeLabels();
  void ReserveLists();
  // Into a page's shapes or a group's members.
  template <class Shapes>
  void AddShape(std::size_t index, Shapes& into);
  void AddBoxParts(const Cell& cell, std::size_t index, ShapeData& shape);
  void Select(const std::string& name, std::size_t place) {
    result_.defaultSelection.push_back(name);
    result_.defaultPlaces.push_back(place);
  }
  bool Built(std::size_t cell) const { return places_[cell] != kUnresolvedShape; }
  void Connect(GlueCellTable& glueCells, std::size_t from, std::string_view fromCell,
               std::size_t to, std::string_view toCell) {
    result_.page.connects.push_back({ShapeEnd::At(static_cast<std::uint32_t>(from)),
                                     ShapeEnd::At(static_cast<std::uint32_t>(to)),
                                     glueCells.IndexOf(fromCell), glueCells.IndexOf(toCell)});
  }
  void ConnectEnds(GlueCellTable& glueCells);
  void AddSyntheticWires(GlueCellTable& glueCells);
  void OrderMeterPins();
  std::size_t PinPlace(std::size_t cell, std::size_t pin) const {
    const auto order = pinPlaces_.find(cell);
    return order == pinPlaces_.end() ? pin : order->second[pin];
  }
  std::string PinCell(std::size_t cell, const std::string& gluedCell) const;

  PageCells& page_;
  std::vector<Cell>& cells_;
  PageResult& result_;
  NameCounter& counter_;
  std::vector<std::size_t> places_;  // by cell: its place on the page, once built
  std::size_t nextPlace_ = 0;
  // By meter cell: the place of each of its pins among its connection points.
  std::unordered_map<std::size_t, std::vector<std::size_t>> pinPlaces_;
};

namespace {

bool TakesGluedPointsOnly(const detail::Cell& cell) {
  return cell.part != nullptr && cell.part->gluedPointsOnly;
}

constexpr std::string_view kPinCell = "Connections.X";

// The pin (from 0) that "Connections.X<n>" names, or nothing.
std::optional<std::size_t> PinOfCell(std::string_view gluedCell) {
  if (!gluedCell.starts_with(kPinCell)) return std::nullopt;
  std::size_t n = 0;
  const char* begin = gluedCell.data() + kPinCell.size();
  const char* end = gluedCell.data() + gluedCell.size();
  const auto [ptr, ec] = std::from_chars(begin, end, n);
  if (ec != std::errc() || ptr != end || n == 0) return std::nullopt;
  return n - 1;
}

}  // namespace

// A meter's terminals are the points that wires reach, whichever of its points those are:
// they come first, the upper (then the left) one first, so that it is the + terminal.
void PageCells::Builder::OrderMeterPins() {
  std::unordered_map<std::size_t, std::vector<bool>> glued;
  for (std::size_t i = 0; i < cells_.size(); ++i)
    if (TakesGluedPointsOnly(cells_[i])) glued[i].assign(cells_[i].pins.size(), false);
  if (glued.empty()) return;
  const auto mark = [&](std::size_t cell, std::size_t pin) {
    const auto it = glued.find(cell);
    if (it != glued.end() && pin < it->second.size()) it->second[pin] = true;
  };
  for (const Cell& cell : cells_)
    if (cell.wire)
      for (const EndGlue& glue : cell.ends)
        if (glue.kind == Glue::kPin) mark(glue.cell, glue.index);
  for (const detail::Synthetic& join : page_.synthetic_) {
    if (const auto pin = PinOfCell(join.aCell)) mark(join.a, *pin);
    if (const auto pin = PinOfCell(join.bCell)) mark(join.b, *pin);
  }
  for (const auto& entry : glued) {
    const std::size_t cell = entry.first;
    const std::vector<bool>& reached = entry.second;  // a lambda cannot capture a binding
    const std::span<const Pt> pins = cells_[cell].pins;
    std::vector<std::size_t> order(pins.size());
    for (std::size_t p = 0; p < order.size(); ++p) order[p] = p;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      if (reached[a] != reached[b]) return static_cast<bool>(reached[a]);
      if (!reached[a]) return false;
      if (pins[a].y != pins[b].y) return pins[a].y < pins[b].y;
      return pins[a].x < pins[b].x;
    });
    std::vector<std::size_t>& places = pinPlaces_[cell];
    places.resize(order.size());
    for (std::size_t place = 0; place < order.size(); ++place) places[order[place]] = place;
  }
}

std::string PageCells::Builder::PinCell(std::size_t cell, const std::string& gluedCell) const {
  const auto pin = PinOfCell(gluedCell);
  if (!pin || !pinPlaces_.contains(cell)) return gluedCell;
  return std::string(kPinCell) + std::to_string(PinPlace(cell, *pin) + 1);
}

// An edge's label children are its text.
void PageCells::Builder::TakeEdgeLabels() {
  for (Cell& cell : cells_) {
    if (!cell.vertex || cell.parent == kNone || !cells_[cell.parent].edge || cell.text.empty())
      continue;
    Cell& edge = cells_[cell.parent];
    if (edge.text.empty()) edge.text = cell.text;
  }
}

// The model's lists sized up front: a million shapes then move no shape twice.
void PageCells::Builder::ReserveLists() {
  const std::size_t synthetic = page_.synthetic_.size();
  std::size_t topLevel = 0, selected = 0, glued = 0;
  for (const Cell& cell : cells_) {
    topLevel += cell.isShape && cell.parent != kNone && page_.IsLayer(cell.parent);
    selected += cell.isShape && (cell.edge ? cell.wire : cell.part != nullptr);
    if (cell.wire)
      for (const EndGlue& glue : cell.ends) glued += glue.kind != Glue::kUnglued;
  }
  result_.page.shapes.reserve(topLevel + synthetic);
  result_.page.connects.reserve(glued + 2 * synthetic);
  result_.defaultSelection.reserve(selected + synthetic);
  result_.defaultPlaces.reserve(selected + synthetic);
  AdviseHugePages(result_.page.shapes);
  AdviseHugePages(result_.page.connects);
  AdviseHugePages(result_.defaultSelection);
  AdviseHugePages(result_.defaultPlaces);
}

template <class Shapes>
void PageCells::Builder::AddShape(std::size_t index, Shapes& into) {
  Cell& cell = cells_[index];
  // Places count depth first with a group before its members, the order of these calls.
  places_[index] = nextPlace_++;
  ShapeData shape;
  ShapeGeometry& geometry = shape.EditGeometry();
  geometry.sourceId = std::string(cell.id);
  shape.text = std::string(cell.text);
  geometry.textDrawnApart = cell.textFromTexts;
  const int serial = counter_.next++;
  if (cell.edge) {
    shape.name = Numbered(cell.wire ? "Wire" : "Line", serial);
    shape.oneD = true;
    shape.hasLine = true;
    geometry.begin = {cell.path.front().x * kMmPerPx, cell.path.front().y * kMmPerPx};
    geometry.end = {cell.path.back().x * kMmPerPx, cell.path.back().y * kMmPerPx};
    for (std::size_t k = 1; k + 1 < cell.path.size(); ++k)
      geometry.bends.push_back({cell.path[k].x * kMmPerPx, cell.path[k].y * kMmPerPx});
    for (int end = 0; end < 2; ++end)
      if (cell.ends[end].kind != Glue::kUnglued && (end == 0 ? cell.source : cell.target) == kNone)
        geometry.endsGluedByGeometry |= static_cast<std::uint8_t>(1 << end);
    if (cell.wire) {
      AddNetNameCells(shape.text, shape);
      Select(shape.name, places_[index]);
    }
  } else {
    if (cell.part) {
      shape.name = Numbered(cell.part->kind, serial);
      Select(shape.name, places_[index]);
    } else if (cell.isText) {
      shape.name = Numbered("Text", serial);
    } else {
      shape.name = Numbered(cell.style().HasToken("group") ? "Group" : "Shape", serial);
    }
    AddBoxParts(cell, index, shape);
  }
  const auto& guesses = page_.cellGuesses_;
  for (auto at =
           std::lower_bound(guesses.begin(), guesses.end(), index,
                            [](const auto&g, std::size_t wanted) { return g.first < wanted; });
       at != guesses.end() && at->first == index; ++at)
    AddGuess(shape, at->second);
  into.push_back(std::move(shape));
}

// A box shape's place, connection points and cells, then its members.
void PageCells::Builder::AddBoxParts(const Cell& cell, std::size_t index, ShapeData& shape) {
  ShapeGeometry& geometry = shape.EditGeometry();
  shape.hasBox = true;
  const Box bounds = cell.Bounds();
  geometry.at = {bounds.x * kMmPerPx, bounds.y * kMmPerPx};
  geometry.size = {bounds.w * kMmPerPx, bounds.h * kMmPerPx};
  shape.connectionPoints.reserve(cell.pins.size());
  for (std::size_t p = 0; p < cell.pins.size(); ++p) shape.connectionPoints.push_back({});
  for (std::size_t p = 0; p < cell.pins.size(); ++p) {
    const Pt pin = cell.pins[p];
    shape.connectionPoints[PinPlace(index, p)] = {bounds.w > 0 ? (pin.x - bounds.x) / bounds.w : 0,
                                                  bounds.h > 0 ? (pin.y - bounds.y) / bounds.h : 0};
  }
  if (cell.part && (cell.part->role == Role::kJunction))
    shape.cells.push_back(
        {page_.texts_.Get(tw::text_id::kJunctionCell), cell.box.Centre().x * kMmPerPx});
  if (cell.part && !cell.part->device.empty())
    shape.cells.push_back({std::string(tw::devices::kDeviceCell), std::string(cell.part->device)});
  if (cell.part) AddPartLabelCells(*cell.part, shape.text, shape);
  static const detail::Props kNoProps;
  for (const auto& [key, value] : cell.props == kNone ? kNoProps : page_.props_[cell.props])
    shape.cells.push_back({"Prop." + key + ".Value", PropValue(value)});
  if (!cell.part) {
    for (std::size_t child : page_.ChildrenOf(index))
      if (cells_[child].isShape) AddShape(child, shape.members);
  }
}

void PageCells::Builder::ConnectEnds(GlueCellTable& glueCells) {
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    const Cell& cell = cells_[i];
    if (!cell.wire || !Built(i)) continue;
    for (int end = 0; end < 2; ++end) {
      const EndGlue& glue = cell.ends[end];
      if (glue.kind == Glue::kUnglued || !Built(glue.cell)) continue;
      EndGlue placed = glue;
      if (glue.kind == Glue::kPin) placed.index = PinPlace(glue.cell, glue.index);
      Connect(glueCells, places_[i], end == 0 ? "BeginX" : "EndX", places_[glue.cell],
              GluedCell(placed));
    }
  }
}

// The wires the drawing implies, each a zero-length wire at the point where it joins.
void PageCells::Builder::AddSyntheticWires(GlueCellTable& glueCells) {
  for (const detail::Synthetic& join : page_.synthetic_) {
    if (!Built(join.a) || !Built(join.b)) continue;
    ShapeData wire;
    wire.name = Numbered("Wire", counter_.next++);
    wire.oneD = true;
    wire.hasLine = true;
    wire.EditGeometry().begin =
        wire.EditGeometry().end = {join.at.x * kMmPerPx, join.at.y * kMmPerPx};
    const std::size_t place = nextPlace_++;
    Connect(glueCells, place, "BeginX", places_[join.a], PinCell(join.a, join.aCell));
    Connect(glueCells, place, "EndX", places_[join.b], PinCell(join.b, join.bCell));
    if (!join.guess.empty()) AddGuess(wire, join.guess);
    Select(wire.name, place);
    result_.page.shapes.push_back(std::move(wire));
  }
}

std::string PageCells::CellName(std::size_t cell) const {
  const Cell& c = cells_[cell];
  std::string name = "cell \"" + tw::VisibleText(c.id.substr(0, 40)) + "\"";
  const std::string text = tw::TrimBlanks(c.text);
  if (!text.empty()) name += " (\"" + tw::VisibleText(std::string_view(text).substr(0, 40)) + "\")";
  return name;
}

PageResult PageCells::Read(const std::string& pageName, NameCounter& counter) {
  Place();
  Classify();
  RouteEdges();
  MatchLooseEnds();
  JoinLeadsInSymbols();
  LabelFromTexts();
  PageResult result;
  result.page.name = pageName;
  Builder(*this, result, counter).Run();
  return result;
}

}  // namespace drafton::drawio
