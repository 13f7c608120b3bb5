#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "extract/text_index.h"

namespace tw::collect {
namespace {

// Texts stay findable, exactly as written, while the table grows many times over.
TEST(TextIndex, FindsEveryTextAfterGrowingAndNothingElse) {
  std::vector<std::string> texts;
  TextIndex index;
  const auto textOf = [&texts](std::uint32_t value) -> const std::string& { return texts[value]; };
  EXPECT_EQ(index.Find("R1", textOf), TextIndex::kAbsent);
  for (std::uint32_t i = 0; i < 5000; ++i) {
    texts.push_back((i % 2 == 0 ? "R" : "C") + std::to_string(i));
    ASSERT_EQ(index.Find(texts.back(), textOf), TextIndex::kAbsent) << texts.back();
    index.Add(texts.back(), i);
  }
  for (std::uint32_t i = 0; i < texts.size(); ++i) EXPECT_EQ(index.Find(texts[i], textOf), i);
  // Letter case and neighbours are other texts.
  for (const char* other : {"r0", "R", "", "R00", "C2", "R4999", "C5001"})
    EXPECT_EQ(index.Find(other, textOf), TextIndex::kAbsent) << other;
}

}  // namespace
}  // namespace tw::collect
