#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "drafton/drawing.h"

namespace drafton {

// Bytes the fast reader may read beyond the text; a buffer with this much room spares a copy.
inline constexpr std::size_t kFastReadPadding = 64;

// Reads a native drawing in one pass straight into the drawing model, with no tree in
// between. It gives up, returning nothing, at the first thing out of the ordinary (any
// fault the strict reader reports, and a few rare forms it accepts), so that the strict
// reader can run and name the fault and its place. When it gives a drawing, it is the one
// the strict reader gives, and its glue has passed CheckGlueTargets. `capacity` is how many bytes
// from text.data() may be read (text.size() and more); with less than simdjson's padding beyond the
// text it is copied.
std::optional<DrawingData> ReadDrawingFast(std::string_view text, std::size_t capacity,
                                           const std::string& defaultName);

}  // namespace drafton
