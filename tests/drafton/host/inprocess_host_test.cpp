#include "drafton/host/inprocess_host.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "drafton/native/drawing_reader.h"

namespace drafton {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using tw::host::HostError;
using tw::host::SelectAction;
using tw::host::Shape;
using tw::host::ShapeList;
using tw::host::Window;

const std::string kHostDrawing = std::string(TW_FIXTURES) + "/drafton/fixtures/host.drafton.json";

std::string HostErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const HostError& error) {
    return error.what();
  }
  return "(no error)";
}

ShapeData Named(std::string name) {
  ShapeData shape;
  shape.name = std::move(name);
  return shape;
}

PageData Page(std::string name, std::vector<ShapeData> shapes) {
  PageData page;
  page.name = std::move(name);
  page.shapes = std::move(shapes);
  return page;
}

std::vector<std::string> Names(const ShapeList& list) {
  std::vector<std::string> names;
  for (int i = 1; i <= list.Count(); ++i) names.push_back(list.Item(i)->Name());
  return names;
}

class InProcessHost : public ::testing::Test {
 protected:
  InProcessHost() : app(OpenDrawingFile(kHostDrawing)) {}

  std::shared_ptr<Shape> TopLevel(const std::string& name) const {
    return app->ActivePage()->Shapes()->ItemByName(name);
  }
  std::shared_ptr<Shape> Member(const std::string& group, int index) const {
    return TopLevel(group)->Shapes()->Item(index);
  }

  std::shared_ptr<InProcessApplication> app;
};

TEST(InProcessHostDocuments, NoDocumentOpen) {
  InProcessApplication app;
  EXPECT_EQ(app.GetDocuments()->Count(), 0);
  EXPECT_EQ(HostErrorOf([&] { app.ActiveWindow(); }), "no document is open");
  EXPECT_EQ(HostErrorOf([&] { app.ActivePage(); }), "no document is open");
  EXPECT_EQ(HostErrorOf([&] { app.ActiveDocument(); }), "no document is open");
  EXPECT_FALSE(app.SelectTopLevel({}));
  EXPECT_TRUE(app.SelectedNames().empty());
}

TEST(InProcessHostDocuments, TheLastOpenedDocumentIsActive) {
  InProcessApplication app;
  const auto documents = app.GetDocuments();
  app.Open(ReadDrawingFile(kHostDrawing));
  app.Open(ReadDrawingText(R"({"drafton": 1, "pages": [{"name": "P"}]})", "second"));
  EXPECT_EQ(documents->Count(), 2);  // counts what is open now
  EXPECT_EQ(documents->Item(1)->Name(), "Host sample");
  EXPECT_EQ(documents->Item(2)->Name(), "second");
  EXPECT_EQ(HostErrorOf([&] { documents->Item(3); }),
            "item 3 is out of range (the list has 2 items)");
  EXPECT_EQ(app.ActiveDocument()->Name(), "second");
  EXPECT_EQ(app.ActivePage()->Shapes()->Count(), 0);

  EXPECT_EQ(app.ActiveWindow()->Type(), Window::kDrawingWindow);
  app.SetActiveWindowType(3);
  EXPECT_EQ(app.ActiveWindow()->Type(), 3);

  const auto window = app.ActiveWindow();
  app.CloseAll();
  EXPECT_EQ(documents->Count(), 0);
  EXPECT_EQ(HostErrorOf([&] { window->DeSelectAll(); }), "the document \"second\" has been closed");
}

