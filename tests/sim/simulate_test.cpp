#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "sim/operating_point.h"
#include "sim/sim_warnings.h"
#include "sim/simulation.h"

namespace tw::sim {
namespace {

// A divider as the netlist writer writes it: title, blank lines, CR LF, "$" node names.
constexpr const char* kDivider =
    "** Netlist from Drafton Diagram <Divider> 03/14/24 09:05:00 **\r\n\r\n\r\n"
    "V_V1          IN 0 DC 5 AC 0\r\n"
    "R_R1          IN $N0001 1k\r\n"
    "R_R2          $N0001 0 2k\r\n";

TEST(Simulate, OperatingPointReadsDollarNamesAndKeepsTheNetlistsSpelling) {
  const OperatingPoint point = OperatingPointOf(Simulate(kDivider, ParseAnalysis("op")));
  ASSERT_EQ(point.voltages.size(), 2u);
  EXPECT_EQ(point.voltages[0].name, "IN");
  EXPECT_NEAR(point.voltages[0].value, 5, 1e-9);
  EXPECT_EQ(point.voltages[1].name, "$N0001");
  EXPECT_NEAR(point.voltages[1].value, 10.0 / 3, 1e-9);
  // In netlist order; positive from the first node to the second, so the source, which
  // drives current out of its first node, reads negative.
  ASSERT_EQ(point.currents.size(), 3u);
  const std::pair<const char*, double> currents[] = {
      {"V_V1", -5.0 / 3000}, {"R_R1", 5.0 / 3000}, {"R_R2", 5.0 / 3000}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(point.currents[i].name, currents[i].first);
    EXPECT_NEAR(point.currents[i].value, currents[i].second, 1e-12);
  }
}

// A plain value's current is worked out from the voltages (a brace of numbers alone is
// plain too), a parameter's and a tiny resistance's come from ngspice: in series they must
// agree.
TEST(Simulate, SeriesResistorsCarryOneCurrentHoweverItIsFound) {
  const OperatingPoint point = OperatingPointOf(
      Simulate(".param rb=1k\nV_V1 IN 0 6\nR_A IN MID {(2k*(1-0.5))+0}\nR_B MID LOW {2*rb}\n"
               "R_C LOW 0 1m\nR_D LOW 0 1meg\n",
               ParseAnalysis("op")));
  ASSERT_EQ(point.currents.size(), 5u);
  const double series = 6.0 / (1e3 + 2e3 + 1 / (1 / 1e-3 + 1 / 1e6));
  const std::pair<const char*, double> expected[] = {{"V_V1", -series},
                                                     {"R_A", series},
                                                     {"R_B", series},
                                                     {"R_C", series * (1 - 1e-9)},
                                                     {"R_D", series * 1e-9}};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(point.currents[i].name, expected[i].first);
    EXPECT_NEAR(point.currents[i].value, expected[i].second, 1e-6 * series) << expected[i].first;
  }
}

TEST(Simulate, SweepsStartWithTheirScale) {
  const Results ac = Simulate(kDivider, ParseAnalysis("ac dec 10 1 1k"));
  ASSERT_NE(ac.Scale(), nullptr);
  EXPECT_EQ(ac.Scale()->name, "frequency");
  EXPECT_EQ(ac.Scale()->real.size(), 31u);
  const Vector* out = ac.Find("$n0001", Quantity::kVoltage);
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(out->IsComplex());
  EXPECT_EQ(out->real.size(), 31u);

  const Results dc = Simulate(kDivider, ParseAnalysis("dc V_V1 0 6 1.5"));
  ASSERT_NE(dc.Scale(), nullptr);
  EXPECT_EQ(dc.Scale()->name, "V_V1");
  const Vector* swept = dc.Find("$N0001", Quantity::kVoltage);
  ASSERT_NE(swept, nullptr);
  const std::vector<double> expected{0, 1, 2, 3, 4};
  ASSERT_EQ(swept->real.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(swept->real[i], expected[i], 1e-9);
  EXPECT_THROW(OperatingPointOf(dc), SimulationError);
}

// The failure as "<text id> <detail>".
std::string FailureOf(const std::string& netlist, const char* analysis = "op") {
  try {
    Simulate(netlist, ParseAnalysis(analysis));
  } catch (const SimulationError& error) {
    return std::to_string(error.TextId()) + " " + error.Detail();
  }
  return "(no error)";
}

TEST(Simulate, FailuresNameTheElementOrNodeNgspiceBlames) {
  const std::pair<std::string, std::string> cases[] = {
      // Two sources in parallel: the matrix is singular at a source's branch.
      {"V_A IN 0 5\nV_B IN 0 3\n", "79 \"V_A\": singular matrix."},
      {"V_V1 IN 0 5\nR_R1 IN OUT 1k\nQ_Q1 OUT 0 IN NOSUCH\n",
       "79 \"Q_Q1\": could not find a valid modelname."},
      {"V_V1 IN 0 5\nX_U1 IN OUT OPAMP\n", "79 \"X_U1\": unknown subckt"},
      {"V_V1 IN 0 5\nR_R1 IN 0 1k\n.control\nshell touch pwned\n.endc\n", "81 3: .control"},
  };
  for (const auto& [netlist, message] : cases) {
    SCOPED_TRACE(netlist);
    const std::string failure = FailureOf(netlist);
    EXPECT_EQ(failure.substr(0, message.size()), message) << failure;
  }
}

// A malformed brace expression or an unclosed brace makes ngspice give up for good: that
// ends its worker process only, and the next simulation runs in a fresh one.
TEST(Simulate, AFatalStopEndsOnlyItsWorkerAndTheNextRunWorks) {
  const std::pair<const char*, const char*> cases[] = {
      {"V_V1 IN 0 5\nRT_P1 IN 0 {(abc*0.25)+.001}\n", "80 \"RT_P1\": Undefined parameter [abc]."},
      {"V_V1 IN 0 5\nR_R1 IN 0 {1k\n", "80 "},
  };
  for (const auto& [netlist, message] : cases) {
    SCOPED_TRACE(netlist);
    const std::string failure = FailureOf(netlist);
    EXPECT_EQ(failure.substr(0, std::string(message).size()), message) << failure;
    const OperatingPoint point = OperatingPointOf(Simulate(kDivider, ParseAnalysis("op")));
    ASSERT_FALSE(point.voltages.empty());
    EXPECT_NEAR(point.voltages[0].value, 5, 1e-9);
  }
}

TEST(Simulate, AFailureLeavesTheSimulatorReadyForTheNext) {
  EXPECT_NE(FailureOf("V_A IN 0 5\nV_B IN 0 3\n"), "(no error)");
  const OperatingPoint point = OperatingPointOf(Simulate(kDivider, ParseAnalysis("op")));
  ASSERT_FALSE(point.voltages.empty());
  EXPECT_NEAR(point.voltages[0].value, 5, 1e-9);
}

TEST(Simulate, RunsFromSeveralThreadsEachGetTheirOwnCircuit) {
  std::vector<double> outs(4, 0);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < outs.size(); ++i)
    threads.emplace_back([&outs, i] {
      const std::string netlist =
          "V_V1 IN 0 " + std::to_string(i + 1) + "\nR_R1 IN OUT 1k\nR_R2 OUT 0 1k\n";
      const Results results = Simulate(netlist, ParseAnalysis("op"));
      if (const Vector* out = results.Find("OUT", Quantity::kVoltage)) outs[i] = out->real[0];
    });
  for (auto& thread : threads) thread.join();
  for (std::size_t i = 0; i < outs.size(); ++i)
    EXPECT_NEAR(outs[i], static_cast<double>(i + 1) / 2.0, 1e-9);
}

// A trillion steps, let through by a raised point limit: it would run for days.
constexpr const char* kEndless = "V_V1 IN 0 SIN(0 1 1k)\nR_R1 IN OUT 1k\nC_C1 OUT 0 1u\n";
SimulationLimits Unbounded() {
  SimulationLimits limits;
  limits.points = 1'000'000'000'000'000;
  return limits;
}

// How long Cancel takes is measured in bench/ (simulate_bench); this only bounds it.
TEST(Simulate, CancelEndsARunningSimulationAtOnce) {
  std::atomic<bool> cancel = false;
  std::chrono::steady_clock::time_point cancelled;
  std::thread canceller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    cancelled = std::chrono::steady_clock::now();
    cancel = true;
  });
  bool endedByCancel = false;
  try {
    Simulate(kEndless, ParseAnalysis("tran 1p 1"), &cancel, Unbounded());
  } catch (const SimulationCancelled&) {
    endedByCancel = true;
  } catch (const SimulationError& error) {
    ADD_FAILURE() << error.TextId() << " " << error.Detail();
  }
  canceller.join();
  EXPECT_TRUE(endedByCancel);
  EXPECT_LT(std::chrono::steady_clock::now() - cancelled, std::chrono::seconds(10));
  EXPECT_NEAR(OperatingPointOf(Simulate(kDivider, ParseAnalysis("op"))).voltages[0].value, 5, 1e-9);
}

