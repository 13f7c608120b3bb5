#pragma once

#include <string>
#include <vector>

#include "run/run_context.h"

namespace tw {

// `Shape "<name>"`, the name made visible: how messages name a shape.
std::string ShapeDetail(const std::string& name);

// Leaves only the named shapes selected in Drafton, each found at the top of the page or
// inside a group, so that a message can point at them. Names that cannot be found are
// skipped; a failing Drafton changes nothing more, since the message is what matters.
void HighlightShapes(RunContext& ctx, const std::vector<std::string>& names);

}  // namespace tw
