#include <cctype>
#include <sstream>

#include "sim/failure_message.h"
#include "sim/simulation.h"
#include "sim/spice_value.h"

namespace tw::sim {
namespace {

constexpr std::size_t kMaxAnalysisLength = 200;

struct Form {
  std::string_view name;
  AnalysisKind kind;
  std::size_t minArgs;
  std::size_t maxArgs;
};

// dc takes 4 values or 8; its range here lets 5 to 7 through, and CheckArguments turns those away
// at its end.
constexpr Form kForms[] = {
    {"op", AnalysisKind::kOp, 0, 0},
    {"ac", AnalysisKind::kAc, 4, 4},
    {"dc", AnalysisKind::kDc, 4, 8},
    {"tran", AnalysisKind::kTran, 2, 5},
};

// The message shows what does not fit: a word, or the whole analysis when its length or
// its count of values is wrong.
[[noreturn]] void Unreadable(std::string_view what) {
  throw SimulationError(text_id::kAnalysisUnreadable, Printable(what, 80));
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

bool IsWordCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '+' ||
         c == '-';
}

// A SPICE number: digits, an optional exponent, then an optional scale word ("1meg", "10m").
bool IsNumber(const std::string& token) { return SpiceValue(token).has_value(); }

void CheckArguments(const Form& form, const std::vector<std::string>& args, std::string_view text) {
  if (args.size() < form.minArgs || args.size() > form.maxArgs) Unreadable(text);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string lower = Lower(args[i]);
    // Places where a word may stand instead of a number: the ac spacing at 0, a dc source name at
    // 0 and 4, and "uic" at any place in tran.
    const bool isWord = (form.kind == AnalysisKind::kAc && i == 0) ||
                        (form.kind == AnalysisKind::kDc && i % 4 == 0) ||
                        (form.kind == AnalysisKind::kTran && lower == "uic");
    if (form.kind == AnalysisKind::kAc && i == 0 && lower != "dec" && lower != "oct" &&
        lower != "lin")
      Unreadable(args[i]);
    if (!isWord && !IsNumber(args[i])) Unreadable(args[i]);
  }
  if (form.kind == AnalysisKind::kDc && args.size() != 4 && args.size() != 8) Unreadable(text);
}

}  // namespace

// Kind ac with "dec", "10", "1", "1meg" gives ".ac dec 10 1 1meg".
std::string Analysis::Card() const {
  std::string card;
  for (const auto& form : kForms)
    if (form.kind == kind) card = "." + std::string(form.name);
  for (const auto& arg : arguments) card += " " + arg;
  return card;
}

Analysis ParseAnalysis(std::string_view text) {
  if (text.size() > kMaxAnalysisLength) Unreadable(text);
  // From the first character ngspice would not read (a ";" would start a comment).
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!IsWordCharacter(text[i]) && text[i] != ' ' && text[i] != '\t') Unreadable(text.substr(i));
  std::istringstream words{std::string(text)};
  std::string first;
  // Blank text leaves this empty; no form matches it, so it ends as unreadable too.
  words >> first;
  std::vector<std::string> args;
  for (std::string word; words >> word;) args.push_back(word);
  // Only the name is folded and loses one leading dot, so ".TRAN" finds "tran"; the values keep
  // their spelling.
  std::string name = Lower(first);
  if (name.starts_with('.')) name.erase(0, 1);
  for (const auto& form : kForms) {
    if (form.name != name) continue;
    CheckArguments(form, args, text);
    return {form.kind, args};
  }
  Unreadable(first);
}

}  // namespace tw::sim
