#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "model/circuit.h"
#include "run/report.h"
#include "run/run_context.h"

namespace tw {

// Joins wires into electrical nodes, numbers and names them, gives every element its
// terminal list and splits potentiometers.
StageOutcome ResolveNodes(Circuit& model, const RunOptions& options, const Reporter& report);

// True when nodeNum is none of the element's terminals.
bool IsNewResNode(const Component& component, std::int32_t nodeNum);

// True when some pin of `component` other than pins[pin] is glued at connection point
// conPt.
bool IsSharedConPt(const Component& component, std::size_t pin, const std::string& conPt);

}  // namespace tw
