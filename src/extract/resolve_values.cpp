#include <string>
#include <vector>

#include "extract/resolve_steps.h"
#include "model/spice_value.h"
#include "model/text.h"
#include "run/highlight.h"
#include "run/report.h"

namespace tw::resolve {
namespace {

// Lines named in a question; the rest are highlighted and counted.
constexpr std::size_t kListedLines = 10;
// A value is shown up to this many bytes: a label may be megabytes long.
constexpr std::size_t kShownValueBytes = 60;

// The value's first bytes, cut before a UTF-8 continuation byte, "..." after a cut.
std::string ShownValue(std::string_view value) {
  if (value.size() <= kShownValueBytes) return VisibleText(value);
  std::size_t end = kShownValueBytes;
  while (end > 0 && (static_cast<unsigned char>(value[end]) & 0xC0) == 0x80) --end;
  return VisibleText(value.substr(0, end)) + "...";
}

struct Listed {
  std::vector<std::string> shapes;
  std::vector<std::string> lines;  // "Resistor.4: 4k7", with ngspice's reading where it has one
};

// Highlights the shapes and asks under the prompt, one line each; false after Cancel.
bool AskAbout(const ResolveJob& job, int promptId, const Listed& listed) {
  if (listed.shapes.empty()) return true;
  HighlightShapes(job.report, listed.shapes);
  const StringTable& table = job.report.table;
  std::string prompt = table.Get(promptId);
  for (std::size_t i = 0; i < listed.lines.size() && i < kListedLines; ++i)
    prompt += "\n" + listed.lines[i];
  if (listed.lines.size() > kListedLines)
    prompt +=
        "\n" + table.Get(text_id::kMoreShapes) + std::to_string(listed.lines.size() - kListedLines);
  prompt += "\n\n" + table.Get(text_id::kContinueOrStop);
  job.report.services.progress->Hide();
  return AskToGoOn(job.report, prompt);
}

}  // namespace

StageOutcome WarnOfUnreadableValues(const ResolveJob& job) {
  if (!IsOn(job.options.checkErrors)) return std::nullopt;
  const ShapeKinds& kinds = job.report.table.Kinds();
  Listed unreadable;
  Listed misread;
  for (const Component& element : job.model.components) {
    if (!NeedsValue(element, kinds) || !HasOwnValue(element)) continue;
    const std::string_view value = OwnValue(element);
    const ValueJudgement judged = JudgeValue(value);
    const std::string line = VisibleText(element.shapeName) + ": " + ShownValue(value);
    if (judged.form == ValueForm::kNotAValue) {
      unreadable.shapes.push_back(element.shapeName);
      unreadable.lines.push_back(line);
    } else if (judged.form == ValueForm::kMisread) {
      misread.shapes.push_back(element.shapeName);
      misread.lines.push_back(line + " is read as " + judged.reading);
    }
  }
  if (!AskAbout(job, text_id::kUnreadableValues, unreadable) ||
      !AskAbout(job, text_id::kMisreadValues, misread))
    return Cancelled();
  return std::nullopt;
}

}  // namespace tw::resolve
