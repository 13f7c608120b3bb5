#pragma once

#include <string>

#include "model/circuit.h"
#include "run/string_table.h"

namespace tw::simcheck {

// A transient analysis fitted to the circuit, for the dialogs to propose: five periods of
// its slowest periodic source (SIN's frequency, PULSE's period), else five of its longest
// time constant (the largest resistance with the largest capacitance, or the largest
// inductance with the smallest resistance), with 200 steps or more; "tran 1u 10m" when it
// has neither. Such as "tran 5u 5m".
std::string ProposedTransient(const Circuit& model, const StringTable& table);

// A positive number in SPICE's form with a scale, three significant digits: "5m", "2.5u",
// "1.59meg", "100".
std::string SpiceNumberText(double value);

}  // namespace tw::simcheck
