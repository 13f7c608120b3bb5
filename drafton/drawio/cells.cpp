#include "drafton/drawio/cells.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "drafton/drawio/annotation_layer.h"
#include "drafton/drawio/label_text.h"
#include "drafton/drawio/placeholders.h"
#include "drafton/model/drawing.h"
#include "drafton/model/huge_pages.h"

namespace drafton::drawio {
namespace {

using detail::Is;
using detail::SharedStyle;

constexpr double kPi = 3.14159265358979323846;
constexpr std::size_t kMaxLabelShown = 40;
// The deepest a cell may lie below the page's root; drawings nest groups a few levels.
constexpr int kMaxCellDepth = 200;
// The most connection points a symbol may have; draw.io's stencils have a few dozen at most.
constexpr std::size_t kMaxPins = 256;

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Ids and labels reach messages: cut them short and keep control characters out.
std::string Shown(std::string_view text) {
  std::string out;
  for (char c : text.substr(0, kMaxLabelShown)) out += static_cast<unsigned char>(c) < 32 ? ' ' : c;
  if (text.size() > kMaxLabelShown) out += "...";
  return out;
}

// A number attribute's value; anything else (missing, not a number, not finite) is 0.
double Number(std::string_view number) {
  double value = 0;
  const char* text = number.data();
  const char* end = text + number.size();
  if (text == end) return 0;
  if (*text == '+') ++text;
  const auto [ptr, ec] = std::from_chars(text, end, value);
  return ec == std::errc() && ptr == end && std::isfinite(value) ? value : 0;
}

// The style keys of an edge's source end (0) and target end (1).
struct EndKeys {
  std::string_view x, y, dx, dy;
};
constexpr EndKeys kEndKeys[2] = {{"exitX", "exitY", "exitDx", "exitDy"},
                                 {"entryX", "entryY", "entryDx", "entryDy"}};

// What the cells of a style share, worked out once from the style.
SharedStyle& Describe(SharedStyle& shared) {
  const Style& style = shared.style;
  shared.html = style.GetOr("html", "") == "1";
  const std::string_view given = style.GetOr("direction", "east");
  const std::string direction = given == "east" ? std::string() : Lower(given);
  shared.upright = direction == "north" || direction == "south";
  const double rotation = style.Number("rotation", 0);
  double angle = rotation;
  if (direction == "north") angle += 270;
  if (direction == "west") angle += 180;
  if (direction == "south") angle += 90;
  shared.flipH = style.Flag("flipH");
  shared.flipV = style.Flag("flipV");
  if (shared.upright) std::swap(shared.flipH, shared.flipV);
  const double radians = angle * kPi / 180;
  shared.cos = std::cos(radians);
  shared.sin = std::sin(radians);
  const double turned = rotation * kPi / 180;
  shared.boundsCos = std::abs(std::cos(turned));
  shared.boundsSin = std::abs(std::sin(turned));
  for (int end = 0; end < 2; ++end) {
    const EndKeys& keys = kEndKeys[end];
    if (style.Get(keys.x))
      shared.constraint[end] = PinPoint{style.Number(keys.x, 0.5), style.Number(keys.y, 0.5),
                                        style.Number(keys.dx, 0), style.Number(keys.dy, 0)};
  }
  const std::string_view edgeStyle = style.GetOr("edgeStyle", "");
  shared.orthogonal = edgeStyle == "orthogonalEdgeStyle" || edgeStyle == "elbowEdgeStyle";
  const bool invisible = Lower(style.GetOr("strokeColor", "")) == "none";
  // Dots, ovals and diamonds at a wire's ends are how some draw a wire's end or a junction;
  // only pointed heads make an arrow.
  const auto arrow = [&](std::string_view key, std::string_view fallback) {
    const std::string head = Lower(style.GetOr(key, fallback));
    return !head.empty() && head != "none" && head != "oval" && head != "dot" && head != "circle" &&
           head != "diamond" && head != "diamondthin";
  };
  const bool annotation = arrow("startArrow", "none") && arrow("endArrow", "classic");
  shared.drawnLine = !invisible && !annotation;
  return shared;
}

}  // namespace

SharedStyle& PageCells::StyleOf(std::string_view text) {
  const auto [it, added] = styleByText_.try_emplace(text, nullptr);
  if (added) {
    SharedStyle& shared = styles_.emplace_back();
    shared.style = Style(text);
    it->second = &Describe(shared);
  }
  return *it->second;
}

const Part* PageCells::PartOf(SharedStyle& shared, double width, double height,
                              std::string_view label) {
  if (shared.partKnown) return shared.part;
  std::optional<Part> part = ElectricalPart(shared.style, width, height, label, texts_);
  const Part* kept = part ? &parts_.emplace_back(std::move(*part)) : nullptr;
  // A part told by the cell's size or label is the cell's own.
  if (!PartDependsOnSize(shared.style)) {
    shared.part = kept;
    shared.partKnown = true;
  }
  return kept;
}

// A text of the tree as it is kept: a view into the original text, else a copy.
std::string_view PageCells::Keep(const char* value) {
  const std::size_t length = std::strlen(value);
  if (length == 0) return {};
  if (const auto original = source_.Original(value, length)) return *original;
  return decoded_.emplace_back(value, length);
}

void PageCells::Fail(const Cell& cell, const std::string& what) const {
  throw DrawingError(where_ + ": cell " + Quoted(Shown(cell.id)) + ": " + what);
}

void PageCells::ParseCell(const CellTree& tree, std::size_t node, std::size_t wrapper) {
  Cell& cell = cells_.emplace_back();
  LinkIds& ids = linkIds_.emplace_back();
  const bool wrapped = wrapper != CellTree::kNoElement;
  // One walk over the attributes; a wrapper's id and label stand for the cell's.
  std::string_view style;
  for (const CellTree::Attribute& attribute : tree.Attributes(node)) {
    const std::string_view name = attribute.name;
    const std::string_view value = attribute.value;
    if (Is(name, "id")) {
      if (!wrapped) cell.id = value;
    } else if (Is(name, "value")) {
      if (!wrapped) cell.label = value;
    } else if (Is(name, "style")) {
      style = value;
    } else if (Is(name, "parent")) {
      ids.parent = value;
    } else if (Is(name, "source")) {
      ids.source = value;
    } else if (Is(name, "target")) {
      ids.target = value;
    } else if (Is(name, "vertex")) {
      cell.vertex = Is(value, "1");
    } else if (Is(name, "edge")) {
      cell.edge = Is(value, "1");
    } else if (Is(name, "visible")) {
      cell.hidden = Is(value, "0");
    }
  }
  cell.shared = &StyleOf(style);
  if (wrapped) ParseWrapper(tree, wrapper, cell);
  ParseGeometry(tree, node, cell);
}

// A <UserObject> or <object>: the cell's id, label and placeholders, and the rest of its
// attributes as the cell's properties.
void PageCells::ParseWrapper(const CellTree& tree, std::size_t wrapper, Cell& cell) {
  cell.id = tree.First(wrapper, "id");
  cell.label = tree.First(wrapper, "label");
  cell.placeholders = Is(tree.First(wrapper, "placeholders"), "1");
  for (const CellTree::Attribute& attribute : tree.Attributes(wrapper)) {
    const std::string_view name = attribute.name;
    // Tracewright's own layer is findings about the drawing, never drawing.
    if (name == kLayerAttribute) cell.hidden = true;
    if (Is(name, "id") || Is(name, "label") || Is(name, "placeholders") || Is(name, "tooltip") ||
        Is(name, "link") || Is(name, "tags") || name == kLayerAttribute)
      continue;
    if (cell.props == kNone) {
      cell.props = props_.size();
      props_.emplace_back();
    }
    props_[cell.props].emplace_back(std::string(name), std::string(attribute.value));
  }
}

// The box, end points and bend points of the cell's geometry (the last cell parsed).
void PageCells::ParseGeometry(const CellTree& tree, std::size_t node, Cell& cell) {
  // The first <mxGeometry> child with any attribute as="geometry".
  std::size_t geometry = CellTree::kNoElement;
  for (std::size_t child = tree.FirstChild(node);
       child != CellTree::kNoElement && geometry == CellTree::kNoElement;
       child = tree.Next(child)) {
    if (!Is(tree.Name(child), "mxGeometry")) continue;
    for (const CellTree::Attribute& attribute : tree.Attributes(child))
      if (Is(attribute.name, "as") && Is(attribute.value, "geometry")) geometry = child;
  }
  if (geometry == CellTree::kNoElement) return;
  const std::size_t firstPoint = points_.size();
  for (const CellTree::Attribute& attribute : tree.Attributes(geometry)) {
    const std::string_view name = attribute.name;
    if (Is(name, "x")) cell.box.x = Number(attribute.value);
    if (Is(name, "y")) cell.box.y = Number(attribute.value);
    if (Is(name, "width")) cell.box.w = Number(attribute.value);
    if (Is(name, "height")) cell.box.h = Number(attribute.value);
  }
  const auto pointOf = [&](std::size_t element) {
    return Pt{Number(tree.First(element, "x")), Number(tree.First(element, "y"))};
  };
  for (std::size_t child = tree.FirstChild(geometry); child != CellTree::kNoElement;
       child = tree.Next(child)) {
    const std::string_view as = tree.First(child, "as");
    if (Is(as, "sourcePoint") || Is(as, "targetPoint")) {
      if (cell.endPoints == kNone) {
        cell.endPoints = endPoints_.size();
        endPoints_.emplace_back();
      }
      endPoints_[cell.endPoints][Is(as, "sourcePoint") ? 0 : 1] = pointOf(child);
    }
    if (Is(as, "points"))
      for (std::size_t point = tree.FirstChild(child); point != CellTree::kNoElement;
           point = tree.Next(point))
        if (Is(tree.Name(point), "mxPoint")) points_.push_back(pointOf(point));
  }
  linkIds_.back().points = points_.size() - firstPoint;
}

void PageCells::AddCell(const CellTree& tree) {
  // A <mxCell>, or a wrapper (<UserObject>, <object>) around one: its first <mxCell> child.
  if (Is(tree.Name(0), "mxCell")) {
    ParseCell(tree, 0, CellTree::kNoElement);
    return;
  }
  for (std::size_t child = tree.FirstChild(0); child != CellTree::kNoElement;
       child = tree.Next(child))
    if (Is(tree.Name(child), "mxCell")) {
      ParseCell(tree, child, 0);
      return;
    }
}

void PageCells::Reserve(std::size_t count) {
  // Lists sized to the page and written from start to end: 2 MiB pages spare most faults.
  cells_.reserve(count);
  AdviseHugePages(cells_);
  linkIds_.reserve(count);
  AdviseHugePages(linkIds_);
  byId_.Reserve(count);
}

// The ids are checked and indexed once all cells are in, in page order (so the first fault
// is the one met first), each slot fetched a few cells ahead.
void PageCells::EndCells() {
  std::size_t at = 0;
  pointStarts_.reserve(cells_.size() + 1);
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    pointStarts_.push_back(at);
    at += linkIds_[i].points;
  }
  pointStarts_.push_back(at);
  byId_.Reserve(cells_.size());
  constexpr std::size_t kAhead = 8;
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    if (i + kAhead < cells_.size()) byId_.Prefetch(cells_[i + kAhead].id);
    const Cell& cell = cells_[i];
    if (cell.id.empty())
      Fail(cell, "a cell without an id (after cell " +
                     Quoted(i == 0 ? "" : Shown(cells_[i - 1].id)) + ")");
    if (byId_.Insert(cell.id, i, cells_) != kNone) Fail(cell, "the id is used by two cells");
  }
}

