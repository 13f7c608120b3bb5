#include "host/host.h"

#include <exception>
#include <stdexcept>
#include <utility>

namespace tw::host {
namespace {

std::string OutOfRange(int index, std::size_t count) {
  return "item " + std::to_string(index) + " is out of range (the list has " +
         std::to_string(count) + (count == 1 ? " item)" : " items)");
}

// The host's answer, which must be there.
template <typename T>
std::shared_ptr<T> Need(std::shared_ptr<T> answer, const char* what) {
  if (!answer) throw HostError(what);
  return answer;
}

// A cell's value in the forms the cell can give.
RecordValue ValueOf(const Cell& cell, ShapeRecords& out) {
  RecordValue value;
  try {
    value.text = out.Keep(cell.ResultStr(""));
    value.hasText = true;
  } catch (const std::exception&) {
    // Asked of the cell again when it is read, which then reports why.
  }
  try {
    value.number = cell.Result("");
    value.isNumber = true;
  } catch (const std::exception&) {
    // A text that is not a number, as a rule.
  }
  return value;
}

// Appends the shape's record; `name` is its name once that has been read.
void AddRecord(const Shape& shape, const RecordCells& cells, ShapeRecords& out,
               std::optional<std::string_view>& name) {
  ShapeRecord record;
  record.name = out.Keep(shape.Name());
  name = record.name;
  record.text = out.Keep(shape.Text());
  record.place = shape.PlaceOf();
  record.connectsCount = shape.ConnectsCount();
  const auto incoming = Need(shape.FromConnects(), "no incoming connections list");
  const int count = incoming->Count();
  record.gluedAt = static_cast<std::uint32_t>(out.glued.size());
  for (int i = 1; i <= count; ++i) {
    const auto connection = Need(incoming->Item(i), "no connection at this place");
    const auto glued = Need(connection->FromSheet(), "a connection without a glued shape");
    GluedRecord& added = out.glued.emplace_back();
    added.name = out.Keep(glued->Name());
    added.place = glued->PlaceOf();
    added.cell = out.Keep(Need(connection->ToCell(), "a connection without a cell")->Name());
  }
  record.gluedCount = static_cast<std::uint32_t>(count > 0 ? count : 0);
  record.oneD = shape.OneD();
  while (shape.CellExists("Connections.X" + std::to_string(record.pointCount + 1), 0))
    ++record.pointCount;
  record.valuesAt = static_cast<std::uint32_t>(out.values.size());
  for (std::size_t i = 0; i < cells.names.size(); ++i) {
    if (!shape.CellExists(cells.names[i], 0)) continue;
    record.cells |= std::uint32_t{1} << i;
    if (!cells.IsValued(i)) continue;
    const auto cell = shape.Cells(cells.names[i]);
    out.values.push_back(cell ? ValueOf(*cell, out) : RecordValue{});
  }
  out.shapes.push_back(record);
}

}  // namespace

void CheckIndex(int index, std::size_t count) {
  if (index < 1 || static_cast<std::size_t>(index) > count)
    throw HostError(OutOfRange(index, count));
}

std::size_t RecordsInRange(int first, int count, std::size_t size, ShapeRecords& out) {
  if (count <= 0) return 0;
  if (first < 1) {
    out.failure = RecordFailure{std::nullopt, OutOfRange(first, size)};
    return 0;
  }
  const auto start = static_cast<std::size_t>(first);
  const auto wanted = static_cast<std::size_t>(count);
  if (start <= size && wanted <= size - start + 1) return wanted;
  const std::size_t inRange = start <= size ? size - start + 1 : 0;
  out.failure = RecordFailure{std::nullopt, OutOfRange(first + static_cast<int>(inRange), size)};
  return inRange;
}

void RecordCells::Check() const {
  if (names.size() > kMaxCells) throw std::length_error("more cells asked for than a record holds");
}

void ShapeRecords::Clear() {
  shapes.clear();
  glued.clear();
  values.clear();
  texts.clear();
  failure.reset();
}

void ShapeList::ReadRecords(int first, int count, const RecordCells& cells,
                            ShapeRecords& out) const {
  cells.Check();
  out.Clear();
  for (int i = 0; i < count; ++i) {
    const int k = first + i;
    std::optional<std::string_view> name;
    try {
      AddRecord(*Need(Item(k), "the list has no shape at this place"), cells, out, name);
    } catch (const std::exception& error) {
      out.failure =
          RecordFailure{name ? std::optional<std::string>(*name) : std::nullopt, error.what()};
      return;
    }
  }
}

}  // namespace tw::host
