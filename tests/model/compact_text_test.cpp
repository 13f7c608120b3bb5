#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "model/compact_text.h"

namespace tw {
namespace {

// Texts keep every byte (a NUL inside, bytes beyond ASCII, a long text) through copies,
// moves and assignments, each side independent of the other afterwards.
TEST(CompactText, KeepsItsBytesThroughCopiesMovesAndAssignments) {
  const std::string texts[] = {"", "N1", std::string("a\0b", 3), "Wüste\t\n",
                               std::string(70000, 'x')};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 20));
    CompactText original(text);
    EXPECT_EQ(original.View(), text);
    EXPECT_EQ(original.size(), text.size());
    EXPECT_EQ(original.empty(), text.empty());

    CompactText copy = original;
    copy = "changed";
    EXPECT_EQ(original, text);

    CompactText assigned;
    assigned = original;
    assigned = assigned;  // self-assignment keeps the text
    EXPECT_EQ(assigned, text);

    CompactText moved = std::move(assigned);
    EXPECT_EQ(moved.Str(), text);
    moved = CompactText("other");
    EXPECT_EQ(moved, "other");
    EXPECT_EQ(original, text);
  }
}

}  // namespace
}  // namespace tw
