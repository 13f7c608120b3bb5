#include <cctype>
#include <regex>
#include <sstream>

#include "sim/simulation.h"

namespace tw::sim {
namespace {

constexpr std::size_t kMaxAnalysisLength = 200;

struct Form {
  std::string_view name;
  AnalysisKind kind;
  std::size_t minArgs;
  std::size_t maxArgs;
  std::string_view usage;
};

constexpr Form kForms[] = {
    {"op", AnalysisKind::kOp, 0, 0, "op"},
    {"ac", AnalysisKind::kAc, 4, 4, "ac dec|oct|lin POINTS START STOP"},
    {"dc", AnalysisKind::kDc, 4, 8, "dc SOURCE START STOP STEP"},
    {"tran", AnalysisKind::kTran, 2, 5, "tran STEP STOP [START [MAXSTEP]] [uic]"},
};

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
bool IsNumber(const std::string& token) {
  static const std::regex number(R"([+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?[a-zA-Z]*)");
  return std::regex_match(token, number);
}

void CheckArguments(const Form& form, const std::vector<std::string>& args) {
  auto fail = [&](const std::string& why) {
    throw SimulationError("The analysis \"" + std::string(form.name) + "\" " + why +
                          " (write: " + std::string(form.usage) + ").");
  };
  if (args.size() < form.minArgs || args.size() > form.maxArgs)
    fail("takes " +
         (form.minArgs == form.maxArgs
              ? std::to_string(form.minArgs)
              : std::to_string(form.minArgs) + " to " + std::to_string(form.maxArgs)) +
         " values, not " + std::to_string(args.size()));
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string lower = Lower(args[i]);
    const bool isWord = (form.kind == AnalysisKind::kAc && i == 0) ||
                        (form.kind == AnalysisKind::kDc && i % 4 == 0) ||
                        (form.kind == AnalysisKind::kTran && lower == "uic");
    if (form.kind == AnalysisKind::kAc && i == 0 && lower != "dec" && lower != "oct" &&
        lower != "lin")
      fail("sweeps dec, oct or lin, not \"" + args[i] + "\"");
    if (!isWord && !IsNumber(args[i])) fail("needs a number where \"" + args[i] + "\" stands");
  }
  if (form.kind == AnalysisKind::kDc && args.size() != 4 && args.size() != 8)
    fail("takes 4 or 8 values, not " + std::to_string(args.size()));
}

}  // namespace

std::string Analysis::Card() const {
  std::string card;
  for (const auto& form : kForms)
    if (form.kind == kind) card = "." + std::string(form.name);
  for (const auto& arg : arguments) card += " " + arg;
  return card;
}

Analysis ParseAnalysis(std::string_view text) {
  if (text.size() > kMaxAnalysisLength)
    throw SimulationError("The analysis is longer than " + std::to_string(kMaxAnalysisLength) +
                          " characters.");
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!IsWordCharacter(text[i]) && text[i] != ' ' && text[i] != '\t')
      throw SimulationError("The analysis holds a character ngspice would not read, at position " +
                            std::to_string(i + 1) + ".");
  std::istringstream words{std::string(text)};
  std::string first;
  words >> first;
  std::vector<std::string> args;
  for (std::string word; words >> word;) args.push_back(word);
  std::string name = Lower(first);
  if (name.starts_with('.')) name.erase(0, 1);
  for (const auto& form : kForms) {
    if (form.name != name) continue;
    CheckArguments(form, args);
    return {form.kind, args};
  }
  if (first.empty()) throw SimulationError("No analysis given: write op, ac, dc or tran.");
  throw SimulationError("\"" + first + "\" is not an analysis: write op, ac, dc or tran.");
}

}  // namespace tw::sim
