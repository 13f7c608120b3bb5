#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sim/simulation.h"

namespace tw::sim {

// The unit of what a DC sweep sweeps, by the swept name: a voltage source's "V", a current
// source's "A", a resistor's "Ω", the temperature's "°C" ("Ohm" and "degC" where `ascii`).
std::string SweptUnit(std::string_view sweptName, bool ascii = false);

// The unit of a sweep's scale: "Hz" for AC, "s" for a transient, the swept unit for DC.
std::string ScaleUnit(const Results& results, bool ascii = false);

// Fills `results.outer` for a nested DC sweep whose points are the inner sweep's count
// times the outer's, as the analysis gives them; leaves anything else as it is.
void NoteNestedSweep(Results& results, const Analysis& analysis);

}  // namespace tw::sim
