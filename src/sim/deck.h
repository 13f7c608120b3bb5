#pragma once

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

 private:
  using Map = std::unordered_map<std::string, Entry>;
  static void Add(Map& map, const std::string& name);
  static const Entry* Find(const Map& map, const std::string& lowerName);
  Map nodes_;
  Map elements_;
};

struct Deck {
  std::vector<std::string> lines;  // a title, the netlist, the analysis card, ".end"
  NameBook names;
};

// Throws SimulationError when the netlist holds a .control section: its commands (a shell
// among them) are not ours to run.
Deck BuildDeck(std::string_view netlist, const Analysis& analysis);

std::string LowerCase(std::string_view text);

}  // namespace tw::sim
