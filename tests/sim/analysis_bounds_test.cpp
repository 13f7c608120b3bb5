#include <gtest/gtest.h>

#include <string>

#include "sim/simulation.h"
#include "sim/spice_value.h"

namespace tw::sim {
namespace {

// Each analysis is refused with its reason, refused for its points, or let through with
// the points it will make.
TEST(CheckAnalysis, RefusesWhatWouldNotEndAndBoundsTheRest) {
  struct Case {
    const char* analysis;
    int textId;          // 0: let through
    const char* detail;  // the reason, or the estimate when let through
  };
  const Case cases[] = {
      {"op", 0, "1"},
      {"ac dec 10 1 1k", 0, "31"},
      {"ac oct 2 1 16", 0, "9"},
      {"ac lin 100 1 1k", 0, "100"},
      {"ac dec 10 1k 1k", 0, "1"},
      {"dc V_V1 0 5 0.1", 0, "51"},
      {"dc V_V1 5 0 -0.1", 0, "51"},
      {"dc V_V1 0 5 1 V_V2 0 1 0.5", 0, "18"},
      {"tran 1u 10m", 0, "10001"},
      {"tran 1u 10m 0 10n", 0, "1000001"},
      {"tran 1u 10m 0 0 uic", 0, "10001"},
      {"ac dec 10 1k 1", text_id::kAnalysisRefused,
       "the sweep makes no points: start 1k is above stop 1"},
      {"ac dec 10 0 1k", text_id::kAnalysisRefused, "the start frequency 0 is not above 0"},
      {"ac dec 10 1 -1k", text_id::kAnalysisRefused, "the stop frequency -1k is not above 0"},
      {"ac lin 0 1 1k", text_id::kAnalysisRefused, "the number of points 0 is not 1 or more"},
      {"dc V_V1 0 5 0", text_id::kAnalysisRefused,
       "the step of V_V1 is 0, so the sweep would never reach its stop"},
      {"dc V_V1 0 5 -0.1", text_id::kAnalysisRefused,
       "the sweep makes no points: start 0 is below stop 5 but the step -0.1 goes down"},
      {"dc V_V1 5 0 0.1", text_id::kAnalysisRefused,
       "the sweep makes no points: start 5 is above stop 0 but the step 0.1 goes up"},
      {"dc V_V1 0 5 1 V_V2 0 1 0", text_id::kAnalysisRefused,
       "the step of V_V2 is 0, so the sweep would never reach its stop"},
      {"tran 0 10m", text_id::kAnalysisRefused, "the step 0 is not above 0"},
      {"tran 1u 0", text_id::kAnalysisRefused, "the stop time 0 is not above 0"},
      {"tran 1u 10m 20m", text_id::kAnalysisRefused,
       "the start time 20m is not below the stop time 10m"},
      {"tran 1u 10m -1m", text_id::kAnalysisRefused, "the start time -1m is below 0"},
      {"tran 1u 10m 0 -1u", text_id::kAnalysisRefused, "the largest step -1u is below 0"},
      {"ac dec 1e9 1 1meg", text_id::kTooManyPoints,
       "ac dec 1e9 1 1meg makes about 6000000001 points; the limit is 10000000"},
      {"ac lin 1e9 1 1k", text_id::kTooManyPoints,
       "ac lin 1e9 1 1k makes about 1000000000 points; the limit is 10000000"},
      {"dc V_V1 0 1 1e-9", text_id::kTooManyPoints,
       "dc V_V1 0 1 1e-9 makes about 1000000001 points; the limit is 10000000"},
      {"tran 1p 1", text_id::kTooManyPoints,
       "tran 1p 1 makes about 1000000000001 points; the limit is 10000000"},
      {"dc V_V1 0 1000 1 V_V2 0 1000 0.1", text_id::kTooManyPoints,
       "dc V_V1 0 1000 1 V_V2 0 1000 0.1 makes about 10011001 points; the limit is 10000000"},
      {"tran 1e-100 1e100", text_id::kTooManyPoints,
       "tran 1e-100 1e100 makes about 1.00e+200 points; the limit is 10000000"},
  };
  for (const auto& [text, textId, detail] : cases) {
    SCOPED_TRACE(text);
    try {
      const double points = CheckAnalysis(ParseAnalysis(text), SimulationLimits().points);
      EXPECT_EQ(textId, 0) << "let through";
      EXPECT_EQ(std::to_string(static_cast<long long>(points)), detail);
    } catch (const SimulationError& error) {
      EXPECT_EQ(error.TextId(), textId);
      EXPECT_EQ(error.Detail(), detail);
    }
  }
}

TEST(CheckAnalysis, TheLimitIsTheCallersToRaise) {
  const Analysis sweep = ParseAnalysis("dc V_V1 0 1 1e-9");
  EXPECT_THROW(CheckAnalysis(sweep, 1'000'000'000), SimulationError);
  EXPECT_EQ(CheckAnalysis(sweep, 1'000'000'001), 1'000'000'001);
}

// As ngspice reads the numbers of an analysis: the scale is the first letters, the rest a
// unit it ignores ("1MHz" is a millihertz to ngspice too).
TEST(SpiceValue, ReadsScalesAndIgnoresUnits) {
  const std::pair<const char*, double> read[] = {
      {"10", 10},     {"-2.5", -2.5},    {".5", 0.5},     {"5.", 5},     {"+1e3", 1e3},
      {"1k", 1e3},    {"1K", 1e3},       {"1meg", 1e6},   {"1MEG", 1e6}, {"1MHz", 1e-3},
      {"10ms", 1e-2}, {"2mil", 5.08e-5}, {"1e-3u", 1e-9}, {"3V", 3},     {"1e", 1},
      {"1g", 1e9},    {"1t", 1e12},      {"1n", 1e-9},    {"1p", 1e-12}, {"1f", 1e-15},
  };
  for (const auto& [text, value] : read) {
    const auto got = SpiceValue(text);
    ASSERT_TRUE(got.has_value()) << text;
    EXPECT_DOUBLE_EQ(*got, value) << text;
  }
  for (const char* text : {"", "k", "-", ".", "1k5", "1.2.3", "1e+", "1e999", "0x10", "1 k"})
    EXPECT_FALSE(SpiceValue(text).has_value()) << text;
}

}  // namespace
}  // namespace tw::sim
