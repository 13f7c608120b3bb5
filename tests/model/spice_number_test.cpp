#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "model/spice_number.h"

namespace tw {
namespace {

// Each word split as ngspice reads it: value, scale and what it ignores.
TEST(ReadSpiceNumber, SplitsNumberScaleAndIgnoredRest) {
  struct Case {
    const char* word;
    double value;
    const char* scale;
    const char* rest;
  };
  const Case cases[] = {
      {"10", 10, "", ""},           {"4k7", 4e3, "k", "7"},      {"10kk", 1e4, "k", "k"},
      {"1O", 1, "", "O"},           {"1Meg", 1e6, "Meg", ""},    {"1M", 1e-3, "M", ""},
      {"2mil", 50.8e-6, "mil", ""}, {"4.7uF", 4.7e-6, "u", "F"}, {"1e3", 1e3, "", ""},
      {"1e", 1, "", "e"},           {"1e-3k", 1, "k", ""},       {".5", 0.5, "", ""},
      {"-3V", -3, "", "V"},         {"+2.", 2, "", ""},          {"10Ohm", 10, "", "Ohm"},
      {"1e400", HUGE_VAL, "", ""},  {"1e-400", 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    const auto reading = ReadSpiceNumber(c.word);
    ASSERT_TRUE(reading.has_value());
    EXPECT_DOUBLE_EQ(reading->value, c.value);
    EXPECT_EQ(reading->scale, c.scale);
    EXPECT_EQ(reading->rest, c.rest);
  }
  for (const char* word : {"", "k", ".", "-", "{2k}", "SIN(0", "e3"}) {
    SCOPED_TRACE(word);
    EXPECT_FALSE(ReadSpiceNumber(word).has_value());
  }
}

// A value of a hundred thousand digits (and more) is read in one pass: no recursion.
TEST(ReadSpiceNumber, ReadsHugeWordsWithoutRecursing) {
  const std::string word = std::string(1'000'000, '7') + "k";
  const auto huge = ReadSpiceNumber(word);
  ASSERT_TRUE(huge.has_value());
  EXPECT_EQ(huge->value, HUGE_VAL);
  EXPECT_EQ(huge->scale, "k");
  const std::string small = "0." + std::string(100'000, '0') + "1";
  const auto tiny = ReadSpiceNumber(small);
  ASSERT_TRUE(tiny.has_value());
  EXPECT_EQ(tiny->value, 0.0);
  const std::string zeros = "1." + std::string(100'000, '0');
  const auto long1 = ReadSpiceNumber(zeros);
  ASSERT_TRUE(long1.has_value());
  EXPECT_DOUBLE_EQ(long1->value, 1.0);
}

}  // namespace
}  // namespace tw
