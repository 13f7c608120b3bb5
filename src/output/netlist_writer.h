#pragma once

#include <string>
#include <string_view>

#include "run/run_context.h"

namespace tw {

// Writes the netlist file of the resolved model to Options.OutputPath, in the character
// set of the user's locale. The file is replaced whole or not at all; a failure to write
// it stops the run with an error message. The model's designations and values are left
// as the output rules wrote them.
void WriteNetlist(RunContext& ctx);

// The netlist's bytes in memory, as WriteNetlist would write them with this header.
// A failed Drafton call throws host::HostError.
std::string ComposeNetlist(RunContext& ctx, std::string_view header);

}  // namespace tw
