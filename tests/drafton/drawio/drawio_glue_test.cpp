#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drafton/drawio/drawio_reader.h"
#include "drafton/drawio/drawio_support.h"
#include "drafton/host/drawing_files.h"
#include "drafton/native/glue_check.h"

// How the draw.io reader glues what the drawing only shows touching: loose ends, pins,
// dots, bends, rotations, groups, and the places connects and the selection carry.
namespace drafton {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using namespace drafton::testing;

TEST(DrawioGlue, TerminalsAndLooseEndsMeetPinsWiresAndDots) {
  const ReadPage page(Page(
      Vertex("r1", kResistor, 100, 100, 100, 20) + Vertex("r2", kResistor, 300, 100, 100, 20) +
      Vertex("j", "shape=waypoint;points=[];", 480, 90, 40, 40) +
      // Terminal with a named pin, loose end 2 px off r2's left pin.
      Edge("a", "endArrow=none;exitX=1;exitY=0.5;", "r1", "", At("targetPoint", 298, 110)) +
      // Floating end on r2: the pin nearer to where the wire comes from.
      Edge("b", "endArrow=none;", "", "r2", At("sourcePoint", 500, 110)) +
      // A loose end on the middle of wire "a" and one on wire b's end.
      Edge("c", "endArrow=none;", "", "",
           At("sourcePoint", 250, 110) + At("targetPoint", 250, 300)) +
      Edge("d", "endArrow=none;", "", "",
           At("sourcePoint", 250, 300) + At("targetPoint", 600, 300)) +
      // An arrow across a part and a line that meets nothing are not wires.
      Edge("e", "startArrow=classic;endArrow=classic;", "", "",
           At("sourcePoint", 100, 110) + At("targetPoint", 200, 110)) +
      Edge("f", "endArrow=none;", "", "", At("sourcePoint", 0, 500) + At("targetPoint", 50, 500))));
  EXPECT_THAT(page.Glue(), ElementsAre("a.BeginX>r1.Connections.X2", "a.EndX>r2.Connections.X1",
                                       "b.BeginX>j.Connections.X1", "b.EndX>r2.Connections.X2",
                                       "c.BeginX>a.PinX", "d.BeginX>c.EndX"));
  EXPECT_EQ(page["e"].name.substr(0, 5), "Line.");
  EXPECT_EQ(page["f"].name.substr(0, 5), "Line.");
  EXPECT_EQ(page["a"].name.substr(0, 5), "Wire.");
}

TEST(DrawioGlue, RotationFlipsAndDirectionMovePins) {
  // A 100 x 20 resistor centred on (150, 110), its pins (100,110) and (200,110) unturned.
  const struct {
    const char* style;
    double x1, y1;  // where Connections.X1 lands
  } cases[] = {
      {"", 100, 110},
      {"rotation=90;", 150, 60},
      {"rotation=-90;", 150, 160},
      {"flipH=1;", 200, 110},
      // The stencil turns inside the cell's box, which stays 100 x 20.
      {"direction=south;", 150, 100},
      {"direction=north;", 150, 120},
  };
  for (const auto& c : cases) {
    // A loose wire end placed where X1 should be glues there and only there.
    const ReadPage page(Page(Vertex("r", kResistor + c.style, 100, 100, 100, 20) +
                             Edge("w", "endArrow=none;", "", "",
                                  At("sourcePoint", c.x1, c.y1) + At("targetPoint", 700, 700))));
    EXPECT_THAT(page.Glue(), ElementsAre("w.BeginX>r.Connections.X1")) << c.style;
  }
}

TEST(DrawioGlue, TouchingSymbolsDotsAndOverlappingWiresAreJoined) {
  const ReadPage page(
      Page(Vertex("r1", kResistor, 100, 100, 100, 20) + Vertex("r2", kResistor, 200, 100, 100, 20) +
           Vertex("dot", "ellipse;fillColor=#000000;", 298, 108, 4, 4) +
           // Two wires drawn over each other along y = 300; neither end meets the other.
           Edge("u", "endArrow=none;", "", "r1",
                At("sourcePoint", 400, 300) +
                    "<Array as=\"points\"><mxPoint x=\"100\" y=\"300\"/></Array>") +
           Edge("v", "endArrow=none;", "", "r2",
                At("sourcePoint", 50, 300) +
                    "<Array as=\"points\"><mxPoint x=\"300\" y=\"300\"/></Array>")));
  EXPECT_THAT(page.Glue(),
              ElementsAre("u.EndX>r1.Connections.X1", "v.EndX>r2.Connections.X2", "+.BeginX>u.PinX",
                          "+.EndX>v.PinX", "+.BeginX>r1.Connections.X2", "+.EndX>r2.Connections.X1",
                          "+.BeginX>dot.Connections.X1", "+.EndX>r2.Connections.X2"));
}

// Pins meet within 4 px, wherever they sit among the squares the reader sorts them into: the
// first resistor's X2 is at (96, 8), on a corner of those squares.
TEST(DrawioGlue, PinsJoinWithinTheToleranceAcrossSquares) {
  struct Case {
    double dx, dy;
    bool joined;
  };
  const Case cases[] = {
      {0, 0, true},       {4, 0, true},    {-4, 0, true},     {0, -4, true},
      {-2.8, -2.8, true}, {2.5, -3, true}, {-3, 2.5, true},   {4.01, 0, false},
      {0, -4.01, false},  {-3, -3, false}, {2.9, 2.9, false}, {-8, 0, false},
  };
  for (const Case& c : cases) {
    const ReadPage page(Page(Vertex("r1", kResistor, -4, -2, 100, 20) +
                             Vertex("r2", kResistor, 96 + c.dx, -2 + c.dy, 100, 20)));
    const std::vector<std::string> made = page.MadeGlue();
    if (c.joined)
      EXPECT_THAT(made, ElementsAre("+.BeginX>r1.Connections.X2", "+.EndX>r2.Connections.X1"))
          << c.dx << ", " << c.dy;
    else
      EXPECT_THAT(made, IsEmpty()) << c.dx << ", " << c.dy;
  }
  // A symbol's own pins never meet, however close.
  EXPECT_THAT(ReadPage(Page(Vertex("r", kResistor, 0, 0, 3, 20))).Glue(), IsEmpty());
  // A pin meeting several: each pin's meetings in page order, whatever their places.
  const std::vector<std::string> made =
      ReadPage(
          Page(Vertex("r1", kResistor, -4, -2, 100, 20) + Vertex("r2", kResistor, 99, -2, 100, 20) +
               Vertex("r3", kResistor, 93, -2, 60, 20) + Vertex("r4", kResistor, 96, 0, 140, 20)))
          .MadeGlue();
  EXPECT_THAT(made, ElementsAre("+.BeginX>r1.Connections.X2", "+.EndX>r2.Connections.X1",
                                "+.BeginX>r1.Connections.X2", "+.EndX>r3.Connections.X1",
                                "+.BeginX>r1.Connections.X2", "+.EndX>r4.Connections.X1",
                                "+.BeginX>r2.Connections.X1", "+.EndX>r4.Connections.X1",
                                "+.BeginX>r3.Connections.X1", "+.EndX>r4.Connections.X1"));
}

// Among many wires the grid lays out only the slots that dots and bends ask about; a dot on
// a wire and a bend on another wire still join them, in the order of the questions.
TEST(DrawioGlue, DotsAndBendsAmongManyWiresJoinTheWiresTheyLieOn) {
  // Wire x, ahead of the others, bends onto w2; the dot sits on w0.
  std::string cells = Vertex("dot", "ellipse;fillColor=#000000;", 248, 8, 4, 4) +
                      Edge("x", "endArrow=none;exitX=1;exitY=0.5;entryX=0;entryY=0.5;", "ra1",
                           "rb1", "<Array as=\"points\"><mxPoint x=\"250\" y=\"210\"/></Array>");
  for (int k = 0; k < 60; ++k) {
    const std::string n = std::to_string(k);
    cells +=
        Vertex("ra" + n, kResistor, 0, 100 * k, 100, 20) +
        Vertex("rb" + n, kResistor, 400, 100 * k, 100, 20) +
        Edge("w" + n, "endArrow=none;exitX=1;exitY=0.5;entryX=0;entryY=0.5;", "ra" + n, "rb" + n);
  }
  const std::vector<std::string> made = ReadPage(Page(cells)).MadeGlue();
  EXPECT_THAT(made, ElementsAre("+.BeginX>x.PinX", "+.EndX>w2.PinX", "+.BeginX>dot.Connections.X1",
                                "+.EndX>w0.PinX"));
}

// A dot on a wire joins it whether the wire is short or so long that it crosses most of the
// page, and a dot off the wire joins nothing.
TEST(DrawioGlue, DotsJoinShortAndVeryLongWires) {
  struct Case {
    double toX, toY;  // where the second resistor sits
    double dotX, dotY;
    bool joined;
  };
  const Case cases[] = {
      {200, 0, 150, 10, true},
      {200, 0, 150, 20, false},
      {8000, 8000, 4050, 4010, true},
      {8000, 8000, 4050, 4030, false},
      {-8000, 30000, -3950, 15010, true},
  };
  for (const Case& c : cases) {
    const ReadPage page(Page(
        Vertex("ra", kResistor, 0, 0, 100, 20) + Vertex("rb", kResistor, c.toX, c.toY, 100, 20) +
        Edge("w", "endArrow=none;exitX=1;exitY=0.5;entryX=0;entryY=0.5;", "ra", "rb") +
        Vertex("dot", "ellipse;fillColor=#000000;", c.dotX - 2, c.dotY - 2, 4, 4)));
    const std::vector<std::string> made = page.MadeGlue();
    if (c.joined)
      EXPECT_THAT(made, ElementsAre("+.BeginX>dot.Connections.X1", "+.EndX>w.PinX"))
          << c.toX << ", " << c.toY;
    else
      EXPECT_THAT(made, IsEmpty()) << c.toX << ", " << c.toY;
  }
  // Dots in one place share what they are near: each joins the wire.
  const ReadPage page(
      Page(Vertex("ra", kResistor, 0, 0, 100, 20) + Vertex("rb", kResistor, 200, 0, 100, 20) +
           Edge("w", "endArrow=none;exitX=1;exitY=0.5;entryX=0;entryY=0.5;", "ra", "rb") +
           Vertex("d1", "ellipse;fillColor=#000000;", 148, 8, 4, 4) +
           Vertex("d2", "ellipse;fillColor=#000000;", 148, 8, 4, 4)));
  const std::vector<std::string> made = page.MadeGlue();
  EXPECT_THAT(made, ElementsAre("+.BeginX>d1.Connections.X1", "+.EndX>w.PinX",
                                "+.BeginX>d2.Connections.X1", "+.EndX>w.PinX"));
}

TEST(DrawioStructure, GroupsKeepMembersAndTextsLabelTheirSymbol) {
  const ReadPage page(Page(
      Vertex("grp", "group;", 100, 100, 200, 100) +
      Vertex("c", "shape=mxgraph.electrical.capacitors.capacitor_1;", 10, 10, 100, 60, "", "grp") +
      Vertex("t1", "text;", 115, 10, 30, 20, "C1", "grp") +
      Vertex("t2", "text;", 115, 40, 30, 20, "10u", "grp") +
      Vertex("r", kResistor, 500, 100, 100, 20, "R1 1k") +
      Vertex("t3", "text;", 500, 125, 30, 20, "ignored") +
      Vertex("far", "text;", 900, 900, 30, 20, "alone")));
  const ShapeData& group = page["grp"];
  EXPECT_EQ(group.name, "Group.1");
  ASSERT_EQ(group.members.size(), 3u);
  EXPECT_EQ(group.members[0].name, "Capacitor.2");
  EXPECT_EQ(group.members[0].text, "C1 10u");  // two texts beside it, top first
  EXPECT_DOUBLE_EQ(group.members[0].Geometry().at.x, 110 * 25.4 / 96);  // inside the group's frame
  EXPECT_EQ(page["r"].text, "R1 1k");  // a symbol with its own label keeps it
  // The viewer draws the texts where they are, and not again beside the capacitor.
  EXPECT_TRUE(group.members[0].Geometry().textDrawnApart);
  EXPECT_FALSE(page["r"].Geometry().textDrawnApart);
  EXPECT_DOUBLE_EQ(page["t1"].Geometry().at.x, 215 * 25.4 / 96);
  EXPECT_DOUBLE_EQ(page["t1"].Geometry().size.x, 30 * 25.4 / 96);
  // The default selection is the symbols and wires, members of groups included.
  EXPECT_THAT(page.drawing.SelectedNames(), UnorderedElementsAre("Capacitor.2", "Resistor.5"));
}

void Flatten(std::span<const ShapeData> shapes, std::vector<const ShapeData*>& out) {
  for (const auto& shape : shapes) {
    out.push_back(&shape);
    Flatten(shape.members, out);
  }
}

// The host takes connects by the places the reader gives, and the selection by its places
// where they name the shape, so both must hold the places of their shapes; and
// CheckGlueTargets must accept what the reader glues (which the connects' names show).
TEST(DrawioPlaces, ConnectsAndTheSelectionCarryThePlacesOfTheirShapes) {
  std::vector<std::pair<std::string, DrawingData>> drawings;
  for (const char* dir : {"/drafton/fixtures/drawio", "/e2e/drawio", "/cli/fixtures"}) {
    for (const auto& entry : std::filesystem::directory_iterator(std::string(TW_FIXTURES) + dir)) {
      const std::string path = entry.path().string();
      if (path.ends_with(".json") || path.ends_with(".tsv") || entry.is_directory()) continue;
      drawings.emplace_back(path, ReadAnyDrawingFile(path));
    }
  }
  // Groups before and after glued shapes, and touching symbols joined by made-up wires.
  drawings.emplace_back(
      "inline",
      ReadDrawioText(
          Page(Vertex("g", "group;", 0, 0, 300, 50) +
               Vertex("r1", kResistor, 0, 0, 100, 20, "", "g") +
               Vertex("r2", kResistor, 100, 0, 100, 20, "", "g") +
               Vertex("r3", kResistor, 400, 0, 100, 20) +
               Edge("w", "endArrow=none;exitX=1;exitY=0.5;entryX=0;entryY=0.5;", "r2", "r3")),
          "t.drawio"));
  for (const auto& [source, drawing] : drawings) {
    SCOPED_TRACE(source);
    EXPECT_NO_THROW(CheckGlueTargets(drawing, source));
    std::size_t connects = 0;
    for (const auto& page : drawing.pages) {
      std::vector<const ShapeData*> byPlace;
      Flatten(page.shapes, byPlace);
      for (const Connect& c : page.connects) {
        ++connects;
        ASSERT_FALSE(c.from.IsNamed() || c.to.IsNamed());
        EXPECT_LT(c.from.Place(), byPlace.size());
        EXPECT_LT(c.to.Place(), byPlace.size());
      }
    }
    if (source == "inline") {
      EXPECT_EQ(connects, 4u);  // the wire's two ends, the join's two
    }
    // The default selection holds members and made-up wires too.
    std::vector<const ShapeData*> active;
    Flatten(drawing.pages[drawing.activePage].shapes, active);
    for (const ShapeEnd end : drawing.selection) {
      ASSERT_FALSE(end.IsNamed());
      EXPECT_LT(end.Place(), active.size());
    }
  }
}

// Everything a drawing read holds, one line per item, to compare two readings whole.

}  // namespace
}  // namespace drafton
