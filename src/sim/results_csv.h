#pragma once

#include <iosfwd>
#include <vector>

#include "sim/simulation.h"

namespace tw::sim {

// One column per vector, one row per point, each header with its unit in brackets: the
// scale first ("frequency [Hz]", "time [s]", "V_V1 [V]"), the outer source of a nested DC
// sweep next, then "V(node) [V]" and "I(element) [A]". A complex (AC) vector gives two
// columns, its magnitude ("[dB]") and its phase ("[deg]", continuous over the sweep).
// Numbers are written independent of the locale; units in ASCII.
void WriteCsv(const Results& results, std::ostream& out);

// Magnitude in dB and phase in degrees of point i of a complex vector.
double MagnitudeDb(const Vector& vector, std::size_t i);
double PhaseDegrees(const Vector& vector, std::size_t i);
// The phase of every point, in degrees, without the jumps of ±360 that wrapping it to
// ±180 makes: each point within 180 degrees of the one before.
std::vector<double> ContinuousPhase(const Vector& vector);

}  // namespace tw::sim
