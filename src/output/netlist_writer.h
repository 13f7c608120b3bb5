#pragma once

#include <string>
#include <string_view>

#include "model/circuit.h"
#include "run/report.h"
#include "run/run_context.h"
#include "run/services.h"

namespace tw {

// Writes the netlist file of the resolved model to options.outputPath, in the character
// set of the user's locale (see WriteOutputFile for how an existing file is replaced); the
// title names the drawing (`documentName`) and the clock's moment. A failure to write it
// stops the run. The model is only read. With `written`, the bytes written are left there.
StageOutcome WriteNetlist(const Circuit& model, const RunOptions& options,
                          std::string_view documentName, const Clock& clock, const Reporter& report,
                          std::string* written = nullptr);

// The netlist's bytes in `netlist`, as WriteNetlist would write them with this header, once
// its records pass the checks; else the stop of the check that failed.
StageOutcome ComposeNetlist(const Circuit& model, ErrorChecking checking,
                            std::string_view documentName, const Clock& clock,
                            const Reporter& report, std::string_view header, std::string& netlist);

}  // namespace tw
