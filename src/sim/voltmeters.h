#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sim/operating_point.h"

// Voltmeters are no element of the netlist: a comment line names the two nodes each reads,
// and the operating point gives their difference.
namespace tw::sim {

struct Voltmeter {
  std::string name;  // "VM_<designation>"
  std::string plus, minus;
};

// The voltmeters the netlist's comment lines name, in the netlist's order.
std::vector<Voltmeter> VoltmetersOf(std::string_view netlist);

// Each voltmeter's reading, its + node against its - node (ground "0" is 0 V). A voltmeter
// whose node the operating point lacks reads nothing and is left out.
std::vector<Reading> VoltmeterReadings(const std::vector<Voltmeter>& voltmeters,
                                       const OperatingPoint& point);

}  // namespace tw::sim