void PageCells::ParseCells(const pugi::xml_node& root) {
  std::size_t count = 0;
  for (const pugi::xml_node& child : root.children()) count += child.type() == pugi::node_element;
  Reserve(count);
  CellTree tree;
  std::vector<std::pair<pugi::xml_node, std::size_t>> open;  // the elements around the walk
  for (const pugi::xml_node& child : root.children()) {
    if (child.type() != pugi::node_element) continue;
    tree.Clear();
    AddElements(child, tree, open);
    AddCell(tree);
  }
  EndCells();
}

// A cell's elements in document order, as the scanner gives them, values kept beyond the tree;
// walked with a stack of its own, since a file may nest elements a million deep.
void PageCells::AddElements(const pugi::xml_node& top, CellTree& tree,
                            std::vector<std::pair<pugi::xml_node, std::size_t>>& open) {
  const auto enter = [&](const pugi::xml_node& node) {
    const std::size_t element = tree.Open(node.name());
    for (const pugi::xml_attribute& attribute : node.attributes())
      tree.Add(attribute.name(), Keep(attribute.value()));
    open.emplace_back(node, element);
  };
  const auto nextElement = [](pugi::xml_node node) {
    while (node && node.type() != pugi::node_element) node = node.next_sibling();
    return node;
  };
  open.clear();
  enter(top);
  // Each element is entered, then its first child; when it has none left, it closes and its
  // next sibling follows.
  pugi::xml_node next = nextElement(top.first_child());
  while (!open.empty()) {
    if (next) {
      enter(next);
      next = nextElement(next.first_child());
      continue;
    }
    const auto [node, element] = open.back();
    open.pop_back();
    tree.Close(element);
    if (!open.empty()) next = nextElement(node.next_sibling());
  }
}

