#include "output/source_waveform.h"

#include <array>
#include <charconv>
#include <cmath>

namespace tw {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ','; }

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || static_cast<unsigned char>(c) >= 0x80;
}

// The factor of an SI prefix written before a unit, case as written (M mega, m milli).
std::optional<double> PrefixFactor(std::string_view prefix) {
  struct Prefix {
    std::string_view text;
    double factor;
  };
  static constexpr std::array<Prefix, 13> kPrefixes = {
      Prefix{"", 1},      {"T", 1e12}, {"G", 1e9},  {"Meg", 1e6}, {"meg", 1e6},
      {"M", 1e6},         {"k", 1e3},  {"K", 1e3},  {"m", 1e-3},  {"u", 1e-6},
      {"\xC2\xB5", 1e-6}, {"n", 1e-9}, {"p", 1e-12}};
  for (const Prefix& p : kPrefixes)
    if (prefix == p.text) return p.factor;
  return std::nullopt;
}

// A unit after its optional prefix: the factor when `letters` is prefix + unit.
std::optional<double> FactorFor(std::string_view letters, std::string_view unit) {
  if (!letters.ends_with(unit)) return std::nullopt;
  return PrefixFactor(letters.substr(0, letters.size() - unit.size()));
}

std::string Number(double value) {
  std::array<char, 32> text{};
  const auto result =
      std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::general, 9);
  return std::string(text.data(), result.ptr);
}

}  // namespace

WaveformLabel ReadWaveformLabel(std::string_view value) {
  WaveformLabel label;
  std::size_t at = 0;
  while (at < value.size()) {
    if (IsBlank(value[at])) {
      ++at;
      continue;
    }
    double number = 0;
    const auto [end, ec] = std::from_chars(value.data() + at, value.data() + value.size(), number);
    if (ec != std::errc() || !std::isfinite(number)) {
      while (at < value.size() && !IsBlank(value[at])) ++at;  // a word of its own
      continue;
    }
    at = static_cast<std::size_t>(end - value.data());
    std::size_t unit = at;
    while (unit < value.size() && value[unit] == ' ') ++unit;  // "1 kHz"
    std::size_t last = unit;
    while (last < value.size() && IsLetter(value[last])) ++last;
    const std::string_view letters = value.substr(unit, last - unit);
    if (const auto hz = FactorFor(letters, "Hz"); hz && !label.frequency) {
      label.frequency = number * *hz;
      at = last;
    } else if (const auto volts = FactorFor(letters, "V"); volts && !label.amplitude) {
      label.amplitude = number * *volts;
      at = last;
    } else if (letters.empty() && !label.amplitude) {
      label.amplitude = number;
    } else {
      at = last;
    }
  }
  return label;
}

std::optional<std::string> WaveformText(WaveShape shape, const WaveformLabel& label) {
  if (!label.frequency || *label.frequency <= 0) return std::nullopt;
  if (shape == WaveShape::kSine) {
    const std::string amplitude = Number(label.amplitude.value_or(1));
    return "AC " + amplitude + " SIN(0 " + amplitude + " " + Number(*label.frequency) + ")";
  }
  if (!label.amplitude) return std::nullopt;
  const double period = 1 / *label.frequency;
  const std::string low = Number(-*label.amplitude), high = Number(*label.amplitude);
  // A square's edges take a thousandth of its period; a triangle is all edge.
  const double edge = shape == WaveShape::kSquare ? period / 1000 : period / 2;
  const double width = shape == WaveShape::kSquare ? period / 2 - edge : 0;
  return "PULSE(" + low + " " + high + " 0 " + Number(edge) + " " + Number(edge) + " " +
         Number(width) + " " + Number(period) + ")";
}

}  // namespace tw
