#include "model/spice_number.h"

#include <charconv>
#include <cmath>
#include <string>

namespace tw {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithFolded(std::string_view text, std::string_view lowerWord) {
  if (text.size() < lowerWord.size()) return false;
  for (std::size_t i = 0; i < lowerWord.size(); ++i)
    if (Lower(text[i]) != lowerWord[i]) return false;
  return true;
}

std::size_t SkipDigits(std::string_view text, std::size_t at) {
  while (at < text.size() && IsDigit(text[at])) ++at;
  return at;
}

// The mantissa and exponent's length, 0 when the word does not begin with a number.
std::size_t NumberLength(std::string_view word) {
  std::size_t at = 0;
  if (at < word.size() && (word[at] == '+' || word[at] == '-')) ++at;
  const std::size_t digitsFrom = at;
  at = SkipDigits(word, at);
  bool digits = at > digitsFrom;
  if (at < word.size() && word[at] == '.') {
    const std::size_t fraction = at + 1;
    at = SkipDigits(word, fraction);
    digits = digits || at > fraction;
  }
  if (!digits) return 0;
  // An exponent only where digits follow the "e": "1e" is 1 with a unit.
  if (at < word.size() && Lower(word[at]) == 'e') {
    std::size_t exponent = at + 1;
    if (exponent < word.size() && (word[exponent] == '+' || word[exponent] == '-')) ++exponent;
    const std::size_t end = SkipDigits(word, exponent);
    if (end > exponent) at = end;
  }
  return at;
}

struct Scale {
  std::string_view word;  // lower case
  double factor;
};

// Longest first: "meg" and "mil" before "m".
constexpr Scale kScales[] = {{"meg", 1e6}, {"mil", 25.4e-6}, {"t", 1e12}, {"g", 1e9},
                             {"k", 1e3},   {"m", 1e-3},      {"u", 1e-6}, {"n", 1e-9},
                             {"p", 1e-12}, {"f", 1e-15}};

// Where the number's first significant digit stands, as a power of ten: positive for
// a number too large for a double, negative for one too small.
long long DecimalPlace(std::string_view number) {
  long long place = 0;
  bool seen = false;
  bool fraction = false;
  std::size_t at = 0;
  for (; at < number.size() && Lower(number[at]) != 'e'; ++at) {
    const char c = number[at];
    if (c == '.') {
      fraction = true;
    } else if (IsDigit(c)) {
      if (!seen && c != '0') seen = true;
      if (seen && !fraction) ++place;
      if (!seen && fraction) --place;
    }
  }
  long long exponent = 0;
  if (at < number.size()) {
    bool negative = false;
    for (++at; at < number.size(); ++at) {
      if (number[at] == '-') negative = true;
      if (IsDigit(number[at]) && exponent < 100000) exponent = exponent * 10 + (number[at] - '0');
    }
    if (negative) exponent = -exponent;
  }
  return place + exponent;
}

double MantissaValue(std::string_view number) {
  if (!number.empty() && number.front() == '+') number.remove_prefix(1);
  double value = 0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  if (result.ec != std::errc::result_out_of_range) return value;
  const bool negative = number.front() == '-';
  if (DecimalPlace(number) > 0) return negative ? -HUGE_VAL : HUGE_VAL;
  return negative ? -0.0 : 0.0;
}

}  // namespace

bool IsScaleLetter(char c) {
  const char lower = Lower(c);
  for (const Scale& scale : kScales)
    if (scale.word.front() == lower) return true;
  return false;
}

std::optional<SpiceNumberReading> ReadSpiceNumber(std::string_view word) {
  const std::size_t length = NumberLength(word);
  if (length == 0) return std::nullopt;
  SpiceNumberReading reading;
  reading.number = word.substr(0, length);
  std::string_view after = word.substr(length);
  double factor = 1;
  for (const Scale& scale : kScales) {
    if (!StartsWithFolded(after, scale.word)) continue;
    reading.scale = after.substr(0, scale.word.size());
    after.remove_prefix(scale.word.size());
    factor = scale.factor;
    break;
  }
  reading.rest = after;
  reading.value = MantissaValue(reading.number) * factor;
  return reading;
}

}  // namespace tw
