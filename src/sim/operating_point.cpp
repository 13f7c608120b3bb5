/*
 * Splits the vectors of an operating-point run into voltage and current readings, keeping the
 * order they have in the results.
 */
#include "sim/operating_point.h"

namespace tw::sim {

OperatingPoint OperatingPointOf(const Results& results) {
  if (results.kind != AnalysisKind::kOp)
    throw SimulationError(text_id::kInternalError,
                          "the results are a sweep, not an operating point");
  OperatingPoint point;
  for (const auto& vector : results.vectors) {
    // front() on an empty vector is undefined, so a vector without a point yields no reading.
    if (vector.real.empty()) continue;
    Reading reading{vector.name, vector.real.front()};
    if (vector.quantity == Quantity::kVoltage) {
      point.voltages.push_back(std::move(reading));
    } else if (vector.quantity == Quantity::kCurrent) {
      point.currents.push_back(std::move(reading));
    }
  }
  return point;
}

}  // namespace tw::sim
