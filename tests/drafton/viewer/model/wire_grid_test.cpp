#include "drafton/viewer/model/wire_grid.h"

#include <gtest/gtest.h>

#include <deque>

namespace drafton::viewer {
namespace {

class WireGridTest : public ::testing::Test {
 protected:
  void AddLine(Point begin, Point end, std::vector<Point> bends = {}) {
    ShapeData& data = datas_.emplace_back();
    data.oneD = true;
    PlacedShape placed;
    placed.id = static_cast<std::uint32_t>(layout_.shapes.size() + 1);
    placed.data = &data;
    placed.begin = begin;
    placed.end = end;
    placed.bends = std::move(bends);
    layout_.shapes.push_back(std::move(placed));
  }
  std::deque<ShapeData> datas_;
  PageLayout layout_;
};

TEST_F(WireGridTest, FindsTheLinesThatCrossAnAreaAndNoOthers) {
  AddLine({0, 5}, {100, 5});                  // 1: long and straight
  AddLine({0, 0}, {300, 200});                // 2: diagonal, many cells
  AddLine({200, 0}, {200, 20}, {{250, 20}});  // 3: bent
  const WireGrid grid(layout_);
  struct Case {
    Rect area;
    std::uint32_t except;
    bool crossed;
  };
  const Case cases[] = {
      {{40, 3, 10, 4}, 0, true},    // over line 1, far from its ends
      {{40, 8, 10, 4}, 0, false},   // just below it
      {{40, 3, 10, 4}, 1, false},   // line 1 itself does not count
      {{148, 98, 4, 4}, 0, true},   // on the diagonal's middle
      {{160, 98, 4, 4}, 0, false},  // beside it
      {{240, 18, 4, 4}, 0, true},   // on line 3's bent part
      {{240, 0, 4, 4}, 0, false},
      {{-50, -50, 1000, 1000}, 0, true},  // larger than a text: every line is checked
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.area.x) + "," + std::to_string(c.area.y));
    EXPECT_EQ(grid.Crosses(c.area, c.except), c.crossed);
  }
}

// A line of any length or place is filed in bounded work; one beyond any page is left out.
TEST_F(WireGridTest, HugeCoordinatesCostLittle) {
  AddLine({-1e15, -1e15}, {1e15, 1e15});
  AddLine({1e12, 0}, {1e12 + 50, 0});
  const WireGrid grid(layout_);
  EXPECT_TRUE(grid.Crosses({1e12 + 10, -1, 4, 2}, 0));
  EXPECT_FALSE(grid.Crosses({0, 0, 4, 4}, 2));
}

}  // namespace
}  // namespace drafton::viewer
