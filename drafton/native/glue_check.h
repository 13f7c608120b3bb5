#pragma once

#include <string>

#include "drafton/model/drawing.h"

namespace drafton {

// Checks the glue of a read drawing against its shapes: a connect to a connection point
// that its target does not have ("Connections.X9" of a shape with two points) would
// silently reorder that shape's pins. A shape that lists no connection points takes any.
// Every reader runs this on its result before a host is built from it; a connect's target
// is the shape at the place the reader resolved (by name when it left none). Throws
// DrawingError naming `source`, the page, both shapes and the cell.
void CheckGlueTargets(const DrawingData& drawing, const std::string& source);

}  // namespace drafton
