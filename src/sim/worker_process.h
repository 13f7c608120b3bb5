#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "sim/raw_run.h"
#include "sim/simulation.h"

namespace tw::sim {

// The worker program's path: "tracewright-ngspice" in this program's own folder, else in
// "../libexec/tracewright" from it (the installed layout). Never looked up on PATH. Throws
// SimulationError naming both places when neither holds it.
std::string WorkerProgram();

// Runs the deck in a worker process of its own, started for this run and ended by it: a
// fatal error, a crash, a hang or a worker that outgrows its memory ends that process only.
// Setting *cancel ends the worker at once and throws SimulationCancelled; reaching a limit
// ends it and throws SimulationError naming the limit.
RawRun RunInWorker(const std::vector<std::string>& lines, const SimulationLimits& limits,
                   const std::atomic<bool>* cancel);

}  // namespace tw::sim
