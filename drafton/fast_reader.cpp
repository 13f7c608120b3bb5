#include "drafton/fast_reader.h"

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <new>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

#include "drafton/cell_values.h"
#include "drafton/huge_pages.h"
#include "drafton/name_index.h"

namespace drafton {
namespace {

namespace od = simdjson::ondemand;
static_assert(kFastReadPadding == simdjson::SIMDJSON_PADDING);

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Groups nested deeper than this are left to the strict reader, which counts JSON levels
// exactly (two per group level) against its own limit.
constexpr int kMaxGroupDepth = 200;

// A member's name as written: the known names hold no escapes, so they are compared with the
// raw text and never copied out. A name written with escapes is not known, and the fast path
// gives up on it.
using Key = od::raw_json_string;

// Thrown at the first thing the fast path does not take; the strict reader then runs.
struct GiveUp {};

[[noreturn]] void Refuse() { throw GiveUp{}; }

// Each known member at most once: a bit per member of the object being read.
class Seen {
 public:
  void Mark(unsigned bit) {
    if (bits_ & (1u << bit)) Refuse();
    bits_ |= 1u << bit;
  }
  bool Has(unsigned bit) const { return (bits_ & (1u << bit)) != 0; }

 private:
  unsigned bits_ = 0;
};

std::string_view Text(od::value value) { return value.get_string(); }

std::string_view NonEmptyText(od::value value) {
  const std::string_view text = Text(value);
  if (text.empty()) Refuse();
  return text;
}

double Number(od::value value) {
  // The strict reader reads an integer "-0" as 0, not -0.0.
  const std::string_view token = value.raw_json_token();
  const double number = value.get_double();
  if (!std::isfinite(number)) Refuse();
  if (number == 0 && std::signbit(number) && token.find_first_of(".eE") == std::string_view::npos) {
    return 0.0;
  }
  return number;
}

Point PointOf(od::value value) {
  od::array items = value.get_array();
  double xy[2];
  std::size_t count = 0;
  for (od::value item : items) {
    if (count == 2) Refuse();
    xy[count++] = Number(item);
  }
  if (count != 2) Refuse();
  return {xy[0], xy[1]};
}

// Glue to a connection point beyond those its target lists: the strict reader's glue check
// names it. A shape that lists none takes any; cells outside "Connections." are the shape
// as a whole or a line's end.
bool LacksPoint(std::uint32_t points, std::string_view cell) {
  if (points == 0 || !cell.starts_with("Connections.")) return false;
  const auto point = ParseConnectionCell(cell);
  return !point || point->row > points;
}

// Connect ends and selected names looked up together: the index overlaps their misses.
constexpr std::size_t kLookupBatch = 64;

// A page's lists are reserved from the bytes left in the text, at a size so small that
// only an odd drawing outgrows it: growing them would move every shape read so far. Pages
// of memory that stay unused are never touched, and all pages together reserve no more
// than the whole text could hold, however many pages it has.
constexpr std::size_t kMinShapeBytes = 64;
constexpr std::size_t kMinConnectBytes = 64;

struct Reservations {
  std::size_t shapes;
  std::size_t connects;
};

template <class Item>
void ReserveFor(std::vector<Item>& items, od::value& value, const char* textEnd,
                std::size_t minBytes, std::size_t& left) {
  const char* at = value.current_location();
  const std::size_t count = std::min(static_cast<std::size_t>(textEnd - at) / minBytes, left);
  try {
    items.reserve(count);
    left -= count;
    AdviseHugePages(items);
  } catch (const std::bad_alloc&) {
    // The list grows as it is read instead.
  } catch (const std::length_error&) {
  }
}

struct PageReader {
  const char* textEnd = nullptr;
  Reservations* reservations = nullptr;
  // Views into the parser's strings, which outlive the page; by place.
  std::vector<std::string_view> names;
  std::vector<bool> topLevel;
  std::vector<std::uint32_t> points;  // how many connection points each shape lists
  NameIndex index;                    // filled once the page's shapes are read

  void Shapes(od::array items, std::vector<ShapeData>& out, bool top, int depth) {
    if (depth > kMaxGroupDepth) Refuse();
    for (od::value item : items) Shape(item.get_object(), out.emplace_back(), top, depth);
  }

