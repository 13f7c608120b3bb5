#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "sim/operating_point.h"
#include "sim/simulation.h"
#include "sim/voltmeters.h"

// Small draw.io stages whose operating point only comes out right when the reader gives each
// transistor lead its role and the writer puts it in its place in the Q and M records.
namespace tw::e2e {
namespace {

const fs::path kPins = fs::path(TW_FIXTURES) / "e2e" / "drawio" / "pins";

std::string ConvertDrawing(const fs::path& folder, const std::string& drawing) {
  const fs::path file = folder / "stage.drawio";
  const fs::path netlist = folder / "stage.net";
  WriteFile(file, drawing);
  fs::remove(netlist);
  Shell("LC_ALL=C " + Quoted(TW_CLI) + " --prefix N -o " + Quoted(netlist.string()) + " " +
        Quoted(file.string()) + " 2>/dev/null");
  return ReadFile(netlist);
}

// The `index`th node of the record named `record`; resistors name the measured nets, so a
// transistor written with its leads out of order cannot move the place measured.
std::string NodeOf(const std::string& netlist, const std::string& record, std::size_t index) {
  const auto at = netlist.find("\r\n" + record + " ");
  if (at == std::string::npos) return {};
  std::istringstream fields(netlist.substr(at + 2, netlist.find("\r\n", at + 2) - at - 2));
  std::vector<std::string> words;
  for (std::string word; fields >> word;) words.push_back(word);
  return index + 1 < words.size() ? words[index + 1] : std::string{};
}

sim::OperatingPoint Solve(const std::string& netlist) {
  return sim::OperatingPointOf(sim::Simulate(netlist, sim::ParseAnalysis("op")));
}

double ValueOf(const std::vector<sim::Reading>& readings, const std::string& name,
               const std::string& netlist) {
  for (const sim::Reading& reading : readings)
    if (reading.name == name) return reading.value;
  ADD_FAILURE() << "no reading " << name << " in\n" << netlist;
  return NAN;
}

// The stages, by hand (VBE 0.65 V, the transistors' forward gain far above 10):
// NPN: base at 2 V, RE 1k: IE = (2 - 0.65) / 1k = 1.35 mA; collector = 10 - 1.35m * 4.7k
//   = 3.65 V. Emitter and collector swapped, the transistor runs backwards with TW_NPN's
//   reverse gain 0.74: only 0.74 / 1.74 of the 1.35 mA passes RC, so 10 - 0.57m * 4.7k
//   = 7.3 V, twice the right value.
// PNP: base at 8 V: IE = (10 - 8.65) / 1k = 1.35 mA; collector = 1.35m * 4.7k = 6.35 V.
//   Swapped, TW_PNP's reverse gain 5 leaves 5 / 6 of it: 5.3 V, over 10 % low.
// NMOS low-side switch, RD 10k from 5 V: gate at 5 V, RDS(on) = 1 / (0.105 (5 - 2.1)) = 3.3
//   ohm, drain near 0 V; gate at 0 V, off, drain at 5 V. Drain and source swapped, the
//   bulk (tied to the source) would clamp the off drain a diode drop above ground.
// PMOS high-side switch, RD 10k to ground: gate at 0 V, RDS(on) = 1 / (9.2m (5 - 2.25)) =
//   40 ohm, drain at 5 * 10k / 10.04k = 4.98 V; gate at 5 V, off, drain at 0 V.
TEST(DevicePinsSim, TransistorStagesSettleWhereTheHandCalculationPutsThem) {
  ScratchDir folder("device-pins");
  const struct {
    const char* file;
    const char* gate;    // the gate source's label, or empty to keep the drawing's
    const char* record;  // the resistor whose node is measured
    std::size_t node;    // which of its two nodes
    double expected;     // volts, by hand
    double tolerance;    // volts
    bool right;          // false: the drawing is glued wrongly, the value must miss
  } cases[] = {
      {"npn_stage.drawio", "", "R_RC", 1, 3.65, 0.365, true},
      {"npn_stage_swapped.drawio", "", "R_RC", 1, 3.65, 0.365, false},
      {"pnp_stage.drawio", "", "R_RC", 0, 6.35, 0.635, true},
      {"pnp_stage_swapped.drawio", "", "R_RC", 0, 6.35, 0.635, false},
      {"nmos_low_side.drawio", "VG 5", "R_RD", 1, 0.0, 0.1, true},
      {"nmos_low_side.drawio", "VG 0", "R_RD", 1, 5.0, 0.1, true},
      {"pmos_high_side.drawio", "VG 0", "R_RD", 0, 5.0, 0.1, true},
      {"pmos_high_side.drawio", "VG 5", "R_RD", 0, 0.0, 0.1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.gate);
    std::string drawing = ReadFile(kPins / c.file);
    if (*c.gate != '\0') {
      const std::string label = R"(value="VG 5")";
      const auto at = drawing.find(label);
      ASSERT_NE(at, std::string::npos);
      drawing.replace(at, label.size(), std::string(R"(value=")") + c.gate + '"');
    }
    const std::string netlist = ConvertDrawing(folder.path(), drawing);
    const std::string node = NodeOf(netlist, c.record, c.node);
    ASSERT_FALSE(node.empty()) << netlist;
    const double volts = ValueOf(Solve(netlist).voltages, node, netlist);
    if (c.right)
      EXPECT_NEAR(volts, c.expected, c.tolerance) << netlist;
    else
      EXPECT_GT(std::abs(volts - c.expected), c.tolerance) << netlist;
  }
}

// Two rail symbols labelled "VCC 5V" are one net, driven once, at 5 V.
TEST(DevicePinsSim, RailsOfOneNameAreOneNetAtTheirVoltage) {
  ScratchDir folder("device-pins-rails");
  const std::string netlist = ConvertDrawing(folder.path(), ReadFile(kPins / "two_rails.drawio"));
  const std::string first = NodeOf(netlist, "R_R1", 0);
  ASSERT_FALSE(first.empty()) << netlist;
  EXPECT_EQ(NodeOf(netlist, "R_R2", 0), first) << netlist;
  EXPECT_EQ(NodeOf(netlist, "R_R1", 1), "0") << netlist;
  EXPECT_NEAR(ValueOf(Solve(netlist).voltages, first, netlist), 5.0, 1e-6);
}

// An ammeter in series with 1k from 5 V reads the resistor's 5 mA, entering at the supply
// side (its first node).
TEST(DevicePinsSim, AmmeterReadsTheCurrentOfItsBranch) {
  ScratchDir folder("device-pins-ammeter");
  const std::string netlist = ConvertDrawing(folder.path(), ReadFile(kPins / "ammeter.drawio"));
  EXPECT_EQ(NodeOf(netlist, "V_A1", 0), NodeOf(netlist, "V_V1", 0)) << netlist;
  EXPECT_NEAR(ValueOf(Solve(netlist).currents, "V_A1", netlist), 5e-3, 1e-6) << netlist;
}

// The name of the first record whose name starts with `prefix` ("V_Ammeter" finds
// "V_Ammeter.3"): parts without a label are named after their shapes.
std::string RecordNamed(const std::string& netlist, const std::string& prefix) {
  const auto at = netlist.find("\r\n" + prefix);
  if (at == std::string::npos) return {};
  return netlist.substr(at + 2, netlist.find(' ', at + 2) - at - 2);
}

// A red LED behind 150 ohm from 5 V: its forward drop near 2 V, about 20 mA. Anode and
// cathode swapped, the LED blocks: the anode's node sits at 5 V and nothing flows.
TEST(DevicePinsSim, LedConductsFromItsSupplyResistor) {
  ScratchDir folder("device-pins-led");
  const std::string netlist = ConvertDrawing(folder.path(), ReadFile(kPins / "led.drawio"));
  const std::string anode = NodeOf(netlist, "R_R1", 1);
  ASSERT_FALSE(anode.empty()) << netlist;
  const sim::OperatingPoint point = Solve(netlist);
  const double drop = ValueOf(point.voltages, anode, netlist);
  EXPECT_GT(drop, 1.7) << netlist;
  EXPECT_LT(drop, 2.3) << netlist;
  EXPECT_NEAR(ValueOf(point.currents, "R_R1", netlist), 20e-3, 3e-3) << netlist;
}

// draw.io's palette meters: an "A" circle in series reads the branch's 5 V / 3k, and a "V"
// circle across R2 reads R2's 2/3 of 5 V, its upper point +.
TEST(DevicePinsSim, LetteredCirclesAreAmmeterAndVoltmeter) {
  ScratchDir folder("device-pins-meters");
  const std::string netlist =
      ConvertDrawing(folder.path(), ReadFile(kPins / "meter_circles.drawio"));
  const std::string ammeter = RecordNamed(netlist, "V_Ammeter");
  ASSERT_FALSE(ammeter.empty()) << netlist;
  const sim::OperatingPoint point = Solve(netlist);
  EXPECT_NEAR(ValueOf(point.currents, ammeter, netlist), 5.0 / 3e3, 1e-7) << netlist;
  const auto meters = sim::VoltmeterReadings(sim::VoltmetersOf(netlist), point);
  ASSERT_EQ(meters.size(), 1u) << netlist;
  EXPECT_NEAR(meters[0].value, 10.0 / 3, 1e-6) << netlist;
}

// A 1:2 transformer driven at 1 kHz through 10 ohm into 100k: the secondary's voltage is
// twice the primary's (the coupling of 0.999 takes a tenth of a percent).
TEST(DevicePinsSim, TransformerStepsUpByItsTurnsRatio) {
  ScratchDir folder("device-pins-transformer");
  const std::string netlist = ConvertDrawing(folder.path(), ReadFile(kPins / "transformer.drawio"));
  const std::string primary = NodeOf(netlist, "L_T1_P", 0);
  const std::string secondary = NodeOf(netlist, "L_T1_S", 0);
  ASSERT_FALSE(primary.empty()) << netlist;
  ASSERT_FALSE(secondary.empty()) << netlist;
  const sim::Results results = sim::Simulate(netlist, sim::ParseAnalysis("ac lin 1 1k 1k"));
  const auto magnitude = [&](const std::string& node) -> double {
    const sim::Vector* vector = results.Find(node, sim::Quantity::kVoltage);
    if (vector == nullptr || vector->real.empty() || vector->imag.empty()) {
      ADD_FAILURE() << "no vector " << node << " in\n" << netlist;
      return NAN;
    }
    return std::hypot(vector->real[0], vector->imag[0]);
  };
  EXPECT_NEAR(magnitude(secondary) / magnitude(primary), 2.0, 0.02) << netlist;
}

// An ideal op-amp as an inverting amplifier, 10k over 1k, from 1 V: -10 V out.
TEST(DevicePinsSim, IdealOpAmpInvertsWithItsResistorsGain) {
  ScratchDir folder("device-pins-opamp");
  const std::string netlist =
      ConvertDrawing(folder.path(), ReadFile(kPins / "opamp_inverting.drawio"));
  const std::string output = NodeOf(netlist, "R_R2", 1);
  ASSERT_FALSE(output.empty()) << netlist;
  ASSERT_NE(netlist.find(".subckt TW_OPAMP_SUPPLY"), std::string::npos) << netlist;
  EXPECT_NEAR(ValueOf(Solve(netlist).voltages, output, netlist), -10.0, 1e-3) << netlist;
}

}  // namespace
}  // namespace tw::e2e
