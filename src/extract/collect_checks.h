#pragma once

#include <string>

#include "run/run_context.h"

namespace tw::collect {

// True when a shape's text may reach the netlist: it holds no control character other
// than the blanks (tab, CR, LF), which the later steps trim and split at. Otherwise the
// run stops with a message that names the shape and shows the text made visible.
bool CheckShapeText(RunContext& ctx, const std::string& name, const std::string& text);

}  // namespace tw::collect
