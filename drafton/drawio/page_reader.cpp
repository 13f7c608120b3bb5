#include "drafton/drawio/page_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "drafton/drawio/label_text.h"
#include "drafton/drawio/library.h"
#include "drafton/drawio/style.h"
#include "drafton/model/drawing.h"
#include "drafton/model/huge_pages.h"
#include "model/text.h"
#include "run/string_table.h"

namespace drafton::drawio {
namespace {

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
// The editor rounds pins to whole pixels; ends within this distance meet.
constexpr double kTolerance = 4;
// A free text this close to a symbol's box labels it.
constexpr double kLabelGap = 10;
constexpr double kMmPerPx = 25.4 / 96;
constexpr double kPi = 3.14159265358979323846;
constexpr std::size_t kMaxLabelShown = 40;

struct Pt {
  double x = 0, y = 0;
};

double Distance(Pt a, Pt b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Distance(a, b) <= reach, without the distance where one coordinate alone is too far (the
// distance is never less than either).
bool Within(Pt a, Pt b, double reach) {
  if (std::abs(a.x - b.x) > reach || std::abs(a.y - b.y) > reach) return false;
  return Distance(a, b) <= reach;
}

double DistanceToSegment(Pt p, Pt a, Pt b) {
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

// Pins of different cells within the tolerance of each other: for each pin (items are in page
// order), the later cells' pins it touches, ascending, at partners[starts[k]..starts[k + 1]).
// The pins are sorted into squares twice the tolerance wide and each column of squares walked
// beside the next, which reads memory in order where asking a grid about every pin does not.
struct Touching {
  std::vector<std::uint32_t> starts, partners;
};

template <class Items>
Touching TouchingPins(const Items& items) {
  // A power of two, so that a square's number is the exact floor of a coordinate over it;
  // pins within the tolerance are then in the same or neighbouring squares.
  constexpr double kSquare = 2 * kTolerance;
  struct Key {
    double column, row;
    std::uint32_t item;
  };
  if (items.size() >= UINT32_MAX) throw std::length_error("too many pins");
  std::vector<Key> keys;
  keys.reserve(items.size());
  for (std::size_t k = 0; k < items.size(); ++k) {
    const auto at = items[k].at;
    // A pin off the page (infinite or not a number) is never within reach of another.
    if (std::isfinite(at.x) && std::isfinite(at.y))
      keys.push_back(
          {std::floor(at.x / kSquare), std::floor(at.y / kSquare), static_cast<std::uint32_t>(k)});
  }
  std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    if (a.column != b.column) return a.column < b.column;
    if (a.row != b.row) return a.row < b.row;
    return a.item < b.item;
  });
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
  const auto test = [&](std::uint32_t a, std::uint32_t b) {
    if (items[a].cell == items[b].cell || !Within(items[a].at, items[b].at, kTolerance)) return;
    pairs.emplace_back(std::min(a, b), std::max(a, b));
  };
  const auto columnEnd = [&](std::size_t from) {
    std::size_t end = from;
    while (end < keys.size() && keys[end].column == keys[from].column) ++end;
    return end;
  };
  // Each pair is met once: within a column from its lower pin, across columns from the left.
  for (std::size_t first = 0, end = 0; first < keys.size(); first = end) {
    end = columnEnd(first);
    // Where adding one no longer changes the number, no two distinct coordinates are near.
    const bool next = end < keys.size() && keys[end].column == keys[first].column + 1;
    const std::size_t nextEnd = next ? columnEnd(end) : end;
    std::size_t across = end;
    for (std::size_t u = first; u < end; ++u) {
      const Key& a = keys[u];
      for (std::size_t v = u + 1; v < end && keys[v].row <= a.row + 1; ++v)
        test(a.item, keys[v].item);
      while (across < nextEnd && keys[across].row < a.row - 1) ++across;
      for (std::size_t v = across; v < nextEnd && keys[v].row <= a.row + 1; ++v)
        test(a.item, keys[v].item);
    }
  }
  Touching touching;
  touching.starts.assign(items.size() + 1, 0);
  for (const auto& pair : pairs) ++touching.starts[pair.first + 1];
  for (std::size_t k = 0; k < items.size(); ++k) touching.starts[k + 1] += touching.starts[k];
  touching.partners.resize(pairs.size());
  std::vector<std::uint32_t> fill(touching.starts.begin(), touching.starts.end() - 1);
  for (const auto& pair : pairs) touching.partners[fill[pair.first]++] = pair.second;
  for (std::size_t k = 0; k < items.size(); ++k)
    std::sort(touching.partners.begin() + touching.starts[k],
              touching.partners.begin() + touching.starts[k + 1]);
  return touching;
}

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

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// `text` is `word`: a comparison of known length, which the compiler does inline.
template <std::size_t N>
bool Is(std::string_view text, const char (&word)[N]) {
  return text.size() == N - 1 && std::memcmp(text.data(), word, N - 1) == 0;
}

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

// The style keys of an edge's source end (0) and target end (1).
struct EndKeys {
  std::string_view x, y, dx, dy;
};
constexpr EndKeys kEndKeys[2] = {{"exitX", "exitY", "exitDx", "exitDy"},
                                 {"entryX", "entryY", "entryDx", "entryDy"}};

// Cells by id: open addressing over one flat table of (hash, cell) pairs, so that a page of
// a million cells costs no node per id and a lookup mostly one probe.
class IdIndex {
 public:
  void Reserve(std::size_t count) {
    std::size_t size = 16;
    while (size < 2 * count) size *= 2;
    if (size > slots_.size()) Rehash(size);
  }
  // The cell that already has this id, or kNone once `cell` is entered under it.
  std::size_t Insert(std::string_view id, std::size_t cell, const std::vector<Cell>& cells) {
    if (2 * (used_ + 1) > slots_.size()) Rehash(std::max<std::size_t>(16, 2 * slots_.size()));
    const std::uint32_t hash = HashOf(id);
    for (std::size_t at = hash & (slots_.size() - 1);; at = (at + 1) & (slots_.size() - 1)) {
      Slot& slot = slots_[at];
      if (slot.cell == kNone) {
        slot = {hash, cell};
        ++used_;
        return kNone;
      }
      if (slot.hash == hash && cells[slot.cell].id == id) return slot.cell;
    }
  }
  void Prefetch(std::string_view id) const {
    if (!slots_.empty() && !id.empty())
      __builtin_prefetch(&slots_[HashOf(id) & (slots_.size() - 1)]);
  }
  std::size_t Find(std::string_view id, const std::vector<Cell>& cells) const {
    if (slots_.empty()) return kNone;
    const std::uint32_t hash = HashOf(id);
    for (std::size_t at = hash & (slots_.size() - 1);; at = (at + 1) & (slots_.size() - 1)) {
      const Slot& slot = slots_[at];
      if (slot.cell == kNone) return kNone;
      if (slot.hash == hash && cells[slot.cell].id == id) return slot.cell;
    }
  }

 private:
  // The low half of the id's hash is enough to place it and to skip most other ids.
  static std::uint32_t HashOf(std::string_view id) {
    return static_cast<std::uint32_t>(std::hash<std::string_view>{}(id));
  }
  struct Slot {
    std::uint32_t hash = 0;
    Index32 cell;
  };
  void Rehash(std::size_t size) {
    std::vector<Slot> old(size);
    old.swap(slots_);
    for (const Slot& slot : old) {
      if (slot.cell == kNone) continue;
      std::size_t at = slot.hash & (size - 1);
      while (slots_[at].cell != kNone) at = (at + 1) & (size - 1);
      slots_[at] = slot;
    }
  }
  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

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

// One element of a page's <root> (a cell, or a wrapper around one) with what lies in it:
// elements in document order with their attributes, values decoded. Built from the XML tree
// or straight from the text; the cells are read from it the same way either way.
class CellTree {
 public:
  static constexpr std::size_t kNoElement = std::numeric_limits<std::size_t>::max();
  struct Attribute {
    std::string_view name, value;
  };

  void Clear() {
    elements_.clear();
    attributes_.clear();
    open_ = kNoElement;
  }
  // An element's attributes are added after it is opened and before its first child.
  std::size_t Open(std::string_view name) {
    elements_.push_back({name, attributes_.size(), attributes_.size(), 0, open_});
    open_ = elements_.size() - 1;
    return open_;
  }
  void Add(std::string_view name, std::string_view value) {
    attributes_.push_back({name, value});
    elements_[open_].attributeEnd = attributes_.size();
  }
  void Close(std::size_t element) {
    elements_[element].end = elements_.size();
    open_ = elements_[element].parent;
  }

  std::string_view Name(std::size_t element) const { return elements_[element].name; }
  std::span<const Attribute> Attributes(std::size_t element) const {
    const Element& e = elements_[element];
    return std::span<const Attribute>(attributes_)
        .subspan(e.attributes, e.attributeEnd - e.attributes);
  }
  // The first attribute of that name, as the tree's lookups give it; empty when absent.
  template <std::size_t N>
  std::string_view First(std::size_t element, const char (&name)[N]) const {
    for (const Attribute& attribute : Attributes(element))
      if (Is(attribute.name, name)) return attribute.value;
    return {};
  }
  std::size_t FirstChild(std::size_t element) const {
    return element + 1 < elements_[element].end ? element + 1 : kNoElement;
  }
  std::size_t Next(std::size_t element) const {
    const std::size_t parent = elements_[element].parent;
    if (parent == kNoElement) return kNoElement;
    return elements_[element].end < elements_[parent].end ? elements_[element].end : kNoElement;
  }

 private:
  struct Element {
    std::string_view name;
    std::size_t attributes, attributeEnd;  // places in attributes_
    std::size_t end;                       // one past its last descendant
    std::size_t parent;
  };
  std::vector<Element> elements_;
  std::vector<Attribute> attributes_;
  std::size_t open_ = kNoElement;
};

}  // namespace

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
  const auto arrow = [&](std::string_view key, std::string_view fallback) {
    return Lower(style.GetOr(key, fallback)) != "none" && !style.GetOr(key, fallback).empty();
  };
  const bool annotation = arrow("startArrow", "none") && arrow("endArrow", "classic");
  shared.drawnLine = !invisible && !annotation;
  return shared;
}

class PageCells {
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
  PageResult Read(const std::string& pageName, NameCounter& counter);