  void Shape(od::object object, ShapeData& shape, bool top, int depth) {
    enum : unsigned {
      kName,
      kText,
      kOneD,
      kCells,
      kConnections,
      kShapes,
      kAt,
      kSize,
      kBegin,
      kEnd
    };
    Seen seen;
    std::size_t place = 0;
    for (auto field : object) {
      const Key key = field.key();
      od::value value = field.value();
      if (key == "name") {
        seen.Mark(kName);
        const std::string_view name = NonEmptyText(value);
        place = names.size();
        names.push_back(name);
        topLevel.push_back(top);
        points.push_back(0);
        shape.name = name;
      } else if (key == "text") {
        seen.Mark(kText);
        shape.text = Text(value);
      } else if (key == "oneD") {
        seen.Mark(kOneD);
        shape.oneD = value.get_bool();
      } else if (key == "cells") {
        seen.Mark(kCells);
        Cells(value.get_object(), shape.cells);
      } else if (key == "connections") {
        seen.Mark(kConnections);
        for (od::value row : value.get_array()) shape.connectionPoints.push_back(PointOf(row));
      } else if (key == "shapes") {
        seen.Mark(kShapes);
        // The group's own place comes before its members': its name must be read first.
        if (!seen.Has(kName)) Refuse();
        Shapes(value.get_array(), shape.members, false, depth + 1);
      } else if (key == "at") {
        seen.Mark(kAt);
        shape.at = PointOf(value);
      } else if (key == "size") {
        seen.Mark(kSize);
        shape.size = PointOf(value);
      } else if (key == "begin") {
        seen.Mark(kBegin);
        shape.begin = PointOf(value);
      } else if (key == "end") {
        seen.Mark(kEnd);
        shape.end = PointOf(value);
      } else {
        Refuse();
      }
    }
    if (!seen.Has(kName)) Refuse();
    if (seen.Has(kAt) != seen.Has(kSize) || seen.Has(kBegin) != seen.Has(kEnd)) Refuse();
    shape.hasBox = seen.Has(kAt);
    shape.hasLine = seen.Has(kBegin);
    points[place] = static_cast<std::uint32_t>(shape.connectionPoints.size());
    for (const auto& cell : shape.cells) {
      const auto point = ParseConnectionCell(cell.name);
      if (point && point->row <= shape.connectionPoints.size()) Refuse();
    }
  }

  static void Cells(od::object object, std::vector<NamedCell>& cells) {
    for (auto field : object) {
      const std::string_view name = field.unescaped_key();
      if (name.empty()) Refuse();
      // Shapes hold a handful of cells: a scan finds a repeated name.
      for (const auto& cell : cells) {
        if (cell.name == name) Refuse();
      }
      od::value value = field.value();
      const od::json_type type = value.type();
      if (type == od::json_type::number) {
        cells.push_back({std::string(name), Number(value)});
      } else if (type == od::json_type::string) {
        cells.push_back({std::string(name), std::string(Text(value))});
      } else {
        Refuse();
      }
    }
  }

  // The places of `queries` (kLookupBatch at most); a name without a shape gives up.
  void Places(std::span<const std::string_view> queries, std::span<std::uint32_t> places) const {
    index.FindMany(queries, places);
    for (const std::uint32_t place : places) {
      if (place == NameIndex::kNone) Refuse();
    }
  }

  void Connects(od::array items, std::vector<Connect>& out) {
    for (od::value item : items) {
      enum : unsigned { kFrom, kFromCell, kTo, kToCell };
      Connect& connect = out.emplace_back();
      Seen seen;
      for (auto field : item.get_object()) {
        const Key key = field.key();
        const std::string_view text = NonEmptyText(field.value());
        if (key == "from") {
          seen.Mark(kFrom);
          connect.from = text;
        } else if (key == "fromCell") {
          seen.Mark(kFromCell);
          connect.fromCell = text;
        } else if (key == "to") {
          seen.Mark(kTo);
          connect.to = text;
        } else if (key == "toCell") {
          seen.Mark(kToCell);
          connect.toCell = text;
        } else {
          Refuse();
        }
      }
      if (!(seen.Has(kFrom) && seen.Has(kFromCell) && seen.Has(kTo) && seen.Has(kToCell))) {
        Refuse();
      }
    }
  }

  // Connects may come before the shapes they name, so they are resolved once the page is
  // read; a repeated name gives up, the strict reader names both places.
  void Resolve(std::vector<Connect>& connects) {
    if (!index.InsertMany(names, 0)) Refuse();
    std::array<std::string_view, kLookupBatch> queries;
    std::array<std::uint32_t, kLookupBatch> places;
    for (std::size_t start = 0; start < connects.size(); start += kLookupBatch / 2) {
      const std::size_t count = std::min(kLookupBatch / 2, connects.size() - start);
      for (std::size_t i = 0; i < count; ++i) {
        queries[2 * i] = connects[start + i].from;
        queries[2 * i + 1] = connects[start + i].to;
      }
      Places({queries.data(), 2 * count}, {places.data(), 2 * count});
      for (std::size_t i = 0; i < count; ++i) {
        Connect& connect = connects[start + i];
        connect.fromShape = places[2 * i];
        connect.toShape = places[2 * i + 1];
        if (LacksPoint(points[connect.toShape], connect.toCell)) Refuse();
      }
    }
  }

