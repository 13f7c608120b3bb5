#include "drafton/viewer/model/shape_data.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/viewer_model_support.h"

namespace drafton::viewer {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using testing::kViewerDrawing;
using ::testing::Pair;
using testing::ShapeNamed;

const ShapeDataSection& Section(const ShapeDataView& view, const std::string& title) {
  for (const auto& section : view.sections) {
    if (section.title == title) return section;
  }
  throw std::runtime_error("no section " + title);
}

TEST(ModelShapeData, ShowsTheFirstSelectedShapeWithItsCellsAndGlue) {
  Workspace workspace;
  EXPECT_EQ(DescribeSelection(nullptr).heading, "No shape is selected.");
  OpenDocument& doc = workspace.Open(ReadDrawingFile(kViewerDrawing), "");
  EXPECT_EQ(DescribeSelection(&doc).heading, "No shape is selected.");

  workspace.ReplaceSelection(doc, {&ShapeNamed(doc, "Resistor.2"), &ShapeNamed(doc, "Wire.4")});
  const ShapeDataView resistor = DescribeSelection(&doc);
  EXPECT_EQ(resistor.heading, "Resistor.2 (the first of 2 selected shapes)");
  EXPECT_THAT(Section(resistor, "Cells").rows, Contains(Pair("Prop.Note", "\"ten\"")));
  EXPECT_THAT(Section(resistor, "Cells").rows, Contains(Pair("Connections.X2", "20")));
  EXPECT_THAT(Section(resistor, "Glued to it").rows, Contains(Pair("Wire.5", "Connections.X2")));

  workspace.ReplaceSelection(doc, {&ShapeNamed(doc, "Wire.4")});
  EXPECT_THAT(Section(DescribeSelection(&doc), "Glued to").rows,
              Contains(Pair("EndX", "Resistor.2 at Connections.X1")));

  workspace.ReplaceSelection(doc, {&ShapeNamed(doc, "Resistor.7")});
  const ShapeDataView unglued = DescribeSelection(&doc);
  const auto& glue = Section(unglued, "Glue").rows;
  ASSERT_EQ(glue.size(), 1u);
  EXPECT_THAT(glue[0].second, HasSubstr("glued to nothing and nothing is glued to it"));
}

}  // namespace
}  // namespace drafton::viewer
