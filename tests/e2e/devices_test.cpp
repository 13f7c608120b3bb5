#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace tw::e2e {
namespace {

const fs::path kDrawio = fs::path(TW_FIXTURES) / "e2e" / "drawio";

std::string ConvertFile(const fs::path& folder, const fs::path& drawing) {
  const fs::path netlist = folder / "out.net";
  fs::remove(netlist);
  Shell("SOURCE_DATE_EPOCH=" + std::string(kSourceDateEpoch) + " LC_ALL=C " + Quoted(TW_CLI) +
        " --prefix N -o " + Quoted(netlist.string()) + " " + Quoted(drawing.string()) +
        " 2>/dev/null");
  return ReadFile(netlist);
}

// The records: after the title, its empty line, then the header and model cards up to the
// next empty line.
std::string Records(const std::string& netlist) {
  const auto title = netlist.find("\r\n\r\n");
  if (title == std::string::npos) return netlist;
  const auto at = netlist.find("\r\n\r\n", title + 2);
  return at == std::string::npos ? netlist : netlist.substr(at + 4);
}

// The questions the command line prints on its way, answered "go on".
std::string Questions(const fs::path& folder, const fs::path& drawing) {
  const fs::path errors = folder / "out.err";
  Shell("LC_ALL=C " + Quoted(TW_CLI) + " --on-warning continue -o " +
        Quoted((folder / "out.net").string()) + " " + Quoted(drawing.string()) + " 2>" +
        Quoted(errors.string()));
  return ReadFile(errors);
}

// An NPN drawn with the stencil's pin order is written collector, base, emitter; with its
// base unwired, the base gets a node of its own instead of the emitter's node moving into
// its place and the model name into the emitter's.
TEST(Devices, TransistorRecordsKeepEveryTerminalInSpiceOrder) {
  ScratchDir folder("devices-q");
  EXPECT_EQ(Records(ConvertFile(folder.path(), kDrawio / "habits" / "pinorder_q.drawio")),
            "V_V1          N1 0 DC 5\r\n"
            "R_RC          N1 N2 1k\r\n"
            "Q_Q1          N2 N3 0 2N3904\r\n"
            "R_RB          N4 N3 100k\r\n");
  EXPECT_EQ(Records(ConvertFile(folder.path(), kDrawio / "habits" / "pinshift.drawio")),
            "V_V1          N1 0 DC 5\r\n"
            "R_RC          N1 N2 1k\r\n"
            "Q_Q1          N2 NC_Q1_base 0 2N3904\r\n");
}

// A native resistor glued at one end keeps both nodes (a node of its own at the loose
// end, numbered apart from a node already named like it), so its value stays the value.
TEST(Devices, NativeElementGluedAtOneEndKeepsBothNodes) {
  ScratchDir folder("devices-native");
  std::string drawing = ReadFile(ExamplePath("divider"));
  // Wire.9 joins R2's lower end to the ground; without it R2 hangs at one end.
  const std::string glue =
      R"({ "from": "Wire.9", "fromCell": "BeginX", "to": "Resistor.6", "toCell": "Connections.X2" },)";
  const auto at = drawing.find(glue);
  ASSERT_NE(at, std::string::npos);
  drawing.erase(at, glue.size());
  // A wire labelled as the loose end's node would be: the new node takes another name.
  const std::string label = R"("name": "Wire.5", "text": "IN")";
  ASSERT_NE(drawing.find(label), std::string::npos);
  drawing.replace(drawing.find(label), label.size(), R"("name": "Wire.5", "text": "NC_R2_2")");
  const fs::path file = folder.path() / "loose.drafton.json";
  WriteFile(file, drawing);
  const std::string records = Records(ConvertFile(folder.path(), file));
  EXPECT_NE(records.find("R_R2          OUT NC_R2_2_2 2k\r\n"), std::string::npos) << records;
  EXPECT_NE(records.find("R_R1          NC_R2_2 OUT 1k\r\n"), std::string::npos) << records;
}

// Two supply rails, each feeding a resistor to ground, labelled `first` and `second`.
std::string TwoRails(const std::string& first, const std::string& second) {
  std::string cells;
  const auto add = [&](const std::string& text) { cells += text; };
  for (int k = 1; k <= 2; ++k) {
    const std::string n = std::to_string(k);
    const std::string x = std::to_string(200 * k);
    add(R"(<mxCell id="rail)" + n + R"(" value=")" + (k == 1 ? first : second) +
        R"(" style="shape=mxgraph.electrical.signal_sources.vdd;" vertex="1" parent="1">)"
        R"(<mxGeometry x=")" +
        x + R"(" y="0" width="20" height="40" as="geometry"/></mxCell>)");
    add(R"(<mxCell id="r)" + n + R"(" value="R)" + n +
        R"( 1k" style="shape=mxgraph.electrical.)"
        R"(resistors.resistor_1;rotation=90;" vertex="1" parent="1"><mxGeometry x=")" +
        std::to_string(200 * k - 40) +
        R"(" y="80" width="100" height="20" as="geometry"/></mxCell>)");
    add(R"(<mxCell id="g)" + n +
        R"(" style="shape=mxgraph.electrical.signal_sources.)"
        R"(signal_ground;" vertex="1" parent="1"><mxGeometry x=")" +
        x + R"(" y="200" width="30" height="20" as="geometry"/></mxCell>)");
    add(R"(<mxCell id="wa)" + n +
        R"(" style="endArrow=none;exitX=0.5;exitY=0;entryX=0;entryY=0.5;" )"
        R"(edge="1" parent="1" source="rail)" +
        n + R"(" target="r)" + n + R"("><mxGeometry relative="1" as="geometry"/></mxCell>)");
    add(R"(<mxCell id="wb)" + n +
        R"(" style="endArrow=none;exitX=1;exitY=0.5;entryX=0.5;entryY=0;" )"
        R"(edge="1" parent="1" source="r)" +
        n + R"(" target="g)" + n + R"("><mxGeometry relative="1" as="geometry"/></mxCell>)");
  }
  return R"(<mxfile><diagram name="P" id="p"><mxGraphModel><root><mxCell id="0"/>)"
         R"(<mxCell id="1" parent="0"/>)" +
         cells + "</root></mxGraphModel></diagram></mxfile>";
}

