#pragma once

#include "model/circuit.h"
#include "run/report.h"
#include "run/run_context.h"

namespace tw::collect {

// What collection reads and fills: the shapes PrepareRun fixed, the error-checking
// setting, the model, and the reporter.
struct CollectJob {
  const RunState& state;
  ErrorChecking checkErrors;
  Circuit& model;
  const Reporter& report;
};

}  // namespace tw::collect
