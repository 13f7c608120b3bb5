#include "drafton/model/name_index.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

namespace drafton {
namespace {

// Names are equal when they fold alike, ASCII or not; the index grows without losing any.
TEST(NameIndex, FindsNamesInAnyLetterCase) {
  std::vector<std::string> names;
  names.reserve(1002);
  for (int i = 0; i < 1000; ++i) names.push_back("Wire." + std::to_string(i));
  names.push_back("Ärm.Ω");
  names.push_back("Отвод");
  NameIndex index;
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_FALSE(index.Insert(names[i], static_cast<std::uint32_t>(i))) << names[i];
  }
  EXPECT_EQ(index.Size(), names.size());

  const struct {
    const char* query;
    std::uint32_t place;
  } cases[] = {{"wire.0", 0},
               {"WIRE.999", 999},
               {"ärm.ω", 1000},
               {"ÄRM.Ω", 1000},
               {"оТВОД", 1001},
               {"Wire.1000", NameIndex::kNone},
               {"Arm.Ω", NameIndex::kNone},
               {"", NameIndex::kNone}};
  for (const auto& c : cases) EXPECT_EQ(index.Find(c.query), c.place) << c.query;

  // An equal name is refused and names the first one's value.
  EXPECT_EQ(index.Insert("WIRE.7", 5000), 7u);
  EXPECT_EQ(index.Insert("äRM.ω", 5000), 1000u);
  EXPECT_EQ(index.Find("wire.7"), 7u);
  EXPECT_EQ(NameIndex().Find("x"), NameIndex::kNone);
}

// Letter case is ignored eight bytes at a time: the characters next to the capitals and the
// small letters stay apart, and so do long names that differ only past their first words;
// beyond ASCII names are the same when FoldKey folds them alike.
TEST(NameIndex, IgnoresOnlyLetterCase) {
  const struct {
    const char* stored;
    const char* query;
    bool same;
  } cases[] = {{"AZ", "az", true},
               {"Resistor.ABCDEFGHIJKLMNOPQRSTUVWXYZ", "resistor.abcdefghijklmnopqrstuvwxyz", true},
               {"@", "`", false},
               {"[", "{", false},
               {"Wire.12345678", "Wire.12345679", false},
               {"Wire.1234567", "Wire.12345670", false},
               {"Resistor.s123456", "RESISTOR.S123456", true},
               {"Resistor.s123456", "Resistor.s123457", false},
               {"Resistor.s1234567", "resistor.S1234567", true},
               {"Resistor.s1234567", "Resistor.s1234568", false},
               {"Wire.a", "Wire.a\xC3\xA4", false},
               // A letter in an over-long sequence folds as the letter, as FoldKey has it.
               {"A", "\xC1\x81", true},
               {"\xC1\x81", "a", true},
               {"\xC1\x81", "b", false}};
  for (const auto& c : cases) {
    NameIndex index;
    index.Insert(c.stored, 7);
    EXPECT_EQ(index.Find(c.query), c.same ? 7u : NameIndex::kNone) << c.stored << " " << c.query;
  }
}

// Names are read a word at a time, their tails by loads that overlap: a byte changed at any
// place of a name of any length tells it apart, one in another letter case does not, and the
// batch form says which names were found byte for byte.
TEST(NameIndex, SeesEveryByteOfNamesOfEveryLength) {
  for (std::size_t length = 1; length <= 24; ++length) {
    std::string stored;
    for (std::size_t i = 0; i < length; ++i) stored += static_cast<char>('a' + i);
    NameIndex index;
    index.Insert(stored, 7);
    for (std::size_t at = 0; at < length; ++at) {
      std::string other = stored;
      other[at] = '#';
      std::string capital = stored;
      capital[at] = static_cast<char>(capital[at] - 'a' + 'A');
      const std::vector<std::string_view> queries = {stored, other, capital};
      std::vector<std::uint32_t> values(3);
      bool exact[3] = {};
      index.FindMany(queries, values, exact);
      EXPECT_EQ(values, (std::vector<std::uint32_t>{7, NameIndex::kNone, 7})) << stored << at;
      EXPECT_TRUE(exact[0]) << stored;
      EXPECT_FALSE(exact[2]) << capital;
    }
    EXPECT_EQ(index.Find(stored.substr(0, length - 1)), NameIndex::kNone) << stored;
  }
}

// The batch forms answer as the single ones across batch boundaries; of equal names given
// together the first is kept.
TEST(NameIndex, BatchesAnswerAsSingleLookups) {
  std::vector<std::string> texts;
  for (int i = 0; i < 100; ++i) texts.push_back("Shape." + std::to_string(i));
  texts.push_back("SHAPE.3");  // equal to names[3]
  texts.push_back("Ärm");
  const std::vector<std::string_view> names(texts.begin(), texts.end());
  NameIndex index;
  EXPECT_FALSE(index.InsertMany(names, 10));
  EXPECT_EQ(index.Size(), names.size() - 1);

  std::vector<std::string> queryTexts = {"shape.3", "ärm", "Shape.100", "shape.99", ""};
  for (int i = 0; i < 40; ++i) queryTexts.push_back("Shape." + std::to_string(2 * i));
  const std::vector<std::string_view> queries(queryTexts.begin(), queryTexts.end());
  std::vector<std::uint32_t> values(queries.size());
  index.FindMany(queries, values);
  EXPECT_EQ(values[0], 13u);
  EXPECT_EQ(values[1], 111u);
  EXPECT_EQ(values[2], NameIndex::kNone);
  for (std::size_t i = 0; i < queries.size(); ++i) {
    EXPECT_EQ(values[i], index.Find(queries[i])) << queries[i];
  }
  EXPECT_TRUE(NameIndex().InsertMany(std::span(names).subspan(0, 100), 0));
}

}  // namespace
}  // namespace drafton
