#include "sim/drawing_check.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <complex>

#include "model/text.h"
#include "sim/quantity_text.h"

namespace tw::sim {
namespace {

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Reads a check's text left to right; every Take returns false without moving on a mismatch.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : rest_(text) {}
  void SkipBlanks() {
    while (!rest_.empty() && Blank(rest_.front())) rest_.remove_prefix(1);
  }
  bool Take(std::string_view word) {
    SkipBlanks();
    if (!rest_.starts_with(word)) return false;
    rest_.remove_prefix(word.size());
    return true;
  }
  bool TakeIgnoringCase(char letter) {
    SkipBlanks();
    if (rest_.empty() || std::tolower(static_cast<unsigned char>(rest_.front())) != letter)
      return false;
    rest_.remove_prefix(1);
    return true;
  }
  std::optional<double> Number() {
    SkipBlanks();
    std::string_view text = rest_;
    if (text.starts_with('+')) text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || !std::isfinite(value)) return std::nullopt;
    rest_.remove_prefix(static_cast<std::size_t>(end - rest_.data()));
    return value;
  }
  // Letters (and µ) right after a number, or after one blank: "k", "mV", "dB", "Hz".
  std::string Word() {
    std::string_view text = rest_;
    if (text.starts_with(' ')) text.remove_prefix(1);
    std::size_t n = 0;
    while (n < text.size() &&
           (std::isalpha(static_cast<unsigned char>(text[n])) ||
            text.substr(n).starts_with("\xC2\xB5") || text.substr(n).starts_with("\xCE\xBC"))) {
      n += std::isalpha(static_cast<unsigned char>(text[n])) ? 1u : 2u;
    }
    if (n == 0) return {};
    const std::string word(text.substr(0, n));
    rest_ = text.substr(n);
    return word;
  }
  std::string_view UpTo(char end) {
    const std::size_t at = rest_.find(end);
    if (at == std::string_view::npos) return {};
    const std::string_view taken = rest_.substr(0, at);
    rest_.remove_prefix(at + 1);
    return taken;
  }
  bool AtEnd() {
    SkipBlanks();
    return rest_.empty();
  }
  std::string_view Rest() const { return rest_; }

 private:
  std::string_view rest_;
};

