#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli_app.h"
#include "driver/output_targets.h"
#include "run/run_context.h"
#include "sim/simulation.h"

namespace CLI {
class App;
}

namespace tw::cli {

// The netlist was written, but the simulation failed or its results could not be written.
inline constexpr int kExitSimulationFailed = 3;

// A simulation ended by Ctrl+C: 128 and SIGINT's number, as a shell reports it.
inline constexpr int kExitInterrupted = 130;

struct SimulateOptions {
  std::string analysis;  // empty: no simulation
  std::string results;   // CSV file; empty: standard output for a sweep
  std::string plot;      // SVG file
  std::vector<std::string> probes;
  double maxSeconds = static_cast<double>(sim::SimulationLimits::kDefaultTime.count());
  std::uint64_t maxMib = sim::SimulationLimits::kDefaultMemoryMib;
  std::uint64_t maxPoints = sim::SimulationLimits::kDefaultPoints;
  sim::SimulationLimits Limits() const;
};

void DefineSimulateOptions(CLI::App& app, SimulateOptions& options);

// A usage error in the simulation options, before anything is converted: an analysis that
// cannot be read or would not end or makes too many points, options that need another.
std::optional<std::string> CheckSimulateOptions(const SimulateOptions& options,
                                                const StringTable& table);

// A usage error in the files a run writes beside the netlist: --results, --plot and the
// `others` (the annotated copy, the JUnit file) naming the drawing, the header, a library,
// the netlist or each other.
std::optional<std::string> CheckSimulateFiles(const SimulateOptions& options, const RunOptions& run,
                                              const std::string& drawing,
                                              std::vector<ExtraOutput> others);

// Simulates the netlist just written, as the run composed it (RunState::netlist); an
// operating point is printed as a table, a sweep is written as CSV and, when asked, plotted.
// Ctrl+C (env.interrupts) ends ngspice and the program. Returns the exit status.
// Messages go through the run's message box, as the run's own do.
// An operating point's results are kept in `operatingPoint` when one is given.
int RunSimulation(const SimulateOptions& options, RunContext& ctx, CliEnvironment& env,
                  std::optional<sim::Results>* operatingPoint = nullptr);

}  // namespace tw::cli
