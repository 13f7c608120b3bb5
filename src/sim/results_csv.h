#pragma once

#include <iosfwd>

#include "sim/simulation.h"

namespace tw::sim {

// One column per vector, one row per point: the scale first ("frequency", "time"), then
// "V(node)" and "I(element)". A complex (AC) vector gives two columns, its magnitude in dB
// and its phase in degrees. Numbers are written independent of the locale.
void WriteCsv(const Results& results, std::ostream& out);

// Magnitude in dB and phase in degrees of point i of a complex vector.
double MagnitudeDb(const Vector& vector, std::size_t i);
double PhaseDegrees(const Vector& vector, std::size_t i);

}  // namespace tw::sim
