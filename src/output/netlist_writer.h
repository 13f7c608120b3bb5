#pragma once

#include "run/report.h"
#include "run/run_context.h"

namespace tw {

// Writes the netlist file of the resolved model to Options.OutputPath, in the character
// set of the user's locale. The file is replaced whole or not at all; a failure to write
// it stops the run. The model's designations and values are left
// as the output rules wrote them.
StageOutcome WriteNetlist(RunContext& ctx);

}  // namespace tw
