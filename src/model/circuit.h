#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/keyed_collection.h"

// The in-memory picture of one circuit during one run. Counts, indexes and node numbers
// are 32-bit so that drawings beyond 32,767 shapes work; lists keep an entry 0 that is
// not content, and callers read entries 1..count.
namespace tw {

// One wire (a shape glued to other shapes), or the node identity of a short shape.
struct Node {
  std::string ShapeName;
  std::string ShapeText;
  std::int32_t InternalNodeNum = 0;
};

// One circuit element shape.
class Component {
 public:
  std::string szShapeText;
  std::string szShapeName;
  std::string szShapeDesignation;
  std::string szShapeValue;
  // Where the marker ("SP", "DC" or "AC") that collection appended to szShapeValue
  // starts, or npos. Values are split only there, never at the user's own letters; a
  // step that rewrites the value resets it.
  std::string::size_type MarkerAt = std::string::npos;
  // The number of distinct connection points the element's kind needs glued (0: no
  // known number), for the partly-glued check of error checking.
  std::int32_t NeededPoints = 0;
  std::int32_t iConnectionCount = 0;
  std::int32_t iResNodeCount = 0;

  // Each Add method sizes its list to indexes 0..i (dropping entries above i) and stores
  // the value at i; AddNode and AddResNode set their count to i.
  void AddNode(std::int32_t i, const std::string& szName);
  void AddResNode(std::int32_t i, std::int32_t iResNodeNum);
  void AddConPt(std::int32_t i, const std::string& szName);

  const std::string& GetConPt(std::int32_t i) const;
  const std::string& GetNode(std::int32_t i) const;
  std::int32_t GetResNode(std::int32_t i) const;

  // Stable sort of pins 1..iConnectionCount by connection-point name (UTF-16 ordinal).
  void SortByConPt();
  // Drops the first terminal of a three-terminal list.
  void ModPotNode();

 private:
  std::vector<std::string> szNodes;
  std::vector<std::string> szConPts{"A"};
  std::vector<std::int32_t> iResNodes;
};

// A shape that joins every shape glued to it into one electrical node.
class ShortCCT {
 public:
  std::string szShapeName;
  std::int32_t iConnectionCount = 0;

  void AddNode(std::int32_t i, const std::string& szName);
  const std::string& GetNode(std::int32_t i) const;

 private:
  std::vector<std::string> szNodes;
};

// One electrical node and the name under which the netlist writes it.
struct NodeMap {
  std::int32_t iInternalNodeNum = 0;
  std::string iUserNodeNum = "-1";
};

// The key of a NodeMaps entry: the number in decimal after one leading blank.
std::string NodeMapKey(std::int32_t internalNodeNum);

// The four keyed collections. Iterating a collection while adding to it must go by
// index up to a count taken beforehand (adding may move records' slots, not records).
struct Circuit {
  KeyedCollection<Component> Components;
  KeyedCollection<ShortCCT> ShortCircuits;
  KeyedCollection<Node> Nodes;
  KeyedCollection<NodeMap> NodeMaps;

  void Clear();
};

}  // namespace tw