TEST(InProcessHostDocuments, OpenRefusesDataThatDoesNotHoldTogether) {
  DrawingData drawing;
  drawing.name = "hand-made";
  EXPECT_THROW(InProcessApplication().Open(drawing), DrawingError);  // no pages
  drawing.pages.push_back(Page("P", {Named("R.1")}));
  drawing.pages[0].AddConnect("Wire.9", "EndX", "R.1", "PinX");
  try {
    InProcessApplication().Open(drawing);
    ADD_FAILURE() << "opened";
  } catch (const DrawingError& error) {
    EXPECT_STREQ(error.what(), "\"hand-made\": page \"P\": connect 1 names no shape \"Wire.9\"");
  }
  // Places and cells past the page's, which only a drawing made in code can hold.
  for (const Connect connect : {Connect{ShapeEnd::At(0), ShapeEnd::At(1), 0, 0},
                                Connect{ShapeEnd::At(0), ShapeEnd::At(0), 0, 1}}) {
    drawing.pages[0].connects = {connect};
    drawing.pages[0].glueCells = {"PinX"};
    EXPECT_THROW(InProcessApplication().Open(drawing), DrawingError);
  }
}

// A reader gives the places of a connect's shapes, or leaves their names, which are looked
// up in any letter case.
TEST(InProcessHostDocuments, GlueTakesPlacesAndLooksUpNames) {
  ShapeData group = Named("G");
  group.members.push_back(Named("J.1"));
  DrawingData drawing;
  drawing.pages.push_back(Page("P", {Named("R.1"), std::move(group), Named("W.2")}));
  PageData& page = drawing.pages[0];
  page.AddConnect("W.2", "BeginX", "j.1", "PinX");  // names, one in another letter case
  page.AddConnect(3, "EndX", 0, "PinX");            // places: W.2 to R.1
  page.AddConnect("w.2", "EndX", "J.1", "Connections.X1");
  page.connects.back().to = ShapeEnd::At(2);  // a name and a place
  InProcessApplication app;
  app.Open(drawing);
  const auto shapes = app.ActivePage()->Shapes();
  EXPECT_EQ(shapes->ItemByName("W.2")->ConnectsCount(), 3);
  EXPECT_EQ(shapes->ItemByName("R.1")->FromConnects()->Count(), 1);
  const auto glue = shapes->ItemByName("G")->Shapes()->Item(1)->FromConnects();
  ASSERT_EQ(glue->Count(), 2);
  EXPECT_EQ(glue->Item(1)->ToCell()->Name(), "PinX");
  EXPECT_EQ(glue->Item(2)->ToCell()->Name(), "Connections.X1");
  EXPECT_EQ(glue->Item(2)->FromSheet().get(), shapes->ItemByName("W.2").get());
}

// A shape's members and incoming glue are ranges that end where the next shape's begin, and
// glue finds its target by its place: they must hold for nested groups, empty groups, shapes
// without glue around a target, and the last shape of each page.
TEST(InProcessHostDocuments, MembersAndGlueStayWithTheirShapes) {
  // Each target's cells tell it apart when glue reads them.
  const auto target = [](std::string name, double value) {
    ShapeData shape = Named(std::move(name));
    shape.cells = {{"PinX", value}, {"PinY", value + 0.5}};
    return shape;
  };
  ShapeData inner = Named("H");
  inner.members.push_back(target("B", 1));
  ShapeData group = Named("G");
  group.members.push_back(Named("A"));
  group.members.push_back(std::move(inner));
  group.members.push_back(Named("E"));  // an empty group would read the same: no members
  DrawingData drawing;
  drawing.pages.push_back(Page("P1", {std::move(group), Named("W"), target("C", 3)}));
  drawing.pages.push_back(Page("P2", {target("X", 4), Named("V"), target("Y", 5)}));
  drawing.pages[0].AddConnect("W", "EndX", "C", "PinX");
  drawing.pages[0].AddConnect("W", "BeginX", "B", "PinX");
  drawing.pages[0].AddConnect("C", "PinX", "B", "PinY");
  drawing.pages[1].AddConnect("V", "BeginX", "Y", "PinX");
  drawing.pages[1].AddConnect("V", "EndX", "X", "PinX");
  InProcessApplication app;
  app.Open(drawing);
  // Each glue's from shape and the value of the target's cell it is glued to.
  const auto froms = [](const Shape& shape) {
    std::vector<std::string> names;
    const auto glue = shape.FromConnects();
    for (int i = 1; i <= glue->Count(); ++i) {
      const auto cell = glue->Item(i)->ToCell();
      names.push_back(glue->Item(i)->FromSheet()->Name() + " " + cell->Name() + " " +
                      cell->ResultStr(""));
    }
    return names;
  };
  using List = std::vector<std::string>;
  const auto page1 = app.ActivePage()->Shapes();
  const auto g = page1->ItemByName("G");
  EXPECT_EQ(Names(*g->Shapes()), (List{"A", "H", "E"}));
  const auto h = g->Shapes()->Item(2);
  EXPECT_EQ(Names(*h->Shapes()), List{"B"});
  EXPECT_EQ(froms(*h->Shapes()->Item(1)), (List{"W PinX 1", "C PinY 1.5"}));
  for (const auto& leaf : {g->Shapes()->Item(1), g->Shapes()->Item(3), page1->ItemByName("W")}) {
    EXPECT_EQ(leaf->Shapes()->Count(), 0) << leaf->Name();
    EXPECT_TRUE(froms(*leaf).empty()) << leaf->Name();
  }
  EXPECT_TRUE(froms(*g).empty());
  EXPECT_EQ(froms(*page1->ItemByName("C")), List{"W PinX 3"});
  EXPECT_EQ(page1->ItemByName("C")->Shapes()->Count(), 0);

  ASSERT_TRUE(app.SetActivePage("P2"));
  const auto page2 = app.ActivePage()->Shapes();
  EXPECT_EQ(froms(*page2->ItemByName("X")), List{"V PinX 4"});
  EXPECT_TRUE(froms(*page2->ItemByName("V")).empty());
  EXPECT_EQ(froms(*page2->ItemByName("Y")), List{"V PinX 5"});
  EXPECT_EQ(page2->ItemByName("Y")->Shapes()->Count(), 0);
}

