#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/circuit.h"
#include "run/report.h"
#include "run/run_context.h"
#include "run/string_table.h"

namespace tw {

// One run: the checks, then CollectShapes, ResolveNodes and WriteNetlist until one of them
// stops the run; the message of what stopped it, or the completion dialog after a run that
// passed every stage. Returns what stopped the run, nothing when the netlist was written.
StageOutcome GenerateNetlist(RunContext& ctx);

// Empties the model, probes the files, checks document, window and selection, fixes
// shapeList, shapeCount and documentName and saves the settings. Returns the check that failed,
// whose message it leaves to the caller to show.
StageOutcome PrepareRun(RunContext& ctx);

// The designation each element's record writes, in the order of the model's components: a
// potentiometer's halves ("RT_P1" and "RB_P1" in the model) both write "P1". A ground, which
// writes no record, keeps its own. The table recognises the kinds, as the netlist's did.
std::vector<std::string> WrittenDesignations(const Circuit& model, const StringTable& table);

// Writes a file that a run makes beside the netlist (an annotated drawing, a JUnit report)
// as the netlist is written: replaced whole once complete. The empty text, else the reason.
std::string WriteRunFile(const std::string& path, std::string_view text);

}  // namespace tw
