#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <optional>
#include <pugixml.hpp>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/hash.h"
#include "base/hash_index.h"
#include "drafton/drawio/cell_tree.h"
#include "drafton/drawio/container.h"
#include "drafton/drawio/geometry.h"
#include "drafton/drawio/library.h"
#include "drafton/drawio/page_reader.h"
#include "drafton/drawio/stable_list.h"
#include "drafton/drawio/style.h"

namespace tw {
class StringTable;
}

// The cell model of a draw.io page: the cells as read, linked by id into a tree, placed on the
// page and told apart, with what the glue passes and the page builder find in them.
namespace drafton::drawio::detail {

inline constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

// A cell's index (or a small number) in 32 bits, kNone kept as kNone: a page has many cells,
// and their links make up much of a cell's record.
class Index32 {
 public:
  Index32() = default;
  Index32(std::size_t value) : value_(Narrow(value)) {}  // NOLINT(google-explicit-constructor)
  operator std::size_t() const { return value_ == kNo ? kNone : value_; }

 private:
  static constexpr std::uint32_t kNo = UINT32_MAX;
  static std::uint32_t Narrow(std::size_t value) {
    if (value == kNone) return kNo;
    if (value >= kNo) throw std::length_error("too many cells");
    return static_cast<std::uint32_t>(value);
  }
  std::uint32_t value_ = kNo;
};

enum class Glue : std::uint8_t { kUnglued, kPin, kShape, kWireEnd, kWireSegment };

struct EndGlue {
  Glue kind = Glue::kUnglued;
  Index32 cell;       // the cell glued to
  Index32 index = 0;  // pin index, or 0/1 for a wire's begin/end
};

// A style text parsed once for every cell that has it, and the part it makes (worked out
// on first use); a drawing has few distinct styles.
struct SharedStyle {
  Style style;
  bool html = false;  // the label is markup
  // How a cell of this style is turned: its pins (direction, rotation, flips) and its box.
  bool upright = false, flipH = false, flipV = false;
  double cos = 1, sin = 0;                // of the pins' angle
  double boundsCos = 1, boundsSin = 0;    // of the rotation alone, as magnitudes
  std::optional<PinPoint> constraint[2];  // an edge's exit (0) and entry (1) points
  bool orthogonal = false;                // an edge routed with elbows
  bool drawnLine = false;                 // an edge that shows and is no arrow
  const Part* part = nullptr;
  bool partKnown = false;
};

// A cell of the page as read. The texts that are views point into the page's original text
// (or, where decoding changed them, into the reader's own copies), which outlive the XML
// tree; a million cells then cost no copies of their ids.
//
// A page may hold a million cells, and each pass walks them all: the record is kept small,
// with what few cells have (end points, properties, bends, children) in lists of the page.
struct Cell {
  std::string_view id;
  Index32 parent, source, target;
  Index32 endPoints;  // its source and target points in the page's list, if it has any
  Index32 props;      // its properties (Edit Data) in the page's list, if it has any
  bool vertex = false, edge = false, hidden = false;
  bool placeholders = false;
  std::string_view label;
  SharedStyle* shared = nullptr;

  // Worked out below.
  bool shown = false;
  bool isShape = false;        // becomes a shape of the page
  bool textFromTexts = false;  // the text was taken from free text cells beside it
  bool isText = false;
  bool candidate = false;  // an edge that may be a wire
  bool wire = false;
  Box box;                     // as read (relative to the parent), then absolute, unrotated
  const Part* part = nullptr;  // shared by the cells with the same style
  // Point lists lie in flat arrays of the page, in cell order; each cell's run of them is
  // set once its list is complete.
  std::span<const Pt> pins;  // absolute pin positions, terminal order
  std::string_view text;     // the label, or a text the page keeps
  std::span<const Pt> path;
  EndGlue ends[2];

  const Style& style() const { return shared->style; }
  // The box on the page: a symbol's turned with it, absolute.
  Box Bounds() const {
    if (!part) return box;
    const Pt centre = box.Centre();
    const double c = shared->boundsCos, s = shared->boundsSin;
    const double w = box.w * c + box.h * s, h = box.w * s + box.h * c;
    return {centre.x - w / 2, centre.y - h / 2, w, h};
  }
};

using Props = std::vector<std::pair<std::string, std::string>>;

// A junction dot or a terminal: glued to as a whole, not by its pins.
inline bool IsDot(const Part& part) {
  return part.role == Role::kJunction || part.role == Role::kTerminal;
}

// Cells by id: open addressing over one flat table of (hash, cell) pairs, so that a page of
// a million cells costs no node per id and a lookup mostly one probe.
class IdIndex {
  // Whether the cell filed under an id's hash has that id.
  struct Same {
    std::string_view id;
    const std::vector<Cell>& cells;
    bool operator()(std::uint32_t cell) const { return cells[cell].id == id; }
  };