void PageCells::Link() {
  const auto find = [&](Cell& cell, std::string_view id, const char* role) -> std::size_t {
    if (id.empty()) return kNone;
    const std::size_t found = byId_.Find(id, cells_);
    if (found == kNone)
      Fail(cell,
           std::string("its ") + role + " " + Quoted(Shown(id)) + " is not a cell of the page");
    return found;
  };
  // Cells in a row mostly share their parent (the layer); the terminals are looked up a few
  // cells ahead of their turn, so that their slots are in cache by then.
  constexpr std::size_t kAhead = 8;
  std::string_view lastParentId;
  std::size_t lastParent = kNone;
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    if (i + kAhead < cells_.size() && cells_[i + kAhead].edge) {
      byId_.Prefetch(linkIds_[i + kAhead].source);
      byId_.Prefetch(linkIds_[i + kAhead].target);
    }
    Cell& cell = cells_[i];
    const LinkIds& ids = linkIds_[i];
    if (ids.parent.empty() || ids.parent != lastParentId) {
      lastParent = find(cell, ids.parent, "parent");
      lastParentId = ids.parent;
    }
    cell.parent = lastParent;
    if (cell.parent == kNone && root_ == kNone) root_ = i;
    if (cell.edge) {
      cell.source = find(cell, ids.source, "source");
      cell.target = find(cell, ids.target, "target");
    }
  }
  linkIds_ = {};
  CheckTree();
  ListChildren();
  byId_ = {};  // nothing is found by id once the cells are linked
}

