#include "extract/collect_progress.h"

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

}  // namespace

std::string PercentLabel(double percent) {
  const std::int64_t shown = RoundHalfToEven(percent) / 5 * 5;
  // Appended piece by piece: " " + std::to_string(...) trips a false -Wrestrict in GCC 12 -O3.
  std::string label = " ";
  label += std::to_string(shown);
  label += " %";
  return label;
}

void ShowProgress(const Reporter& report, double barValue, double percent) {
  report.Services.Progress->SetValue(static_cast<float>(barValue));
  report.Services.Progress->SetLabel(PercentLabel(percent));
}

void Yield(const Reporter& report) {
  if (report.Services.Observer != nullptr) report.Services.Observer->Yield();
}

}  // namespace tw::collect
