#include <array>
#include <charconv>
#include <string_view>
#include <system_error>
#include <vector>

#include "drafton/remote/remote_shapes.h"

// The records of a batch's shapes, read from the answer they came in as the shapes' own
// answers are (remote_shapes.cpp): views of its bytes, which the batch keeps.
namespace drafton::remote {
namespace {

namespace host = tw::host;

// Which of the cells asked for a cell name is. An answer holds each cell name once, so a
// name is mostly found by where it lies; another view of the same text is compared.
class CellNames {
 public:
  explicit CellNames(const host::RecordCells& cells) : cells_(cells) { cells.Check(); }

  std::uint32_t Asked(std::string_view name) {
    for (const Known& known : known_) {
      if (known.name.data() == name.data() && known.name.size() == name.size()) return known.bits;
    }
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < cells_.names.size(); ++i) {
      if (cells_.names[i] == name) bits |= std::uint32_t{1} << i;
    }
    known_.push_back({name, bits});
    return bits;
  }

 private:
  struct Known {
    std::string_view name;
    std::uint32_t bits;
  };
  const host::RecordCells& cells_;
  std::vector<Known> known_;
};

// The first cell of each name counts, as a lookup of the cell finds it.
void AddCells(const wire::ShapeViews& views, const wire::ShapeView& shape,
              const host::RecordCells& cells, CellNames& names, host::ShapeRecord& record,
              host::ShapeRecords& out) {
  std::array<const wire::CellView*, host::RecordCells::kMaxCells> found{};
  for (auto cell = views.CellsBegin(shape); cell != views.CellsEnd(shape); ++cell) {
    std::uint32_t fresh = names.Asked(cell->name) & ~record.cells;
    record.cells |= fresh;
    for (; fresh != 0; fresh &= fresh - 1)
      found[static_cast<std::size_t>(std::countr_zero(fresh))] = cell;
  }
  record.valuesAt = static_cast<std::uint32_t>(out.values.size());
  for (std::uint32_t valued = record.cells & cells.valued; valued != 0; valued &= valued - 1) {
    const wire::CellView& cell = *found[static_cast<std::size_t>(std::countr_zero(valued))];
    out.values.push_back(host::RecordValue{cell.text, cell.number, true, cell.isNumber});
  }
}

// The row of a "Connections.X<row>" cell name (a decimal without leading zeros), or 0.
std::size_t PointRow(std::string_view name) {
  constexpr std::string_view kPrefix = "Connections.X";
  if (!name.starts_with(kPrefix)) return 0;
  const std::string_view digits = name.substr(kPrefix.size());
  if (digits.empty() || digits.front() == '0') return 0;
  std::size_t row = 0;
  const char* const last = digits.data() + digits.size();
  const auto [end, ec] = std::from_chars(digits.data(), last, row);
  return ec == std::errc() && end == last ? row : 0;
}

// Connections.X1, X2, ... among the cells the answer gives the shape, which are all it has,
// up to the first missing. The viewer sends the rows in order, so one pass mostly counts
// them all and a second finds no more.
std::int32_t PointCount(const wire::ShapeViews& views, const wire::ShapeView& shape) {
  std::size_t count = 0;
  for (bool found = true; found;) {
    found = false;
    for (auto cell = views.CellsBegin(shape); cell != views.CellsEnd(shape); ++cell) {
      if (PointRow(cell->name) == count + 1) {
        ++count;
        found = true;
      }
    }
  }
  return static_cast<std::int32_t>(count);
}

}  // namespace

void ShapeBatch::ReadRecords(int first, int count, const host::RecordCells& cells,
                             host::ShapeRecords& out) const {
  out.Clear();
  CellNames names(cells);
  const wire::ShapeViews& views = records_->views;
  const std::size_t inRange = host::RecordsInRange(first, count, views.shapes.size(), out);
  out.shapes.reserve(inRange);
  for (std::size_t i = 0; i < inRange; ++i) {
    const wire::ShapeView& shape = views.shapes[static_cast<std::size_t>(first - 1) + i];
    host::ShapeRecord& record = out.shapes.emplace_back();
    record.name = shape.name;
    record.text = shape.text;
    record.place = shape.id;
    record.connectsCount = shape.connectsCount;
    record.oneD = shape.oneD;
    record.pointCount = PointCount(views, shape);
    record.gluedAt = static_cast<std::uint32_t>(out.glued.size());
    record.gluedCount = shape.glueCount;
    for (auto glue = views.GlueBegin(shape); glue != views.GlueEnd(shape); ++glue)
      out.glued.push_back({glue->fromName, glue->from, glue->toCell});
    AddCells(views, shape, cells, names, record, out);
  }
}

}  // namespace drafton::remote
