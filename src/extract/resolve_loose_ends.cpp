#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "devices/device_table.h"
#include "extract/resolve_steps.h"
#include "run/highlight.h"
#include "run/report.h"
#include "run/shape_kinds.h"

namespace tw::resolve {
namespace {

// Shapes named in a question; the rest are highlighted and counted.
constexpr std::size_t kListedShapes = 10;

// A connection point as PointOf names it, without making the name: the digits of a
// connection-point row, or the whole cell.
struct PointView {
  std::string_view text;
  bool row = false;

  // Equal exactly when the names PointOf makes ("#" and the row, or the cell) are equal.
  friend bool operator==(const PointView& a, const PointView& b) {
    if (a.row == b.row) return a.text == b.text;
    const std::string_view digits = a.row ? a.text : b.text;
    const std::string_view cell = a.row ? b.text : a.text;
    return cell.size() == digits.size() + 1 && cell[0] == '#' && cell.substr(1) == digits;
  }
};

// X and Y of one connection-point row are the same point; other cells are points of
// their own.
PointView PointViewOf(std::string_view cell) {
  for (std::string_view section : {"Connections.X", "Connections.Y"}) {
    if (!cell.starts_with(section)) continue;
    const std::string_view row = cell.substr(section.size());
    if (!row.empty() &&
        std::all_of(row.begin(), row.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return {row, true};
  }
  return {cell, false};
}

std::string PointOf(std::string_view cell) {
  const PointView point = PointViewOf(cell);
  return point.row ? "#" + std::string(point.text) : std::string(cell);
}

std::int32_t DistinctPoints(const Component& element) {
  if (element.pins.size() <= kPairwisePinLimit) {
    // Few pins: compared in place, without a set or any name made.
    std::array<PointView, kPairwisePinLimit> points;
    std::size_t count = 0;
    for (const Pin& pin : element.pins) {
      const PointView point = PointViewOf(pin.connectionPoint.Text());
      const auto seen = points.begin() + static_cast<std::ptrdiff_t>(count);
      if (std::find(points.begin(), seen, point) == seen) points[count++] = point;
    }
    return static_cast<std::int32_t>(count);
  }
  std::unordered_set<std::string> points;
  for (const Pin& pin : element.pins) points.insert(PointOf(pin.connectionPoint.Text()));
  return static_cast<std::int32_t>(points.size());
}

// The shapes the two questions name: elements glued at fewer points than they need, and
// the shapes of every node that one element terminal alone reaches and that no wire or
// terminal labels (a labelled stub names a net on purpose).
struct LooseShapes {
  std::vector<std::string> partlyGlued;
  std::vector<std::string> looseEnds;
};

// One walk over the elements gathers both the partly glued ones and the terminals' nodes.
LooseShapes FindLooseShapes(const Circuit& model) {
  LooseShapes shapes;
  // Numbers are issued from 1 with their NodeMaps, so they index flat tables; any other
  // number falls back to a hashed one.
  const std::size_t limit = model.nodeMaps.Count() + 1;
  std::vector<std::int32_t> touches(limit, 0);
  std::vector<char> labelled(limit, 0);
  std::unordered_map<std::int32_t, std::int32_t> otherTouches;
  std::unordered_set<std::int32_t> otherLabelled;
  const auto inTable = [limit](std::int32_t n) {
    return n >= 0 && static_cast<std::size_t>(n) < limit;
  };
  // An element with a terminal glued to nothing is partly glued whatever its kind.
  std::unordered_set<std::string_view> withUnconnected;
  for (const Circuit::UnconnectedNode& node : model.unconnectedNodes)
    withUnconnected.insert(node.shapeName);
  for (const Component& element : model.components) {
    if ((element.neededPoints > 0 && DistinctPoints(element) < element.neededPoints) ||
        withUnconnected.contains(element.shapeName))
      shapes.partlyGlued.push_back(element.shapeName);
    for (const std::int32_t terminal : element.terminals) {
      if (inTable(terminal))
        ++touches[static_cast<std::size_t>(terminal)];
      else
        ++otherTouches[terminal];
    }
  }
  for (const Node& node : model.nodes) {
    if (node.shapeText.empty()) continue;
    const std::int32_t n = node.internalNodeNum;
    if (inTable(n))
      labelled[static_cast<std::size_t>(n)] = 1;
    else
      otherLabelled.insert(n);
  }
  for (const Node& node : model.nodes) {
    const std::int32_t n = node.internalNodeNum;
    bool loose = false;
    if (inTable(n)) {
      const auto slot = static_cast<std::size_t>(n);
      loose = touches[slot] == 1 && labelled[slot] == 0;
    } else {
      const auto found = otherTouches.find(n);
      loose = found != otherTouches.end() && found->second == 1 && !otherLabelled.contains(n);
    }
    if (loose) shapes.looseEnds.push_back(node.shapeName);
  }
  return shapes;
}

// The first names of a list under its heading, and how many are left out.
void AppendList(std::string& prompt, const std::vector<std::string>& names,
                const std::string& more) {
  for (std::size_t i = 0; i < names.size() && i < kListedShapes; ++i) prompt += "\n" + names[i];
  if (names.size() > kListedShapes)
    prompt += "\n" + more + std::to_string(names.size() - kListedShapes);
}

// Highlights the shapes and asks, with a second list (`extraId` its heading) under the
// shapes where one is given; false after Cancel.
bool Ask(const ResolveJob& job, int promptId, const std::vector<std::string>& names,
         const std::vector<std::string>& extra = {}, int extraId = 0) {
  if (names.empty()) return true;
  HighlightShapes(job.report, names);
  const StringTable& table = job.report.table;
  std::string prompt = table.Get(promptId);
  AppendList(prompt, names, table.Get(text_id::kMoreShapes));
  if (!extra.empty()) {
    prompt += "\n" + table.Get(extraId);
    AppendList(prompt, extra, table.Get(text_id::kMoreNodes));
  }
  prompt += "\n\n" + table.Get(text_id::kContinueOrStop);
  job.report.services.progress->Hide();
  return AskToGoOn(job.report, prompt);
}

}  // namespace

// A kind whose record is letter, nodes and the label's value: the table's parts with no
// fallback (resistors, potentiometers, capacitors, inductors, sources); in native drawings,
// the kinds the text table names and any shape with a slider.
bool NeedsValue(const Component& element, const ShapeKinds& kinds) {
  using enum devices::RecordForm;
  if (const devices::Device* device = devices::DeviceOf(element.device))
    return device->fallback.empty() && (device->form == kPlain || device->form == kPotentiometer ||
                                        device->form == kSource || device->form == kWaveform);
  if (element.device != devices::kNoDevice) return false;
  const bool slider = element.markerAt != std::string::npos &&
                      element.shapeValue.compare(element.markerAt, 2, "SP") == 0;
  return slider || kinds.IsAnyKind(element.shapeName);
}

// The label's own value, without what collection appended from the shape's cells.
std::string_view OwnValue(const Component& element) {
  return std::string_view(element.shapeValue).substr(0, element.markerAt);
}

bool HasOwnValue(const Component& element) { return !OwnValue(element).empty(); }

StageOutcome WarnOfLooseEnds(const ResolveJob& job) {
  if (!IsOn(job.options.checkErrors)) return std::nullopt;
  // Asking changes nothing in the model, so both lists are made before the first question.
  const LooseShapes found = FindLooseShapes(job.model);
  std::vector<std::string> unconnected;
  for (const Circuit::UnconnectedNode& node : job.model.unconnectedNodes)
    unconnected.push_back(node.nodeName);
  if (!Ask(job, text_id::kPartlyGlued, found.partlyGlued, unconnected,
           text_id::kUnconnectedNodes) ||
      !Ask(job, text_id::kLooseEnds, found.looseEnds))
    return Cancelled();
  return std::nullopt;
}

StageOutcome WarnOfMissingValues(const ResolveJob& job) {
  const ShapeKinds& kinds = job.report.table.Kinds();
  std::vector<std::string>& shapes = job.model.valuelessShapes;
  shapes.clear();
  for (const Component& element : job.model.components)
    if (NeedsValue(element, kinds) && !HasOwnValue(element)) shapes.push_back(element.shapeName);
  if (!IsOn(job.options.checkErrors)) return std::nullopt;
  if (!Ask(job, text_id::kNoValue, shapes)) return Cancelled();
  return std::nullopt;
}

StageOutcome WarnOfSubcircuitCalls(const ResolveJob& job) {
  if (!IsOn(job.options.checkErrors)) return std::nullopt;
  std::vector<std::string> shapes;
  std::vector<std::string> kinds;
  std::unordered_set<std::string> seen;  // folded: SPICE reads names in any case
  for (const Component& element : job.model.components) {
    const devices::Device* device = devices::DeviceOf(element.device);
    if (device == nullptr || device->form != devices::RecordForm::kSubcircuit) continue;
    shapes.push_back(element.shapeName);
    if (seen.insert(FoldKey(element.shapeValue)).second) kinds.push_back(element.shapeValue);
  }
  if (shapes.empty()) return std::nullopt;
  HighlightShapes(job.report, shapes);
  const StringTable& table = job.report.table;
  std::string prompt = table.Get(text_id::kSubcircuitCalls);
  for (const std::string& kind : kinds) prompt += "\n" + kind;
  prompt += "\n\n" + table.Get(text_id::kContinueOrStop);
  job.report.services.progress->Hide();
  if (!AskToGoOn(job.report, prompt)) return Cancelled();
  return std::nullopt;
}

}  // namespace tw::resolve