 private:
  // A text of the tree as it is kept: a view into the original text, else a copy.
  std::string_view Keep(const char* value) {
    const std::size_t length = std::strlen(value);
    if (length == 0) return {};
    if (const auto original = source_.Original(value, length)) return *original;
    return decoded_.emplace_back(value, length);
  }
  [[noreturn]] void Fail(const Cell& cell, const std::string& what) const {
    throw DrawingError(where_ + ": cell " + Quoted(Shown(cell.id)) + ": " + what);
  }
  void ParseCells(const pugi::xml_node& root);
  void ParseCell(const CellTree& tree, std::size_t node, std::size_t wrapper);
  void Place();
  bool IsLayer(std::size_t i) const {
    return cells_[i].parent != kNone && cells_[cells_[i].parent].parent == kNone;
  }
  void Classify();
  Pt PinPosition(const Cell& cell, const PinPoint& pin) const;
  void RouteEdges();
  void RouteEdge(Cell& edge);
  std::optional<Pt> Anchor(const Cell& edge, int end) const;
  void MatchLooseEnds();
  struct Grid;
  // For each of some points, the items of a grid's question about it: those of the point's
  // slot, then the catch-all ones.
  struct Listed {
    std::vector<std::uint32_t> rankOfPoint;    // by point: its slot's number, if any lists
    std::vector<std::uint32_t> starts, items;  // by slot's number
    std::vector<std::size_t> wide;
    std::span<const std::uint32_t> Of(std::size_t point) const {
      if (rankOfPoint.empty()) return {};
      const std::uint32_t rank = rankOfPoint[point];
      return std::span<const std::uint32_t>(items).subspan(starts[rank],
                                                           starts[rank + 1] - starts[rank]);
    }
  };
  template <class EachBox>
  static Listed ListedNear(const Grid& grid, const std::vector<Pt>& points, EachBox eachBox);
  void JoinTouching();
  void LabelFromTexts();
  void Build(PageResult& result, NameCounter& counter);
  // Into a page's shapes or a group's members.
  template <class Shapes>
  void AddShape(std::size_t index, Shapes& into, NameCounter& counter, PageResult& result);
  static void Select(PageResult& result, const std::string& name, std::size_t place);
  void AddSyntheticWire(std::size_t a, const std::string& aCell, std::size_t b,
                        const std::string& bCell, Pt at);

  // A spatial hash of boxes, filled first and then asked: the items whose boxes (grown by
  // the tolerance) may cover a point. Filling keeps each item's run of grid cells; the first
  // question seals them into one flat array, slots by a hash of the grid cell. Cells that
  // share a slot only add candidates, which every caller checks by distance; an item is
  // listed once per slot, in the order added.
  struct Grid {
    double size = 32;
    static std::uint64_t Key(std::int64_t ix, std::int64_t iy) {
      return (static_cast<std::uint64_t>(ix) << 32) ^ static_cast<std::uint32_t>(iy);
    }
    std::int64_t Index(double v) const {
      return static_cast<std::int64_t>(std::floor(std::clamp(v, -1e12, 1e12) / size));
    }
    // The grid cells a box covers, grown by the tolerance; nothing for a box so large that it
    // would fill the grid, which goes into the catch-all list instead.
    struct Cover {
      std::int64_t x0, y0, x1, y1;
      std::size_t Count() const { return static_cast<std::size_t>((x1 - x0 + 1) * (y1 - y0 + 1)); }
    };
    std::optional<Cover> Covers(const Box& b) const {
      const Cover cover{Index(b.x - kTolerance), Index(b.y - kTolerance),
                        Index(b.x + b.w + kTolerance), Index(b.y + b.h + kTolerance)};
      if ((cover.x1 - cover.x0 + 1) * (cover.y1 - cover.y0 + 1) > 4096) return std::nullopt;
      return cover;
    }
    void Add(const Box& b, std::size_t item) {
      const std::optional<Cover> cover = Covers(b);
      if (!cover) {
        wide.push_back(item);
        return;
      }
      // Items are kept in 32 bits, as the sealed array holds them.
      if (item >= kNoItem) throw std::length_error("too many grid items");
      runs.push_back({cover->x0, cover->y0, static_cast<std::uint32_t>(item),
                      static_cast<std::uint16_t>(cover->x1 - cover->x0),
                      static_cast<std::uint16_t>(cover->y1 - cover->y0)});
      entryCount += cover->Count();
    }
    // The slot of a grid cell, and of a point, in a grid of `entries` entries: a question
    // about the point lists the items with a cell in that slot (then the catch-all list), so
    // the same lists can be made without the grid.
    static std::size_t MaskFor(std::size_t entries) {
      std::size_t slots = 1;
      while (slots < entries) slots *= 2;
      return slots - 1;
    }
    static std::size_t SlotIn(std::size_t mask, std::int64_t ix, std::int64_t iy) {
      return Hashed(Key(ix, iy)) & mask;
    }
    std::size_t PointSlotIn(std::size_t slotMask, Pt p) const {
      return SlotIn(slotMask, Index(p.x), Index(p.y));
    }
    void Reserve(std::size_t count) { runs.reserve(count); }
    template <typename Visit>
    void Near(Pt p, Visit visit) const {
      if (!sealed && !(expected && Expects(SlotOf(p)))) Seal();
      if (sealed) {
        if (!starts.empty()) {
          const std::size_t slot = SlotOf(p);
          for (std::size_t k = starts[slot]; k < starts[slot + 1]; ++k)
            if (items[k] != kNoItem) visit(std::size_t{items[k]});
        }
      } else {
        const std::size_t at = RankOf(SlotOf(p));
        for (std::size_t k = starts[at]; k < starts[at + 1]; ++k)
          if (items[k] != kNoItem) visit(std::size_t{items[k]});
      }
      for (std::size_t item : wide) visit(item);
    }
    // Asks for a later question's slot, then (nearer to it) for its items: a run of
    // questions then seldom waits for memory.
    void FetchSlot(Pt p) const {
      if (!sealed && !expected) Seal();
      if (sealed && !starts.empty()) __builtin_prefetch(&starts[SlotOf(p)]);
    }
    void FetchItems(Pt p) const {
      if (sealed && !starts.empty()) __builtin_prefetch(items.data() + starts[SlotOf(p)]);
    }
    // The points the next questions will be about, when they are few beside the entries:
    // only their slots are then laid out (each slot's list exactly as sealing gives it),
    // instead of every entry at a random place. A question about another point seals the
    // grid whole, so answers never depend on this.
    void Expect(const std::vector<Pt>& points) const {
      if (sealed || entryCount == 0 || entryCount >= UINT32_MAX || 8 * points.size() > entryCount)
        return;
      SizeSlots();
      const std::size_t words = (mask >> 6) + 1;
      askedBits.assign(words, 0);
      for (Pt p : points) {
        const std::size_t slot = SlotOf(p);
        askedBits[slot >> 6] |= std::uint64_t{1} << (slot & 63);
      }
      askedRank.assign(words, 0);
      std::uint32_t asked = 0;
      for (std::size_t w = 0; w < words; ++w) {
        askedRank[w] = asked;
        asked += static_cast<std::uint32_t>(std::popcount(askedBits[w]));
      }
      starts.assign(std::size_t{asked} + 1, 0);
      EachSlot([&](std::size_t slot, std::uint32_t) {
        if (Expects(slot)) ++starts[RankOf(slot) + 1];
      });
      for (std::size_t a = 0; a < asked; ++a) starts[a + 1] += starts[a];
      std::vector<std::uint32_t> next(starts.begin(), starts.end() - 1);
      items.assign(starts.back(), kNoItem);
      EachSlot([&](std::size_t slot, std::uint32_t item) {
        if (!Expects(slot)) return;
        const std::size_t at = RankOf(slot);
        if (next[at] > starts[at] && items[next[at] - 1] == item) return;
        items[next[at]++] = item;
      });
      expected = true;
    }

