#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "devices/device_table.h"
#include "extract/resolve_steps.h"
#include "model/text.h"

namespace tw::resolve {
namespace {

const devices::DeviceId kRail = devices::IdOf("rail");

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A number as a rail's label writes it: an optional sign, digits with at most one point,
// then at most one SPICE scale letter ("500m").
bool IsVoltageNumber(std::string_view text) {
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
  if (!text.empty() && std::string_view("munpkMG").find(text.back()) != std::string_view::npos)
    text.remove_suffix(1);
  bool digit = false, point = false;
  for (const char c : text) {
    if (IsDigit(c)) {
      digit = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digit;
}

// "5V", "+12v", "3.3V": a voltage word; its number without a leading plus.
std::optional<std::string> VoltageWord(std::string_view word) {
  if (word.size() < 2 || (word.back() != 'V' && word.back() != 'v')) return std::nullopt;
  word.remove_suffix(1);
  if (!IsVoltageNumber(word)) return std::nullopt;
  if (word[0] == '+') word.remove_prefix(1);
  return std::string(word);
}

std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  while (!text.empty()) {
    const std::size_t blank = FindBlank(text);
    if (blank != 0) words.push_back(text.substr(0, blank));
    if (blank == std::string_view::npos) break;
    text.remove_prefix(blank + 1);
  }
  return words;
}

// A rail's label read as its net's name and its voltage ("VCC 5V", "+5V", "5 V", "VCC").
// A label that is only a voltage is its own name, written without blanks. Nothing when the
// label holds more than one name.
struct RailLabel {
  std::string name;
  std::string volts;  // empty: the label gives none
};

std::optional<RailLabel> ReadRailLabel(std::string_view text) {
  RailLabel label;
  std::string written;  // the voltage as the label writes it
  std::vector<std::string_view> names;
  const std::vector<std::string_view> words = Words(text);
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string_view word = words[i];
    const bool spaced = i + 1 < words.size() && (words[i + 1] == "V" || words[i + 1] == "v") &&
                        IsVoltageNumber(word);
    if (label.volts.empty() && spaced) {
      label.volts = std::string(word[0] == '+' ? word.substr(1) : word);
      written = std::string(word) + std::string(words[++i]);
    } else if (const auto volts = VoltageWord(word); volts && label.volts.empty()) {
      label.volts = *volts;
      written = word;
    } else {
      names.push_back(word);
    }
  }
  if (names.size() > 1) return std::nullopt;
  label.name = names.empty() ? written : std::string(names.front());
  return label;
}

}  // namespace

StageOutcome NameRails(const ResolveJob& job, std::unordered_set<std::string>& labels) {
  std::unordered_map<std::string, std::string> volts;  // by folded name
  for (Component& element : job.model.components) {
    if (element.device != kRail) continue;
    element.shapeValue.clear();
    const auto label = ReadRailLabel(element.shapeText);
    if (!label)
      return Fail(job, text_id::kIllegalSpace, element.shapeText.Str(), element.shapeName);
    if (label->name.empty() || element.pins.empty()) continue;
    const Pin& first = element.pins.front();
    const Node* node = job.model.nodes.Find(first.gluedPlace, first.gluedShape);
    if (node == nullptr) return Fail(job, text_id::kNotConnected, first.gluedShape);
    NodeMap* map = job.model.FindNodeMap(node->internalNodeNum);
    if (map != nullptr && map->netlistName != "0") map->netlistName = label->name;
    const std::string key = FoldKey(label->name);
    labels.insert(key);
    element.shapeDesignation = label->name;
    if (label->volts.empty()) continue;
    const auto [known, added] = volts.emplace(key, label->volts);
    if (added) {
      element.shapeValue = "0 DC " + label->volts;
    } else if (known->second != label->volts) {
      return Fail(job, text_id::kRailVoltages, element.shapeText.Str(), element.shapeName);
    }
  }
  return std::nullopt;
}

}  // namespace tw::resolve
