#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "extract/resolve_model.h"
#include "extract/resolve_nodes.h"
#include "support/run_fixture.h"

namespace tw {
namespace {

using testing::ModelBuilder;
using testing::NameOf;
using testing::ShownMessage;

class ResolveNames : public ::testing::Test {
 protected:
  ResolveNames() { Reset(); }
  void Reset() {
    run.ctx.model.Clear();
    run.messages.shown.clear();
    run.ctx.options.unnamedPrefix = "N";
  }
  Circuit& model() { return run.ctx.model; }
  ModelBuilder build() { return ModelBuilder(model()); }
  void Resolve() { run.Resolve(); }

  testing::TestRun run;
};

TEST_F(ResolveNames, OnlyTheFirstPinInPointOrderIsGrounded) {
  // The pins are given in reverse, yet W1 at X1 becomes "0". W2 then gets N1, since a grounded
  // node uses up no default number.
  build().Wire("W1").Wire("W2").Element("Ground.1", "G1", "",
                                        {{"Connections.X2", "W2"}, {"Connections.X1", "W1"}});

  Resolve();

  ASSERT_TRUE(run.GoesOn());
  EXPECT_EQ(NameOf(model(), "W1"), "0");
  EXPECT_EQ(NameOf(model(), "W2"), "N1");
}

TEST_F(ResolveNames, GroundsAreRecognisedByExactNameBeginnings) {
  // The match is a case-sensitive comparison with the start of the shape name: "Groundplane.2"
  // passes through "Ground", while " Ground.1" fails on its leading blank. W1 is the sole node and
  // has no label, so a miss shows up as N1.
  const std::map<std::string, bool> grounded = {
      {"Chassis.4", true},        {"Common ground.2", true}, {"Equi- potentiality.3", true},
      {"Ground.3", true},         {"Groundplane.2", true},   {"Earth", true},
      {"ground.3", false},        {"GROUND.3", false},       {"Groun", false},
      {"Common Ground.2", false}, {" Ground.1", false},      {"Resistor.1", false},
  };
  for (const auto& [name, isGround] : grounded) {
    SCOPED_TRACE(name);
    Reset();
    build().Wire("W1").Element(name, "G1", "", {{"Connections.X1", "W1"}});

    Resolve();

    EXPECT_EQ(NameOf(model(), "W1"), isGround ? "0" : "N1");
  }
}

TEST_F(ResolveNames, GroundBeginningsComeFromTheTextTable) {
  static constexpr StringTableEntry kTranslated[] = {
      {12, "Gehäuse"}, {13, "Masse"}, {14, "Potentialausgleich"}, {15, "Erde"}, {16, "Boden"}};
  run.ctx.table = StringTable(kTranslated);
  build()
      .Wire("W1")
      .Wire("W2")
      .Element("Masse.1", "G1", "", {{"Connections.X1", "W1"}})
      .Element("Ground.1", "G2", "", {{"Connections.X1", "W2"}});

  Resolve();

  EXPECT_EQ(NameOf(model(), "W1"), "0");
  EXPECT_EQ(NameOf(model(), "W2"), "N1");
}

// A shape left out of names is not checked.
struct LabelCase {
  const char* label;
  std::function<void(ModelBuilder&)> draw;
  std::map<std::string, std::string> names;  // shape -> netlist name of its node
};

// Default numbering starts at the count of labelled shapes plus one. X and Y on the joined A and B
// make two, so C becomes N3. A "-1" label counts too, but "-1" is also what an unnamed node holds,
// so W1 is renamed N2 and W2 gets N3.
TEST_F(ResolveNames, LabelsNameNodesAndDefaultNamesFollowTheLabelCount) {
  const std::vector<LabelCase> cases = {
      {"spaces around a label are trimmed",
       [](ModelBuilder& b) { b.Wire("W1", "  IN1  ").Wire("W2"); },
       {{"W1", "IN1"}, {"W2", "N2"}}},
      {"the later label on one node wins and both count",
       [](ModelBuilder& b) {
         b.Wire("A", "X").Wire("B", "Y").Wire("C").Short("J1", {"A", "B"});
       },
       {{"A", "Y"}, {"J1", "Y"}, {"C", "N3"}}},
      {"one label on two nodes counts twice",
       [](ModelBuilder& b) { b.Wire("W1", "IN").Wire("W2", "IN").Wire("W3"); },
       {{"W1", "IN"}, {"W2", "IN"}, {"W3", "N3"}}},
      {"a label of -1 is counted, then replaced like an unnamed node",
       [](ModelBuilder& b) { b.Wire("W1", "-1").Wire("W2"); },
       {{"W1", "N2"}, {"W2", "N3"}}},
      {"a label overrides ground",
       [](ModelBuilder& b) {
         b.Wire("W1", "VSS").Element("Ground.1", "G1", "", {{"Connections.X1", "W1"}});
       },
       {{"W1", "VSS"}}},
      {"a short shape's own text labels its node",
       [](ModelBuilder& b) { b.Wire("A").Wire("J1", "MID").Short("J1", {"A"}); },
       {{"A", "MID"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Reset();
    auto b = build();
    c.draw(b);

    Resolve();

    ASSERT_TRUE(run.GoesOn());
    for (const auto& [shape, name] : c.names) EXPECT_EQ(NameOf(model(), shape), name) << shape;
  }
}

// Tabs and line breaks around a label are blanks too.
TEST_F(ResolveNames, TrimmedLabelsAreKeptInTheNodes) {
  build().Wire("W1", " IN1 ").Wire("W2", "\tTAB ").Wire("W3", "IN\r\n").Wire("W4", "\nOUT");

  Resolve();

  ASSERT_TRUE(run.GoesOn());
  EXPECT_EQ(model().nodes.Find("W1")->shapeText, "IN1");
  EXPECT_EQ(model().nodes.Find("W2")->shapeText, "TAB");
  EXPECT_EQ(model().nodes.Find("W3")->shapeText, "IN");
  EXPECT_EQ(model().nodes.Find("W4")->shapeText, "OUT");
}

TEST_F(ResolveNames, DefaultNamesUseThePrefixAsEntered) {
  for (const std::string prefix : {"", " n_", "$N000"}) {
    SCOPED_TRACE(prefix);
    Reset();
    run.ctx.options.unnamedPrefix = prefix;
    build().Wire("W1").Wire("W2");

    Resolve();

    EXPECT_EQ(testing::MapNames(model()), (std::vector<std::string>{prefix + "1", prefix + "2"}));
  }
}

// A default name equal to a label would silently join two nodes; SPICE ignores case.
TEST_F(ResolveNames, DefaultNamesSkipNumbersWhoseNameIsALabel) {
  // With the labels n2 and N4 counting starts at 3: W2 gets N3, N4 is taken, and W4 gets N5. The
  // three labels of the last case start it at 4, where N4 is taken, so W4 gets N5.
  const std::vector<LabelCase> cases = {
      {"a label equal to the next default name",
       [](ModelBuilder& b) { b.Wire("W1", "N2").Wire("W2").Wire("W3"); },
       {{"W1", "N2"}, {"W2", "N3"}, {"W3", "N4"}}},
      {"letter case is ignored",
       [](ModelBuilder& b) { b.Wire("W1", "n2").Wire("W2").Wire("W3", "N4").Wire("W4"); },
       {{"W1", "n2"}, {"W2", "N3"}, {"W3", "N4"}, {"W4", "N5"}}},
      {"runs of taken names are all skipped",
       [](ModelBuilder& b) { b.Wire("W1", "N3").Wire("W2", "N4").Wire("W3", "N2").Wire("W4"); },
       {{"W4", "N5"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Reset();
    auto b = build();
    c.draw(b);

    Resolve();

    ASSERT_TRUE(run.GoesOn());
    for (const auto& [shape, name] : c.names) EXPECT_EQ(NameOf(model(), shape), name) << shape;
  }
}

// The message shows the label made visible and names the shape that carries it.
TEST_F(ResolveNames, LabelWithInnerBlankStops) {
  // Outer blanks are trimmed before the check, so "IN\r\n1\n" loses its last break and the inner
  // two are shown as escapes.
  const std::pair<const char*, const char*> cases[] = {
      {"  IN 1 ", "IN 1"}, {"IN\n1", "IN\\n1"}, {"IN\r\n1\n", "IN\\r\\n1"}, {"IN\t1", "IN\\t1"}};
  for (const auto& [label, shown] : cases) {
    SCOPED_TRACE(label);
    Reset();
    // W3 is illegal as well, but the run stops at W2, so one message is expected.
    build().Wire("W1", "OK").Wire("W2", label).Wire("W3", "A B");

    Resolve();

    ASSERT_FALSE(run.GoesOn());
    EXPECT_EQ(run.stop->kind, StopKind::kDrawingError);
    EXPECT_EQ(run.messages.shown,
              (std::vector<ShownMessage>{{"The following node name contains an illegal space",
                                          std::string(shown) + "\nShape \"W2\"",
                                          MessageStyle::kStop, "Error"}}));
    // W1 keeps the name set before the stop; W2 and W3 still hold "-1" because default names have
    // not been given out.
    EXPECT_EQ(testing::MapNames(model()), (std::vector<std::string>{"OK", "-1", "-1"}));
  }
}

TEST_F(ResolveNames, GroundWithoutItsWireStops) {
  // The pin at X1 is the one to ground, and its shape Wire.9 has no node. The run must stop there
  // instead of grounding W2 at X2.
  build().Wire("W2").Element("Earth.1", "G1", "",
                             {{"Connections.X2", "W2"}, {"Connections.X1", "Wire.9"}});

  Resolve();

  EXPECT_FALSE(run.GoesOn());
  EXPECT_EQ(run.messages.shown,
            (std::vector<ShownMessage>{
                {"The following node is not connected", "Wire.9", MessageStyle::kStop, "Error"}}));
}

}  // namespace
}  // namespace tw
