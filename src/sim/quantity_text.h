#pragma once

#include <string>
#include <string_view>

namespace tw::sim {

// Four significant digits and an SI prefix, independent of the locale: "3.333 V",
// "-1.667 mA", "159.2 Hz", "0.000 V".
std::string EngineeringText(double value, std::string_view unit);

// The shortest text that reads back as the same double, independent of the locale.
std::string NumberText(double value);

}  // namespace tw::sim
