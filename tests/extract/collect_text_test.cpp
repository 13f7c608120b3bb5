/*
 * Checks the text helpers of shape collection against tables of inputs and exact expected strings,
 * without opening a drawing. One group splits a symbol's text into designation and value, the
 * others format numbers and progress labels.
 */
#include <gtest/gtest.h>

#include <string>

#include "extract/collect_number.h"
#include "extract/collect_progress.h"
#include "extract/collect_shapes.h"

namespace tw {
namespace {

// One text and what splitting must make of it. The designation and value are compared only when ok
// is true, while trimmed is compared in both cases.
struct SplitCase {
  std::string text;
  bool ok;
  std::string designation;
  std::string value;
  std::string trimmed;
};

// Line breaks (CR, LF, CR LF) and tabs are blanks like the space: a designation and a
// value on two lines of a symbol's text are two words.
TEST(SplitComponentText, SplitsAtTheFirstBlankOfAnyKind) {
  // Outer blanks go but inner ones stay in the text, so "  R1   10k  " becomes "R1   10k". A lone
  // word is the value and the shape's name steps in as designation; a third word makes the split
  // fail.
  const SplitCase cases[] = {
      {"R1 10k", true, "R1", "10k", "R1 10k"},
      {"  R1   10k  ", true, "R1", "10k", "R1   10k"},
      {"R1\n10k", true, "R1", "10k", "R1\n10k"},
      {"R1\r\n10k", true, "R1", "10k", "R1\r\n10k"},
      {"R1\t10k", true, "R1", "10k", "R1\t10k"},
      {"R1 \n10k", true, "R1", "10k", "R1 \n10k"},
      {"\r\n R1 10k\n", true, "R1", "10k", "R1 10k"},
      {"\n10k", true, "Resistor.3", "10k", "10k"},
      {"10k", true, "Resistor.3", "10k", "10k"},
      {"", true, "Resistor.3", "", ""},
      {" \n\t ", true, "Resistor.3", "", ""},
      {"R1 10 k", false, "", "", "R1 10 k"},
      {"  R1 10 k  ", false, "", "", "R1 10 k"},
      {"R1\n10 k", false, "", "", "R1\n10 k"},
      {"R1\n10\r\nk", false, "", "", "R1\n10\r\nk"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("text \"" + c.text + "\"");
    // SplitComponentText trims this string in place, so it works on a copy and the case keeps its
    // input for comparison.
    std::string text = c.text, designation, value;
    ASSERT_EQ(SplitComponentText("Resistor.3", text, designation, value), c.ok);
    EXPECT_EQ(text, c.trimmed);
    if (!c.ok) continue;
    EXPECT_EQ(designation, c.designation);
    EXPECT_EQ(value, c.value);
  }
}

// A designation taken from a shape name whose kind word holds a blank must stay one word
// of the record.
TEST(SplitComponentText, BlanksOfANameAsDesignationBecomeUnderscores) {
  // The single word is the value, which forces the designation to come from the shape name.
  std::string text = "1", designation, value;
  ASSERT_TRUE(SplitComponentText("AC source.3", text, designation, value));
  EXPECT_EQ(designation, "AC_source.3");
  EXPECT_EQ(value, "1");
}

TEST(FormatGeneralNumber, ShortestTextOfAtMostFifteenDigits) {
  // The limits lie at the edges: 1e14 is still written out but 1e15 needs an exponent, as does
  // 0.00001. The sixteenth digit of 123456789012345.6 is rounded away, and negative zero loses its
  // sign.
  const std::pair<double, std::string> cases[] = {
      {0.25, "0.25"},
      {0.5, "0.5"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {10, "10"},
      {-2.5, "-2.5"},
      {0, "0"},
      {-0.0, "0"},
      {0.0001, "0.0001"},
      {0.00001, "1E-05"},
      {1e14, "100000000000000"},
      {1e15, "1E+15"},
      {123456789012345.6, "123456789012346"},
  };
  for (const auto& [number, text] : cases) EXPECT_EQ(collect::FormatGeneralNumber(number), text);
}

TEST(PercentLabel, RoundsHalfToEvenThenDownToAMultipleOfFive) {
  // 14.5 rounds to the even 14 and then drops to 10, where rounding half up would give 15. 15.5
  // becomes 16 and then 15; 99.6 becomes 100 and stays there.
  const std::pair<double, std::string> cases[] = {
      {47.4, " 45 %"}, {11.43, " 10 %"}, {14.5, " 10 %"},  {15.5, " 15 %"},
      {84.5, " 80 %"}, {4.49, " 0 %"},   {99.6, " 100 %"}, {100, " 100 %"},
  };
  for (const auto& [percent, label] : cases) EXPECT_EQ(collect::PercentLabel(percent), label);
}

}  // namespace
}  // namespace tw
