#include "cli_services.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <string>

#include "cli_highlight.h"
#include "model/text.h"

namespace tw::cli {

void TerminalProgress::SetLabel(const std::string& text) {
  if (!enabled_) return;
  err_ << '\r' << text;
  // Spaces cover what is left of a longer label: "7%" after "100%" gets two.
  if (text.size() < shownWidth_) err_ << std::string(shownWidth_ - text.size(), ' ');
  err_ << std::flush;
  shownWidth_ = std::max(shownWidth_, text.size());
}

void TerminalProgress::ClearLine() {
  if (!enabled_ || shownWidth_ == 0) return;
  err_ << '\r' << std::string(shownWidth_, ' ') << '\r' << std::flush;
  shownWidth_ = 0;
}

std::string PromptLines(const std::string& prompt) {
  // Texts from the drawing reach the terminal here: a prompt is cut short after
  // kMaxPromptShown bytes, at the start of a UTF-8 character, and every control character
  // but the line breaks is made visible.
  std::size_t shown = std::min(prompt.size(), kMaxPromptShown);
  // A byte of the form 10xxxxxx continues a character, so the cut moves back to where that
  // character starts.
  while (shown > 0 && shown < prompt.size() &&
         (static_cast<unsigned char>(prompt[shown]) & 0xC0) == 0x80)
    --shown;
  const std::string_view kept = std::string_view(prompt).substr(0, shown);
  std::string lines;
  // Each break character counts by itself, so "a\r\nb" gives an empty line between a and b.
  for (std::size_t start = 0;;) {
    const auto end = kept.find_first_of("\r\n", start);
    lines += VisibleText(kept.substr(start, end - start));
    if (end == std::string_view::npos) break;
    lines += '\n';
    start = end + 1;
  }
  if (shown < prompt.size())
    lines += "\n... (" + std::to_string(prompt.size() - shown) + " more bytes not shown)";
  return lines;
}

std::string CliQuestionPrompt(const std::string& prompt, const StringTable& table) {
  std::string text = prompt;
  const std::string goOn = "\n\n" + table.Get(text_id::kContinueOrStop);
  if (text.ends_with(goOn)) text.resize(text.size() - goOn.size());
  const std::string& notGlued = table.Get(text_id::kNotGlued);
  if (!notGlued.empty() && text.starts_with(notGlued))
    text.replace(0, notGlued.size(), table.Get(text_id::kCliNotGlued));
  return text;
}

Answer StderrMessageBox::Show(const Message& message) {
  progress_.ClearLine();
  const bool question = message.style == MessageStyle::kOkCancel;
  const std::string prompt = CliQuestionPrompt(message.prompt, table_);
  err_ << VisibleText(message.title) << ": " << PromptLines(prompt);
  if (message.detail) err_ << "\n\n" << PromptLines(*message.detail);
  err_ << '\n';
  if (listing_ != nullptr) err_ << listing_->For(message);
  err_ << std::flush;
  if (!question) return Answer::kOk;
  return Answered(prompt);
}

Answer StderrMessageBox::Answered(const std::string& prompt) {
  Warning& warning = warnings_.emplace_back();
  warning.prompt = prompt;
  if (listing_ != nullptr) warning.shapes = listing_->LastShapes();
  Answer answer = Answer::kCancel;
  switch (policy_) {
    case WarningAnswer::kContinue:
      err_ << table_.Get(text_id::kCliContinuing) << '\n' << std::flush;
      answer = Answer::kOk;
      break;
    case WarningAnswer::kStop:
      err_ << table_.Get(text_id::kCliStopped) << '\n' << std::flush;
      break;
    case WarningAnswer::kAsk:
      answer = Ask();
      break;
  }
  warning.answeredOk = answer == Answer::kOk;
  return answer;
}

bool StderrMessageBox::AnyAnsweredOk() const {
  return std::any_of(warnings_.begin(), warnings_.end(),
                     [](const Warning& w) { return w.answeredOk; });
}

Answer StderrMessageBox::Ask() {
  // Any other answer, an empty line included, asks again.
  for (;;) {
    err_ << "[O]K or [C]ancel? " << std::flush;
    std::string answer;
    if (!std::getline(in_, answer)) return Answer::kCancel;  // no answer: do not go on
    for (char& c : answer) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (answer == "o" || answer == "ok") return Answer::kOk;
    if (answer == "c" || answer == "cancel") return Answer::kCancel;
  }
}

}  // namespace tw::cli
