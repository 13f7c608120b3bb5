#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "model/compact_text.h"
#include "model/keyed_collection.h"

// The in-memory picture of one circuit during one run. Counts and node numbers are 32-bit
// so that drawings beyond 32,767 shapes work.
namespace tw {

// One wire (a shape glued to other shapes), or the node identity of a short shape.
struct Node {
  std::string shapeName;
  // The wire's label; most wires carry none.
  CompactText shapeText;
  std::int32_t internalNodeNum = 0;
};

// The name of a connection point (a cell's name, "Connections.X1"). Elements share a
// handful of such names, so each is kept once per run in the Circuit and a pin holds only
// where it lies: 8 bytes instead of a string's 32.
class PointName {
 public:
  PointName() = default;
  const std::string& Text() const { return *text_; }
  // Names from one Circuit are one text each; names from two compare as texts.
  friend bool operator==(PointName a, PointName b) {
    return a.text_ == b.text_ || *a.text_ == *b.text_;
  }

 private:
  friend class PointNames;
  explicit PointName(const std::string* text) : text_(text) {}
  static const std::string kEmpty;
  const std::string* text_ = &kEmpty;
};

// Each connection-point name once. Set nodes keep their place, also when the set (or the
// Circuit holding it) is moved, so the names handed out last as long as their owner.
class PointNames {
 public:
  PointName Intern(const std::string& text);

 private:
  // Runs meet a handful of names, asked once per pin: up to kScanned of them are found by
  // comparing, without hashing the text.
  static constexpr std::size_t kScanned = 8;
  std::unordered_set<std::string> texts_;
  std::vector<const std::string*> first_;
};

// One glue of an element: the shape glued to it and the element's connection point where
// it is glued.
struct Pin {
  std::string gluedShape;
  PointName connectionPoint;
  // The glued shape's place, which finds its records without hashing its name.
  Place gluedPlace = kNoPlace;
  // The place only speeds lookups: it names the same shape as gluedShape.
  bool operator==(const Pin& other) const {
    return gluedShape == other.gluedShape && connectionPoint == other.connectionPoint;
  }
};

// One circuit element shape.
struct Component {
  // The text as the shape holds it; no step reads it after collection splits it.
  CompactText shapeText;
  std::string shapeName;
  std::string shapeDesignation;
  std::string shapeValue;
  // Where the marker ("SP", "DC" or "AC") that collection appended to shapeValue starts,
  // or npos. Values are split only there, never at the user's own letters; a step that
  // rewrites the value resets it.
  std::string::size_type markerAt = std::string::npos;
  // The number of distinct connection points the element's kind needs glued (0: no
  // known number), for the partly-glued check of error checking.
  std::int32_t neededPoints = 0;
  // The connection points the shape has (Connections.X1 ... Xn): each is a terminal, and
  // one glued to nothing still gets a node of its own.
  std::int32_t pointCount = 0;
  // The device table's id of the element's kind (devices::DeviceId; 0 where the shape
  // names none, as native drawings' shapes do).
  std::uint16_t device = 0;
  // Words of the label that are neither designation nor value (draw.io drawings), written
  // in a comment line above the record.
  CompactText comment;
  // In the order the host lists the connections, then sorted by connection point.
  std::vector<Pin> pins;
  // The internal node numbers of the element's terminals, in the order the record
  // writes them.
  std::vector<std::int32_t> terminals;

  // Stable sort of the pins by connection-point name (UTF-16 ordinal).
  void SortPinsByConnectionPoint();
  // The upper half of a split potentiometer keeps the second and third terminals.
  void KeepUpperHalfTerminals();
};

// A shape (or two pins of one element at the same point) that joins every shape glued to
// it into one electrical node.
struct ShortCircuit {
  std::string shapeName;
  std::vector<std::string> gluedShapes;
  // The places of the shape and of gluedShapes, for lookups. gluedPlaces may be shorter
  // than gluedShapes (entries added by name only); PlaceOfGlued answers kNoPlace for those.
  Place shapePlace = kNoPlace;
  std::vector<Place> gluedPlaces;

  void AddGlued(std::string name, Place place);
  Place PlaceOfGlued(std::size_t k) const {
    return k < gluedPlaces.size() ? gluedPlaces[k] : kNoPlace;
  }
};

// One electrical node and the name under which the netlist writes it.
struct NodeMap {
  // The netlist name of a node that none of the naming steps has named yet.
  static constexpr const char* kUnnamed = "-1";

  std::int32_t internalNodeNum = 0;
  std::string netlistName = kUnnamed;
};

// The key of a nodeMaps entry: the number in decimal after one leading blank.
std::string NodeMapKey(std::int32_t internalNodeNum);

// The four keyed collections. Iterating a collection while adding to it must go by
// index up to a count taken beforehand (a walk need not meet the records added during it).
struct Circuit {
  KeyedCollection<Component> components;
  KeyedCollection<ShortCircuit> shortCircuits;
  KeyedCollection<Node> nodes;
  KeyedCollection<NodeMap> nodeMaps;
  // The connection-point names the pins of components point into.
  PointNames points;
  // The nodes made for terminals glued to nothing (NC_<designation>_<pin>), with the
  // shape of each, in the order they were made: the partly glued warning lists them.
  struct UnconnectedNode {
    std::string shapeName;
    std::string nodeName;
  };
  std::vector<UnconnectedNode> unconnectedNodes;
  // What the run read by its own rules rather than as drawn (draw.io: a connection the
  // reader made, a label read as a description, how many labels each rule read), for
  // `-v` and the completion dialog. `shapeName` is empty for a line about the whole list.
  struct ReadingNote {
    std::string shapeName;
    std::string text;
  };
  std::vector<ReadingNote> readingNotes;
  // The elements of a kind that needs a value whose labels give none, by shape name,
  // noted whether or not error checking asks about them: a simulation refuses them.
  std::vector<std::string> valuelessShapes;

  // The NodeMap of a node number, or nullptr. Numbers are issued from 1 together with their
  // NodeMaps, so number n is normally the n-th entry; the keyed lookup is the fallback.
  NodeMap* FindNodeMap(std::int32_t internalNodeNum) const;

  // The names in points stay: they are few, and a view of one may still be held.
  void Clear();
};

}  // namespace tw
