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
#include "sim/sweep_units.h"

namespace tw::sim {
namespace {

constexpr double kWidth = 800;
constexpr double kLeft = 80;
constexpr double kRight = 190;  // room for the legend
constexpr double kTop = 20;
constexpr double kPanelHeight = 260;
constexpr double kPanelGap = 60;
constexpr double kLegendRow = 18;
// Characters of a name the legend shows before it cuts it ("..." after).
constexpr std::size_t kLegendCharacters = 18;
// Ten colours apart from each other, one for each named curve.
constexpr std::array<const char*, kNamedCurves> kColours{"#1f77b4", "#d62728", "#2ca02c", "#ff7f0e",
                                                         "#9467bd", "#8c564b", "#e377c2", "#17becf",
                                                         "#bcbd22", "#7f7f7f"};
constexpr const char* kUnnamedColour = "#c8c8c8";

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

class Canvas {
 public:
  Canvas(const PanelAxes& axes, double top) : axes_(axes), top_(top) {}
  double X(double v) const { return kLeft + axes_.x.Fraction(v) * (kWidth - kLeft - kRight); }
  double Y(double v) const { return top_ + (1 - axes_.y.Fraction(v)) * kPanelHeight; }

 private:
  const PanelAxes& axes_;
  double top_;
};

// The first characters of a name (whole UTF-8 characters), "..." after a cut one.
std::string LegendName(const std::string& name) {
  std::size_t characters = 0, end = 0;
  while (end < name.size() && characters < kLegendCharacters) {
    ++end;
    while (end < name.size() && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) ++end;
    ++characters;
  }
  return end < name.size() ? name.substr(0, end) + "..." : name;
}

void DrawTicks(std::string& svg, const PanelAxes& axes, const Canvas& canvas, double top) {
  const double right = kWidth - kRight;
  const double bottom = top + kPanelHeight;
  for (std::size_t i = 0; i < axes.x.ticks.size(); ++i) {
    const std::string x = Fixed(canvas.X(axes.x.TickValue(i)));
    svg += "<line class=\"grid\" x1=\"" + x + "\" y1=\"" + Fixed(top) + "\" x2=\"" + x +
           "\" y2=\"" + Fixed(bottom) + "\" stroke=\"#ddd\"/>\n";
    svg += "<text class=\"tick x\" x=\"" + x + "\" y=\"" + Fixed(bottom + 16) +
           "\" text-anchor=\"middle\">" + Xml(axes.x.labels[i]) + "</text>\n";
  }
  for (std::size_t i = 0; i < axes.y.ticks.size(); ++i) {
    const std::string y = Fixed(canvas.Y(axes.y.TickValue(i)));
    svg += "<line class=\"grid\" x1=\"" + Fixed(kLeft) + "\" y1=\"" + y + "\" x2=\"" +
           Fixed(right) + "\" y2=\"" + y + "\" stroke=\"#ddd\"/>\n";
    svg += "<text class=\"tick y\" x=\"" + Fixed(kLeft - 6) + "\" y=\"" +
           Fixed(canvas.Y(axes.y.TickValue(i)) + 4) + "\" text-anchor=\"end\">" +
           Xml(axes.y.labels[i]) + "</text>\n";
  }
}

void DrawCurve(std::string& svg, const Curve& curve, const Canvas& canvas, const char* colour,
               double width) {
  svg += "<polyline class=\"curve\" data-node=\"" + Xml(curve.label) +
         "\" fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"" + Fixed(width) +
         "\" points=\"";
  for (std::size_t i = 0; i < curve.x.size() && i < curve.y.size(); ++i) {
    const double x = canvas.X(curve.x[i]);
    if (!std::isfinite(x) || !std::isfinite(curve.y[i])) continue;
    svg += Fixed(x) + "," + Fixed(canvas.Y(curve.y[i])) + " ";
  }
  svg += "\"/>\n";
}

void DrawLegend(std::string& svg, const Panel& panel, double top) {
  const double right = kWidth - kRight;
  const std::size_t named = std::min(panel.curves.size(), kNamedCurves);
  for (std::size_t c = 0; c < named; ++c) {
    const double legendY = top + 16 + kLegendRow * static_cast<double>(c);
    svg += "<line x1=\"" + Fixed(right + 12) + "\" y1=\"" + Fixed(legendY - 4) + "\" x2=\"" +
           Fixed(right + 32) + "\" y2=\"" + Fixed(legendY - 4) + "\" stroke=\"" + kColours[c] +
           "\" stroke-width=\"2\"/>\n";
    svg += "<text class=\"legend\" x=\"" + Fixed(right + 38) + "\" y=\"" + Fixed(legendY) + "\">" +
           Xml(LegendName(panel.curves[c].label)) + "</text>\n";
  }
  if (panel.curves.size() > named) {
    const double legendY = top + 16 + kLegendRow * static_cast<double>(named);
    svg += "<text class=\"legend more\" x=\"" + Fixed(right + 12) + "\" y=\"" + Fixed(legendY) +
           "\">and " + std::to_string(panel.curves.size() - named) + " more</text>\n";
  }
}

void DrawPanel(std::string& svg, const Plot& plot, const Panel& panel, double top) {
  const PanelAxes axes = LayOutAxes(plot, panel);
  const Canvas canvas(axes, top);
  const double right = kWidth - kRight;
  const double bottom = top + kPanelHeight;
  svg += "<g class=\"panel\">\n";
  DrawTicks(svg, axes, canvas, top);
  svg += "<rect class=\"frame\" x=\"" + Fixed(kLeft) + "\" y=\"" + Fixed(top) + "\" width=\"" +
         Fixed(right - kLeft) + "\" height=\"" + Fixed(kPanelHeight) +
         "\" fill=\"none\" stroke=\"#000\"/>\n";
  svg += "<text class=\"title x\" x=\"" + Fixed((kLeft + right) / 2) + "\" y=\"" +
         Fixed(bottom + 36) + "\" text-anchor=\"middle\">" + Xml(plot.xTitle) + "</text>\n";
  svg += "<text class=\"title y\" transform=\"translate(18 " + Fixed(top + kPanelHeight / 2) +
         ") rotate(-90)\" text-anchor=\"middle\">" + Xml(panel.yTitle) + "</text>\n";
  // The unnamed curves first, so that the named ones are drawn over them.
  for (std::size_t c = kNamedCurves; c < panel.curves.size(); ++c)
    DrawCurve(svg, panel.curves[c], canvas, CurveColour(c), 1);
  for (std::size_t c = 0; c < panel.curves.size() && c < kNamedCurves; ++c)
    DrawCurve(svg, panel.curves[c], canvas, CurveColour(c), 1.5);
  DrawLegend(svg, panel, top);
  svg += "</g>\n";
}

// The points of a nested sweep's curve for each outer value, each labelled with it; the
// whole vector for any other sweep.
std::vector<Curve> CurvesOf(const Results& results, const std::string& label,
                            const std::vector<double>& x, const std::vector<double>& y) {
  if (!results.outer || results.outer->values.size() != x.size() || x.empty())
    return {Curve{label, x, y}};
  const std::vector<double>& outer = results.outer->values;
  const double step = [&] {
    for (double v : outer)
      if (v != outer.front()) return std::abs(v - outer.front());
    return std::abs(outer.front()) > 0 ? std::abs(outer.front()) : 1.0;
  }();
  const std::string unit = SweptUnit(results.outer->name);
  std::vector<Curve> curves;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (i == 0 || outer[i] != outer[i - 1])
      curves.push_back({label + " (" + results.outer->name + "=" + TickText(outer[i], step) +
                            (unit.empty() ? "" : " " + unit) + ")",
                        {},
                        {}});
    curves.back().x.push_back(x[i]);
    if (i < y.size()) curves.back().y.push_back(y[i]);
  }
  return curves;
}

std::string Titled(const std::string& name, const std::string& unit) {
  return unit.empty() ? name : name + " (" + unit + ")";
}

}  // namespace

