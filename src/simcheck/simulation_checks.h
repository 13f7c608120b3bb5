#pragma once

#include "model/circuit.h"
#include "run/report.h"
#include "sim/simulation.h"

// What a simulation checks of the circuit before it hands the netlist to the simulator.
namespace tw::simcheck {

// Refuses a circuit with elements of a kind that needs a value and none given, naming and
// highlighting them. Then, for each hazard the circuit's graph shows, asks whether to go on,
// naming the nodes and highlighting the shapes on them: nodes with no DC path to ground, no
// ground at all, nodes that reach one element terminal, an AC analysis without an AC source
// and a transient without a source that changes (unless it starts from zero, "uic").
// Nothing when the simulation may run; else the error, or the Cancel of a question.
StageOutcome CheckBeforeSimulating(const Circuit& model, const sim::Analysis& analysis,
                                   const Reporter& report);

// Asks whether to go on after ngspice's own warnings ("singular matrix: check node ..."),
// listing them; true when there are none or the user goes on.
bool AcceptSimulatorWarnings(const sim::Results& results, const Reporter& report);

}  // namespace tw::simcheck
