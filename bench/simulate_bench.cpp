#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli_app.h"
#include "ladder.h"

namespace {

namespace fs = std::filesystem;

// Elements per ladder section: a series and a shunt resistor, and every fifth shunt a
// potentiometer, which the netlist splits in two.
constexpr double kElementsPerSection = 2.2;

// From the drawing file to the voltages on every node: the command line's
// `--simulate op`, reading the drawing, converting it, writing the netlist and running
// the operating point in ngspice, in process.
void BM_OperatingPointOfLadder(benchmark::State& state) {
  const int sections = static_cast<int>(static_cast<double>(state.range(0)) / kElementsPerSection);
  const fs::path folder =
      fs::temp_directory_path() / ("tw-bench-simulate-" + std::to_string(getpid()));
  fs::create_directories(folder);
  const std::string drawing = (folder / "ladder.drafton.json").string();
  std::ofstream(drawing, std::ios::binary)
      << tw::bench::ToNativeJson(tw::bench::MakeLadder(sections));
  const std::vector<std::string> args{
      "tracewright-cli", "--simulate", "op", drawing, "-o", (folder / "ladder.net").string()};
  std::size_t lines = 0;
  for (auto _ : state) {
    std::istringstream in;
    std::ostringstream out, err;
    tw::cli::CliEnvironment env{in, out, err, false, false, std::string("0")};
    if (tw::cli::RunCli(args, env) != tw::cli::kExitWritten) {
      state.SkipWithError(err.str().c_str());
      break;
    }
    const std::string table = out.str();
    lines = static_cast<std::size_t>(std::count(table.begin(), table.end(), '\n'));
  }
  state.counters["sections"] = sections;
  state.counters["table_lines"] = static_cast<double>(lines);
  fs::remove_all(folder);
}
BENCHMARK(BM_OperatingPointOfLadder)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