// Glue at many distinct cells keeps each cell's own name and value, on the first page and on
// a later one.
TEST(InProcessHostDocuments, GlueAtManyCellsKeepsEachCellsName) {
  constexpr int kPoints = 40;
  DrawingData drawing;
  for (const char* pageName : {"P", "Q"}) {
    ShapeData block = Named("Block.1");
    PageData page = Page(pageName, {});
    for (int i = 1; i <= kPoints; ++i) {
      block.connectionPoints.push_back({i / 100.0, 0.5});
      const std::string wire = "Wire." + std::to_string(i);
      page.shapes.push_back(Named(wire));
      page.AddConnect(wire, "BeginX", "Block.1", "Connections.X" + std::to_string(i));
    }
    page.shapes.push_back(std::move(block));
    drawing.pages.push_back(std::move(page));
  }
  for (std::size_t pageIndex : {0u, 1u}) {
    drawing.activePage = pageIndex;
    InProcessApplication app;
    app.Open(drawing);
    const auto glue = app.ActivePage()->Shapes()->ItemByName("Block.1")->FromConnects();
    ASSERT_EQ(glue->Count(), kPoints);
    for (int i = 1; i <= kPoints; ++i) {
      const auto cell = glue->Item(i)->ToCell();
      EXPECT_EQ(cell->Name(), "Connections.X" + std::to_string(i)) << pageIndex;
      EXPECT_DOUBLE_EQ(cell->Result(""), i / 100.0) << pageIndex;
      EXPECT_EQ(glue->Item(i)->FromSheet()->Name(), "Wire." + std::to_string(i));
    }
  }
}

