#include "sim/deck.h"

#include <cctype>
#include <sstream>

#include "model/spice_number.h"
#include "sim/brace_value.h"
#include "sim/failure_message.h"

namespace tw::sim {
namespace {

// The line's words, as a stream would read them but without building one per line: a
// large netlist has tens of thousands of lines.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  for (std::size_t at = 0; at < line.size();) {
    while (at < line.size() && blank(line[at])) ++at;
    std::size_t end = at;
    while (end < line.size() && !blank(line[end])) ++end;
    if (end > at) words.emplace_back(line, at, end - at);
    at = end;
  }
  return words;
}

// How many of the words after an element's name are nodes, by its letter.
std::size_t NodeCount(const std::vector<std::string>& words) {
  switch (std::tolower(static_cast<unsigned char>(words[0][0]))) {
    case 'x':
      // "x1 a b amp" has four words, so 2 nodes; the size test keeps a lone name from wrapping
      // below zero.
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
  // A short line may hold fewer words than its letter calls for; the second test stops at its end.
  for (std::size_t i = 1; i <= count && i < words.size(); ++i) names.AddNode(words[i]);
}

constexpr std::size_t kSavesPerLine = 40;
// ngspice raises smaller resistances to this; their currents are left to it.
constexpr double kMinPlainOhms = 1e-3;

void AskForCurrent(const std::vector<std::string>& words, Deck& deck,
                   std::vector<std::string>& asked) {
  const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(words[0][0])));
  if (letter != 'r' && letter != 'c' && letter != 'l') return;  // sources have a branch
  if (letter == 'r' && words.size() == 4) {
    auto ohms = PlainNumber(words[3]);
    if (!ohms) ohms = BraceValue(words[3]);  // a potentiometer's halves
    if (ohms && *ohms >= kMinPlainOhms) {
      deck.plainResistors.push_back(
          {LowerCase(words[0]), LowerCase(words[1]), LowerCase(words[2]), *ohms});
      return;
    }
  }
  asked.push_back(LowerCase(words[0]));
}

}  // namespace

std::optional<double> PlainNumber(std::string_view text) {
  const auto reading = ReadSpiceNumber(text);
  // A unit or anything else after the scale, and "mil", are left to ngspice's reading.
  if (!reading || !reading->rest.empty() || LowerCase(reading->scale) == "mil") return std::nullopt;
  return reading->value;
}

std::string LowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

void NameBook::Add(Map& map, const std::string& name) {
  // try_emplace leaves an existing entry alone, so the first spelling wins: "Out" then "OUT" keeps
  // "Out". The size before insertion serves as the order, counted from 0.
  map.try_emplace(LowerCase(name), Entry{name, map.size()});
}

const NameBook::Entry* NameBook::Find(const Map& map, const std::string& lowerName) {
  const auto it = map.find(lowerName);
  return it == map.end() ? nullptr : &it->second;
}

Deck BuildDeck(std::string_view netlist, const Analysis& analysis) {
  Deck deck = BuildDeckLines(netlist, analysis);
  deck.names = NamesOf(deck.lines);
  return deck;
}

NameBook NamesOf(const std::vector<std::string>& lines) {
  NameBook names;
  for (const auto& line : lines) {
    const std::vector<std::string> words = Words(line);
    if (words.empty()) continue;
    const char first = words[0][0];
    if (first == '*' || first == '.' || first == '+') continue;
    NameWords(words, names);
  }
  return names;
}

Deck BuildDeckLines(std::string_view netlist, const Analysis& analysis) {
  Deck deck;
  deck.lines.push_back("* Tracewright simulation");
  const bool op = analysis.kind == AnalysisKind::kOp;
  std::vector<std::string> asked;  // currents only ngspice can give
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
      throw SimulationError(text_id::kControlSection,
                            std::to_string(number) + ": " + Printable(line, 80));
    deck.lines.push_back(line);
    if (first[0] == '*' || first[0] == '.' || first[0] == '+') continue;
    if (op) AskForCurrent(words, deck, asked);
  }
  // Saving a current costs ngspice far more than reading one resistor's off the
  // voltages, which for a 10,000-element ladder is most of the simulation's time.
  if (!asked.empty()) {
    deck.lines.push_back(".save all");
    for (std::size_t i = 0; i < asked.size(); ++i) {
      if (i % kSavesPerLine == 0) deck.lines.push_back("+");
      deck.lines.back() += " @" + asked[i] + "[i]";
    }
  }
  deck.lines.push_back(analysis.Card());
  deck.lines.push_back(".end");
  return deck;
}

}  // namespace tw::sim
