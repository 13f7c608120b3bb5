#pragma once

#include <string>
#include <string_view>

#include "run/report.h"
#include "run/run_context.h"

namespace tw::collect {

// Nothing when a shape's text may reach the netlist: it holds no control character other
// than the blanks (tab, CR, LF), which the later steps trim and split at. Otherwise the
// stop, with a message that names the shape and shows the text made visible.
StageOutcome CheckShapeText(const StringTable& table, std::string_view name, std::string_view text);

}  // namespace tw::collect