// The stored selection holds places and names (in any letter case), in its order; a name or
// a place without a shape is refused.
TEST(InProcessHostDocuments, SelectionTakesPlacesAndLooksUpNames) {
  ShapeData group = Named("G");
  group.members.push_back(Named("J.1"));
  DrawingData drawing;
  drawing.name = "d";
  drawing.pages.push_back(Page("P", {Named("R.1"), std::move(group), Named("W.2")}));
  drawing.selection = {ShapeEnd::At(3)};
  drawing.Select("r.1");
  drawing.Select("j.1");
  drawing.selection.push_back(ShapeEnd::At(1));
  InProcessApplication app;
  app.Open(drawing);
  EXPECT_THAT(app.SelectedNames(), ElementsAre("W.2", "R.1", "J.1", "G"));

  drawing.selection = {};
  drawing.Select("X.9");
  try {
    InProcessApplication().Open(drawing);
    ADD_FAILURE() << "opened";
  } catch (const DrawingError& error) {
    EXPECT_STREQ(error.what(), "\"d\": the selected shape \"X.9\" is not a shape of page \"P\"");
  }
  drawing.selection = {ShapeEnd::At(4)};
  EXPECT_THROW(InProcessApplication().Open(drawing), DrawingError);
}

TEST_F(InProcessHost, PageShapesAreTopLevelInPageOrder) {
  const auto shapes = app->ActivePage()->Shapes();
  EXPECT_THAT(Names(*shapes), ElementsAre("Resistor.1", "Wire.2", "Wire.3", "Group.4"));
  EXPECT_EQ(HostErrorOf([&] { shapes->Item(0); }), "item 0 is out of range (the list has 4 items)");
  EXPECT_EQ(HostErrorOf([&] { shapes->Item(5); }), "item 5 is out of range (the list has 4 items)");

  // The same shape comes back as the same object, whichever way it is reached.
  EXPECT_EQ(shapes->ItemByName("RESISTOR.1").get(), shapes->Item(1).get());
  EXPECT_EQ(HostErrorOf([&] { shapes->ItemByName("Junction.5"); }),
            "no shape named \"Junction.5\" on page \"Page-1\"");
  EXPECT_EQ(HostErrorOf([&] { shapes->ItemByName("Nothing"); }),
            "no shape named \"Nothing\" on page \"Page-1\"");

  EXPECT_THAT(Names(*TopLevel("Group.4")->Shapes()), ElementsAre("Junction.5", "Terminal.6"));
  EXPECT_EQ(TopLevel("Resistor.1")->Shapes()->Count(), 0);
  EXPECT_EQ(TopLevel("Resistor.1")->Text(), "R1 10k");
  EXPECT_TRUE(TopLevel("Wire.2")->OneD());
  EXPECT_FALSE(TopLevel("Resistor.1")->OneD());
}

TEST_F(InProcessHost, GlueIsSeenFromBothEnds) {
  const auto resistor = TopLevel("Resistor.1");
  const auto glued = resistor->FromConnects();
  ASSERT_EQ(glued->Count(), 2);
  // In the order the glue was made, not by name.
  EXPECT_EQ(glued->Item(1)->FromSheet().get(), TopLevel("Wire.3").get());
  EXPECT_EQ(glued->Item(1)->ToCell()->Name(), "Connections.X2");
  EXPECT_EQ(glued->Item(2)->FromSheet()->Name(), "Wire.2");
  EXPECT_EQ(glued->Item(2)->ToCell()->Name(), "Connections.X1");
  EXPECT_EQ(glued->Item(2)->ToCell()->Result(""), 0);
  EXPECT_THAT(HostErrorOf([&] { glued->Item(3); }), HasSubstr("item 3 is out of range"));

  EXPECT_EQ(resistor->ConnectsCount(), 0);
  EXPECT_EQ(TopLevel("Wire.2")->ConnectsCount(), 2);
  EXPECT_EQ(TopLevel("Wire.3")->ConnectsCount(), 2);  // one written "wire.3"
  EXPECT_EQ(TopLevel("Wire.2")->FromConnects()->Count(), 0);

  // Members take glue too; a target cell need not be one of the shape's cells.
  const auto terminalGlue = Member("Group.4", 2)->FromConnects();
  ASSERT_EQ(terminalGlue->Count(), 1);
  EXPECT_EQ(terminalGlue->Item(1)->FromSheet()->Name(), "Wire.3");
  const auto pin = terminalGlue->Item(1)->ToCell();
  EXPECT_EQ(pin->Name(), "PinX");
  EXPECT_EQ(HostErrorOf([&] { pin->Result(""); }), "the shape \"Terminal.6\" has no cell \"PinX\"");
}

