#include <gtest/gtest.h>

#include <optional>
#include <string>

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
  const Deck deck =
      BuildDeck("* title\r\nV_V1 IN 0 5\r\nR_A IN OUT 1k\r\nR_B OUT 0 {2k}\r\nC_C1 OUT 0 1u\r\n",
                ParseAnalysis("op"));
  ASSERT_EQ(deck.plainResistors.size(), 1u);
  EXPECT_EQ(deck.plainResistors[0].element, "r_a");
  EXPECT_DOUBLE_EQ(deck.plainResistors[0].ohms, 1e3);
  const std::vector<std::string> expected{"* Tracewright simulation",
                                          "* title",
                                          "V_V1 IN 0 5",
                                          "R_A IN OUT 1k",
                                          "R_B OUT 0 {2k}",
                                          "C_C1 OUT 0 1u",
                                          ".save all",
                                          "+ @r_b[i] @c_c1[i]",
                                          ".op",
                                          ".end"};
  EXPECT_EQ(deck.lines, expected);
  // Sweeps keep ngspice's own vectors only.
  EXPECT_TRUE(BuildDeck("R_A IN 0 1k\n", ParseAnalysis("tran 1u 1m")).plainResistors.empty());
}

}  // namespace
}  // namespace tw::sim
