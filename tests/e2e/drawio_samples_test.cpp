#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/e2e_support.h"

// draw.io's own template drawings (tests/e2e/drawio, attribution in SOURCES.tsv) converted
// by the command line, checked against netlists whose nodes were followed in the drawing.
namespace tw::e2e {
namespace {

const fs::path kSamples = fs::path(TW_FIXTURES) / "e2e" / "drawio";

CliResult ConvertSample(const fs::path& folder, const std::string& file) {
  const fs::path netlist = folder / "out.net";
  const fs::path errors = folder / "out.err";
  fs::remove(netlist);
  const std::string command = "SOURCE_DATE_EPOCH=" + std::string(kSourceDateEpoch) + " LC_ALL=C " +
                              Quoted(TW_CLI) + " --prefix N -o " + Quoted(netlist.string()) + " " +
                              Quoted((kSamples / file).string()) + " 2>" + Quoted(errors.string());
  CliResult result;
  result.status = Shell(command);
  result.netlist = ReadFile(netlist);
  result.errors = ReadFile(errors);
  return result;
}

std::string Golden(const std::string& name) {
  return ReadFile(kSamples / "golden" / (name + ".net"));
}

// electrical_5, an RLC ladder: R1, L, Req in series along the top from the input terminal
// (N2, e1) to Req's right end (N4); C1 hangs from N4 to the bottom rail, R2 runs on to the
// output terminal (N3, e0), C2 hangs from N3 to the bottom rail. The rail (N1) is two wires
// drawn over each other from C1 and C2 to the two lower terminals: they are one conductor.
// "C1" and "C2" are free texts beside the capacitors and become their texts; every label is
// a designation alone ("R1", "L", "Req"), so the records have designations and no values.
//
// electrical_4, a lamp circuit: the AC source's top (+) feeds the fuse (N3), the fuse the
// ammeter (N6), the ammeter the simple switch (N4), which feeds the two left lamps (N2);
// the battery (upright, its + pin at the top) feeds the push switch (N5), which feeds the
// two right lamps (N1). Every lamp's other end, the source's bottom and the battery's -
// stand on protective earths: node 0. No wire end is loose; every pin is named by the
// edges' exit/entry points.
//
// electrical_1, a four-transistor (PNP) amplifier without a ground symbol: five DAC arrows
// stand for its rails. Nearly every edge names its pins; the resistors, R4 and the diode
// are turned 90 degrees, so "in" is the bottom pin of R7, R1, R6 and the top of R4. Nodes:
// N1 is R7's bottom with the four wires that leave it for Q3's top, the diode's in, R4's in
// and R4's slider (so R4's lower part, RB, is shorted: N1 N1) and the arrow below R7; N4 is
// R7's top with the top-right arrow, C6's in and R2's top; N2 is R2's bottom, C3's in and
// Q1's top, where R1's top also ends: a loose end that sits on the wire to Q1; N5 is R1's
// bottom, C2's right and Q1's base (C2's wire floats to its nearer pin); N6 joins L2's and
// L1's pins on the left rail with C2's left and C1's in; N3 is the bottom arrow's rail:
// C6, Q1's and Q4's lower pins, C1, R6's bottom and L1's other pin; N10 is R4's out with
// R3's top, N7 R3's bottom with Q4's base, C4's and C5's right; N8 C5's left, R5's right
// and Q3's base; N9 the diode's out, Q2's top and C4's left; N11 C3's right and Q2's base;
// N12 Q2's bottom and R5's left; N13 L2's other pin and the left arrow; N14 Q4's top and
// its arrow; N15 Q3's bottom and R6's top. The arrows are drawn as DAC symbols, so they are
// written as elements with their one glued pin ("D_Dac.20 N1"), which ngspice would not take.
// The diode's and transistors' labels (DI, Q1 to Q4) are designations: the generic TW_D
// and TW_PNP are written, with their cards after the header.
//
// The two resistor networks label their parts with values alone ("20 Ω"): each resistor
// takes its designation from its shape and its value from the label.
TEST(DrawioSamples, ConvertToTheirCheckedNetlists) {
  ScratchDir folder("drawio-samples");
  // Written (0), or written after warnings answered OK (4): the networks ask nothing.
  const std::pair<std::string, int> samples[] = {{"jgraph__drawio-diagrams__electrical_5", 4},
                                                 {"jgraph__drawio-diagrams__electrical_4", 4},
                                                 {"jgraph__drawio-diagrams__electrical_1", 4},
                                                 {"jgraph__drawio-diagrams__ElectricalDiagram", 0},
                                                 {"jgraph__drawio__electrical_1", 0}};
  for (const auto& [name, status] : samples) {
    const CliResult result = ConvertSample(folder.path(), name + ".xml");
    EXPECT_EQ(result.status, status) << name << ": " << result.errors;
    EXPECT_EQ(result.netlist, Golden(name)) << name;
  }
}

// The resistor network with its labels completed ("R1 40", "V1 220", and "0" on dot B).
// R5 (50) and R6 (20) run in series from the battery's + (flipped: its + pin is on the left,
// N6) through E to A; from A two branches, R1 + R2 (40 + 20, middle C) and R3 + R4
// (70 + 20, middle D), return to B, the battery's -. The dots A to E sit on pins or on the
// wires and name the nodes; B's three loose wire ends meet at the dot.
TEST(DrawioSamples, TheCompletedNetworkSimulatesAsCalculated) {
  ScratchDir folder("drawio-completed");
  const CliResult result = ConvertSample(folder.path(), "resistor_network_completed.drawio");
  ASSERT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(result.netlist, Golden("resistor_network_completed"));
  if (!NgspiceInstalled()) GTEST_SKIP() << "ngspice is not installed (scripts/setup installs it)";
  const NgspiceResult sim = Simulate(folder.path(), folder.path() / "out.net", "op\nprint all\n");
  ASSERT_EQ(sim.status, 0) << sim.output;
  // 60 || 90 = 36, so 106 in all: I = 220 / 106.
  const double current = 220.0 / 106;
  const double a = 36 * current;
  const std::vector<std::pair<std::string, double>> expected = {
      {"n6", 220}, {"e", 220 - 20 * current}, {"a", a}, {"c", a / 60 * 20}, {"d", a / 90 * 20}};
  for (const auto& [node, volts] : expected) {
    const auto it = sim.values.find(node);
    ASSERT_NE(it, sim.values.end()) << node << " not printed:\n" << sim.output;
    EXPECT_NEAR(it->second, volts, 1e-6 * volts) << node;
  }
}

// Circuits drawn by draw.io itself (tests/drawio_app/drawio_app_test.py --make) with its
// Electrical library's shapes, each wire connected to the parts' points as the editor
// connects them: a divider (IN 5 V, OUT between R1 and R2) and an RC low-pass.
TEST(DrawioSamples, DrawingsMadeInDrawioConvert) {
  ScratchDir folder("drawio-made");
  for (const std::string name : {"made_divider", "made_lowpass"}) {
    const CliResult result = ConvertSample(folder.path(), "made/" + name + ".drawio");
    EXPECT_EQ(result.status, 0) << name << ": " << result.errors;
    EXPECT_EQ(result.netlist, Golden(name)) << name;
  }
}

}  // namespace
}  // namespace tw::e2e
