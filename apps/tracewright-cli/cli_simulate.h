#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli_app.h"
#include "run/run_context.h"
#include "sim/simulation.h"

namespace CLI {
class App;
}

namespace tw::cli {

// The netlist was written, but the simulation failed or its results could not be written.
inline constexpr int kExitSimulationFailed = 3;

struct SimulateOptions {
  std::string analysis;  // empty: no simulation
  std::string results;   // CSV file; empty: standard output for a sweep
  std::string plot;      // SVG file
  std::vector<std::string> probes;
};

void DefineSimulateOptions(CLI::App& app, SimulateOptions& options);

// A usage error in the simulation options, before anything is converted.
std::optional<std::string> CheckSimulateOptions(const SimulateOptions& options,
                                                const StringTable& table);

// Simulates the netlist just written; an operating point is printed as a table, a sweep is
// written as CSV and, when asked, plotted. Returns the exit status.
// Messages go through the run's message box, as the run's own do.
// An operating point's results are kept in `operatingPoint` when one is given.
int RunSimulation(const SimulateOptions& options, RunContext& ctx, CliEnvironment& env,
                  std::optional<sim::Results>* operatingPoint = nullptr);

}  // namespace tw::cli
