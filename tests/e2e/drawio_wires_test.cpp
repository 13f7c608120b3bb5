#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_support.h"

// The wire rules of draw.io drawings, one small drawing each: a resistor R1 whose left pin
// is the net IN and whose right pin (200, 110) reaches a ground, or misses it. Each rule that
// connects by guess says so under -v, with the shapes and the distance.
namespace tw::e2e {
namespace {

const std::string kResistor =
    R"(<mxCell id="r1" value="R1 1k" style="shape=mxgraph.electrical.resistors.resistor_1;" )"
    R"(vertex="1" parent="1"><mxGeometry x="100" y="100" width="100" height="20" )"
    R"(as="geometry"/></mxCell>)";

// A ground 30 x 20 at (x, y): its pin is the top's middle, (x + 15, y).
std::string Ground(double x, double y, const std::string& id = "g", const std::string& label = "") {
  return "<mxCell id=\"" + id + "\" value=\"" + label +
         R"(" style="shape=mxgraph.electrical.signal_sources.signal_ground;" )"
         R"(vertex="1" parent="1"><mxGeometry x=")" +
         std::to_string(x) + "\" y=\"" + std::to_string(y) +
         R"(" width="30" height="20" as="geometry"/></mxCell>)";
}

std::string Wire(const std::string& id, const std::string& style, const std::string& ends,
                 const std::string& points, const std::string& label = "") {
  return "<mxCell id=\"" + id + "\" value=\"" + label + "\" style=\"" + style +
         "\" edge=\"1\" parent=\"1\" " + ends + "><mxGeometry relative=\"1\" as=\"geometry\">" +
         points + "</mxGeometry></mxCell>";
}

// R1's left pin on a loose wire labelled `label`.
std::string Input(const std::string& label = "IN") {
  return Wire("in", "endArrow=none;exitX=0;exitY=0.5;", R"(source="r1")",
              R"(<mxPoint x="60" y="110" as="targetPoint"/>)", label);
}

std::string GroundWire(const std::string& style) {
  return Wire("w", style + "exitX=1;exitY=0.5;", R"(source="r1" target="g")", "");
}

std::string Page(const std::string& cells) {
  return R"(<mxfile><diagram name="P" id="p"><mxGraphModel><root><mxCell id="0"/>)"
         R"(<mxCell id="1" parent="0"/>)" +
         cells + "</root></mxGraphModel></diagram></mxfile>";
}

