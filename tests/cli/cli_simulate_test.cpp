#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli_app.h"
#include "cli_simulate.h"
#include "support/scratch_dir.h"

namespace tw::cli {
namespace {

namespace fs = std::filesystem;

struct CliResult {
  int status;
  std::string out;
  std::string err;
};

std::string Example(const std::string& name) {
  return std::string(TW_EXAMPLES) + "/" + name + ".drafton.json";
}

// Binary mode keeps the \r\n line ends that the CSV checks count. A file that cannot be opened
// reads as an empty string, so a missing output shows up as a failed comparison in the caller.
std::string Read(const fs::path& path) {
  std::stringstream content;
  content << std::ifstream(path, std::ios::binary).rdbuf();
  return content.str();
}

// The search resumes one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class CliSimulateTest : public ::testing::Test {
 protected:
  // The program name goes in front and the -o pair at the end, so callers pass just the options
  // under test and the drawing. Input is empty and the epoch is fixed, which leaves no dependence
  // on a terminal or the clock.
  CliResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), "tracewright-cli");
    args.insert(args.end(), {"-o", Path("out.net")});
    std::istringstream in;
    std::ostringstream out, err;
    CliEnvironment env{in, out, err, false, false, std::string("1710407100")};
    const int status = RunCli(args, env);
    return {status, out.str(), err.str()};
  }
  std::string Path(const std::string& name) const { return (scratch_.path() / name).string(); }

  testing::ScratchDir scratch_{"cli-simulate"};
};

TEST_F(CliSimulateTest, OperatingPointPrintsVoltagesAndCurrentsAfterWritingTheNetlist) {
  const CliResult result = Run({"--simulate", "op", Example("divider")});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  // The figures follow from the divider: 5 V drops 1.667 V across R_R1 and 3.333 V across the 2k
  // R_R2, and 3.333 V / 2k gives the 1.667 mA they share. The source's current is negative because
  // it flows from the second node to the first inside the source.
  EXPECT_EQ(result.out,
            "Node voltages:\n"
            "IN  5.000 V\n"
            "OUT 3.333 V\n"
            "\n"
            "Currents, from the first node to the second:\n"
            "V_V1 -1.667 mA\n"
            "R_R1  1.667 mA\n"
            "R_R2  1.667 mA\n");
  EXPECT_NE(Read(Path("out.net")).find("R_R2          OUT 0 2k"), std::string::npos);
}

// A capacitor's operating-point current is 0: the table lists it so, in its record's place.
TEST_F(CliSimulateTest, OperatingPointListsCapacitorsAtZero) {
  const CliResult result = Run({"--simulate", "op", Example("rc_lowpass")});
  EXPECT_EQ(result.status, 0) << result.err;
  const auto currents = result.out.find("Currents, from the first node to the second:\n");
  ASSERT_NE(currents, std::string::npos) << result.out;
  EXPECT_EQ(result.out.substr(currents),
            "Currents, from the first node to the second:\n"
            "V_V1 0.000 A\n"
            "R_R1 0.000 A\n"
            "C_C1 0.000 A\n")
      << result.out;
}

TEST_F(CliSimulateTest, BadSimulationOptionsAreUsageErrorsBeforeAnyConversion) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--plot", "p.svg"}, "tracewright-cli: --plot needs --simulate\n"},
      {{"--results", "r.csv"}, "tracewright-cli: --results needs --simulate\n"},
      {{"--simulate", "tran 1u 1m", "--probe", "OUT"}, "tracewright-cli: --probe needs --plot\n"},
      {{"--simulate", "op", "--plot", "p.svg"},
       "tracewright-cli: --plot needs a sweep (ac, dc or tran), not an operating point\n"},
      {{"--simulate", "ac dec 20"},
       "tracewright-cli: --simulate: This analysis cannot be read. Write op, ac dec|oct|lin "
       "POINTS START STOP, dc SOURCE START STOP STEP [SOURCE2 START2 STOP2 STEP2] or tran STEP "
       "STOP [START [MAXSTEP]] [uic]. What does not fit:\nac dec 20\n"},
      {{"--simulate", "dc V_V1 5 0 0.1"},
       "tracewright-cli: --simulate: This analysis is not given to ngspice, because it would not "
       "end or would make no points:\nthe sweep makes no points: start 5 is above stop 0 but the "
       "step 0.1 goes up\n"},
      {{"--simulate", "tran 1n 1", "--max-sim-points", "1000"},
       "tracewright-cli: --simulate: This analysis would make more points than the simulation's "
       "limit allows:\ntran 1n 1 makes about 1000000001 points; the limit is 1000 "
       "(--max-sim-points raises it)\n"},
  };
  for (const auto& [options, err] : cases) {
    SCOPED_TRACE(err);
    auto args = options;
    args.push_back(Example("divider"));
    const CliResult result = Run(args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, err);
    EXPECT_FALSE(fs::exists(Path("out.net")));
  }
}