std::string Trimmed(std::string_view text) {
  while (!text.empty() && Blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && Blank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

std::optional<Probe> ReadProbe(Cursor& in) {
  Probe probe;
  if (in.TakeIgnoringCase('i')) {
    probe.current = true;
  } else if (!in.TakeIgnoringCase('v')) {
    return std::nullopt;
  }
  if (!in.Take("(")) return std::nullopt;
  probe.name = Trimmed(in.UpTo(')'));
  if (probe.name.empty()) return std::nullopt;
  return probe;
}

// A quantity's scale and unit: "mV" gives 1e-3 and "V"; "meg" 1e6 and "".
struct Scaled {
  double factor = 1;
  std::string unit;
};

std::optional<Scaled> ReadSuffix(const std::string& word,
                                 std::initializer_list<const char*> units) {
  if (word.empty()) return Scaled{};
  for (const char* unit : units)
    if (word == unit) return Scaled{1, unit};
  static constexpr std::array<std::pair<const char*, double>, 11> kPrefixes{{{"meg", 1e6},
                                                                             {"f", 1e-15},
                                                                             {"p", 1e-12},
                                                                             {"n", 1e-9},
                                                                             {"u", 1e-6},
                                                                             {"\xC2\xB5", 1e-6},
                                                                             {"\xCE\xBC", 1e-6},
                                                                             {"m", 1e-3},
                                                                             {"k", 1e3},
                                                                             {"M", 1e6},
                                                                             {"G", 1e9}}};
  for (const auto& [prefix, factor] : kPrefixes) {
    const std::string_view p = prefix;
    if (!std::string_view(word).starts_with(p)) continue;
    const std::string unit = word.substr(p.size());
    if (unit == "dB") continue;  // decibels take no prefix
    if (unit.empty()) return Scaled{factor, ""};
    for (const char* u : units)
      if (unit == u) return Scaled{factor, u};
  }
  return std::nullopt;
}

std::optional<Relation> ReadRelation(Cursor& in) {
  if (in.Take("<=") || in.Take("\xE2\x89\xA4")) return Relation::kLessOrEqual;
  if (in.Take(">=") || in.Take("\xE2\x89\xA5")) return Relation::kGreaterOrEqual;
  if (in.Take("==") || in.Take("=")) return Relation::kEqual;
  if (in.Take("<")) return Relation::kLess;
  if (in.Take(">")) return Relation::kGreater;
  return std::nullopt;
}

// What the probes allow as the limit's unit; empty when the unit fits.
std::string UnitProblem(const DrawingCheck& check) {
  if (check.unit == "dB") return {};
  const bool ratio = check.over.has_value();
  if (ratio) return check.unit.empty() ? "" : "a ratio is given without a unit or in dB";
  const char* wanted = check.probe.current ? "A" : "V";
  if (check.unit.empty() || check.unit == wanted) return {};
  return std::string(check.probe.current ? "a current" : "a voltage") + " is given in " + wanted +
         " or dB, not " + check.unit;
}

ParsedCheck Parse(Cursor& in) {
  DrawingCheck check;
  const auto probe = ReadProbe(in);
  if (!probe) return "expected V(node) or I(element) after \"check\"";
  check.probe = *probe;
  if (in.Take("/")) {
    const auto over = ReadProbe(in);
    if (!over) return "expected V(node) or I(element) after \"/\"";
    check.over = *over;
  }
  if (in.Take("@")) {
    const auto number = in.Number();
    const auto suffix = number ? ReadSuffix(in.Word(), {"Hz"}) : std::nullopt;
    if (!number || !suffix || *number * suffix->factor <= 0)
      return "expected a frequency after \"@\", such as 1 kHz";
    check.frequency = *number * suffix->factor;
  }
  const auto relation = ReadRelation(in);
  if (!relation) return "expected =, <, <=, > or >= after the quantity";
  check.relation = *relation;
  const auto limit = in.Number();
  const auto limitSuffix = limit ? ReadSuffix(in.Word(), {"V", "A", "dB"}) : std::nullopt;
  if (!limit || !limitSuffix) return "expected a number with an optional unit after the relation";
  check.limit = *limit * limitSuffix->factor;
  check.unit = limitSuffix->unit;
  check.decibels = check.unit == "dB";
  if (const std::string problem = UnitProblem(check); !problem.empty()) return problem;
  if (in.Take("\xC2\xB1") || in.Take("+/-") || in.Take("+-")) {
    if (check.relation != Relation::kEqual) return "a tolerance (±) goes only with \"=\"";
    const auto tolerance = in.Number();
    if (!tolerance || *tolerance < 0) return "expected a tolerance after ±, such as 2% or 0.1 V";
    if (in.Take("%")) {
      check.tolerance = std::abs(check.limit) * *tolerance / 100;
    } else {
      const auto suffix = ReadSuffix(in.Word(), {"V", "A", "dB"});
      if (!suffix || (!suffix->unit.empty() && suffix->unit != check.unit))
        return "the tolerance is given in the limit's unit or in %";
      check.tolerance = *tolerance * suffix->factor;
    }
  } else if (check.relation == Relation::kEqual) {
    return "\"=\" needs a tolerance, such as ± 2%";
  }
  if (!in.AtEnd()) return "unexpected text: \"" + std::string(in.Rest().substr(0, 40)) + "\"";
  return check;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

const Vector* FindProbe(const Probe& probe, const Results& results) {
  if (!probe.current) return results.Find(probe.name, Quantity::kVoltage);
  if (const Vector* exact = results.Find(probe.name, Quantity::kCurrent)) return exact;
  // "R1" for the element written as "R_R1".
  for (const Vector& vector : results.vectors) {
    const std::size_t underscore = vector.name.find('_');
    if (vector.quantity == Quantity::kCurrent && underscore == 1 &&
        SameIgnoringCase(std::string_view(vector.name).substr(2), probe.name))
      return &vector;
  }
  return nullptr;
}

bool IsGround(const Probe& probe) { return !probe.current && probe.name == "0"; }

std::optional<std::complex<double>> ValueOf(const Probe& probe, const Results& results) {
  if (IsGround(probe)) return std::complex<double>(0, 0);
  const Vector* vector = FindProbe(probe, results);
  if (vector == nullptr || vector->real.empty()) return std::nullopt;
  return std::complex<double>(vector->real.front(),
                              vector->IsComplex() ? vector->imag.front() : 0.0);
}

std::string ProbeText(const Probe& probe) {
  return std::string(probe.current ? "I(" : "V(") + probe.name + ")";
}

std::string FixedText(double value, int decimals) {
  std::array<char, 64> text{};
  const auto end = std::to_chars(text.data(), text.data() + text.size(), value,
                                 std::chars_format::fixed, decimals)
                       .ptr;
  return std::string(text.data(), end);
}

std::string QuantityText(double value, const DrawingCheck& check) {
  if (check.decibels) return FixedText(value, 2) + " dB";
  if (check.over) return EngineeringText(value, "");
  return EngineeringText(value, check.probe.current ? "A" : "V");
}

}  // namespace

ParsedCheck ParseDrawingCheck(std::string_view text) {
  if (!ReadsAsDrawingCheck(text)) return std::string("a drawing check begins with \"check \"");
  while (!text.empty() && Blank(text.front())) text.remove_prefix(1);
  Cursor in(text.substr(5));
  return Parse(in);
}

Analysis AnalysisFor(const DrawingCheck& check) {
  if (!check.frequency) return Analysis{AnalysisKind::kOp, {}};
  const std::string f = NumberText(*check.frequency);
  return Analysis{AnalysisKind::kAc, {"lin", "1", f, f}};
}

CheckVerdict Judge(const DrawingCheck& check, const Results& results) {
  CheckVerdict verdict;
  const auto top = ValueOf(check.probe, results);
  if (!top) {
    verdict.valueText = "the circuit has no " +
                        std::string(check.probe.current ? "element " : "node ") + check.probe.name;
    return verdict;
  }
  std::complex<double> value = *top;
  if (check.over) {
    const auto bottom = ValueOf(*check.over, results);
    if (!bottom) {
      verdict.valueText = "the circuit has no " +
                          std::string(check.over->current ? "element " : "node ") +
                          check.over->name;
      return verdict;
    }
    if (std::abs(*bottom) == 0) {
      verdict.valueText = ProbeText(*check.over) + " is zero";
      return verdict;
    }
    value /= *bottom;
  }
  // An AC reading is a magnitude; an operating point keeps its sign.
  double number = check.frequency ? std::abs(value) : value.real();
  if (check.decibels) number = 20 * std::log10(std::abs(number));
  verdict.value = number;
  verdict.valueText = QuantityText(number, check);
  switch (check.relation) {
    case Relation::kEqual:
      verdict.passed = std::abs(number - check.limit) <= check.tolerance * (1 + 1e-12);
      break;
    case Relation::kLess:
      verdict.passed = number < check.limit;
      break;
    case Relation::kLessOrEqual:
      verdict.passed = number <= check.limit;
      break;
    case Relation::kGreater:
      verdict.passed = number > check.limit;
      break;
    case Relation::kGreaterOrEqual:
      verdict.passed = number >= check.limit;
      break;
  }
  return verdict;
}

std::string LimitText(const DrawingCheck& check) {
  static constexpr std::array<const char*, 5> kRelations{"=", "<", "<=", ">", ">="};
  std::string text = std::string(kRelations[static_cast<std::size_t>(check.relation)]) + " " +
                     QuantityText(check.limit, check);
  if (check.relation == Relation::kEqual)
    text += " \xC2\xB1 " + QuantityText(check.tolerance, check);
  return text;
}

}  // namespace tw::sim
