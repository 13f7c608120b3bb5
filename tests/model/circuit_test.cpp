#include <gtest/gtest.h>

#include "model/circuit.h"

namespace tw {
namespace {

std::vector<std::string> Pins(const Component& c, bool conPts) {
  std::vector<std::string> out;
  for (int i = 1; i <= c.iConnectionCount; ++i)
    out.push_back(conPts ? c.GetConPt(i) : c.GetNode(i));
  return out;
}

Component WithPins(const std::vector<std::pair<std::string, std::string>>& pins) {
  Component c;
  int i = 0;
  for (const auto& [conPt, node] : pins) {
    ++i;
    c.AddNode(i, node);
    c.AddConPt(i, conPt);
  }
  return c;
}

TEST(Component, NewRecordHasTheSentinelAndNoPins) {
  Component c;
  EXPECT_EQ(c.iConnectionCount, 0);
  EXPECT_EQ(c.iResNodeCount, 0);
  EXPECT_EQ(c.GetConPt(0), "A");
  c.SortByConPt();
  EXPECT_EQ(c.GetConPt(0), "A");
  EXPECT_THROW(c.GetNode(1), std::out_of_range);
}

TEST(Component, AddMethodsSizeTheirListToTheIndex) {
  Component c;
  c.AddNode(1, "a");
  c.AddNode(2, "b");
  c.AddNode(1, "c");
  EXPECT_EQ(c.iConnectionCount, 1);
  EXPECT_EQ(c.GetNode(1), "c");
  EXPECT_THROW(c.GetNode(2), std::out_of_range);

  c.AddConPt(3, "x");
  EXPECT_EQ(c.iConnectionCount, 1);
  EXPECT_EQ(c.GetConPt(0), "A");
  EXPECT_EQ(c.GetConPt(1), "");
  EXPECT_EQ(c.GetConPt(2), "");
  EXPECT_EQ(c.GetConPt(3), "x");

  c.AddResNode(2, 9);
  EXPECT_EQ(c.iResNodeCount, 2);
  EXPECT_EQ(c.GetResNode(1), 0);
  EXPECT_EQ(c.GetResNode(2), 9);
}

TEST(Component, SortByConPtIsOrdinalAndStable) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> pins;
    std::vector<std::string> conPts, nodes;
  };
  const Case cases[] = {
      {{{"Connections.X2", "W2"}, {"Connections.X1", "W1"}, {"Connections.X10", "W10"}},
       {"Connections.X1", "Connections.X10", "Connections.X2"},
       {"W1", "W10", "W2"}},
      {{{"X2", "first"}, {"X1", "a"}, {"X2", "second"}, {"X1", "b"}},
       {"X1", "X1", "X2", "X2"},
       {"a", "b", "first", "second"}},
      // Case-sensitive: capitals sort before small letters, "A" sentinel changes nothing.
      {{{"b", "W1"}, {"B", "W2"}, {"0", "W3"}}, {"0", "B", "b"}, {"W3", "W2", "W1"}},
      {{{"X1", "only"}}, {"X1"}, {"only"}},
  };
  for (const auto& c : cases) {
    Component comp = WithPins(c.pins);
    comp.SortByConPt();
    EXPECT_EQ(Pins(comp, true), c.conPts);
    EXPECT_EQ(Pins(comp, false), c.nodes);
    EXPECT_EQ(comp.GetConPt(0), "A");
  }
}

TEST(Component, ModPotNodeDropsTheFirstTerminal) {
  Component c;
  c.AddResNode(1, 4);
  c.AddResNode(2, 7);
  c.AddResNode(3, 9);
  c.ModPotNode();
  EXPECT_EQ(c.iResNodeCount, 2);
  EXPECT_EQ(c.GetResNode(1), 7);
  EXPECT_EQ(c.GetResNode(2), 9);
  EXPECT_THROW(c.GetResNode(3), std::out_of_range);
}

TEST(ShortCCT, AddNodeFollowsTheSizingRule) {
  ShortCCT s;
  s.AddNode(1, "W1");
  s.AddNode(2, "W2");
  EXPECT_EQ(s.iConnectionCount, 2);
  s.AddNode(1, "W3");
  EXPECT_EQ(s.iConnectionCount, 1);
  EXPECT_EQ(s.GetNode(1), "W3");
}

TEST(NodeMap, StartsUnnamedAndIsKeyedWithALeadingBlank) {
  NodeMap m;
  EXPECT_EQ(m.iUserNodeNum, "-1");
  EXPECT_EQ(m.iInternalNodeNum, 0);
  EXPECT_EQ(NodeMapKey(12), " 12");
}

TEST(KeyedCollection, KeysIgnoreLetterCaseAndOrderIsInsertion) {
  KeyedCollection<Node> nodes;
  for (const char* name : {"Wire.3", "Wire.1", "Résistor.2"}) {
    auto node = std::make_unique<Node>();
    node->ShapeName = name;
    nodes.Add(name, std::move(node));
  }
  EXPECT_THROW(nodes.Add("wire.3", std::make_unique<Node>()), std::logic_error);
  EXPECT_THROW(nodes.Add("RÉSISTOR.2", std::make_unique<Node>()), std::logic_error);
  EXPECT_EQ(nodes.Count(), 3u);
  ASSERT_NE(nodes.Find("WIRE.1"), nullptr);
  EXPECT_EQ(nodes.Find("WIRE.1")->ShapeName, "Wire.1");
  EXPECT_EQ(nodes.Find("Wire.9"), nullptr);
  std::vector<std::string> order;
  for (const auto& node : nodes) order.push_back(node.ShapeName);
  EXPECT_EQ(order, (std::vector<std::string>{"Wire.3", "Wire.1", "Résistor.2"}));
  // The stored record itself, not a copy.
  nodes.Find("wire.3")->InternalNodeNum = 5;
  EXPECT_EQ(nodes.At(0).InternalNodeNum, 5);
  nodes.Clear();
  EXPECT_EQ(nodes.Count(), 0u);
  EXPECT_FALSE(nodes.Contains("Wire.3"));
}

}  // namespace
}  // namespace tw