TEST_F(InProcessHost, CellsReadAsNumbersAndTexts) {
  const auto resistor = TopLevel("Resistor.1");
  const auto junction = Member("Group.4", 1);
  const struct {
    std::shared_ptr<Shape> shape;
    const char* cell;
    double number;
    const char* text;
  } cases[] = {
      {resistor, "Prop.Value", 0.25, "0.25"},
      {resistor, "Prop.Offset", 0.5, " 0.5"},
      {resistor, "Geometry1.X1", 0, "0"},
      {resistor, "Prop.Sum", 0.30000000000000004, "0.30000000000000004"},
      {resistor, "Prop.Big", 1e21, "1e+21"},
      {resistor, "Connections.X2", 20, "20"},      // fraction 1 of width 20
      {resistor, "Connections.Y1", 4, "4"},        // fraction 0.5 of height 8
      {junction, "Connections.Y1", 0.25, "0.25"},  // no size: the fraction itself
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(c.shape->CellExists(c.cell, 0)) << c.cell;
    EXPECT_EQ(c.shape->Cells(c.cell)->Result(""), c.number) << c.cell;
    EXPECT_EQ(c.shape->Cells(c.cell)->ResultStr(""), c.text) << c.cell;
  }

  const auto label = resistor->Cells("Prop.Label");
  EXPECT_EQ(label->ResultStr(""), "ten k");
  EXPECT_EQ(HostErrorOf([&] { label->Result(""); }),
            "the cell \"Prop.Label\" of the shape \"Resistor.1\" holds the text \"ten k\", which "
            "is not a number");

  for (const char* absent : {"prop.value", "Connections.X3", "Connections.X0", "Connections.X"}) {
    EXPECT_FALSE(resistor->CellExists(absent, 0)) << absent;
  }
  EXPECT_EQ(HostErrorOf([&] { resistor->Cells("Nope"); }),
            "the shape \"Resistor.1\" has no cell \"Nope\"");
}

TEST_F(InProcessHost, SelectionKeepsOrderWithoutRepeats) {
  const auto window = app->ActiveWindow();
  EXPECT_THAT(Names(*window->Selection()), ElementsAre("Wire.2", "Resistor.1"));  // stored

  const auto before = window->Selection();
  window->Select(*TopLevel("Wire.3"), SelectAction::kSelect);
  window->Select(*TopLevel("Wire.2"), SelectAction::kSelect);  // already selected: stays in place
  EXPECT_THAT(Names(*before), ElementsAre("Wire.2", "Resistor.1"));  // a snapshot
  EXPECT_THAT(Names(*window->Selection()), ElementsAre("Wire.2", "Resistor.1", "Wire.3"));

  window->Select(*TopLevel("Wire.2"), SelectAction::kDeselect);
  window->Select(*TopLevel("Group.4"), SelectAction::kDeselect);  // not selected: no change
  window->Select(*Member("Group.4", 1), SelectAction::kSelect);   // a member can be selected too
  EXPECT_THAT(app->SelectedNames(), ElementsAre("Resistor.1", "Wire.3", "Junction.5"));
  EXPECT_EQ(window->Selection()->Item(3).get(), Member("Group.4", 1).get());

  EXPECT_EQ(HostErrorOf([&] { window->Select(*TopLevel("Wire.2"), static_cast<SelectAction>(3)); }),
            "the selection action 3 is not supported (1 removes, 2 adds)");
  window->DeSelectAll();
  EXPECT_EQ(window->Selection()->Count(), 0);
}

TEST_F(InProcessHost, SelectRefusesShapesFromElsewhere) {
  const auto window = app->ActiveWindow();
  const auto other = OpenDrawingFile(kHostDrawing);
  const auto foreign = other->ActivePage()->Shapes()->Item(1);
  EXPECT_EQ(HostErrorOf([&] { window->Select(*foreign, SelectAction::kSelect); }),
            "the shape \"Resistor.1\" is not in the document \"Host sample\" shown in this window");

  ASSERT_TRUE(app->SetActivePage("Page-2"));
  const auto onPage2 = app->ActivePage()->Shapes()->Item(1);
  ASSERT_TRUE(app->SetActivePage("Page-1"));
  EXPECT_EQ(HostErrorOf([&] { window->Select(*onPage2, SelectAction::kSelect); }),
            "the shape \"Resistor.1\" is not on the page \"Page-1\" shown in this window");
}

