#pragma once

#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "drafton/drawio/drawio_reader.h"
#include "drafton/model/drawing.h"

// Small draw.io pages written in a test, and a page read back by cell id.
namespace drafton::testing {

inline const std::string kFixtures = std::string(TW_FIXTURES) + "/drafton/fixtures/drawio/";

inline std::string MessageOf(const std::function<void()>& read) {
  try {
    read();
  } catch (const DrawingError& error) {
    return error.what();
  }
  return "(no error)";
}

// One plain page "P" holding the root, the default layer "1" and `cells`.
inline std::string Page(const std::string& cells) {
  return R"(<mxfile><diagram name="P" id="p"><mxGraphModel><root><mxCell id="0"/>)"
         R"(<mxCell id="1" parent="0"/>)" +
         cells + "</root></mxGraphModel></diagram></mxfile>";
}

inline std::string Vertex(const std::string& id, const std::string& style, double x, double y,
                          double w, double h, const std::string& value = "",
                          const std::string& parent = "1") {
  return "<mxCell id=\"" + id + "\" value=\"" + value + "\" style=\"" + style +
         "\" vertex=\"1\" parent=\"" + parent + "\"><mxGeometry x=\"" + std::to_string(x) +
         "\" y=\"" + std::to_string(y) + "\" width=\"" + std::to_string(w) + "\" height=\"" +
         std::to_string(h) + "\" as=\"geometry\"/></mxCell>";
}

// An edge; empty terminals leave that end loose at the given point.
inline std::string Edge(const std::string& id, const std::string& style, const std::string& source,
                        const std::string& target, const std::string& points = "") {
  std::string cell = "<mxCell id=\"" + id + "\" style=\"" + style + "\" edge=\"1\" parent=\"1\"";
  if (!source.empty()) cell += " source=\"" + source + "\"";
  if (!target.empty()) cell += " target=\"" + target + "\"";
  return cell + "><mxGeometry relative=\"1\" as=\"geometry\">" + points + "</mxGeometry></mxCell>";
}

inline std::string At(const char* as, double x, double y) {
  return "<mxPoint x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" as=\"" + as +
         "\"/>";
}

inline const std::string kResistor = "shape=mxgraph.electrical.resistors.resistor_1;";

inline void Collect(std::span<const ShapeData> shapes,
                    std::map<std::string, const ShapeData*>& out) {
  for (const auto& shape : shapes) {
    out[shape.Geometry().sourceId.empty() ? shape.name : shape.Geometry().sourceId] = &shape;
    Collect(shape.members, out);
  }
}

// A page read back: shapes by cell id (made-up wires by name) and its glue in cell ids.
struct ReadPage {
  DrawingData drawing;
  std::map<std::string, const ShapeData*> byId;
  std::map<std::string, std::string> idOf;  // shape name -> cell id (or name)

  explicit ReadPage(const std::string& text) : drawing(ReadDrawioText(text, "t.drawio")) {
    Collect(drawing.pages[0].shapes, byId);
    for (const auto& [id, shape] : byId) idOf[shape->name] = id;
  }
  const ShapeData& operator[](const std::string& id) const { return *byId.at(id); }
  // "w.EndX>r.Connections.X2" for every connect; made-up wires show as "+".
  std::vector<std::string> Glue() const {
    std::vector<std::string> out;
    const PageData& page = drawing.pages[0];
    const auto byPlace = ShapesByPlace(page);
    for (const auto& c : page.connects) {
      const std::string fromName(EndName(page, byPlace, c.from));
      const std::string toName(EndName(page, byPlace, c.to));
      const std::string from =
          byId.at(idOf.at(fromName))->Geometry().sourceId.empty() ? "+" : idOf.at(fromName);
      out.push_back(from + "." + page.CellName(c.fromCell) + ">" + idOf.at(toName) + "." +
                    page.CellName(c.toCell));
    }
    return out;
  }
  // The glue of the wires the reader made up, in order.
  std::vector<std::string> MadeGlue() const {
    std::vector<std::string> made;
    for (std::string& glue : Glue())
      if (glue.starts_with("+")) made.push_back(std::move(glue));
    return made;
  }
};

}  // namespace drafton::testing
