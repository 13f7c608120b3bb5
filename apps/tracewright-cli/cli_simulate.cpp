#include "cli_simulate.h"

#include "cli_app.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <ostream>
#include <sstream>
#include <unordered_map>
#include <utility>

#include "driver/netlist_main.h"
#include "driver/output_targets.h"
#include "run/report.h"
#include "sim/failure_message.h"
#include "sim/operating_point.h"
#include "sim/quantity_text.h"
#include "sim/results_csv.h"
#include "sim/sim_message.h"
#include "sim/simulation.h"
#include "sim/svg_plot.h"
#include "sim/voltmeters.h"
#include "simcheck/simulation_checks.h"

namespace tw::cli {
namespace {

// The option that raises the limit an error names.
std::string LimitOption(const sim::SimulationError& error) {
  if (error.TextId() == text_id::kTooManyPoints) return "--max-sim-points";
  if (error.TextId() != text_id::kSimulationLimit) return "";
  if (error.Detail().find("time limit") != std::string::npos) return "--max-sim-seconds";
  if (error.Detail().find("memory limit") != std::string::npos) return "--max-sim-mib";
  return "";
}

sim::SimulationError WithOptionHint(const sim::SimulationError& error) {
  const std::string option = LimitOption(error);
  if (option.empty()) return error;
  return sim::SimulationError(error.TextId(), error.Detail() + " (" + option + " raises it)");
}

int Failed(RunContext& ctx, const sim::SimulationError& error, int status = kExitSimulationFailed) {
  ShowMessage(ctx, sim::MessageOf(WithOptionHint(error), ctx.table));
  return status;
}

// Ctrl+C ends ngspice, not the program, while this lives; the program then ends itself.
class InterruptScope {
 public:
  explicit InterruptScope(const InterruptCatch& interrupts) : interrupts_(interrupts) {
    if (interrupts_.start != nullptr) interrupts_.start();
  }
  ~InterruptScope() {
    if (interrupts_.stop != nullptr) interrupts_.stop();
  }
  InterruptScope(const InterruptScope&) = delete;
  InterruptScope& operator=(const InterruptScope&) = delete;

 private:
  const InterruptCatch& interrupts_;
};

// A table of names and readings, the numbers aligned on their right and the units after.
void PrintReadings(std::ostream& out, const std::vector<sim::Reading>& readings, const char* unit) {
  // The first pass formats the readings and finds the widest name and number; the second pads
  // them.
  std::vector<std::pair<std::string, std::string>> rows;
  std::size_t nameWidth = 0, numberWidth = 0;
  for (const auto& reading : readings) {
    const std::string text = sim::EngineeringText(reading.value, unit);
    // The position of the space is the width of the number: beside "12.25 V" (5), "1.5 V" (3) gets
    // two extra spaces. This relies on EngineeringText putting a space before the unit.
    const auto space = text.find(' ');
    rows.emplace_back(sim::Printable(reading.name, 80), text);
    nameWidth = std::max(nameWidth, rows.back().first.size());
    numberWidth = std::max(numberWidth, space);
  }
  for (const auto& [name, text] : rows) {
    const auto space = text.find(' ');
    out << name << std::string(nameWidth - name.size() + 1, ' ')
        << std::string(numberWidth - space, ' ') << text << '\n';
  }
}

// Sources and resistors (a potentiometer's halves among them) carry the currents shown;
// capacitors are added at 0 A (AddCapacitors).
bool ShowsCurrent(const std::string& element) {
  // Reads the first character, so the name must not be empty; PrintOperatingPoint tests that
  // before calling.
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(element[0])));
  return letter == 'V' || letter == 'I' || letter == 'R';
}

// ngspice reads names without regard to case.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  // Given both ends, std::equal is false for texts of different lengths. The casts matter because
  // tolower is undefined for negative char values.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

// The first word of each element record of the netlist, in order: lines of a subcircuit's
// body, comments, control cards and continuations are none.
std::vector<std::string_view> ElementNames(std::string_view netlist) {
  std::vector<std::string_view> names;
  bool inSubcircuit = false;
  bool title = true;  // the first line is the title, whatever it holds
  while (!netlist.empty()) {
    const std::size_t end = std::min(netlist.find('\n'), netlist.size());
    std::string_view line = netlist.substr(0, end);
    netlist.remove_prefix(std::min(end + 1, netlist.size()));
    if (std::exchange(title, false)) continue;
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) continue;
    line.remove_prefix(first);
    const std::string_view word = line.substr(0, line.find_first_of(" \t\r"));
    if (EqualsIgnoringCase(word, ".subckt")) inSubcircuit = true;
    if (EqualsIgnoringCase(word, ".ends")) inSubcircuit = false;
    if (inSubcircuit || word.front() == '*' || word.front() == '.' || word.front() == '+') continue;
    names.push_back(word);
  }
  return names;
}

