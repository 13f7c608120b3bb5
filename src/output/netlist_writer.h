#pragma once

#include <string>
#include <string_view>

#include "run/report.h"
#include "run/run_context.h"

namespace tw {

// Writes the netlist file of the resolved model to Options.OutputPath, in the character
// set of the user's locale (see WriteOutputFile for how an existing file is replaced); a
// failure to write it stops the run. The model's designations and values are left as the
// output rules wrote them.
StageOutcome WriteNetlist(RunContext& ctx);

// The netlist's bytes in `netlist`, as WriteNetlist would write them with this header, once
// its records pass the checks; else the stop of the check that failed. A failed Drafton call
// is a stop too.
StageOutcome ComposeNetlist(RunContext& ctx, std::string_view header, std::string& netlist);

}  // namespace tw
