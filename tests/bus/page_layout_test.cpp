#include "drafton/viewer/page_layout.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "viewer_model_support.h"

namespace drafton::viewer {
namespace {

using ::testing::ElementsAre;
using testing::kViewerDrawing;

class ModelLayout : public ::testing::Test {
 protected:
  ModelLayout()
      : doc(std::make_shared<inprocess::DocState>(ReadDrawingFile(kViewerDrawing))),
        layout(LayOutPage(doc->PageAt(0))) {}

  // The page turns the name into an id, and the id is then searched for in the layout, so the
  // exception means that the page has the shape but the layout left it out. The reference points
  // into the fixture's layout and is good for as long as the fixture lives.
  const PlacedShape& Placed(const std::string& name) const {
    const std::uint32_t id = doc->PageAt(0).Find(name)->Id();
    for (const auto& placed : layout.shapes) {
      if (placed.id == id) return placed;
    }
    throw std::runtime_error("not placed: " + name);
  }
  std::string NameOf(std::uint32_t id) const { return doc->ShapeAt(id).Name(); }

  // Must stay declared before the layout: members are initialised in this order, and the layout is
  // made from this document's first page.
  std::shared_ptr<inprocess::DocState> doc;
  PageLayout layout;
};

void ExpectPoint(Point actual, Point expected) {
  EXPECT_DOUBLE_EQ(actual.x, expected.x);
  EXPECT_DOUBLE_EQ(actual.y, expected.y);
}

TEST_F(ModelLayout, ShapesKeepTheirGeometryAndGluedEndsSitOnTheirPoints) {
  const PlacedShape& resistor = Placed("Resistor.2");
  EXPECT_DOUBLE_EQ(resistor.box.x, 40);
  EXPECT_DOUBLE_EQ(resistor.box.w, 20);
  // Index 1 is the second connection point, on the right edge: 40 + 20 = 60.
  ExpectPoint(resistor.points.at(1), {60, 30});
  // Wire.4 ends at (38, 29) in the file but is glued to the resistor's first point.
  const PlacedShape& wire = Placed("Wire.4");
  ExpectPoint(wire.begin, {25, 30});
  ExpectPoint(wire.end, {40, 30});
  EXPECT_TRUE(wire.beginGlued && wire.endGlued);
  // Wire.5 has no geometry: both ends come from its glue.
  ExpectPoint(Placed("Wire.5").begin, {60, 30});
  ExpectPoint(Placed("Wire.5").end, {33, 60});
}

TEST_F(ModelLayout, ShapesWithoutGeometryGoBelowTheDrawingWithoutOverlapping) {
  const PlacedShape& loose = Placed("Resistor.7");
  const PlacedShape& member = Placed("Junction.10");
  for (const PlacedShape* placed : {&loose, &member}) {
    EXPECT_GT(placed->box.w, 0);
    EXPECT_GE(placed->box.y, 66) << "below the lowest drawn shape, Ground.3";
  }
  EXPECT_FALSE(loose.box.Intersects(member.box));
  // A group without a box of its own spans its members.
  const PlacedShape& group = Placed("Group.8");
  EXPECT_TRUE(group.box.Encloses(Placed("Terminal.9").box));
  EXPECT_TRUE(group.box.Encloses(member.box));
  EXPECT_TRUE(layout.extent.Encloses(group.bounds));
}

TEST_F(ModelLayout, HitsFindTheTopLevelShapeAndBandsTheShapesInside) {
  EXPECT_EQ(NameOf(*layout.TopLevelAt({50, 30}, 1)), "Resistor.2");
  // The wire runs along y 30, so this point is 0.5 away from it, within the distance of 1 passed
  // in.
  EXPECT_EQ(NameOf(*layout.TopLevelAt({30, 30.5}, 1)), "Wire.4") << "near the line";
  EXPECT_EQ(NameOf(*layout.TopLevelAt({82, 22}, 1)), "Group.8") << "a member gives its group";
  EXPECT_FALSE(layout.TopLevelAt({100, 45}, 1).has_value());
  EXPECT_FALSE(layout.TopLevelAt({70, 50}, 1).has_value()) << "inside Group.8, on no member";

  std::vector<std::string> inside;
  // The band starts at (15, 20) and is 50 wide and 35 high, so it ends at (65, 55). Wire.5 starts
  // inside it at (60, 30) but ends at y 60, and is left out.
  for (std::uint32_t id : layout.TopLevelWithin({15, 20, 50, 35})) inside.push_back(NameOf(id));
  EXPECT_THAT(inside, ElementsAre("DC source.1", "Resistor.2", "Wire.4"));
}

}  // namespace
}  // namespace drafton::viewer
