#include "sim/spice_value.h"

#include <cmath>

#include "model/spice_number.h"

namespace tw::sim {

std::optional<double> SpiceValue(std::string_view text) {
  const auto reading = ReadSpiceNumber(text);
  if (!reading || !std::isfinite(reading->value)) return std::nullopt;
  // A unit after the scale is ignored, as ngspice ignores it; digits or signs there ("1k5")
  // are a typo an analysis does not get away with.
  for (char c : reading->rest)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return std::nullopt;
  return reading->value;
}

}  // namespace tw::sim