   public:
    std::vector<std::size_t> wide;

   private:
    struct Run {
      std::int64_t x0, y0;
      std::uint32_t item;
      std::uint16_t dx, dy;  // the run covers x0..x0+dx, y0..y0+dy
    };
    std::size_t SlotOf(Pt p) const { return Slot(Key(Index(p.x), Index(p.y))); }
    static std::size_t Hashed(std::uint64_t key) {
      key ^= key >> 33;
      key *= 0xff51afd7ed558ccdULL;
      key ^= key >> 33;
      return static_cast<std::size_t>(key);
    }
    std::size_t Slot(std::uint64_t key) const { return Hashed(key) & mask; }
    template <typename Each>
    void EachSlot(Each each) const {
      for (const Run& run : runs)
        for (std::int64_t ix = run.x0; ix <= run.x0 + run.dx; ++ix)
          for (std::int64_t iy = run.y0; iy <= run.y0 + run.dy; ++iy)
            each(Slot(Key(ix, iy)), run.item);
    }
    bool Expects(std::size_t slot) const { return (askedBits[slot >> 6] >> (slot & 63)) & 1; }
    std::size_t RankOf(std::size_t slot) const {
      const std::uint64_t below = askedBits[slot >> 6] & ((std::uint64_t{1} << (slot & 63)) - 1);
      return askedRank[slot >> 6] + static_cast<std::size_t>(std::popcount(below));
    }
    void SizeSlots() const { mask = MaskFor(entryCount); }
    void Seal() const {
      sealed = true;
      expected = false;
      askedBits = {};
      askedRank = {};
      if (entryCount == 0) {
        starts = {};
        items = {};
        return;
      }
      // Places are kept in 32 bits, half the memory of 64-bit ones.
      if (entryCount >= UINT32_MAX) throw std::length_error("too many grid entries");
      SizeSlots();
      const std::size_t slots = mask + 1;
      starts.assign(slots + 1, 0);
      EachSlot([&](std::size_t slot, std::uint32_t) { ++starts[slot + 1]; });
      for (std::size_t s = 0; s < slots; ++s) starts[s + 1] += starts[s];
      std::vector<std::uint32_t> next(starts.begin(), starts.end() - 1);
      items.assign(entryCount, kNoItem);
      EachSlot([&](std::size_t slot, std::uint32_t item) {
        // An item's cells are added together, so a repeat in a slot is its last entry.
        if (next[slot] > starts[slot] && items[next[slot] - 1] == item) return;
        items[next[slot]++] = item;
      });
      runs = {};
    }

    static constexpr std::uint32_t kNoItem = UINT32_MAX;
    mutable std::vector<Run> runs;
    std::size_t entryCount = 0;
    mutable std::vector<std::uint32_t> starts, items;
    mutable std::size_t mask = 0;
    mutable bool sealed = false;
    // While only expected points are laid out: which slots (a bit each) and, by the count of
    // expected slots before each word, where a slot's list is in starts.
    mutable bool expected = false;
    mutable std::vector<std::uint64_t> askedBits;
    mutable std::vector<std::uint32_t> askedRank;
  };

  // A segment of a wire's path, with the ends of that path.
  struct Segment {
    std::size_t edge;
    Pt a, b;
    Pt first, last;
    bool NearEnd(Pt p, double reach) const {
      return Distance(first, p) <= reach || Distance(last, p) <= reach;
    }
  };

