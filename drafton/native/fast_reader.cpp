#include "drafton/native/fast_reader.h"

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

#include "drafton/model/cell_values.h"
#include "drafton/model/huge_pages.h"
#include "drafton/model/name_index.h"
#include "drafton/native/json_slicer.h"

namespace drafton {
namespace {

using namespace fast_json;

// Groups nested deeper than this are left to the strict reader, which counts JSON levels
// exactly (two per group level) against its own limit.
constexpr int kMaxGroupDepth = 200;

// A member's name as written: the known names hold no escapes, so they are compared with the
// raw text and never copied out. A name written with escapes is not known, and the fast path
// gives up on it.
using Key = od::raw_json_string;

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

// How a glue cell asks for its target's connection points: 0 for cells outside
// "Connections." (the shape as a whole or a line's end), which any target takes; else the
// row it names, or kNoRow for a name that is no connection point at all.
constexpr std::size_t kNoRow = SIZE_MAX;

std::size_t RowAsked(std::string_view cell) {
  if (!cell.starts_with("Connections.")) return 0;
  const auto point = ParseConnectionCell(cell);
  return point ? point->row : kNoRow;
}

// Glue to a connection point beyond those its target lists: the strict reader's glue check
// names it. A shape that lists none takes any.
bool LacksPoint(std::uint32_t points, std::size_t rowAsked) {
  return points != 0 && rowAsked > points;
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

// Huge pages pay for the shapes, many bytes each; a connect is four words, and a huge page
// a connect list leaves partly unused would only raise the peak.
template <class Item>
void ReserveFor(std::vector<Item>& items, std::uint64_t bytesLeft, std::size_t minBytes,
                std::size_t& left, bool hugePages) {
  const std::size_t count =
      static_cast<std::size_t>(std::min<std::uint64_t>(bytesLeft / minBytes, left));
  try {
    items.reserve(count);
    left -= count;
    if (hugePages) AdviseHugePages(items);
  } catch (const std::bad_alloc&) {
    // The list grows as it is read instead.
  } catch (const std::length_error&) {
  }
}

// Names handed to an index by place (a group before its members), as views of the shapes'
// own names (the parser's strings last only a slice), a batch at a time.
class PlaceNames {
 public:
  explicit PlaceNames(NameIndex& index) : index_(index) {}

  void Add(std::span<const ShapeData> shapes) {
    for (const ShapeData& shape : shapes) {
      batch_[count_++] = shape.name;
      if (count_ == batch_.size()) Flush();
      Add(shape.members);
    }
  }
  // True when no name was there before.
  bool Finish() {
    Flush();
    return allNew_;
  }

 private:
  void Flush() {
    allNew_ = index_.InsertMany({batch_.data(), count_}, next_) && allNew_;
    next_ += static_cast<std::uint32_t>(count_);
    count_ = 0;
  }

  NameIndex& index_;
  std::array<std::string_view, kLookupBatch> batch_;
  std::size_t count_ = 0;
  std::uint32_t next_ = 0;
  bool allNew_ = true;
};

struct PageReader {
  Reservations* reservations = nullptr;
  // By place.
  std::vector<bool> topLevel;
  std::vector<std::uint32_t> points;  // how many connection points each shape lists
  NameIndex index;                    // filled once the page's shapes are read
  bool indexed = false;
  std::vector<std::size_t> rowsAsked;  // by glue cell, as RowAsked gives
  // Connect ends waiting to be looked up, as written: two a connect, from and to.
  std::array<std::string_view, kLookupBatch> batch;
  std::size_t batchCount = 0;
  std::size_t resolved = 0;  // connects whose ends are set
  std::string pendingText;   // the names of ends read before the shapes, one after another
  std::vector<std::pair<std::size_t, std::size_t>> pendingEnds;  // offset and size in it

  // Into a page's shapes or a group's members.
  template <class List>
  void Shapes(od::array items, List& out, bool top, int depth) {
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
        place = topLevel.size();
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
        shape.EditGeometry().at = PointOf(value);
      } else if (key == "size") {
        seen.Mark(kSize);
        shape.EditGeometry().size = PointOf(value);
      } else if (key == "begin") {
        seen.Mark(kBegin);
        shape.EditGeometry().begin = PointOf(value);
      } else if (key == "end") {
        seen.Mark(kEnd);
        shape.EditGeometry().end = PointOf(value);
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

  static void Cells(od::object object, CompactList<NamedCell>& cells) {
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
  void Places(std::span<const std::string_view> queries, std::span<std::uint32_t> places,
              std::span<bool> exact = {}) const {
    index.FindMany(queries, places, exact);
    for (const std::uint32_t place : places) {
      if (place == NameIndex::kNone) Refuse();
    }
  }

  // Once the page's shapes are read (or the page ends without them): names are views of the
  // shapes' own, which stay where they are from now on. A repeated name gives up, the strict
  // reader names both places.
  void IndexShapes(const PageData& page) {
    index.Reserve(topLevel.size());
    PlaceNames names(index);
    names.Add(page.shapes);
    if (!names.Finish()) Refuse();
    indexed = true;
  }

  void Connects(od::array items, PageData& page, GlueCellTable& cells) {
    for (od::value item : items) {
      enum : unsigned { kFrom, kFromCell, kTo, kToCell };
      Connect& connect = page.connects.emplace_back();
      std::string_view from, fromCell, to, toCell;
      Seen seen;
      for (auto field : item.get_object()) {
        const Key key = field.key();
        const std::string_view text = NonEmptyText(field.value());
        if (key == "from") {
          seen.Mark(kFrom);
          from = text;
        } else if (key == "fromCell") {
          seen.Mark(kFromCell);
          fromCell = text;
        } else if (key == "to") {
          seen.Mark(kTo);
          to = text;
        } else if (key == "toCell") {
          seen.Mark(kToCell);
          toCell = text;
        } else {
          Refuse();
        }
      }
      if (!(seen.Has(kFrom) && seen.Has(kFromCell) && seen.Has(kTo) && seen.Has(kToCell))) {
        Refuse();
      }
      // In this order whatever the file's: the strict reader's.
      connect.fromCell = Cell(cells, fromCell);
      connect.toCell = Cell(cells, toCell);
      if (indexed) {
        // Resolved while the slice holds the names, a batch at a time.
        batch[batchCount++] = from;
        batch[batchCount++] = to;
        if (batchCount == batch.size()) ResolveBatch(page);
      } else {
        // Connects before the shapes they name: the names wait, copied out of the slice.
        for (const std::string_view name : {from, to}) {
          pendingEnds.emplace_back(pendingText.size(), name.size());
          pendingText += name;
        }
      }
    }
    if (batchCount > 0) ResolveBatch(page);
  }

  // The ends of the connects read before the shapes were.
  void ResolvePending(PageData& page) {
    for (const auto& [offset, size] : pendingEnds) {
      batch[batchCount++] = std::string_view(pendingText).substr(offset, size);
      if (batchCount == batch.size()) ResolveBatch(page);
    }
    if (batchCount > 0) ResolveBatch(page);
    pendingEnds = {};
    pendingText = {};
  }

  // The batch's ends belong to the connects after those already resolved, in order.
  // A line's two connects usually follow each other: an end written as the one before it is
  // not looked up again.
  void ResolveBatch(PageData& page) {
    std::array<std::string_view, kLookupBatch> queries;
    std::array<std::uint8_t, kLookupBatch> queryOf;  // of each end, the query it takes
    std::size_t count = 0;
    for (std::size_t i = 0; i < batchCount; ++i) {
      if (i >= 2 && batch[i] == batch[i - 2]) {
        queryOf[i] = queryOf[i - 2];
      } else {
        queryOf[i] = static_cast<std::uint8_t>(count);
        queries[count++] = batch[i];
      }
    }
    std::array<std::uint32_t, kLookupBatch> found;
    std::array<bool, kLookupBatch> foundExact;
    Places({queries.data(), count}, {found.data(), count}, {foundExact.data(), count});
    std::array<std::uint32_t, kLookupBatch> places;
    std::array<bool, kLookupBatch> exact;
    for (std::size_t i = 0; i < batchCount; ++i) {
      places[i] = found[queryOf[i]];
      exact[i] = foundExact[queryOf[i]];
    }
    for (std::size_t i = 0; i < batchCount; i += 2) {
      Connect& connect = page.connects[resolved++];
      connect.from = End(page, batch[i], places[i], exact[i]);
      connect.to = End(page, batch[i + 1], places[i + 1], exact[i + 1]);
      if (LacksPoint(points[places[i + 1]], rowsAsked[connect.toCell])) Refuse();
    }
    batchCount = 0;
  }

  static ShapeEnd End(PageData& page, std::string_view written, std::uint32_t place, bool exact) {
    if (place > ShapeEnd::kMaxPlace) Refuse();
    if (exact) return ShapeEnd::At(place);
    page.endNames.emplace_back(written);
    return ShapeEnd::Named(static_cast<std::uint32_t>(page.endNames.size() - 1));
  }

  std::uint32_t Cell(GlueCellTable& cells, std::string_view name) {
    const std::uint32_t cell = cells.IndexOf(name);
    if (cell == rowsAsked.size()) rowsAsked.push_back(RowAsked(name));
    return cell;
  }

  void ReserveShapes(std::vector<ShapeData>& shapes, std::uint64_t bytesLeft) {
    ReserveFor(shapes, bytesLeft, kMinShapeBytes, reservations->shapes, true);
    topLevel.reserve(shapes.capacity());
    points.reserve(shapes.capacity());
  }

  void ReserveConnects(std::vector<Connect>& connects, std::uint64_t bytesLeft) {
    ReserveFor(connects, bytesLeft, kMinConnectBytes, reservations->connects, false);
  }
};

void ReadPage(Slicer& in, PageReader& reader, PageData& page) {
  enum : unsigned { kName, kShapes, kConnects };
  GlueCellTable cells(page.glueCells);
  Seen seen;
  in.Object([&](std::string_view key) {
    if (key == "name") {
      seen.Mark(kName);
      page.name = NonEmptyText(in.Value());
    } else if (key == "shapes") {
      seen.Mark(kShapes);
      in.Peek();
      reader.ReserveShapes(page.shapes, in.Left());
      in.Slices([&](od::array items) { reader.Shapes(items, page.shapes, true, 0); });
      reader.IndexShapes(page);
    } else if (key == "connects") {
      seen.Mark(kConnects);
      in.Peek();
      reader.ReserveConnects(page.connects, in.Left());
      in.Slices([&](od::array items) { reader.Connects(items, page, cells); });
    } else {
      Refuse();
    }
  });
  if (!seen.Has(kName)) Refuse();
  if (!reader.indexed) reader.IndexShapes(page);
  reader.ResolvePending(page);
}

// Page names are unique ignoring letter case; the active page is the one named, or the first.
void SetActivePage(DrawingData& drawing, const std::string* activePage) {
  NameIndex pages;
  for (std::size_t i = 0; i < drawing.pages.size(); ++i) {
    if (pages.Insert(drawing.pages[i].name, static_cast<std::uint32_t>(i))) Refuse();
  }
  if (activePage) {
    const std::uint32_t index = pages.Find(*activePage);
    if (index == NameIndex::kNone) Refuse();
    drawing.activePage = index;
  }
}

// The selected names (`selection`: offset and size in `text`) as places of the active page's
// top-level shapes, with the name kept where it differs from the shape's in letter case.
void SelectByName(const PageReader& active, const std::string& text,
                  const std::vector<std::pair<std::size_t, std::size_t>>& selection,
                  DrawingData& drawing) {
  std::vector<bool> selected(active.topLevel.size());
  drawing.selection.reserve(selection.size());
  std::array<std::uint32_t, kLookupBatch> places;
  std::array<bool, kLookupBatch> exact;
  std::array<std::string_view, kLookupBatch> queries;
  std::size_t next = 0;
  bool guessing = true;
  for (std::size_t start = 0; start < selection.size(); start += kLookupBatch) {
    const std::size_t count = std::min(kLookupBatch, selection.size() - start);
    // A selection is often the shapes in page order: each guessed to be the one after the
    // last, which a byte-for-byte match confirms as a lookup would. Only the rest is looked up.
    std::array<std::string_view, kLookupBatch> misses;
    std::array<std::size_t, kLookupBatch> missAt;
    std::size_t missCount = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const auto [offset, length] = selection[start + i];
      queries[i] = std::string_view(text).substr(offset, length);
      const std::uint32_t guess =
          guessing ? active.index.ValueIfAdded(next, queries[i]) : NameIndex::kNone;
      if (guess != NameIndex::kNone) {
        places[i] = guess;
        exact[i] = true;
        next = std::size_t{guess} + 1;
      } else {
        guessing = false;
        misses[missCount] = queries[i];
        missAt[missCount++] = i;
      }
    }
    std::array<std::uint32_t, kLookupBatch> found;
    std::array<bool, kLookupBatch> foundExact;
    active.Places({misses.data(), missCount}, {found.data(), missCount},
                  {foundExact.data(), missCount});
    for (std::size_t m = 0; m < missCount; ++m) {
      places[missAt[m]] = found[m];
      exact[missAt[m]] = foundExact[m];
    }
    next = std::size_t{places[count - 1]} + 1;
    guessing = true;
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint32_t place = places[i];
      // Names equal but for letter case share a place: a repeat is a place met twice.
      if (!active.topLevel[place] || selected[place] || place > ShapeEnd::kMaxPlace) Refuse();
      selected[place] = true;
      if (exact[i]) {
        drawing.selection.push_back(ShapeEnd::At(place));
      } else {
        drawing.selectionNames.emplace_back(queries[i]);
        drawing.selection.push_back(
            ShapeEnd::Named(static_cast<std::uint32_t>(drawing.selectionNames.size() - 1)));
      }
    }
  }
}

DrawingData Drawing(Slicer& in, const std::string& defaultName) {
  enum : unsigned { kVersion, kName, kActivePage, kSelection, kPages };
  const auto size = static_cast<std::size_t>(in.SizeHint());
  Reservations reservations{size / kMinShapeBytes, size / kMinConnectBytes};
  DrawingData drawing;
  drawing.name = defaultName;
  std::vector<PageReader> readers;
  // The selected names, one after another, until the active page's shapes are known.
  std::string selectionText;
  std::vector<std::pair<std::size_t, std::size_t>> selection;  // offset and size in it
  std::string activePage;
  Seen seen;
  in.Object([&](std::string_view key) {
    if (key == "drafton") {
      seen.Mark(kVersion);
      od::value value = in.Value();
      if (value.type() != od::json_type::number || value.get_double() != 1) Refuse();
    } else if (key == "name") {
      seen.Mark(kName);
      drawing.name = NonEmptyText(in.Value());
    } else if (key == "activePage") {
      seen.Mark(kActivePage);
      activePage = NonEmptyText(in.Value());
    } else if (key == "selection") {
      seen.Mark(kSelection);
      in.Slices([&](od::array items) {
        for (od::value item : items) {
          const std::string_view name = NonEmptyText(item);
          selection.emplace_back(selectionText.size(), name.size());
          selectionText += name;
        }
      });
    } else if (key == "pages") {
      seen.Mark(kPages);
      in.Array([&] {
        PageReader& reader = readers.emplace_back();
        reader.reservations = &reservations;
        ReadPage(in, reader, drawing.pages.emplace_back());
      });
    } else {
      Refuse();
    }
  });
  if (!in.AtEnd()) Refuse();
  if (!seen.Has(kVersion) || drawing.pages.empty()) Refuse();
  SetActivePage(drawing, seen.Has(kActivePage) ? &activePage : nullptr);
  SelectByName(readers[drawing.activePage], selectionText, selection, drawing);
  return drawing;
}

}  // namespace

std::optional<DrawingData> ReadDrawingFast(std::string_view text, const std::string& defaultName,
                                           std::size_t sliceBytes) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  try {
    Slicer in(text, sliceBytes);
    return Drawing(in, defaultName);
  } catch (const GiveUp&) {
    return std::nullopt;
  } catch (const simdjson::simdjson_error&) {
    return std::nullopt;
  }
}

std::optional<DrawingData> ReadDrawingFast(TextPieces& pieces, std::uint64_t sizeHint,
                                           const std::string& defaultName, std::size_t sliceBytes,
                                           std::size_t windowBytes) {
  try {
    Slicer in(pieces, sizeHint, sliceBytes, windowBytes);
    in.SkipByteOrderMark();
    return Drawing(in, defaultName);
  } catch (const GiveUp&) {
    return std::nullopt;
  } catch (const simdjson::simdjson_error&) {
    return std::nullopt;
  }
}

}  // namespace drafton
