#include <gtest/gtest.h>

#include "model/text.h"

namespace tw {
namespace {

TEST(Text, FoldKeyTreatsLatinGreekAndCyrillicCapitalsAsSmall) {
  const std::pair<const char*, const char*> same[] = {
      {"Resistor.1", "resistor.1"}, {"ÉTÉ", "été"},       {"ŁÓDŹ", "łódź"}, {"ĀĒĪ", "āēī"},
      {"ΩΜΕΓΑ", "ωμεγα"},           {"ЖЁЛТЫЙ", "жёлтый"}, {"Ÿ", "ÿ"},
  };
  for (const auto& [a, b] : same) EXPECT_EQ(FoldKey(a), FoldKey(b)) << a;
  const std::pair<const char*, const char*> different[] = {
      {"Wire.1", "Wire.2"}, {"ß", "ss"}, {"×", "÷"}, {"e", "é"}};
  for (const auto& [a, b] : different) EXPECT_NE(FoldKey(a), FoldKey(b)) << a;
  // A stray byte that is not UTF-8 survives folding.
  EXPECT_EQ(FoldKey("A\xff"), "a\xff");
}

TEST(Text, CompareUtf16FollowsCodeUnitsNotCodePoints) {
  EXPECT_LT(CompareUtf16("X1", "X10"), 0);
  EXPECT_LT(CompareUtf16("X10", "X2"), 0);
  EXPECT_LT(CompareUtf16("B", "a"), 0);
  EXPECT_EQ(CompareUtf16("same", "same"), 0);
  // U+1F600 is a surrogate pair (D83D DE00) and sorts below U+FF21.
  EXPECT_LT(CompareUtf16("\xF0\x9F\x98\x80", "\xEF\xBC\xA1"), 0);
  EXPECT_GT(CompareUtf16("\xEF\xBC\xA1", "\xF0\x9F\x98\x80"), 0);
}

TEST(Text, TrimAndPrefixAndCount) {
  EXPECT_EQ(TrimSpaces("  IN1 "), "IN1");
  EXPECT_EQ(TrimSpaces("\tx \n"), "\tx \n");
  EXPECT_EQ(TrimSpaces("   "), "");
  EXPECT_TRUE(BeginsWith("Groundplane.2", "Ground"));
  EXPECT_FALSE(BeginsWith("ground.3", "Ground"));
  EXPECT_FALSE(BeginsWith("Grou", "Ground"));
  EXPECT_EQ(CharacterCount("Ωk"), 2u);
}

}  // namespace
}  // namespace tw