  const std::string where_;
  TextSource source_;  // the copy is gone once the cells are taken
  std::deque<std::string> decoded_;
  const tw::StringTable& texts_;
  // Styles by their text and what electrical part each one is: a drawing has few distinct
  // styles, so a cell's costs a lookup instead of a parse, and its part a pointer.
  std::deque<SharedStyle> styles_;
  std::unordered_map<std::string_view, SharedStyle*> styleByText_;
  std::deque<Part> parts_;
  SharedStyle& StyleOf(std::string_view text) {
    const auto [it, added] = styleByText_.try_emplace(text, nullptr);
    if (added) {
      SharedStyle& shared = styles_.emplace_back();
      shared.style = Style(text);
      it->second = &Describe(shared);
    }
    return *it->second;
  }
  const Part* PartOf(SharedStyle& shared, double width, double height) {
    if (shared.partKnown) return shared.part;
    std::optional<Part> part = ElectricalPart(shared.style, width, height, texts_);
    const Part* kept = part ? &parts_.emplace_back(std::move(*part)) : nullptr;
    // A part told by the cell's size is the cell's own.
    if (!PartDependsOnSize(shared.style)) {
      shared.part = kept;
      shared.partKnown = true;
    }
    return kept;
  }
  std::vector<Cell> cells_;
  std::vector<std::array<std::optional<Pt>, 2>> endPoints_;  // see Cell::endPoints
  std::vector<Props> props_;                                 // see Cell::props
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
  std::deque<std::string> madeTexts_;  // texts that differ from labels
  std::string ownText_;                // ids and labels, once the text they were read from is gone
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
  IdIndex byId_;
  std::size_t root_ = kNone;
  struct Synthetic {
    std::size_t a, b;
    std::string aCell, bCell;
    Pt at;
  };
  std::vector<Synthetic> synthetic_;
  std::vector<std::size_t> places_;  // by cell: its place on the page (see Connect), once built
  std::size_t nextPlace_ = 0;
};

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
  if (wrapped) {
    cell.id = tree.First(wrapper, "id");
    cell.label = tree.First(wrapper, "label");
    cell.placeholders = Is(tree.First(wrapper, "placeholders"), "1");
    for (const CellTree::Attribute& attribute : tree.Attributes(wrapper)) {
      const std::string_view name = attribute.name;
      if (Is(name, "id") || Is(name, "label") || Is(name, "placeholders") || Is(name, "tooltip") ||
          Is(name, "link") || Is(name, "tags"))
        continue;
      if (cell.props == kNone) {
        cell.props = props_.size();
        props_.emplace_back();
      }
      props_[cell.props].emplace_back(std::string(name), std::string(attribute.value));
    }
  }
  // The first <mxGeometry> child with any attribute as="geometry".
  std::size_t geometry = CellTree::kNoElement;
  for (std::size_t child = tree.FirstChild(node);
       child != CellTree::kNoElement && geometry == CellTree::kNoElement;
       child = tree.Next(child)) {
    if (!Is(tree.Name(child), "mxGeometry")) continue;
    for (const CellTree::Attribute& attribute : tree.Attributes(child))
      if (Is(attribute.name, "as") && Is(attribute.value, "geometry")) geometry = child;
  }
  if (geometry != CellTree::kNoElement) {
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
    ids.points = points_.size() - firstPoint;
  }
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
  // Elements only, as the scanner gives them; values kept beyond the tree.
  const auto add = [&](const auto& self, const pugi::xml_node& node) -> void {
    const std::size_t element = tree.Open(node.name());
    for (const pugi::xml_attribute& attribute : node.attributes())
      tree.Add(attribute.name(), Keep(attribute.value()));
    for (const pugi::xml_node& child : node.children())
      if (child.type() == pugi::node_element) self(self, child);
    tree.Close(element);
  };
  for (const pugi::xml_node& child : root.children()) {
    if (child.type() != pugi::node_element) continue;
    tree.Clear();
    add(add, child);
    AddCell(tree);
  }
  EndCells();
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
  // Parents must form a tree: walk each chain once, marking cells on the way.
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
  // Children in one list, by parent and then in page order.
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
  byId_ = {};  // nothing is found by id once the cells are linked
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
  for (std::size_t k = 0; k < order.size(); ++k)
    for (std::size_t child : ChildrenOf(order[k])) order.push_back(child);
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

Pt PageCells::PinPosition(const Cell& cell, const PinPoint& pin) const {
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

void PageCells::Classify() {
  for (Cell& cell : cells_) {
    if (!cell.shown) continue;
    const bool filled = cell.placeholders && cell.props != kNone;
    if (filled || cell.shared->html) {
      std::string text(cell.label);
      if (filled) {
        for (const auto& [key, value] : props_[cell.props]) {
          const std::string marker = "%" + key + "%";
          for (std::size_t at = text.find(marker); at != std::string::npos;
               at = text.find(marker, at + value.size()))
            text.replace(at, marker.size(), value);
        }
      }
      cell.text = KeepText(cell.shared->html ? PlainFromHtml(text) : std::move(text));
    } else {
      cell.text = cell.label;
    }
    if (!cell.vertex) continue;
    const std::string& shape = cell.style().ShapeName();
    cell.isText = shape == "text" || cell.style().HasToken("text");
    if (cell.isText || cell.style().HasToken("edgelabel")) continue;
    cell.part = PartOf(*cell.shared, cell.box.w, cell.box.h);
    if (!cell.part) continue;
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

// Where an edge's end is fixed by its terminal, before any routing.
std::optional<Pt> PageCells::Anchor(const Cell& edge, int end) const {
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

void PageCells::RouteEdge(Cell& edge) {
  const Cell* parent = edge.parent == kNone ? nullptr : &cells_[edge.parent];
  const bool nested = parent && parent->vertex && parent->parent != kNone;
  std::vector<Pt>& bends = bends_;
  bends.clear();
  for (Pt p : PointsOf(static_cast<std::size_t>(&edge - cells_.data())))
    bends.push_back({p.x + (nested ? parent->box.x : 0), p.y + (nested ? parent->box.y : 0)});
  Pt ends[2];
  for (int end = 0; end < 2; ++end) {
    const std::size_t terminal = end == 0 ? edge.source : edge.target;
    const std::optional<Pt> anchor = Anchor(edge, end);
    const std::optional<Pt> other = Anchor(edge, 1 - end);
    const Pt toward = !bends.empty() ? (end == 0 ? bends.front() : bends.back())
                      : other        ? *other
                                     : Pt{};
    Pt at = anchor.value_or(toward);
    EndGlue& glue = edge.ends[end];
    if (terminal != kNone && cells_[terminal].shown) {
      std::size_t owner = terminal;
      // A small child vertex of a symbol acts as its pin.
      if (!cells_[owner].part && cells_[owner].parent != kNone && cells_[cells_[owner].parent].part)
        owner = cells_[owner].parent;
      const Cell& t = cells_[owner];
      const bool constrained = owner == terminal && edge.shared->constraint[end].has_value();
      if (t.edge) {
        glue = {Glue::kWireSegment, owner, 0};
      } else if (t.part && (t.part->role == Role::kJunction || t.part->role == Role::kTerminal)) {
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
    }
    ends[end] = at;
  }
  std::vector<Pt>& path = routed_;
  path.clear();
  path.push_back(ends[0]);
  for (Pt p : bends) path.push_back(p);
  path.push_back(ends[1]);
  // Orthogonal routers store no elbows: put them back where the router draws them.
  if (edge.shared->orthogonal) {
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
    // The elbows go straight into the page's paths; the path as drawn is in `path`.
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
  } else {
    paths_.insert(paths_.end(), path.begin(), path.end());
  }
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

// For each point, the items a grid question about it would list, in the same order (the
// items with a cell in the point's slot, ascending, each once; then the catch-all ones),
// found by two walks over the items instead of a grid of all of them: a drawing has far fewer
// junction dots than pins and segments. The lists are kept once for each slot that points
// fall in, as the grid keeps them, so that many points in one slot cost no more memory.
// `eachBox(visit)` gives visit(item, box) in item order.
template <class EachBox>
PageCells::Listed PageCells::ListedNear(const Grid& grid, const std::vector<Pt>& points,
                                        EachBox eachBox) {
  Listed listed;
  if (points.empty()) return listed;
  std::size_t entries = 0;
  eachBox([&](std::size_t item, const Box& box) {
    const std::optional<Grid::Cover> cover = grid.Covers(box);
    if (!cover) {
      listed.wide.push_back(item);
      return;
    }
    // The same limits as the grid's.
    if (item >= UINT32_MAX) throw std::length_error("too many grid items");
    entries += cover->Count();
  });
  if (entries == 0) return listed;
  if (entries >= UINT32_MAX) throw std::length_error("too many grid entries");
  const std::size_t mask = Grid::MaskFor(entries);
  // The points' slots, a bit each, and by the count of such slots before each word, each
  // point's slot numbered among them.
  const std::size_t words = (mask >> 6) + 1;
  std::vector<std::uint64_t> asked(words, 0);
  for (Pt p : points) {
    const std::size_t slot = grid.PointSlotIn(mask, p);
    asked[slot >> 6] |= std::uint64_t{1} << (slot & 63);
  }
  std::vector<std::uint32_t> rankBefore(words, 0);
  std::uint32_t ranks = 0;
  for (std::size_t w = 0; w < words; ++w) {
    rankBefore[w] = ranks;
    ranks += static_cast<std::uint32_t>(std::popcount(asked[w]));
  }
  const auto rankOf = [&](std::size_t slot) {
    const std::uint64_t below = asked[slot >> 6] & ((std::uint64_t{1} << (slot & 63)) - 1);
    return rankBefore[slot >> 6] + static_cast<std::uint32_t>(std::popcount(below));
  };
  listed.rankOfPoint.reserve(points.size());
  for (Pt p : points) listed.rankOfPoint.push_back(rankOf(grid.PointSlotIn(mask, p)));
  // At most one entry for each cell of an item, as in the grid.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> found;  // slot's number, item
  eachBox([&](std::size_t item, const Box& box) {
    const std::optional<Grid::Cover> cover = grid.Covers(box);
    if (!cover) return;
    for (std::int64_t ix = cover->x0; ix <= cover->x1; ++ix)
      for (std::int64_t iy = cover->y0; iy <= cover->y1; ++iy) {
        const std::size_t slot = Grid::SlotIn(mask, ix, iy);
        if (((asked[slot >> 6] >> (slot & 63)) & 1) == 0) continue;
        found.emplace_back(rankOf(slot), static_cast<std::uint32_t>(item));
      }
  });
  // By slot, in the order found; an item with two cells in one slot is listed once.
  listed.starts.assign(std::size_t{ranks} + 1, 0);
  for (const auto& entry : found) ++listed.starts[entry.first + 1];
  for (std::size_t r = 0; r < ranks; ++r) listed.starts[r + 1] += listed.starts[r];
  listed.items.resize(found.size());
  {
    std::vector<std::uint32_t> next(listed.starts.begin(), listed.starts.end() - 1);
    for (const auto& entry : found) listed.items[next[entry.first]++] = entry.second;
  }
  std::size_t kept = 0, begin = 0;
  for (std::size_t r = 0; r < ranks; ++r) {
    const std::size_t end = listed.starts[r + 1];
    listed.starts[r] = static_cast<std::uint32_t>(kept);
    for (std::size_t t = begin; t < end; ++t)
      if (t == begin || listed.items[t] != listed.items[kept - 1])
        listed.items[kept++] = listed.items[t];
    begin = end;
  }
  listed.starts[ranks] = static_cast<std::uint32_t>(kept);
  listed.items.resize(kept);
  return listed;
}

void PageCells::MatchLooseEnds() {
  Grid pins, shapes, ends, segments;
  // Pins and ends carry their place, so that a question touches no cell it then rejects.
  struct PinItem {
    std::size_t cell, pin;
    Pt at;
  };
  std::vector<PinItem> pinItems;
  std::vector<Segment> segmentItems;
  std::vector<std::pair<std::size_t, int>> endItems;
  // At most every pin.
  pinItems.reserve(pins_.size());
  // Dots and wire ends are only asked for loose ends; a drawing glued by its terminals
  // throughout needs neither grid. The pins' and segments' grids are filled only for loose
  // ends and bends: the dots' questions are answered without them.
  const bool loose = std::any_of(cells_.begin(), cells_.end(), [](const Cell& cell) {
    return cell.candidate &&
           (cell.ends[0].kind == Glue::kUnglued || cell.ends[1].kind == Glue::kUnglued);
  });
  if (loose) pins.Reserve(pins_.size());
  // Each segment of a wire's path, in page order: the segments' items.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> segmentRefs;  // edge, point
  const auto boxOf = [](Pt a, Pt b) {
    return Box{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(a.x - b.x), std::abs(a.y - b.y)};
  };
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    const Cell& cell = cells_[i];
    if (cell.part && cell.shown) {
      const bool dot = cell.part->role == Role::kJunction || cell.part->role == Role::kTerminal;
      if (dot) {
        if (loose) shapes.Add(cell.box, i);
      } else {
        for (std::size_t p = 0; p < cell.pins.size(); ++p) {
          if (loose) pins.Add({cell.pins[p].x, cell.pins[p].y, 0, 0}, pinItems.size());
          pinItems.push_back({i, p, cell.pins[p]});
        }
      }
    }
    if (cell.candidate) {
      for (int end = 0; end < 2 && loose; ++end) {
        const Pt p = end == 0 ? cell.path.front() : cell.path.back();
        ends.Add({p.x, p.y, 0, 0}, endItems.size());
        endItems.emplace_back(i, end);
      }
      for (std::size_t k = 1; k < cell.path.size(); ++k)
        segmentRefs.emplace_back(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(k));
    }
  }
  const auto segmentOf = [&](std::size_t item) {
    const auto [edge, k] = segmentRefs[item];
    const std::span<const Pt> path = cells_[edge].path;
    return Segment{edge, path[k - 1], path[k], path.front(), path.back()};
  };
  const auto fillSegments = [&] {
    segmentItems.reserve(segmentRefs.size());
    segments.Reserve(segmentRefs.size());
    for (std::size_t item = 0; item < segmentRefs.size(); ++item) {
      const Segment& s = segmentItems.emplace_back(segmentOf(item));
      segments.Add(boxOf(s.a, s.b), item);
    }
  };
  if (loose) fillSegments();
  for (std::size_t i = 0; i < cells_.size() && loose; ++i) {
    Cell& cell = cells_[i];
    if (!cell.candidate) continue;
    for (int end = 0; end < 2; ++end) {
      EndGlue& glue = cell.ends[end];
      if (glue.kind != Glue::kUnglued) continue;
      const Pt q = end == 0 ? cell.path.front() : cell.path.back();
      double best = kTolerance;
      pins.Near(q, [&](std::size_t item) {
        const auto [c, p, at] = pinItems[item];
        const double d = Distance(at, q);
        if (d <= best) {
          best = d;
          glue = {Glue::kPin, c, p};
        }
      });
      if (glue.kind != Glue::kUnglued) continue;
      shapes.Near(q, [&](std::size_t c) {
        if (glue.kind == Glue::kUnglued && cells_[c].box.Contains(q, kTolerance))
          glue = {Glue::kShape, c, 0};
      });
      if (glue.kind != Glue::kUnglued) continue;
      // Loose ends that meet join the later wire to the earlier one, so that no pair is glued
      // twice.
      ends.Near(q, [&](std::size_t item) {
        const auto [c, e] = endItems[item];
        if (c >= i || glue.kind != Glue::kUnglued) return;
        const Pt p = e == 0 ? cells_[c].path.front() : cells_[c].path.back();
        if (Distance(p, q) <= kTolerance) glue = {Glue::kWireEnd, c, static_cast<std::size_t>(e)};
      });
      if (glue.kind != Glue::kUnglued) continue;
      segments.Near(q, [&](std::size_t item) {
        const Segment& s = segmentItems[item];
        if (s.edge == i || glue.kind != Glue::kUnglued || s.NearEnd(q, kTolerance)) return;
        if (DistanceToSegment(q, s.a, s.b) <= kTolerance) glue = {Glue::kWireSegment, s.edge, 0};
      });
    }
  }
  // An edge is a wire when an end meets something, or something meets it.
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

  // Which cells are wires, in a byte each, for the questions below.
  std::vector<std::uint8_t> wires(cells_.size());
  for (std::size_t i = 0; i < cells_.size(); ++i) wires[i] = cells_[i].wire;

  // A bend of one wire on another's segment (wires drawn over each other) joins them.
  std::vector<Pt> expected;
  for (const Cell& cell : cells_)
    if (cell.wire)
      for (std::size_t k = 1; k + 1 < cell.path.size(); ++k) expected.push_back(cell.path[k]);
  if (!expected.empty()) {
    if (!loose) fillSegments();
    segments.Expect(expected);
  }
  for (std::size_t i = 0; i < cells_.size() && !expected.empty(); ++i) {
    const Cell& cell = cells_[i];
    if (!cell.wire) continue;
    std::vector<std::size_t> joined;
    for (std::size_t k = 1; k + 1 < cell.path.size(); ++k) {
      const Pt q = cell.path[k];
      segments.Near(q, [&](std::size_t item) {
        const Segment& s = segmentItems[item];
        if (s.edge <= i || !wires[s.edge]) return;
        if (std::find(joined.begin(), joined.end(), s.edge) != joined.end()) return;
        if (DistanceToSegment(q, s.a, s.b) > kTolerance) return;
        joined.push_back(s.edge);
        AddSyntheticWire(i, "PinX", s.edge, "PinX", q);
      });
    }
  }

  // Junction dots on a pin or a wire's path, and pins of symbols that touch, in page order.
  const auto isDot = [&](const Cell& cell) {
    return cell.part->role == Role::kJunction || cell.part->role == Role::kTerminal;
  };
  // The dots' questions are answered all at once, and so are the pins that touch.
  std::vector<Pt> dots;
  for (const Cell& cell : cells_)
    if (cell.part && cell.shown && isDot(cell)) dots.push_back(cell.box.Centre());
  const Listed nearPins = ListedNear(pins, dots, [&](const auto& visit) {
    for (std::size_t item = 0; item < pinItems.size(); ++item)
      visit(item, Box{pinItems[item].at.x, pinItems[item].at.y, 0, 0});
  });
  const Listed nearSegments = ListedNear(segments, dots, [&](const auto& visit) {
    std::size_t item = 0;
    for (const Cell& cell : cells_)
      if (cell.candidate)
        for (std::size_t k = 1; k < cell.path.size(); ++k)
          visit(item++, boxOf(cell.path[k - 1], cell.path[k]));
  });
  dots = {};
  const Touching touching = TouchingPins(pinItems);
  std::size_t pinAsk = 0, dotAsk = 0;  // pins and dots are asked in the order they were listed
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    const Cell& cell = cells_[i];
    if (!cell.part || !cell.shown) continue;
    if (isDot(cell)) {
      const Pt centre = cell.box.Centre();
      const std::size_t d = dotAsk++;
      const bool small = std::max(cell.box.w, cell.box.h) <= 12;
      const double reach = small ? std::max(cell.box.w, cell.box.h) / 2 + kTolerance : kTolerance;
      const auto pin = [&](std::size_t item) {
        const auto [c, p, at] = pinItems[item];
        if (Within(at, centre, reach))
          AddSyntheticWire(i, "Connections.X1", c, "Connections.X" + std::to_string(p + 1), centre);
      };
      for (std::size_t item : nearPins.Of(d)) pin(item);
      for (std::size_t item : nearPins.wide) pin(item);
      std::vector<std::size_t> joined;
      const auto segment = [&](std::size_t item) {
        const Segment s = segmentOf(item);
        if (!wires[s.edge] || std::find(joined.begin(), joined.end(), s.edge) != joined.end())
          return;
        // A wire ending at the dot is glued to it, or to the pin the dot sits on.
        if (s.NearEnd(centre, reach)) return;
        if (DistanceToSegment(centre, s.a, s.b) > reach) return;
        joined.push_back(s.edge);
        AddSyntheticWire(i, "Connections.X1", s.edge, "PinX", centre);
      };
      for (std::size_t item : nearSegments.Of(d)) segment(item);
      for (std::size_t item : nearSegments.wide) segment(item);
      continue;
    }
    for (std::size_t p = 0; p < cell.pins.size(); ++p) {
      const std::size_t u = pinAsk++;
      for (std::size_t t = touching.starts[u]; t < touching.starts[u + 1]; ++t) {
        const auto [c, q, at] = pinItems[touching.partners[t]];
        AddSyntheticWire(i, "Connections.X" + std::to_string(p + 1), c,
                         "Connections.X" + std::to_string(q + 1), cell.pins[p]);
      }
    }
  }
}

void PageCells::AddSyntheticWire(std::size_t a, const std::string& aCell, std::size_t b,
                                 const std::string& bCell, Pt at) {
  synthetic_.push_back({a, b, aCell, bCell, at});
}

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
    if (!text.isText || !text.shown || text.text.empty()) continue;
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

void PageCells::Select(PageResult& result, const std::string& name, std::size_t place) {
  result.defaultSelection.push_back(name);
  result.defaultPlaces.push_back(place);
}

template <class Shapes>
void PageCells::AddShape(std::size_t index, Shapes& into, NameCounter& counter,
                         PageResult& result) {
  Cell& cell = cells_[index];
  // Places count depth first with a group before its members, the order of these calls.
  places_[index] = nextPlace_++;
  ShapeData shape;
  ShapeGeometry& geometry = shape.EditGeometry();
  geometry.sourceId = std::string(cell.id);
  shape.text = std::string(cell.text);
  geometry.textDrawnApart = cell.textFromTexts;
  const int serial = counter.next++;
  if (cell.edge) {
    shape.name = Numbered(cell.wire ? "Wire" : "Line", serial);
    shape.oneD = true;
    shape.hasLine = true;
    geometry.begin = {cell.path.front().x * kMmPerPx, cell.path.front().y * kMmPerPx};
    geometry.end = {cell.path.back().x * kMmPerPx, cell.path.back().y * kMmPerPx};
    for (std::size_t k = 1; k + 1 < cell.path.size(); ++k)
      geometry.bends.push_back({cell.path[k].x * kMmPerPx, cell.path[k].y * kMmPerPx});
    if (cell.wire) Select(result, shape.name, places_[index]);
  } else {
    if (cell.part) {
      shape.name = Numbered(cell.part->kind, serial);
      Select(result, shape.name, places_[index]);
    } else if (cell.isText) {
      shape.name = Numbered("Text", serial);
    } else {
      shape.name = Numbered(cell.style().HasToken("group") ? "Group" : "Shape", serial);
    }
    shape.hasBox = true;
    const Box bounds = cell.Bounds();
    geometry.at = {bounds.x * kMmPerPx, bounds.y * kMmPerPx};
    geometry.size = {bounds.w * kMmPerPx, bounds.h * kMmPerPx};
    shape.connectionPoints.reserve(cell.pins.size());
    for (Pt pin : cell.pins) {
      shape.connectionPoints.push_back({bounds.w > 0 ? (pin.x - bounds.x) / bounds.w : 0,
                                        bounds.h > 0 ? (pin.y - bounds.y) / bounds.h : 0});
    }
    if (cell.part && (cell.part->role == Role::kJunction))
      shape.cells.push_back(
          {texts_.Get(tw::text_id::kJunctionCell), cell.box.Centre().x * kMmPerPx});
    static const Props kNoProps;
    for (const auto& [key, value] : cell.props == kNone ? kNoProps : props_[cell.props]) {
      double number = 0;
      const char* begin = value.data();
      const char* end = begin + value.size();
      const auto [ptr, ec] = std::from_chars(begin, end, number);
      CellValue v = (!value.empty() && ec == std::errc() && ptr == end && std::isfinite(number))
                        ? CellValue(number)
                        : CellValue(value);
      shape.cells.push_back({"Prop." + key + ".Value", std::move(v)});
    }
    if (!cell.part) {
      for (std::size_t child : ChildrenOf(index))
        if (cells_[child].isShape) AddShape(child, shape.members, counter, result);
    }
  }
  into.push_back(std::move(shape));
}

void PageCells::Build(PageResult& result, NameCounter& counter) {
  places_.assign(cells_.size(), kUnresolvedShape);
  // An edge's label children are its text.
  for (Cell& cell : cells_) {
    if (!cell.vertex || cell.parent == kNone || !cells_[cell.parent].edge || cell.text.empty())
      continue;
    Cell& edge = cells_[cell.parent];
    if (edge.text.empty()) edge.text = cell.text;
  }
  // The model's lists sized up front: a million shapes then move no shape twice.
  std::size_t topLevel = 0, selected = 0, glued = 0;
  for (const Cell& cell : cells_) {
    topLevel += cell.isShape && cell.parent != kNone && IsLayer(cell.parent);
    selected += cell.isShape && (cell.edge ? cell.wire : cell.part != nullptr);
    if (cell.wire)
      for (const EndGlue& glue : cell.ends) glued += glue.kind != Glue::kUnglued;
  }
  result.page.shapes.reserve(topLevel + synthetic_.size());
  result.page.connects.reserve(glued + 2 * synthetic_.size());
  result.defaultSelection.reserve(selected + synthetic_.size());
  result.defaultPlaces.reserve(selected + synthetic_.size());
  AdviseHugePages(result.page.shapes);
  AdviseHugePages(result.page.connects);
  AdviseHugePages(result.defaultSelection);
  AdviseHugePages(result.defaultPlaces);
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    const Cell& cell = cells_[i];
    if (cell.isShape && cell.parent != kNone && IsLayer(cell.parent))
      AddShape(i, result.page.shapes, counter, result);
  }
  const auto built = [&](std::size_t cell) { return places_[cell] != kUnresolvedShape; };
  GlueCellTable glueCells(result.page.glueCells);
  const auto connect = [&](std::size_t from, std::string_view fromCell, std::size_t to,
                           std::string_view toCell) {
    result.page.connects.push_back({ShapeEnd::At(static_cast<std::uint32_t>(from)),
                                    ShapeEnd::At(static_cast<std::uint32_t>(to)),
                                    glueCells.IndexOf(fromCell), glueCells.IndexOf(toCell)});
  };
  const auto toCell = [&](const EndGlue& glue) -> std::string {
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
  };
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    const Cell& cell = cells_[i];
    if (!cell.wire || !built(i)) continue;
    for (int end = 0; end < 2; ++end) {
      const EndGlue& glue = cell.ends[end];
      if (glue.kind == Glue::kUnglued || !built(glue.cell)) continue;
      connect(places_[i], end == 0 ? "BeginX" : "EndX", places_[glue.cell], toCell(glue));
    }
  }
  for (const Synthetic& join : synthetic_) {
    if (!built(join.a) || !built(join.b)) continue;
    ShapeData wire;
    wire.name = Numbered("Wire", counter.next++);
    wire.oneD = true;
    wire.hasLine = true;
    wire.EditGeometry().begin =
        wire.EditGeometry().end = {join.at.x * kMmPerPx, join.at.y * kMmPerPx};
    const std::size_t place = nextPlace_++;
    connect(place, "BeginX", places_[join.a], join.aCell);
    connect(place, "EndX", places_[join.b], join.bCell);
    Select(result, wire.name, place);
    result.page.shapes.push_back(std::move(wire));
  }
}

PageResult PageCells::Read(const std::string& pageName, NameCounter& counter) {
  Place();
  Classify();
  RouteEdges();
  MatchLooseEnds();
  LabelFromTexts();
  PageResult result;
  result.page.name = pageName;
  Build(result, counter);
  return result;
}

namespace {

// Reads the plain form of a drawing the editor writes: elements with attributes and blanks
// between them, an optional XML declaration in front. Anything else (comments, text,
// CDATA, a doctype, a byte order mark, a compressed page, odd spacing in a tag) stops it,
// and the caller reads the file through the XML tree instead. Every document it accepts is
// well-formed, and it reads the same elements and values the tree would.
class Scanner {
 public:
  Scanner(std::string_view text, const std::string& source, const tw::StringTable& texts)
      : text_(text), source_(source), texts_(texts) {}

  std::optional<ScannedPages> Run() {
    if (text_.starts_with("\xEF\xBB\xBF")) return std::nullopt;
    SkipBlanks();
    if (text_.substr(at_).starts_with("<?xml") && at_ + 5 < text_.size() && Blank(text_[at_ + 5])) {
      const std::size_t end = text_.find("?>", at_);
      if (end == std::string_view::npos) return std::nullopt;
      at_ = end + 2;
      SkipBlanks();
    }
    const std::string_view root = PeekName();
    if (root == "mxGraphModel") {
      if (!Model("Page-1")) return std::nullopt;
    } else if (root == "mxfile") {
      if (!File()) return std::nullopt;
    } else {
      return std::nullopt;
    }
    SkipBlanks();
    if (at_ != text_.size() || pages_.cells.empty()) return std::nullopt;
    // The whole text is well-formed: faults of cells now count, page by page.
    for (std::size_t i = 0; i < pages_.cells.size(); ++i) {
      if (faults_[i]) std::rethrow_exception(faults_[i]);
      pages_.cells[i]->Link();
    }
    return std::move(pages_);
  }

 private:
  static bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
  // What a byte of a value may be besides plain text, so that a value is scanned with one
  // look-up a byte.
  enum ValueByte : std::uint8_t { kPlain = 0, kEnds = 1, kDecoded = 2, kQuote = 4 };
  static constexpr std::array<std::uint8_t, 256> kValueBytes = [] {
    std::array<std::uint8_t, 256> bytes{};
    bytes['<'] = bytes['\0'] = kEnds;
    bytes['&'] = bytes['\r'] = bytes['\n'] = bytes['\t'] = kDecoded;
    bytes['"'] = bytes['\''] = kQuote;
    return bytes;
  }();
  // The bytes a name may start with (1) or hold after that (2, and those of 1).
  static constexpr std::array<std::uint8_t, 256> kNameBytes = [] {
    std::array<std::uint8_t, 256> bytes{};
    for (int c = 0; c < 256; ++c) {
      const bool start = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
      const bool inner = (c >= '0' && c <= '9') || c == '-' || c == '.';
      bytes[static_cast<std::size_t>(c)] = start ? 3 : inner ? 2 : 0;
    }
    return bytes;
  }();
  // The first byte at or after `at` that is not plain value text (or `size`, or a place
  // shortly before it), sixteen bytes at a time: most values are long runs of plain text.
  static std::size_t PlainUntil(const char* text, std::size_t size, std::size_t at) {
#if defined(__SSE2__)
    const __m128i specials[] = {_mm_set1_epi8('<'),  _mm_set1_epi8('\0'), _mm_set1_epi8('&'),
                                _mm_set1_epi8('\r'), _mm_set1_epi8('\n'), _mm_set1_epi8('\t'),
                                _mm_set1_epi8('"'),  _mm_set1_epi8('\'')};
    while (at + 16 <= size) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
      __m128i hits = _mm_cmpeq_epi8(bytes, specials[0]);
      for (std::size_t k = 1; k < std::size(specials); ++k)
        hits = _mm_or_si128(hits, _mm_cmpeq_epi8(bytes, specials[k]));
      const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
      if (mask != 0) return at + static_cast<std::size_t>(std::countr_zero(mask));
      at += 16;
    }
#else
    (void)text;
    (void)size;
#endif
    return at;
  }
  static bool NameStart(char c) { return kNameBytes[static_cast<unsigned char>(c)] & 1; }
  static bool NameChar(char c) { return kNameBytes[static_cast<unsigned char>(c)] != 0; }
  void SkipBlanks() {
    std::size_t at = at_;
    while (at < text_.size() && Blank(text_[at])) ++at;
    at_ = at;
  }
  bool AtClose() const {
    return at_ + 1 < text_.size() && text_[at_] == '<' && text_[at_ + 1] == '/';
  }
  // The name of the element starting here, or nothing.
  std::string_view PeekName() const {
    if (at_ >= text_.size() || text_[at_] != '<') return {};
    std::size_t end = at_ + 1;
    if (end >= text_.size() || !NameStart(text_[end])) return {};
    while (end < text_.size() && NameChar(text_[end])) ++end;
    return text_.substr(at_ + 1, end - at_ - 1);
  }

  // A value as the tree decodes it (references, line ends and blanks), by parsing the same
  // attribute alone.
  std::optional<std::string> Decode(std::string_view raw, char quote) {
    std::string element = "<a v=";
    element += quote;
    element += raw;
    element += quote;
    element += "/>";
    if (!decoder_.load_buffer(element.data(), element.size(), pugi::parse_default,
                              pugi::encoding_utf8))
      return std::nullopt;
    return std::string(decoder_.first_child().attribute("v").value());
  }

  // A start tag here into `tree`; `empty` when it closes itself. Decoded values are kept
  // by `keep`, or by the scanner when nothing keeps them beyond the tag.
  bool StartTag(CellTree& tree, PageCells* keep, std::size_t& element, bool& empty) {
    const std::string_view name = PeekName();
    if (name.empty()) return false;
    at_ += 1 + name.size();
    element = tree.Open(name);
    while (true) {
      if (at_ >= text_.size()) return false;
      char c = text_[at_];
      if (c == '>') {
        ++at_;
        empty = false;
        return true;
      }
      if (c == '/') {
        if (at_ + 1 >= text_.size() || text_[at_ + 1] != '>') return false;
        at_ += 2;
        empty = true;
        return true;
      }
      if (!Blank(c)) return false;
      SkipBlanks();
      if (at_ >= text_.size()) return false;
      c = text_[at_];
      if (c == '>' || c == '/') continue;
      if (!NameStart(c)) return false;
      const std::size_t nameAt = at_;
      std::size_t nameEnd = at_;
      while (nameEnd < text_.size() && NameChar(text_[nameEnd])) ++nameEnd;
      at_ = nameEnd;
      const std::string_view attribute = text_.substr(nameAt, at_ - nameAt);
      if (at_ + 1 >= text_.size() || text_[at_] != '=') return false;
      const char quote = text_[at_ + 1];
      if (quote != '"' && quote != '\'') return false;
      at_ += 2;
      const std::size_t valueAt = at_;
      bool decode = false;
      // Locals, so that the position stays in a register through a long value.
      const char* const text = text_.data();
      const std::size_t size = text_.size();
      std::size_t at = at_;
      for (;; ++at) {
        at = PlainUntil(text, size, at);
        if (at >= size) return false;
        const char v = text[at];
        const std::uint8_t kind = kValueBytes[static_cast<unsigned char>(v)];
        if (kind == kPlain) continue;
        if (v == quote) break;
        if (kind == kEnds) return false;
        decode |= kind == kDecoded;
      }
      at_ = at;
      std::string_view value = text_.substr(valueAt, at_ - valueAt);
      ++at_;
      if (decode) {
        std::optional<std::string> decoded = Decode(value, quote);
        if (!decoded) return false;
        value =
            keep ? keep->KeepCopy(std::move(*decoded)) : kept_.emplace_back(std::move(*decoded));
      }
      tree.Add(attribute, value);
    }
  }

  bool EndTag(std::string_view name) {
    if (!AtClose()) return false;
    at_ += 2;
    if (!text_.substr(at_).starts_with(name)) return false;
    at_ += name.size();
    SkipBlanks();
    if (at_ >= text_.size() || text_[at_] != '>') return false;
    ++at_;
    return true;
  }

  // An element and all it holds; blanks between elements, nothing else.
  bool Element(CellTree& tree, PageCells* keep, int depth) {
    std::size_t element = 0;
    bool empty = false;
    if (!StartTag(tree, keep, element, empty)) return false;
    if (!empty) {
      while (true) {
        SkipBlanks();
        if (AtClose()) {
          if (!EndTag(tree.Name(element))) return false;
          break;
        }
        if (depth >= kMaxDepth || PeekName().empty()) return false;
        if (!Element(tree, keep, depth + 1)) return false;
      }
    }
    tree.Close(element);
    return true;
  }

  bool File() {
    CellTree tag;
    std::size_t element = 0;
    bool empty = false;
    if (!StartTag(tag, nullptr, element, empty) || empty) return false;
    while (true) {
      SkipBlanks();
      if (AtClose()) return EndTag("mxfile");
      if (PeekName() != "diagram") return false;
      tag.Clear();
      if (!StartTag(tag, nullptr, element, empty) || empty) return false;
      std::string name(tag.First(element, "name"));
      if (name.empty()) name = "Page-" + std::to_string(pages_.cells.size() + 1);
      SkipBlanks();
      if (PeekName() != "mxGraphModel" || !Model(name)) return false;
      SkipBlanks();
      if (!EndTag("diagram")) return false;
    }
  }

  // A <mxGraphModel> with its <root>, read into a page named from `rawName`.
  bool Model(const std::string& rawName) {
    CellTree tag;
    std::size_t element = 0;
    bool empty = false;
    if (!StartTag(tag, nullptr, element, empty) || empty) return false;
    SkipBlanks();
    tag.Clear();
    if (PeekName() != "root" || !StartTag(tag, nullptr, element, empty)) return false;
    std::string name = UniquePageName(pages_.names, rawName);
    PageCells* cells =
        pages_.cells
            .emplace_back(new PageCells(source_ + ": page \"" + name + "\"", TextSource{}, texts_))
            .get();
    pages_.names.push_back(std::move(name));
    std::exception_ptr& fault = faults_.emplace_back();
    if (!empty) cells->Reserve(CountCells());
    while (!empty) {
      SkipBlanks();
      if (AtClose()) {
        if (!EndTag("root")) return false;
        break;
      }
      if (PeekName().empty()) return false;
      tree_.Clear();
      if (!Element(tree_, cells, 0)) return false;
      // A fault of a cell waits until the whole text is known to be well-formed.
      if (fault) continue;
      try {
        cells->AddCell(tree_);
      } catch (const DrawingError&) {
        fault = std::current_exception();
      }
    }
    if (!fault) {
      try {
        cells->EndCells();
      } catch (const DrawingError&) {
        fault = std::current_exception();
      }
    }
    SkipBlanks();
    return EndTag("mxGraphModel");
  }

  // At most the number of cells up to the end of this <root>: what to reserve for them. A
  // cell as the editor writes it takes well over a hundred bytes; the cap keeps text that
  // only looks like cells from reserving more than a few times its size.
  std::size_t CountCells() const {
    const std::size_t end = text_.find("</root>", at_);
    const std::string_view page =
        text_.substr(at_, end == std::string_view::npos ? end : end - at_);
    std::size_t count = 0;
    for (std::size_t at = page.find("<mxCell"); at != std::string_view::npos;
         at = page.find("<mxCell", at + 7))
      ++count;
    return std::min(count, page.size() / 100 + 16);
  }

  static constexpr int kMaxDepth = 64;
  std::string_view text_;
  std::size_t at_ = 0;
  const std::string& source_;
  const tw::StringTable& texts_;
  ScannedPages pages_;
  std::vector<std::exception_ptr> faults_;
  CellTree tree_;
  pugi::xml_document decoder_;
  std::deque<std::string> kept_;
};

}  // namespace

std::string UniquePageName(const std::vector<std::string>& taken, const std::string& raw) {
  std::string name = raw;
  // Page names must differ; a repeated one gets a number, as in the editor's tabs.
  for (int n = 2;
       std::any_of(taken.begin(), taken.end(),
                   [&](const std::string& p) { return tw::FoldKey(p) == tw::FoldKey(name); });
       ++n)
    name = raw + " (" + std::to_string(n) + ")";
  return name;
}

std::optional<ScannedPages> ScanPages(std::string_view text, const std::string& source,
                                      const tw::StringTable& texts) {
  return Scanner(text, source, texts).Run();
}

void PageCellsDeleter::operator()(PageCells* cells) const { delete cells; }

PageCellsPtr TakeCells(const RawPage& page, std::string where, const tw::StringTable& texts) {
  PageCellsPtr cells(new PageCells(std::move(where), page.source, texts));
  cells->Take(page.model);
  return cells;
}

void DetachCells(PageCells& cells, std::string_view text) { cells.Detach(text); }

PageResult BuildPage(PageCells& cells, const std::string& pageName, NameCounter& counter) {
  return cells.Read(pageName, counter);
}

}  // namespace drafton::drawio
