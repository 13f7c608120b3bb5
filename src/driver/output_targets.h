#pragma once

#include <optional>
#include <string>
#include <vector>

#include "run/run_context.h"

namespace tw {

// A file a run writes besides the netlist (the simulation's results, its plot), with the
// option that names it, for the message.
struct ExtraOutput {
  std::string option;
  std::string path;
};

// The first clash of the extra outputs with what the run reads or writes: one that names
// the drawing, the header, a library or the netlist, or another extra output, by its path
// or through a link (symbolic or hard). A device (standard output, /dev/null) may be named
// by more than one output. Empty outputs are not checked. The message names both files.
std::optional<std::string> ExtraOutputClash(const RunOptions& options,
                                            const std::string& drawingPath,
                                            const std::vector<ExtraOutput>& outputs);

}  // namespace tw
