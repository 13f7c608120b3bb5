#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/host.h"

// Shape records as plain values that own their texts, so that the records of two reads (a
// host's own and the one made of its item-by-item answers) compare whole.
namespace tw::testing {

// The cells the tests ask about: those collection reads, a point's Y, one no shape has;
// the values of all but the junction cell and the missing one.
inline host::RecordCells TestCells() {
  host::RecordCells cells;
  cells.names = {"Geometry1.X1",         "Prop.Slider_Position.Value",
                 "Prop.DC_offset.Value", "Prop.AC_Ripple.Value",
                 "Connections.X1",       "Connections.X2",
                 "Connections.X3",       "Connections.Y1",
                 "Prop.Missing",         "User.Device.Value",
                 "Prop.model.Value"};
  for (const unsigned valued : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 9u, 10u}) cells.valued |= 1u << valued;
  return cells;
}

struct PlainGlued {
  std::string name;
  host::Place place;
  std::string cell;
  bool operator==(const PlainGlued&) const = default;
};

struct PlainValue {
  std::optional<std::string> text;
  std::optional<double> number;
  bool operator==(const PlainValue&) const = default;
};

struct PlainRecord {
  std::string name;
  std::string text;
  host::Place place = host::kNoPlace;
  std::int32_t connectsCount = 0;
  bool oneD = false;
  std::int32_t pointCount = 0;
  std::vector<std::string> cells;  // the names of the cells it has
  std::vector<PlainGlued> glued;
  std::vector<PlainValue> values;  // in the order of the names
  bool operator==(const PlainRecord&) const = default;
};

inline void PrintTo(const PlainRecord& r, std::ostream* os) {
  *os << r.name << " [" << r.text << "] place " << r.place << ", " << r.connectsCount << " connects"
      << (r.oneD ? ", 1-D" : "") << ", " << r.pointCount << " points; cells:";
  for (const auto& cell : r.cells) *os << " " << cell;
  *os << "; glued:";
  for (const auto& g : r.glued) *os << " " << g.name << "@" << g.place << "/" << g.cell;
  *os << "; values:";
  for (const auto& v : r.values)
    *os << " " << v.text.value_or("(no text)") << "="
        << (v.number ? std::to_string(*v.number) : "(no number)");
}

inline PlainRecord Plain(const host::ShapeRecords& block, const host::RecordCells& cells,
                         const host::ShapeRecord& record) {
  PlainRecord plain;
  plain.name = record.name;
  plain.text = record.text;
  plain.place = record.place;
  plain.connectsCount = record.connectsCount;
  plain.oneD = record.oneD;
  plain.pointCount = record.pointCount;
  for (std::size_t i = 0; i < cells.names.size(); ++i) {
    if (!record.Has(i)) continue;
    plain.cells.push_back(cells.names[i]);
    if (!cells.IsValued(i)) continue;
    const host::RecordValue& value = block.ValueOf(record, cells, i);
    plain.values.push_back({value.hasText ? std::optional<std::string>(value.text) : std::nullopt,
                            value.isNumber ? std::optional<double>(value.number) : std::nullopt});
  }
  for (const host::GluedRecord& glued : block.GluedOf(record))
    plain.glued.push_back({std::string(glued.name), glued.place, std::string(glued.cell)});
  return plain;
}

// A block of records, with what ended it early.
struct PlainBlock {
  std::vector<PlainRecord> records;
  std::optional<std::string> failure;  // "name: what", or ": what" without a name
  bool operator==(const PlainBlock&) const = default;
};

inline void PrintTo(const PlainBlock& b, std::ostream* os) {
  for (const PlainRecord& r : b.records) {
    *os << "\n  ";
    PrintTo(r, os);
  }
  if (b.failure) *os << "\n  failure: " << *b.failure;
}

inline PlainBlock Plain(const host::ShapeRecords& block, const host::RecordCells& cells) {
  PlainBlock plain;
  for (const host::ShapeRecord& record : block.shapes)
    plain.records.push_back(Plain(block, cells, record));
  if (block.failure) plain.failure = block.failure->name.value_or("") + ": " + block.failure->what;
  return plain;
}

// The host's records of the items [first, first + count), and those its item-by-item
// answers give (ShapeList's own ReadRecords, which asks each item).
inline PlainBlock HostRecords(const host::ShapeList& list, int first, int count,
                              const host::RecordCells& cells) {
  host::ShapeRecords block;
  list.ReadRecords(first, count, cells, block);
  return Plain(block, cells);
}

inline PlainBlock ItemRecords(const host::ShapeList& list, int first, int count,
                              const host::RecordCells& cells) {
  host::ShapeRecords block;
  list.host::ShapeList::ReadRecords(first, count, cells, block);
  return Plain(block, cells);
}

}  // namespace tw::testing
