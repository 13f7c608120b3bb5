#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "sim/brace_value.h"
#include "sim/deck.h"

namespace tw::sim {
namespace {

TEST(PlainNumber, ReadsSpiceScalesAndLeavesTheRestToNgspice) {
  const std::pair<const char*, std::optional<double>> cases[] = {
      {"10", 10},
      {"1k", 1e3},
      {"2.2K", 2.2e3},
      {"1meg", 1e6},
      {"1MEG", 1e6},
      {"4.7u", 4.7e-6},
      {"1m", 1e-3},
      {"1M", 1e-3},  // milli
      {"1e3", 1e3},
      {".5", 0.5},
      {"-3", -3},
      {"1t", 1e12},
      {"10ohm", std::nullopt},  // a unit: ngspice's reading counts
      {"1kx", std::nullopt},
      {"{2k}", std::nullopt},
      {"", std::nullopt},
      {"1mil", std::nullopt},
      {"k", std::nullopt},
  };
  for (const auto& [text, value] : cases) {
    SCOPED_TRACE(text);
    const auto read = PlainNumber(text);
    // Stops the test on a mismatch, so that *read below is not reached when nothing was read.
    ASSERT_EQ(read.has_value(), value.has_value());
    if (value) {
      EXPECT_DOUBLE_EQ(*read, *value);
    }
  }
}

// A resistor of 100,000 digits once overflowed the stack of a recursive match.
TEST(PlainNumber, ReadsValuesOfAnyLength) {
  const std::string digits(100'000, '1');
  EXPECT_TRUE(PlainNumber(digits).has_value());
  EXPECT_FALSE(PlainNumber(digits + "x").has_value());
  EXPECT_DOUBLE_EQ(*PlainNumber("1" + std::string(99'999, '0') + "e-99999k"), 1e3);
}

TEST(BuildDeck, AsksNgspiceOnlyForCurrentsItMustWorkOut) {
  const Deck deck = BuildDeck(
      "* title\r\nV_V1 IN 0 5\r\nR_A IN OUT 1k\r\nR_B OUT 0 {rb}\r\n"
      "RT_P1 OUT 0 {(10k*(1-0.25))+.001}\r\nC_C1 OUT 0 1u\r\n",
      ParseAnalysis("op"));
  ASSERT_EQ(deck.plainResistors.size(), 2u);
  EXPECT_EQ(deck.plainResistors[0].element, "r_a");
  EXPECT_DOUBLE_EQ(deck.plainResistors[0].ohms, 1e3);
  EXPECT_EQ(deck.plainResistors[1].element, "rt_p1");  // a potentiometer half's expression
  EXPECT_DOUBLE_EQ(deck.plainResistors[1].ohms, 7500.001);
  const std::vector<std::string> expected{"* Tracewright simulation",
                                          "* title",
                                          "V_V1 IN 0 5",
                                          "R_A IN OUT 1k",
                                          "R_B OUT 0 {rb}",
                                          "RT_P1 OUT 0 {(10k*(1-0.25))+.001}",
                                          "C_C1 OUT 0 1u",
                                          ".save all",
                                          "+ @r_b[i] @c_c1[i]",
                                          ".op",
                                          ".end"};
  EXPECT_EQ(deck.lines, expected);
  // Sweeps keep ngspice's own vectors only.
  EXPECT_TRUE(BuildDeck("R_A IN 0 1k\n", ParseAnalysis("tran 1u 1m")).plainResistors.empty());
}

// Only what ngspice is sure to read alike is worked out here; anything else is left to it.
TEST(BraceValue, EvaluatesNumbersAloneAndLeavesTheRest) {
  const std::pair<const char*, std::optional<double>> cases[] = {
      {"{2k}", 2e3},
      {"{(10k*0.25)+.001}", 2500.001},
      {"{(2k*(1-0.3))+.001}", 1400.001},
      {"{ 1meg / 4 - 1e3 }", 249e3},
      {"{-2*-3}", 6},
      {"{--2}", 2},
      {"{1-2-3}", -4},
      {"{8/2/2}", 2},
      {"{2+3*4}", 14},
      {"{(1+2)*(3+4)}", 21},
      {"{1e3k}", 1e6},
      {"{rb}", std::nullopt},
      {"{2*rb}", std::nullopt},
      {"{10ohm}", std::nullopt},
      {"{1/0}", std::nullopt},
      {"{(1+2}", std::nullopt},
      {"{1+2)}", std::nullopt},
      {"{1 2}", std::nullopt},
      {"{1+}", std::nullopt},
      {"{}", std::nullopt},
      {"{sqrt(4)}", std::nullopt},
      {"{2**3}", std::nullopt},
      {"2k", std::nullopt},
  };
  for (const auto& [text, value] : cases) {
    SCOPED_TRACE(text);
    const auto read = BraceValue(text);
    ASSERT_EQ(read.has_value(), value.has_value());
    if (value) {
      EXPECT_DOUBLE_EQ(*read, *value);
    }
  }
  // Bounded: a long expression is ngspice's to read, never a deep walk of ours.
  EXPECT_FALSE(BraceValue("{" + std::string(300, '(') + "1" + std::string(300, ')') + "}"));
}

}  // namespace
}  // namespace tw::sim
