#include "drafton/viewer/model/shape_data.h"

#include <variant>

#include "drafton/model/cell_values.h"

namespace drafton::viewer {
namespace {

std::string ValueText(const CellValue& value) {
  if (const double* number = std::get_if<double>(&value)) return FormatCellNumber(*number);
  return "\"" + std::get<std::string>(value) + "\"";
}

ShapeDataSection Basics(const OpenDocument& doc, const ShapeImpl& shape) {
  const ShapeData& data = doc.DataOf(shape);
  ShapeDataSection section{"Shape", {}};
  section.rows.push_back({"Name", data.name});
  section.rows.push_back({"Text", data.text});
  section.rows.push_back({"One-dimensional", data.oneD ? "yes" : "no"});
  if (!shape.Members().empty())
    section.rows.push_back({"Members", std::to_string(shape.Members().size())});
  if (!shape.TopLevel()) section.rows.push_back({"Part of a group", "yes"});
  return section;
}

ShapeDataSection Cells(const OpenDocument& doc, const ShapeImpl& shape) {
  const ShapeData& data = doc.DataOf(shape);
  ShapeDataSection section{"Cells", {}};
  for (const auto& cell : data.cells) section.rows.push_back({cell.name, ValueText(cell.value)});
  for (std::size_t row = 1; row <= data.connectionPoints.size(); ++row) {
    for (const char* axis : {"X", "Y"}) {
      const std::string name = std::string("Connections.") + axis + std::to_string(row);
      if (const auto value = shape.ValueOf(name)) section.rows.push_back({name, ValueText(*value)});
    }
  }
  return section;
}

// The connects in which this shape is glued to others, from the page's glue.
ShapeDataSection GluedTo(const ShapeImpl& shape) {
  ShapeDataSection section{"Glued to", {}};
  const inprocess::PageState& page = shape.Page();
  const PageData& data = *page.data;
  for (const auto& connect : data.connects) {
    if (page.EndShape(connect.from) != &shape) continue;
    // The target as the connect names it.
    const ShapeImpl* to = page.EndShape(connect.to);
    const std::string target = connect.to.IsNamed() ? data.endNames[connect.to.NameIndex()]
                               : to                 ? to->Data().name
                                                    : std::string();
    section.rows.push_back(
        {data.CellName(connect.fromCell), target + " at " + data.CellName(connect.toCell)});
  }
  return section;
}

ShapeDataSection GluedToIt(const ShapeImpl& shape) {
  ShapeDataSection section{"Glued to it", {}};
  for (const auto& glue : shape.Glued()) section.rows.push_back({glue.from->Name(), *glue.toCell});
  return section;
}

}  // namespace

ShapeDataView DescribeSelection(const OpenDocument* doc) {
  ShapeDataView view;
  const auto selected = doc ? doc->state->selection.Snapshot() : std::vector<ShapeImpl*>{};
  if (selected.empty()) {
    view.heading = "No shape is selected.";
    return view;
  }
  const ShapeImpl& shape = *selected.front();
  view.heading = selected.size() == 1 ? shape.Name()
                                      : shape.Name() + " (the first of " +
                                            std::to_string(selected.size()) + " selected shapes)";
  view.sections.push_back(Basics(*doc, shape));
  view.sections.push_back(Cells(*doc, shape));
  ShapeDataSection to = GluedTo(shape);
  ShapeDataSection from = GluedToIt(shape);
  if (to.rows.empty() && from.rows.empty()) {
    view.sections.push_back({"Glue",
                             {{"Not glued",
                               "It is glued to nothing and nothing is glued to it, "
                               "so a conversion leaves it highlighted."}}});
  } else {
    if (to.rows.empty()) to.rows.push_back({"(nothing)", ""});
    if (from.rows.empty()) from.rows.push_back({"(nothing)", ""});
    view.sections.push_back(std::move(to));
    view.sections.push_back(std::move(from));
  }
  return view;
}

}  // namespace drafton::viewer
