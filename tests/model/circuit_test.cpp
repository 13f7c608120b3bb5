#include <gtest/gtest.h>

#include "model/circuit.h"

namespace tw {
namespace {

std::vector<std::string> Field(const Component& c, bool points) {
  std::vector<std::string> out;
  for (const Pin& pin : c.pins) out.push_back(points ? pin.connectionPoint : pin.gluedShape);
  return out;
}

TEST(Component, SortPinsByConnectionPointIsOrdinalAndStable) {
  struct Case {
    std::vector<Pin> pins;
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
    Component comp;
    comp.pins = c.pins;
    comp.SortPinsByConnectionPoint();
    EXPECT_EQ(Field(comp, true), c.conPts);
    EXPECT_EQ(Field(comp, false), c.glued);
  }
}

TEST(Component, TheUpperHalfKeepsTheLastTwoOfThreeTerminals) {
  Component c;
  c.terminals = {4, 7, 9};
  c.KeepUpperHalfTerminals();
  EXPECT_EQ(c.terminals, (std::vector<std::int32_t>{7, 9}));
  // Only a three-terminal element is split.
  EXPECT_THROW(c.KeepUpperHalfTerminals(), std::logic_error);
}

TEST(NodeMap, StartsUnnamedAndIsKeyedWithALeadingBlank) {
  NodeMap m;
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

}  // namespace
}  // namespace tw
