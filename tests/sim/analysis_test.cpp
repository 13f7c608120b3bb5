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

// The message shows the part that does not fit: the word, or the whole analysis when its
// count of values or its length is wrong.
TEST(ParseAnalysis, RejectedTextsShowWhatDoesNotFit) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"pz 1 0 3 0 cur pol", "pz"},
      {"op 1", "op 1"},
      {"ac dec 20 1", "ac dec 20 1"},
      {"ac log 20 1 1k", "log"},
      {"ac dec twenty 1 1k", "twenty"},
      {"tran 1u", "tran 1u"},
      {"dc V1 0 5 1 V2", "dc V1 0 5 1 V2"},
      // The text reaches ngspice's reader: nothing but words and numbers gets through, and
      // the detail is shown from the first character that is neither, made printable.
      {"op\n.control", "?.control"},
      {"tran 1u 10m; shell rm x", "; shell rm x"},
      {std::string(201, 'x'), std::string(80, 'x') + "..."},
  };
  for (const auto& [text, detail] : cases) {
    SCOPED_TRACE(text);
    try {
      ParseAnalysis(text);
      ADD_FAILURE() << "accepted";
    } catch (const SimulationError& error) {
      EXPECT_EQ(error.TextId(), text_id::kAnalysisUnreadable);
      EXPECT_EQ(error.Detail(), detail);
    }
  }
}

}  // namespace
}  // namespace tw::sim