TEST_F(InProcessHost, CommandLineControls) {
  EXPECT_TRUE(app->SelectTopLevel({"wire.3", "Resistor.1", "Wire.3"}));
  EXPECT_THAT(app->SelectedNames(), ElementsAre("Wire.3", "Resistor.1"));
  EXPECT_FALSE(app->SelectTopLevel({"Wire.2", "Junction.5"}));  // a member: nothing changes
  EXPECT_THAT(app->SelectedNames(), ElementsAre("Wire.3", "Resistor.1"));
  app->SelectAllTopLevel();
  EXPECT_THAT(app->SelectedNames(), ElementsAre("Resistor.1", "Wire.2", "Wire.3", "Group.4"));

  EXPECT_TRUE(app->SetActivePage("page-1"));  // the same page: the selection stays
  EXPECT_EQ(app->SelectedNames().size(), 4u);
  EXPECT_FALSE(app->SetActivePage("Page-9"));
  EXPECT_TRUE(app->SetActivePage("PAGE-2"));
  EXPECT_TRUE(app->SelectedNames().empty());
  const auto shapes = app->ActivePage()->Shapes();
  EXPECT_EQ(shapes->Count(), 1);
  EXPECT_EQ(shapes->Item(1)->Text(), "the same name on another page");

  app->SetScreenupdating(false);
  EXPECT_FALSE(app->Screenupdating());
  app->SetScreenupdating(true);
  EXPECT_TRUE(app->Screenupdating());
  EXPECT_EQ(app->ScreenupdatingChanges(), 2);
}

TEST_F(InProcessHost, HandedOutObjectsOutliveTheApplication) {
  const auto glued = TopLevel("Resistor.1")->FromConnects();
  const auto cell = TopLevel("Resistor.1")->Cells("Prop.Value");
  app.reset();
  EXPECT_EQ(glued->Item(1)->FromSheet()->Name(), "Wire.3");
  EXPECT_EQ(cell->Result(""), 0.25);
}

// Many selection changes through a large drawing, checked against a plain model of the
// selection (removals leave holes that are squeezed out along the way).
TEST(InProcessHostSelection, StaysRightThroughManyChanges) {
  DrawingData drawing;
  drawing.name = "many";
  drawing.pages.push_back(Page("P", {}));
  const int count = 2000;
  for (int i = 0; i < count; ++i)
    drawing.pages[0].shapes.push_back(Named("S." + std::to_string(i)));
  InProcessApplication app;
  app.Open(std::move(drawing));
  const auto shapes = app.ActivePage()->Shapes();
  const auto window = app.ActiveWindow();

  std::vector<std::string> expected;
  for (int i = 1; i <= count; ++i) {
    window->Select(*shapes->Item(i), SelectAction::kSelect);
    expected.push_back("S." + std::to_string(i - 1));
  }
  for (int i = 1; i <= count; ++i) {
    if (i % 3 != 0) window->Select(*shapes->Item(i), SelectAction::kDeselect);
  }
  std::erase_if(expected,
                [](const std::string& name) { return std::stoi(name.substr(2)) % 3 != 2; });
  for (int i = 1; i <= 10; ++i) {
    window->Select(*shapes->Item(i), SelectAction::kSelect);  // shapes 3, 6, 9 are already in
    if (i % 3 != 0) expected.push_back("S." + std::to_string(i - 1));
  }
  EXPECT_EQ(app.SelectedNames(), expected);
  EXPECT_EQ(window->Selection()->Count(), static_cast<int>(expected.size()));
}

}  // namespace
}  // namespace drafton
