#include "output/model_cards.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "model/text.h"
#include "output/netlist_checks.h"
#include "run/highlight.h"

namespace tw {
namespace {

// SPICE folds names to lower case, ASCII only.
std::string Folded(std::string_view name) {
  std::string folded(name);
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return folded;
}

bool IsGeneric(std::string_view name) {
  namespace gm = generic_model;
  for (const std::string_view generic : {gm::kDiode, gm::kLed, gm::kZener, gm::kSchottky, gm::kNpn,
                                         gm::kPnp, gm::kNmos, gm::kPmos, gm::kNjf, gm::kPjf})
    if (name == generic) return true;
  return false;
}

const ShippedCard* FindShipped(std::string_view foldedName) {
  for (const ShippedCard& card : ShippedCards())
    if (Folded(card.name) == foldedName) return &card;
  return nullptr;
}

// The blank-separated word of `line` that starts at or after `from`; `from` moves past it.
std::string_view NextWord(std::string_view line, std::size_t& from) {
  while (from < line.size() && IsBlank(line[from])) ++from;
  const std::size_t start = from;
  while (from < line.size() && !IsBlank(line[from])) ++from;
  return line.substr(start, from - start);
}

RunStop LibraryStop(const StringTable& table, int textId, const std::string& detail) {
  return ErrorStop(table, StopKind::kFailedCheck, textId, detail);
}

// The names a library defines, folded, added to `names`; a stop for a .control section.
StageOutcome ScanLibrary(std::string_view text, const std::string& path, const StringTable& table,
                         std::unordered_set<std::string>& names) {
  std::size_t number = 0;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++number;
    std::size_t at = 0;
    const std::string first = Folded(NextWord(line, at));
    // ngspice runs a .control section's commands, a shell among them, wherever it reads one.
    if (first == ".control" || first == ".endc")
      return LibraryStop(
          table, text_id::kLibraryControl,
          path + ":" + std::to_string(number) + ": " + VisibleText(TrimBlanks(line)));
    if (first != ".model" && first != ".subckt") continue;
    std::string_view name = NextWord(line, at);
    name = name.substr(0, name.find('('));  // ".model Q1(...": the name ends at the bracket
    if (!name.empty()) names.insert(Folded(name));
  }
  return std::nullopt;
}

// The library's path as an .include line writes it, or a stop.
StageOutcome IncludePath(const std::string& path, const StringTable& table, std::string& written) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  written = ec ? path : absolute.lexically_normal().string();
  // ngspice reads the path up to the next quote; a line break would end the line.
  if (written.find('"') != std::string::npos || FirstControlCharacter(written, false))
    return LibraryStop(table, text_id::kLibraryPathUnwritable, VisibleText(written));
  return std::nullopt;
}

struct Libraries {
  std::unordered_set<std::string> names;  // folded
  std::string includes;
};

StageOutcome ReadLibraries(const std::vector<std::string>& paths, const StringTable& table,
                           std::uint64_t limit, Libraries& libraries) {
  for (const std::string& path : paths) {
    std::string written;
    if (auto stop = IncludePath(path, table, written)) return stop;
    std::string text;
    try {
      text = ReadBoundedFile(path, limit);
    } catch (const FileReadError& error) {
      return LibraryStop(table, text_id::kLibraryUnusable, written + ": " + error.what());
    }
    if (auto stop = ScanLibrary(text, written, table, libraries.names)) return stop;
    libraries.includes += ".include \"" + written + "\"\r\n";
  }
  return std::nullopt;
}

// The asked names no card defines, by folded name, in first-use order.
struct Unknown {
  std::string asked;  // as first written
  std::string generic;
  std::vector<std::string> shapes;
};

class Chooser {
 public:
  explicit Chooser(const Libraries& libraries) : libraries_(libraries) {}

  // The name to write for one use; notes the shipped card it takes.
  std::string Choose(const ModelUse& use) {
    const ShippedCard* generic = FindShipped(Folded(use.generic));
    if (generic == nullptr || !IsGeneric(use.generic))
      throw std::invalid_argument("no generic model is named " + use.generic);
    if (use.asked.empty()) return Take(*generic, use.generic);
    const std::string folded = Folded(use.asked);
    if (libraries_.names.contains(folded)) return use.asked;
    const ShippedCard* card = FindShipped(folded);
    if (card != nullptr && card->type == generic->type) return Take(*card, std::string(card->name));
    Note(folded, use);
    return Take(*generic, use.generic);
  }

  std::string CardsText() const {
    std::string text;
    for (const ShippedCard* card : used_) text += card->text;
    return text;
  }
  const std::vector<Unknown>& Unknowns() const { return unknowns_; }

 private:
  // A generic model a library defines comes from the library too.
  std::string Take(const ShippedCard& card, std::string name) {
    if (libraries_.names.contains(Folded(card.name))) return name;
    if (std::find(used_.begin(), used_.end(), &card) == used_.end()) used_.push_back(&card);
    return name;
  }
  void Note(const std::string& folded, const ModelUse& use) {
    const auto [at, added] = unknownAt_.try_emplace(folded, unknowns_.size());
    if (added) unknowns_.push_back({use.asked, use.generic, {}});
    unknowns_[at->second].shapes.push_back(use.shapeName);
  }

  const Libraries& libraries_;
  std::vector<const ShippedCard*> used_;
  std::vector<Unknown> unknowns_;
  std::unordered_map<std::string, std::size_t> unknownAt_;
};

Message UnknownWarning(const StringTable& table, const Unknown& unknown) {
  std::string detail = VisibleText(unknown.asked) + " (" + unknown.generic + "):";
  for (std::size_t i = 0; i < unknown.shapes.size(); ++i)
    detail += (i == 0 ? " " : ", ") + ShapeDetail(unknown.shapes[i]);
  return Message{table.Get(text_id::kUnknownModel), detail, MessageStyle::kInformation,
                 table.Get(text_id::kProductTitle)};
}

}  // namespace

StageOutcome ChooseModelCards(const std::vector<ModelUse>& uses,
                              const std::vector<std::string>& libraries, const StringTable& table,
                              ModelCards& cards, std::uint64_t libraryLimit) {
  for (const ModelUse& use : uses) {
    if (const auto cp = FirstUnwritableInName(use.asked))
      return ErrorStop(
          table, StopKind::kDrawingError, text_id::kUnwritableModelName,
          ShapeDetail(use.shapeName) + ": " + VisibleText(use.asked) + ", " + CodePointName(*cp));
  }
  Libraries read;
  if (auto stop = ReadLibraries(libraries, table, libraryLimit, read)) return stop;
  Chooser chooser(read);
  ModelCards chosen;
  for (const ModelUse& use : uses) chosen.names.push_back(chooser.Choose(use));
  chosen.text = chooser.CardsText() + read.includes;
  for (const Unknown& unknown : chooser.Unknowns())
    chosen.warnings.push_back(UnknownWarning(table, unknown));
  cards = std::move(chosen);
  return std::nullopt;
}

}  // namespace tw
