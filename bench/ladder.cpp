/*
 * Generates a resistor ladder as a drawing model and turns such a model into JSON text. MakeLadder
 * has the builder append sections to one page, each with its symbols first and then the wires
 * glued to them by shape and cell name, and selects every shape. ToNativeJson takes any drawing,
 * not just a ladder, and writes the ends of its connects as names again.
 */
#include "ladder.h"

#include <nlohmann/json.hpp>

namespace tw::bench {
namespace {

using drafton::ShapeData;

ShapeData Shape(std::string name, std::string text = "", bool oneD = false) {
  ShapeData shape;
  shape.name = std::move(name);
  shape.text = std::move(text);
  shape.oneD = oneD;
  return shape;
}

struct LadderBuilder {
  drafton::PageData page;

  void Wire(const std::string& name, const std::string& label, const std::string& a,
            const std::string& aCell, const std::string& b, const std::string& bCell) {
    page.shapes.push_back(Shape(name, label, true));
    page.AddConnect(name, "BeginX", a, aCell);
    page.AddConnect(name, "EndX", b, bCell);
  }

  void Section(int i, bool last) {
    const auto n = std::to_string(i);
    const auto junction = "Junction." + n;
    const auto next = "Junction." + std::to_string(i + 1);
    auto j = Shape(junction);
    j.cells.push_back({"Geometry1.X1", 0.0});
    page.shapes.push_back(j);
    page.shapes.push_back(Shape("Resistor.s" + n, "RS" + n + " 1k"));
    auto shunt = Shape("Resistor.p" + n, "RP" + n + " 2k");
    const bool pot = i % 5 == 4;
    if (pot) shunt.cells.push_back({"Prop.Slider_Position.Value", 0.3});
    page.shapes.push_back(shunt);
    page.shapes.push_back(Shape("Ground.g" + n));
    Wire("Wire.a" + n, "", junction, "Connections.X1", "Resistor.s" + n, "Connections.X1");
    // next is a junction that the following section adds, so the wire names it before its shape is
    // on the page. In the last section nothing would add it, and the wire goes back to the
    // section's own junction.
    Wire("Wire.b" + n, i % 10 == 0 ? "N" + n : "", "Resistor.s" + n, "Connections.X2",
         last ? junction : next, "Connections.X1");
    Wire("Wire.c" + n, "", junction, "Connections.X1", "Resistor.p" + n, "Connections.X1");
    Wire("Wire.d" + n, "", "Resistor.p" + n, "Connections.X2", "Ground.g" + n, "Connections.X1");
    // The third connection point joins the first on the junction, while the second stays on the
    // ground.
    if (pot) Wire("Wire.e" + n, "", "Resistor.p" + n, "Connections.X3", junction, "Connections.X1");
  }
};

}  // namespace

drafton::DrawingData MakeLadder(int sections) {
  LadderBuilder builder;
  builder.page.name = "Page-1";
  for (int i = 0; i < sections; ++i) builder.Section(i, i + 1 == sections);
  drafton::DrawingData drawing;
  drawing.name = "Ladder";
  // The names are read before the page is moved into the drawing, as the move can leave the
  // builder without shapes.
  for (const auto& shape : builder.page.shapes) drawing.Select(shape.name);
  drawing.pages.push_back(std::move(builder.page));
  return drawing;
}

// A section has 4 symbols and 4 wires, and every fifth one a further wire, so 5 sections make 41
// shapes. A request for 1000 gives 5000 / 41 = 121 sections, which hold 121 * 8 + 24 = 992 shapes;
// one for 8 or fewer still gives one section. The argument must not exceed 429496729, or the
// product no longer fits an int.
int SectionsForShapes(int shapes) { return std::max(1, shapes * 5 / 41); }

std::string ToNativeJson(const drafton::DrawingData& drawing) {
  // ordered_json keeps keys in the order they are added, where plain json would sort them.
  nlohmann::ordered_json pages = nlohmann::ordered_json::array();
  for (const auto& page : drawing.pages) {
    nlohmann::ordered_json shapes = nlohmann::ordered_json::array();
    for (const auto& shape : page.shapes) {
      nlohmann::ordered_json s{{"name", shape.name}};
      if (!shape.text.empty()) s["text"] = shape.text;
      if (shape.oneD) s["oneD"] = true;
      if (!shape.cells.empty()) {
        nlohmann::ordered_json cells = nlohmann::ordered_json::object();
        // Visiting the variant stores the value in its own type, so the slider's 0.3 becomes a
        // JSON number, not text.
        for (const auto& cell : shape.cells)
          std::visit([&](const auto& v) { cells[cell.name] = v; }, cell.value);
        s["cells"] = cells;
      }
      shapes.push_back(s);
    }
    nlohmann::ordered_json connects = nlohmann::ordered_json::array();
    const auto byPlace = drafton::ShapesByPlace(page);
    for (const auto& c : page.connects) {
      connects.push_back({{"from", drafton::EndName(page, byPlace, c.from)},
                          {"fromCell", page.CellName(c.fromCell)},
                          {"to", drafton::EndName(page, byPlace, c.to)},
                          {"toCell", page.CellName(c.toCell)}});
    }
    pages.push_back({{"name", page.name}, {"shapes", shapes}, {"connects", connects}});
  }
  nlohmann::ordered_json root{{"drafton", 1}, {"name", drawing.name}};
  root["selection"] = drawing.SelectedNames();
  root["pages"] = pages;
  return root.dump(1);
}

}  // namespace tw::bench
