#pragma once

#include "run/services.h"
#include "run/string_table.h"
#include "sim/simulation.h"

namespace tw::sim {

// The error box for a simulation that failed: the table's text, the detail under it.
Message MessageOf(const SimulationError& error, const StringTable& table);

}  // namespace tw::sim
