#pragma once

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "run/services.h"
#include "run/string_table.h"

namespace tw::cli {

class HighlightListing;

enum class WarningAnswer { kAsk, kContinue, kStop };

// The percentage on standard error, rewritten in place; only when it is a terminal.
class TerminalProgress : public ProgressWindow {
 public:
  TerminalProgress(std::ostream& err, bool enabled) : err_(err), enabled_(enabled) {}
  void SetLabel(const std::string& text) override;
  void Hide() override { ClearLine(); }
  void Unload() override { ClearLine(); }
  // Removes the percentage so that a message starts on a clean line.
  void ClearLine();

 private:
  std::ostream& err_;
  bool enabled_;
  std::size_t shownWidth_ = 0;
};

// A question of the run (a warning), as the command line answered it.
struct Warning {
  std::string prompt;               // without the line that asks to go on
  std::vector<std::string> shapes;  // the shapes it highlighted
  bool answeredOk = false;
};

// Every message on standard error as "<title>: <prompt>"; the OK/Cancel questions are
// answered by the policy, or asked on the terminal, and kept.
class StderrMessageBox : public MessageBox {
 public:
  StderrMessageBox(std::istream& in, std::ostream& err, WarningAnswer policy,
                   TerminalProgress& progress)
      : in_(in), err_(err), policy_(policy), progress_(progress) {}
  Answer Show(const Message& message) override;
  // Lists the highlighted shapes under each message that points at them.
  void ListHighlights(HighlightListing* listing) { listing_ = listing; }
  const std::vector<Warning>& Warnings() const { return warnings_; }
  bool AnyAnsweredOk() const;

 private:
  Answer Ask();
  Answer Answered(const std::string& prompt);
  std::istream& in_;
  std::ostream& err_;
  WarningAnswer policy_;
  TerminalProgress& progress_;
  HighlightListing* listing_ = nullptr;
  StringTable table_;
  std::vector<Warning> warnings_;
};

// A prompt in the command line's words: the dialogs' "highlighted shapes" is a heading of
// the list below it, and a question's line that asks to go on goes (the policy's answer
// takes its place).
std::string CliQuestionPrompt(const std::string& prompt, const StringTable& table);

// The most of a prompt written; a label of megabytes would otherwise flood the terminal.
inline constexpr std::size_t kMaxPromptShown = std::size_t{16} * 1024;

// Writes a prompt with its carriage returns and line feeds as line breaks and every other
// control character made visible, so that no text of a drawing can steer the terminal; cut
// short after kMaxPromptShown bytes.
std::string PromptLines(const std::string& prompt);

}  // namespace tw::cli