// Rails of one name are one net named by the label; a voltage in a label gives one
// source per name, however the label writes it.
TEST(Devices, RailsOfOneNameAreOneNetWithOneSource) {
  ScratchDir folder("devices-rails");
  const struct {
    std::string first, second, records;
  } cases[] = {
      {"VCC 5V", "VCC 5V",
       "V_VCC         VCC 0 DC 5\r\nR_R1          VCC 0 1k\r\nR_R2          VCC 0 1k\r\n"},
      {"VCC", "VCC", "R_R1          VCC 0 1k\r\nR_R2          VCC 0 1k\r\n"},
      {"+5V", "vdd 3.3V",
       "V_+5V         +5V 0 DC 5\r\nR_R1          +5V 0 1k\r\nV_vdd         vdd 0 DC 3.3\r\n"
       "R_R2          vdd 0 1k\r\n"},
      {"5 V", "VEE -12V",
       "V_5V          5V 0 DC 5\r\nR_R1          5V 0 1k\r\nV_VEE         VEE 0 DC -12\r\n"
       "R_R2          VEE 0 1k\r\n"},
  };
  EXPECT_EQ(Records(ConvertFile(folder.path(), kDrawio / "habits" / "rail_symbol.drawio")),
            "V_V1          VCC 0 DC 5\r\n"
            "R_R1          VCC N1 1k\r\n"
            "R_R2          N1 0 2k\r\n");
  for (const auto& c : cases) {
    const fs::path file = folder.path() / "rails.drawio";
    WriteFile(file, TwoRails(c.first, c.second));
    EXPECT_EQ(Records(ConvertFile(folder.path(), file)), c.records) << c.first << " / " << c.second;
  }
  // Two voltages for one name, or a label of two names, stop the run.
  for (const auto& [first, second] : {std::pair{"VCC 5V", "VCC 12V"}, {"VCC VDD", "VCC"}}) {
    const fs::path file = folder.path() / "bad.drawio";
    WriteFile(file, TwoRails(first, second));
    EXPECT_EQ(ConvertFile(folder.path(), file), "") << first << " / " << second;
  }
}

