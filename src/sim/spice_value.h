#pragma once

#include <optional>
#include <string_view>

namespace tw::sim {

// A number of an analysis as ngspice reads it: a mantissa, an optional exponent, then
// letters, of which a leading scale counts (t g k m u n p f, "meg", "mil") and the rest is a
// unit ngspice ignores ("10ms" is 10 milliseconds, "1MHz" one millihertz, as ngspice has it).
// Nothing for any other text (digits after the scale among it). On ReadSpiceNumber.
std::optional<double> SpiceValue(std::string_view text);

}  // namespace tw::sim
