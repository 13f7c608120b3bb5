#include "sim/voltmeters.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "devices/device_table.h"

namespace tw::sim {
namespace {

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  while (!line.empty()) {
    const std::size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string_view::npos) break;
    line.remove_prefix(start);
    const std::size_t end = std::min(line.find_first_of(" \t\r"), line.size());
    words.push_back(line.substr(0, end));
    line.remove_prefix(end);
  }
  return words;
}

// ngspice reads node names without regard to case.
bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

std::optional<double> VoltageOf(const OperatingPoint& point, std::string_view node) {
  if (node == "0") return 0.0;
  for (const Reading& reading : point.voltages)
    if (SameName(reading.name, node)) return reading.value;
  return std::nullopt;
}

}  // namespace

std::vector<Voltmeter> VoltmetersOf(std::string_view netlist) {
  std::vector<Voltmeter> voltmeters;
  while (!netlist.empty()) {
    const std::size_t end = std::min(netlist.find('\n'), netlist.size());
    const std::string_view line = netlist.substr(0, end);
    netlist.remove_prefix(std::min(end + 1, netlist.size()));
    if (!line.starts_with(devices::kVoltmeterMark)) continue;
    const auto words = Words(line.substr(devices::kVoltmeterMark.size()));
    if (words.size() != 3) continue;
    voltmeters.push_back({std::string(words[0]), std::string(words[1]), std::string(words[2])});
  }
  return voltmeters;
}

std::vector<Reading> VoltmeterReadings(const std::vector<Voltmeter>& voltmeters,
                                       const OperatingPoint& point) {
  std::vector<Reading> readings;
  for (const Voltmeter& meter : voltmeters) {
    const auto plus = VoltageOf(point, meter.plus);
    const auto minus = VoltageOf(point, meter.minus);
    if (plus && minus) readings.push_back({meter.name, *plus - *minus});
  }
  return readings;
}

}  // namespace tw::sim
