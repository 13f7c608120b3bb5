#include "extract/collect_progress.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace tw::collect {
namespace {

// Explicit so that the result does not depend on the floating-point rounding mode.
std::int64_t RoundHalfToEven(double value) {
  const double floor = std::floor(value);
  const double fraction = value - floor;
  auto rounded = static_cast<std::int64_t>(floor);
  if (fraction > 0.5 || (fraction == 0.5 && rounded % 2 != 0)) ++rounded;
  return rounded;
}

// The labels from 0 % to 100 %, made once: progress is shown for every shape.
const std::array<std::string, 21> kLabels = [] {
  std::array<std::string, 21> labels;
  for (std::size_t i = 0; i < labels.size(); ++i)
    labels[i] = PercentLabel(5.0 * static_cast<double>(i));
  return labels;
}();

const std::string& LabelOf(std::int64_t shown, std::string& spare) {
  if (shown >= 0 && shown <= 100) return kLabels[static_cast<std::size_t>(shown / 5)];
  spare = PercentLabel(static_cast<double>(shown));
  return spare;
}

std::int64_t ShownPercent(double percent) { return RoundHalfToEven(percent) / 5 * 5; }

}  // namespace

std::string PercentLabel(double percent) {
  const std::int64_t shown = ShownPercent(percent);
  // Appended piece by piece: " " + std::to_string(...) trips a false -Wrestrict in GCC 12 -O3.
  std::string label = " ";
  label += std::to_string(shown);
  label += " %";
  return label;
}

void ShowProgress(const Reporter& report, double barValue, double percent) {
  report.services.progress->SetValue(static_cast<float>(barValue));
  std::string spare;
  report.services.progress->SetLabel(LabelOf(ShownPercent(percent), spare));
}

void Yield(const Reporter& report) {
  if (report.services.observer != nullptr) report.services.observer->Yield();
}

}  // namespace tw::collect
