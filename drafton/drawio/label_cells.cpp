#include "drafton/drawio/label_cells.h"

#include <string>

#include "devices/device_table.h"
#include "devices/reading_cells.h"
#include "drafton/drawio/part_label.h"
#include "model/text.h"

namespace drafton::drawio {
namespace {

void Put(ShapeData& shape, std::string_view cell, std::string value) {
  shape.cells.push_back({std::string(cell), CellValue(std::move(value))});
}

LabelKind LabelKindOf(std::string_view device) {
  using enum tw::devices::RecordForm;
  const tw::devices::Device* found = tw::devices::DeviceOf(tw::devices::IdOf(device));
  if (found == nullptr) return LabelKind::kValue;
  if (found->form == kModel || found->form == kBulkOnSource) return LabelKind::kModel;
  if (found->form == kSource || found->form == kWaveform) return LabelKind::kSource;
  return LabelKind::kValue;
}

bool IsRail(std::string_view device) {
  const tw::devices::Device* found = tw::devices::DeviceOf(tw::devices::IdOf(device));
  return found && found->form == tw::devices::RecordForm::kRail;
}

// Quoted for a guess line: short, one line.
std::string Shown(std::string_view text) {
  constexpr std::size_t kShown = 40;
  std::string shown = tw::VisibleText(text.substr(0, kShown));
  if (text.size() > kShown) shown += "...";
  return "\"" + shown + "\"";
}

// True when the native rule (one word: the value, the designation the shape's; two: the
// designation and the value) gives what the label was read as.
bool ReadsAsNative(std::string_view trimmed, const PartLabel& label) {
  if (!label.comment.empty()) return false;
  const std::size_t blank = tw::FindBlank(trimmed);
  if (blank == std::string_view::npos) return label.designation.empty() && label.value == trimmed;
  const std::string rest = tw::TrimBlanks(trimmed.substr(blank + 1));
  return label.designation == trimmed.substr(0, blank) && label.value == rest &&
         tw::FindBlank(rest) == std::string::npos;
}

}  // namespace

void AddPartLabelCells(const Part& part, std::string_view text, ShapeData& shape) {
  if (part.role == Role::kJunction || part.role == Role::kTerminal) {
    AddNetNameCells(text, shape);
    return;
  }
  const std::string trimmed = tw::TrimBlanks(text);
  // An empty label reads alike by either rule: the designation is the shape's, with no value.
  if (trimmed.empty()) return;
  // A ground's or a rail's label names it; it is no designation to keep unique.
  if (part.role == Role::kGround || IsRail(part.device)) {
    Put(shape, tw::devices::kDesignationCell, "");
    Put(shape, tw::devices::kValueCell, "");
    Put(shape, tw::devices::kLabelRuleCell, "ground or rail name");
    return;
  }
  PartLabel label = ReadPartLabel(trimmed, LabelKindOf(part.device));
  // Most labels ("R1 10k", "10k") read alike by the native rule, which the run applies where
  // the shape has no designation cell: a drawing of a million parts then carries one cell
  // more per part, not four.
  if (!ReadsAsNative(trimmed, label)) {
    Put(shape, tw::devices::kDesignationCell, std::move(label.designation));
    Put(shape, tw::devices::kValueCell, std::move(label.value));
    if (!label.comment.empty()) Put(shape, tw::devices::kCommentCell, std::move(label.comment));
  }
  Put(shape, tw::devices::kLabelRuleCell, std::move(label.rule));
}

void AddNetNameCells(std::string_view text, ShapeData& shape) {
  const std::string trimmed = tw::TrimBlanks(text);
  if (trimmed.empty()) return;
  const std::string plain = PlainMath(trimmed);
  if (IsNetName(plain)) {
    if (plain != text) Put(shape, tw::devices::kNetNameCell, plain);
    return;
  }
  Put(shape, tw::devices::kNetNameCell, "");
  AddGuess(shape, "label " + Shown(trimmed) + " read as a description, not a net name");
}

void AddGuess(ShapeData& shape, std::string_view line) {
  for (NamedCell& cell : shape.cells) {
    if (cell.name != tw::devices::kGuessCell) continue;
    std::get<std::string>(cell.value) += "\n" + std::string(line);
    return;
  }
  Put(shape, tw::devices::kGuessCell, std::string(line));
}

}  // namespace drafton::drawio
