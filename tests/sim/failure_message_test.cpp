#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/deck.h"
#include "sim/failure_message.h"

namespace tw::sim {
namespace {

// ngspice's error lines, whatever their case, and the line in which an analysis gives up,
// come before the "simulation(s) aborted" that follows them.
TEST(FailureMessage, FindsTheReasonBeforeTheAbort) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"! ERROR: AC startfreq <= 0", "! run simulation(s) aborted"}, "AC startfreq <= 0."},
      {{"Doing analysis at TEMP = 27.000000",
        "! doAnalyses: TRAN:  Timestep too small; time = 1e-09, timestep = 1.25e-21: cause "
        "unrecorded.",
        "! tran simulation(s) aborted"},
       "TRAN:  Timestep too small; time = 1e-09, timestep = 1.25e-21: cause unrecorded."},
      {{"! run simulation(s) aborted", "! error: no such vector"}, "no such vector."},
      {{"! run simulation(s) aborted"}, "run simulation(s) aborted."},
      {{"Circuit: test"}, ""},
  };
  const NameBook names;
  for (const auto& [log, reason] : cases) {
    SCOPED_TRACE(log.front());
    EXPECT_EQ(FailureMessage(log, names, {}), reason);
  }
}

}  // namespace
}  // namespace tw::sim
