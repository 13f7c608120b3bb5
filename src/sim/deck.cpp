#include "sim/deck.h"

#include <cctype>
#include <sstream>

namespace tw::sim {
namespace {

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// How many of the words after an element's name are nodes, by its letter.
std::size_t NodeCount(const std::vector<std::string>& words) {
  switch (std::tolower(static_cast<unsigned char>(words[0][0]))) {
    case 'x':
      return words.size() >= 2 ? words.size() - 2 : 0;  // nodes, then the subcircuit
    case 'q':
      return 3;
    case 'm':
    case 'e':
    case 'g':
      return 4;
    default:
      return 2;
  }
}

void NameWords(const std::vector<std::string>& words, NameBook& names) {
  names.AddElement(words[0]);
  const std::size_t count = NodeCount(words);
  for (std::size_t i = 1; i <= count && i < words.size(); ++i) names.AddNode(words[i]);
}

}  // namespace

std::string LowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

void NameBook::Add(Map& map, const std::string& name) {
  map.try_emplace(LowerCase(name), Entry{name, map.size()});
}

const NameBook::Entry* NameBook::Find(const Map& map, const std::string& lowerName) {
  const auto it = map.find(lowerName);
  return it == map.end() ? nullptr : &it->second;
}

Deck BuildDeck(std::string_view netlist, const Analysis& analysis) {
  Deck deck;
  deck.lines.push_back("* Tracewright simulation");
  // Currents through resistors and capacitors are kept only when asked for.
  if (analysis.kind == AnalysisKind::kOp) deck.lines.push_back(".options savecurrents");
  std::istringstream in{std::string(netlist)};
  std::size_t number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::vector<std::string> words = Words(line);
    if (words.empty()) continue;
    const std::string first = LowerCase(words[0]);
    if (first == ".end") break;  // ngspice reads nothing after it either
    if (first == ".control" || first == ".endc")
      throw SimulationError("Line " + std::to_string(number) +
                            " of the netlist holds a .control section, which a simulation "
                            "from Tracewright does not run; take it out of the header file.");
    deck.lines.push_back(line);
    if (first[0] != '*' && first[0] != '.' && first[0] != '+') NameWords(words, deck.names);
  }
  deck.lines.push_back(analysis.Card());
  deck.lines.push_back(".end");
  return deck;
}

}  // namespace tw::sim
