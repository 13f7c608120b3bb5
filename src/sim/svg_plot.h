#pragma once

#include <string>
#include <vector>

#include "sim/simulation.h"

namespace tw::sim {

struct Curve {
  std::string label;  // the node
  std::vector<double> x;
  std::vector<double> y;
};

struct Panel {
  std::string yTitle;
  std::vector<Curve> curves;
};

struct Plot {
  std::string xTitle;
  bool logX = false;
  std::vector<Panel> panels;
};

// What to draw of a sweep for the probed nodes: magnitude in dB and continuous phase in
// degrees for AC (on a logarithmic frequency axis unless the sweep is linear), voltages
// over the scale otherwise, a nested DC sweep as one curve per outer value ("OUT (V_V2=1 V)"). The
// x title carries the swept quantity's unit. Throws SimulationError for an operating point or a
// node the results lack.
Plot PlotOf(const Results& results, const std::vector<std::string>& probes, bool linearSweep);

// Curves a legend names; the others are drawn in grey and counted ("and 91 more").
inline constexpr std::size_t kNamedCurves = 10;
// The colour of the curve at `index`, as "#rrggbb": ten apart from each other for the named
// curves, then one grey.
const char* CurveColour(std::size_t index);

// The plot as a standalone SVG document: axes with ticks at round values (class "tick"),
// one polyline per curve (class "curve", data-node the label) and a legend inside the
// canvas naming the first ten curves, each in a colour of its own, and counting the rest
// ("and 91 more"), which are drawn in grey.
std::string SvgText(const Plot& plot);

}  // namespace tw::sim
