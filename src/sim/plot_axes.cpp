#include "sim/plot_axes.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace tw::sim {
namespace {

struct Range {
  double low = std::numeric_limits<double>::infinity();
  double high = -std::numeric_limits<double>::infinity();
  void Add(double v) {
    if (!std::isfinite(v)) return;
    low = std::min(low, v);
    high = std::max(high, v);
  }
  bool Empty() const { return low > high; }
};

// Far below a range's size, a tick's value is the noise of adding steps: it is zero.
constexpr double kZeroShare = 1e-9;

double NiceStep(double span) {
  const double rough = span / 6;
  const double power = std::pow(10, std::floor(std::log10(rough)));
  for (double factor : {1.0, 2.0, 5.0})
    if (factor * power >= rough * 0.999) return factor * power;
  return 10 * power;
}

// A flat or empty range still spans something.
void Widen(double& low, double& high) {
  if (!std::isfinite(low) || !std::isfinite(high) || low > high) low = 0, high = 1;
  if (high - low <= 1e-12 * std::max(1.0, std::abs(high))) {
    const double pad = std::max(std::abs(high) * 0.05, 1e-12);
    low -= pad;
    high += pad;
  }
}

constexpr std::array<const char*, 10> kPrefixes{"f", "p", "n", "u", "m", "", "k", "M", "G", "T"};
constexpr int kUnitPrefix = 5;

}  // namespace

std::string TickText(double value, double step) {
  step = std::abs(step);
  if (!std::isfinite(value)) return value > 0 ? "inf" : value < 0 ? "-inf" : "nan";
  if (std::abs(value) <= step * 1e-6 || value == 0) return "0";
  const int group = std::clamp(static_cast<int>(std::floor(std::log10(std::abs(value)) / 3)),
                               -kUnitPrefix, static_cast<int>(kPrefixes.size()) - 1 - kUnitPrefix);
  const double factor = std::pow(1000.0, group);
  double scaled = value / factor;
  const double scaledStep = step > 0 ? step / factor : 1;
  int decimals = static_cast<int>(std::ceil(-std::log10(scaledStep) - 1e-9));
  decimals = std::clamp(decimals, 0, 6);
  std::array<char, 64> text{};
  const auto result = std::to_chars(text.data(), text.data() + text.size(), scaled,
                                    std::chars_format::fixed, decimals);
  std::string number(text.data(), result.ptr);
  if (number.find('.') != std::string::npos) {
    while (number.back() == '0') number.pop_back();
    if (number.back() == '.') number.pop_back();
  }
  if (number == "-0") number = "0";
  // Rounding can make 999.96 read as 1000: it is 1 of the next prefix.
  if (number == "1000" || number == "-1000") {
    if (group + kUnitPrefix + 1 < static_cast<int>(kPrefixes.size()))
      return std::string(number.front() == '-' ? "-1" : "1") +
             kPrefixes[static_cast<std::size_t>(group + kUnitPrefix + 1)];
  }
  return number + kPrefixes[static_cast<std::size_t>(group + kUnitPrefix)];
}

Axis LinearAxis(double low, double high) {
  Widen(low, high);
  Axis axis;
  axis.low = low;
  axis.high = high;
  const double step = NiceStep(high - low);
  const double tolerance = (high - low) * kZeroShare;
  const double first = std::ceil((low - tolerance) / step);
  const double last = std::floor((high + tolerance) / step);
  for (double k = first; k <= last; ++k) {
    const double value = std::abs(k) < 0.5 ? 0.0 : k * step;
    axis.ticks.push_back(value);
    axis.labels.push_back(TickText(value, step));
  }
  return axis;
}

Axis LogAxis(double low, double high) {
  if (!(low > 0) || !std::isfinite(low)) low = 1;
  if (!(high > low) || !std::isfinite(high)) high = low * 10;
  Axis axis;
  axis.log = true;
  axis.low = std::log10(low);
  axis.high = std::log10(high);
  constexpr double kTolerance = 1e-9;
  const double firstDecade = std::ceil(axis.low - kTolerance);
  const double lastDecade = std::floor(axis.high + kTolerance);
  const bool few = lastDecade - firstDecade < 1;
  // Every decade's label while they fit; every second or third beyond a dozen decades.
  const double every = std::max(1.0, std::ceil((lastDecade - firstDecade + 1) / 12));
  for (double decade = std::floor(axis.low); decade <= lastDecade; ++decade) {
    for (double factor : {1.0, 2.0, 5.0}) {
      if (factor != 1 && !few) continue;
      if (factor == 1 && std::fmod(decade - firstDecade, every) != 0) continue;
      const double tick = decade + std::log10(factor);
      if (tick < axis.low - kTolerance || tick > axis.high + kTolerance) continue;
      const double value = factor * std::pow(10, decade);
      axis.ticks.push_back(tick);
      axis.labels.push_back(TickText(value, std::pow(10, decade)));
    }
  }
  return axis;
}

double Axis::Fraction(double value) const {
  const double v = log ? (value > 0 ? std::log10(value) : NAN) : value;
  return (v - low) / (high - low);
}

double Axis::TickValue(std::size_t i) const { return log ? std::pow(10, ticks[i]) : ticks[i]; }

PanelAxes LayOutAxes(const Plot& plot, const Panel& panel) {
  Range xs, ys;
  for (const auto& curve : panel.curves) {
    for (std::size_t i = 0; i < curve.x.size() && i < curve.y.size(); ++i) {
      const double x = curve.x[i];
      if (!std::isfinite(curve.y[i]) || (plot.logX && !(x > 0))) continue;
      xs.Add(x);
      ys.Add(curve.y[i]);
    }
  }
  PanelAxes axes;
  if (plot.logX) {
    axes.x = xs.Empty() ? LogAxis(1, 10) : LogAxis(xs.low, xs.high);
  } else {
    axes.x = xs.Empty() ? LinearAxis(0, 1) : LinearAxis(xs.low, xs.high);
  }
  double low = ys.Empty() ? 0 : ys.low, high = ys.Empty() ? 1 : ys.high;
  const double margin = (high - low) / 20;
  axes.y = LinearAxis(low - margin, high + margin);
  return axes;
}

}  // namespace tw::sim
