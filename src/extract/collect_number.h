#pragma once

#include <string>

namespace tw::collect {

// A number in general number format, whatever the locale: the shortest text of at most
// 15 significant digits with a full stop ("0.25", "0.333333333333333", "10"); very
// large or small magnitudes in exponent form ("1E-05", "1E+15").
std::string FormatGeneralNumber(double value);

}  // namespace tw::collect
