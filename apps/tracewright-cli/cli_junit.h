#pragma once

#include <string>
#include <vector>

#include "cli_checks.h"
#include "cli_services.h"

namespace tw::cli {

// The run as JUnit XML, which CI systems show: a suite of the drawing checks, one test case
// each (failed or unjudged: a failure), and a suite of the warnings the run met, one test
// case each (a failure). Texts XML-escaped, control characters left out.
std::string JunitText(const std::string& drawingName, const std::vector<CheckRow>& checks,
                      const std::vector<Warning>& warnings);

}  // namespace tw::cli
