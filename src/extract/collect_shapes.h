#pragma once

#include <string>

#include "run/report.h"
#include "run/run_context.h"

namespace tw {

// Sorts every shape of State.ShapeList into wires (Nodes), shorts (ShortCircuits) and
// elements (Components), with the checks and the end pass of error checking.
StageOutcome CollectShapes(RunContext& ctx);

// Splits an element's text into designation and value. `text` is replaced by its
// trimmed form. Returns false when the value would still hold a separator.
bool SplitComponentText(const std::string& name, std::string& text, std::string& designation,
                        std::string& value);

}  // namespace tw
