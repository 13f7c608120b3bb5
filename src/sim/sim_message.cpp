/*
 * Turns a simulation error into the content of a message box, passing an empty detail on as no
 * value at all.
 */
#include "sim/sim_message.h"

namespace tw::sim {

Message MessageOf(const SimulationError& error, const StringTable& table) {
  std::optional<std::string> detail;
  if (!error.Detail().empty()) detail = error.Detail();
  return Message{table.Get(error.TextId()), std::move(detail), MessageStyle::kStop,
                 table.Get(text_id::kErrorTitle)};
}

}  // namespace tw::sim
