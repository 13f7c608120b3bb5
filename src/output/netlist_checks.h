#pragma once

#include <string>
#include <vector>

#include "output/file_charset.h"
#include "output/netlist_builder.h"
#include "run/report.h"
#include "run/run_context.h"

namespace tw {

// The last checks before the netlist is written; what stopped the run when one failed.
// - No record holds a control character: each is one line of ngspice input.
// - Every designation and node name can be written exactly in the file's character set,
//   since "?" in their place would join nodes or elements silently.
// - Under error checking, values that cannot be written exactly are a question, shown
//   with their shapes highlighted.
StageOutcome CheckRecords(RunContext& ctx, const std::vector<ElementLine>& lines,
                          const CharsetProbe& charset);

}  // namespace tw
