#include "sim/sim_warnings.h"

#include <unordered_set>

#include "sim/deck.h"
#include "sim/failure_message.h"

namespace tw::sim {

std::vector<std::string> SimulatorWarnings(const Results& results) {
  std::vector<std::string> warnings;
  std::unordered_set<std::string> seen;
  for (const std::string& line : results.log) {
    // From the word on: ngspice writes some after the step they interrupt ("Trying gmin
    // = 1.0E-03 Warning: ...").
    const std::size_t at = LowerCase(line).find("warning");
    if (at == std::string::npos) continue;
    std::string text;
    for (char c : line.substr(at))
      if (c != ' ' || text.empty() || text.back() != ' ') text += c;
    text = Printable(text, 160);
    if (seen.insert(text).second) warnings.push_back(std::move(text));
  }
  return warnings;
}

}  // namespace tw::sim
