/*
 * Turns the points of a panel's curves into two axes with round limits and ticks. LayOutAxes
 * gathers the extremes, taking the logarithm of x first when the plot asks for it, and builds a
 * linear or a decade axis from them. Fraction applies the same logarithm, so limits, ticks and
 * drawn values share one unit.
 */
#include "sim/plot_axes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "sim/quantity_text.h"

namespace tw::sim {
namespace {

struct Range {
  // Starting inverted lets the first finite value set both ends; low > high afterwards means that
  // nothing was added.
  double low = std::numeric_limits<double>::infinity();
  double high = -std::numeric_limits<double>::infinity();
  void Add(double v) {
    if (!std::isfinite(v)) return;
    low = std::min(low, v);
    high = std::max(high, v);
  }
  // An empty or flat range still spans something.
  void Settle() {
    if (low > high) low = 0, high = 1;
    // Without a span, LinearAxis would take the logarithm of zero. A range flat at 5 becomes 4.75
    // to 5.25.
    if (high - low < 1e-12 * std::max(1.0, std::abs(high))) {
      const double pad = std::max(std::abs(high) * 0.05, 1e-12);
      low -= pad;
      high += pad;
    }
  }
};

// Round steps (1, 2 or 5 times a power of ten) covering the range, about six of them.
Axis LinearAxis(Range range) {
  range.Settle();
  const double rough = (range.high - range.low) / 6;
  const double power = std::pow(10, std::floor(std::log10(rough)));
  // Stays in use when 1, 2 and 5 all fall short: 0 to 50 gives rough 8.33 and power 1, so the step
  // is 10.
  double step = 10 * power;
  for (double factor : {1.0, 2.0, 5.0})
    if (factor * power >= rough) {
      step = factor * power;
      break;
    }
  Axis axis;
  axis.low = std::floor(range.low / step) * step;
  axis.high = std::ceil(range.high / step) * step;
  // The half step of slack keeps the last tick when repeated addition overshoots a little; a sum
  // that misses zero by rounding is snapped to 0.
  for (double t = axis.low; t <= axis.high + step / 2; t += step)
    axis.ticks.push_back(std::abs(t) < step * 1e-9 ? 0 : t);
  return axis;
}

Axis DecadeAxis(Range range) {
  range.Settle();
  Axis axis;
  axis.log = true;
  axis.low = std::floor(range.low);
  axis.high = std::max(std::ceil(range.high), axis.low + 1);
  for (double t = axis.low; t <= axis.high; ++t) axis.ticks.push_back(t);
  return axis;
}

}  // namespace

double Axis::Fraction(double value) const {
  const double v = log ? (value > 0 ? std::log10(value) : NAN) : value;
  return (v - low) / (high - low);
}

// A decade reads 1, 10, 100, 1k, 10k ...
std::string Axis::TickLabel(double tick) const {
  if (!log) return NumberText(tick);
  static constexpr std::array<const char*, 9> kPrefixes{"f", "p", "n", "u", "m", "", "k", "M", "G"};
  const int exponent = static_cast<int>(std::lround(tick));
  // Subtracting 2 makes the division round down for negative exponents: -4 gives group -2 and the
  // label 100u, where plain truncation would give -1.
  const int group = std::clamp(exponent >= 0 ? exponent / 3 : (exponent - 2) / 3, -5, 3);
  return NumberText(std::pow(10, exponent - 3 * group)) +
         kPrefixes[static_cast<std::size_t>(group + 5)];
}

PanelAxes LayOutAxes(const Plot& plot, const Panel& panel) {
  Range xs, ys;
  for (const auto& curve : panel.curves) {
    // An x of zero or less has no logarithm; NaN makes Range skip it.
    for (double x : curve.x) xs.Add(plot.logX ? (x > 0 ? std::log10(x) : NAN) : x);
    for (double y : curve.y) ys.Add(y);
  }
  return {plot.logX ? DecadeAxis(xs) : LinearAxis(xs), LinearAxis(ys)};
}

}  // namespace tw::sim
