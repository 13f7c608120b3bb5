#include "sim/failure_message.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace tw::sim {
namespace {

std::string Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return "";
  // Closing dots and colons go too, since Sentence adds its own full stop; text of nothing else
  // becomes empty.
  const auto last = text.find_last_not_of(" \t.:");
  return std::string(text.substr(first, last == std::string_view::npos ? 0 : last - first + 1));
}

std::string WithoutLead(std::string_view text) {
  constexpr std::string_view kLeads[] = {"doAnalyses:", "Error:",   "ERROR:",   "error:", "Error",
                                         "ERROR",       "Warning:", "warning,", "Note:"};
  for (bool stripped = true; stripped;) {
    stripped = false;
    text.remove_prefix(std::min(text.size(), text.find_first_not_of(" \t")));
    for (std::string_view lead : kLeads)
      if (text.starts_with(lead)) {
        text.remove_prefix(lead.size());
        stripped = true;
      }
  }
  return Trim(text);
}

std::string Quote(const std::string& text) { return "\"" + Printable(text, 80) + "\""; }

// The blamed element, node or line, quoted, then the reason; the reason alone when ngspice
// blames nothing.
std::string Sentence(const std::string& where, const std::string& reason) {
  return (where.empty() ? "" : Quote(where) + ": ") + Printable(reason) + ".";
}

// A node ngspice names after "check node" or "trouble with node"; a branch stands for the
// element whose current it is.
std::optional<std::string> NodeMessage(const std::string& line, const NameBook& names) {
  for (std::string_view marker : {"check node ", "trouble with node "}) {
    const auto at = line.find(marker);
    if (at == std::string::npos) continue;
    std::string node = line.substr(at + marker.size());
    node = node.substr(0, node.find_first_of(" \t,"));
    std::erase(node, '"');
    node = LowerCase(node);
    // In "Warning: singular matrix: check node n1" the part before the marker gives "singular
    // matrix".
    const std::string reason = WithoutLead(line.substr(0, at));
    // "v1#branch" is looked up as element "v1"; a name the book lacks is shown in lower case.
    const auto branch = node.find("#branch");
    if (branch != std::string::npos) {
      const auto* element = names.Element(node.substr(0, branch));
      const std::string name = element ? element->written : node.substr(0, branch);
      return Sentence(name, reason);
    }
    const auto* entry = names.Node(node);
    return Sentence(entry ? entry->written : node, reason);
  }
  return std::nullopt;
}

// The first element of the netlist that a line names, as a word of its own.
const NameBook::Entry* ElementIn(const std::string& line, const NameBook& names) {
  std::string word;
  // The added space ends the last word, which would otherwise not be looked up.
  for (char c : line + " ") {
    if (c == ' ' || c == '\t' || c == ':' || c == ',' || c == '"' || c == '\'' || c == '(' ||
        c == ')') {
      if (const auto* entry = names.Element(LowerCase(word))) return entry;
      word.clear();
    } else {
      word += c;
    }
  }
  return nullptr;
}

std::optional<std::string> ErrorMessage(const std::vector<std::string>& log, std::size_t i,
                                        const NameBook& names) {
  // The caller has checked for the "! " mark, so there are two characters to drop.
  const std::string line = log[i].substr(2);
  // "Error on line N or its substitute:", then the line, then the reason.
  if (line.find("on line") != std::string::npos && i + 2 < log.size()) {
    const std::string source = log[i + 1].substr(log[i + 1].starts_with("! ") ? 2 : 0);
    const std::string reason = log[i + 2].substr(log[i + 2].starts_with("! ") ? 2 : 0);
    if (const auto* element = ElementIn(source, names))
      return Sentence(element->written, WithoutLead(reason));
    return Sentence(Trim(source), WithoutLead(reason));
  }
  const std::string reason = WithoutLead(line);
  if (const auto* element = ElementIn(reason, names)) return Sentence(element->written, reason);
  return Sentence("", reason);
}

// "Netlist line no. N:", then the reason on the next line of its own.
std::optional<std::string> LineMessage(const std::vector<std::string>& log, const NameBook& names,
                                       const std::vector<std::string>& lines) {
  constexpr std::string_view kMarker = "! Netlist line no. ";
  for (std::size_t i = 0; i + 1 < log.size(); ++i) {
    if (!log[i].starts_with(kMarker)) continue;
    // strtoul gives 0 when no digits follow, and the range test below then skips this entry.
    const std::size_t number = std::strtoul(log[i].c_str() + kMarker.size(), nullptr, 10);
    std::string reason;
    // Other output may lie in between, so the search runs on to the next marked line that has
    // text.
    for (std::size_t j = i + 1; j < log.size() && reason.empty(); ++j)
      if (log[j].starts_with("! ") && !log[j].starts_with(kMarker)) reason = Trim(log[j].substr(2));
    if (number == 0 || number > lines.size() || reason.empty()) continue;
    const std::string& line = lines[number - 1];
    const std::string first = line.substr(0, line.find_first_of(" \t"));
    if (const auto* element = names.Element(LowerCase(first)))
      return Sentence(element->written, reason);
    return Sentence(Trim(line), reason);
  }
  return std::nullopt;
}

bool Mentions(const std::string& line, std::string_view lowerWord) {
  return LowerCase(line).find(lowerWord) != std::string::npos;
}

// ngspice's own error lines, whatever their case ("Error:", "ERROR:"), and the lines in
// which its analyses give up ("doAnalyses: TRAN: Timestep too small").
bool IsError(const std::string& line) {
  return line.starts_with("! ") && (Mentions(line, "error") || Mentions(line, "doanalyses") ||
                                    Mentions(line, "timestep too small"));
}

// "run simulation(s) aborted" says only that a reason came before it.
bool IsAbort(const std::string& line) {
  return line.starts_with("! ") && Mentions(line, "aborted");
}

}  // namespace

std::string Printable(std::string_view text, std::size_t maxLength) {
  std::string safe;
  for (char c : text) {
    // Tested before adding, so text of exactly maxLength stays whole; longer text gets the dots on
    // top of that length.
    if (safe.size() == maxLength) return safe + "...";
    const auto byte = static_cast<unsigned char>(c);
    safe += byte >= 0x20 && byte < 0x7f ? c : '?';
  }
  return safe;
}

std::string FailureMessage(const std::vector<std::string>& log, const NameBook& names,
                           const std::vector<std::string>& lines) {
  if (auto message = LineMessage(log, names, lines)) return *message;
  for (const auto& line : log)
    if (line.starts_with("! "))
      if (auto message = NodeMessage(line.substr(2), names)) return *message;
  for (std::size_t i = 0; i < log.size(); ++i)
    if (IsError(log[i]))
      if (auto message = ErrorMessage(log, i, names)) return *message;
  for (std::size_t i = 0; i < log.size(); ++i)
    if (IsAbort(log[i]))
      if (auto message = ErrorMessage(log, i, names)) return *message;
  for (const auto& line : log)
    if (line.starts_with("! ")) return Sentence("", WithoutLead(line.substr(2)));
  return "";  // ngspice gave no reason
}

}  // namespace tw::sim
