#include "simcheck/transient_proposal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

#include "model/spice_number.h"
#include "model/text.h"
#include "simcheck/circuit_graph.h"

namespace tw::simcheck {
namespace {

constexpr double kSpans = 5;    // periods or time constants shown
constexpr double kSteps = 250;  // points across them

// The numbers inside the parentheses after `function` ("SIN(0 1 1k)" gives 0, 1, 1000).
std::vector<double> Arguments(std::string_view value, std::string_view function) {
  std::vector<double> numbers;
  std::string upper(value);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  const std::size_t at = upper.find(function);
  if (at == std::string::npos) return numbers;
  const std::size_t open = upper.find('(', at);
  const std::size_t close = upper.find(')', open);
  if (open == std::string::npos || close == std::string::npos) return numbers;
  std::string word;
  for (std::size_t i = open + 1; i <= close; ++i) {
    const char c = value[i];
    if (IsBlank(c) || c == ',' || c == ')') {
      if (const auto reading = ReadSpiceNumber(word)) numbers.push_back(reading->value);
      word.clear();
    } else {
      word += c;
    }
  }
  return numbers;
}

// The longest period of the circuit's periodic sources.
std::optional<double> LongestPeriod(const CircuitGraph& graph) {
  std::optional<double> longest;
  const auto note = [&](double period) {
    if (std::isfinite(period) && period > 0) longest = std::max(longest.value_or(0), period);
  };
  for (const GraphElement& element : graph.elements) {
    if (element.letter != "V" && element.letter != "I") continue;
    if (const auto sin = Arguments(element.value, "SIN"); sin.size() >= 3 && sin[2] > 0)
      note(1 / sin[2]);
    if (const auto pulse = Arguments(element.value, "PULSE"); pulse.size() >= 7) note(pulse[6]);
  }
  return longest;
}

std::optional<double> LongestTimeConstant(const CircuitGraph& graph) {
  double largestR = 0, smallestR = INFINITY, largestC = 0, largestL = 0;
  for (const GraphElement& element : graph.elements) {
    const auto reading = ReadSpiceNumber(element.value);
    if (!reading || !std::isfinite(reading->value) || reading->value <= 0) continue;
    const char letter = element.letter.empty() ? ' ' : element.letter.front();
    if (letter == 'R') {
      largestR = std::max(largestR, reading->value);
      smallestR = std::min(smallestR, reading->value);
    } else if (letter == 'C') {
      largestC = std::max(largestC, reading->value);
    } else if (letter == 'L') {
      largestL = std::max(largestL, reading->value);
    }
  }
  double tau = largestR * largestC;
  if (largestL > 0 && std::isfinite(smallestR)) tau = std::max(tau, largestL / smallestR);
  if (tau <= 0 || !std::isfinite(tau)) return std::nullopt;
  return tau;
}

}  // namespace

std::string SpiceNumberText(double value) {
  struct Scale {
    double factor;
    const char* name;
  };
  static constexpr std::array<Scale, 10> kScales{{{1e12, "t"},
                                                  {1e9, "g"},
                                                  {1e6, "meg"},
                                                  {1e3, "k"},
                                                  {1, ""},
                                                  {1e-3, "m"},
                                                  {1e-6, "u"},
                                                  {1e-9, "n"},
                                                  {1e-12, "p"},
                                                  {1e-15, "f"}}};
  Scale scale = kScales.back();
  for (const Scale& candidate : kScales)
    if (value >= candidate.factor * 0.9995) {
      scale = candidate;
      break;
    }
  const double scaled = value / scale.factor;
  const int decimals = scaled >= 99.95 ? 0 : scaled >= 9.995 ? 1 : 2;
  std::array<char, 64> text{};
  auto result = std::to_chars(text.data(), text.data() + text.size(), scaled,
                              std::chars_format::fixed, decimals);
  std::string number(text.data(), result.ptr);
  if (number.find('.') != std::string::npos) {
    while (number.back() == '0') number.pop_back();
    if (number.back() == '.') number.pop_back();
  }
  return number + scale.name;
}

std::string ProposedTransient(const Circuit& model, const StringTable& table) {
  const CircuitGraph graph = GraphOf(model, table);
  std::optional<double> span = LongestPeriod(graph);
  if (!span) span = LongestTimeConstant(graph);
  if (!span) return "tran 1u 10m";
  const double stop = kSpans * *span;
  return "tran " + SpiceNumberText(stop / kSteps) + " " + SpiceNumberText(stop);
}

}  // namespace tw::simcheck
