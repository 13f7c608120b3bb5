#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "drafton/model/compact_list.h"

// The stand-in's drawing model: documents with pages, shapes (with members), the glue
// between shapes, and named cells. Plain data; the in-process host serves it.
namespace drafton {

// A drawing that cannot be read. what() names the file and the place in it, for example
// "divider.drafton.json: /pages/0/connects/2/to: no shape named \"Wire.9\" on page \"Page-1\"".
class DrawingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using CellValue = std::variant<double, std::string>;

struct NamedCell {
  std::string name;
  CellValue value;
};

struct Point {
  double x = 0;
  double y = 0;
};

// What only drawing and draw.io use. Kept apart from ShapeData so that shapes without any
// of it (a native drawing's shapes, by far the most in a large file) do not carry its bytes.
struct ShapeGeometry {
  Point at, size;               // when hasBox: 2-D geometry, mm
  Point begin, end;             // when hasLine: 1-D geometry, mm
  std::vector<Point> bends;     // a line's bends from begin to end (mm)
  std::string sourceId;         // the cell id in the file it was read from (draw.io), else empty
  bool textDrawnApart = false;  // text shapes of their own show the text
  // A wire's ends (bit 0 begin, bit 1 end) glued by where they lie, not by the file's glue.
  std::uint8_t endsGluedByGeometry = 0;
};

// Holds a ShapeGeometry only once something is set; copying copies it, and a holder without
// one reads the defaults.
class GeometryHolder {
 public:
  GeometryHolder() = default;
  GeometryHolder(const GeometryHolder& other)
      : geometry_(other.geometry_ ? std::make_unique<ShapeGeometry>(*other.geometry_) : nullptr) {}
  GeometryHolder(GeometryHolder&&) noexcept = default;
  GeometryHolder& operator=(const GeometryHolder& other) {
    if (this != &other) {
      geometry_ = other.geometry_ ? std::make_unique<ShapeGeometry>(*other.geometry_) : nullptr;
    }
    return *this;
  }
  GeometryHolder& operator=(GeometryHolder&&) noexcept = default;
  ~GeometryHolder() = default;

  const ShapeGeometry& Get() const {
    static const ShapeGeometry kNone;
    return geometry_ ? *geometry_ : kNone;
  }
  // Makes the part when the shape has none yet.
  ShapeGeometry& Edit() {
    if (!geometry_) {
      geometry_ = std::make_unique<ShapeGeometry>();
    }
    return *geometry_;
  }
  bool Present() const { return geometry_ != nullptr; }

 private:
  std::unique_ptr<ShapeGeometry> geometry_;
};

struct ShapeData {
  std::string name;
  std::string text;
  // Most shapes have few cells and points or none: lists one pointer wide.
  CompactList<NamedCell> cells;         // in file order
  CompactList<Point> connectionPoints;  // row i gives Connections.X<i+1>/Y<i+1>, fractions
  CompactList<ShapeData> members;       // a group's shapes
  GeometryHolder geometry;              // for drawing and draw.io only
  // The flags together: a drawing holds many shapes.
  bool oneD = false;
  bool hasBox = false;   // "at" and "size" given
  bool hasLine = false;  // "begin" and "end" given

  const ShapeGeometry& Geometry() const { return geometry.Get(); }
  ShapeGeometry& EditGeometry() { return geometry.Edit(); }
};

// A shape's place on its page: its position in the page's shapes taken depth first, a group
// before its members (the first top-level shape is 0).
inline constexpr std::size_t kUnresolvedShape = static_cast<std::size_t>(-1);

// One end of a connect: the place of its shape, or the shape's name as written, kept in its
// page's endNames. A reader gives the place when the name is its shape's own byte for byte;
// a name it left unresolved, or wrote in another letter case, is looked up when the drawing
// opens, and messages quote it as written.
class ShapeEnd {
 public:
  static constexpr std::uint32_t kMaxPlace = (std::uint32_t{1} << 31) - 1;

  constexpr ShapeEnd() = default;
  static constexpr ShapeEnd At(std::uint32_t place) { return ShapeEnd(place); }
  static constexpr ShapeEnd Named(std::uint32_t nameIndex) { return ShapeEnd(nameIndex | kNamed); }

  constexpr bool IsNamed() const { return (bits_ & kNamed) != 0; }
  constexpr std::uint32_t Place() const { return bits_; }                // when not named
  constexpr std::uint32_t NameIndex() const { return bits_ & ~kNamed; }  // when named

  friend constexpr bool operator==(ShapeEnd, ShapeEnd) = default;

 private:
  static constexpr std::uint32_t kNamed = std::uint32_t{1} << 31;
  constexpr explicit ShapeEnd(std::uint32_t bits) : bits_(bits) {}
  std::uint32_t bits_ = 0;
};

// Glue from a cell of one shape to a cell of another. A large page holds a great many, so
// the record is four words: the cells are indices into the page's few distinct glue cells.
struct Connect {
  ShapeEnd from;
  ShapeEnd to;
  std::uint32_t fromCell = 0;  // index into the page's glueCells
  std::uint32_t toCell = 0;

  friend bool operator==(const Connect&, const Connect&) = default;
};

struct PageData {
  std::string name;
  std::vector<ShapeData> shapes;  // top-level, in page order
  std::vector<Connect> connects;  // in the order the glue was made
  // The distinct cell names the connects glue at ("BeginX", "Connections.X1", ...), in the
  // order first met, and the names of connect ends that are not places.
  std::vector<std::string> glueCells;
  std::vector<std::string> endNames;

  // Glue between shapes by their names, looked up when the drawing opens (drawings made in
  // code). Finds each cell name by a scan: for pages with few distinct cells.
  void AddConnect(std::string_view from, std::string_view fromCell, std::string_view to,
                  std::string_view toCell);
  // Glue between the shapes at two places.
  void AddConnect(std::uint32_t fromPlace, std::string_view fromCell, std::uint32_t toPlace,
                  std::string_view toCell);
  const std::string& CellName(std::uint32_t index) const { return glueCells[index]; }
};

// Finds or adds cell names in a page's glueCells. Drawings glue at a handful of cells, which
// a scan finds; past those, a hash table keeps a drawing with many distinct cells linear.
class GlueCellTable {
 public:
  explicit GlueCellTable(std::vector<std::string>& cells);
  std::uint32_t IndexOf(std::string_view name);

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };
  std::vector<std::string>& cells_;
  std::unordered_map<std::string, std::uint32_t, Hash, std::equal_to<>> more_;
};

// A page's shapes by place, depth first.
std::vector<const ShapeData*> ShapesByPlace(const PageData& page);

// The name `end` was written with: the endNames entry of a named end, else the name of the
// shape at its place in `byPlace` (empty when there is none).
std::string_view EndName(const PageData& page, std::span<const ShapeData* const> byPlace,
                         ShapeEnd end);

struct DrawingData {
  std::string name;
  std::string filePath;  // the file it was read from; empty for a drawing made in memory
  std::vector<PageData> pages;
  std::size_t activePage = 0;  // index into pages
  // The selected top-level shapes of the active page, in order, each a place or a name as
  // written (an index into selectionNames), as connect ends are.
  std::vector<ShapeEnd> selection;
  std::vector<std::string> selectionNames;

  // Selects a shape by its name, looked up when the drawing opens (drawings made in code).
  void Select(std::string_view shapeName);
  // The names the selection was written with (a place gives its shape's name).
  std::vector<std::string> SelectedNames() const;
};

}  // namespace drafton
