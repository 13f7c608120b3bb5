#pragma once

#include "run/report.h"
#include "run/run_context.h"

namespace tw {

// Writes the netlist file of the resolved model to options.OutputPath, in the character
// set of the user's locale; the title names the host's active document and the clock's
// moment. The file is replaced whole or not at all; a failure to write it stops the run.
// The model is only read.
StageOutcome WriteNetlist(const Circuit& model, const RunOptions& options,
                          const host::Application* host, const Clock& clock,
                          const Reporter& report);

}  // namespace tw
