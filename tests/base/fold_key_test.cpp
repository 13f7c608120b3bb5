#include "base/fold_key.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tw {
namespace {

TEST(FoldKey, TreatsLatinGreekAndCyrillicCapitalsAsSmall) {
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
  std::string appended = "x";
  AppendFoldedKey(appended, "ÄB");
  EXPECT_EQ(appended, "xäb");
}

// Names that are the same name, and names that are not, including those that only look
// alike to a byte-wise fold: neighbours of the letters, long names differing past their
// first words, stray bytes, and a letter written in an over-long sequence.
struct NamePair {
  std::string a, b;
  bool same;
};
const std::vector<NamePair> kPairs = {
    {"AZ", "az", true},
    {"Resistor.ABCDEFGHIJKLMNOPQRSTUVWXYZ", "resistor.abcdefghijklmnopqrstuvwxyz", true},
    {"@", "`", false},
    {"[", "{", false},
    {"Wire.12345678", "Wire.12345679", false},
    {"Wire.1234567", "Wire.12345670", false},
    {"Resistor.s1234567", "resistor.S1234567", true},
    {"Resistor.s1234567", "Resistor.s1234568", false},
    {"", "", true},
    {"", "a", false},
    {"Ärm.Ω", "äRM.ω", true},
    {"Ärm", "Arm", false},
    {"Отвод", "оТВОД", true},
    {"Wire.a", "Wire.a\xC3\xA4", false},
    {"X\xff", "x\xff", true},
    {"X\xff", "x\xfe", false},
    {"\xC3"
     "A",
     "\xC3"
     "a",
     true},                       // a lead byte without its continuation stays a stray byte
    {"A", "\xC1\x81", true},      // U+0041 in two bytes folds as "a"
    {"\xE0\x81\x81", "a", true},  // and in three
    {"\xC1\x81", "b", false},
};

// Every comparison answers as the folded forms do, and equal names hash alike.
TEST(FoldKey, ComparisonsAndHashesAnswerAsTheFoldedForms) {
  for (const auto& [a, b, same] : kPairs) {
    SCOPED_TRACE(a + " ~ " + b);
    ASSERT_EQ(FoldKey(a) == FoldKey(b), same);
    EXPECT_EQ(FoldedEqual(a, b), same);
    EXPECT_EQ(FoldedEqual(b, a), same);
    EXPECT_EQ(FoldedName(a).Matches(b), same);
    EXPECT_EQ(FoldedName(b).Matches(a), same);
    EXPECT_EQ(FoldedName(a).MatchesFolded(FoldKey(b)), same);
    EXPECT_EQ(FoldedName(b).MatchesFolded(FoldKey(a)), same);
    EXPECT_EQ(FoldedHash(a) == FoldedHash(b), same);
  }
}

// Stored keys are kept folded and hashed as they are: folding twice changes nothing, and a
// folded key hashes as any name that folds to it.
TEST(FoldKey, AFoldedKeyIsItsOwnFoldAndHashesAsTheName) {
  for (const auto& pair : kPairs) {
    for (const std::string& name : {pair.a, pair.b}) {
      const std::string folded = FoldKey(name);
      EXPECT_EQ(FoldKey(folded), folded) << name;
      EXPECT_EQ(FoldedKeyHash(folded), FoldedHash(name)) << name;
      EXPECT_EQ(FoldedName(name).Hash(), FoldedHash(name)) << name;
      EXPECT_EQ(FoldedName(name).Ascii(), IsAscii(name)) << name;
    }
  }
}

// The exact hash sees letter case; both see every byte of names of every length.
TEST(FoldKey, HashesSeeEveryByte) {
  EXPECT_NE(TextHash("R1"), TextHash("r1"));
  EXPECT_EQ(FoldedHash("R1"), FoldedHash("r1"));
  for (std::size_t length = 1; length <= 24; ++length) {
    const std::string name(length, 'a');
    for (std::size_t at = 0; at < length; ++at) {
      std::string other = name;
      other[at] = 'b';
      EXPECT_NE(TextHash(name), TextHash(other)) << length << " " << at;
      EXPECT_NE(FoldedHash(name), FoldedHash(other)) << length << " " << at;
    }
    EXPECT_NE(TextHash(name), TextHash(name + '\0')) << length;
  }
}

}  // namespace
}  // namespace tw
