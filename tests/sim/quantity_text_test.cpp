/*
 * Checks two ways of writing a number: EngineeringText rounds to four digits with a unit prefix,
 * while NumberText keeps the digits needed to read the same double back.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <limits>

#include "sim/quantity_text.h"

namespace tw::sim {
namespace {

TEST(EngineeringText, FourDigitsAndAPrefix) {
  const std::tuple<double, const char*, const char*> cases[] = {
      {10.0 / 3, "V", "3.333 V"},     {5, "V", "5.000 V"},          {0, "V", "0.000 V"},
      {-1.0 / 600, "A", "-1.667 mA"}, {159.1549, "Hz", "159.2 Hz"}, {12.5e3, "Hz", "12.50 kHz"},
      {2.2e-6, "A", "2.200 uA"},      {0.99997, "V", "1.000 V"},  // rounding carries a digit
      {999.97e-3, "A", "1.000 A"},                                // and a prefix
      {-1e-20, "V", "0.000 V"},       {-2.5e-15, "A", "-2.500 fA"},
  };
  for (const auto& [value, unit, text] : cases) EXPECT_EQ(EngineeringText(value, unit), text);
}

TEST(NumberText, ReadsBackExactlyWhateverTheLocale) {
  // Null when the German locale, with its decimal comma, is not installed; the checks then run in
  // the locale already set.
  const char* locale = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  EXPECT_EQ(NumberText(0.1), "0.1");
  EXPECT_EQ(NumberText(159.15494309189535), "159.15494309189535");
  EXPECT_EQ(NumberText(-3e-9), "-3e-09");
  if (locale != nullptr) std::setlocale(LC_NUMERIC, "C");
}

}  // namespace
}  // namespace tw::sim