// Parents must form a tree: walk each chain once, marking cells on the way.
void PageCells::CheckTree() {
  std::vector<std::uint8_t> state(cells_.size(), 0);  // 0 new, 1 on the chain, 2 done
  std::vector<std::size_t> chain;
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    chain.clear();
    std::size_t at = i;
    while (at != kNone && state[at] == 0) {
      state[at] = 1;
      chain.push_back(at);
      at = cells_[at].parent;
    }
    if (at != kNone && state[at] == 1) Fail(cells_[at], "its parents form a cycle");
    for (std::size_t c : chain) state[c] = 2;
  }
}

// Children in one list, by parent and then in page order.
void PageCells::ListChildren() {
  std::vector<std::uint32_t> starts(cells_.size() + 1, 0);
  for (const Cell& cell : cells_)
    if (cell.parent != kNone) ++starts[cell.parent + 1];
  for (std::size_t i = 0; i < cells_.size(); ++i) starts[i + 1] += starts[i];
  children_.resize(starts.back());
  std::vector<std::uint32_t> next(starts.begin(), starts.end() - 1);
  for (std::size_t i = 0; i < cells_.size(); ++i)
    if (cells_[i].parent != kNone)
      children_[next[cells_[i].parent]++] = static_cast<std::uint32_t>(i);
  childStarts_ = std::move(starts);
}

void PageCells::Detach(std::string_view text) {
  const auto inside = [&](std::string_view view) {
    return !view.empty() && std::less_equal<>()(text.data(), view.data()) &&
           std::less<>()(view.data(), text.data() + text.size());
  };
  std::size_t size = 0;
  for (const Cell& cell : cells_) {
    if (inside(cell.id)) size += cell.id.size();
    if (inside(cell.label)) size += cell.label.size();
  }
  // Reserved whole, so that the views into it stay where they are.
  ownText_.reserve(size);
  const auto own = [&](std::string_view& view) {
    if (!inside(view)) return;
    const std::size_t at = ownText_.size();
    ownText_.append(view);
    view = std::string_view(ownText_).substr(at, view.size());
  };
  for (Cell& cell : cells_) {
    own(cell.id);
    own(cell.label);
  }
  styleByText_.clear();  // its keys view the text; no style is looked up after the scan
}

