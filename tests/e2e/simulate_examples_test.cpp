#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "sim/operating_point.h"
#include "sim/results_csv.h"
#include "sim/simulation.h"
#include "sim/svg_plot.h"

// The examples simulated in process, as Simulate does for the user: default prefix, "$"
// names and all.
namespace tw::e2e {
namespace {

// Corner frequency 1 / (2 pi R C) for 1k and 1u. The tests compute their expected levels and
// phases from it, so it must match the parts of rc_lowpass.
const double kCorner = 1.0 / (2 * std::numbers::pi * 1e3 * 1e-6);  // 159.15 Hz

std::string Netlist(const std::string& example) {
  // The folder is local to this call; only the netlist text outlives it.
  ScratchDir folder("sim-" + example);
  const CliResult converted = Convert(folder.path(), example);
  // A failed conversion is recorded without ending the caller, which then simulates whatever text
  // came back, so read this failure first.
  EXPECT_EQ(converted.status, 0) << converted.errors;
  return converted.netlist;
}

// Looks a node up by its exact name, letter case included: "IN" is found where "in" would not be.
// A missing node fails the test and gives NAN, which no later EXPECT_NEAR accepts either, while
// the remaining nodes are still checked.
double Voltage(const sim::OperatingPoint& point, const std::string& node) {
  for (const auto& reading : point.voltages)
    if (reading.name == node) return reading.value;
  ADD_FAILURE() << node << " not among the results";
  return NAN;
}

TEST(SimulateExamples, OperatingPointsMatchTheHandWorkedValues) {
  struct Case {
    std::string example;
    std::vector<std::pair<std::string, double>> voltages;
  };
  // Names are upper case here, and the unlabelled junction keeps its default name $N0003. The
  // divider's OUT is two thirds of 5 V, or 3.333 V.
  const Case cases[] = {
      {"divider", {{"IN", 5.0}, {"OUT", 10.0 / 3}}},
      {"rc_lowpass", {{"IN", 2.5}, {"OUT", 2.5}}},
      {"potentiometer", {{"IN", 10.0}, {"OUT", 2.5}}},
      {"junctions", {{"IN", 12.0}, {"$N0003", 6.0}, {"OUT", 3.0}}},
      {"grouped", {{"BAT", 9.0}, {"OUT", 6.0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.example);
    const auto point =
        sim::OperatingPointOf(sim::Simulate(Netlist(c.example), sim::ParseAnalysis("op")));
    // Catches surplus nodes, which the loop below would miss because it looks up only the expected
    // ones.
    EXPECT_EQ(point.voltages.size(), c.voltages.size());
    for (const auto& [node, volts] : c.voltages) EXPECT_NEAR(Voltage(point, node), volts, 1e-6);
  }
}

TEST(SimulateExamples, DividerCurrentsFollowOhmsLaw) {
  const auto point =
      sim::OperatingPointOf(sim::Simulate(Netlist("divider"), sim::ParseAnalysis("op")));
  ASSERT_EQ(point.currents.size(), 3u);
  // 5 V over 3000 ohms in series drives 1.667 mA through every element. The sign depends on the
  // direction in which an element's current is counted, so only magnitudes are compared.
  for (const auto& reading : point.currents)
    EXPECT_NEAR(std::abs(reading.value), 5.0 / 3000, 1e-12) << reading.name;
}

TEST(SimulateExamples, LowPassLosesThreeDecibelsAndFortyFiveDegreesAtItsCorner) {
  // std::to_string keeps six decimals, far finer than the tolerances below need.
  const std::string corner = std::to_string(kCorner);
  // Start and stop are the same frequency with one point, so index 0 is the only sample.
  const sim::Results results =
      sim::Simulate(Netlist("rc_lowpass"), sim::ParseAnalysis("ac lin 1 " + corner + " " + corner));
  const sim::Vector* out = results.Find("OUT", sim::Quantity::kVoltage);
  ASSERT_NE(out, nullptr);
  // Half the power is -10*log10(2), about -3.01 dB.
  EXPECT_NEAR(sim::MagnitudeDb(*out, 0), -10 * std::log10(2.0), 1e-3);
  EXPECT_NEAR(sim::PhaseDegrees(*out, 0), -45, 1e-2);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(SimulateExamples, LowPassAcAsCsvHasOneRowPerFrequency) {
  const sim::Results results =
      sim::Simulate(Netlist("rc_lowpass"), sim::ParseAnalysis("ac dec 20 1 1meg"));
  std::ostringstream csv;
  sim::WriteCsv(results, csv);
  const auto lines = Lines(csv.str());
  ASSERT_EQ(lines.size(), 1u + 121u);  // six decades, 20 points each, and the last
  EXPECT_EQ(lines[0],
            "frequency [Hz],V(IN) [dB],V(IN) [deg],V(OUT) [dB],V(OUT) [deg],I(V_V1) [dB],I(V_V1) "
            "[deg]\r");
  EXPECT_EQ(lines[1].substr(0, 2), "1,");
  // The row at 1 kHz, past the corner: the output down by 10*log10(1 + (f/fc)^2) dB.
  std::vector<double> fields;
  for (const auto& line : lines) {
    if (!std::isdigit(static_cast<unsigned char>(line[0])) ||
        std::abs(std::stod(line) - 1000) > 1e-6)
      continue;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, ',');) fields.push_back(std::stod(field));
  }
  ASSERT_EQ(fields.size(), 7u);
  const double ratio = 1000 / kCorner;
  EXPECT_NEAR(fields[1], 0, 1e-9);
  EXPECT_NEAR(fields[3], -10 * std::log10(1 + ratio * ratio), 1e-3);
  EXPECT_NEAR(fields[4], -std::atan(ratio) * 180 / std::numbers::pi, 1e-3);
}

TEST(SimulateExamples, LowPassPlotsDrawOneCurvePerProbePerPanel) {
  const std::string netlist = Netlist("rc_lowpass");
  const sim::Results ac = sim::Simulate(netlist, sim::ParseAnalysis("ac dec 20 1 1meg"));
  const std::string svg = sim::SvgText(sim::PlotOf(ac, {"IN", "OUT"}, false));
  EXPECT_TRUE(svg.starts_with("<?xml")) << svg.substr(0, 40);
  EXPECT_TRUE(svg.ends_with("</svg>\n"));
  std::size_t curves = 0;
  for (auto at = svg.find("class=\"curve\""); at != std::string::npos;
       at = svg.find("class=\"curve\"", at + 1))
    ++curves;
  EXPECT_EQ(curves, 4u);  // IN and OUT in the magnitude panel and in the phase panel
  EXPECT_NE(svg.find("data-node=\"OUT\""), std::string::npos);
  EXPECT_NE(svg.find(">magnitude (dB)<"), std::string::npos);
  EXPECT_NE(svg.find(">phase (deg)<"), std::string::npos);
  // A curve has a point per frequency.
  const auto out = svg.find("data-node=\"OUT\"");
  const auto points = svg.find("points=\"", out);
  const auto end = svg.find('"', points + 8);
  EXPECT_EQ(std::count(svg.begin() + static_cast<std::ptrdiff_t>(points),
                       svg.begin() + static_cast<std::ptrdiff_t>(end), ','),
            121);

  const sim::Results tran = sim::Simulate(netlist, sim::ParseAnalysis("tran 1u 10m"));
  const std::string transient = sim::SvgText(sim::PlotOf(tran, {"OUT"}, false));
  EXPECT_NE(transient.find("data-node=\"OUT\""), std::string::npos);
  EXPECT_NE(transient.find(">time (s)<"), std::string::npos);
  EXPECT_THROW(sim::PlotOf(tran, {"NOWHERE"}, false), sim::SimulationError);
}

}  // namespace
}  // namespace tw::e2e
