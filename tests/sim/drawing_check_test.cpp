#include "sim/drawing_check.h"

#include <gtest/gtest.h>

namespace tw::sim {
namespace {

Vector Real(std::string name, Quantity quantity, double value) {
  return {std::move(name), quantity, {value}, {}};
}

Results OperatingPoint() {
  Results results;
  results.vectors = {Real("IN", Quantity::kVoltage, 5), Real("OUT", Quantity::kVoltage, 3.3333),
                     Real("R_R1", Quantity::kCurrent, 1.6667e-3)};
  return results;
}

Results AcPoint() {
  Results results;
  results.kind = AnalysisKind::kAc;
  results.vectors = {{"frequency", Quantity::kScale, {1000}, {0}},
                     {"IN", Quantity::kVoltage, {1}, {0}},
                     {"OUT", Quantity::kVoltage, {0.5}, {-0.5}}};  // |0.707|: -3.01 dB
  return results;
}

TEST(DrawingCheck, TextsAreReadJudgedOrRefused) {
  struct Case {
    const char* text;
    bool ac;
    const char* outcome;  // "pass", "fail", or the start of the reason it is not judged
  };
  const Case cases[] = {
      {"check V(OUT) = 3.3 V ± 2%", false, "pass"},
      {"CHECK v(out) = 3.3V +- 0.01", false, "fail"},
      {"check V(OUT) = 3300 mV +/- 40 mV", false, "pass"},
      {"check I(R1) < 10 mA", false, "pass"},
      {"check I(R_R1) <= 1 mA", false, "fail"},
      {"check V(IN) >= 5", false, "pass"},
      {"check V(OUT)/V(IN) > 0.6", false, "pass"},
      {"check V(OUT)/V(IN) @ 1 kHz = -3 dB ± 0.5", true, "pass"},
      {"check V(OUT)/V(IN) @ 1kHz = -6 dB ± 0.5", true, "fail"},
      {"check V(OUT) @ 1 kHz < 0.8 V", true, "pass"},
      {"check V(NOPE) < 1 V", false, "the circuit has no node NOPE"},
      {"check I(R7) < 1 A", false, "the circuit has no element R7"},
      {"check V(OUT) = 3.3 V", false, "\"=\" needs a tolerance"},
      {"check V(OUT) < 3 V ± 1%", false, "a tolerance (±) goes only with"},
      {"check V(OUT) = 3 mA ± 1%", false, "a voltage is given in V or dB, not A"},
      {"check V(OUT)/V(IN) < 1 V", false, "a ratio is given without a unit"},
      {"check R(OUT) < 1", false, "expected V(node) or I(element)"},
      {"check V(OUT) ~ 1", false, "expected =, <, <=, > or >="},
      {"check V(OUT) @ -5 Hz < 1", false, "expected a frequency"},
      {"check V(OUT) < 1 V and more", false, "unexpected text"},
      {"checkV(OUT) < 1", false, "a drawing check begins with"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ParsedCheck parsed = ParseDrawingCheck(c.text);
    std::string outcome;
    if (const auto* problem = std::get_if<std::string>(&parsed)) {
      outcome = *problem;
    } else {
      const DrawingCheck& check = std::get<DrawingCheck>(parsed);
      EXPECT_EQ(AnalysisFor(check).kind, c.ac ? AnalysisKind::kAc : AnalysisKind::kOp);
      const CheckVerdict verdict = Judge(check, c.ac ? AcPoint() : OperatingPoint());
      outcome = !verdict.value ? verdict.valueText : verdict.passed ? "pass" : "fail";
    }
    EXPECT_TRUE(outcome.starts_with(c.outcome)) << outcome;
  }
}

TEST(DrawingCheck, AnAcCheckSimulatesOnePointAtItsFrequency) {
  const auto check = std::get<DrawingCheck>(ParseDrawingCheck("check V(A) @ 2.5 kHz < 1 V"));
  EXPECT_EQ(AnalysisFor(check).Card(), ".ac lin 1 2500 2500");
  EXPECT_EQ(LimitText(check), "< 1.000 V");
  const auto equal = std::get<DrawingCheck>(ParseDrawingCheck("check V(A) = 2 V ± 5%"));
  EXPECT_EQ(LimitText(equal), "= 2.000 V \xC2\xB1 100.0 mV");
}

}  // namespace
}  // namespace tw::sim