TEST(DrawioWires, EachRuleConnectsWhatThePictureShowsAndSaysSo) {
  struct Case {
    const char* rule;
    std::string cells;
    const char* records;
    const char* said;  // in the messages and the -v listing
  };
  const Case cases[] = {
      {"glued as drawn",
       kResistor + Input() + Ground(185, 130) + GroundWire("endArrow=none;entryX=0.5;entryY=0;"),
       "R_R1          IN 0 1k\r\n", "labels read: 1 designation and value"},
      {"oval ends are a wire's",
       kResistor + Input() + Ground(185, 130) +
           GroundWire("startArrow=oval;endArrow=oval;entryX=0.5;entryY=0;"),
       "R_R1          IN 0 1k\r\n", "labels read: 1 designation and value"},
      {"glue on the outline near a pin",
       kResistor + Input() + Ground(185, 130) + GroundWire("endArrow=none;entryX=0.7;entryY=0;"),
       "R_R1          IN 0 1k\r\n",
       "end 2 glued to the outline of cell \"g\", taken as its pin 1 6 px away"},
      {"a lead inside the ground's symbol", kResistor + Input() + Ground(185, 105),
       "R_R1          IN 0 1k\r\n",
       "joins cell \"r1\" (\"R1 1k\") pin 2 to cell \"g\": the lead ends inside its symbol, 5.0 px "
       "from its pin"},
      {"a pin on a wire's segment",
       kResistor + Input() + Ground(245, 130) +
           Wire("w", "endArrow=none;exitX=0.5;exitY=0;", R"(source="g")",
                R"(<mxPoint x="180" y="110" as="targetPoint"/><Array as="points">)"
                R"(<mxPoint x="260" y="110"/></Array>)"),
       "R_R1          IN 0 1k\r\n",
       "joins cell \"r1\" (\"R1 1k\") pin 2 to the wire cell \"w\": the pin lies on it, 0.0 px"},
      {"a 15 x 15 terminal circle",
       kResistor + Ground(185, 130) + GroundWire("endArrow=none;entryX=0.5;entryY=0;") +
           R"(<mxCell id="t" value="IN" style="ellipse;fillColor=none;" vertex="1" parent="1">)"
           R"(<mxGeometry x="52.5" y="102.5" width="15" height="15" as="geometry"/></mxCell>)" +
           Wire("in", "endArrow=none;exitX=0;exitY=0.5;", R"(source="r1" target="t")", ""),
       "R_R1          IN 0 1k\r\n", "labels read: 1 designation and value"},
      {"a stray edge label names nothing",
       kResistor + Input(",") + Ground(185, 130) + GroundWire("endArrow=none;entryX=0.5;entryY=0;"),
       "R_R1          N1 0 1k\r\n",
       "Wire.2 (draw.io cell \"in\", \",\"): label \",\" read as a description, not a net name"},
      {"grounds' labels are names, not designations",
       kResistor + Ground(185, 130, "g", "Arduino GND") + Ground(85, 130, "g2", "Arduino GND") +
           GroundWire("endArrow=none;entryX=0.5;entryY=0;") +
           Wire("in", "endArrow=none;exitX=0;exitY=0.5;entryX=0.5;entryY=0;",
                R"(source="r1" target="g2")", ""),
       "R_R1          0 0 1k\r\n", "labels read: 1 designation and value, 2 ground or rail name"},
      // Near misses stay unconnected, and the run says what reaches nothing.
      {"a lead 8 px short of the ground", kResistor + Input() + Ground(185, 118),
       "R_R1          IN NC_R1_- 1k\r\n",
       "glued at fewer connection points than they have terminals:\nResistor.1"},
      {"glue on the outline far from the pin",
       kResistor + Input() + Ground(185, 130) + GroundWire("endArrow=none;entryX=1;entryY=1;"),
       "R_R1          IN N2 1k\r\n",
       "The highlighted wires reach a single element terminal and carry no label:\nWire.4"},
  };
  ScratchDir folder("drawio-wires");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    const fs::path drawing = folder.path() / "wires.drawio";
    const fs::path netlist = folder.path() / "out.net";
    const fs::path errors = folder.path() / "out.err";
    WriteFile(drawing, Page(c.cells));
    fs::remove(netlist);
    Shell("SOURCE_DATE_EPOCH=" + std::string(kSourceDateEpoch) + " LC_ALL=C " + Quoted(TW_CLI) +
          " -v --on-warning continue --prefix N -o " + Quoted(netlist.string()) + " " +
          Quoted(drawing.string()) + " 2>" + Quoted(errors.string()));
    const std::string text = ReadFile(netlist);
    const std::string said = ReadFile(errors);
    const auto records = text.find("\r\n\r\n\r\n");
    EXPECT_EQ(records == std::string::npos ? text : text.substr(records + 6), c.records) << said;
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
  }
}

// The label stops that remain name the shape by its draw.io cell and label.
TEST(DrawioLabelStops, NameTheCellAndItsLabel) {
  const std::string second =
      R"(<mxCell id="r2" value="R1 2k" style="shape=mxgraph.electrical.resistors.resistor_1;" )"
      R"(vertex="1" parent="1"><mxGeometry x="300" y="100" width="100" height="20" )"
      R"(as="geometry"/></mxCell>)";
  std::string control = kResistor;
  control.replace(control.find("R1 1k"), 5, "R1 1k&#x1b;[31m");
  const struct {
    std::string cells;
    const char* said;
  } cases[] = {
      {kResistor + second + Input() +
           Wire("w", "endArrow=none;exitX=1;exitY=0.5;entryX=0;entryY=0.5;",
                R"(source="r1" target="r2")", ""),
       "appears twice\n\nR1\nShape \"Resistor.1\" (draw.io cell \"r1\", \"R1 1k\")\n"
       "Shape \"Resistor.2\" (draw.io cell \"r2\", \"R1 2k\")\n"},
      {control + Input(),
       "control character, which the netlist cannot hold\n\nShape \"Resistor.1\": "
       "R1 1k\\x1B[31m (draw.io cell \"r1\", \"R1 1k\\x1B[31m\")\n"},
  };
  ScratchDir folder("drawio-label-stops");
  for (const auto& c : cases) {
    const fs::path drawing = folder.path() / "stop.drawio";
    WriteFile(drawing, Page(c.cells));
    const fs::path errors = folder.path() / "out.err";
    // The run stops: exit status 1.
    EXPECT_NE(Shell("LC_ALL=C " + Quoted(TW_CLI) + " --on-warning continue -o " +
                    Quoted((folder.path() / "out.net").string()) + " " + Quoted(drawing.string()) +
                    " 2>" + Quoted(errors.string())),
              0);
    const std::string said = ReadFile(errors);
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
  }
}

}  // namespace
}  // namespace tw::e2e
