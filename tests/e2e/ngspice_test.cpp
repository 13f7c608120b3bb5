#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace tw::e2e {
namespace {

struct Expected {
  std::string name;  // as ngspice prints it, in lower case
  double value;
};

struct Simulation {
  std::string example;
  std::vector<std::string> options;
  std::string control;
  std::vector<Expected> expected;
};

constexpr const char* kOperatingPoint = "op\nprint all\n";
// The low-pass corner, 1 / (2 pi 1k 1u): the output is 1/sqrt(2) of the input, 45° behind.
const double kCorner = 1.0 / (2 * std::numbers::pi * 1e3 * 1e-6);

void ExpectSimulates(const Simulation& sim, const std::string& spiceinit = "") {
  SCOPED_TRACE(sim.example);
  ScratchDir folder("ngspice-" + sim.example);
  const CliResult converted = Convert(folder.path(), sim.example, sim.options);
  ASSERT_EQ(converted.status, 0) << converted.errors;
  if (!spiceinit.empty()) WriteFile(folder.path() / ".spiceinit", spiceinit);
  const NgspiceResult result =
      Simulate(folder.path(), folder.path() / (sim.example + ".net"), sim.control);
  ASSERT_EQ(result.status, 0) << result.output;
  EXPECT_EQ(result.output.find("rror"), std::string::npos) << result.output;
  EXPECT_EQ(result.output.find("arning"), std::string::npos) << result.output;
  for (const auto& [name, value] : sim.expected) {
    const auto it = result.values.find(name);
    ASSERT_NE(it, result.values.end()) << name << " not printed:\n" << result.output;
    EXPECT_NEAR(it->second, value, 1e-4 * std::max(1.0, std::abs(value))) << name;
  }
}

class ExamplesInNgspice : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!NgspiceInstalled()) GTEST_SKIP() << "ngspice is not installed (scripts/setup installs it)";
  }
};

TEST_F(ExamplesInNgspice, DividerGivesTwoThirdsOfTheSource) {
  ExpectSimulates({"divider", {}, kOperatingPoint, {{"in", 5.0}, {"out", 10.0 / 3}}});
}

TEST_F(ExamplesInNgspice, LowPassPassesTheOffsetAndHalvesThePowerAtItsCorner) {
  const std::string ac = "ac lin 1 " + std::to_string(kCorner) + " " + std::to_string(kCorner) +
                         "\nlet mag = vm(out)\nlet phase = vp(out)\nprint mag phase\n";
  ExpectSimulates({"rc_lowpass",
                   {},
                   kOperatingPoint + ac,
                   {{"in", 2.5},
                    {"out", 2.5},
                    {"mag", 1 / std::numbers::sqrt2},
                    {"phase", -std::numbers::pi / 4}}});
}

TEST_F(ExamplesInNgspice, PotentiometerSliderAtAQuarterGivesAQuarter) {
  ExpectSimulates({"potentiometer", {}, kOperatingPoint, {{"in", 10.0}, {"out", 2.5}}});
}

// The junction's node has no label, so it takes a default name; ngspice reads a blank
// and "$" as the start of a comment, hence the prefix N here (N3, see docs/ngspice.md).
TEST_F(ExamplesInNgspice, JunctionsAndTerminalsJoinTheirWires) {
  ExpectSimulates(
      {"junctions", {"--prefix", "N"}, kOperatingPoint, {{"in", 12.0}, {"n3", 6.0}, {"out", 3.0}}});
}

// With PSPICE compatibility ngspice keeps "$" in names, and the default prefix works.
TEST_F(ExamplesInNgspice, DefaultPrefixWorksInPspiceCompatibility) {
  ExpectSimulates({"junctions", {}, kOperatingPoint, {{"in", 12.0}, {"$n0003", 6.0}, {"out", 3.0}}},
                  "set ngbehavior=ps\n");
}

TEST_F(ExamplesInNgspice, GroupedDividerSimulatesOnlyTheGroup) {
  ExpectSimulates({"grouped", {}, kOperatingPoint, {{"bat", 9.0}, {"out", 6.0}}});
}

}  // namespace
}  // namespace tw::e2e