TEST_F(CliSimulateTest, FailedSimulationKeepsTheNetlistAndNamesTheElement) {
  // The divider itself is sound; this extra header line names a model that is defined nowhere, so
  // conversion succeeds and ngspice is what refuses the circuit.
  std::ofstream(Path("header.txt")) << "Q_Q9 IN 0 OUT NOSUCH\n";
  const CliResult result =
      Run({"--simulate", "op", "--header", Path("header.txt"), Example("divider")});
  EXPECT_EQ(result.status, 3);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "Error: The simulation failed. ngspice's reason, after the element, node or netlist "
            "line it blames:\n\n\"Q_Q9\": could not find a valid modelname.\n");
  EXPECT_TRUE(fs::exists(Path("out.net")));
}

TEST_F(CliSimulateTest, LowPassAcWritesCsvAndPlotsTheProbe) {
  const CliResult result = Run({"--simulate", "ac dec 20 1 1meg", "--results", Path("lp.csv"),
                                "--plot", Path("lp.svg"), "--probe", "OUT", Example("rc_lowpass")});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  const std::string csv = Read(Path("lp.csv"));
  EXPECT_TRUE(csv.starts_with(
      "frequency [Hz],V(IN) [dB],V(IN) [deg],V(OUT) [dB],V(OUT) [deg],I(V_V1) [dB],I(V_V1) "
      "[deg]\r\n"))
      << csv.substr(0, 100);
  EXPECT_EQ(Count(csv, "\r\n"), 122u);
  const std::string svg = Read(Path("lp.svg"));
  EXPECT_EQ(Count(svg, "<polyline class=\"curve\" data-node=\"OUT\""), 2u);  // dB and degrees
  EXPECT_EQ(Count(svg, "data-node=\"IN\""), 0u);
}

TEST_F(CliSimulateTest, TransientPlotsEveryLabelledNodeByDefault) {
  // The junction's node is named by the prefix: it is not plotted unless asked for.
  // From zero ("uic"): the DC source does not change, which would be asked about.
  const CliResult result =
      Run({"--simulate", "tran 10u 1m uic", "--plot", Path("j.svg"), Example("junctions")});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(result.out.starts_with("time [s],V(IN) [V],V($N0003) [V],V(OUT) [V],I(V_V1) [A]\r\n"))
      << result.out.substr(0, 80);
  const std::string svg = Read(Path("j.svg"));
  EXPECT_EQ(Count(svg, "class=\"curve\""), 2u);
  EXPECT_EQ(Count(svg, "data-node=\"IN\""), 1u);
  EXPECT_EQ(Count(svg, "data-node=\"OUT\""), 1u);
}

// Checked before ngspice runs: the message lists the nodes and the closest of them.
TEST_F(CliSimulateTest, UnknownProbeIsAUsageError) {
  // From zero ("uic"): the low-pass's source does not change, which would be asked about.
  const CliResult result = Run({"--simulate", "tran 10u 1m uic", "--results", Path("r.csv"),
                                "--plot", Path("p.svg"), "--probe", "OTU", Example("rc_lowpass")});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err,
            "Error: The circuit has no node of this name to plot:\n\nOTU; the circuit's nodes are "
            "IN, 0, OUT. Did you mean OUT?\n");
  EXPECT_FALSE(fs::exists(Path("p.svg")));
  EXPECT_FALSE(fs::exists(Path("r.csv")));
}

}  // namespace
}  // namespace tw::cli

namespace tw::cli {
namespace {

// The checks before a simulation answer to --on-warning like every other question: "stop"
// ends the run before ngspice, "continue" simulates (a netlist written with warnings); a
// part without a value fails the simulation whatever the answer.
TEST_F(CliSimulateTest, ChecksBeforeSimulatingAnswerToOnWarning) {
  const CliResult stopped = Run({"--on-warning", "stop", "--simulate", "tran 10u 1m", "--results",
                                 Path("r.csv"), Example("rc_lowpass")});
  EXPECT_EQ(stopped.status, 1);
  EXPECT_NE(stopped.err.find("The transient analysis has no source that changes"),
            std::string::npos)
      << stopped.err;
  EXPECT_FALSE(fs::exists(Path("r.csv")));
  const CliResult continued = Run({"--on-warning", "continue", "--simulate", "tran 10u 1m",
                                   "--results", Path("r.csv"), Example("rc_lowpass")});
  EXPECT_EQ(continued.status, kExitWarned) << continued.err;
  EXPECT_TRUE(fs::exists(Path("r.csv")));
  const CliResult valueless =
      Run({"--on-warning", "continue", "--no-error-checking", "--simulate", "op",
           std::string(TW_FIXTURES) + "/extract/fixtures/missing_values.drafton.json"});
  EXPECT_EQ(valueless.status, kExitSimulationFailed);
  EXPECT_NE(valueless.err.find("The simulation cannot run"), std::string::npos) << valueless.err;
}

}  // namespace
}  // namespace tw::cli
