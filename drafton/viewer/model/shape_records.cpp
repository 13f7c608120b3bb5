#include "drafton/viewer/model/shape_records.h"

#include <unordered_map>
#include <variant>

#include "drafton/model/cell_values.h"

namespace drafton::viewer {
namespace {

// A cell's value as the host's Cell gives it: ResultStr("") and, when there is one, Result("").
void WriteCell(wire::PreparedShapes& out, std::string_view name, const CellValue& value) {
  if (const double* number = std::get_if<double>(&value)) {
    out.Cell(name, FormatCellNumber(*number), true, *number);
    return;
  }
  const std::string& text = std::get<std::string>(value);
  const auto number = ParseCellNumber(text);
  out.Cell(name, text, number.has_value(), number.value_or(0));
}

void WriteShape(wire::PreparedShapes& out, const OpenDocument& doc, const ShapeImpl& shape,
                std::int32_t page) {
  const ShapeData& data = doc.DataOf(shape);
  const std::size_t rows = data.connectionPoints.size();
  out.Shape(shape.Id(), data.name, data.text, data.oneD, shape.ConnectsCount(),
            static_cast<std::int32_t>(shape.Members().size()), shape.TopLevel() ? page : -1,
            static_cast<std::uint32_t>(data.cells.size() + 2 * rows),
            static_cast<std::uint32_t>(shape.Glued().size()));
  for (const auto& cell : data.cells) WriteCell(out, cell.name, cell.value);
  for (std::size_t row = 1; row <= rows; ++row) {
    for (const char* axis : {"Connections.X", "Connections.Y"}) {
      const std::string name = axis + std::to_string(row);
      WriteCell(out, name, *shape.ValueOf(name));
    }
  }
  for (const auto& glue : shape.Glued()) out.Glue(glue.from->Id(), *glue.toCell);
}

}  // namespace

wire::CellRecord CellRecordOf(const tw::host::Cell& cell) {
  wire::CellRecord record;
  record.name = cell.Name();
  record.text = cell.ResultStr("");
  try {
    record.number = cell.Result("");
    record.isNumber = true;
  } catch (const tw::host::HostError&) {
    // A text that is not a number: reading it as one is answered by the viewer.
  }
  return record;
}

void PrepareRecords(OpenDocument& doc) {
  std::unordered_map<const inprocess::PageState*, std::int32_t> pages;
  for (std::size_t p = 0; p < doc.state->PageCount(); ++p)
    pages.emplace(&doc.state->PageAt(p), static_cast<std::int32_t>(p));
  for (std::uint32_t id = 0; id < doc.dataById.size(); ++id) {
    if (const ShapeImpl* shape = doc.ShapeById(id))
      WriteShape(doc.records, doc, *shape, pages.at(&shape->Page()));
  }
}

std::string EncodeRecords(const OpenDocument& doc, const std::vector<ShapeImpl*>& shapes) {
  std::vector<std::uint32_t> ids;
  ids.reserve(shapes.size());
  for (const ShapeImpl* shape : shapes) ids.push_back(shape->Id());
  return doc.records.Answer(ids, [&](std::uint32_t id) -> std::string_view {
    return doc.DataOf(*doc.ShapeById(id)).name;
  });
}

}  // namespace drafton::viewer
