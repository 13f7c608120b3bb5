#include "drafton/drawio/part_label.h"

#include <array>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "model/text.h"

namespace drafton::drawio {
namespace {

// A designation longer than this is a description, not a name someone types.
constexpr std::size_t kMaxDesignation = 32;
// A comment line longer than this is cut: a label is no place for a whole document.
constexpr std::size_t kMaxComment = 200;
// How much of a label is read at all.
constexpr std::size_t kMaxRead = 4096;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool IsDesignation(std::string_view word) {
  if (word.empty() || word.size() > kMaxDesignation || !IsLetter(word[0])) return false;
  for (const char c : word)
    if (!IsLetter(c) && !IsDigit(c)) return false;
  return true;
}

bool HasDigit(std::string_view word) {
  for (const char c : word)
    if (IsDigit(c)) return true;
  return false;
}

// The label's words: blanks part them, except inside brackets, where runs of blanks become
// one ("SIN(0 1 1k)" is one word).
std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  int depth = 0;
  bool blank = false;
  for (const char c : text) {
    if (tw::IsBlank(c) || static_cast<unsigned char>(c) < 32 || c == 0x7F) {
      blank = true;
      continue;
    }
    if (blank && !word.empty()) {
      if (depth == 0) {
        words.push_back(std::move(word));
        word.clear();
      } else {
        word += ' ';
      }
    }
    blank = false;
    if (c == '(' || c == '{' || c == '[') ++depth;
    if ((c == ')' || c == '}' || c == ']') && depth > 0) --depth;
    word += c;
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// "R1=10k", "R1:": a designation joined to what follows by '=' or ':', parted.
void PartJoined(std::vector<std::string>& words) {
  if (words.empty()) return;
  const std::string first = words.front();
  const std::size_t at = first.find_first_of("=:");
  if (at == std::string::npos || at == 0 || !IsDesignation(first.substr(0, at))) return;
  words.front() = first.substr(0, at);
  if (at + 1 < first.size()) words.insert(words.begin() + 1, first.substr(at + 1));
}

struct Suffix {
  std::string_view written, spice;
};

// SI prefixes in SPICE's notation; "M" is mega as an engineer writes it, never milli.
constexpr std::array<Suffix, 14> kPrefixes = {{{"Meg", "Meg"},
                                               {"MEG", "Meg"},
                                               {"meg", "Meg"},
                                               {"M", "Meg"},
                                               {"G", "G"},
                                               {"T", "T"},
                                               {"k", "k"},
                                               {"K", "k"},
                                               {"m", "m"},
                                               {"u", "u"},
                                               {"\xC2\xB5", "u"},  // micro sign
                                               {"\xCE\xBC", "u"},  // Greek mu
                                               {"n", "n"},
                                               {"p", "p"}}};

// Units SPICE does not write; a source's "VDC" is its volts.
constexpr std::array<std::string_view, 16> kUnits = {
    "\xCE\xA9", "\xE2\x84\xA6", "ohms", "ohm", "Ohms", "Ohm", "OHM", "R", "F",
    "H",        "VDC",          "VAC",  "Vdc", "Vac",  "V",   "A"};

bool IsUnit(std::string_view text) {
  for (const std::string_view unit : kUnits)
    if (text == unit) return true;
  return false;
}

// What follows a number: an optional prefix, then an optional unit; its SPICE form.
std::optional<std::string> SuffixOf(std::string_view rest) {
  if (rest.empty() || IsUnit(rest)) return std::string();
  for (const Suffix& prefix : kPrefixes) {
    if (!rest.starts_with(prefix.written)) continue;
    const std::string_view unit = rest.substr(prefix.written.size());
    if (unit.empty() || IsUnit(unit)) return std::string(prefix.spice);
  }
  if (rest == "f") return std::string("f");  // femto alone; "F" is farads
  return std::nullopt;
}

// The number at the start of `text`: its length, or 0. `plain` when it has neither point
// nor exponent.
std::size_t NumberLength(std::string_view text, bool& plain) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  plain = true;
  if (i < text.size() && text[i] == '.') {
    plain = false;
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;
  if (i + 1 < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (text[j] == '+' || text[j] == '-') ++j;
    if (j < text.size() && IsDigit(text[j])) {
      while (j < text.size() && IsDigit(text[j])) ++j;
      plain = false;
      i = j;
    }
  }
  return i;
}

// "4k7" as "4.7k", "4R7" as "4.7", "2n2" as "2.2n": the prefix in the number's point.
std::optional<std::string> PointPrefixed(std::string_view number, std::string_view rest) {
  for (const Suffix& prefix : kPrefixes) {
    if (prefix.written.size() > 2 || !rest.starts_with(prefix.written)) continue;
    std::string_view tail = rest.substr(prefix.written.size());
    std::size_t digits = 0;
    while (digits < tail.size() && IsDigit(tail[digits])) ++digits;
    if (digits == 0 || !SuffixOf(tail.substr(digits))) continue;
    return std::string(number) + "." + std::string(tail.substr(0, digits)) +
           std::string(prefix.spice);
  }
  if (rest.size() > 1 && rest[0] == 'R' && IsDigit(rest[1])) {
    std::size_t digits = 1;
    while (digits < rest.size() && IsDigit(rest[digits])) ++digits;
    if (SuffixOf(rest.substr(digits)))
      return std::string(number) + "." + std::string(rest.substr(1, digits - 1));
  }
  return std::nullopt;
}

// One word as a value. `strict` leaves out the "4k7" form, so that "2N3904" stays a model.
std::optional<std::string> ValueWord(std::string_view word, bool strict) {
  if (word.size() >= 2 && word.front() == '{' && word.back() == '}') return std::string(word);
  const std::size_t open = word.find('(');
  if (open != std::string_view::npos && open > 0 && word.back() == ')') {
    for (const char c : word.substr(0, open))
      if (!IsLetter(c)) return std::nullopt;
    return std::string(word);  // a source function, as SPICE writes it
  }
  bool plain = true;
  const std::size_t length = NumberLength(word, plain);
  if (length == 0) return std::nullopt;
  std::string_view number = word.substr(0, length);
  if (number.front() == '+') number.remove_prefix(1);
  const std::string_view rest = word.substr(length);
  if (const auto suffix = SuffixOf(rest)) return std::string(number) + *suffix;
  // A turns ratio, "1:2".
  if (rest.size() > 1 && rest[0] == ':') {
    bool plainToo = true;
    if (NumberLength(rest.substr(1), plainToo) == rest.size() - 1) return std::string(word);
  }
  if (plain && !strict) return PointPrefixed(number, rest);
  return std::nullopt;
}

// A frequency, "1kHz" or "50 Hz": kept with its unit, the prefix in SPICE's notation, for
// the source's waveform to tell it from the amplitude.
std::optional<std::string> FrequencyWord(std::string_view word) {
  if (!word.ends_with("Hz")) return std::nullopt;
  const auto value = ValueWord(word.substr(0, word.size() - 2), true);
  if (!value) return std::nullopt;
  return *value + "Hz";
}

// A value starting at words[i], which may be two words ("10 kΩ", "2k ohm"); how many it
// takes, with the value.
std::size_t TakeValue(const std::vector<std::string>& words, std::size_t i, bool strict,
                      std::string& value) {
  if (i >= words.size()) return 0;
  const auto one = ValueWord(words[i], strict);
  if (!one) return 0;
  value = *one;
  if (i + 1 < words.size() && !words[i + 1].empty() && !IsDigit(words[i + 1][0]) &&
      words[i + 1][0] != '{' && words[i + 1].find('(') == std::string::npos) {
    if (const auto two = ValueWord(words[i] + words[i + 1], strict)) {
      value = *two;
      return 2;
    }
  }
  return 1;
}

// A model's name: letters, digits and '_', '.', '-', '+', with a letter.
bool IsModelName(std::string_view word) {
  if (word.empty() || word.size() > kMaxDesignation) return false;
  bool letter = false;
  for (const char c : word) {
    letter = letter || IsLetter(c);
    if (!IsLetter(c) && !IsDigit(c) && c != '_' && c != '.' && c != '-' && c != '+') return false;
  }
  return letter;
}

std::string RuleOf(const PartLabel& label, bool model) {
  std::vector<std::string_view> parts;
  if (!label.designation.empty()) parts.push_back("designation");
  if (!label.value.empty()) parts.push_back(model ? "model" : "value");
  if (!label.comment.empty()) parts.push_back("description");
  if (parts.empty()) return "empty";
  std::string rule(parts.front());
  for (std::size_t k = 1; k < parts.size(); ++k)
    rule += (k + 1 == parts.size() ? " and " : ", ") + std::string(parts[k]);
  return parts.size() == 1 && parts.front() != "description" ? rule + " alone" : rule;
}

// A source's values from words[i] on, each in SPICE's notation, joined by blanks: how many
// words they take.
std::size_t TakeSourceValues(const std::vector<std::string>& words, std::size_t i,
                             std::string& value) {
  std::size_t taken = 0;
  while (i + taken < words.size()) {
    std::string one;
    std::size_t count = 0;
    if (auto hz = FrequencyWord(words[i + taken])) {
      one = *hz;
      count = 1;
    } else if (i + taken + 1 < words.size() &&
               (hz = FrequencyWord(words[i + taken] + words[i + taken + 1]))) {
      one = *hz;
      count = 2;
    } else {
      count = TakeValue(words, i + taken, false, one);
    }
    if (count == 0) break;
    if (!value.empty()) value += ' ';
    value += one;
    taken += count;
  }
  return taken;
}

// Reads the words from `first` on: a value (or model), then the rest as the comment.
PartLabel ReadFrom(const std::vector<std::string>& words, std::size_t first, LabelKind kind,
                   bool& model) {
  PartLabel label;
  std::size_t i = first;
  while (i < words.size() && (words[i] == "=" || words[i] == ":")) ++i;
  const bool hasModel = kind == LabelKind::kModel;
  const std::size_t taken = kind == LabelKind::kSource ? TakeSourceValues(words, i, label.value)
                                                       : TakeValue(words, i, hasModel, label.value);
  model = false;
  if (taken > 0) {
    i += taken;
  } else if (hasModel && i < words.size() && IsModelName(words[i])) {
    label.value = words[i++];
    model = true;
  }
  for (; i < words.size(); ++i) {
    if (!label.comment.empty()) label.comment += ' ';
    label.comment += words[i];
  }
  return label;
}

void AppendMathCommand(std::string& out, std::string_view command) {
  if (command == "Omega") {
    out += "\xCE\xA9";
  } else if (command == "mu") {
    out += "\xC2\xB5";
  } else if (command != "text" && command != "mathrm" && command != "rm" && command != "mathit") {
    out += command;
  }
}

// The inside of a math span as plain text.
void AppendMath(std::string& out, std::string_view math) {
  for (std::size_t i = 0; i < math.size(); ++i) {
    const char c = math[i];
    if (c == '_' || c == '^' || c == '{' || c == '}') continue;
    if (c != '\\') {
      out += c;
      continue;
    }
    std::size_t end = i + 1;
    while (end < math.size() && IsLetter(math[end])) ++end;
    if (end == i + 1) {
      if (end < math.size()) out += math[end] == ',' || math[end] == ' ' ? ' ' : math[end];
      i = end;
      continue;
    }
    AppendMathCommand(out, math.substr(i + 1, end - i - 1));
    i = end - 1;
  }
}

}  // namespace

std::string PlainMath(std::string_view text) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kSpans = {
      {{"$$", "$$"}, {"$", "$"}, {"\\(", "\\)"}, {"\\[", "\\]"}}};
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    bool matched = false;
    for (const auto& [open, close] : kSpans) {
      if (!text.substr(i).starts_with(open)) continue;
      const std::size_t end = text.find(close, i + open.size());
      if (end == std::string_view::npos) continue;
      AppendMath(out, text.substr(i + open.size(), end - i - open.size()));
      i = end + close.size();
      matched = true;
      break;
    }
    if (!matched) out += text[i++];
  }
  return out;
}

