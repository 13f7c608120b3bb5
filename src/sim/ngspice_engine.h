#pragma once

#include <atomic>
#include <string>
#include <vector>

namespace tw::sim {

struct RawVector {
  std::string name;  // as ngspice names it, in lower case
  std::vector<double> real;
  std::vector<double> imag;
};

// What one run of a deck in ngspice left behind.
struct RawRun {
  bool parsed = false;     // the circuit was read without an error
  bool finished = false;   // the analysis ran to its end
  bool cancelled = false;  // stopped on request
  bool fatal = false;      // ngspice gave up for good: no further run in this process
  std::string plotType;    // "op", "ac", "dc", "tran", or "" when none was made
  std::vector<RawVector> vectors;
  std::vector<std::string> log;  // ngspice's messages, "stderr" ones starting with "! "
};

// Runs the deck lines in ngspice's shared library. The library holds one simulator for the
// whole process, so runs are served one at a time under a lock of this unit's own; ngspice
// works on a thread of its own during the analysis, which lets *cancel stop it. Throws
// SimulationError when ngspice has asked to be unloaded after a fatal error.
RawRun RunDeck(const std::vector<std::string>& lines, const std::atomic<bool>* cancel);

}  // namespace tw::sim
