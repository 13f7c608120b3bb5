#include "ui/drawing_readings.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>
#include <unordered_set>

#include "driver/netlist_main.h"
#include "sim/quantity_text.h"

namespace tw::ui {
namespace {

std::string Lower(std::string text) {
  // tolower is undefined for negative values, which a plain char can hold, hence the cast to
  // unsigned char.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

const std::string* NodeNameOf(const Circuit& model, std::int32_t internalNode) {
  const NodeMap* map = model.nodeMaps.Find(NodeMapKey(internalNode));
  return map == nullptr ? nullptr : &map->netlistName;
}

// The netlist names an element by a letter or two, "_" and the designation ("R_R1",
// "RT_P1" and "RB_P1" for a potentiometer's halves).
std::string DesignationOf(const std::string& element) {
  const auto underscore = element.find('_');
  return Lower(underscore == std::string::npos ? element : element.substr(underscore + 1));
}

}  // namespace

std::vector<ShapeLabel> OperatingPointLabels(const Circuit& model, const StringTable& table,
                                             const sim::OperatingPoint& point,
                                             const std::vector<sim::Reading>& voltmeters) {
  const std::vector<std::string> designations = WrittenDesignations(model, table);
  std::unordered_map<std::string, double> volts;
  for (const auto& reading : point.voltages) volts.emplace(Lower(reading.name), reading.value);
  std::unordered_map<std::string, std::vector<const sim::Reading*>> currents;
  for (const auto& reading : point.currents)
    currents[DesignationOf(reading.name)].push_back(&reading);
  std::unordered_map<std::string, double> meters;
  for (const auto& reading : voltmeters) meters.emplace(DesignationOf(reading.name), reading.value);

  std::vector<ShapeLabel> labels;
  std::unordered_set<std::string> labelled;
  for (const Node& wire : model.nodes) {
    const std::string* node = NodeNameOf(model, wire.internalNodeNum);
    if (node == nullptr || !labelled.insert(wire.shapeName).second) continue;
    if (*node == "0") {
      labels.push_back({wire.shapeName, "0 V"});
    } else if (const auto it = volts.find(Lower(*node)); it != volts.end()) {
      labels.push_back({wire.shapeName, sim::EngineeringText(it->second, "V")});
    }
  }
  for (std::size_t i = 0; i < model.components.Count(); ++i) {
    const Component& element = model.components.At(i);
    const std::string designation = Lower(designations[i]);
    if (const auto meter = meters.find(designation); meter != meters.end()) {
      if (labelled.insert(element.shapeName).second)
        labels.push_back({element.shapeName, sim::EngineeringText(meter->second, "V")});
      continue;
    }
    const auto it = currents.find(designation);
    if (it == currents.end() || !labelled.insert(element.shapeName).second) continue;
    std::string text;
    for (const sim::Reading* reading : it->second) {
      if (!text.empty()) text += ", ";
      if (it->second.size() > 1) text += reading->name + " ";
      text += sim::EngineeringText(reading->value, "A");
    }
    labels.push_back({element.shapeName, text});
  }
  return labels;
}

std::vector<std::string> LabelledNodes(const Circuit& model, const std::string& unnamedPrefix) {
  std::vector<std::string> nodes;
  std::unordered_set<std::string> seen;
  const std::string prefix = Lower(unnamedPrefix);
  for (const NodeMap& map : model.nodeMaps) {
    const std::string name = Lower(map.netlistName);
    if (name == "0" || name == NodeMap::kUnnamed || !seen.insert(name).second) continue;
    const bool counted =
        !prefix.empty() && name.size() > prefix.size() && name.starts_with(prefix) &&
        std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                    [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    if (!counted) nodes.push_back(map.netlistName);
  }
  return nodes;
}

}  // namespace tw::ui
