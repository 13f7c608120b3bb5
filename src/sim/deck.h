#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "sim/simulation.h"

namespace tw::sim {

// ngspice writes every name in lower case; this book gives back the netlist's spelling
// and the order in which the netlist first names each node and element.
class NameBook {
 public:
  struct Entry {
    std::string written;
    std::size_t order = 0;
  };
  void AddNode(const std::string& name) { Add(nodes_, name); }
  void AddElement(const std::string& name) { Add(elements_, name); }
  const Entry* Node(const std::string& lowerName) const { return Find(nodes_, lowerName); }
  const Entry* Element(const std::string& lowerName) const { return Find(elements_, lowerName); }
  // The names as the netlist writes them, in the order it first gives them.
  std::vector<std::string> NodeNames() const { return InOrder(nodes_); }
  std::vector<std::string> ElementNames() const { return InOrder(elements_); }

 private:
  using Map = std::unordered_map<std::string, Entry>;
  static void Add(Map& map, const std::string& name);
  static const Entry* Find(const Map& map, const std::string& lowerName);
  // Each entry's order is its place: the map's own order does not count.
  static std::vector<std::string> InOrder(const Map& map) {
    std::vector<std::string> names(map.size());
    for (const auto& [key, entry] : map) names[entry.order] = entry.written;
    return names;
  }
  Map nodes_;
  Map elements_;
};

// A resistor of a plain value between two nodes: its current follows from the voltages.
struct PlainResistor {
  std::string element;
  std::string from;  // nodes, in lower case
  std::string to;
  double ohms = 0;
};

struct Deck {
  std::vector<std::string> lines;  // a title, the netlist, the analysis card, ".end"
  NameBook names;
  // For an operating point: resistors whose currents are worked out from the voltages;
  // ngspice is asked for the other elements' currents.
  std::vector<PlainResistor> plainResistors;
};

// A SPICE number with its scale ("1k", "2.2u", "1meg", "10"); nothing for anything else,
// a unit after the scale included, which ngspice is left to read.
std::optional<double> PlainNumber(std::string_view text);

// Throws SimulationError when the netlist holds a .control section: its commands (a shell
// among them) are not ours to run.
Deck BuildDeck(std::string_view netlist, const Analysis& analysis);
// BuildDeck without the names: what ngspice is given, made first so that the names can be
// made while ngspice reads the deck.
Deck BuildDeckLines(std::string_view netlist, const Analysis& analysis);
// The names of a deck's elements and nodes, as BuildDeck gives them.
NameBook NamesOf(const std::vector<std::string>& lines);

std::string LowerCase(std::string_view text);

}  // namespace tw::sim
