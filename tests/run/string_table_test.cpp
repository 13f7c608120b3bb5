/*
 * Checks the numbered texts in three ways: the built-in table, the part of it that LoadStrings
 * copies into a run, and a table made from other entries. ctx.Table answers for whatever entries
 * it has, ctx.Texts only for the copied ones, and both give an empty string for other numbers.
 */
#include <gtest/gtest.h>

#include "driver/netlist_main.h"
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
  // Numbers start at 1, the array at 0: text 22 is expected[21], "Error". A line inserted or
  // removed above shifts every later text.
  for (int id = 1; id <= 36; ++id) EXPECT_EQ(table.Get(id), expected[id - 1]) << "text " << id;
  EXPECT_EQ(table.Get(0), "");
  EXPECT_EQ(table.Get(999), "");
}

TEST(StringTable, LoadStringsFetchesTheStartTextsOnly) {
  RunContext ctx;
  LoadStrings(ctx);
  EXPECT_TRUE(ctx.Texts.IsLoaded());
  for (int id : {1, 22, 24, 30, 33, 36}) EXPECT_EQ(ctx.Texts.Get(id), ctx.Table.Get(id)) << id;
  // Texts read at use are not held.
  for (int id : {2, 3, 6, 11, 21, 23}) EXPECT_EQ(ctx.Texts.Get(id), "") << id;
}

TEST(StringTable, TranslatedTableReplacesTheTexts) {
  const StringTableEntry entries[] = {{18, "Widerstand"}, {22, "Fehler"}};
  RunContext ctx;
  // Has to come before LoadStrings, which copies from the table present at that moment.
  ctx.Table = StringTable(entries);
  LoadStrings(ctx);
  EXPECT_EQ(ctx.Table.Get(18), "Widerstand");
  EXPECT_EQ(ctx.Texts.Get(22), "Fehler");
  // A replaced table does not fall back on the built-in texts: number 17, "Capacitor" there, is
  // empty here.
  EXPECT_EQ(ctx.Table.Get(17), "");
}

}  // namespace
}  // namespace tw
