#include "ui/warning_log.h"

#include "ui/simulate_command.h"

namespace tw::ui {

void WarningLog::Start() {
  warnings_.clear();
  circuit_ = SelectedShapeNames(ctx_);
}

Answer WarningLog::Show(const Message& message) {
  if (message.style != MessageStyle::kOkCancel) return inner_.Show(message);
  findings::Warning warning;
  warning.prompt = message.prompt;
  // The line that asks to go on is the box's, not the warning's.
  const std::string goOn = "\n\n" + ctx_.table.Get(text_id::kContinueOrStop);
  if (warning.prompt.ends_with(goOn)) warning.prompt.resize(warning.prompt.size() - goOn.size());
  std::vector<std::string> selected = SelectedShapeNames(ctx_);
  const std::string& highlightPrompt = ctx_.table.Get(text_id::kNotGlued);
  if (selected != circuit_ ||
      (!highlightPrompt.empty() && message.prompt.starts_with(highlightPrompt)))
    warning.shapes = std::move(selected);
  // The box is modal: a message shown meanwhile (a simulation's end) comes after this one.
  const std::size_t index = warnings_.size();
  warnings_.push_back(std::move(warning));
  const Answer answer = inner_.Show(message);
  if (index < warnings_.size()) warnings_[index].answeredOk = answer == Answer::kOk;
  return answer;
}

}  // namespace tw::ui