TEST(Simulate, TheTimeAndMemoryLimitsEndTheWorkerAndSayWhich) {
  SimulationLimits timed = Unbounded();
  timed.time = std::chrono::milliseconds(500);
  SimulationLimits small = Unbounded();
  small.memoryBytes = std::uint64_t{150} << 20;
  // Forty nodes, so that the stored vectors outgrow the limit within seconds.
  std::string chain = "V_V1 N0 0 SIN(0 1 1k)\n";
  for (int i = 1; i <= 40; ++i)
    chain += "R_R" + std::to_string(i) + " N" + std::to_string(i - 1) + " N" + std::to_string(i) +
             " 1k\nC_C" + std::to_string(i) + " N" + std::to_string(i) + " 0 1n\n";
  const std::pair<SimulationLimits, const char*> cases[] = {
      {timed, "the time limit of 500 ms was reached"},
      {small, "the memory limit of 150 MiB was reached"},
  };
  for (const auto& [limits, detail] : cases) {
    SCOPED_TRACE(detail);
    try {
      Simulate(chain, ParseAnalysis("tran 1p 1"), nullptr, limits);
      ADD_FAILURE() << "ran to its end";
    } catch (const SimulationError& error) {
      EXPECT_EQ(error.TextId(), text_id::kSimulationLimit);
      EXPECT_EQ(error.Detail(), detail);
    }
  }
}