 public:
  void Reserve(std::size_t count) { index_.Reserve(count); }
  // The cell that already has this id, or kNone once `cell` is entered under it.
  std::size_t Insert(std::string_view id, std::size_t cell, const std::vector<Cell>& cells) {
    if (cell >= tw::HashIndex::kNone) throw std::length_error("too many cells");
    const std::uint32_t found =
        index_.Insert(tw::TextHash(id), static_cast<std::uint32_t>(cell), Same{id, cells});
    return found == tw::HashIndex::kNone ? kNone : found;
  }
  void Prefetch(std::string_view id) const {
    if (!id.empty()) index_.Prefetch(tw::TextHash(id));
  }
  std::size_t Find(std::string_view id, const std::vector<Cell>& cells) const {
    const std::uint32_t found = index_.Find(tw::TextHash(id), Same{id, cells});
    return found == tw::HashIndex::kNone ? kNone : found;
  }

 private:
  tw::HashIndex index_;
};

// A wire the page implies without drawing it, joining cell `a` at its glue cell `aCell` to
// `b` at `bCell`, at a point.
struct Synthetic {
  std::size_t a, b;
  std::string aCell, bCell;
  Pt at;
  std::string guess;  // why the reader joined them, where the drawing does not say
};

}  // namespace drafton::drawio::detail

namespace drafton::drawio {

// One page's cells and every pass over them, from reading to the page's shapes. The passes
// are members, each group in its own file: parsing, linking, placing and classifying in
// cells.cpp, routing and glue found from geometry in glue_geometry.cpp, the page's shapes in
// page_builder.cpp. The loose-end search and the page builder are classes of their own
// (LooseEnds, Builder), which hold their state only while they run.
class PageCells {
  using Box = detail::Box;
  using Cell = detail::Cell;
  using CellTree = detail::CellTree;
  using EndGlue = detail::EndGlue;
  using Glue = detail::Glue;
  using Index32 = detail::Index32;
  using Pt = detail::Pt;
  using SharedStyle = detail::SharedStyle;
  static constexpr std::size_t kNone = detail::kNone;

 public:
  PageCells(std::string where, const TextSource& source, const tw::StringTable& texts)
      : where_(std::move(where)), source_(source), texts_(texts) {}

  void Take(const pugi::xml_node& model) {
    ParseCells(model.child("root"));
    Link();
  }
  // The scanner's way in: cells one by one, then their end, then the link.
  void Reserve(std::size_t count);
  void AddCell(const CellTree& tree);
  void EndCells();
  void Link();
  void Detach(std::string_view text);
  // A decoded value kept as long as the cells.
  std::string_view KeepCopy(std::string value) { return decoded_.emplace_back(std::move(value)); }
  // Places, classifies, routes and glues the cells, then makes the page (page_builder.cpp).
  PageResult Read(const std::string& pageName, NameCounter& counter);

 private:
  class LooseEnds;
  class Builder;

  // Reading and linking (cells.cpp).
  std::string_view Keep(const char* value);
  [[noreturn]] void Fail(const Cell& cell, const std::string& what) const;
  void ParseCells(const pugi::xml_node& root);
  void AddElements(const pugi::xml_node& top, CellTree& tree,
                   std::vector<std::pair<pugi::xml_node, std::size_t>>& open);
  void ParseCell(const CellTree& tree, std::size_t node, std::size_t wrapper);
  void ParseWrapper(const CellTree& tree, std::size_t wrapper, Cell& cell);
  void ParseGeometry(const CellTree& tree, std::size_t node, Cell& cell);
  void CheckTree();
  void ListChildren();
  SharedStyle& StyleOf(std::string_view text);
  const Part* PartOf(SharedStyle& shared, double width, double height, std::string_view label);

  // Placing and classifying (cells.cpp).
  void Place();
  bool IsLayer(std::size_t i) const {
    return cells_[i].parent != kNone && cells_[cells_[i].parent].parent == kNone;
  }
  void Classify();
  std::string Filled(const Cell& cell);
  Pt PinPosition(const Cell& cell, const PinPoint& pin) const;

