#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "sim/plot_axes.h"

namespace tw::sim {
namespace {

// Ranges and the tick labels their axes get: round values inside the range, an SI prefix,
// no floating-point noise, and the axis ending where the range does.
TEST(PlotAxes, TicksOfRangesAreRoundAndPrefixed) {
  struct Case {
    double low, high;
    bool log;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      {0, 1, false, {"0", "200m", "400m", "600m", "800m", "1"}},
      {0, 0.6000000000000001, false, {"0", "100m", "200m", "300m", "400m", "500m", "600m"}},
      {0, 5e-6, false, {"0", "1u", "2u", "3u", "4u", "5u"}},
      {0, 10e-3, false, {"0", "2m", "4m", "6m", "8m", "10m"}},
      {-1.25, 1.25, false, {"-1", "-500m", "0", "500m", "1"}},
      {1e3, 1e6, false, {"200k", "400k", "600k", "800k", "1M"}},
      {1e3, 10e3, false, {"2k", "4k", "6k", "8k", "10k"}},
      {2.1, 2.9, false, {"2.2", "2.4", "2.6", "2.8"}},
      {-80.3, 4.2, false, {"-80", "-60", "-40", "-20", "0"}},
      {10, 1e6, true, {"10", "100", "1k", "10k", "100k", "1M"}},
      {10, 1.2589e6, true, {"10", "100", "1k", "10k", "100k", "1M"}},
      {200, 800, true, {"200", "500"}},
      {50, 2000, true, {"100", "1k"}},
      {1e-3, 1e12, true, {"1m", "100m", "10", "1k", "100k", "10M", "1G", "100G"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.low) + " .. " + std::to_string(c.high));
    const Axis axis = c.log ? LogAxis(c.low, c.high) : LinearAxis(c.low, c.high);
    EXPECT_EQ(axis.labels, c.labels);
    EXPECT_DOUBLE_EQ(axis.Fraction(c.low), 0);
    EXPECT_DOUBLE_EQ(axis.Fraction(c.high), 1);
    for (std::size_t i = 0; i < axis.ticks.size(); ++i) {
      EXPECT_GE(axis.Fraction(axis.TickValue(i)), -1e-9);
      EXPECT_LE(axis.Fraction(axis.TickValue(i)), 1 + 1e-9);
    }
  }
}

TEST(PlotAxes, TickTextRoundsToTheStep) {
  const std::tuple<double, double, const char*> cases[] = {
      {0.0025, 0.0005, "2.5m"}, {1000, 200, "1k"},     {4.9999999999999996e-06, 1e-6, "5u"},
      {-0.5, 0.5, "-500m"},     {1e-17, 0.1, "0"},     {999.96, 0.01, "999.96"},
      {999.999, 1, "1k"},       {2.5e13, 1e13, "25T"}, {2e-16, 1e-16, "0.2f"},
  };
  for (const auto& [value, step, text] : cases) EXPECT_EQ(TickText(value, step), text) << value;
}

// A flat curve still gets an axis that spans something, and the y axis keeps a margin.
TEST(PlotAxes, PanelsOfFlatOrEmptyCurvesStillHaveAxes) {
  Plot plot{"time (s)", false, {{"voltage (V)", {{"OUT", {0, 1e-3}, {2.5, 2.5}}}}}};
  const PanelAxes flat = LayOutAxes(plot, plot.panels[0]);
  EXPECT_LT(flat.y.low, 2.5);
  EXPECT_GT(flat.y.high, 2.5);
  EXPECT_DOUBLE_EQ(flat.x.low, 0);
  EXPECT_DOUBLE_EQ(flat.x.high, 1e-3);
  plot.panels[0].curves[0].y = {NAN, NAN};
  const PanelAxes empty = LayOutAxes(plot, plot.panels[0]);
  EXPECT_FALSE(empty.x.labels.empty());
  EXPECT_FALSE(empty.y.labels.empty());
}

}  // namespace
}  // namespace tw::sim
