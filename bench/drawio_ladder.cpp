/*
 * Builds the draw.io XML of a resistor ladder in one growing string. Each Section call appends a
 * junction, a series and a shunt resistor, a ground and the edges joining them. Ids are a short
 * prefix plus the section number, and edges refer to shapes by these ids, so a changed prefix must
 * be changed in both places.
 */
#include "drawio_ladder.h"

#include <cstdio>

namespace tw::bench {
namespace {

class Writer {
 public:
  std::string out;

  // The id and label go into the XML unescaped, so callers must pass text without quotes,
  // ampersands or angle brackets.
  void Vertex(const std::string& id, const char* style, double x, double y, double w, double h,
              const std::string& label = "") {
    char geometry[160];
    std::snprintf(geometry, sizeof geometry,
                  "<mxGeometry x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" as=\"geometry\"/>", x,
                  y, w, h);
    out += "<mxCell id=\"" + id + "\" value=\"" + label + "\" style=\"" + style +
           "\" vertex=\"1\" parent=\"1\">" + geometry + "</mxCell>\n";
  }

  // An edge from a named pin (or a floating end on a junction, when exit is empty).
  void Edge(const std::string& id, const std::string& label, const std::string& source,
            const char* exit, const std::string& target, const char* entry) {
    out += "<mxCell id=\"" + id + "\" value=\"" + label + "\" style=\"endArrow=none;" + exit +
           entry + "\" edge=\"1\" parent=\"1\" source=\"" + source + "\" target=\"" + target +
           "\"><mxGeometry relative=\"1\" as=\"geometry\"/></mxCell>\n";
  }

  void Section(int i, bool last) {
    const std::string n = std::to_string(i);
    const double x = 300.0 * i;
    const std::string junction = "j" + n;
    // The last section has no junction after it, so the far end of its series resistor returns to
    // its own junction instead of naming a cell that is never written.
    const std::string next = last ? junction : "j" + std::to_string(i + 1);
    // True for sections 4, 9, 14 and so on; MakeLadder uses the same test, and the two must agree
    // for the drawings to match.
    const bool pot = i % 5 == 4;
    Vertex(junction, "shape=waypoint;points=[];fillColor=#000000;", x - 10, 90, 20, 20);
    Vertex("rs" + n, "shape=mxgraph.electrical.resistors.resistor_1;", x + 50, 90, 100, 20,
           "RS" + n + " 1k");
    if (pot) {
      out += "<object id=\"rp" + n + "\" label=\"RP" + n +
             " 2k\" Slider_Position=\"0.3\"><mxCell "
             "style=\"shape=mxgraph.electrical.resistors.potentiometer_1;\" vertex=\"1\" "
             "parent=\"1\">";
      char geometry[160];
      std::snprintf(geometry, sizeof geometry,
                    "<mxGeometry x=\"%g\" y=\"180\" width=\"100\" height=\"40\" as=\"geometry\"/>",
                    x + 20);
      out += std::string(geometry) + "</mxCell></object>\n";
    } else {
      // Turned 90 degrees about its centre (x, 200), the 100 by 20 box stands from y 150 to 250:
      // its left pin is then at the top, below the junction, and its right pin faces the ground at
      // y 300.
      Vertex("rp" + n, "shape=mxgraph.electrical.resistors.resistor_1;rotation=90;", x - 50, 190,
             100, 20, "RP" + n + " 2k");
    }
    Vertex("g" + n, "shape=mxgraph.electrical.signal_sources.signal_ground;", x - 22.5, 300, 45,
           30);
    const char* left = "entryX=0;entryY=0.5;";
    Edge("a" + n, "", junction, "", "rs" + n, left);
    Edge("b" + n, i % 10 == 0 ? "N" + n : "", "rs" + n, "exitX=1;exitY=0.5;", next, "");
    Edge("c" + n, "", junction, "", "rp" + n, pot ? "entryX=0;entryY=0.25;" : left);
    Edge("d" + n, "", "rp" + n, pot ? "exitX=0.5;exitY=1;" : "exitX=1;exitY=0.5;", "g" + n,
         "entryX=0.5;entryY=0;");
    if (pot) Edge("e" + n, "", "rp" + n, "exitX=1;exitY=0.25;", junction, "");
  }
};

}  // namespace

std::string MakeDrawioLadder(int sections) {
  Writer writer;
  writer.out.reserve(static_cast<std::size_t>(sections) * 2400);
  writer.out +=
      "<mxfile><diagram name=\"Page-1\" id=\"ladder\"><mxGraphModel><root>\n"
      "<mxCell id=\"0\"/>\n<mxCell id=\"1\" parent=\"0\"/>\n";
  for (int i = 0; i < sections; ++i) writer.Section(i, i + 1 == sections);
  writer.out += "</root></mxGraphModel></diagram></mxfile>\n";
  // out is a member, not a local variable, so without the move the whole text would be copied.
  return std::move(writer.out);
}

}  // namespace tw::bench
