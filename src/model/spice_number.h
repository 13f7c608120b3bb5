#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// How ngspice reads a number word: a mantissa, an optional exponent, an optional scale
// ("k", "meg", "mil", ...), and letters after it that it ignores. One pass over the text,
// no recursion, whatever its length.
namespace tw {

struct SpiceNumberReading {
  double value = 0;         // what ngspice takes the word for, the scale applied
  std::string_view number;  // the mantissa and exponent: "4.7", "1e3"
  std::string_view scale;   // as written: "k", "Meg", "mil"; empty for none
  std::string_view rest;    // what ngspice ignores: a unit ("F", "Ohm") or a typo ("7", "k")
};

// The reading of a word that begins with a number; nothing for a word that does not
// ("k", "{2k}", "", "SIN(0"). Only ASCII is read as digits and letters.
std::optional<SpiceNumberReading> ReadSpiceNumber(std::string_view word);

// True for a letter that begins one of ngspice's scales.
bool IsScaleLetter(char c);

}  // namespace tw