// Absolute boxes, visibility and which cells are shapes, parents before children.
void PageCells::Place() {
  std::vector<std::size_t> order;
  order.reserve(cells_.size());
  for (std::size_t i = 0; i < cells_.size(); ++i)
    if (cells_[i].parent == kNone) order.push_back(i);
  // Shapes nest as their cells do, and what reads shapes walks their members in turn: a
  // bound on the depth keeps every such walk short.
  std::vector<std::uint16_t> depth(cells_.size(), 0);
  for (std::size_t k = 0; k < order.size(); ++k) {
    for (std::size_t child : ChildrenOf(order[k])) {
      depth[child] = static_cast<std::uint16_t>(depth[order[k]] + 1);
      if (depth[child] > kMaxCellDepth)
        Fail(cells_[child], "cells nested more than " + std::to_string(kMaxCellDepth) +
                                " levels deep (parents or groups within each other)");
      order.push_back(child);
    }
  }
  depth = {};
  for (std::size_t i : order) {
    Cell& cell = cells_[i];
    const Cell* parent = cell.parent == kNone ? nullptr : &cells_[cell.parent];
    const bool isLayer = parent != nullptr && parent->parent == kNone;
    const bool inLayer = parent != nullptr && !isLayer && IsLayer(cell.parent);
    cell.shown = parent == nullptr || (!cell.hidden && (isLayer || parent->shown));
    Pt origin;
    if (parent && parent->vertex) origin = {parent->box.x, parent->box.y};
    cell.box.x += origin.x;
    cell.box.y += origin.y;
    cell.isShape = cell.shown && (cell.vertex || cell.edge) &&
                   (inLayer || (parent && parent->vertex && parent->isShape && !parent->part));
  }
}

// The label with its placeholders filled. What they add is bounded for the page: a megabyte,
// and as much again as the cells that have them hold.
std::string PageCells::Filled(const Cell& cell) {
  const detail::Props& props = props_[cell.props];
  placeholderBudget_ += cell.label.size();
  for (const auto& [key, value] : props) placeholderBudget_ += key.size() + value.size();
  FilledText filled = FillPlaceholders(cell.label, props, placeholderBudget_);
  if (!filled.fault.empty()) Fail(cell, filled.fault);
  return std::move(filled.text);
}

void PageCells::Classify() {
  for (Cell& cell : cells_) {
    if (!cell.shown) continue;
    const bool filled = cell.placeholders && cell.props != kNone;
    if (filled || cell.shared->html) {
      std::string text = filled ? Filled(cell) : std::string(cell.label);
      cell.text = KeepText(cell.shared->html ? PlainFromHtml(text) : std::move(text));
    } else {
      cell.text = cell.label;
    }
    if (!cell.vertex) continue;
    const std::string& shape = cell.style().ShapeName();
    cell.isText = shape == "text" || cell.style().HasToken("text");
    if (cell.isText || cell.style().HasToken("edgelabel")) continue;
    cell.part = PartOf(*cell.shared, cell.box.w, cell.box.h, cell.text);
    if (!cell.part) continue;
    // A style's own `points` may list any number; the run looks at a symbol's points as pairs.
    if (cell.part->pins.size() > kMaxPins)
      Fail(cell, "its style lists " + std::to_string(cell.part->pins.size()) +
                     " connection points; a symbol may have at most " + std::to_string(kMaxPins));
    // A meter's letter is its symbol, not a label: its designation comes from the shape.
    if (cell.part->role == Role::kElement && shape == "ellipse") cell.text = {};
    for (const PinPoint& pin : cell.part->pins) pins_.push_back(PinPosition(cell, pin));
  }
  // Every pin in place: give each symbol its run of them, in the same order.
  std::size_t at = 0;
  for (Cell& cell : cells_) {
    if (!cell.shown || !cell.vertex || !cell.part) continue;
    cell.pins = std::span<const Pt>(pins_).subspan(at, cell.part->pins.size());
    at += cell.part->pins.size();
  }
}

}  // namespace drafton::drawio
