#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cli_app.h"
#include "cli_services.h"
#include "drawing_facts.h"
#include "run/run_context.h"
#include "sim/simulation.h"

namespace CLI {
class App;
}

namespace tw::cli {

// What the command line writes beside the netlist: the drawing checks' table, the JUnit
// file, the annotated copy of a draw.io drawing.
struct FindingsOptions {
  std::string annotate;  // the copy's path; empty: none
  bool annotateInPlace = false;
  bool check = false;
  std::string junit;
  bool Any() const { return !annotate.empty() || annotateInPlace || check || !junit.empty(); }
};

void DefineFindingsOptions(CLI::App& app, FindingsOptions& options);

// A usage error, found before the drawing is converted.
std::optional<std::string> CheckFindingsOptions(const FindingsOptions& options,
                                                const std::string& drawingPath,
                                                const std::string& netlistPath);

struct FindingsRun {
  const FindingsOptions& options;
  const std::string& drawingPath;
  std::uint64_t drawingLimit;
  const PageFacts& page;
  RunContext& ctx;
  const StderrMessageBox& messages;
  const std::optional<sim::Results>& operatingPoint;
  CliEnvironment& env;
};

// Once the netlist is written: judges the drawing checks (--check) and prints their table,
// then writes the JUnit file and the annotated copy. kExitWritten, kExitCheckFailed, or
// kExitSimulationFailed when a file could not be written.
int ReportFindings(const FindingsRun& run);

}  // namespace tw::cli
