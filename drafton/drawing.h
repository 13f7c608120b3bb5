#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "drafton/compact_list.h"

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

struct Connect {
  std::string from;
  std::string fromCell;
  std::string to;
  std::string toCell;
  // The places of "from" and "to" when the reader resolved them; readers that leave them
  // unresolved have the names looked up when the drawing opens.
  std::size_t fromShape = kUnresolvedShape;
  std::size_t toShape = kUnresolvedShape;
};

struct PageData {
  std::string name;
  std::vector<ShapeData> shapes;  // top-level, in page order
  std::vector<Connect> connects;  // in the order the glue was made
};

struct DrawingData {
  std::string name;
  std::string filePath;  // the file it was read from; empty for a drawing made in memory
  std::vector<PageData> pages;
  std::size_t activePage = 0;          // index into pages
  std::vector<std::string> selection;  // top-level shape names of the active page
  // The places of the selected shapes on the active page, one for each name, when the
  // reader resolved them; else empty, and the names are looked up when the drawing opens.
  std::vector<std::size_t> selectedShapes;
};

}  // namespace drafton
