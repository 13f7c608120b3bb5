#include "output/netlist_checks.h"

#include <optional>
#include <string_view>

#include "model/text.h"
#include "run/highlight.h"
#include "run/report.h"

namespace tw {
namespace {

std::string_view WithoutRecordEnd(std::string_view record) {
  if (record.ends_with("\r\n")) record.remove_suffix(2);
  return record;
}

// "N😀, U+1F600": the text, and the character in the form that survives any terminal.
std::string Unwritable(const std::string& text, char32_t cp) {
  return VisibleText(text) + ", " + CodePointName(cp);
}

// The shape whose label gave a node its name; the element's own shape for a default name.
const std::string& ShapeOfNodeName(const Circuit& model, const std::string& nodeName,
                                   const Component& element) {
  for (const Node& node : model.Nodes)
    if (node.shapeText == nodeName) return node.shapeName;
  return element.shapeName;
}

RunStop RecordError(const StringTable& table, int textId, const std::string& detail) {
  return {StopKind::kDrawingError,
          Message{table.Get(textId), detail, MessageStyle::kStop, table.Get(text_id::kErrorTitle)}};
}

StageOutcome CheckControlCharacters(const StringTable& table,
                                    const std::vector<ElementLine>& lines) {
  for (const auto& line : lines) {
    const auto body = WithoutRecordEnd(line.record);
    if (!FirstControlCharacter(body, false)) continue;
    return RecordError(table, text_id::kControlCharacter,
                       ShapeDetail(line.component->shapeName) + ": " + VisibleText(body));
  }
  return std::nullopt;
}

RunStop StopUnwritableName(const StringTable& table, const std::string& shapeName,
                           const std::string& name, char32_t cp) {
  return RecordError(table, text_id::kUnwritableName,
                     ShapeDetail(shapeName) + ": " + Unwritable(name, cp));
}

StageOutcome CheckNames(const Circuit& model, const StringTable& table,
                        const std::vector<ElementLine>& lines, const CharsetProbe& charset) {
  const auto& maps = model.NodeMaps;
  for (const auto& line : lines) {
    const Component& element = *line.component;
    const std::string& designation = line.written.designation;
    if (const auto cp = charset.FirstUnwritable(designation))
      return StopUnwritableName(table, element.shapeName, designation, *cp);
    for (const std::int32_t terminal : element.terminals) {
      const NodeMap* map = maps.Find(NodeMapKey(terminal));
      if (map == nullptr) continue;
      if (const auto cp = charset.FirstUnwritable(map->netlistName))
        return StopUnwritableName(table, ShapeOfNodeName(model, map->netlistName, element),
                                  map->netlistName, *cp);
    }
  }
  return std::nullopt;
}

// One question for all such values: the first is shown, all their shapes highlighted.
// False after Cancel.
bool AskAboutValues(const Reporter& report, const std::vector<ElementLine>& lines,
                    const CharsetProbe& charset) {
  std::vector<std::string> shapes;
  std::string first;
  for (const auto& line : lines) {
    const Component& element = *line.component;
    const std::string& value = line.written.value;
    const auto cp = charset.FirstUnwritable(value);
    if (!cp) continue;
    if (shapes.empty()) first = ShapeDetail(element.shapeName) + ": " + Unwritable(value, *cp);
    shapes.push_back(element.shapeName);
  }
  if (shapes.empty()) return true;
  HighlightShapes(report, shapes);
  report.Services.Progress->Hide();  // as for the glue warning: the question comes first
  const std::string prompt = report.Table.Get(text_id::kUnwritableValue) + "\n\n" + first + "\n\n" +
                             report.Table.Get(text_id::kContinueOrStop);
  return AskToGoOn(report, prompt);
}

}  // namespace

StageOutcome CheckRecords(const Circuit& model, ErrorChecking checking, const Reporter& report,
                          const std::vector<ElementLine>& lines, const CharsetProbe& charset) {
  if (auto stop = CheckControlCharacters(report.Table, lines)) return stop;
  if (auto stop = CheckNames(model, report.Table, lines, charset)) return stop;
  if (IsOn(checking) && !AskAboutValues(report, lines, charset)) return Cancelled();
  return std::nullopt;
}

}  // namespace tw
