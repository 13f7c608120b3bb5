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
    if (node.ShapeText == nodeName) return node.ShapeName;
  return element.szShapeName;
}

RunStop RecordError(const RunContext& ctx, int textId, const std::string& detail) {
  return {StopKind::kDrawingError, Message{ctx.Table.Get(textId), detail, MessageStyle::kStop,
                                           ctx.Texts.Get(text_id::kErrorTitle)}};
}

StageOutcome CheckControlCharacters(const RunContext& ctx, const std::vector<ElementLine>& lines) {
  for (const auto& line : lines) {
    const auto body = WithoutRecordEnd(line.record);
    if (!FirstControlCharacter(body, false)) continue;
    return RecordError(ctx, text_id::kControlCharacter,
                       ShapeDetail(line.component->szShapeName) + ": " + VisibleText(body));
  }
  return std::nullopt;
}

RunStop StopUnwritableName(const RunContext& ctx, const std::string& shapeName,
                           const std::string& name, char32_t cp) {
  return RecordError(ctx, text_id::kUnwritableName,
                     ShapeDetail(shapeName) + ": " + Unwritable(name, cp));
}

StageOutcome CheckNames(const RunContext& ctx, const std::vector<ElementLine>& lines,
                        const CharsetProbe& charset) {
  const auto& maps = ctx.Model.NodeMaps;
  for (const auto& line : lines) {
    const Component& element = *line.component;
    if (const auto cp = charset.FirstUnwritable(element.szShapeDesignation))
      return StopUnwritableName(ctx, element.szShapeName, element.szShapeDesignation, *cp);
    for (std::int32_t i = 1; i <= element.iResNodeCount; ++i) {
      const NodeMap* map = maps.Find(NodeMapKey(element.GetResNode(i)));
      if (map == nullptr) continue;
      if (const auto cp = charset.FirstUnwritable(map->iUserNodeNum))
        return StopUnwritableName(ctx, ShapeOfNodeName(ctx.Model, map->iUserNodeNum, element),
                                  map->iUserNodeNum, *cp);
    }
  }
  return std::nullopt;
}

// One question for all such values: the first is shown, all their shapes highlighted.
// False after Cancel.
bool AskAboutValues(RunContext& ctx, const std::vector<ElementLine>& lines,
                    const CharsetProbe& charset) {
  std::vector<std::string> shapes;
  std::string first;
  for (const auto& line : lines) {
    const Component& element = *line.component;
    const auto cp = charset.FirstUnwritable(element.szShapeValue);
    if (!cp) continue;
    if (shapes.empty())
      first = ShapeDetail(element.szShapeName) + ": " + Unwritable(element.szShapeValue, *cp);
    shapes.push_back(element.szShapeName);
  }
  if (shapes.empty()) return true;
  HighlightShapes(ctx, shapes);
  ctx.Services.Progress->Hide();  // as for the glue warning: the question comes first
  const std::string prompt = ctx.Table.Get(text_id::kUnwritableValue) + "\n\n" + first + "\n\n" +
                             ctx.Texts.Get(text_id::kContinueOrStop);
  return AskToGoOn(ctx, prompt);
}

}  // namespace

StageOutcome CheckRecords(RunContext& ctx, const std::vector<ElementLine>& lines,
                          const CharsetProbe& charset) {
  if (auto stop = CheckControlCharacters(ctx, lines)) return stop;
  if (auto stop = CheckNames(ctx, lines, charset)) return stop;
  if (ctx.Options.CheckErrors != 0 && !AskAboutValues(ctx, lines, charset)) return Cancelled();
  return std::nullopt;
}

}  // namespace tw
