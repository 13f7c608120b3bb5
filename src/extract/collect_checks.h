#pragma once

#include <string>

#include "run/report.h"
#include "run/run_context.h"

namespace tw::collect {

// Nothing when a shape's text may reach the netlist: it holds no control character other
// than the blanks (tab, CR, LF), which the later steps trim and split at. Otherwise the
// stop, with a message that names the shape and shows the text made visible.
StageOutcome CheckShapeText(const RunContext& ctx, const std::string& name,
                            const std::string& text);

}  // namespace tw::collect
