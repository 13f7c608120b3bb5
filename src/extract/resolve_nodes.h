#pragma once

#include <cstdint>
#include <string>

#include "model/circuit.h"
#include "run/report.h"
#include "run/run_context.h"

namespace tw {

// Joins wires into electrical nodes, numbers and names them, gives every element its
// terminal list and splits potentiometers.
StageOutcome ResolveNodes(RunContext& ctx);

// True when nodeNum is none of the element's terminals 1..iResNodeCount.
bool IsNewResNode(const Component& component, std::int32_t nodeNum);

// True when some pin of `component` other than `pin` is glued at connection point conPt.
bool IsSharedConPt(const Component& component, std::int32_t pin, const std::string& conPt);

}  // namespace tw
