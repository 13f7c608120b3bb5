#include <gtest/gtest.h>

#include "run/report.h"
#include "run/shape_kinds.h"
#include "run/string_table.h"

namespace tw {
namespace {

TEST(StringTable, HoldsEveryTextInItsExactWords) {
  const char* const expected[] = {
      "Tracewright",
      "The netlist was created in the folder you designated.",
      "notepad.exe ",
      "MS Sans Serif",
      "Wirehelp.chm",
      "Circuit terminal",
      "Connection",
      "Junction",
      "Geometry1.X1",
      "Terminal",
      "** Netlist from Drafton Diagram <",
      "Chassis",
      "Common ground",
      "Equi- potentiality",
      "Ground",
      "Earth",
      "Capacitor",
      "Resistor",
      "Battery",
      "DC source",
      "AC source",
      "Error",
      "You must have DRAFTON installed.",
      "You must have a drawing open.",
      "The active Drafton window must be a drawing window.",
      "You should select a valid circuit diagram first.",
      "Output file path is not valid",
      "Header file not found",
      "The following component designation appears twice",
      "The following component text contains too many spaces",
      "The following node name contains an illegal space",
      "The following node is not connected",
      "The following node label appears more than once: ",
      "The highlighted shapes are not glued correctly.",
      "Hit OK to continue or hit Cancel to stop.",
      "Netlist (*.net)|*.net|Text (*.txt)|*.txt",
  };
  const StringTable table;
  for (int id = 1; id <= 36; ++id) EXPECT_EQ(table.Get(id), expected[id - 1]) << "text " << id;
  EXPECT_EQ(table.Get(0), "");
  EXPECT_EQ(table.Get(999), "");
}

TEST(StringTable, TranslatedTableReplacesTheTexts) {
  const StringTableEntry entries[] = {{18, "Widerstand"}, {22, "Fehler"}};
  RunContext ctx;
  ctx.table = StringTable(entries);
  EXPECT_EQ(ctx.table.Get(18), "Widerstand");
  EXPECT_EQ(ctx.table.Get(22), "Fehler");
  EXPECT_EQ(ctx.table.Get(17), "");
  // The stages' error stops read the same table.
  const RunStop stop = ErrorStop(ctx.table, StopKind::kDrawingError, text_id::kNotConnected, "W1");
  EXPECT_EQ(stop.message->title, "Fehler");
  // Its kinds come with it.
  EXPECT_TRUE(ctx.table.Kinds().Is(ElementKind::kResistor, "Widerstand.3"));
  EXPECT_FALSE(ctx.table.Kinds().Is(ElementKind::kResistor, "Resistor.3"));
}

// The one classifier of the short rule, the ground rule and the element kinds.
TEST(ShapeKinds, TellsShapesByTheBeginningsOfTheirNames) {
  const StringTable table;
  const ShapeKinds& kinds = table.Kinds();
  struct Case {
    const char* name;
    bool oneD;
    bool junctionCell;
    bool isShort;
    bool isGround;
  };
  const Case cases[] = {
      {"Wire.4", true, false, true, false},  // any one-dimensional shape
      {"Circuit terminal.2", false, false, true, false},
      {"Connection", false, false, true, false},
      {"Terminal.9", false, false, true, false},
      {"Junction.3", false, true, true, false},
      {"Junction.3", false, false, false, false},   // a junction needs its cell
      {"Geometry1.X1", false, true, false, false},  // the cell alone is no junction
      {"Ground.1", false, false, false, true},
      {"Chassis", false, false, false, true},
      {"Equi- potentiality.7", false, false, false, true},
      {"Earth.2", false, false, false, true},
      {"Common ground.5", false, false, false, true},
      {"Resistor.1", false, false, false, false},
      {"ground.1", false, false, false, false},  // beginnings are case-sensitive
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kinds.IsShort(c.name, c.oneD, c.junctionCell), c.isShort) << c.name;
    EXPECT_EQ(kinds.IsGround(c.name), c.isGround) << c.name;
  }
  EXPECT_EQ(kinds.JunctionCell(), "Geometry1.X1");
  EXPECT_TRUE(kinds.Is(ElementKind::kDcSource, "DC source.2"));
  EXPECT_FALSE(kinds.Is(ElementKind::kAcSource, "DC source.2"));
  EXPECT_TRUE(kinds.IsAnyKind("Battery.1"));
  EXPECT_FALSE(kinds.IsAnyKind("Opamp.1"));
}

}  // namespace
}  // namespace tw
