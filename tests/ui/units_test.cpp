/*
 * Checks two conversions by table: twips to pixels and back, and file filter texts into the list
 * Qt's file dialogs take.
 */
#include <gtest/gtest.h>

#include "ui/file_filter.h"
#include "ui/twips.h"

namespace tw::ui {
namespace {

// An inch has 1440 twips, so pixels are twips * dpi / 1440, rounded to the nearest: at 96 dpi 7
// twips are 0.47 and give 0, 8 are 0.53 and give 1.
TEST(Twips, AreFifteenToAPixelAt96DpiAndScaleWithTheScreen) {
  const struct {
    double twips;
    double dpi;
    int pixels;
  } cases[] = {{15, 96, 1},    {5760, 96, 384}, {5295, 96, 353}, {5760, 144, 576},
               {375, 192, 50}, {7, 96, 0},      {8, 96, 1},      {0, 120, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(TwipsToPixels(c.twips, c.dpi), c.pixels) << c.twips << " at " << c.dpi;
  EXPECT_DOUBLE_EQ(PixelsToTwips(384, 96), 5760);
  EXPECT_DOUBLE_EQ(PixelsToTwips(50, 192), 375);
}

// The table alternates names and patterns. Patterns are added to a name that lacks them, and an
// entry without a pattern, like "Odd" or "Empty", is dropped.
TEST(FileFilters, TurnTheTablesFormIntoQts) {
  const struct {
    const char* table;
    QStringList qt;
  } cases[] = {
      {"Netlist (*.net)|*.net|Text (*.txt)|*.txt", {"Netlist (*.net)", "Text (*.txt)"}},
      {"Netlists|*.net", {"Netlists (*.net)"}},
      {"SPICE (*.cir)|*.cir;*.sp", {"SPICE (*.cir *.sp)"}},
      {"|*.net", {"*.net"}},
      {"All files|*|Odd", {"All files (*)"}},
      {"Empty||Text|*.txt", {"Text (*.txt)"}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(QtFileFilters(c.table), c.qt) << c.table;
}

}  // namespace
}  // namespace tw::ui
