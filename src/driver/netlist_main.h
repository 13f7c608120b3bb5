#pragma once

#include "run/report.h"
#include "run/run_context.h"

namespace tw {

// One run: the checks, then CollectShapes, ResolveNodes and WriteNetlist until one of them
// stops the run; the message of what stopped it, or the completion dialog after a run that
// passed every stage. Returns what stopped the run, nothing when the netlist was written.
StageOutcome GenerateNetlist(RunContext& ctx);

// Empties the model, probes the files, checks document, window and selection, fixes
// ShapeList, ShapeCount and DocumentName and saves the settings. Returns the check that failed,
// whose message it leaves to the caller to show.
StageOutcome PrepareRun(RunContext& ctx);

}  // namespace tw