  // Routing and glue found from geometry (glue_geometry.cpp).
  void RouteEdges();
  void RouteEdge(Cell& edge);
  Pt EndAt(Cell& edge, int end, const std::vector<Pt>& bends);
  void AddElbows(const Cell& edge, const std::vector<Pt>& path);
  std::optional<Pt> Anchor(const Cell& edge, int end) const;
  void MatchLooseEnds();
  void LabelFromTexts();
  void AddSyntheticWire(std::size_t a, const std::string& aCell, std::size_t b,
                        const std::string& bCell, Pt at, std::string guess = {}) {
    synthetic_.push_back({a, b, aCell, bCell, at, std::move(guess)});
  }
  // A guess about a cell, noted on its shape: "the end on R1's outline taken as its pin".
  void AddCellGuess(std::size_t cell, std::string guess) {
    cellGuesses_.emplace_back(cell, std::move(guess));
  }
  // "cell \"r1\"": a cell as a guess names it.
  std::string CellName(std::size_t cell) const;
  void JoinLeadsInSymbols();

  const std::string where_;
  TextSource source_;  // the copy is gone once the cells are taken
  detail::StableList<std::string> decoded_;
  const tw::StringTable& texts_;
  // Styles by their text and what electrical part each one is: a drawing has few distinct
  // styles, so a cell's costs a lookup instead of a parse, and its part a pointer.
  detail::StableList<SharedStyle> styles_;
  std::unordered_map<std::string_view, SharedStyle*> styleByText_;
  detail::StableList<Part> parts_;
  std::vector<Cell> cells_;
  std::vector<std::array<std::optional<Pt>, 2>> endPoints_;  // see Cell::endPoints
  std::vector<detail::Props> props_;                         // see Cell::props
  // Each cell's children, by parent and then in page order, at children_[childStarts_[i]..
  // childStarts_[i + 1]); and its bend points as read, at points_[pointStarts_[i]..].
  std::vector<std::uint32_t> children_, childStarts_;
  std::vector<Index32> pointStarts_;
  std::span<const std::uint32_t> ChildrenOf(std::size_t i) const {
    return std::span<const std::uint32_t>(children_).subspan(childStarts_[i],
                                                             childStarts_[i + 1] - childStarts_[i]);
  }
  std::span<const Pt> PointsOf(std::size_t i) const {
    return std::span<const Pt>(points_).subspan(pointStarts_[i],
                                                pointStarts_[i + 1] - pointStarts_[i]);
  }
  detail::StableList<std::string> madeTexts_;  // texts that differ from labels
  std::string ownText_;  // ids and labels, once the text they were read from is gone
  std::string_view KeepText(std::string text) {
    return text.empty() ? std::string_view() : madeTexts_.emplace_back(std::move(text));
  }
  // What a cell names by id and how many bend points it has, by cell, until it is linked.
  struct LinkIds {
    std::string_view parent, source, target;
    std::size_t points = 0;
  };
  std::vector<LinkIds> linkIds_;
  std::vector<Pt> points_, pins_, paths_;  // the cells' point lists (see Cell)
  std::vector<Pt> routed_, bends_;         // reused while routing an edge
  std::vector<std::size_t> pathEnds_;      // where each routed edge's path ends in paths_
  detail::IdIndex byId_;
  std::size_t root_ = kNone;
  std::vector<detail::Synthetic> synthetic_;
  std::size_t placeholderBudget_ = std::size_t{1} << 20;  // see Filled
  std::vector<std::pair<std::size_t, std::string>> cellGuesses_;
};

// Where a pin of a symbol lies on the page: asked for every pin and every glued end.
inline PageCells::Pt PageCells::PinPosition(const Cell& cell, const PinPoint& pin) const {
  Box b = cell.box;
  const Pt centre = b.Centre();
  const SharedStyle& look = *cell.shared;
  const bool upright = look.upright;
  if (upright) b = {centre.x - b.h / 2, centre.y - b.w / 2, b.h, b.w};
  if (cell.part && cell.part->fixedAspect && cell.part->stencilWidth > 0 &&
      cell.part->stencilHeight > 0) {
    const double w0 = cell.part->stencilWidth, h0 = cell.part->stencilHeight;
    const double scale = std::min(b.w / w0, b.h / h0);
    b = {centre.x - w0 * scale / 2, centre.y - h0 * scale / 2, w0 * scale, h0 * scale};
  }
  Pt p{b.x + pin.x * b.w + pin.dx, b.y + pin.y * b.h + pin.dy};
  if (look.flipH) p.x = 2 * centre.x - p.x;
  if (look.flipV) p.y = 2 * centre.y - p.y;
  const double c = look.cos, s = look.sin;
  return {centre.x + (p.x - centre.x) * c - (p.y - centre.y) * s,
          centre.y + (p.x - centre.x) * s + (p.y - centre.y) * c};
}

}  // namespace drafton::drawio
