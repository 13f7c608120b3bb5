#pragma once

#include <string>
#include <vector>

#include "sim/svg_plot.h"

namespace tw::sim {

// One axis of a panel: its range, rounded out to whole ticks, and where a value falls on
// it. A logarithmic axis works in decades.
struct Axis {
  double low = 0;
  double high = 1;
  bool log = false;
  std::vector<double> ticks;  // in axis units: decades on a logarithmic axis

  // 0 at the low end, 1 at the high end; NaN for a value the axis cannot show.
  double Fraction(double value) const;
  std::string TickLabel(double tick) const;
};

struct PanelAxes {
  Axis x;
  Axis y;
};

// Axes that hold every finite point of the panel's curves.
PanelAxes LayOutAxes(const Plot& plot, const Panel& panel);

}  // namespace tw::sim
