/*
 * Formats doubles through std::to_chars, which ignores the locale: one form for people, with
 * prefix and unit, and one that keeps the full value. Non-finite values take the second form even
 * when a unit is given, since no prefix can be computed for them.
 */
#include "sim/quantity_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace tw::sim {

std::string EngineeringText(double value, std::string_view unit) {
  if (!std::isfinite(value)) return NumberText(value) + " " + std::string(unit);
  static constexpr std::array<const char*, 9> kPrefixes{"f", "p", "n", "u", "m", "", "k", "M", "G"};
  constexpr int kUnitIndex = 5;
  int index = kUnitIndex;
  double scaled = value;
  // Below the smallest prefix a reading is noise of the solver; it reads as zero.
  if (std::abs(value) < 1e-15) scaled = 0;
  if (scaled != 0) {
    // Counts in thousands, rounded down: 0.0047 gives -1, so index 4 and 4.700 m. The clamp leaves
    // values beyond G as large numbers of G.
    const int exponent = static_cast<int>(std::floor(std::log10(std::abs(value)) / 3));
    index = std::clamp(kUnitIndex + exponent, 0, static_cast<int>(kPrefixes.size()) - 1);
    scaled = value / std::pow(1000.0, index - kUnitIndex);
    // Rounding to four digits can carry into the next prefix (999.97 m is 1.000).
    if (std::abs(scaled) >= 999.95 && index + 1 < static_cast<int>(kPrefixes.size())) {
      ++index;
      scaled /= 1000;
    }
  }
  const double magnitude = std::abs(scaled);
  // The limits sit where rounding would add a digit: 99.996 with two decimals would print as
  // 100.00.
  const int decimals = magnitude >= 99.995 ? 1 : magnitude >= 9.9995 ? 2 : 3;
  std::array<char, 64> text{};
  const auto result = std::to_chars(text.data(), text.data() + text.size(), scaled,
                                    std::chars_format::fixed, decimals);
  std::string number(text.data(), result.ptr);
  return number + " " + kPrefixes[static_cast<std::size_t>(index)] + std::string(unit);
}

std::string NumberText(double value) {
  std::array<char, 64> text{};
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
  return std::string(text.data(), result.ptr);
}

}  // namespace tw::sim
