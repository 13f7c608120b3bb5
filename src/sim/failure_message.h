#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sim/deck.h"

namespace tw::sim {

// The detail of the message for a run ngspice did not finish: the element, node or line
// it blames (spelled as in the netlist, quoted) and its reason; empty when it gave none.
// `lines` are the deck's, which ngspice numbers from 1 when it blames a line.
std::string FailureMessage(const std::vector<std::string>& log, const NameBook& names,
                           const std::vector<std::string>& lines);

// Text from ngspice or a drawing made safe for a terminal and a message box: printable
// ASCII only, at most maxLength characters.
std::string Printable(std::string_view text, std::size_t maxLength = 160);

}  // namespace tw::sim
