#include "cli_annotate.h"

#include <algorithm>
#include <array>
#include <set>
#include <unordered_map>

#include "base/fold_key.h"
#include "sim/operating_point.h"
#include "sim/quantity_text.h"

namespace tw::cli {
namespace {

using drafton::drawio::AnnotationMark;
using Kind = AnnotationMark::Kind;

constexpr const char* kNetColour = "#1F5FBF";
constexpr const char* kCurrentColour = "#A35200";
constexpr const char* kGeometryColour = "#7B1FA2";
constexpr const char* kPassColour = "#2E7D32";
constexpr const char* kFailColour = "#C62828";
constexpr double kLineHeight = 14;
constexpr double kCharWidth = 6.5;  // of the 10 px labels, for a box that fits the text

// Each kind of warning its own colour, told by the prompt's first words.
const char* WarningColour(const std::string& prompt, const StringTable& table) {
  static constexpr std::array<std::pair<int, const char*>, 9> kColours{{
      {text_id::kCliNotGlued, "#E53935"},
      {text_id::kPartlyGlued, "#FB8C00"},
      {text_id::kLooseEnds, "#F4511E"},
      {text_id::kNoValue, "#8E24AA"},
      {text_id::kDuplicateLabel, "#3949AB"},
      {text_id::kUnwritableValue, "#6D4C41"},
      {text_id::kSubcircuitCalls, "#00897B"},
      {text_id::kUnconnectedNodes, "#C0CA33"},
      {text_id::kNoElements, "#546E7A"},
  }};
  for (const auto& [id, colour] : kColours) {
    const std::string& text = table.Get(id);
    if (!text.empty() && prompt.starts_with(text)) return colour;
  }
  return "#FF6F00";
}

AnnotationMark Text(drafton::Point at, std::string text, const char* colour,
                    std::string tooltip = {}) {
  const double width = kCharWidth * static_cast<double>(std::max<std::size_t>(text.size(), 1));
  return {Kind::kText, at.x, at.y, width, kLineHeight, std::move(text), std::move(tooltip), colour};
}

// A shape's bounds in px: its box, or the box around its line.
struct Bounds {
  double x0, y0, x1, y1;
};
Bounds BoundsOf(const ShapeFact& shape) {
  if (shape.hasBox)
    return {shape.at.x, shape.at.y, shape.at.x + shape.size.x, shape.at.y + shape.size.y};
  Bounds b{shape.path.front().x, shape.path.front().y, shape.path.front().x, shape.path.front().y};
  for (const drafton::Point p : shape.path) {
    b.x0 = std::min(b.x0, p.x);
    b.y0 = std::min(b.y0, p.y);
    b.x1 = std::max(b.x1, p.x);
    b.y1 = std::max(b.y1, p.y);
  }
  return b;
}

bool Placed(const ShapeFact* shape) {
  return shape != nullptr && (shape->hasBox || (shape->hasLine && !shape->path.empty()));
}

AnnotationMark Outline(const ShapeFact& shape, const char* colour, std::string tooltip) {
  constexpr double kMargin = 4;
  const Bounds b = BoundsOf(shape);
  return {Kind::kOutline,
          b.x0 - kMargin,
          b.y0 - kMargin,
          b.x1 - b.x0 + 2 * kMargin,
          b.y1 - b.y0 + 2 * kMargin,
          "",
          std::move(tooltip),
          colour};
}

AnnotationMark Dot(drafton::Point at, const std::string& tooltip) {
  constexpr double kSize = 10;
  return {Kind::kDot, at.x - kSize / 2, at.y - kSize / 2, kSize, kSize,
          "",         tooltip,          kGeometryColour};
}

// Beside the middle of the wire's longest segment, where a label reads as the wire's.
drafton::Point LabelPlace(const ShapeFact& wire) {
  std::size_t best = 0;
  double longest = -1;
  for (std::size_t k = 0; k + 1 < wire.path.size(); ++k) {
    const double length = std::abs(wire.path[k + 1].x - wire.path[k].x) +
                          std::abs(wire.path[k + 1].y - wire.path[k].y);
    if (length > longest) {
      longest = length;
      best = k;
    }
  }
  const drafton::Point a = wire.path[best];
  const drafton::Point b = wire.path[std::min(best + 1, wire.path.size() - 1)];
  const drafton::Point middle{(a.x + b.x) / 2, (a.y + b.y) / 2};
  // Above a level segment, to the right of an upright one.
  if (std::abs(b.x - a.x) >= std::abs(b.y - a.y)) return {middle.x + 3, middle.y - kLineHeight - 1};
  return {middle.x + 6, middle.y - kLineHeight / 2};
}

// Readings by their names' folded forms, so that a large circuit's lookups stay linear.
using ReadingIndex = std::unordered_map<std::string, const sim::Reading*>;

ReadingIndex IndexOf(const std::vector<sim::Reading>& readings, std::size_t skip = 0) {
  ReadingIndex index;
  for (const sim::Reading& reading : readings)
    if (reading.name.size() > skip) index.emplace(FoldKey(reading.name.substr(skip)), &reading);
  return index;
}

const sim::Reading* Find(const ReadingIndex& index, const std::string& name) {
  const auto found = index.find(FoldKey(name));
  return found == index.end() ? nullptr : found->second;
}

void AddNets(const RunFindings& f, const sim::OperatingPoint* point,
             std::vector<AnnotationMark>& marks) {
  // Nodes of one name (grounds, equal labels) are one net: named once.
  std::set<std::string> named;
  const ReadingIndex voltages = point != nullptr ? IndexOf(point->voltages) : ReadingIndex();
  for (const Node& wire : f.model.nodes) {
    const ShapeFact* shape = f.page.Find(wire.shapeName);
    if (!Placed(shape) || !shape->hasLine) continue;
    const NodeMap* map = f.model.FindNodeMap(wire.internalNodeNum);
    if (map == nullptr || map->netlistName == NodeMap::kUnnamed ||
        !named.insert(FoldKey(map->netlistName)).second)
      continue;
    std::string text = map->netlistName;
    if (point != nullptr) {
      const sim::Reading* reading = Find(voltages, map->netlistName);
      if (reading != nullptr) {
        text += " = " + sim::EngineeringText(reading->value, "V");
      } else if (map->netlistName == "0") {
        text += " = 0 V";
      }
    }
    marks.push_back(Text(LabelPlace(*shape), text, kNetColour));
  }
}

void AddCurrents(const RunFindings& f, const sim::OperatingPoint& point,
                 std::vector<AnnotationMark>& marks) {
  // The netlist writes an element as its letter, "_" and its designation.
  std::vector<sim::Reading> lettered;
  for (const sim::Reading& reading : point.currents)
    if (reading.name.size() > 2 && reading.name[1] == '_') lettered.push_back(reading);
  const ReadingIndex currents = IndexOf(lettered, 2);
  for (const Component& element : f.model.components) {
    const ShapeFact* shape = f.page.Find(element.shapeName);
    const sim::Reading* reading = Find(currents, element.shapeDesignation);
    if (!Placed(shape) || !shape->hasBox || reading == nullptr) continue;
    // Beside an upright symbol, under a level one: clear of the wires at its ends.
    const Bounds b = BoundsOf(*shape);
    const std::string text =
        "I(" + element.shapeDesignation + ") = " + sim::EngineeringText(reading->value, "A");
    const bool upright = b.y1 - b.y0 > b.x1 - b.x0;
    marks.push_back(Text(upright ? drafton::Point{b.x1 + 4, (b.y0 + b.y1 - kLineHeight) / 2}
                                 : drafton::Point{b.x0, b.y1 + 2},
                         text, kCurrentColour));
  }
}

void AddWarnings(const RunFindings& f, std::vector<AnnotationMark>& marks) {
  for (const Warning& warning : f.warnings) {
    const char* colour = WarningColour(warning.prompt, f.table);
    for (const std::string& name : warning.shapes)
      if (const ShapeFact* shape = f.page.Find(name); Placed(shape))
        marks.push_back(Outline(*shape, colour, warning.prompt));
  }
}

void AddGeometryJoins(const RunFindings& f, std::vector<AnnotationMark>& marks) {
  const std::string& tooltip = f.table.Get(text_id::kGluedByGeometry);
  for (const ShapeFact& shape : f.page.shapes) {
    if (!shape.hasLine || shape.path.empty()) continue;
    if (shape.cellId.empty()) {
      marks.push_back(Dot(shape.path.front(), tooltip));  // a join the reader added
      continue;
    }
    if (shape.endsGluedByGeometry & 1) marks.push_back(Dot(shape.path.front(), tooltip));
    if (shape.endsGluedByGeometry & 2) marks.push_back(Dot(shape.path.back(), tooltip));
  }
}

void AddChecks(const RunFindings& f, std::vector<AnnotationMark>& marks) {
  const std::string& headings = f.table.Get(text_id::kCheckTable);
  for (const CheckRow& row : f.checks) {
    const ShapeFact* shape = f.page.Find(row.shapeName);
    if (!Placed(shape)) continue;
    const bool passed = row.Passed();
    const char* colour = passed ? kPassColour : kFailColour;
    const std::string verdict = TextPart(headings, passed                                ? 4
                                                   : (row.verdict && row.verdict->value) ? 5
                                                                                         : 6);
    const std::string value =
        row.verdict && row.verdict->value ? row.verdict->valueText : row.problem;
    const std::string line = verdict + ": " + value;
    marks.push_back(Outline(*shape, colour, row.text + "\n" + line));
    const Bounds b = BoundsOf(*shape);
    marks.push_back(Text({b.x1 + 8, b.y0}, line, colour, row.text));
  }
}

}  // namespace

std::vector<AnnotationMark> MarksOf(const RunFindings& findings) {
  std::vector<AnnotationMark> marks;
  std::optional<sim::OperatingPoint> point;
  if (findings.operatingPoint != nullptr) point = sim::OperatingPointOf(*findings.operatingPoint);
  AddNets(findings, point ? &*point : nullptr, marks);
  if (point) AddCurrents(findings, *point, marks);
  AddWarnings(findings, marks);
  AddGeometryJoins(findings, marks);
  AddChecks(findings, marks);
  return marks;
}

}  // namespace tw::cli
