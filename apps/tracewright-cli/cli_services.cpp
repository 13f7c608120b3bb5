#include "cli_services.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <string>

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
  // Texts from the drawing reach the terminal here: control characters (an escape sequence
  // in a label) are shown as '?', and a prompt is cut short after kMaxPromptShown bytes,
  // at the start of a UTF-8 character.
  std::size_t shown = std::min(prompt.size(), kMaxPromptShown);
  while (shown > 0 && shown < prompt.size() &&
         (static_cast<unsigned char>(prompt[shown]) & 0xC0) == 0x80)
    --shown;
  std::string lines = prompt.substr(0, shown);
  for (char& c : lines) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\r') {
      c = '\n';
    } else if ((byte < 0x20 && c != '\n' && c != '\t') || byte == 0x7F) {
      c = '?';
    }
  }
  if (shown < prompt.size())
    lines += "\n... (" + std::to_string(prompt.size() - shown) + " more bytes not shown)";
  return lines;
}

int StderrMessageBox::Show(const std::string& prompt, int style, const std::string& title) {
  progress_.ClearLine();
  err_ << title << ": " << PromptLines(prompt) << '\n' << std::flush;
  if (style != msg::kOkCancel) return msg::kOk;
  switch (policy_) {
    case WarningAnswer::kContinue:
      return msg::kOk;
    case WarningAnswer::kStop:
      return msg::kCancel;
    case WarningAnswer::kAsk:
      return Ask();
  }
  return msg::kCancel;
}

int StderrMessageBox::Ask() {
  for (;;) {
    err_ << "[O]K or [C]ancel? " << std::flush;
    std::string answer;
    if (!std::getline(in_, answer)) return msg::kCancel;  // no answer: do not go on
    for (char& c : answer) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (answer == "o" || answer == "ok") return msg::kOk;
    if (answer == "c" || answer == "cancel") return msg::kCancel;
  }
}

}  // namespace tw::cli