// The partly glued question names the node each unglued terminal got, for kinds whose
// number of points error checking does not know too; the kinds written as X calls are
// named once in a question of their own.
TEST(Devices, QuestionsNameUnconnectedNodesAndSubcircuitKinds) {
  ScratchDir folder("devices-questions");
  const std::string pinshift = Questions(folder.path(), kDrawio / "habits" / "pinshift.drawio");
  EXPECT_NE(pinshift.find("than they have terminals:\nTransistor.3 (draw.io cell \"q1\", \"Q1 "
                          "2N3904\")\nTheir terminals glued to nothing are written on nodes of "
                          "their own:\nNC_Q1_base\n"),
            std::string::npos)
      << pinshift;
  const std::string sample =
      Questions(folder.path(), kDrawio / "jgraph__drawio-diagrams__electrical_1.xml");
  EXPECT_NE(sample.find("from the header or a library:\nDac\n"), std::string::npos) << sample;
}

// A native designation that would begin its line with a comment, continuation or control
// card mark writes no netlist, and the message names the shape.
TEST(Devices, DesignationThatWouldStartAnotherCardIsRefused) {
  ScratchDir folder("devices-cards");
  // A shape of no kind of its own, whose letter is its designation's first character.
  std::string drawing = ReadFile(ExamplePath("divider"));
  for (auto at = drawing.find("Resistor.4"); at != std::string::npos;
       at = drawing.find("Resistor.4"))
    drawing.replace(at, 10, "Part.4");
  const std::string label = R"("text": "R1 1k")";
  ASSERT_NE(drawing.find(label), std::string::npos);
  for (const std::string designation : {"*R1", "+R1", ".R1"}) {
    std::string changed = drawing;
    changed.replace(changed.find(label), label.size(), R"("text": ")" + designation + R"( 1k")");
    const fs::path file = folder.path() / "card.drafton.json";
    WriteFile(file, changed);
    const fs::path errors = folder.path() / "card.err";
    fs::remove(folder.path() / "card.net");
    Shell("LC_ALL=C " + Quoted(TW_CLI) + " -o " + Quoted((folder.path() / "card.net").string()) +
          " " + Quoted(file.string()) + " 2>" + Quoted(errors.string()));
    EXPECT_FALSE(fs::exists(folder.path() / "card.net")) << designation;
    const std::string said = ReadFile(errors);
    EXPECT_NE(said.find("a comment or another card"), std::string::npos) << said;
    EXPECT_NE(said.find("Part.4"), std::string::npos) << said;
  }
}

// Parts no netlist line can stand for as drawn stop the run, which names the shape and
// writes nothing: noise and dependent sources, a square wave whose label lacks its
// amplitude, a meter that wires reach at three points.
TEST(Devices, PartsNoRecordCanStandForAreRefusedNamingTheShape) {
  ScratchDir folder("devices-refused");
  const std::string source = ReadFile(kDrawio / "pins" / "transformer.drawio");
  const std::string meters = ReadFile(kDrawio / "pins" / "meter_circles.drawio");
  // A third wire on the ammeter circle, from its top to R1's far end.
  std::string threeWires = meters;
  threeWires.insert(
      threeWires.find("      </root>"),
      R"(<mxCell id="w8" style="endArrow=none;exitX=0.5;exitY=0;entryX=1;entryY=0.5;" )"
      R"(edge="1" parent="1" source="am" target="r1"><mxGeometry relative="1" )"
      R"(as="geometry"/></mxCell>)");
  struct Case {
    std::string drawing, message, shape;
  };
  const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  const std::vector<Case> cases = {
      {replaced(source, "elSignalType=ac", "elSignalType=noise"), "noise source", "Source."},
      {replaced(source, "elSourceType=independent", "elSourceType=dependent"), "dependent source",
       "Source."},
      {replaced(source, "elSignalType=ac", "elSignalType=square"), "amplitude and the frequency",
       "Source."},
      {replaced(source, "T1 1:2", "T1 2k"), "turns ratio", "Transformer."},
      {threeWires, "exactly two of its points", "Ammeter."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const fs::path drawing = folder.path() / "refused.drawio";
    WriteFile(drawing, c.drawing);
    fs::remove(folder.path() / "out.net");
    const std::string said = Questions(folder.path(), drawing);
    EXPECT_FALSE(fs::exists(folder.path() / "out.net"));
    EXPECT_NE(said.find(c.message), std::string::npos) << said;
    EXPECT_NE(said.find(c.shape), std::string::npos) << said;
  }
}

}  // namespace
}  // namespace tw::e2e
