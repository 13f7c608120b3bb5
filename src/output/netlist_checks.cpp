#include "output/netlist_checks.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "model/text.h"
#include "run/highlight.h"
#include "run/report.h"

namespace tw {
namespace {

// True when some byte is no printable ASCII (a control, DEL, or part of another
// character), eight bytes at a time: most records hold none, and only those are decoded.
bool MayHoldControl(std::string_view text) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHigh = 0x8080808080808080ull;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    const std::uint64_t below20 = (word - 0x20 * kOnes) & ~word;
    const std::uint64_t del = word ^ (0x7F * kOnes);
    if (((below20 | word | ((del - kOnes) & ~del)) & kHigh) != 0) return true;
  }
  for (; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c >= 0x7F) return true;
  }
  return false;
}

// "N😀, U+1F600": the text, and the character in the form that survives any terminal.
std::string Unwritable(std::string_view text, char32_t cp) {
  return VisibleText(text) + ", " + CodePointName(cp);
}

// The shape whose label gave a node its name; the element's own shape for a default name.
const std::string& ShapeOfNodeName(const Circuit& model, const std::string& nodeName,
                                   const Component& element) {
  for (const Node& node : model.nodes)
    if (node.shapeText == nodeName) return node.shapeName;
  return element.shapeName;
}

RunStop RecordError(const StringTable& table, int textId, const std::string& detail) {
  return {StopKind::kDrawingError,
          Message{table.Get(textId), detail, MessageStyle::kStop, table.Get(text_id::kErrorTitle)}};
}

RunStop StopUnwritableName(const StringTable& table, const std::string& shapeName,
                           std::string_view name, char32_t cp) {
  return RecordError(table, text_id::kUnwritableName,
                     ShapeDetail(shapeName) + ": " + Unwritable(name, cp));
}

// A first character that makes a line another card or a comment: "*" a comment, "+" a
// continuation of the line above, "." a control card, a blank or a control character a line
// ngspice reads in another way.
bool StartsAnotherCard(std::string_view body) {
  if (body.empty()) return false;
  const auto c = static_cast<unsigned char>(body.front());
  return c == '*' || c == '+' || c == '.' || c == ' ' || c < 0x20 || c == 0x7F;
}

}  // namespace

std::optional<char32_t> FirstUnwritableInName(std::string_view name) {
  if (const auto blank = FindBlank(name); blank != std::string_view::npos)
    return static_cast<char32_t>(name[blank]);
  return FirstControlCharacter(name, false);
}

RecordChecks::RecordChecks(const Circuit& model, ErrorChecking checking, const Reporter& report,
                           const CharsetProbe& charset, std::size_t stretches)
    : model_(model),
      checking_(checking),
      report_(report),
      charset_(charset),
      found_(std::max<std::size_t>(1, stretches)) {}

std::vector<RecordCheck> RecordChecks::Checks() {
  std::vector<RecordCheck> checks;
  for (std::size_t k = 0; k < found_.size(); ++k)
    checks.emplace_back([this, k](const Component& element, const ElementParts& parts,
                                  std::string_view body) { return See(k, element, parts, body); });
  return checks;
}

bool RecordChecks::See(std::size_t stretch, const Component& element, const ElementParts& parts,
                       std::string_view body) {
  Found& found = found_.at(stretch);
  if (MayHoldControl(body) && FirstControlCharacter(body, false)) {
    found.control = RecordError(report_.table, text_id::kControlCharacter,
                                ShapeDetail(element.shapeName) + ": " + VisibleText(body));
    return false;
  }
  if (!parts.refusal.empty()) {
    found.control = RecordError(report_.table, text_id::kRefusedPart,
                                ShapeDetail(element.shapeName) + ": " + std::string(parts.refusal));
    return false;
  }
  if (StartsAnotherCard(body)) {
    found.control = RecordError(report_.table, text_id::kCardDesignation,
                                ShapeDetail(element.shapeName) + ": " + VisibleText(body));
    return false;
  }
  if (charset_.KeepsUtf8()) return true;  // which holds every character
  if (!found.name) SeeNames(found, element, parts);
  if (IsOn(checking_) && !found.name) SeeValue(found, element, parts);
  return true;
}

void RecordChecks::SeeNames(Found& found, const Component& element,
                            const ElementParts& parts) const {
  if (const auto cp = charset_.FirstUnwritable(parts.designation)) {
    found.name = StopUnwritableName(report_.table, element.shapeName, parts.designation, *cp);
    return;
  }
  for (const std::int32_t terminal : element.terminals) {
    const NodeMap* map = model_.FindNodeMap(terminal);
    if (map == nullptr) continue;
    if (const auto cp = charset_.FirstUnwritable(map->netlistName)) {
      found.name = StopUnwritableName(
          report_.table, ShapeOfNodeName(model_, map->netlistName, element), map->netlistName, *cp);
      return;
    }
  }
}

// One question for all such values: the first is shown, all their shapes highlighted.
void RecordChecks::SeeValue(Found& found, const Component& element,
                            const ElementParts& parts) const {
  std::string value;
  for (const std::string_view piece : parts.value) value += piece;
  const auto cp = charset_.FirstUnwritable(value);
  if (!cp) return;
  if (found.valueShapes.empty())
    found.firstValue = ShapeDetail(element.shapeName) + ": " + Unwritable(value, *cp);
  found.valueShapes.push_back(element.shapeName);
}

StageOutcome RecordChecks::Finish() const {
  // The first stretch that found one holds the netlist's first record that fails.
  for (const Found& found : found_)
    if (found.control) return found.control;
  for (const Found& found : found_)
    if (found.name) return found.name;
  std::vector<std::string> shapes;
  const std::string* first = nullptr;
  for (const Found& found : found_) {
    if (first == nullptr && !found.valueShapes.empty()) first = &found.firstValue;
    shapes.insert(shapes.end(), found.valueShapes.begin(), found.valueShapes.end());
  }
  if (shapes.empty()) return std::nullopt;
  HighlightShapes(report_, shapes);
  report_.services.progress->Hide();  // as for the glue warning: the question comes first
  const std::string prompt = report_.table.Get(text_id::kUnwritableValue) + "\n\n" + *first +
                             "\n\n" + report_.table.Get(text_id::kContinueOrStop);
  if (!AskToGoOn(report_, prompt)) return Cancelled();
  return std::nullopt;
}

}  // namespace tw