const char* CurveColour(std::size_t index) {
  return index < kColours.size() ? kColours[index] : kUnnamedColour;
}

Plot PlotOf(const Results& results, const std::vector<std::string>& probes, bool linearSweep) {
  const Vector* scale = results.Scale();
  if (results.kind == AnalysisKind::kOp || scale == nullptr)
    throw SimulationError(text_id::kInternalError, "an operating point has no curves to plot");
  std::vector<const Vector*> probed;
  for (const auto& probe : probes) {
    const Vector* vector = results.Find(probe, Quantity::kVoltage);
    if (vector == nullptr) throw SimulationError(text_id::kNoSuchProbe, Printable(probe, 80));
    probed.push_back(vector);
  }
  Plot plot;
  if (results.kind == AnalysisKind::kAc) {
    plot.xTitle = "frequency (Hz)";
    plot.logX = !linearSweep;
    Panel magnitude{"magnitude (dB)", {}};
    Panel phase{"phase (deg)", {}};
    for (const Vector* vector : probed) {
      Curve dB{vector->name, scale->real, {}};
      for (std::size_t i = 0; i < vector->real.size(); ++i) dB.y.push_back(MagnitudeDb(*vector, i));
      magnitude.curves.push_back(std::move(dB));
      phase.curves.push_back({vector->name, scale->real, ContinuousPhase(*vector)});
    }
    plot.panels = {std::move(magnitude), std::move(phase)};
    return plot;
  }
  plot.xTitle =
      Titled(results.kind == AnalysisKind::kTran ? "time" : scale->name, ScaleUnit(results));
  Panel voltages{"voltage (V)", {}};
  for (const Vector* vector : probed)
    for (Curve& curve : CurvesOf(results, vector->name, scale->real, vector->real))
      voltages.curves.push_back(std::move(curve));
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
