#pragma once

#include <string>
#include <vector>

#include "sim/svg_plot.h"

namespace tw::sim {

// One axis of a panel: its range and where a value falls on it, with ticks at round values
// inside the range and their labels in engineering notation ("0", "250m", "1.5k"). A
// logarithmic axis works in decades: its low, high and ticks are powers of ten's exponents.
struct Axis {
  double low = 0;
  double high = 1;
  bool log = false;
  std::vector<double> ticks;        // in axis units
  std::vector<std::string> labels;  // one per tick

  // 0 at the low end, 1 at the high end; NaN for a value the axis cannot show.
  double Fraction(double value) const;
  // The value a tick stands for (10^tick on a logarithmic axis).
  double TickValue(std::size_t i) const;
};

// A linear axis from low to high exactly, its ticks at multiples of 1, 2 or 5 times a power
// of ten, about six of them. A flat range is widened a little around its value.
Axis LinearAxis(double low, double high);
// A logarithmic axis over positive values from low to high exactly, ticked at each decade
// inside it, and at 2 and 5 times them where fewer than two decades fall inside.
Axis LogAxis(double low, double high);

// A tick's label: the value with an SI prefix (f to T; "u" for micro), as many decimals as
// the step between ticks needs, no trailing zeros: (0.0025, 0.0005) gives "2.5m", (1000,
// 200) "1k", (0.6000000000000001, 0.2) "600m".
std::string TickText(double value, double step);

struct PanelAxes {
  Axis x;
  Axis y;
};

// Axes for the panel's curves: the x axis spans the finite points exactly; the y axis
// spans them with a twentieth of the range added above and below, so that no curve runs
// along the frame.
PanelAxes LayOutAxes(const Plot& plot, const Panel& panel);

}  // namespace tw::sim
