#include <gtest/gtest.h>

#include <string>

#include "sim/simulation.h"

namespace tw::sim {
namespace {

TEST(ParseAnalysis, AcceptedFormsBecomeTheirDotCard) {
  const std::pair<const char*, const char*> cases[] = {
      {"op", ".op"},
      {"  OP ", ".op"},
      {".op", ".op"},
      {"ac dec 20 1 1meg", ".ac dec 20 1 1meg"},
      {"ac LIN 1 159.15 159.15", ".ac LIN 1 159.15 159.15"},
      {"tran 1u 10m", ".tran 1u 10m"},
      {"tran 1u 10m 0 1u uic", ".tran 1u 10m 0 1u uic"},
      {"dc V_V1 0 5 0.5", ".dc V_V1 0 5 0.5"},
      {"dc V_V1 0 5 1 V_V2 -1e-3 1e-3 5e-4", ".dc V_V1 0 5 1 V_V2 -1e-3 1e-3 5e-4"},
  };
  for (const auto& [text, card] : cases) EXPECT_EQ(ParseAnalysis(text).Card(), card) << text;
}

TEST(ParseAnalysis, RejectedTextsSayWhatIsWrong) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "No analysis given: write op, ac, dc or tran."},
      {"pz 1 0 3 0 cur pol", "\"pz\" is not an analysis: write op, ac, dc or tran."},
      {"op 1", "The analysis \"op\" takes 0 values, not 1 (write: op)."},
      {"ac dec 20 1", "The analysis \"ac\" takes 4 values, not 3"},
      {"ac log 20 1 1k", "The analysis \"ac\" sweeps dec, oct or lin, not \"log\""},
      {"ac dec twenty 1 1k", "The analysis \"ac\" needs a number where \"twenty\" stands"},
      {"tran 1u", "The analysis \"tran\" takes 2 to 5 values, not 1"},
      {"dc V1 0 5 1 V2", "The analysis \"dc\" takes 4 or 8 values, not 5"},
      // The text reaches ngspice's reader: nothing but words and numbers gets through.
      {"op\n.control", "The analysis holds a character ngspice would not read, at position 3."},
      {"tran 1u 10m; shell rm x", "at position 12."},
      {std::string(201, ' '), "The analysis is longer than 200 characters."},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(text);
    try {
      ParseAnalysis(text);
      ADD_FAILURE() << "accepted";
    } catch (const SimulationError& error) {
      EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
    }
  }
}

}  // namespace
}  // namespace tw::sim
