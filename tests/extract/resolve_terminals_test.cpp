#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "extract/resolve_model.h"
#include "extract/resolve_nodes.h"
#include "support/run_fixture.h"

namespace tw {
namespace {

using testing::ModelBuilder;
using testing::NumberOf;
using testing::Pin;
using testing::ShownMessage;
using testing::Terminals;

class ResolveTerminals : public ::testing::Test {
 protected:
  ResolveTerminals() { Reset(); }
  void Reset() {
    run.ctx.model.Clear();
    run.messages.shown.clear();
  }
  Circuit& model() { return run.ctx.model; }
  ModelBuilder build() { return ModelBuilder(model()); }
  void Resolve() { run.Resolve(); }
  const Component& component(const std::string& name) { return *model().components.Find(name); }
  std::vector<std::int32_t> numbers(const std::vector<std::string>& shapes) {
    std::vector<std::int32_t> result;
    result.reserve(shapes.size());
    for (const auto& shape : shapes) result.push_back(NumberOf(model(), shape));
    return result;
  }

  testing::TestRun run;
};

// Wires named in `pins` are added as plain wires unless `draw` adds them first.
struct TerminalCase {
  const char* label;
  std::vector<Pin> pins;
  // May be empty; needed where wires must be joined by a short before the element is added.
  std::function<void(ModelBuilder&)> draw;
  std::vector<std::string> terminals;  // shapes whose numbers form the list
};

// Builds 19 pins on 10 points: P01 to P08 carry two wires each, P09 carries W1a alone, and P10
// carries X and Y. The zero in P01 to P09 keeps text order equal to number order, so that P10
// sorts last.
std::vector<Pin> ManyPins() {
  std::vector<Pin> pins;
  for (int p = 1; p <= 8; ++p) {
    const std::string point = "P0" + std::to_string(p);
    pins.push_back({point, "W" + std::to_string(p) + "a"});
    pins.push_back({point, "W" + std::to_string(p) + "b"});
  }
  pins.push_back({"P09", "W1a"});
  pins.push_back({"P10", "X"});
  pins.push_back({"P10", "Y"});
  return pins;
}

TEST_F(ResolveTerminals, EachConnectionPointGivesOneTerminal) {
  const std::vector<TerminalCase> cases = {
      {"one wire at each end, in point order",
       {{"Connections.X2", "W2"}, {"Connections.X1", "W1"}},
       {},
       {"W1", "W2"}},
      {"two wires at one point give one terminal",
       {{"Connections.X1", "W1"}, {"Connections.X1", "W2"}, {"Connections.X2", "W3"}},
       {},
       {"W1", "W3"}},
      {"both ends on one node give two equal terminals",
       {{"Connections.X1", "W1"}, {"Connections.X2", "W2"}},
       [](ModelBuilder& b) {
         b.Wire("W1").Wire("W2").Short("J1", {"W1", "W2"});
       },
       {"W1", "W1"}},
      {"a shared point whose node is already listed adds nothing",
       {{"Connections.X1", "W1"}, {"Connections.X2", "W2"}, {"Connections.X2", "W3"}},
       [](ModelBuilder& b) {
         b.Wire("W1").Wire("W2").Short("J1", {"W1", "W2"});
       },
       {"W1"}},
      {"a shared point on a new node adds its first pin",
       {{"Connections.X1", "W1"}, {"Connections.X2", "W2"}, {"Connections.X2", "W3"}},
       {},
       {"W1", "W2"}},
      {"many pins: shared points once, an unshared point always",
       ManyPins(),
       [](ModelBuilder& b) {
         b.Wire("W2a").Wire("X").Short("J1", {"W2a", "X"});
       },
       {"W1a", "W2a", "W3a", "W4a", "W5a", "W6a", "W7a", "W8a", "W1a"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Reset();
    auto b = build();
    if (c.draw) c.draw(b);
    for (const auto& pin : c.pins)
      if (!model().nodes.Contains(pin.shape)) b.Wire(pin.shape);
    b.Element("Block.1", "X1", "sub", c.pins);

    Resolve();

    ASSERT_TRUE(run.GoesOn());
    EXPECT_EQ(Terminals(component("Block.1")), numbers(c.terminals));
  }
}

TEST_F(ResolveTerminals, TerminalRuleFunctions) {
  Component element;
  // An empty list holds no node, so even number 0 is new.
  EXPECT_TRUE(IsNewResNode(element, 0));
  element.terminals = {4, 7};
  EXPECT_FALSE(IsNewResNode(element, 7));
  EXPECT_TRUE(IsNewResNode(element, 5));

  PointNames points;
  element.pins = {
      {"W1", points.Intern("X1")}, {"W2", points.Intern("X1")}, {"W3", points.Intern("x1")}};
  // The question is whether a pin other than the given one is at the point. For pin 0, W2 is also
  // at X1. Pin 2 is alone at x1, as X1 differs in letter case, but asked for pin 0 the same x1 is
  // found at W3.
  EXPECT_TRUE(IsSharedConPt(element, 0, "X1"));
  EXPECT_FALSE(IsSharedConPt(element, 2, "x1"));
  EXPECT_TRUE(IsSharedConPt(element, 0, "x1"));
  EXPECT_FALSE(IsSharedConPt(element, 0, "X2"));
}

TEST_F(ResolveTerminals, ThreeTerminalResistorsSplitIntoTwoHalvesAtTheEnd) {
  const std::vector<Pin> abc = {
      {"Connections.X1", "A"}, {"Connections.X2", "B"}, {"Connections.X3", "C"}};
  build()
      .Wire("A")
      .Wire("B")
      .Wire("C")
      .Element("Resistor.5", "R5", "10k", abc, "SP0.25")
      .Element("Capacitor.1", "C1", "1u", {{"Connections.X1", "A"}, {"Connections.X2", "B"}})
      .Element("Capacitor.3", "R7", "4.7k", abc);

  Resolve();

  ASSERT_TRUE(run.GoesOn());
  std::vector<std::string> order;
  for (const Component& element : model().components) order.push_back(element.shapeName);
  EXPECT_EQ(order, (std::vector<std::string>{"Resistor.5", "Capacitor.1", "Capacitor.3",
                                             "Resistor.5(2)", "Capacitor.3(2)"}));

  struct Half {
    std::string name, designation, value;
    std::vector<std::string> terminals;
  };
  const std::vector<Half> halves = {
      {"Resistor.5", "RT_R5", "{(10k*(1-0.25))+.001}", {"B", "C"}},
      {"Resistor.5(2)", "RB_R5", "{(10k*0.25)+.001}", {"A", "B"}},
      {"Capacitor.3", "RT_R7", "{(4.7k*(1-.5))+.001}", {"B", "C"}},
      {"Capacitor.3(2)", "RB_R7", "{(4.7k*.5)+.001}", {"A", "B"}},
  };
  for (const auto& half : halves) {
    SCOPED_TRACE(half.name);
    const Component& element = component(half.name);
    EXPECT_EQ(element.shapeName, half.name);
    EXPECT_EQ(element.shapeDesignation, half.designation);
    EXPECT_EQ(element.shapeValue, half.value);
    EXPECT_EQ(Terminals(element), numbers(half.terminals));
  }
  const Component& lower = component("Resistor.5(2)");
  EXPECT_EQ(lower.shapeText, "R5 10k");
  EXPECT_TRUE(lower.pins.empty());
  EXPECT_EQ(component("Capacitor.1").shapeValue, "1u");
}

// A potentiometer is split at the slider marker only, never at "SP" in the user's value.
TEST_F(ResolveTerminals, PotentiometerValuesKeepTheirOwnSpLetters) {
  const std::vector<Pin> abc = {
      {"Connections.X1", "A"}, {"Connections.X2", "B"}, {"Connections.X3", "C"}};
  build()
      .Wire("A")
      .Wire("B")
      .Wire("C")
      .Element("Resistor.1", "R1", "{RSPAN}", abc, "SP0.25")
      .Element("Resistor.2", "R2", "{RSPAN}", abc);

  Resolve();

  ASSERT_TRUE(run.GoesOn());
  // The entered value stays whole inside the new expression, braces included. Cutting at the first
  // SP would leave "{R" of it.
  EXPECT_EQ(component("Resistor.1").shapeValue, "{({RSPAN}*(1-0.25))+.001}");
  EXPECT_EQ(component("Resistor.1(2)").shapeValue, "{({RSPAN}*0.25)+.001}");
  EXPECT_EQ(component("Resistor.2").shapeValue, "{({RSPAN}*(1-.5))+.001}");
  EXPECT_EQ(component("Resistor.2(2)").shapeValue, "{({RSPAN}*.5)+.001}");
}

// pins is a count; each pin gets a point and a wire of its own, so the terminals must come to the
// same number.
struct UnsplitCase {
  const char* designation;
  const char* value;
  const char* appended;  // by collection, from the slider cell
  int pins;
  const char* resultValue;
};

TEST_F(ResolveTerminals, OtherResistorsLoseTheSliderAndOthersKeepTheirValue) {
  const std::vector<UnsplitCase> cases = {
      {"R1", "10k", "SP0.5", 2, "10k"},
      {"R2", "10k", "SP0.5", 4, "10k"},
      {"R3", "", "SP0.5", 2, ""},
      {"R4", "1k", "", 2, "1k"},
      {"R5", "1ksp0.5", "", 2, "1ksp0.5"},
      {"r6", "10k", "SP0.5", 3, "10kSP0.5"},
      {"C7", "1u", "SP0.5", 3, "1uSP0.5"},
      // The user's own letters are no marker.
      {"R8", "{RSPAN}", "", 2, "{RSPAN}"},
      {"R9", "{RSPAN}", "SP0.5", 2, "{RSPAN}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.designation);
    Reset();
    auto b = build();
    std::vector<Pin> pins;
    for (int k = 1; k <= c.pins; ++k) {
      b.Wire("W" + std::to_string(k));
      pins.push_back({"Connections.X" + std::to_string(k), "W" + std::to_string(k)});
    }
    b.Element("Resistor.1", c.designation, c.value, pins, c.appended);

    Resolve();

    const Component& element = component("Resistor.1");
    EXPECT_EQ(model().components.Count(), 1u);
    EXPECT_EQ(element.shapeDesignation, c.designation);
    EXPECT_EQ(element.shapeValue, c.resultValue);
    EXPECT_EQ(element.terminals.size(), static_cast<std::size_t>(c.pins));
  }
}

TEST_F(ResolveTerminals, LowerHalfTakesAFreeKeyWhenItsNameIsTaken) {
  build()
      .Wire("A")
      .Wire("B")
      .Wire("C")
      .Element("Pot.1", "R1", "10k",
               {{"Connections.X1", "A"}, {"Connections.X2", "B"}, {"Connections.X3", "C"}})
      .Element("Pot.1(2)", "R2", "1k", {{"Connections.X1", "A"}, {"Connections.X2", "B"}})
      .Element("POT.1(3)", "R3", "1k", {{"Connections.X1", "B"}, {"Connections.X2", "C"}});

  Resolve();

  ASSERT_TRUE(run.GoesOn());
  ASSERT_EQ(model().components.Count(), 4u);
  const Component& lower = model().components.At(3);
  EXPECT_EQ(lower.shapeName, "Pot.1(4)");
  EXPECT_EQ(lower.shapeDesignation, "RB_R1");
  EXPECT_EQ(model().components.Find("pot.1(4)"), &lower);
  EXPECT_EQ(component("Pot.1(2)").shapeDesignation, "R2");
}

TEST_F(ResolveTerminals, UnselectedWireAtAPinStopsBeforeTheSplit) {
  build()
      .Wire("A")
      .Wire("B")
      .Wire("C")
      .Element("Resistor.1", "R1", "1k", {{"Connections.X1", "A"}, {"Connections.X2", "B"}})
      .Element("Resistor.2", "R2", "1k", {{"Connections.X1", "C"}, {"Connections.X2", "Wire.7"}})
      .Element("Resistor.3", "R3", "10k",
               {{"Connections.X1", "A"}, {"Connections.X2", "B"}, {"Connections.X3", "C"}},
               "SP0.5");

  Resolve();

  EXPECT_FALSE(run.GoesOn());
  EXPECT_EQ(run.messages.shown,
            (std::vector<ShownMessage>{
                {"The following node is not connected", "Wire.7", MessageStyle::kStop, "Error"}}));
  EXPECT_EQ(Terminals(component("Resistor.1")), numbers({"A", "B"}));
  EXPECT_EQ(Terminals(component("Resistor.2")), numbers({"C"}));
  EXPECT_EQ(model().components.Count(), 3u);
  EXPECT_EQ(component("Resistor.3").shapeValue, "10kSP0.5");
}

}  // namespace
}  // namespace tw
