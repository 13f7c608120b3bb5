#include "drafton/viewer/model/page_layout.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "drafton/drawio/drawio_reader.h"
#include "support/viewer_model_support.h"

namespace drafton::viewer {
namespace {

using ::testing::ElementsAre;
using testing::kViewerDrawing;

class ModelLayout : public ::testing::Test {
 protected:
  ModelLayout()
      : doc(std::make_shared<inprocess::DocState>(ReadDrawingFile(kViewerDrawing))),
        layout(LayOutPage(doc->PageAt(0))) {}

  const PlacedShape& Placed(const std::string& name) const {
    const std::uint32_t id = doc->PageAt(0).Find(name)->Id();
    for (const auto& placed : layout.shapes) {
      if (placed.id == id) return placed;
    }
    throw std::runtime_error("not placed: " + name);
  }
  std::string NameOf(std::uint32_t id) const { return doc->ShapeAt(id).Name(); }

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
  EXPECT_EQ(NameOf(*layout.TopLevelAt({30, 30.5}, 1)), "Wire.4") << "near the line";
  EXPECT_EQ(NameOf(*layout.TopLevelAt({82, 22}, 1)), "Group.8") << "a member gives its group";
  EXPECT_FALSE(layout.TopLevelAt({100, 45}, 1).has_value());
  EXPECT_FALSE(layout.TopLevelAt({70, 50}, 1).has_value()) << "inside Group.8, on no member";

  std::vector<std::string> inside;
  for (std::uint32_t id : layout.TopLevelWithin({15, 20, 50, 35})) inside.push_back(NameOf(id));
  EXPECT_THAT(inside, ElementsAre("DC source.1", "Resistor.2", "Wire.4"));
}

// A draw.io page: wire "a" leaves the resistor's right pin (200, 110) and bends at
// (250, 110) and (250, 300) on its way to a loose end at (400, 300); wire "c" starts on a's
// upright segment at (250, 200). Pixels become millimetres as the reader has them.
TEST(ModelDrawioLayout, WiresKeepTheirBendsAndEndsGluedAlongOtherWires) {
  const auto mm = [](double px) { return px * 25.4 / 96; };
  const auto point = [](const char* as, int x, int y) {
    return "<mxPoint x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" as=\"" + as +
           "\"/>";
  };
  const std::string text =
      R"(<mxfile><diagram name="P" id="p"><mxGraphModel><root><mxCell id="0"/>)"
      R"(<mxCell id="1" parent="0"/><mxCell id="r" style="shape=mxgraph.electrical.)"
      R"(resistors.resistor_1;" vertex="1" parent="1"><mxGeometry x="100" y="100" )"
      R"(width="100" height="20" as="geometry"/></mxCell><mxCell id="a" )"
      R"(style="endArrow=none;exitX=1;exitY=0.5;" edge="1" parent="1" source="r">)"
      R"(<mxGeometry relative="1" as="geometry">)" +
      point("targetPoint", 400, 300) +
      R"(<Array as="points"><mxPoint x="250" y="110"/><mxPoint x="250" y="300"/></Array>)"
      R"(</mxGeometry></mxCell><mxCell id="c" style="endArrow=none;" edge="1" parent="1">)"
      R"(<mxGeometry relative="1" as="geometry">)" +
      point("sourcePoint", 250, 200) + point("targetPoint", 350, 200) +
      "</mxGeometry></mxCell></root></mxGraphModel></diagram></mxfile>";
  const auto doc = std::make_shared<inprocess::DocState>(ReadDrawioText(text, "bends.drawio"));
  const PageLayout layout = LayOutPage(doc->PageAt(0));
  const auto placed = [&](const std::string& name) -> const PlacedShape& {
    for (const auto& shape : layout.shapes)
      if (shape.data->name == name) return shape;
    throw std::runtime_error("not placed: " + name);
  };
  const PlacedShape& a = placed("Wire.2");
  ASSERT_EQ(a.bends.size(), 2u);
  ExpectPoint(a.bends[0], {mm(250), mm(110)});
  ExpectPoint(a.bends[1], {mm(250), mm(300)});
  EXPECT_DOUBLE_EQ(a.box.Bottom(), mm(300));
  EXPECT_EQ(layout.TopLevelAt({mm(250), mm(260)}, 1), a.id) << "on the upright segment";
  EXPECT_FALSE(layout.TopLevelAt({mm(350), mm(252.5)}, 1).has_value()) << "on the chord only";
  // Glued to the wire as a whole, c keeps its own end instead of jumping to a's middle.
  const PlacedShape& c = placed("Wire.3");
  EXPECT_TRUE(c.beginGlued);
  ExpectPoint(c.begin, {mm(250), mm(200)});
}

}  // namespace
}  // namespace drafton::viewer