std::string Folded(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return folded;
}

// A capacitor carries no current in an operating point, so ngspice has none to give: each
// is listed at 0 A before the first reading of an element that the netlist writes after
// it, so that the table names every capacitor and the other readings keep their order.
void AddCapacitors(std::string_view netlist, std::vector<sim::Reading>& currents) {
  std::unordered_map<std::string, std::size_t> placeOf;  // folded name: its record's place
  std::vector<std::pair<std::size_t, std::string_view>> capacitors;
  std::size_t place = 0;
  for (const std::string_view name : ElementNames(netlist)) {
    placeOf.emplace(Folded(name), place);
    if (std::toupper(static_cast<unsigned char>(name.front())) == 'C')
      capacitors.emplace_back(place, name);
    ++place;
  }
  if (capacitors.empty()) return;
  std::vector<sim::Reading> merged;
  merged.reserve(currents.size() + capacitors.size());
  std::size_t next = 0;
  for (sim::Reading& reading : currents) {
    const auto found = placeOf.find(Folded(reading.name));
    const std::size_t at = found == placeOf.end() ? place : found->second;
    for (; next < capacitors.size() && capacitors[next].first < at; ++next)
      merged.push_back({std::string(capacitors[next].second), 0.0});
    merged.push_back(std::move(reading));
  }
  for (; next < capacitors.size(); ++next)
    merged.push_back({std::string(capacitors[next].second), 0.0});
  currents = std::move(merged);
}

void PrintOperatingPoint(std::ostream& out, const sim::OperatingPoint& point,
                         std::string_view netlist) {
  out << "Node voltages:\n";
  PrintReadings(out, point.voltages, "V");
  const auto meters = sim::VoltmeterReadings(sim::VoltmetersOf(netlist), point);
  if (!meters.empty()) {
    out << "\nVoltmeters, the + node against the - node:\n";
    PrintReadings(out, meters, "V");
  }
  std::vector<sim::Reading> currents;
  std::copy_if(point.currents.begin(), point.currents.end(), std::back_inserter(currents),
               [](const sim::Reading& r) { return !r.name.empty() && ShowsCurrent(r.name); });
  AddCapacitors(netlist, currents);
  if (currents.empty()) return;
  out << "\nCurrents, from the first node to the second:\n";
  PrintReadings(out, currents, "A");
}

