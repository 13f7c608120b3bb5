#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "model/circuit.h"

namespace tw {
namespace {

// Flattens one side of the pins into strings in pin order, so that a whole order is compared at
// once.
std::vector<std::string> Field(const Component& c, bool points) {
  std::vector<std::string> out;
  for (const Pin& pin : c.pins) out.push_back(points ? pin.connectionPoint.Text() : pin.gluedShape);
  return out;
}

TEST(Component, SortPinsByConnectionPointIsOrdinalAndStable) {
  using Glue = std::pair<std::string, std::string>;  // glued shape, connection point
  struct Case {
    std::vector<Glue> pins;
    std::vector<std::string> conPts, glued;
  };
  const Case cases[] = {
      {{{"W2", "Connections.X2"}, {"W1", "Connections.X1"}, {"W10", "Connections.X10"}},
       {"Connections.X1", "Connections.X10", "Connections.X2"},
       {"W1", "W10", "W2"}},
      {{{"first", "X2"}, {"a", "X1"}, {"second", "X2"}, {"b", "X1"}},
       {"X1", "X1", "X2", "X2"},
       {"a", "b", "first", "second"}},
      // Case-sensitive: capitals sort before small letters.
      {{{"W1", "b"}, {"W2", "B"}, {"W3", "0"}}, {"0", "B", "b"}, {"W3", "W2", "W1"}},
      {{{"only", "X1"}}, {"X1"}, {"only"}},
      {{}, {}, {}},
  };
  for (const auto& c : cases) {
    Circuit model;
    Component comp;
    for (const auto& [glued, point] : c.pins)
      comp.pins.push_back({glued, model.points.Intern(point)});
    comp.SortPinsByConnectionPoint();
    EXPECT_EQ(Field(comp, true), c.conPts);
    EXPECT_EQ(Field(comp, false), c.glued);
  }
}

TEST(PointNames, EachTextIsKeptOnceAndOutlivesAMoveOfItsCircuit) {
  Circuit model;
  const PointName x1 = model.points.Intern("Connections.X1");
  const PointName again = model.points.Intern(std::string("Connections.") + "X1");
  const PointName x2 = model.points.Intern("Connections.X2");
  EXPECT_EQ(&x1.Text(), &again.Text());
  EXPECT_TRUE(x1 == again);
  EXPECT_FALSE(x1 == x2);
  // Names from two runs' tables compare by their texts.
  Circuit other;
  EXPECT_TRUE(other.points.Intern("Connections.X2") == x2);
  EXPECT_FALSE(other.points.Intern("Connections.X3") == x2);
  // A pin made without a name has the empty one.
  EXPECT_EQ(Pin{}.connectionPoint.Text(), "");
  EXPECT_TRUE(Pin{}.connectionPoint == model.points.Intern(""));

  Circuit moved = std::move(model);
  EXPECT_EQ(x1.Text(), "Connections.X1");
  EXPECT_EQ(&moved.points.Intern("Connections.X1").Text(), &x1.Text());
}

TEST(Component, TheUpperHalfKeepsTheLastTwoOfThreeTerminals) {
  Component c;
  c.terminals = {4, 7, 9};
  // Changes the component in place: {4, 7, 9} loses its first entry, so the second call meets two
  // terminals and throws.
  c.KeepUpperHalfTerminals();
  EXPECT_EQ(c.terminals, (std::vector<std::int32_t>{7, 9}));
  // Only a three-terminal element is split.
  EXPECT_THROW(c.KeepUpperHalfTerminals(), std::logic_error);
}

TEST(NodeMap, StartsUnnamedAndIsKeyedWithALeadingBlank) {
  NodeMap m;
  // The name is text, so the unnamed state is the string "-1" and not a number.
  EXPECT_EQ(m.netlistName, "-1");
  EXPECT_EQ(m.internalNodeNum, 0);
  EXPECT_EQ(NodeMapKey(12), " 12");
}

TEST(KeyedCollection, KeysIgnoreLetterCaseAndOrderIsInsertion) {
  KeyedCollection<Node> nodes;
  for (const char* name : {"Wire.3", "Wire.1", "Résistor.2"}) {
    auto node = std::make_unique<Node>();
    node->shapeName = name;
    nodes.Add(name, std::move(node));
  }
  EXPECT_THROW(nodes.Add("wire.3", std::make_unique<Node>()), std::logic_error);
  // The accented capital folds as well, so this clashes with the third key although the bytes
  // differ.
  EXPECT_THROW(nodes.Add("RÉSISTOR.2", std::make_unique<Node>()), std::logic_error);
  EXPECT_EQ(nodes.Count(), 3u);
  ASSERT_NE(nodes.Find("WIRE.1"), nullptr);
  EXPECT_EQ(nodes.Find("WIRE.1")->shapeName, "Wire.1");
  EXPECT_EQ(nodes.Find("Wire.9"), nullptr);
  std::vector<std::string> order;
  for (const auto& node : nodes) order.push_back(node.shapeName);
  EXPECT_EQ(order, (std::vector<std::string>{"Wire.3", "Wire.1", "Résistor.2"}));
  // The stored record itself, not a copy.
  nodes.Find("wire.3")->internalNodeNum = 5;
  EXPECT_EQ(nodes.At(0).internalNodeNum, 5);
  nodes.Clear();
  EXPECT_EQ(nodes.Count(), 0u);
  EXPECT_FALSE(nodes.Contains("Wire.3"));
}

// Lookups fold the asked key on the fly (ASCII) or through FoldKey (other text); either way
// a key is found exactly when its folded form is stored.
TEST(KeyedCollection, LookupsMatchExactlyTheFoldedKeys) {
  KeyedCollection<Node> nodes;
  nodes.Reserve(8);
  // The order here fixes the positions expected below, from 0 for Wire.1 to 3 for A[z]@. The third
  // key ends in a byte that is no valid UTF-8 and must still be matched exactly.
  for (const char* name : {"Wire.1", "ΩMEGA", "Ab\x80", "A[z]@"})
    nodes.Add(name, std::make_unique<Node>());
  const struct {
    const char* key;
    std::size_t position;
  } cases[] = {
      {"WIRE.1", 0},
      {"wire.1", 0},
      {"Wire.", KeyedCollection<Node>::kAbsent},
      {"Wire.10", KeyedCollection<Node>::kAbsent},
      {"ωmega", 1},
      {"ΩMEGA", 1},
      {"OMEGA", KeyedCollection<Node>::kAbsent},
      {"aB\x80", 2},
      {"ab\x81", KeyedCollection<Node>::kAbsent},
      // '[' and '@' sit next to the capitals and are not letters
      {"a[Z]@", 3},
      {"a{z}`", KeyedCollection<Node>::kAbsent},
      {"", KeyedCollection<Node>::kAbsent},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(nodes.PositionOf(c.key), c.position);
    // The three lookups have to agree on each key, so none can drift from the others.
    EXPECT_EQ(nodes.Contains(c.key), c.position != KeyedCollection<Node>::kAbsent);
    EXPECT_EQ(nodes.Find(c.key) != nullptr, c.position != KeyedCollection<Node>::kAbsent);
  }
}

}  // namespace
}  // namespace tw
