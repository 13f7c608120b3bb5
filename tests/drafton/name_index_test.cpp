#include "drafton/name_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace drafton {
namespace {

// Names are equal when they fold alike, ASCII or not; the index grows without losing any.
TEST(NameIndex, FindsNamesInAnyLetterCase) {
  std::vector<std::string> names;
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

}  // namespace
}  // namespace drafton
