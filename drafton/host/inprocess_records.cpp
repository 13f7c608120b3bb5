#include <array>
#include <optional>
#include <variant>
#include <vector>

#include "drafton/host/inprocess_state.h"
#include "drafton/model/cell_values.h"

// The records of a list's shapes, read from the document's data as the shapes' own answers
// are (inprocess_shapes.cpp): views of the data, which the list keeps alive.
namespace drafton::inprocess {
namespace {

using tw::host::RecordCells;
using tw::host::RecordValue;
using tw::host::ShapeRecord;
using tw::host::ShapeRecords;

constexpr std::size_t kMaxCells = RecordCells::kMaxCells;

// The cells asked for, with the connection-point ones parsed once for the whole list.
struct CellLookup {
  explicit CellLookup(const RecordCells& cells) : names(cells.names) {
    cells.Check();
    for (std::size_t i = 0; i < names.size(); ++i) points[i] = ParseConnectionCell(names[i]);
  }
  const std::vector<std::string>& names;
  std::array<std::optional<ConnectionCell>, kMaxCells> points;
};

// As ResultStr("") and Result("") give the value; a text made for a number is kept in `out`.
RecordValue RecordValueOf(const CellValue& value, ShapeRecords& out) {
  RecordValue record;
  record.hasText = true;
  if (const double* number = std::get_if<double>(&value)) {
    record.text = out.Keep(FormatCellNumber(*number));
    record.number = *number;
    record.isNumber = true;
    return record;
  }
  record.text = std::get<std::string>(value);
  if (const auto number = ParseCellNumber(record.text)) {
    record.number = *number;
    record.isNumber = true;
  }
  return record;
}

void AddCells(const ShapeImpl& shape, const RecordCells& cells, const CellLookup& lookup,
              ShapeRecord& record, ShapeRecords& out) {
  const ShapeData& data = shape.Data();
  const std::size_t count = lookup.names.size();
  // A named cell comes before a connection point of the same name, as ValueOf has it.
  std::array<const CellValue*, kMaxCells> named{};
  for (const NamedCell& cell : data.cells) {
    for (std::size_t i = 0; i < count; ++i) {
      if (named[i] == nullptr && cell.name == lookup.names[i]) named[i] = &cell.value;
    }
  }
  record.valuesAt = static_cast<std::uint32_t>(out.values.size());
  for (std::size_t i = 0; i < count; ++i) {
    const std::optional<ConnectionCell>& point = lookup.points[i];
    // A point's value needs the shape's size, which lies elsewhere: it is read only when asked.
    if (named[i] == nullptr && !(point && point->row <= data.connectionPoints.size())) continue;
    record.cells |= std::uint32_t{1} << i;
    if (!cells.IsValued(i)) continue;
    out.values.push_back(named[i] != nullptr ? RecordValueOf(*named[i], out)
                                             : RecordValueOf(*shape.PointValue(*point), out));
  }
}

// Connections.X1, X2, ... as CellExists finds them: the shape's rows, then the named cells
// that go on from them without a gap.
std::int32_t PointCount(const ShapeData& data) {
  std::size_t count = data.connectionPoints.size();
  for (bool found = !data.cells.empty(); found;) {
    found = false;
    for (const NamedCell& cell : data.cells) {
      const std::optional<ConnectionCell> point = ParseConnectionCell(cell.name);
      if (point && point->isX && point->row == count + 1) {
        ++count;
        found = true;
      }
    }
  }
  return static_cast<std::int32_t>(count);
}

}  // namespace

void ShapeListImpl::ReadRecords(int first, int count, const RecordCells& cells,
                                ShapeRecords& out) const {
  out.Clear();
  const CellLookup lookup(cells);
  const std::size_t inRange = tw::host::RecordsInRange(first, count, items_.size(), out);
  const std::span<ShapeImpl* const> items =
      inRange == 0 ? std::span<ShapeImpl* const>()
                   : items_.subspan(static_cast<std::size_t>(first - 1), inRange);
  out.shapes.reserve(items.size());
  for (const ShapeImpl* const item : items) {
    const ShapeImpl& shape = *item;
    const ShapeData& data = shape.Data();
    ShapeRecord& record = out.shapes.emplace_back();
    record.name = data.name;
    record.text = data.text;
    record.place = shape.Id();
    record.connectsCount = shape.ConnectsCount();
    record.oneD = data.oneD;
    record.pointCount = PointCount(data);
    const std::span<Glue> glued = shape.Glued();
    record.gluedAt = static_cast<std::uint32_t>(out.glued.size());
    record.gluedCount = static_cast<std::uint32_t>(glued.size());
    for (const Glue& glue : glued)
      out.glued.push_back({glue.from->Data().name, glue.from->Id(), *glue.toCell});
    AddCells(shape, cells, lookup, record, out);
  }
}

}  // namespace drafton::inprocess
