#include "output/netlist_checks.h"

#include <optional>
#include <string_view>

#include "model/text.h"
#include "run/highlight.h"
#include "run/netlist_main.h"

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

bool CheckControlCharacters(RunContext& ctx, const std::vector<ElementLine>& lines) {
  for (const auto& line : lines) {
    const auto body = WithoutRecordEnd(line.record);
    if (!FirstControlCharacter(body, false)) continue;
    StopRun(ctx, ctx.Table.Get(text_id::kControlCharacter) + "\r\r" +
                     ShapeDetail(line.component->szShapeName) + ": " + VisibleText(body));
    return false;
  }
  return true;
}

bool StopUnwritableName(RunContext& ctx, const std::string& shapeName, const std::string& name,
                        char32_t cp) {
  StopRun(ctx, ctx.Table.Get(text_id::kUnwritableName) + "\r\r" + ShapeDetail(shapeName) + ": " +
                   Unwritable(name, cp));
  return false;
}

bool CheckNames(RunContext& ctx, const std::vector<ElementLine>& lines,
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
  return true;
}

// One question for all such values: the first is shown, all their shapes highlighted.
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
  if (ShowMessage(ctx, prompt, msg::kOkCancel, ctx.Texts.Get(text_id::kProductTitle)) !=
      msg::kCancel)
    return true;
  ctx.State.ContinueRun = false;
  return false;
}

}  // namespace

bool CheckRecords(RunContext& ctx, const std::vector<ElementLine>& lines,
                  const CharsetProbe& charset) {
  if (!CheckControlCharacters(ctx, lines) || !CheckNames(ctx, lines, charset)) return false;
  return ctx.Options.CheckErrors == 0 || AskAboutValues(ctx, lines, charset);
}

}  // namespace tw
