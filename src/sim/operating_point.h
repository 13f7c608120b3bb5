#pragma once

#include <string>
#include <vector>

#include "sim/simulation.h"

namespace tw::sim {

struct Reading {
  std::string name;  // the node or the element, as in the netlist
  double value = 0;  // volts or amperes
};

struct OperatingPoint {
  std::vector<Reading> voltages;  // every node but ground
  std::vector<Reading> currents;  // from the element's first node to its second
};

// The readings of an operating point; throws SimulationError for results of a sweep.
OperatingPoint OperatingPointOf(const Results& results);

}  // namespace tw::sim
