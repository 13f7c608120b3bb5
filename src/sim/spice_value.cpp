#include "sim/spice_value.h"

#include <charconv>
#include <string>

namespace tw::sim {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::size_t Digits(std::string_view text, std::size_t at) {
  while (at < text.size() && IsDigit(text[at])) ++at;
  return at;
}

// The length of the mantissa and exponent at the start of `text`; 0 when there is none.
std::size_t NumberLength(std::string_view text) {
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  const std::size_t whole = Digits(text, at);
  std::size_t end = whole;
  bool digits = whole > at;
  if (end < text.size() && text[end] == '.') {
    const std::size_t fraction = Digits(text, end + 1);
    digits = digits || fraction > end + 1;
    end = fraction;
  }
  if (!digits) return 0;
  if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
    std::size_t exponent = end + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    const std::size_t last = Digits(text, exponent);
    if (last > exponent) end = last;  // else the "e" is a letter of the unit
  }
  return end;
}

double ScaleOf(std::string_view letters) {
  if (letters.empty()) return 1;
  std::string lower;
  for (char c : letters.substr(0, 3)) lower += Lower(c);
  if (lower == "meg") return 1e6;
  if (lower == "mil") return 25.4e-6;
  switch (lower[0]) {
    case 't':
      return 1e12;
    case 'g':
      return 1e9;
    case 'k':
      return 1e3;
    case 'm':
      return 1e-3;
    case 'u':
      return 1e-6;
    case 'n':
      return 1e-9;
    case 'p':
      return 1e-12;
    case 'f':
      return 1e-15;
    default:
      return 1;  // a unit alone
  }
}

}  // namespace

std::optional<double> SpiceValue(std::string_view text) {
  const std::size_t length = NumberLength(text);
  if (length == 0) return std::nullopt;
  const std::string_view letters = text.substr(length);
  for (char c : letters)
    if (!IsLetter(c)) return std::nullopt;
  std::string_view number = text.substr(0, length);
  if (number.front() == '+') number.remove_prefix(1);
  double value = 0;
  const auto [end, failed] = std::from_chars(number.data(), number.data() + number.size(), value);
  // Out of range ("1e999") is no number an analysis can use either.
  if (failed != std::errc() || end != number.data() + number.size()) return std::nullopt;
  return value * ScaleOf(letters);
}

}  // namespace tw::sim
