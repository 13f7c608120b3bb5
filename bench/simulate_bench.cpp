#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "cli_app.h"
#include "ladder.h"
#include "sim/operating_point.h"
#include "sim/simulation.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A folder with the ladder of `sections` sections as a drawing, removed at the end.
class LadderFolder {
 public:
  explicit LadderFolder(int sections)
      : folder_(fs::temp_directory_path() / ("tw-bench-simulate-" + std::to_string(getpid()))) {
    fs::create_directories(folder_);
    std::ofstream(Drawing(), std::ios::binary)
        << tw::bench::ToNativeJson(tw::bench::MakeLadder(sections));
  }
  ~LadderFolder() { fs::remove_all(folder_); }
  LadderFolder(const LadderFolder&) = delete;
  LadderFolder& operator=(const LadderFolder&) = delete;

  std::string Drawing() const { return (folder_ / "ladder.drafton.json").string(); }
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

 private:
  fs::path folder_;
};

// The command line in process: 0 and its output, or the status and its errors.
int RunCli(std::vector<std::string> args, std::string& output) {
  args.insert(args.begin(), "tracewright-cli");
  std::istringstream in;
  std::ostringstream out, err;
  tw::cli::CliEnvironment env{in, out, err, false, false, std::string("0")};
  const int status = tw::cli::RunCli(args, env);
  output = status == tw::cli::kExitWritten ? out.str() : err.str();
  return status;
}

// From the drawing file to the voltages on every node: the command line's `--simulate op`,
// reading the drawing, converting it, writing the netlist and running the operating point
// in ngspice's worker process. Node names by a plain prefix, so that ngspice -b below reads
// the same netlist without a compatibility mode.
void BM_OperatingPointOfLadder(benchmark::State& state) {
  const int sections = static_cast<int>(state.range(0));
  const LadderFolder folder(sections);
  const std::vector<std::string> args{
      "--simulate", "op", "--prefix", "N", folder.Drawing(), "-o", folder.Path("ladder.net")};
  std::size_t lines = 0;
  for (auto _ : state) {
    std::string output;
    if (RunCli(args, output) != tw::cli::kExitWritten) {
      state.SkipWithError(output.c_str());
      break;
    }
    lines = static_cast<std::size_t>(std::count(output.begin(), output.end(), '\n'));
  }
  state.counters["sections"] = sections;
  state.counters["table_lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_OperatingPointOfLadder)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Runs a program to its end, its output to /dev/null; false when it could not be run or
// ended on a signal. With `pathLookup` the program is looked up on PATH (ngspice).
bool RunProgram(const std::vector<std::string>& args, bool pathLookup) {
  std::vector<std::string> words = args;
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int started = pathLookup
                          ? posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ)
                          : posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  return started == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status);
}

// The command line's netlist of the folder's ladder, written to ladder.net as ngspice -b
// reads it; false, the benchmark skipped with the reason, when it could not be written.
bool WriteNetlist(const LadderFolder& folder, benchmark::State& state) {
  std::string output;
  if (RunCli({"--prefix", "N", folder.Drawing(), "-o", folder.Path("ladder.net")}, output) ==
      tw::cli::kExitWritten)
    return true;
  state.SkipWithError(output.c_str());
  return false;
}

// The same as a program of its own, as ngspice -b below is run: from the start of
// tracewright-cli to its end, the table printed.
void BM_CommandLineOperatingPointOfLadder(benchmark::State& state) {
  const int sections = static_cast<int>(state.range(0));
  const LadderFolder folder(sections);
  const std::vector<std::string> args{TW_CLI, "--simulate",     "op", "--prefix",
                                      "N",    folder.Drawing(), "-o", folder.Path("ladder.net")};
  for (auto _ : state)
    if (!RunProgram(args, false)) {
      state.SkipWithError("tracewright-cli failed");
      break;
    }
  state.counters["sections"] = sections;
}
BENCHMARK(BM_CommandLineOperatingPointOfLadder)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// ngspice -b on the netlist the command line writes for the same ladder, printing every
// node's voltage (to /dev/null): the yardstick for the benchmark above. (ngspice -b exits 1
// when a deck has no .print line, even after its .control section has run.)
void BM_NgspiceBatchOnTheSameNetlist(benchmark::State& state) {
  const int sections = static_cast<int>(state.range(0));
  const LadderFolder folder(sections);
  if (!WriteNetlist(folder, state)) return;
  const std::string deck = folder.Path("deck.cir");
  std::ofstream(deck) << "* ladder\n.include " << folder.Path("ladder.net")
                      << "\n.control\nop\nprint all\n.endc\n.end\n";
  for (auto _ : state)
    if (!RunProgram({"ngspice", "-b", deck}, true)) {
      state.SkipWithError("ngspice -b failed");
      break;
    }
  state.counters["sections"] = sections;
}
BENCHMARK(BM_NgspiceBatchOnTheSameNetlist)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The netlist alone, as ngspice -b above reads it: the simulation's part of
// `--simulate op` (the deck, ngspice's worker reading and solving it, the results taken
// back as an operating point), without reading and converting the drawing.
void BM_SimulateTheSameNetlist(benchmark::State& state) {
  const int sections = static_cast<int>(state.range(0));
  const LadderFolder folder(sections);
  if (!WriteNetlist(folder, state)) return;
  std::ifstream file(folder.Path("ladder.net"), std::ios::binary);
  const std::string netlist((std::istreambuf_iterator<char>(file)), {});
  const tw::sim::Analysis op = tw::sim::ParseAnalysis("op");
  std::size_t nodes = 0;
  for (auto _ : state) {
    try {
      nodes = tw::sim::OperatingPointOf(tw::sim::Simulate(netlist, op)).voltages.size();
    } catch (const tw::sim::SimulationError& error) {
      state.SkipWithError(error.what());
      break;
    }
  }
  state.counters["sections"] = sections;
  state.counters["nodes"] = static_cast<double>(nodes);
}
BENCHMARK(BM_SimulateTheSameNetlist)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// From Cancel to the simulation's return, on a transient that would run for days: the time
// the dialogs' Cancel and the command line's Ctrl+C take to end ngspice's worker.
void BM_CancelARunningSimulation(benchmark::State& state) {
  const std::string netlist = "V_V1 IN 0 SIN(0 1 1k)\nR_R1 IN OUT 1k\nC_C1 OUT 0 1u\n";
  const tw::sim::Analysis analysis = tw::sim::ParseAnalysis("tran 1p 1");
  tw::sim::SimulationLimits limits;
  limits.points = std::uint64_t{1} << 50;
  for (auto _ : state) {
    std::atomic<bool> cancel = false;
    std::chrono::steady_clock::time_point cancelled;
    std::thread canceller([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      cancelled = std::chrono::steady_clock::now();
      cancel = true;
    });
    try {
      tw::sim::Simulate(netlist, analysis, &cancel, limits);
      state.SkipWithError("the transient ran to its end");
    } catch (const tw::sim::SimulationCancelled&) {
    }
    const auto ended = std::chrono::steady_clock::now();
    canceller.join();
    state.SetIterationTime(std::chrono::duration<double>(ended - cancelled).count());
  }
}
BENCHMARK(BM_CancelARunningSimulation)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
