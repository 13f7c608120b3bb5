#pragma once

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
  bool fatal = false;      // ngspice gave up for good: its process can run nothing more
  std::string plotType;    // "op", "ac", "dc", "tran", or "" when none was made
  std::vector<RawVector> vectors;
  std::vector<std::string> log;  // ngspice's messages, "stderr" ones starting with "! "
};

}  // namespace tw::sim
