#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "sim/operating_point.h"
#include "sim/results_csv.h"
#include "sim/simulation.h"

// The draw.io habits of labels and wires (tests/e2e/drawio/habits, copies of the shared
// drawings): each gives the netlist an engineer reads in the picture, and that netlist
// simulates to the divider's voltages.
namespace tw::e2e {
namespace {

const fs::path kHabits = fs::path(TW_FIXTURES) / "e2e" / "drawio" / "habits";

struct Converted {
  std::string netlist;
  std::string errors;
};

Converted ConvertVerbose(const fs::path& folder, const fs::path& drawing) {
  const fs::path netlist = folder / "out.net";
  const fs::path errors = folder / "out.err";
  fs::remove(netlist);
  Shell("SOURCE_DATE_EPOCH=" + std::string(kSourceDateEpoch) + " LC_ALL=C " + Quoted(TW_CLI) +
        " -v --on-warning stop --prefix N -o " + Quoted(netlist.string()) + " " +
        Quoted(drawing.string()) + " 2>" + Quoted(errors.string()));
  return {ReadFile(netlist), ReadFile(errors)};
}

std::string Records(const std::string& netlist) {
  const auto title = netlist.find("\r\n\r\n");
  return title == std::string::npos ? netlist : netlist.substr(title + 4);
}

double Voltage(const sim::OperatingPoint& point, const std::string& node) {
  for (const auto& reading : point.voltages)
    if (reading.name == node) return reading.value;
  ADD_FAILURE() << node << " not among the results";
  return NAN;
}

TEST(DrawioHabits, LabelAndWireHabitsGiveTheNetlistAnEngineerReads) {
  struct Case {
    const char* file;
    const char* records;
    double middle;        // the divider's middle node, N1, in volts
    const char* guessed;  // what -v says was read by guess
  };
  const Case cases[] = {
      {"base_divider.drawio",
       "\r\nV_V1          N2 0 DC 5\r\nR_R1          N2 N1 1k\r\nR_R2          N1 0 2k\r\n",
       10.0 / 3, "labels read: 3 designation and value"},
      {"oval_heads.drawio",
       "\r\nV_V1          N2 0 DC 5\r\nR_R1          N2 N1 1k\r\nR_R2          N1 0 2k\r\n",
       10.0 / 3, "labels read: 3 designation and value"},
      {"unit_space.drawio",
       "\r\nV_V1          N2 0 DC 5\r\nR_R1          N2 N1 10k\r\nR_R2          N1 0 2k\r\n",
       5.0 * 2 / 12, "labels read: 3 designation and value"},
      {"value_alone.drawio",
       "\r\nV_V1          N2 0 DC 5\r\nR_Resistor.2  N2 N1 1k\r\nR_Resistor.3  N1 0 1k\r\n", 2.5,
       "labels read: 1 designation and value, 2 value alone"},
      {"value_unit_alone.drawio",
       "\r\nV_V1          N2 0 DC 5\r\nR_Resistor.2  N2 N1 1k\r\nR_Resistor.3  N1 0 2k\r\n",
       10.0 / 3, "labels read: 1 designation and value, 2 value alone"},
      {"lead_in_ground.drawio",
       "\r\nV_V1          N2 0 DC 5\r\nR_R1          N2 N1 1k\r\nR_R2          N1 0 2k\r\n",
       10.0 / 3,
       "joins cell \"r2\" (\"R2 2k\") pin 2 to cell \"g1\": the lead ends inside its symbol, "
       "6.0 px from its pin"},
  };
  ScratchDir folder("drawio-habits");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const Converted converted = ConvertVerbose(folder.path(), kHabits / c.file);
    EXPECT_EQ(Records(converted.netlist), c.records) << converted.errors;
    EXPECT_NE(converted.errors.find(c.guessed), std::string::npos) << converted.errors;
    const auto point =
        sim::OperatingPointOf(sim::Simulate(converted.netlist, sim::ParseAnalysis("op")));
    EXPECT_NEAR(Voltage(point, "N2"), 5.0, 1e-6);
    EXPECT_NEAR(Voltage(point, "N1"), c.middle, 1e-6);
  }
}

// The draw.io examples a new user converts first: labels with units after a blank, wires
// named by edge labels, a free text labelling the capacitor, a model named in Edit Data.
TEST(DrawioExamples, ConvertAndSimulateAsTheirPagesSay) {
  ScratchDir folder("drawio-examples");
  const fs::path examples(TW_EXAMPLES);
  const auto convert = [&](const char* name) {
    return ConvertVerbose(folder.path(), examples / name);
  };
  const Converted divider = convert("divider.drawio");
  EXPECT_EQ(Records(divider.netlist),
            "\r\nV_V1          IN 0 DC 5\r\nR_R1          IN OUT 1k\r\nR_R2          OUT 0 2k\r\n")
      << divider.errors;
  const auto point =
      sim::OperatingPointOf(sim::Simulate(divider.netlist, sim::ParseAnalysis("op")));
  EXPECT_NEAR(Voltage(point, "OUT"), 10.0 / 3, 1e-6);

  const Converted lowpass = convert("rc_lowpass.drawio");
  EXPECT_EQ(Records(lowpass.netlist),
            "\r\nV_V1          IN 0 AC 1\r\nR_R1          IN OUT 1k\r\nC_C1          OUT 0 1u\r\n")
      << lowpass.errors;
  const double corner = 1.0 / (2 * std::numbers::pi * 1e3 * 1e-6);
  const sim::Results ac = sim::Simulate(
      lowpass.netlist,
      sim::ParseAnalysis("ac lin 1 " + std::to_string(corner) + " " + std::to_string(corner)));
  const sim::Vector* out = ac.Find("OUT", sim::Quantity::kVoltage);
  ASSERT_NE(out, nullptr);
  EXPECT_NEAR(sim::MagnitudeDb(*out, 0), -10 * std::log10(2.0), 1e-3);

  // 1 MΩ from VCC to the base, 4.7 kΩ from VCC to the collector: read as milliohms or ohms
  // instead, the base would sit at VCC or the collector at it.
  const Converted stage = convert("transistor_stage.drawio");
  EXPECT_NE(stage.netlist.find("Q_Q1          OUT N3 0 2N3904\r\nR_RB          VCC N3 1Meg\r\n"),
            std::string::npos)
      << stage.netlist << stage.errors;
  const auto biased = sim::OperatingPointOf(sim::Simulate(stage.netlist, sim::ParseAnalysis("op")));
  EXPECT_NEAR(Voltage(biased, "N3"), 0.65, 0.05);
  EXPECT_GT(Voltage(biased, "OUT"), 1.0);
  EXPECT_LT(Voltage(biased, "OUT"), 4.0);
}

}  // namespace
}  // namespace tw::e2e