  PageData Page(od::object object) {
    enum : unsigned { kName, kShapes, kConnects };
    PageData page;
    Seen seen;
    for (auto field : object) {
      const Key key = field.key();
      od::value value = field.value();
      if (key == "name") {
        seen.Mark(kName);
        page.name = NonEmptyText(value);
      } else if (key == "shapes") {
        seen.Mark(kShapes);
        ReserveFor(page.shapes, value, textEnd, kMinShapeBytes, reservations->shapes);
        names.reserve(page.shapes.capacity());
        topLevel.reserve(page.shapes.capacity());
        Shapes(value.get_array(), page.shapes, true, 0);
      } else if (key == "connects") {
        seen.Mark(kConnects);
        ReserveFor(page.connects, value, textEnd, kMinConnectBytes, reservations->connects);
        Connects(value.get_array(), page.connects);
      } else {
        Refuse();
      }
    }
    if (!seen.Has(kName)) Refuse();
    Resolve(page.connects);
    return page;
  }
};

DrawingData Drawing(od::document& document, std::string_view text, const std::string& defaultName) {
  enum : unsigned { kVersion, kName, kActivePage, kSelection, kPages };
  const char* textEnd = text.data() + text.size();
  Reservations reservations{text.size() / kMinShapeBytes, text.size() / kMinConnectBytes};
  DrawingData drawing;
  drawing.name = defaultName;
  std::vector<PageReader> readers;
  std::vector<std::string_view> selection;
  std::string_view activePage;
  Seen seen;
  for (auto field : document.get_object()) {
    const Key key = field.key();
    od::value value = field.value();
    if (key == "drafton") {
      seen.Mark(kVersion);
      if (value.type() != od::json_type::number || value.get_double() != 1) Refuse();
    } else if (key == "name") {
      seen.Mark(kName);
      drawing.name = NonEmptyText(value);
    } else if (key == "activePage") {
      seen.Mark(kActivePage);
      activePage = NonEmptyText(value);
    } else if (key == "selection") {
      seen.Mark(kSelection);
      for (od::value name : value.get_array()) selection.push_back(NonEmptyText(name));
    } else if (key == "pages") {
      seen.Mark(kPages);
      for (od::value page : value.get_array()) {
        PageReader& reader = readers.emplace_back();
        reader.textEnd = textEnd;
        reader.reservations = &reservations;
        drawing.pages.push_back(reader.Page(page.get_object()));
      }
    } else {
      Refuse();
    }
  }
  if (!seen.Has(kVersion) || drawing.pages.empty()) Refuse();

  NameIndex pages;
  for (std::size_t i = 0; i < drawing.pages.size(); ++i) {
    if (pages.Insert(drawing.pages[i].name, static_cast<std::uint32_t>(i))) Refuse();
  }
  if (seen.Has(kActivePage)) {
    const std::uint32_t index = pages.Find(activePage);
    if (index == NameIndex::kNone) Refuse();
    drawing.activePage = index;
  }
  const PageReader& active = readers[drawing.activePage];
  std::vector<bool> selected(active.names.size());
  drawing.selection.reserve(selection.size());
  drawing.selectedShapes.reserve(selection.size());
  std::array<std::uint32_t, kLookupBatch> places;
  for (std::size_t start = 0; start < selection.size(); start += kLookupBatch) {
    const std::size_t count = std::min(kLookupBatch, selection.size() - start);
    active.Places({selection.data() + start, count}, {places.data(), count});
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint32_t place = places[i];
      // Names equal but for letter case share a place: a repeat is a place met twice.
      if (!active.topLevel[place] || selected[place]) Refuse();
      selected[place] = true;
      drawing.selection.emplace_back(selection[start + i]);
      drawing.selectedShapes.push_back(place);
    }
  }
  return drawing;
}

}  // namespace

std::optional<DrawingData> ReadDrawingFast(std::string_view text, std::size_t capacity,
                                           const std::string& defaultName) {
  if (text.starts_with(kByteOrderMark)) {
    text.remove_prefix(kByteOrderMark.size());
    capacity -= kByteOrderMark.size();
  }
  simdjson::padded_string copy;
  if (capacity < text.size() + kFastReadPadding) {
    copy = simdjson::padded_string(text);
    text = copy;
  }
  try {
    od::parser parser;
    od::document document =
        parser.iterate(text.data(), text.size(), text.size() + simdjson::SIMDJSON_PADDING);
    DrawingData drawing = Drawing(document, text, defaultName);
    // Anything but blanks after the value is a fault; at the end there is no location.
    if (!document.current_location().error()) return std::nullopt;
    return drawing;
  } catch (const GiveUp&) {
    return std::nullopt;
  } catch (const simdjson::simdjson_error&) {
    return std::nullopt;
  }
}

}  // namespace drafton
