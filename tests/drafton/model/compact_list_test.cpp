#include "drafton/model/compact_list.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace drafton {
namespace {

// Strings long enough to live on the heap, so that a lost or doubled one shows under the
// sanitizers.
std::string Item(int i) {
  return "an item long enough to leave the small buffer " + std::to_string(i);
}

std::vector<std::string> Items(const CompactList<std::string>& list) {
  return {list.begin(), list.end()};
}

TEST(CompactList, KeepsItsItemsThroughGrowthCopiesAndMoves) {
  CompactList<std::string> list;
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(list.begin(), list.end());
  std::vector<std::string> expected;
  for (int i = 0; i < 40; ++i) {
    list.push_back(Item(i));
    expected.push_back(Item(i));
  }
  EXPECT_EQ(Items(list), expected);
  EXPECT_EQ(list.back(), Item(39));

  CompactList<std::string> copy = list;
  copy[0] = "changed";
  EXPECT_EQ(list[0], Item(0));
  EXPECT_FALSE(copy == list);

  CompactList<std::string> moved = std::move(copy);
  EXPECT_TRUE(copy.empty());  // NOLINT(bugprone-use-after-move): a moved list is empty
  EXPECT_EQ(moved[0], "changed");
  moved = list;
  EXPECT_TRUE(moved == list);

  list.resize(3);
  EXPECT_EQ(Items(list), std::vector<std::string>(expected.begin(), expected.begin() + 3));
  list.resize(5);
  EXPECT_EQ(list.size(), 5u);
  EXPECT_EQ(list[4], "");
  list = CompactList<std::string>{"x"};
  EXPECT_EQ(Items(list), std::vector<std::string>{"x"});
  list.clear();
  EXPECT_TRUE(list.empty());
}

// Counts the items alive and throws on a chosen copy, so that a copy cut short shows what it
// left behind.
struct Counted {
  static inline int alive = 0;
  static inline int copiesBeforeThrow = -1;  // negative: never throw
  Counted() { ++alive; }
  Counted(const Counted&) {
    if (copiesBeforeThrow == 0) throw std::runtime_error("copy refused");
    --copiesBeforeThrow;
    ++alive;
  }
  Counted& operator=(const Counted&) = default;
  ~Counted() { --alive; }
};

TEST(CompactList, ACopyThatThrowsLeavesNothingBehind) {
  {
    CompactList<Counted> list;
    for (int i = 0; i < 5; ++i) list.push_back(Counted());
    ASSERT_EQ(Counted::alive, 5);
    for (const int allowed : {0, 2, 4}) {
      Counted::copiesBeforeThrow = allowed;
      EXPECT_THROW(CompactList<Counted>{list}, std::runtime_error) << allowed;
      EXPECT_EQ(Counted::alive, 5) << "copies made before the throw were not destroyed";
      Counted::copiesBeforeThrow = allowed;
      EXPECT_THROW((CompactList<Counted>{Counted(), Counted(), Counted(), Counted(), Counted()}),
                   std::runtime_error)
          << allowed;
      EXPECT_EQ(Counted::alive, 5);
    }
    Counted::copiesBeforeThrow = -1;
  }
  EXPECT_EQ(Counted::alive, 0);
}

}  // namespace
}  // namespace drafton
