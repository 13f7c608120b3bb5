#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "output/model_cards.h"
#include "sim/operating_point.h"
#include "sim/simulation.h"
#include "support/scratch_dir.h"
#include "support/test_files.h"

// Every shipped card in a small circuit that ngspice solves in process: each card must be
// read without a complaint and give its part's behaviour.
namespace tw {
namespace {

std::string Card(std::string_view name) {
  for (const ShippedCard& card : ShippedCards())
    if (card.name == name) return std::string(card.text);
  return {};
}

double NodeVoltage(const std::string& netlist, const std::string& node) {
  const sim::Results results = sim::Simulate(netlist, sim::ParseAnalysis("op"));
  for (const std::string& line : results.log) {
    // An unknown parameter is only a warning to ngspice, and the card would silently lose it.
    EXPECT_EQ(line.find("nrecognized"), std::string::npos) << line;
    EXPECT_EQ(line.find("arning"), std::string::npos) << line;
  }
  for (const sim::Reading& reading : sim::OperatingPointOf(results).voltages)
    if (reading.name == node) return reading.value;
  ADD_FAILURE() << "no node " << node << " in\n" << netlist;
  return NAN;
}

struct Bench {
  std::string card;
  std::string circuit;  // "$M" stands for the model's name
  std::string node;
  double low;
  double high;
};

std::string WithModel(std::string circuit, std::string_view model) {
  for (auto at = circuit.find("$M"); at != std::string::npos; at = circuit.find("$M"))
    circuit.replace(at, 2, model);
  return circuit;
}

// A diode fed 1 mA (or the current its datasheet quotes) forward, or a Zener reversed.
constexpr const char* kForward1mA = "I_1 0 A DC 1m\r\nD_1 A 0 $M\r\n";
// A switch: drain resistor to the supply, the gate at the level named.
constexpr const char* kNmosOn = "V_DD VDD 0 10\r\nV_G G 0 10\r\nR_D VDD D 1k\r\nM_1 D G 0 0 $M\r\n";
constexpr const char* kNmosOff = "V_DD VDD 0 10\r\nV_G G 0 0\r\nR_D VDD D 1k\r\nM_1 D G 0 0 $M\r\n";

TEST(ShippedCardsInNgspice, EachCardGivesItsPartsBehaviour) {
  const Bench benches[] = {
      {"TW_D", kForward1mA, "A", 0.55, 0.8},
      {"1N4148", kForward1mA, "A", 0.55, 0.8},
      {"1N4007", kForward1mA, "A", 0.5, 0.7},
      {"TW_LED", "I_1 0 A DC 20m\r\nD_1 A 0 $M\r\n", "A", 1.9, 2.1},
      {"TW_SCHOTTKY", "I_1 0 A DC 1\r\nD_1 A 0 $M\r\n", "A", 0.3, 0.45},
      {"TW_ZENER", kForward1mA, "A", 0.55, 0.8},
      {"TW_ZENER", "I_1 0 K DC 49m\r\nD_1 0 K $M\r\n", "K", 5.0, 5.2},
      {"TW_NMOS", kNmosOn, "D", 0, 0.1},
      {"TW_NMOS", kNmosOff, "D", 9.99, 10},
      {"2N7000", kNmosOn, "D", 0, 0.1},
      {"2N7000", kNmosOff, "D", 9.99, 10},
      {"BS170", kNmosOn, "D", 0, 0.1},
      {"BS170", kNmosOff, "D", 9.99, 10},
      // Source at the supply, drain resistor to ground: on with the gate at 0 V.
      {"TW_PMOS", "V_DD VDD 0 10\r\nV_G G 0 0\r\nR_D D 0 1k\r\nM_1 D G VDD VDD $M\r\n", "D", 9.5,
       10},
      {"TW_PMOS", "V_DD VDD 0 10\r\nV_G G 0 10\r\nR_D D 0 1k\r\nM_1 D G VDD VDD $M\r\n", "D", 0,
       0.01},
      // JFETs at VGS = 0 carry IDSS (11.7 mA, 2.5 mA) times 1 + LAMBDA |VDS| in
      // saturation; beyond pinch-off nothing.
      {"TW_NJF", "V_DD VDD 0 12\r\nR_D VDD D 470\r\nJ_1 D 0 0 $M\r\n", "D", 12 - 0.47 * 12.2,
       12 - 0.47 * 11.6},
      {"TW_NJF", "V_DD VDD 0 12\r\nV_G G 0 -5\r\nR_D VDD D 470\r\nJ_1 D G 0 $M\r\n", "D", 11.99,
       12},
      {"TW_PJF", "V_SS VSS 0 -12\r\nR_D D VSS 1k\r\nJ_1 D 0 0 $M\r\n", "D", -12 + 2.6, -12 + 2.85},
      {"TW_PJF", "V_SS VSS 0 -12\r\nV_G G 0 5\r\nR_D D VSS 1k\r\nJ_1 D G 0 $M\r\n", "D", -12,
       -11.99},
  };
  for (const Bench& bench : benches) {
    SCOPED_TRACE(bench.card + ": " + bench.circuit);
    const std::string card = Card(bench.card);
    ASSERT_FALSE(card.empty());
    const double volts = NodeVoltage(WithModel(bench.circuit, bench.card) + card, bench.node);
    EXPECT_GE(volts, bench.low);
    EXPECT_LE(volts, bench.high);
  }
}

// A common-emitter stage biased by a divider, against the hand calculation: the divider's
// Thevenin source drives the base through its resistance, VBE 0.65 V, beta 200.
double HandCollectorVolts(double vcc, double r1, double r2, double re, double rc) {
  const double vth = vcc * r2 / (r1 + r2);
  const double rth = r1 * r2 / (r1 + r2);
  const double beta = 200;
  const double ie = (vth - 0.65) / (re + rth / (beta + 1));
  return vcc - rc * ie * beta / (beta + 1);
}

TEST(ShippedCardsInNgspice, CommonEmitterStagesMeetTheHandCalculation) {
  const double npn = HandCollectorVolts(12, 47e3, 10e3, 1e3, 4.7e3);
  // The PNP stage mirrored: emitter resistor to the supply, collector resistor to ground.
  const double pnp = 12 - HandCollectorVolts(12, 47e3, 10e3, 1e3, 4.7e3);
  constexpr const char* kNpnStage =
      "V_CC VCC 0 12\r\nR_1 VCC B 47k\r\nR_2 B 0 10k\r\nR_C VCC C 4.7k\r\nR_E E 0 1k\r\n"
      "Q_1 C B E $M\r\n";
  constexpr const char* kPnpStage =
      "V_CC VCC 0 12\r\nR_1 B 0 47k\r\nR_2 VCC B 10k\r\nR_C C 0 4.7k\r\nR_E VCC E 1k\r\n"
      "Q_1 C B E $M\r\n";
  const struct {
    std::string card;
    const char* stage;
    double expected;
  } stages[] = {{"TW_NPN", kNpnStage, npn},
                {"2N3904", kNpnStage, npn},
                {"TW_PNP", kPnpStage, pnp},
                {"2N3906", kPnpStage, pnp}};
  for (const auto& [card, stage, expected] : stages) {
    SCOPED_TRACE(card);
    const double volts = NodeVoltage(WithModel(stage, card) + Card(card), "C");
    EXPECT_NEAR(volts, expected, 0.1 * expected);
  }
}

// What ChooseModelCards writes runs: shipped cards and a user's library whose path holds a
// blank, included by its absolute path.
TEST(ShippedCardsInNgspice, ChosenCardsAndIncludedLibrariesSimulate) {
  testing::ScratchDir folder("model-cards-sim");
  const auto library = folder.path() / "my parts.lib";
  testing::WriteFile(library, "* a diode of the user's\n.MODEL MyDiode D(IS=1e-14 N=1)\n");
  ModelCards cards;
  ASSERT_FALSE(ChooseModelCards({{std::string(generic_model::kDiode), "", "D1"},
                                 {std::string(generic_model::kDiode), "mydiode", "D2"}},
                                {library.string()}, StringTable(), cards));
  const std::string netlist = "I_1 0 A DC 1m\r\nD_1 A 0 " + cards.names[0] +
                              "\r\nI_2 0 B DC 1m\r\nD_2 B 0 " + cards.names[1] + "\r\n" +
                              cards.text;
  EXPECT_NEAR(NodeVoltage(netlist, "A"), 0.609, 0.02);
  // IS 1e-14, N 1: VT ln(1 mA / 1e-14 A) at 27 °C.
  EXPECT_NEAR(NodeVoltage(netlist, "B"), 0.025865 * std::log(1e-3 / 1e-14), 0.005);
}

}  // namespace
}  // namespace tw
