#include "sim/sim_warnings.h"

#include <unordered_set>

#include "sim/deck.h"
#include "sim/failure_message.h"

namespace tw::sim {

std::vector<std::string> SimulatorWarnings(const Results& results) {
  std::vector<std::string> warnings;
  std::unordered_set<std::string> seen;
  for (const std::string& line : results.log) {
    std::string text = line.starts_with("! ") ? line.substr(2) : line;
    if (LowerCase(text).find("warning") == std::string::npos) continue;
    text = Printable(text, 160);
    if (seen.insert(text).second) warnings.push_back(std::move(text));
  }
  return warnings;
}

}  // namespace tw::sim
