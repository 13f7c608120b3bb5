#include "cli_services.h"

#include <algorithm>
#include <cctype>
#include <iostream>

namespace tw::cli {

void TerminalProgress::SetLabel(const std::string& text) {
  if (!enabled_) return;
  err_ << '\r' << text;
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
  std::string lines = prompt;
  for (char& c : lines)
    if (c == '\r') c = '\n';
  return lines;
}

Answer StderrMessageBox::Show(const Message& message) {
  progress_.ClearLine();
  err_ << message.title << ": " << PromptLines(message.prompt);
  if (message.detail) err_ << "\n\n" << PromptLines(*message.detail);
  err_ << '\n' << std::flush;
  if (message.style != MessageStyle::kOkCancel) return Answer::kOk;
  switch (policy_) {
    case WarningAnswer::kContinue:
      return Answer::kOk;
    case WarningAnswer::kStop:
      return Answer::kCancel;
    case WarningAnswer::kAsk:
      return Ask();
  }
  return Answer::kCancel;
}

Answer StderrMessageBox::Ask() {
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
