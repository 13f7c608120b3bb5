#pragma once

#include <string>

#include "run/run_context.h"

namespace tw {

// One run: the checks, then CollectShapes, ResolveNodes and WriteNetlist while the
// continue flag stays set; the completion dialog after a run that passed every stage.
void GenerateNetlist(RunContext& ctx);

// Empties the model, probes the files, checks document, window and selection, fixes
// ShapeList and ShapeCount and saves the settings. Its outcome is State.ContinueRun.
void PrepareRun(RunContext& ctx);

// Shows a modal message box, taking the main dialog out of the topmost band meanwhile.
// Returns msg::kOk or msg::kCancel.
int ShowMessage(RunContext& ctx, const std::string& prompt, int style, const std::string& title);

// Shows an error (stop icon, title "Error") and clears the continue flag.
void StopRun(RunContext& ctx, const std::string& prompt);

// Reports a failed Drafton call (text 37, two carriage returns, the detail) and stops.
void StopOnHostError(RunContext& ctx, const std::string& detail);

// Reads the loaded texts into ctx.Texts (ids 22, 24 to 38, then 1).
void LoadStrings(RunContext& ctx);

}  // namespace tw