// What the estimate says, ngspice makes.
TEST(Simulate, SweepsMakeThePointsTheCheckEstimates) {
  for (const char* text : {"ac dec 7 3 2meg", "ac oct 3 10 1k", "ac lin 17 1 1k",
                           "dc V_V1 0 1 0.05", "dc V_V1 2 -1 -0.25"}) {
    SCOPED_TRACE(text);
    const Analysis analysis = ParseAnalysis(text);
    const Results results = Simulate(kDivider, analysis);
    ASSERT_NE(results.Scale(), nullptr);
    EXPECT_EQ(static_cast<double>(results.Scale()->real.size()),
              std::floor(CheckAnalysis(analysis, SimulationLimits().points)));
  }
}

// ngspice's own answer, "v1 is not in the circuit", says neither what is nor what was meant.
TEST(Simulate, UnknownNamesAreAnsweredWithTheNamesThatExist) {
  try {
    Simulate(kDivider, ParseAnalysis("dc V1 0 5 1"));
    ADD_FAILURE() << "simulated";
  } catch (const SimulationError& error) {
    EXPECT_EQ(error.TextId(), text_id::kUnknownSweepName);
    EXPECT_EQ(error.Detail(),
              "V1; the circuit's sources and resistors are V_V1, R_R1, R_R2. Did you mean V_V1?");
  }
  EXPECT_NO_THROW(CheckNodeNames(kDivider, {"in", "$N0001"}));
  try {
    CheckNodeNames(kDivider, {"IN", "N0001"});
    ADD_FAILURE() << "accepted";
  } catch (const SimulationError& error) {
    EXPECT_EQ(error.TextId(), text_id::kNoSuchProbe);
    EXPECT_EQ(error.Detail(), "N0001; the circuit's nodes are IN, 0, $N0001. Did you mean $N0001?");
  }
}

}  // namespace
}  // namespace tw::sim

namespace tw::sim {
namespace {

// A node reached only through a capacitor: ngspice warns, and its warnings are kept, each
// once, from the word on.
TEST(SimulatorWarnings, KeepsNgspicesWarningsOnce) {
  const Results results =
      Simulate("* floating\nV_V1 IN 0 5\nR_R1 IN 0 1k\nC_C1 IN MID 1u\nC_C2 MID 0 1u\n",
               ParseAnalysis("op"));
  const std::vector<std::string> warnings = SimulatorWarnings(results);
  ASSERT_FALSE(warnings.empty());
  EXPECT_EQ(warnings.front(), "Warning: singular matrix: check node mid");
  for (std::size_t i = 0; i < warnings.size(); ++i) {
    EXPECT_TRUE(warnings[i].starts_with("Warning")) << warnings[i];
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(warnings[i], warnings[j]);
  }
  EXPECT_TRUE(
      SimulatorWarnings(Simulate("* sound\nV_V1 IN 0 5\nR_R1 IN 0 1k\n", ParseAnalysis("op")))
          .empty());
}

}  // namespace
}  // namespace tw::sim

namespace tw::sim {
namespace {

// A resistor of 100,000 digits once overflowed the stack while its value was read.
TEST(Simulate, AValueOfAHundredThousandDigitsSimulates) {
  const Results results = Simulate(
      "* huge\nV_V1 IN 0 5\nR_R1 IN 0 " + std::string(100'000, '1') + "\n", ParseAnalysis("op"));
  const Vector* in = results.Find("IN", Quantity::kVoltage);
  ASSERT_NE(in, nullptr);
  EXPECT_DOUBLE_EQ(in->real.at(0), 5);
  const Vector* current = results.Find("R_R1", Quantity::kCurrent);
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->real.at(0), 0);
}

}  // namespace
}  // namespace tw::sim
