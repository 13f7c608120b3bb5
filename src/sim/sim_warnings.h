#pragma once

#include <string>
#include <vector>

#include "sim/simulation.h"

namespace tw::sim {

// ngspice's warnings in what it wrote during a run that finished ("Warning: singular
// matrix: check node mid"), each once, made printable, in the order it wrote them.
std::vector<std::string> SimulatorWarnings(const Results& results);

}  // namespace tw::sim
