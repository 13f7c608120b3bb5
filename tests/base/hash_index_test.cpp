#include "base/hash_index.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/fold_key.h"

namespace tw {
namespace {

// Names by position under their folded hashes, as the project's indexes file them.
struct Names {
  std::vector<std::string> names;
  HashIndex index;
  // The hash of a name; a test may make many names share one.
  std::function<std::uint64_t(const std::string&)> hashOf = [](const std::string& name) {
    return FoldedHash(name);
  };

  // The position of the name filed first among those equal to `name`, or kNone once
  // `name` is filed.
  std::uint32_t Insert(const std::string& name) {
    const auto position = static_cast<std::uint32_t>(names.size());
    const std::uint32_t earlier = index.Insert(
        hashOf(name), position, [&](std::uint32_t p) { return FoldedEqual(names[p], name); });
    if (earlier == HashIndex::kNone) names.push_back(name);
    return earlier;
  }
  std::uint32_t Find(const std::string& name) const {
    return index.Find(hashOf(name), [&](std::uint32_t p) { return FoldedEqual(names[p], name); });
  }
  // The same lookup in the two steps that batches use.
  std::uint32_t FindInSteps(const std::string& name) const {
    const std::size_t slot = index.Start(hashOf(name));
    const std::uint32_t likely = index.At(slot);
    const std::uint32_t found = index.FindFrom(
        slot, hashOf(name), [&](std::uint32_t p) { return FoldedEqual(names[p], name); });
    // The likely answer is right when it is not the empty slot's.
    if (likely != HashIndex::kNone && FoldedEqual(names[likely], name)) {
      EXPECT_EQ(found, likely);
    }
    return found;
  }
};

// Every name stays findable in any letter case while the table grows many times over; an
// equal name is refused and gives the first one's position.
TEST(HashIndex, FindsEveryKeyAfterGrowingAndKeepsTheFirstOfEqualKeys) {
  Names t;
  EXPECT_EQ(t.Find("Wire.1"), HashIndex::kNone);
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(t.Insert("Wire." + std::to_string(i)), HashIndex::kNone);
  ASSERT_EQ(t.Insert("Ärm"), HashIndex::kNone);
  EXPECT_EQ(t.index.Size(), 5001u);

  EXPECT_EQ(t.Insert("WIRE.17"), 17u);
  EXPECT_EQ(t.Insert("äRM"), 5000u);
  EXPECT_EQ(t.index.Size(), 5001u);
  for (std::uint32_t i = 0; i < 5000; ++i) {
    const std::string upper = "WIRE." + std::to_string(i);
    ASSERT_EQ(t.Find(upper), i) << upper;
    ASSERT_EQ(t.FindInSteps(upper), i) << upper;
  }
  for (const char* other : {"Wire.5000", "Wire.", "Wire.01", "", "Arm"}) {
    EXPECT_EQ(t.Find(other), HashIndex::kNone) << other;
    EXPECT_EQ(t.FindInSteps(other), HashIndex::kNone) << other;
  }
}

// Keys whose hashes share their kept half, or only their first slot, are told apart by the
// keys themselves, before and after growing; Add files beside them without comparing.
TEST(HashIndex, ProbesPastKeysThatShareTheirSlot) {
  for (const std::uint64_t lowMask : {std::uint64_t{0}, ~std::uint64_t{0}}) {
    Names t;
    // All hashes in one home slot of every table size; the kept halves equal when lowMask
    // is 0, different below the top bits otherwise.
    t.hashOf = [lowMask](const std::string& name) {
      return (std::uint64_t{0xABCD} << 48) | (FoldedHash(name) & (lowMask >> 16));
    };
    for (int i = 0; i < 100; ++i)
      ASSERT_EQ(t.Insert("Shape." + std::to_string(i)), HashIndex::kNone);
    for (std::uint32_t i = 0; i < 100; ++i) {
      EXPECT_EQ(t.Find("shape." + std::to_string(i)), i);
      EXPECT_EQ(t.FindInSteps("shape." + std::to_string(i)), i);
    }
    EXPECT_EQ(t.Find("Shape.100"), HashIndex::kNone);
    t.index.Add(t.hashOf("Extra"), 7);
    EXPECT_EQ(t.index.Find(t.hashOf("Extra"), [](std::uint32_t p) { return p == 7; }), 7u);
    EXPECT_EQ(t.Find("Shape.99"), 99u);
  }
}

TEST(HashIndex, ClearsAndRefusesTheNumberThatMeansNone) {
  HashIndex index;
  index.Reserve(1000);
  EXPECT_EQ(index.Size(), 0u);
  const auto any = [](std::uint32_t) { return true; };
  EXPECT_EQ(index.Find(TextHash("x"), any), HashIndex::kNone);
  index.Add(TextHash("x"), 3);
  EXPECT_EQ(index.Find(TextHash("x"), any), 3u);
  index.Clear();
  EXPECT_EQ(index.Size(), 0u);
  EXPECT_EQ(index.Find(TextHash("x"), any), HashIndex::kNone);
  EXPECT_THROW(index.Add(TextHash("x"), HashIndex::kNone), std::length_error);
  EXPECT_THROW(index.Insert(TextHash("y"), HashIndex::kNone, any), std::length_error);
  EXPECT_EQ(index.Size(), 0u);
}

}  // namespace
}  // namespace tw
