#include "cli_highlight.h"

#include <utility>

#include "model/text.h"

namespace tw::cli {
namespace {

// A long listing says how many more there are instead of filling the terminal.
constexpr int kMostListed = 100;

std::string ShapeLine(const host::Shape& shape) {
  std::string line = "  " + VisibleText(shape.Name());
  const std::string text = TrimBlanks(shape.Text());
  if (!text.empty()) line += ": " + VisibleText(text);
  return line + '\n';
}

}  // namespace

HighlightListing::HighlightListing(std::shared_ptr<drafton::InProcessApplication> app,
                                   std::string highlightPrompt)
    : app_(std::move(app)),
      highlightPrompt_(std::move(highlightPrompt)),
      seenCalls_(app_->SelectionCalls()) {}

std::string HighlightListing::For(const std::string& prompt) {
  const int calls = app_->SelectionCalls();
  const bool changed = calls != seenCalls_;
  seenCalls_ = calls;
  if (!changed && (highlightPrompt_.empty() || !prompt.starts_with(highlightPrompt_))) return {};
  std::string lines;
  try {
    const auto selection = app_->ActiveWindow()->Selection();
    const int count = selection->Count();
    for (int i = 1; i <= count && i <= kMostListed; ++i) lines += ShapeLine(*selection->Item(i));
    if (count > kMostListed) lines += "  ... " + std::to_string(count - kMostListed) + " more\n";
  } catch (const host::HostError&) {
    // The message itself is what matters; a listing that cannot be made is left out.
  }
  return lines;
}

}  // namespace tw::cli
