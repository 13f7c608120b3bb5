#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/place.h"

// What a run reads of the shapes of a list, handed over for many shapes at once
// (ShapeList::ReadRecords): a call per shape field would cost a virtual call, and an
// allocation for every text, at each of them.
namespace tw::host {

// A shape's place (base/place.h); hosts that have none answer kNoPlace, and the shape is
// then known by its name only.
using tw::kNoPlace;
using tw::Place;

// The cells a run asks about, the same for every shape of the list: whether each is there
// and, for those marked in `valued`, its value.
struct RecordCells {
  static constexpr std::size_t kMaxCells = 32;
  std::vector<std::string> names;  // at most kMaxCells
  std::uint32_t valued = 0;        // bit i: the value of names[i] is read too

  bool IsValued(std::size_t cell) const { return ((valued >> cell) & 1u) != 0; }
  // Throws std::length_error past kMaxCells names.
  void Check() const;
};

// A cell's value as Cell::ResultStr("") and Cell::Result("") give it. What the record lacks
// (a text that is not a number, a value the host could not give at once) is the cell's to
// answer, with the host's own words when it cannot.
struct RecordValue {
  std::string_view text;
  double number = 0;
  bool hasText = false;
  bool isNumber = false;
};

// A connection in which another shape is glued to the record's shape: the glued shape's
// name and place, and the record's shape's cell it is glued at.
struct GluedRecord {
  std::string_view name;
  Place place = kNoPlace;
  std::string_view cell;
};

// One shape: Name, Text, PlaceOf, ConnectsCount, OneD, its FromConnects, how many
// connection points it has and the cells of RecordCells it has, with their values where
// they are read.
struct ShapeRecord {
  std::string_view name;
  std::string_view text;
  Place place = kNoPlace;
  std::int32_t connectsCount = 0;
  // The Connections.X1, X2, ... cells the shape has, counted from X1 up to the first missing.
  std::int32_t pointCount = 0;
  std::uint32_t cells = 0;  // bit i: the shape has RecordCells::names[i]
  std::uint32_t gluedAt = 0;
  std::uint32_t gluedCount = 0;
  // The values of the valued cells the shape has, in the order of the names.
  std::uint32_t valuesAt = 0;
  bool oneD = false;

  bool Has(std::size_t cell) const { return ((cells >> cell) & 1u) != 0; }
};

// Why the records end before the items asked for: the next item could not be read.
struct RecordFailure {
  std::optional<std::string> name;  // the shape's name, when it was read before the failure
  std::string what;
};

// Records of consecutive items of a list. The views point into the host's storage, which
// lives as long as the list, or into `texts`; they hold until the block is filled again.
struct ShapeRecords {
  std::vector<ShapeRecord> shapes;
  std::vector<GluedRecord> glued;
  std::vector<RecordValue> values;
  std::deque<std::string> texts;  // texts the host made for the records (a deque never moves them)
  std::optional<RecordFailure> failure;

  void Clear();
  std::span<const GluedRecord> GluedOf(const ShapeRecord& shape) const {
    return {glued.data() + shape.gluedAt, shape.gluedCount};
  }
  // The value of a valued cell the shape has.
  const RecordValue& ValueOf(const ShapeRecord& shape, const RecordCells& cells,
                             std::size_t cell) const {
    const std::uint32_t before = shape.cells & cells.valued & ((std::uint32_t{1} << cell) - 1);
    return values[shape.valuesAt + static_cast<std::size_t>(std::popcount(before))];
  }
  // Keeps a text the host made, for a view of it.
  std::string_view Keep(std::string text) { return texts.emplace_back(std::move(text)); }
};

}  // namespace tw::host