// Labelled nodes are those not named by the prefix and a counter.
bool IsLabelled(const std::string& node, const std::string& prefix) {
  // With the prefix "$N000", "$n0001" is unlabelled, while "$N000a" and a bare "$N000" count as
  // labelled. An empty prefix makes every node labelled.
  if (prefix.empty() || node.size() <= prefix.size()) return true;
  if (!EqualsIgnoringCase(node.substr(0, prefix.size()), prefix)) return true;
  return !std::all_of(node.begin() + static_cast<std::ptrdiff_t>(prefix.size()), node.end(),
                      [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// Written as the netlist is: whole or not at all, a FIFO without a reader refused at once.
std::optional<sim::SimulationError> WriteFile(const std::string& path, const std::string& text) {
  const std::string failure = WriteRunFile(path, text);
  if (failure.empty()) return std::nullopt;
  return sim::SimulationError(text_id::kResultsNotWritten, path + ": " + failure);
}

int WriteSweep(const SimulateOptions& options, const sim::Analysis& analysis,
               const sim::Results& results, RunContext& ctx, CliEnvironment& env) {
  std::ostringstream csv;
  sim::WriteCsv(results, csv);
  if (options.results.empty()) {
    env.out << csv.str();
  } else if (auto failed = WriteFile(options.results, csv.str())) {
    return Failed(ctx, *failed);
  }
  if (options.plot.empty()) return kExitWritten;
  std::vector<std::string> probes = options.probes;
  if (probes.empty())
    for (const auto& vector : results.vectors)
      if (vector.quantity == sim::Quantity::kVoltage &&
          IsLabelled(vector.name, ctx.options.unnamedPrefix))
        probes.push_back(vector.name);
  if (probes.empty()) return Failed(ctx, sim::SimulationError(text_id::kNothingToPlot), kExitUsage);
  const bool linear =
      !analysis.arguments.empty() && EqualsIgnoringCase(analysis.arguments.front(), "lin");
  std::string svg;
  try {
    svg = sim::SvgText(sim::PlotOf(results, probes, linear));
  } catch (const sim::SimulationError& error) {
    return Failed(ctx, error, kExitUsage);
  }
  if (auto failed = WriteFile(options.plot, svg)) return Failed(ctx, *failed);
  return kExitWritten;
}

}  // namespace

void DefineSimulateOptions(CLI::App& app, SimulateOptions& options) {
  app.add_option("--simulate", options.analysis,
                 "After writing the netlist, simulate it in ngspice: \"op\", \"ac dec 20 1 "
                 "1meg\", \"dc V_V1 0 5 0.1\", \"tran 1u 10m\"");
  app.add_option("--results", options.results,
                 "The CSV file for the simulation's vectors; default: standard output");
  app.add_option("--plot", options.plot, "An SVG file with a plot of the sweep");
  app.add_option("--probe", options.probes,
                 "A node to plot (repeat for more); default: every labelled node")
      ->allow_extra_args(false);
  app.add_option("--max-sim-seconds", options.maxSeconds,
                 "The simulation's time limit, in seconds (default 600)")
      ->check(CLI::Range(0.001, 1e6));
  app.add_option("--max-sim-mib", options.maxMib,
                 "The simulation's memory limit, in MiB (default 2048)")
      ->check(CLI::Range(std::uint64_t{16}, std::uint64_t{1} << 24));
  app.add_option("--max-sim-points", options.maxPoints,
                 "The most points an analysis may make (default 10000000)")
      ->check(CLI::Range(std::uint64_t{1}, std::uint64_t{1} << 50));
}

sim::SimulationLimits SimulateOptions::Limits() const {
  sim::SimulationLimits limits;
  limits.time = std::chrono::milliseconds(std::llround(maxSeconds * 1000));
  limits.memoryBytes = maxMib << 20;
  limits.points = maxPoints;
  return limits;
}

std::optional<std::string> CheckSimulateOptions(const SimulateOptions& options,
                                                const StringTable& table) {
  if (options.analysis.empty()) {
    if (!options.results.empty()) return "--results needs --simulate";
    if (!options.plot.empty()) return "--plot needs --simulate";
    if (!options.probes.empty()) return "--probe needs --plot";
    return std::nullopt;
  }
  try {
    const sim::Analysis analysis = sim::ParseAnalysis(options.analysis);
    if (analysis.kind == sim::AnalysisKind::kOp && !options.plot.empty())
      return "--plot needs a sweep (ac, dc or tran), not an operating point";
    sim::CheckAnalysis(analysis, options.maxPoints);
  } catch (const sim::SimulationError& error) {
    return "--simulate: " + table.Get(error.TextId()) + "\n" + WithOptionHint(error).Detail();
  }
  if (!options.probes.empty() && options.plot.empty()) return "--probe needs --plot";
  return std::nullopt;
}

std::optional<std::string> CheckSimulateFiles(const SimulateOptions& options, const RunOptions& run,
                                              const std::string& drawing,
                                              std::vector<ExtraOutput> others) {
  others.insert(others.begin(), {{"--results", options.results}, {"--plot", options.plot}});
  return ExtraOutputClash(run, drawing, others);
}

int RunSimulation(const SimulateOptions& options, RunContext& ctx, CliEnvironment& env,
                  std::optional<sim::Results>* operatingPoint) {
  const std::string& netlist = ctx.state.netlist;
  try {
    const sim::Analysis analysis = sim::ParseAnalysis(options.analysis);
    if (!options.plot.empty()) sim::CheckNodeNames(netlist, options.probes);
    // A refusal is a simulation that failed (the netlist is written); a Cancel stops.
    if (const StageOutcome stop = simcheck::CheckBeforeSimulating(ctx.model, analysis, ctx)) {
      if (stop->message) ShowMessage(ctx, *stop->message);
      return stop->kind == StopKind::kCancelled ? ExitStatusOf(stop->kind) : kExitSimulationFailed;
    }
    sim::Results results;
    {
      InterruptScope scope(env.interrupts);
      results = sim::Simulate(netlist, analysis, env.interrupts.interrupted, options.Limits());
    }
    if (!simcheck::AcceptSimulatorWarnings(results, ctx)) return ExitStatusOf(StopKind::kCancelled);
    if (analysis.kind != sim::AnalysisKind::kOp)
      return WriteSweep(options, analysis, results, ctx, env);
    PrintOperatingPoint(env.out, sim::OperatingPointOf(results), netlist);
    if (operatingPoint != nullptr) *operatingPoint = results;
    if (!options.results.empty()) {
      std::ostringstream csv;
      sim::WriteCsv(results, csv);
      if (auto failed = WriteFile(options.results, csv.str())) return Failed(ctx, *failed);
    }
    return kExitWritten;
  } catch (const sim::SimulationCancelled&) {
    env.err << "tracewright-cli: the simulation was interrupted (Ctrl+C); ngspice was ended\n";
    return kExitInterrupted;
  } catch (const sim::SimulationError& error) {
    return Failed(ctx, error,
                  error.TextId() == text_id::kNoSuchProbe ? kExitUsage : kExitSimulationFailed);
  }
}

}  // namespace tw::cli
