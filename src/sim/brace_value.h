#pragma once

#include <optional>
#include <string_view>

namespace tw::sim {

// The value of a brace expression of numbers alone, such as a potentiometer half's
// "{(10k*(1-0.25))+.001}": numbers with an optional scale (k, meg, m, u, ...), + - * /,
// a leading minus and parentheses. Nothing for anything else (a parameter, a function, a
// unit after a number, a division by zero) or for a text over 256 characters, which
// ngspice is left to evaluate. One pass with explicit stacks, no recursion.
std::optional<double> BraceValue(std::string_view text);

}  // namespace tw::sim
