#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "sim/simulation.h"

// Drawing checks: texts in a drawing such as "check V(OUT) = 3.3 V ± 2%", "check I(R1) < 10
// mA" or "check V(OUT)/V(IN) @ 1 kHz = -3 dB ± 0.5", read and judged against a simulation.
namespace tw::sim {

enum class Relation { kEqual, kLess, kLessOrEqual, kGreater, kGreaterOrEqual };

// V(node) or I(element), the name as written.
struct Probe {
  bool current = false;
  std::string name;
};

struct DrawingCheck {
  Probe probe;
  std::optional<Probe> over;        // a ratio's denominator
  std::optional<double> frequency;  // Hz: an AC check at one frequency; none: the operating point
  bool decibels = false;            // the value is 20 log10 of the magnitude
  Relation relation = Relation::kEqual;
  double limit = 0;
  double tolerance = 0;  // either side of the limit, in its unit; only with kEqual
  std::string unit;      // "V", "A", "dB" or "" (a ratio)
};

// A check read, or why the text cannot be read as one.
using ParsedCheck = std::variant<DrawingCheck, std::string>;
ParsedCheck ParseDrawingCheck(std::string_view text);

// The analysis a check needs: "op", or "ac lin 1 F F" at its frequency.
Analysis AnalysisFor(const DrawingCheck& check);

struct CheckVerdict {
  bool passed = false;
  std::optional<double> value;  // none when the results lack what the check names
  std::string valueText;        // "3.333 V", "-3.01 dB"; the reason when there is no value
};

// Judges a check against results of AnalysisFor(check). Element currents are found by the
// netlist name ("R_R1") or by the designation after its letter ("R1").
CheckVerdict Judge(const DrawingCheck& check, const Results& results);

// The limit as a text: "= 3.3 V ± 66 mV", "< 10 mA".
std::string LimitText(const DrawingCheck& check);

}  // namespace tw::sim
