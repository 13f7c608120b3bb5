#pragma once

#include <string>

#include "run/report.h"
#include "run/run_context.h"

namespace tw {

// Sorts every shape of the list PrepareRun fixed into wires (nodes), shorts
// (shortCircuits) and elements (components) of `model`, with the checks and the end pass
// of error checking.
StageOutcome CollectShapes(const RunState& shapes, ErrorChecking checking, Circuit& model,
                           const Reporter& report);

// Splits an element's text into designation and value. `text` is replaced by its
// trimmed form. Returns false when the value would still hold a separator, unless it
// reads as source terms ("SIN(0 1 1k)"), which collection then allows on
// sources only.
bool SplitComponentText(const std::string& name, std::string& text, std::string& designation,
                        std::string& value);

}  // namespace tw
