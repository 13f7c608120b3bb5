#include "cli_highlight.h"

#include <string_view>
#include <unordered_set>
#include <utility>

#include "model/text.h"

namespace tw::cli {
namespace {

// A long listing says how many more there are instead of filling the terminal.
constexpr int kMostListed = 100;

std::string ShapeLine(const host::Shape& shape, const drafton::SourceCells* cells) {
  const std::string name = shape.Name();
  std::string line = "  " + VisibleText(name);
  std::string text = TrimBlanks(shape.Text());
  // A label may be a whole document: the line shows its beginning, cut between characters.
  constexpr std::size_t kShownText = 200;
  if (text.size() > kShownText) {
    std::size_t cut = kShownText;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text = text.substr(0, cut) + "...";
  }
  if (!text.empty()) line += ": " + VisibleText(text);
  if (cells != nullptr) {
    if (const std::string where = cells->Describe(name); !where.empty()) line += " (" + where + ")";
  }
  return line + '\n';
}

// The lines of a message: a shape that the message names on a line of its own is listed
// again only for its text or its draw.io cell.
void AddLinesOf(std::string_view prompt, std::unordered_set<std::string_view>& lines) {
  std::size_t start = 0;
  while (start <= prompt.size()) {
    std::size_t end = prompt.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = prompt.size();
    lines.insert(prompt.substr(start, end - start));
    start = end + 1;
  }
}

}  // namespace

HighlightListing::HighlightListing(std::shared_ptr<drafton::InProcessApplication> app,
                                   std::string highlightPrompt, const drafton::SourceCells* cells)
    : app_(std::move(app)),
      highlightPrompt_(std::move(highlightPrompt)),
      cells_(cells),
      seenCalls_(app_->SelectionCalls()) {}

std::string HighlightListing::For(const Message& message) {
  const std::string& prompt = message.prompt;
  const int calls = app_->SelectionCalls();
  const bool changed = calls != seenCalls_;
  seenCalls_ = calls;
  lastShapes_.clear();
  if (!changed && (highlightPrompt_.empty() || !prompt.starts_with(highlightPrompt_))) return {};
  std::string lines;
  try {
    const auto selection = app_->ActiveWindow()->Selection();
    std::unordered_set<std::string_view> named;
    AddLinesOf(prompt, named);
    if (message.detail) AddLinesOf(*message.detail, named);
    const int count = selection->Count();
    int listed = 0;
    int more = 0;
    for (int i = 1; i <= count; ++i) {
      const auto shape = selection->Item(i);
      lastShapes_.push_back(shape->Name());
      // Named by the message already, and nothing to add.
      if (named.contains(VisibleText(shape->Name())) && TrimBlanks(shape->Text()).empty() &&
          (cells_ == nullptr || cells_->Describe(shape->Name()).empty()))
        continue;
      if (listed == kMostListed) {
        ++more;
        continue;
      }
      lines += ShapeLine(*shape, cells_);
      ++listed;
    }
    if (more > 0) lines += "  ... " + std::to_string(more) + " more\n";
  } catch (const host::HostError&) {
    // The message itself is what matters; a listing that cannot be made is left out.
  }
  return lines;
}

}  // namespace tw::cli