PartLabel ReadPartLabel(std::string_view text, LabelKind kind) {
  // Only a label's beginning can hold a designation and a value: the rest of a long one is
  // a description, of which the comment keeps the beginning anyway.
  const bool longer = text.size() > kMaxRead;
  if (longer) text = text.substr(0, kMaxRead);
  std::vector<std::string> words = Words(PlainMath(text));
  PartLabel label;
  bool model = false;
  PartJoined(words);
  if (!words.empty() && IsDesignation(words.front())) {
    label = ReadFrom(words, 1, kind, model);
    label.designation = words.front();
    // A word without a digit followed by anything but a value is prose ("Only for
    // testing", "Amplifier stage"), not a designation.
    if (!HasDigit(label.designation) && (model || !label.comment.empty())) {
      label = ReadFrom(words, words.size(), kind, model);
      label.comment = words.front();
      for (std::size_t k = 1; k < words.size(); ++k) label.comment += ' ' + words[k];
    }
  } else {
    label = ReadFrom(words, 0, kind, model);
  }
  if (longer) label.comment += label.comment.empty() ? "..." : " ...";
  if (label.comment.size() > kMaxComment) {
    std::size_t cut = kMaxComment;
    while (cut > 0 && (static_cast<unsigned char>(label.comment[cut]) & 0xC0) == 0x80) --cut;
    label.comment = label.comment.substr(0, cut) + "...";
  }
  label.rule = RuleOf(label, model);
  return label;
}

bool IsNetName(std::string_view text) {
  bool named = false;
  for (const char c : text) {
    named = named || IsLetter(c) || IsDigit(c);
    if (!IsLetter(c) && !IsDigit(c) && c != '_' && c != '+' && c != '-') return false;
  }
  return named;
}

bool ReadsAsPartLabel(std::string_view text) {
  const PartLabel label = ReadPartLabel(text, LabelKind::kModel);
  return label.comment.empty() && (!label.designation.empty() || !label.value.empty());
}

}  // namespace drafton::drawio
