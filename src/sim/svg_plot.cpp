/*
 * Selects probed voltages from a sweep and draws them as SVG text. PlotOf copies the chosen data
 * into a Plot, which no longer depends on the results; SvgText then stacks the panels, and
 * DrawPanel appends each to the one string. Within a panel the axes are laid out first, Canvas
 * maps values to page coordinates through them, and grid, frame and curves follow in that order,
 * since SVG paints later elements over earlier ones.
 */
#include "sim/svg_plot.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "sim/failure_message.h"
#include "sim/plot_axes.h"
#include "sim/quantity_text.h"
#include "sim/results_csv.h"

namespace tw::sim {
namespace {

// Lengths are in SVG user units. The plotting area is 760 - 80 - 150 = 530 wide.
constexpr double kWidth = 760;
constexpr double kLeft = 80;
constexpr double kRight = 150;  // room for the legend
constexpr double kTop = 20;
constexpr double kPanelHeight = 260;
// Space below each panel; it has to hold the tick labels at 16 and the axis title at 36 under the
// frame.
constexpr double kPanelGap = 60;
constexpr std::array<const char*, 8> kColours{"#1f77b4", "#d62728", "#2ca02c", "#ff7f0e",
                                              "#9467bd", "#8c564b", "#e377c2", "#17becf"};

// Two decimals with a point whatever the locale, as SVG coordinates need: 345 becomes 345.00.
std::string Fixed(double value) {
  std::array<char, 32> text{};
  const auto result =
      std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, 2);
  return std::string(text.data(), result.ptr);
}

// Escapes text for element content and for attributes in double quotes; an apostrophe passes
// unchanged, so a single-quoted attribute could not hold the result. Printable runs first and so
// does not see the entities added here.
std::string Xml(const std::string& text) {
  std::string escaped;
  for (char c : Printable(text, 80)) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

// Keeps a reference to the axes, which therefore have to outlive it. A NaN from Fraction passes
// through to the caller.
class Canvas {
 public:
  Canvas(const PanelAxes& axes, double top) : axes_(axes), top_(top) {}
  // A fraction of 0.5 lands at 80 + 0.5 * 530 = 345.
  double X(double v) const { return kLeft + axes_.x.Fraction(v) * (kWidth - kLeft - kRight); }
  // SVG's y grows downwards, so the fraction is turned over: the axis's high end falls on top_,
  // its low end 260 below.
  double Y(double v) const { return top_ + (1 - axes_.y.Fraction(v)) * kPanelHeight; }
  // Ticks are in axis units, decades on a logarithmic axis.
  double TickX(double t) const { return X(axes_.x.log ? std::pow(10, t) : t); }

 private:
  const PanelAxes& axes_;
  double top_;
};

void DrawPanel(std::string& svg, const Plot& plot, const Panel& panel, double top) {
  const PanelAxes axes = LayOutAxes(plot, panel);
  const Canvas canvas(axes, top);
  const double right = kWidth - kRight;
  const double bottom = top + kPanelHeight;
  svg += "<g class=\"panel\">\n";
  for (double t : axes.x.ticks) {
    const std::string x = Fixed(canvas.TickX(t));
    svg += "<line class=\"grid\" x1=\"" + x + "\" y1=\"" + Fixed(top) + "\" x2=\"" + x +
           "\" y2=\"" + Fixed(bottom) + "\" stroke=\"#ddd\"/>\n";
    svg += "<text x=\"" + x + "\" y=\"" + Fixed(bottom + 16) + "\" text-anchor=\"middle\">" +
           Xml(axes.x.TickLabel(t)) + "</text>\n";
  }
  for (double t : axes.y.ticks) {
    const std::string y = Fixed(canvas.Y(t));
    svg += "<line class=\"grid\" x1=\"" + Fixed(kLeft) + "\" y1=\"" + y + "\" x2=\"" +
           Fixed(right) + "\" y2=\"" + y + "\" stroke=\"#ddd\"/>\n";
    svg += "<text x=\"" + Fixed(kLeft - 6) + "\" y=\"" + y + "\" text-anchor=\"end\">" +
           Xml(NumberText(t)) + "</text>\n";
  }
  svg += "<rect x=\"" + Fixed(kLeft) + "\" y=\"" + Fixed(top) + "\" width=\"" +
         Fixed(right - kLeft) + "\" height=\"" + Fixed(kPanelHeight) +
         "\" fill=\"none\" stroke=\"#000\"/>\n";
  svg += "<text x=\"" + Fixed((kLeft + right) / 2) + "\" y=\"" + Fixed(bottom + 36) +
         "\" text-anchor=\"middle\">" + Xml(plot.xTitle) + "</text>\n";
  svg += "<text transform=\"translate(18 " + Fixed(top + kPanelHeight / 2) +
         ") rotate(-90)\" text-anchor=\"middle\">" + Xml(panel.yTitle) + "</text>\n";
  for (std::size_t c = 0; c < panel.curves.size(); ++c) {
    const Curve& curve = panel.curves[c];
    // Colours repeat from the ninth curve on.
    const char* colour = kColours[c % kColours.size()];
    svg += "<polyline class=\"curve\" data-node=\"" + Xml(curve.label) +
           "\" fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"1.5\" points=\"";
    for (std::size_t i = 0; i < curve.x.size() && i < curve.y.size(); ++i) {
      const double x = canvas.X(curve.x[i]);
      // Points that have no place, such as minus infinity dB or frequency 0 on a logarithmic axis,
      // are left out; the line then joins their neighbours directly.
      if (!std::isfinite(x) || !std::isfinite(curve.y[i])) continue;
      svg += Fixed(x) + "," + Fixed(canvas.Y(curve.y[i])) + " ";
    }
    svg += "\"/>\n";
    // One legend row per curve, 18 apart: the third stands at top + 52.
    const double legendY = top + 16 + 18 * static_cast<double>(c);
    svg += "<line x1=\"" + Fixed(right + 12) + "\" y1=\"" + Fixed(legendY - 4) + "\" x2=\"" +
           Fixed(right + 32) + "\" y2=\"" + Fixed(legendY - 4) + "\" stroke=\"" + colour +
           "\" stroke-width=\"2\"/>\n";
    svg += "<text class=\"legend\" x=\"" + Fixed(right + 38) + "\" y=\"" + Fixed(legendY) + "\">" +
           Xml(curve.label) + "</text>\n";
  }
  svg += "</g>\n";
}

}  // namespace

Plot PlotOf(const Results& results, const std::vector<std::string>& probes, bool linearSweep) {
  const Vector* scale = results.Scale();
  if (results.kind == AnalysisKind::kOp || scale == nullptr)
    throw SimulationError(text_id::kInternalError, "an operating point has no curves to plot");
  // These point into results.vectors, which stays unchanged here. Every probe is looked up before
  // a curve is built, so an unknown node throws before any data is copied.
  std::vector<const Vector*> probed;
  for (const auto& probe : probes) {
    const Vector* vector = results.Find(probe, Quantity::kVoltage);
    if (vector == nullptr) throw SimulationError(text_id::kNoSuchProbe, Printable(probe, 80));
    probed.push_back(vector);
  }
  Plot plot;
  if (results.kind == AnalysisKind::kAc) {
    plot.xTitle = "frequency (Hz)";
    // Only AC looks at linearSweep; the other sweeps keep the linear x axis.
    plot.logX = !linearSweep;
    Panel magnitude{"magnitude (dB)", {}};
    Panel phase{"phase (deg)", {}};
    for (const Vector* vector : probed) {
      Curve dB{vector->name, scale->real, {}};
      Curve degrees{vector->name, scale->real, {}};
      for (std::size_t i = 0; i < vector->real.size(); ++i) {
        dB.y.push_back(MagnitudeDb(*vector, i));
        degrees.y.push_back(PhaseDegrees(*vector, i));
      }
      magnitude.curves.push_back(std::move(dB));
      phase.curves.push_back(std::move(degrees));
    }
    plot.panels = {std::move(magnitude), std::move(phase)};
    return plot;
  }
  // Simulate names a DC scale after the analysis's first argument, so a sweep of V1 is titled "V1
  // (V)".
  plot.xTitle = results.kind == AnalysisKind::kTran ? "time (s)" : scale->name + " (V)";
  Panel voltages{"voltage (V)", {}};
  for (const Vector* vector : probed)
    voltages.curves.push_back({vector->name, scale->real, vector->real});
  plot.panels = {std::move(voltages)};
  return plot;
}

std::string SvgText(const Plot& plot) {
  // Two panels, as for AC, make 20 + 2 * 320 = 660, the second one starting at 340.
  const double height = kTop + static_cast<double>(plot.panels.size()) * (kPanelHeight + kPanelGap);
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Fixed(kWidth) + "\" height=\"" +
         Fixed(height) + "\" viewBox=\"0 0 " + Fixed(kWidth) + " " + Fixed(height) +
         "\" font-family=\"sans-serif\" font-size=\"12\">\n";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n";
  for (std::size_t i = 0; i < plot.panels.size(); ++i)
    DrawPanel(svg, plot, plot.panels[i],
              kTop + static_cast<double>(i) * (kPanelHeight + kPanelGap));
  svg += "</svg>\n";
  return svg;
}

}  // namespace tw::sim
