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

// What to draw of a sweep for the probed nodes: magnitude in dB and phase in degrees for
// AC (on a logarithmic frequency axis unless the sweep is linear), voltages over the scale
// otherwise. Throws SimulationError for an operating point or a node the results lack.
Plot PlotOf(const Results& results, const std::vector<std::string>& probes, bool linearSweep);

// The plot as a standalone SVG document: axes with ticks, one polyline per curve
// (class "curve", data-node the label) and a legend.
std::string SvgText(const Plot& plot);

}  // namespace tw::sim
