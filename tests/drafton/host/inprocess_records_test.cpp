#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "drafton/host/inprocess_host.h"
#include "support/shape_records.h"

namespace drafton {
namespace {

using tw::testing::HostRecords;
using tw::testing::ItemRecords;
using tw::testing::PlainBlock;
using tw::testing::PlainGlued;
using tw::testing::PlainRecord;
using tw::testing::PlainValue;
using tw::testing::TestCells;

const std::string kRecordsDrawing =
    std::string(TW_FIXTURES) + "/drafton/fixtures/records.drafton.json";

class InProcessRecords : public ::testing::Test {
 protected:
  InProcessRecords() : app(OpenDrawingFile(kRecordsDrawing)) {
    app->SelectAllTopLevel();
    selection = app->ActiveWindow()->Selection();
    members = selection->Item(7)->Shapes();
  }

  std::shared_ptr<InProcessApplication> app;
  std::shared_ptr<tw::host::ShapeList> selection;
  std::shared_ptr<tw::host::ShapeList> members;
};

// Wires, elements, sources, potentiometers (one slider a number, one a text), a named cell
// that stands for a connection point, one past a missing point, a device and its model, and
// a group's members: read from the data, the records hold what the shapes, connections and
// cells answer one call at a time.
TEST_F(InProcessRecords, HoldWhatTheItemsAnswer) {
  const auto cells = TestCells();
  const struct {
    const char* name;
    const tw::host::ShapeList& list;
    int first;
    int count;
  } cases[] = {
      {"the selection", *selection, 1, 7},
      {"a stretch of it", *selection, 2, 3},
      {"the group's members", *members, 1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PlainBlock records = HostRecords(c.list, c.first, c.count, cells);
    EXPECT_EQ(records.records.size(), static_cast<std::size_t>(c.count));
    EXPECT_EQ(records, ItemRecords(c.list, c.first, c.count, cells));
  }
}

// What the drawing says, written out: the shapes' places in the document, connections in
// the order the glue was made, numbers written as the cells give them, connection points
// counted on through a named cell that follows the rows but not past a missing one.
TEST_F(InProcessRecords, GiveTheDrawingsShapesGlueAndCells) {
  const auto cells = TestCells();
  const PlainBlock top = HostRecords(*selection, 1, 4, cells);
  ASSERT_EQ(top.records.size(), 4u);
  EXPECT_EQ(top.records[0],
            (PlainRecord{"Potentiometer.1",
                         "P1 10k",
                         0,
                         0,
                         false,
                         3,
                         {"Prop.Slider_Position.Value", "Connections.X1", "Connections.X2",
                          "Connections.X3", "Connections.Y1"},
                         {{"Wire.4", 3, "Connections.X1"}, {"Wire.5", 4, "Connections.X3"}},
                         {{"0.3", 0.3}, {"0", 0}, {"20", 20}, {"10", 10}, {"5", 5}}}));
  EXPECT_EQ(
      top.records[1].values,
      (std::vector<PlainValue>{{" 1.5", 1.5}, {"half", {}}, {"0.5", 0.5}, {"0.5", 0.5}, {"0", 0}}));
  EXPECT_EQ(top.records[1].pointCount, 2);
  EXPECT_EQ(top.records[2].pointCount, 3);
  EXPECT_EQ(
      top.records[2].values,
      (std::vector<PlainValue>{
          {"0", 0}, {"10", 10}, {"named third", {}}, {"2", 2}, {"resistor", {}}, {"RMOD", {}}}));
  EXPECT_EQ(top.records[3], (PlainRecord{"Wire.4", "IN", 3, 2, true, 0, {}, {}, {}}));

  const PlainBlock group = HostRecords(*members, 1, 2, cells);
  ASSERT_EQ(group.records.size(), 2u);
  EXPECT_EQ(group.records[0].cells, std::vector<std::string>{"Geometry1.X1"});
  EXPECT_EQ(group.records[0].glued,
            (std::vector<PlainGlued>{{"Wire.6", 5, "PinX"}, {"Potentiometer.9", 8, "PinX"}}));
  EXPECT_EQ(group.records[1].place, 8);
  EXPECT_EQ(group.records[1].connectsCount, 1);
  EXPECT_EQ(group.records[1].pointCount, 3);
  EXPECT_EQ(group.records[1].values.front(), (PlainValue{"not a number", {}}));
}

// A stretch that runs past the list's end ends where the list does, with the error Item
// gives for the first item that is not there.
TEST_F(InProcessRecords, EndWithItemsErrorPastTheList) {
  const auto cells = TestCells();
  for (const int first : {6, 8, 0}) {
    SCOPED_TRACE(first);
    const PlainBlock records = HostRecords(*selection, first, 4, cells);
    EXPECT_EQ(records, ItemRecords(*selection, first, 4, cells));
    EXPECT_EQ(records.records.size(), first == 6 ? 2u : 0u);
    const int missing = first == 6 ? 8 : first;
    EXPECT_EQ(records.failure,
              ": item " + std::to_string(missing) + " is out of range (the list has 7 items)");
  }
}

}  // namespace
}  // namespace drafton
