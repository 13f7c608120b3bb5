#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "run/report.h"

namespace tw::cli {

inline constexpr int kExitWritten = 0;
inline constexpr int kExitStopped = 1;
inline constexpr int kExitUsage = 2;
// 3, the simulation failed or its results could not be written: kExitSimulationFailed.
inline constexpr int kExitWarned = 4;       // written, with warnings answered OK
inline constexpr int kExitCheckFailed = 5;  // written, and a drawing check failed

// Ctrl+C while ngspice runs: `start` makes SIGINT set `*interrupted` instead of ending the
// program, `stop` gives SIGINT back its default. The program's main sets it; tests need not.
struct InterruptCatch {
  const std::atomic<bool>* interrupted = nullptr;
  void (*start)() = nullptr;
  void (*stop)() = nullptr;
};

// What the command line reads from its surroundings, so that tests can supply it.
struct CliEnvironment {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
  bool inIsTerminal = false;
  bool errIsTerminal = false;
  std::optional<std::string> sourceDateEpoch;
  // Once the netlist is written, end the process there without freeing the drawing and the
  // model: for a large drawing that teardown is a noticeable part of the run.
  bool endWhenWritten = false;
  // Told the drawing file's size just before it is read, when the size can be known, so that
  // the program can set up its allocator for a drawing of that size.
  std::function<void(std::uintmax_t bytes)> beforeReading = nullptr;
  InterruptCatch interrupts = {};
};

// The exit status of a run that stopped: every kind is "the run stopped" (1); bad usage
// and unreadable drawings (2) are found before a run starts.
int ExitStatusOf(StopKind kind);

// Runs the batch conversion; args[0] is the program name. Returns the exit status.
int RunCli(const std::vector<std::string>& args, CliEnvironment& env);

// The default netlist path: the drawing's file name with its extension(s) replaced by
// ".net", in the current directory ("examples/divider.drafton.json" gives "divider.net").
std::string DefaultOutputPath(const std::string& drawingPath);

}  // namespace tw::cli
