#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "extract/resolve_model.h"
#include "extract/resolve_nodes.h"
#include "extract/resolve_steps.h"
#include "support/run_fixture.h"

namespace tw {
namespace {

using testing::ModelBuilder;
using testing::NumberOf;
using testing::Pin;
using testing::ShownMessage;
using ShortList = std::vector<std::pair<std::string, std::vector<std::string>>>;

class ResolveNumbering : public ::testing::Test {
 protected:
  ResolveNumbering() {}
  Circuit& model() { return run.ctx.model; }
  ModelBuilder build() { return ModelBuilder(model()); }
  void Resolve() { run.Resolve(); }

  testing::TestRun run;
};

// One element's pins and the joins expected from them. shorts is compared as a whole, so the order
// of the shorts and of their members counts.
struct SharedPointCase {
  const char* label;
  std::vector<Pin> pins;
  std::vector<std::string> shortShapes;         // short shapes of the drawing, each with member J
  ShortList shorts;                             // every short after resolution
  std::vector<std::vector<std::string>> nodes;  // shapes that share a number
};

TEST_F(ResolveNumbering, PinsAtOnePointAreJoinedPairByPair) {
  const std::vector<SharedPointCase> cases = {
      {"two wires at one point",
       {{"Connections.X1", "W1"}, {"Connections.X1", "W2"}, {"Connections.X2", "W3"}},
       {},
       {{"W1", {"W2"}}},
       {{"W1", "W2"}, {"W3"}}},
      {"three wires at one point: pairs (1,2) (1,3) (2,3)",
       {{"Connections.X1", "W1"}, {"Connections.X1", "W2"}, {"Connections.X1", "W3"}},
       {},
       {{"W1", {"W2", "W3"}}, {"W2", {"W3"}}},
       {{"W1", "W2", "W3"}}},
      {"pins sorted by point first",
       {{"Connections.X2", "W1"},
        {"Connections.X1", "W2"},
        {"Connections.X2", "W3"},
        {"Connections.X1", "W4"}},
       {},
       {{"W2", {"W4"}}, {"W1", {"W3"}}},
       {{"W2", "W4"}, {"W1", "W3"}}},
      {"lower pin is a short shape: the other pin joins its members",
       {{"Connections.X1", "T1"}, {"Connections.X1", "W2"}},
       {"T1"},
       {{"T1", {"J", "W2"}}},
       {{"T1", "J", "W2"}}},
      {"one wire at two points, each shared: its short grows",
       {{"Connections.X1", "W1"},
        {"Connections.X1", "W2"},
        {"Connections.X2", "W1"},
        {"Connections.X2", "W3"}},
       {},
       {{"W1", {"W2", "W3"}}},
       {{"W1", "W2", "W3"}}},
      {"points differing in letter case are not shared",
       {{"Connections.X1", "W1"}, {"connections.x1", "W2"}},
       {},
       {},
       {{"W1"}, {"W2"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    run.ctx.model.Clear();
    auto b = build();
    b.Wire("J");
    for (const auto& shape : c.shortShapes) b.Short(shape, {"J"});
    for (const auto& pin : c.pins)
      if (!model().nodes.Contains(pin.shape)) b.Wire(pin.shape);
    b.Element("Resistor.1", "R1", "1k", c.pins);

    Resolve();

    ASSERT_TRUE(run.GoesOn());
    EXPECT_EQ(testing::Shorts(model()), c.shorts);
    std::set<std::int32_t> groupNumbers;
    for (const auto& group : c.nodes) {
      const std::int32_t number = NumberOf(model(), group.front());
      for (const auto& shape : group) EXPECT_EQ(NumberOf(model(), shape), number) << shape;
      EXPECT_TRUE(groupNumbers.insert(number).second) << group.front() << " joined another node";
    }
  }
}

// Elements with many pins take the grouped path: the first wire at a point gets the
// point's other wires and the second one's short is made empty, where the pairwise loop
// makes it, so that every short keeps its place in the walk.
TEST_F(ResolveNumbering, ManyPinsGiveTheSameShortsAsFewPins) {
  for (const int points : {2, 7}) {
    SCOPED_TRACE(points);
    run.ctx.model.Clear();
    auto b = build();
    std::vector<Pin> pins;
    ShortList expected;
    // Glued point by point backwards and interleaved, so that sorting must regroup them.
    for (int w = 0; w < 3; ++w) {
      for (int p = points; p >= 1; --p) {
        const std::string wire = "W" + std::to_string(p) + "_" + std::to_string(w);
        b.Wire(wire);
        pins.push_back({"Connections.X" + std::string(1, static_cast<char>('A' + p)), wire});
      }
    }
    for (int p = 1; p <= points; ++p) {
      const std::string w = "W" + std::to_string(p) + "_";
      expected.push_back({w + "0", {w + "1", w + "2"}});
      if (pins.size() > static_cast<std::size_t>(resolve::kPairwisePinLimit)) {
        expected.push_back({w + "1", {}});
      } else {
        expected.push_back({w + "1", {w + "2"}});
      }
    }
    b.Element("Block.1", "X1", "sub", pins);

    Resolve();

    EXPECT_EQ(testing::Shorts(model()), expected);
    for (int p = 1; p <= points; ++p) {
      const std::string w = "W" + std::to_string(p) + "_";
      EXPECT_EQ(NumberOf(model(), w + "0"), NumberOf(model(), w + "2"));
    }
    const auto& block = *model().components.Find("Block.1");
    EXPECT_EQ(block.terminals.size(), static_cast<std::size_t>(points));
  }
}

struct NumberingCase {
  const char* label;
  std::vector<std::pair<std::string, std::vector<std::string>>> shorts;
  std::vector<std::string> wires;  // in nodes order, before the short shapes' own Nodes
  std::map<std::string, std::int32_t> numbers;
  // Numbers handed out, including those that no shape holds after a merge.
  std::size_t nodeMaps;
};

TEST_F(ResolveNumbering, ShortsMergeGroupsAndTheLastNumberedMemberWins) {
  const std::vector<NumberingCase> cases = {
      {"a short's members and own shape share a fresh number",
       {{"J1", {"A", "B"}}},
       {"A", "B", "C"},
       {{"J1", 1}, {"A", 1}, {"B", 1}, {"C", 2}},
       2},
      {"an unnumbered own shape takes the probe's number",
       {{"J1", {"A"}}, {"J2", {"B", "A"}}},
       {"A", "B"},
       {{"J1", 1}, {"A", 1}, {"J2", 1}, {"B", 1}},
       1},
      {"a numbered own shape discards the probe, then the member's group wins",
       {{"J1", {"A"}}, {"J2", {"B"}}, {"A", {"B"}}},
       {"A", "B"},
       {{"J1", 2}, {"A", 2}, {"J2", 2}, {"B", 2}},
       2},
      {"the last numbered member wins and earlier groups are renumbered everywhere",
       {{"J1", {"A"}}, {"J2", {"B"}}, {"J3", {"C"}}, {"J4", {"A", "C", "B"}}},
       {"A", "B", "C", "D"},
       {{"J1", 2}, {"A", 2}, {"J2", 2}, {"B", 2}, {"J3", 2}, {"C", 2}, {"J4", 2}, {"D", 4}},
       4},
      {"a large group renumbered into a small one keeps growing under the new number",
       {{"J1", {"A1", "A2", "A3", "A4", "A5"}},
        {"J2", {"B"}},
        {"J3", {"A1", "B"}},
        {"J4", {"D", "A3"}},
        {"J5", {"E"}},
        {"J6", {"E", "D"}}},
       {"A1", "A2", "A3", "A4", "A5", "B", "D", "E"},
       {{"J1", 2},
        {"A1", 2},
        {"A5", 2},
        {"B", 2},
        {"J3", 2},
        {"D", 2},
        {"J4", 2},
        {"J5", 2},
        {"E", 2},
        {"J6", 2}},
       3},
      {"a short listing its own shape changes nothing",
       {{"J1", {"J1", "A"}}},
       {"A"},
       {{"J1", 1}, {"A", 1}},
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    run.ctx.model.Clear();
    auto b = build();
    for (const auto& wire : c.wires) b.Wire(wire);
    for (const auto& [name, members] : c.shorts) b.Short(name, members);

    Resolve();

    ASSERT_TRUE(run.GoesOn());
    for (const auto& [shape, number] : c.numbers)
      EXPECT_EQ(NumberOf(model(), shape), number) << shape;
    EXPECT_EQ(model().nodeMaps.Count(), c.nodeMaps);
  }
}

TEST_F(ResolveNumbering, OrphanedNumberStillTakesADefaultName) {
  run.ctx.options.unnamedPrefix = "N";
  build()
      .Wire("A")
      .Wire("B")
      .Wire("C")
      .Wire("D")
      .Short("J1", {"A"})
      .Short("J2", {"B"})
      .Short("J3", {"B", "A"})
      .Element("Resistor.1", "R1", "1k", {{"Connections.X1", "A"}, {"Connections.X2", "C"}})
      .Element("Resistor.2", "R2", "1k", {{"Connections.X1", "C"}, {"Connections.X2", "D"}});

  Resolve();

  EXPECT_EQ(testing::MapNames(model()), (std::vector<std::string>{"N1", "N2", "N3", "N4"}));
  EXPECT_EQ(NumberOf(model(), "B"), 1);
  EXPECT_EQ(NumberOf(model(), "J2"), 1);
  EXPECT_EQ(testing::NameOf(model(), "A"), "N1");
  EXPECT_EQ(testing::NameOf(model(), "C"), "N3");
  EXPECT_EQ(testing::NameOf(model(), "D"), "N4");
}

TEST_F(ResolveNumbering, PlainWiresAreNumberedInNodesOrderAfterTheShorts) {
  build()
      .Wire("W1")
      .Wire("W2")
      .Wire("W3")
      .Short("J1", {"W3"})
      .Element("Resistor.1", "R1", "1k", {{"Connections.X1", "W1"}, {"Connections.X2", "W2"}})
      .Element("Resistor.2", "R2", "1k", {{"Connections.X1", "W2"}, {"Connections.X2", "W3"}});

  Resolve();

  EXPECT_EQ(NumberOf(model(), "W3"), 1);
  EXPECT_EQ(NumberOf(model(), "W1"), 2);
  EXPECT_EQ(NumberOf(model(), "W2"), 3);
  EXPECT_EQ(testing::Terminals(*model().components.Find("Resistor.2")),
            (std::vector<std::int32_t>{3, 1}));
}

// textId is looked up in the run's own table, so the test does not repeat the wording; detail is
// the name of the missing shape.
struct ShortFailureCase {
  const char* label;
  int textId;
  std::string detail;
};

TEST_F(ResolveNumbering, ShapesMissingFromNodesStopTheMerge) {
  const std::vector<ShortFailureCase> cases = {
      {"a member before the first numbered one", text_id::kNotGlued, "Gone.1"},
      {"a member after the probe found a number", text_id::kNotGlued, "Gone.2"},
      {"the own shape of a synthetic short", text_id::kNotConnected, "Loose.1"},
      {"a missing member is found before a missing own shape", text_id::kNotGlued, "Gone.3"},
  };
  const std::vector<std::function<void(ModelBuilder&)>> drawings = {
      [](ModelBuilder& b) {
        b.Wire("A").Short("J1", {"Gone.1", "A"});
      },
      [](ModelBuilder& b) {
        b.Wire("A").Short("J1", {"A"}).Short("J2", {"A", "Gone.2"});
      },
      [](ModelBuilder& b) {
        b.Wire("A").Element("Resistor.1", "R1", "1k",
                            {{"Connections.X1", "Loose.1"}, {"Connections.X1", "A"}});
      },
      [](ModelBuilder& b) {
        b.Wire("A").Element("Resistor.1", "R1", "1k",
                            {{"Connections.X1", "Loose.2"}, {"Connections.X1", "Gone.3"}});
      },
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].label);
    testing::TestRun fresh;
    ModelBuilder b(fresh.ctx.model);
    drawings[i](b);

    fresh.Resolve();

    ASSERT_FALSE(fresh.GoesOn());
    EXPECT_EQ(fresh.stop->kind, StopKind::kDrawingError);
    const ShownMessage expected{fresh.ctx.table.Get(cases[i].textId), cases[i].detail,
                                MessageStyle::kStop, "Error"};
    EXPECT_EQ(fresh.messages.shown, std::vector<ShownMessage>{expected});
    for (const NodeMap& map : fresh.ctx.model.nodeMaps) EXPECT_EQ(map.netlistName, "-1");
  }
}

TEST_F(ResolveNumbering, NumbersMadeBeforeAFailureStayInTheNodes) {
  build().Wire("A").Wire("B").Short("J1", {"A"}).Short("J2", {"B", "A", "Gone"});

  Resolve();

  ASSERT_FALSE(run.GoesOn());
  EXPECT_EQ(run.messages.shown.at(0).prompt, "The highlighted shapes are not glued correctly.");
  EXPECT_EQ(run.messages.shown.at(0).detail, "Gone");
  EXPECT_EQ(NumberOf(model(), "J1"), 1);
  EXPECT_EQ(NumberOf(model(), "J2"), 1);
  EXPECT_EQ(NumberOf(model(), "B"), 1);
  EXPECT_EQ(model().nodeMaps.Count(), 1u);
}

}  // namespace
}  // namespace tw
